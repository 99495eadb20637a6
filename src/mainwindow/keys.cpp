// The value fields as one point: Enter walks from X to Y (and the height) and calculates, Ctrl+X,
// Ctrl+C, Ctrl+V and Ctrl+Del cut, copy, paste and clear a whole side, and a key or click in a
// source field in file mode offers to leave file mode.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "helpers/language.h"
#include "helpers/sysquery.h"
#include "helpers/tokens.h"
#include "mainwindow/errormessage.h"
#include "mainwindow/fieldrefusal.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/system/shell.h"

namespace vdm::mainwindow {

namespace {

constexpr int kKeyCut = 88;
constexpr int kKeyCopy = 67;
constexpr int kKeyPaste = 86;
constexpr std::size_t kPasteLengthMax = 60;
constexpr std::size_t kPasteValuesMax = 3;
constexpr int kTextLeaveFileMode = 62;

bool isBlankText(const QString& text) { return text.trimmed().isEmpty(); }

std::string trimmedText(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

bool isPasteSeparator(char c) { return c == ' ' || c == '\t' || c == ';' || c == '/' || c == '\r' || c == '\n'; }

// The values of a paste, and what was read of a value that the cut behind the first 60 characters
// parts: taken as it stands, "48.123" cut to "48." would be another number. `cut` is empty when no
// value that is taken is parted.
struct PastedText {
  std::vector<std::string> values;
  std::string cut;
};

// Where the first `characters` characters of UTF-8 text end, in bytes: a character is never split.
std::size_t characterEnd(const std::string& text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) != 0x80 && n++ == characters) break;
  }
  return at;
}

// Splits a pasted text into at most three values. Blanks and tabs only part values: a run of
// them, or blanks around another separator, never makes an empty value. ";", "/" and a line end
// (CR LF counted once) each end a value, so two of them in a row leave an empty value between.
PastedText pastedValues(std::string text) {
  PastedText pasted;
  const std::size_t end = characterEnd(text, kPasteLengthMax);
  const bool parted = end < text.size() && end > 0 && !isPasteSeparator(text[end]) && !isPasteSeparator(text[end - 1]);
  text.resize(end);
  text = FASTALLTRIMCHAR(text, ";/ \t\r\n");
  std::vector<std::string>& values = pasted.values;
  values.resize(1);
  std::size_t i = 0;
  std::size_t valueStart = 0;
  while (i < text.size() && values.size() <= kPasteValuesMax) {
    const char c = text[i];
    if (!isPasteSeparator(c)) {
      values.back() += c == ',' ? '.' : c;
      ++i;
      continue;
    }
    int hard = 0;
    while (i < text.size()) {
      const char s = text[i];
      if (s == ' ' || s == '\t') {
        ++i;
      } else if (s == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++hard;
        i += 2;
      } else if (s == ';' || s == '/' || s == '\r' || s == '\n') {
        ++hard;
        ++i;
      } else {
        break;
      }
    }
    valueStart = i;
    for (int n = 0; n < std::max(hard, 1); ++n) values.emplace_back();
  }
  // The parted value is the text's last; one behind the third is dropped anyway.
  if (parted && i == text.size() && values.size() <= kPasteValuesMax) pasted.cut = text.substr(valueStart);
  if (values.size() > kPasteValuesMax) values.resize(kPasteValuesMax);
  if (values.size() == 1 && values.front().empty()) values.clear();
  return pasted;
}

// Keeps the edits' own handling of Enter and of the point keys away from the value fields: the
// window acts on the key release of Enter and on the whole point for Ctrl+X, C, V and Del.
class EditingKeys : public QObject {
 public:
  EditingKeys(DTAKOORDTRANS& window) : QObject(&window), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* edit = dynamic_cast<gui::SingleLineEdit*>(watched);
    if (edit == nullptr) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    if (!key->modifiers().testFlag(Qt::ControlModifier)) return false;
    int code = 0;
    switch (key->key()) {
      case Qt::Key_X:
        code = kKeyCut;
        break;
      case Qt::Key_C:
        code = kKeyCopy;
        break;
      case Qt::Key_V:
        code = kKeyPaste;
        break;
      case Qt::Key_Delete:
        code = gui::kKeyDelete;
        break;
      default:
        return false;
    }
    const std::string name = edit->Name();
    const bool valueField = name == "KOORDQX" || name == "KOORDQY" || name == "ELLHGTQ" || name == "KOORDZX" ||
                            name == "KOORDZY" || name == "ELLHGTZ";
    if (!valueField) return false;
    window_.TASTEKEYBOARD(name, true, code, 0);
    return true;
  }

 private:
  DTAKOORDTRANS& window_;
};

}  // namespace

void DTAKOORDTRANS::installEditingKeys() {
  auto* filter = new EditingKeys(*this);
  for (gui::Control* control : GetAllChildren()) {
    if (dynamic_cast<gui::SingleLineEdit*>(control) != nullptr) control->Widget()->installEventFilter(filter);
  }
  registerCommand("BUTBERECHNEN", [this] { BUTBERECHNEN(); });
  registerCommand("BUTEPSGQ", [this] { BUTEPSGQ(); });
  registerCommand("BUTEPSGZ", [this] { BUTEPSGZ(); });
  // The tool windows belong to the shell, which opens and closes them.
  installButtonCommands();
}

DTAKOORDTRANS::FieldSide DTAKOORDTRANS::sideOfField(const std::string& name) const {
  if (name == "KOORDQX" || name == "KOORDQY" || (g3DModus && name == "ELLHGTQ")) return FieldSide::Source;
  if (name == "KOORDZX" || name == "KOORDZY" || (g3DModus && name == "ELLHGTZ")) return FieldSide::Target;
  return FieldSide::None;
}

std::string DTAKOORDTRANS::sidePoint(FieldSide side) const {
  const bool source = side == FieldSide::Source;
  std::string point =
      trimmedText(source ? ODCKOORDQX : ODCKOORDZX) + " " + trimmedText(source ? ODCKOORDQY : ODCKOORDZY);
  if (g3DModus) point += " " + trimmedText(source ? ODCELLHGTQ : ODCELLHGTZ);
  return point;
}

void DTAKOORDTRANS::TASTEKEYBOARD(const std::string& editName, bool ctrl, int keyCode, char /*asciiChar*/) {
  if (editName == "SLEEPSGQ" || editName == "SLEEPSGZ") {
    // Enter applies the typed code as the side's button does; other keys belong to the edit.
    if (keyCode != gui::kKeyReturn) return;
    if (editName == "SLEEPSGQ") {
      BUTEPSGQ();
    } else {
      BUTEPSGZ();
    }
    return;
  }
  const FieldSide side = sideOfField(editName);
  if (side == FieldSide::None) return;
  if (LDATEIMODUS_) {
    if (side == FieldSide::Source) askLeaveFileMode(false);
    return;
  }
  if (keyCode == gui::kKeyReturn) {
    if (side == FieldSide::Target) return;
    if (editName == "KOORDQX") {
      ODCKOORDQY->SetFocus();
    } else if (editName == "KOORDQY" && g3DModus) {
      ODCELLHGTQ->SetFocus();
    } else {
      ODCKOORDQX->SetFocus();
      userCalculation();
    }
    return;
  }
  if (!ctrl) return;
  switch (keyCode) {
    case kKeyCut:
      TASTEAUSSCHNEIDEN();
      break;
    case kKeyCopy:
      TASTEKOPIEREN();
      break;
    case kKeyPaste:
      TASTEEINFUEGEN();
      break;
    case gui::kKeyDelete:
      TASTELOESCHEN();
      break;
    default:
      break;
  }
}

void DTAKOORDTRANS::TASTEGEDRMOUSE(gui::Control& control) {
  if (LDATEIMODUS_ && sideOfField(control.Name()) == FieldSide::Source) askLeaveFileMode(true);
}

void DTAKOORDTRANS::askLeaveFileMode(bool byMouse) {
  gui::MessageBoxRequest request;
  request.caption = gProgTitel;
  request.text = meldung(kTextLeaveFileMode);
  request.buttons = gui::BoxButtons::YesNo;
  request.icon = gui::BoxIcon::Question;
  request.parent = Frame();
  if (gui::dialogProvider().messageBox(request) != kButtonYes) return;
  CDATEINAMEQ_.clear();
  CDATEINAMEZ_.clear();
  if (shellLinks().fileDialogTakeOver) shellLinks().fileDialogTakeOver();
  setFileMode(false, byMouse);
}

void DTAKOORDTRANS::setFileMode(bool on, bool height) {
  LDATEIMODUS_ = on;
  gDateiModus = on;
  if (shellLinks().modeChanged) shellLinks().modeChanged();
  ODCKOORDQX->setReadOnly(on);
  // A system written in one field never takes a typed second value.
  ODCKOORDQY->setReadOnly(on || NKOORDTYPQ_ != 0);
  if (height && g3DModus) ODCELLHGTQ->setReadOnly(on);
}

DTAKOORDTRANS& DTAKOORDTRANS::TASTEKOPIEREN() {
  auto* field = qobject_cast<QLineEdit*>(OFOCUS_.data());
  const FieldSide side =
      field != nullptr ? sideOfField(dynamic_cast<gui::SingleLineEdit*>(field)->Name()) : FieldSide::None;
  if (side == FieldSide::None) {
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget())) focused->copy();
    return *this;
  }
  QString selected = field->selectedText();
  const std::string copied = isBlankText(selected) ? sidePoint(side) : selected.toStdString();
  if (!isBlankText(QString::fromStdString(copied))) {
    gui::Clipboard clipboard;
    clipboard.Clear();
    clipboard.SetText(copied);
  }
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::TASTEAUSSCHNEIDEN() {
  auto* field = qobject_cast<QLineEdit*>(OFOCUS_.data());
  const FieldSide side =
      field != nullptr ? sideOfField(dynamic_cast<gui::SingleLineEdit*>(field)->Name()) : FieldSide::None;
  if (side == FieldSide::None) {
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget())) focused->cut();
    return *this;
  }
  const QString selected = field->selectedText();
  std::string cut;
  if (isBlankText(selected)) {
    cut = sidePoint(side);
    if (side == FieldSide::Source) {
      LOESCHEQUELL();
    } else {
      LOESCHEZIEL();
    }
  } else {
    cut = selected.toStdString();
    field->setText(field->text().remove(field->selectionStart(), selected.size()));
  }
  if (!isBlankText(QString::fromStdString(cut))) {
    gui::Clipboard clipboard;
    clipboard.Clear();
    clipboard.SetText(cut);
  }
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::TASTELOESCHEN() {
  auto* field = qobject_cast<gui::SingleLineEdit*>(OFOCUS_.data());
  const FieldSide side = field != nullptr ? sideOfField(field->Name()) : FieldSide::None;
  if (side == FieldSide::Source) {
    LOESCHEQUELL();
  } else if (side == FieldSide::Target) {
    LOESCHEZIEL();
  } else if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    focused->del();
  }
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::TASTEEINFUEGEN() {
  auto* field = qobject_cast<gui::SingleLineEdit*>(OFOCUS_.data());
  const FieldSide side = field != nullptr ? sideOfField(field->Name()) : FieldSide::None;
  if (side == FieldSide::None) {
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget())) focused->paste();
    return *this;
  }
  gui::Clipboard clipboard;
  if (!clipboard.HasText()) return *this;
  const PastedText pasted = pastedValues(clipboard.GetText());
  const std::vector<std::string>& values = pasted.values;
  // A third value in 2D goes nowhere, cut or not.
  const bool cutTaken = !pasted.cut.empty() && (values.size() < kPasteValuesMax || g3DModus);
  if (cutTaken) {
    // Nothing of the text is taken: the fields keep what they held, and no result stands beside
    // them that a paste could have changed.
    LOESCHEZIEL();
    showError(withArgument(fieldTexts()[kTextPasteCut], pasted.cut));
    return *this;
  }
  if (values.size() >= 2) {
    ODCKOORDQX->setText(QString::fromStdString(values[0]));
    ODCKOORDQY->setText(QString::fromStdString(values[1]));
    if (values.size() == 3 && g3DModus) ODCELLHGTQ->setText(QString::fromStdString(values[2]));
  } else if (values.size() == 1) {
    if (side == FieldSide::Source) {
      field->insert(QString::fromStdString(values[0]));
    } else {
      ODCKOORDQX->setText(QString::fromStdString(values[0]));
    }
  }
  return *this;
}

}  // namespace vdm::mainwindow
