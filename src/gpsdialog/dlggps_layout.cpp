// The GPS dialog's layout: every control with its place in dialog units, its font and the picture
// of its button. Owns nothing after construction; knows nothing of the dialog's behaviour.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "controls/pictures.h"
#include "gpsdialog/dlggps.h"
#include "platform/gui/layout.h"

namespace vdm::gpsdialog {

namespace {

using K = gui::ControlKind;

enum class Entry { None, Editable, Digits, ReadOnly };

struct ControlSpec {
  K kind;
  const char* name;
  const char* caption;  // German design caption (UTF-8)
  int x, y, width, height;
  bool regular = false;  // regular instead of bold font
  Entry entry = Entry::None;
};

constexpr int kWidthDlu = 281;
constexpr int kHeightDlu = 362;
const QColor kHeadingColour(0, 0, 128);

// clang-format off
const std::array<ControlSpec, 86> kLayout{{
    {K::FixedText, "TEXTGRUPPE1", "Serielle Schnittstelle", 2, 2, 278, 9},
    {K::GroupBox, "GRUPPE1", "", 2, 7, 278, 59},
    {K::PushButton, "BUTFINDEN", "Schnittstelle finden", 8, 14, 85, 13},
    {K::PushButton, "BUTOEFFNEN", "Schnittstelle \xC3\xB6" "ffnen", 96, 14, 85, 13},
    {K::PushButton, "BUTSCHLIESSEN", "Schnittstelle schlie\xC3\x9F" "en", 184, 14, 90, 13},
    {K::FixedText, "TEXTPORT", "Port", 8, 29, 45, 10},
    {K::ComboBox, "COMPORT", "", 8, 39, 45, 47, true},
    {K::FixedText, "TEXTBAUD", "Baud", 56, 29, 45, 10},
    {K::ComboBox, "COMBAUD", "", 56, 39, 45, 47, true},
    {K::FixedText, "TEXTBITS", "Bits", 104, 29, 45, 10},
    {K::ComboBox, "COMBITS", "", 104, 39, 45, 47, true},
    {K::FixedText, "TEXTPARI", "Parit\xC3\xA4t", 152, 29, 45, 10},
    {K::ComboBox, "COMPARI", "", 152, 39, 45, 47, true},
    {K::FixedText, "TEXTSTOP", "Stopbits", 200, 29, 45, 10},
    {K::ComboBox, "COMSTOP", "", 200, 39, 45, 47, true},
    {K::PushButton, "BUTMONITOR", "", 250, 30, 24, 22},
    {K::FixedText, "TEXTCOMSTAT", "Schnittstelle ist geschlossen", 8, 54, 266, 10},
    {K::FixedText, "TEXTGRUPPE3", "GPS-Datei", 2, 68, 278, 9},
    {K::GroupBox, "GRUPPE3", "", 2, 73, 278, 64},
    {K::PushButton, "BUTDATEIWAEHL", "Datei w\xC3\xA4hlen", 8, 81, 64, 12},
    {K::PushButton, "BUTDATEIOEFFNEN", "Datei \xC3\xB6" "ffnen", 74, 81, 64, 12},
    {K::PushButton, "BUTDATEIEDIT", "Datei ansehen", 141, 81, 64, 12},
    {K::PushButton, "BUTDATEISCHLIES", "Datei schlie\xC3\x9F" "en", 208, 81, 66, 12},
    {K::CheckBox, "CHECKERWEITERN", "Datei um neue GPS-Messungen erweitern", 8, 96, 176, 11},
    {K::PushButton, "BUTDATEITRANSF", "Datei transformieren", 186, 96, 88, 12},
    {K::SingleLineEdit, "SLEDATEINAME", "", 8, 110, 266, 13, false, Entry::ReadOnly},
    {K::FixedText, "TEXTDATEISTAT", "Datei ist geschlossen", 8, 125, 266, 10},
    {K::FixedText, "TEXTGRUPPE2", "Triggerung", 2, 140, 278, 8},
    {K::GroupBox, "GRUPPE2", "", 2, 145, 278, 49},
    {K::FixedText, "TEXTTRIGGINT", "Triggerintervall [sec]", 8, 155, 88, 9},
    {K::SingleLineEdit, "SLESEKUND", "", 8, 164, 48, 13, false, Entry::Digits},
    {K::PushButton, "BUTTRIGGSTART", "Triggerung starten", 98, 152, 86, 12},
    {K::PushButton, "BUTTRIGGSTOP", "Triggerung stoppen", 98, 167, 86, 12},
    {K::PushButton, "BUTMESSEN", "Manuell messen", 189, 152, 85, 12},
    {K::CheckBox, "CHECKECHTZEIT", "Echtzeit-Messung", 189, 169, 85, 11},
    {K::CheckBox, "CHECKSIMULATE", "GPS simulieren", 189, 182, 85, 10},
    {K::FixedText, "TEXTGPSSTAT", "GPS ist geschlossen", 8, 182, 176, 10},
    {K::FixedText, "TEXTGRUPPE4", "GPS-Messung", 2, 196, 278, 9},
    {K::GroupBox, "GRUPPE4", "", 2, 201, 278, 143},
    {K::FixedText, "TEXTLAENGE", "L\xC3\xA4nge [gggmm]", 8, 209, 64, 10},
    {K::SingleLineEdit, "SLELAENGE", "", 8, 219, 50, 12, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKLAENGE", "", 61, 221, 11, 11},
    {K::FixedText, "TEXTBREITE", "Breite [ggmm]", 74, 209, 67, 10},
    {K::SingleLineEdit, "SLEBREITE", "", 74, 219, 51, 12, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKBREITE", "", 128, 221, 10, 11},
    {K::FixedText, "TEXTHOEHEE", "Ellips. H\xC3\xB6he [m]", 144, 209, 66, 10},
    {K::SingleLineEdit, "SLEHOEHEE", "", 144, 219, 50, 12, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKHOEHEE", "", 197, 221, 11, 11},
    {K::FixedText, "TEXTHOEHEN", "Normalh\xC3\xB6he [m]", 213, 209, 61, 10},
    {K::SingleLineEdit, "SLEHOEHEN", "", 213, 219, 51, 12, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKHOEHEN", "", 266, 221, 11, 11},
    {K::FixedText, "TEXTGESCHW", "Geschw. [sm/h]", 8, 233, 64, 10},
    {K::SingleLineEdit, "SLEGESCHW", "", 8, 243, 50, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKGESCHW", "", 61, 246, 11, 11},
    {K::FixedText, "TEXTRICHT", "Richtung [ggg]", 74, 233, 67, 10},
    {K::SingleLineEdit, "SLERICHT", "", 74, 243, 51, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKRICHT", "", 128, 243, 10, 11},
    {K::FixedText, "TEXTZEIT", "GPS-Zeit [hms]", 144, 233, 66, 10},
    {K::SingleLineEdit, "SLEZEIT", "", 144, 243, 50, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKZEIT", "", 197, 246, 11, 11},
    {K::FixedText, "TEXTSATEL", "Anz. Satelliten", 213, 233, 61, 10},
    {K::SingleLineEdit, "SLESATEL", "", 213, 243, 51, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKSATEL", "", 266, 246, 11, 11},
    {K::FixedText, "TEXTANZPUNKTE", "Punktnummer", 8, 258, 66, 10},
    {K::SingleLineEdit, "SLEPUNKTNUM", "", 8, 268, 50, 12, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKPUNKTNUM", "", 61, 270, 11, 11},
    {K::PushButton, "BUTWERTTRANSF", "Koordinaten transformieren", 74, 268, 142, 12},
    {K::PushButton, "BUTDIAGRAMM", "", 221, 258, 24, 22},
    {K::PushButton, "BUTURHEBERHINWEIS", "", 250, 258, 24, 22},
    {K::FixedText, "TEXTOSTZ", "Berechn. Ostwert", 8, 283, 85, 9},
    {K::SingleLineEdit, "SLEOSTZ", "", 8, 292, 74, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKOSTZ", "", 85, 295, 11, 11},
    {K::FixedText, "TEXTNORDZ", "Berechn. Nordwert", 98, 283, 86, 9},
    {K::SingleLineEdit, "SLENORDZ", "", 98, 292, 75, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKNORDZ", "", 176, 295, 10, 11},
    {K::FixedText, "TEXTHOEHEZ", "Berechn. Ellips. H\xC3\xB6he", 189, 283, 85, 9},
    {K::SingleLineEdit, "SLEHOEHEZ", "", 189, 292, 75, 13, false, Entry::ReadOnly},
    {K::CheckBox, "CHECKHOEHEZ", "", 266, 295, 11, 11},
    {K::FixedText, "TEXTPUNKTBESCH", "Punktbeschreibung", 8, 307, 266, 10},
    {K::SingleLineEdit, "SLEPUNKTBESCH", "", 8, 317, 256, 12, false, Entry::Editable},
    {K::CheckBox, "CHECKPUNKTBESCH", "", 266, 320, 11, 11},
    {K::FixedText, "TEXTGPSSATZ", "NMEA-Datensatz", 8, 332, 266, 10},
    {K::PushButton, "BUTSTANDARD", "Grundeinstellung", 2, 349, 78, 12, true},
    {K::PushButton, "BUTKONFIGURATION", "Einstellung sichern / laden", 82, 349, 96, 12, true},
    {K::PushButton, "BUTHILFE", "Hilfe", 181, 349, 32, 12, true},
    {K::PushButton, "BUTBEENDEN", "Fenster schlie\xC3\x9F" "en", 216, 349, 64, 12, true},
}};
// clang-format on

constexpr usersystems::ToolDialogInfo kInfo{
    "DLGGPS", DLGGPS::kKey, "vdm_GpsData", "GpsFenster", "MENUE1_3_9", "a_gpsinterface", 1};

// The width a list needs to show its longest entry whole.
int listWidthForEntries(QComboBox& box) {
  const QFontMetrics metrics(box.font());
  int text = 0;
  for (int i = 0; i < box.count(); ++i) text = std::max(text, metrics.horizontalAdvance(box.itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(&box);
  return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, box.height()), &box).width();
}

// The serial row's lists from the left edge to the monitor button: each as wide as its longest
// entry needs (never narrower than designed), its heading above it; where the row would be too
// long, the lists with short entries give up room first.
void fitSerialRow(gui::Window& dialog) {
  static constexpr const char* kRow[][2] = {{"TEXTPORT", "COMPORT"},
                                            {"TEXTBAUD", "COMBAUD"},
                                            {"TEXTBITS", "COMBITS"},
                                            {"TEXTPARI", "COMPARI"},
                                            {"TEXTSTOP", "COMSTOP"}};
  gui::Control* end = dialog.FindControl("BUTMONITOR");
  std::vector<QComboBox*> lists;
  std::vector<QWidget*> headings;
  for (const auto& [heading, list] : kRow) {
    auto* box =
        dialog.FindControl(list) != nullptr ? qobject_cast<QComboBox*>(dialog.FindControl(list)->Widget()) : nullptr;
    gui::Control* text = dialog.FindControl(heading);
    if (box == nullptr || text == nullptr || end == nullptr) return;
    lists.push_back(box);
    headings.push_back(text->Widget());
  }
  const int gap = lists[1]->x() - lists[0]->geometry().right() - 1;
  const int left = lists[0]->x();
  const int room = end->Widget()->x() - gap - left - gap * static_cast<int>(lists.size() - 1);
  std::vector<int> widths;
  for (QComboBox* box : lists) {
    const int needed = listWidthForEntries(*box);
    if (box->property("vdmDesignWidth").isNull()) box->setProperty("vdmDesignWidth", box->width());
    widths.push_back(std::max(needed, box->property("vdmDesignWidth").toInt()));
    // The open list always shows its entries whole.
    box->view()->setMinimumWidth(needed);
  }
  int excess = std::accumulate(widths.begin(), widths.end(), 0) - room;
  for (std::size_t i = widths.size(); excess > 0 && i-- > 1;) {
    const int give = std::min(excess, std::max(widths[i] - listWidthForEntries(*lists[i]), 0));
    widths[i] -= give;
    excess -= give;
  }
  int x = left;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    lists[i]->setGeometry(x, lists[i]->y(), widths[i], lists[i]->height());
    headings[i]->setGeometry(x, headings[i]->y(), widths[i], headings[i]->height());
    x += widths[i] + gap;
  }
}

}  // namespace

DLGGPS_VO::DLGGPS_VO(gui::Window* owner) : ToolDialog(owner, kInfo) {
  gui::DialogLayout layout;
  layout.width = kWidthDlu;
  layout.height = kHeightDlu;
  layout.fontFamily = "MS Sans Serif";
  for (const ControlSpec& design : kLayout) {
    layout.items.push_back({design.kind, design.name, design.caption, design.x, design.y, design.width, design.height});
  }
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, layout);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    gui::Control* control = controls[i];
    const ControlSpec& design = kLayout[i];
    const std::string name = design.name;
    control->SetFont(gui::makeFont("Arial", 8, !design.regular));
    if (name.rfind("TEXTGRUPPE", 0) == 0 || name.rfind("GRUPPE", 0) == 0) {
      QPalette palette = control->Widget()->palette();
      palette.setColor(QPalette::WindowText, kHeadingColour);
      control->Widget()->setPalette(palette);
    }
    if (auto* line = dynamic_cast<QLineEdit*>(control->Widget())) {
      if (design.entry == Entry::ReadOnly) line->setReadOnly(true);
      if (design.entry == Entry::Digits) {
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
      }
      if (design.entry != Entry::Editable && name != "SLEDATEINAME") line->setAlignment(Qt::AlignRight);
    }
  }
  if (auto* b = dynamic_cast<gui::PushButton*>(FindControl("BUTMONITOR"))) b->SetImage(controls::BMPGPSMONITOR());
  if (auto* b = dynamic_cast<gui::PushButton*>(FindControl("BUTDIAGRAMM"))) b->SetImage(controls::BMPGPSCHART());
  if (auto* b = dynamic_cast<gui::PushButton*>(FindControl("BUTURHEBERHINWEIS"))) {
    b->SetImage(controls::ICOAPP_VO().pixmap(32, 32));
  }
  // The lists are filled later (the ports when they are searched): the row follows their entries.
  for (const char* name : {"COMPORT", "COMBAUD", "COMBITS", "COMPARI", "COMSTOP"}) {
    auto* box = FindControl(name) != nullptr ? qobject_cast<QComboBox*>(FindControl(name)->Widget()) : nullptr;
    if (box == nullptr) continue;
    QAbstractItemModel* model = box->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
      QObject::connect(model, signal, this, [this] { fitSerialRow(*this); });
    }
    QObject::connect(model, &QAbstractItemModel::modelReset, this, [this] { fitSerialRow(*this); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, this, [this] { fitSerialRow(*this); });
  }
  fitSerialRow(*this);
  SetResizable(false);
  SetCaption("");
  setObjectName("DLGGPS_VO");
  POSTINIT();
}

}  // namespace vdm::gpsdialog
