/*
 * Lets the user change the window colours and the strength and direction of the gradient, with the
 * dialog's own background as the preview. The constructor copies the globals into members, and the
 * fields, the slider and the buttons work on these copies alone. A change sets LGEAENDERT_, and
 * PAINTNEW is called where the background is affected, since PAINT draws from the same copies.
 * FARBWEITER writes the copies back and announces them, but only if LGEAENDERT_ is set;
 * FARBABBRECHEN just drops them.
 */
#include "app/dlgfarben.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QSlider>

#include <cmath>
#include <functional>

#include "app/dialogtexts.h"
#include "app/winshell.h"
#include "controls/descriptions.h"
#include "controls/pictures.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/layout.h"
#include "platform/gui/statusbar.h"

namespace vdm::app {

namespace {

using K = gui::ControlKind;

// The constructor finds the colour fields by the number at the end of their names, so FARBFELD1
// onwards must run without a gap up to kWindowColourCount. Fields 4 and 5 are the background and
// the gradient colour.
const gui::DialogLayout& farbenLayout() {
  static const gui::DialogLayout layout = {
      "MS Shell Dlg",
      8,
      236,
      210,
      {
          {K::GroupBox, "GRUPPENFELD1", "", 18, 14, 200, 22},
          {K::GroupBox, "GRUPPENFELD2", "", 18, 105, 200, 69},
          {K::FixedText, "FESTERTEXT1", "Bitte in den gewünschten Bereich klicken", 24, 22, 192, 11},
          {K::SingleLineEdit, "FARBFELD1", "", 18, 41, 200, 15},
          {K::SingleLineEdit, "FARBFELD2", "", 18, 61, 200, 15},
          {K::SingleLineEdit, "FARBFELD3", "", 18, 81, 200, 15},
          {K::FixedText, "FESTERTEXT2", "Hintergrundfarbe und Farbverlauf", 18, 100, 200, 10},
          {K::GroupBox, "GRUPPENFELD3", "", 10, 7, 216, 194},
          {K::SingleLineEdit, "FARBFELD4", "", 24, 115, 189, 15},
          {K::SingleLineEdit, "FARBFELD5", "", 24, 135, 189, 15},
          {K::PushButton, "FARBRICHTUNG", "Richtung", 154, 155, 59, 14},
          {K::PushButton, "FARBSTANDARD", "Standard", 18, 179, 48, 15},
          {K::PushButton, "FARBHILFE", "Hilfe", 69, 179, 37, 15},
          {K::PushButton, "FARBABBRECHEN", "Abbrechen", 109, 179, 48, 15},
          {K::PushButton, "FARBWEITER", "Übernehmen", 160, 179, 58, 15},
          {K::GroupBox, "GRUPPENFELD4", "", 2, 0, 232, 208},
      }};
  return layout;
}

// The slider sits between the fifth colour field and the direction button.
constexpr int kSliderX = 24;
// Same units as the layout table: the slider ends at 24 + 128 = 152, just before the direction
// button at 154, and shares its row and height.
constexpr int kSliderY = 155;
constexpr int kSliderW = 128;
constexpr int kSliderH = 14;

// One cycle through the eight codes: 0, 4, 2, 5, 1, 6, 3, 7 and back to 0. An edit must keep it a
// single cycle, or the button could no longer reach some directions.
constexpr std::array<int, 8> kDirectionAfter{4, 6, 5, 7, 2, 1, 3, 0};  // successor of 0 to 7

// The slider's description: it is no control of the dialog's own, so it tells the status bar itself
// when the pointer enters it or Tab brings the focus to it, as the controls do.
constexpr int kTextSliderDescription = 7;

class SliderDescription : public QObject {
 public:
  // The slider becomes the parent and deletes this object with itself, so the creator need not
  // keep the pointer.
  SliderDescription(QSlider* slider, std::function<void()> describe) : QObject(slider), describe_(std::move(describe)) {
    slider->installEventFilter(this);
  }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // The press of Tab moves the focus, so its release arrives at the slider that has just
    // received it. Shift+Tab is reported as Backtab.
    const bool tab = event->type() == QEvent::KeyRelease && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab ||
                                                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backtab);
    if (event->type() == QEvent::Enter || tab) describe_();
    // False lets the event go on to the slider, which needs it for its own work.
    return false;
  }

 private:
  std::function<void()> describe_;
};

}  // namespace

// A code outside 0 to 7 comes back unchanged, which also keeps the table index in range.
int nextGradientDirection(int code) {
  return code >= 0 && code <= 7 ? kDirectionAfter[static_cast<std::size_t>(code)] : code;
}

// Writes nine digits per colour, three each for red, green and blue with leading zeros: (255, 8,
// 90) becomes "255008090". The fixed width lets the text do without separators.
std::string colourDigits(const WindowColours& colours) {
  std::string digits;
  digits.reserve(colours.size() * 9);
  for (const QColor& colour : colours) {
    for (const int component : {colour.red(), colour.green(), colour.blue()}) {
      digits += static_cast<char>('0' + component / 100);
      digits += static_cast<char>('0' + component / 10 % 10);
      digits += static_cast<char>('0' + component % 10);
    }
  }
  return digits;
}

DLGFARBEN::DLGFARBEN(gui::Window* owner) : GDIALOGWINDOW(owner, true) {
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, farbenLayout());
  const QFont large = gui::makeFont("Arial", 10, true);
  const QFont small = gui::makeFont("Arial", 8, true);
  for (gui::Control* control : controls) {
    const bool button = dynamic_cast<gui::PushButton*>(control) != nullptr;
    control->SetFont(button ? small : large);
    if (dynamic_cast<gui::GroupBox*>(control) != nullptr) control->Widget()->lower();
  }
  if (auto* hint = dynamic_cast<QLabel*>(FindControl("FESTERTEXT1")->Widget())) hint->setAlignment(Qt::AlignCenter);
  for (int n = 1; n <= kWindowColourCount; ++n) {
    auto* field = dynamic_cast<gui::SingleLineEdit*>(FindControl("FARBFELD" + std::to_string(n)));
    // The field serves as a colour sample that is clicked, not as an input, so typing is blocked.
    field->setReadOnly(true);
    fields_[static_cast<std::size_t>(n - 1)] = field;
  }
  apply_ = dynamic_cast<gui::PushButton*>(FindControl("FARBWEITER"));
  slider_ = new QSlider(Qt::Horizontal, Canvas());
  slider_->setObjectName(QStringLiteral("GRADIENTSLIDER"));
  slider_->setGeometry(gui::dialogRectToPixels(kSliderX, kSliderY, kSliderW, kSliderH, gui::baseUnitsOf(Font())));
  slider_->setRange(0, kMaxGradient);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(kStandardGradient);
  new SliderDescription(slider_, [this] {
    if (gui::StatusBar* bar = controls::descriptionBar(*this)) bar->SetControlText(ATEXTE_[kTextSliderDescription]);
  });
  SetIcon(controls::ICOAPP_VO());
  registerCommand("FARBRICHTUNG", [this] { FARBRICHTUNG(); });
  registerCommand("FARBSTANDARD", [this] { FARBSTANDARD(); });
  registerCommand("FARBHILFE", [this] { FARBHILFE(); });
  registerCommand("FARBABBRECHEN", [this] { FARBABBRECHEN(); });
  registerCommand("FARBWEITER", [this] { FARBWEITER(); });
  POSTINIT();
  FENAUFFENZENTRIEREN(*this);

  AFARBEN_ = gFarben;
  APINSEL_ = gPinsel;
  // The slider knows whole steps only, so the stored gradient is rounded to the nearest: 2.6
  // becomes 3.
  NGRADIENT_ = static_cast<int>(std::lround(gGradient));
  NRICHTUNG_ = gGradRichtung;
  SPRACHE();
  for (int n = 1; n <= kWindowColourCount; ++n) {
    setField(n, AFARBEN_[static_cast<std::size_t>(n - 1)]);
    // Must follow SPRACHE, which loads the texts. Text 1 is the caption, so field 1 shows text 2
    // and field 5 shows text 6; text 7 belongs to the slider.
    colourField(n)->SetTextValue(ATEXTE_[n + 1]);
  }
  // The value is set before the signal is connected, so filling in the opening state does not run
  // HORIZONTALSLIDE.
  slider_->setValue(NGRADIENT_);
  QObject::connect(slider_, &QSlider::valueChanged, this, [this] { HORIZONTALSLIDE(); });
  apply_->SetFocus();
  LGEAENDERT_ = false;
}

void DLGFARBEN::SPRACHE() { ATEXTE_ = refreshDialogTexts(*this, "DLGFARBEN"); }

// Base is the palette role an edit uses for its background. Changing a copy of the field's own
// palette leaves the other roles, such as the text colour, as they are.
void DLGFARBEN::setField(int n, const QColor& colour) {
  gui::SingleLineEdit* field = colourField(n);
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, colour);
  field->setPalette(palette);
}

void DLGFARBEN::PAINT(graphics::GRAPHICS& graphics) {
  if (!IsVisible()) return;
  // Slots 3 and 4 belong to fields 4 and 5, as the slots count from 0.
  graphics.SETBACKGROUNDCOLOR(AFARBEN_[3]);
  graphics.SETGRADIENTCOLOR(AFARBEN_[4]);
  graphics.PAINTSPOTCANVAS(NGRADIENT_, NRICHTUNG_);
}

void DLGFARBEN::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  GDIALOGWINDOW::EDITFOCUSCHANGE(event);
  // Gaining the focus stands for the click into a field. Focus changes while the dialog is not
  // visible must not open the colour chooser.
  if (!IsVisible() || !event.gotFocus) return;
  // The field never keeps the focus, so the next click into it asks again.
  apply_->SetFocus();
  int n = 0;
  for (int i = 1; i <= kWindowColourCount; ++i) {
    if (event.control == colourField(i)) n = i;
  }
  // Still 0 when the focus went to a control that is not one of the colour fields.
  if (n == 0) return;
  const auto slot = static_cast<std::size_t>(n - 1);
  const std::optional<QColor> chosen = gui::chooseColor(this, AFARBEN_[slot]);
  if (!chosen) return;
  const QColor& old = AFARBEN_[slot];
  // Only red, green and blue are compared, and the colour is rebuilt from these three below, so a
  // different alpha value is neither a change nor stored.
  if (chosen->red() == old.red() && chosen->green() == old.green() && chosen->blue() == old.blue()) return;
  LGEAENDERT_ = true;
  AFARBEN_[slot] = QColor(chosen->red(), chosen->green(), chosen->blue());
  APINSEL_[slot] = QBrush(AFARBEN_[slot]);
  setField(n, AFARBEN_[slot]);
  // The first three colours show in their own fields alone; from field 4 on they are part of the
  // painted background.
  if (n >= 4) PAINTNEW();
}

void DLGFARBEN::HORIZONTALSLIDE() {
  const int position = slider_->value();
  // Skips a position that is already stored, so it neither marks a change nor repaints.
  if (position == NGRADIENT_) return;
  NGRADIENT_ = position;
  LGEAENDERT_ = true;
  PAINTNEW();
}

void DLGFARBEN::FARBRICHTUNG() {
  NRICHTUNG_ = nextGradientDirection(NRICHTUNG_);
  LGEAENDERT_ = true;
  PAINTNEW();
}

// Resets just what differs from the standard, so LGEAENDERT_ stays false if the dialog already
// showed the standard values and nothing was changed before.
void DLGFARBEN::FARBSTANDARD() {
  for (int n = 1; n <= kWindowColourCount; ++n) {
    const auto slot = static_cast<std::size_t>(n - 1);
    if (AFARBEN_[slot] == gFarbenStandard[slot]) continue;
    AFARBEN_[slot] = gFarbenStandard[slot];
    APINSEL_[slot] = QBrush(AFARBEN_[slot]);
    setField(n, AFARBEN_[slot]);
    LGEAENDERT_ = true;
  }
  if (slider_->value() != kStandardGradient) {
    NGRADIENT_ = kStandardGradient;
    // Blocks valueChanged while the slider is moved from code; the single repaint at the end
    // covers colours, gradient and direction together.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(kStandardGradient);
    LGEAENDERT_ = true;
  }
  if (NRICHTUNG_ != kStandardDirection) {
    NRICHTUNG_ = kStandardDirection;
    LGEAENDERT_ = true;
  }
  if (LGEAENDERT_) PAINTNEW();
}

void DLGFARBEN::FARBHILFE() { showShellHelp("a_farbeinstellung"); }

void DLGFARBEN::FARBABBRECHEN() { EndDialog(0); }

void DLGFARBEN::FARBWEITER() {
  // An untouched dialog leaves the globals alone and announces nothing. The announcement comes
  // after the assignments, so that whoever reacts to it reads the new values.
  if (LGEAENDERT_) {
    gFarbenText = colourDigits(AFARBEN_);
    gFarben = AFARBEN_;
    gPinsel = APINSEL_;
    gGradient = NGRADIENT_;
    gGradRichtung = NRICHTUNG_;
    tellColoursChanged();
  }
  EndDialog(1);
}

}  // namespace vdm::app
