#include "usersystems/dlgellipsoid.h"

#include <algorithm>
#include <variant>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/opensavedialog.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/layout.h"
#include "platform/zelkor/zelkor.h"
#include "usersystems/usersettings.h"

namespace vdm::usersystems {

namespace {

using K = gui::ControlKind;

constexpr int kEllipsoidWidthDlu = 332;
constexpr int kEllipsoidHeightDlu = 191;
constexpr std::array<int, 10> kRadioY{12, 22, 32, 41, 51, 61, 71, 81, 91, 100};

constexpr int kTextOutOfRange = 2;
constexpr int kTextPredefined = 3;
// The names of the ten ellipsoids, in the order of kNumbers.
constexpr int kTextFirstName = 13;
constexpr int kTextAxisNotANumber = 23;
constexpr SettingsFileTexts kKneFiles{"*.kne", 4, 24, 25};

constexpr ToolDialogInfo kEllipsoidInfo{
    "DLGELLIPSOID", DLGELLIPSOID::kKey, "vdm_UserEll", "EllipsoidFenster", "MENUE1_3_8", "a_userellipsoid", 1};

gui::DialogLayout ellipsoidLayout() {
  gui::DialogLayout l;
  l.width = kEllipsoidWidthDlu;
  l.height = kEllipsoidHeightDlu;
  auto add = [&l](K kind, std::string name, std::string caption, int x, int y, int w, int h) {
    l.items.push_back({kind, std::move(name), std::move(caption), x, y, w, h});
  };
  const std::string major =
      "Gro\xC3\x9F"
      "e Halbachse [m]";
  add(K::FixedText, "TEXTGRUPPE3", "Auswahl des Quellellipsoids", 2, 2, 163, 9);
  add(K::GroupBox, "GRUPPE3", "", 2, 7, 163, 108);
  for (int i = 0; i < 10; ++i)
    add(K::RadioButton, "RADIOBUTTON" + std::to_string(i + 1), "Ellipsoid", 8, kRadioY[static_cast<std::size_t>(i)],
        152, 11);
  add(K::FixedText, "TEXTGRUPPE1", "Parameter des Quellellipsoids", 2, 118, 163, 8);
  add(K::GroupBox, "GRUPPE1", "", 2, 123, 163, 46);
  add(K::SingleLineEdit, "HAGRQ", "", 8, 130, 64, 11);
  add(K::FixedText, "TEXT1", major, 77, 132, 85, 10);
  add(K::SingleLineEdit, "HAKLQ", "", 8, 142, 64, 11);
  add(K::FixedText, "TEXT2", "Kleine Halbachse [m]", 77, 145, 85, 10);
  add(K::SingleLineEdit, "FLATTZ", "", 173, 155, 64, 11);
  add(K::FixedText, "TEXT5", "Abplattung [1/f]", 77, 157, 85, 10);
  add(K::FixedText, "TEXTGRUPPE4", "Auswahl des Zielellipsoids", 168, 2, 162, 9);
  add(K::GroupBox, "GRUPPE4", "", 168, 7, 162, 108);
  for (int i = 0; i < 10; ++i)
    add(K::RadioButton, "RADIOBUTTON" + std::to_string(i + 11), "Ellipsoid", 173, kRadioY[static_cast<std::size_t>(i)],
        152, 11);
  add(K::FixedText, "TEXTGRUPPE2", "Parameter des Zielellipsoids", 168, 118, 162, 8);
  add(K::GroupBox, "GRUPPE2", "", 168, 123, 162, 46);
  add(K::SingleLineEdit, "HAGRZ", "", 173, 130, 64, 11);
  add(K::FixedText, "TEXT3", major, 242, 132, 86, 10);
  add(K::SingleLineEdit, "HAKLZ", "", 173, 142, 64, 11);
  add(K::FixedText, "TEXT4", "Kleine Halbachse [m]", 242, 145, 86, 10);
  add(K::SingleLineEdit, "FLATTQ", "", 8, 155, 64, 11);
  add(K::FixedText, "TEXT6", "Abplattung [1/f]", 242, 157, 86, 10);
  add(K::PushButton, "BUTSTANDARD", "Grundeinstellung", 2, 174, 75, 15);
  add(K::PushButton, "BUTKONFIGURATION", "Einstellung sichern / laden", 82, 174, 96, 15);
  add(K::PushButton, "BUTHILFE", "Hilfe", 221, 174, 32, 15);
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      258, 174, 72, 15);
  return l;
}

}  // namespace

const std::array<int, 10> DLGELLIPSOID::kNumbers{10, 4, 1, 2, 3, 66, 6, 13, 36, DLGELLIPSOID::kUserEllipsoid};

DLGELLIPSOID_VO::DLGELLIPSOID_VO(gui::Window* owner) : UserSystemDialog(owner, kEllipsoidInfo, kKneFiles) {
  buildControls(ellipsoidLayout());
  for (std::size_t i = 0; i < 10; ++i) {
    radiosQ[i] = findControl<gui::RadioButton>(*this, "RADIOBUTTON" + std::to_string(i + 1));
    radiosZ[i] = findControl<gui::RadioButton>(*this, "RADIOBUTTON" + std::to_string(i + 11));
  }
  HAGRQ = findControl<gui::SingleLineEdit>(*this, "HAGRQ");
  HAKLQ = findControl<gui::SingleLineEdit>(*this, "HAKLQ");
  FLATTQ = findControl<gui::SingleLineEdit>(*this, "FLATTQ");
  HAGRZ = findControl<gui::SingleLineEdit>(*this, "HAGRZ");
  HAKLZ = findControl<gui::SingleLineEdit>(*this, "HAKLZ");
  FLATTZ = findControl<gui::SingleLineEdit>(*this, "FLATTZ");
  endLayout("DLGELLIPSOID_VO");
}

DLGELLIPSOID::DLGELLIPSOID(gui::Window* owner) : DLGELLIPSOID_VO(owner) {
  initFrame({HAGRQ, HAKLQ, HAGRZ, HAKLZ, FLATTQ, FLATTZ});
  UEBERNEHMEN();
  HAGRQ->SetFocus();
}

DLGELLIPSOID::Side DLGELLIPSOID::side(bool source) {
  if (source) return {HAGRQ, HAKLQ, FLATTQ, NMERKHAGRQ_, NMERKHAKLQ_};
  return {HAGRZ, HAKLZ, FLATTZ, NMERKHAGRZ_, NMERKHAKLZ_};
}

void DLGELLIPSOID::SPRACHE() {
  ToolDialog::SPRACHE();
  for (std::size_t i = 0; i < kNumbers.size(); ++i) {
    // The window's own words: the library's names run their words together ("Bessel1841").
    const std::string& name = ATEXTE_[kTextFirstName + static_cast<int>(i)];
    const std::string description = kNumbers[i] == kUserEllipsoid ? name : name + " " + ATEXTE_[kTextPredefined];
    for (gui::RadioButton* radio : {radiosQ[i], radiosZ[i]}) {
      radio->SetCaption(name);
      radio->SetDescription(description);
    }
  }
  TOOLTIPNEU();
}

void DLGELLIPSOID::UEBERNEHMEN() {
  const mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  const mainwindow::UserEllipsoids held = w->userEllipsoids();
  WELLQ_ = held.source.number;
  WELLZ_ = held.target.number;
  HAGRQ->SetTextValue(axisText(held.source.semiMajor));
  HAKLQ->SetTextValue(axisText(held.source.semiMinor));
  HAGRZ->SetTextValue(axisText(held.target.semiMajor));
  HAKLZ->SetTextValue(axisText(held.target.semiMinor));
  showTaken(held.comment);
}

bool DLGELLIPSOID::report(bool valid) {
  if (controls::gMeldung != nullptr) {
    if (valid) {
      controls::gMeldung->HIDEFEHLER();
    } else {
      controls::gMeldung->MELDUNGFEHLER(ATEXTE_[kTextOutOfRange]);
    }
  }
  return valid;
}

void DLGELLIPSOID::showFlattening(Side s, double major, double minor) {
  const EllipsoidCheck check = inverseFlatteningOf(major, minor);
  s.flattening->SetTextValue(report(check.valid) ? flatteningText(check.value) : std::string());
}

void DLGELLIPSOID::adjustSide(bool source) {
  const mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  const int number = source ? WELLQ_ : WELLZ_;
  Side s = side(source);
  if (number == kUserEllipsoid) {
    for (gui::Control* c : {s.major, s.minor, s.flattening}) c->Enable();
    mainwindow::UserEllipsoid held;
    if (w != nullptr) held = source ? w->userEllipsoids().source : w->userEllipsoids().target;
    const double mainMajor = held.semiMajor;
    const double mainMinor = held.semiMinor;
    if (s.rememberedMajor <= 0) s.rememberedMajor = mainMajor;
    if (s.rememberedMinor <= 0) s.rememberedMinor = mainMinor;
    s.major->SetTextValue(axisText(s.rememberedMajor));
    s.minor->SetTextValue(axisText(s.rememberedMinor));
  } else {
    double a = 0;
    double b = 0;
    if (source ? getellsource(number, a, b) : getelltarget(number, a, b)) {
      s.major->SetTextValue(axisText(a));
      s.minor->SetTextValue(axisText(b));
    }
    for (gui::Control* c : {s.major, s.minor, s.flattening}) c->Disable();
  }
  showFlattening(s, textValue(s.major->TextValue(), DecimalMarks::PointOrComma),
                 textValue(s.minor->TextValue(), DecimalMarks::PointOrComma));
}

void DLGELLIPSOID::ANPASSEN() {
  for (std::size_t i = 0; i < kNumbers.size(); ++i) {
    radiosQ[i]->SetChecked(kNumbers[i] == WELLQ_);
    radiosZ[i]->SetChecked(kNumbers[i] == WELLZ_);
  }
  adjustSide(true);
  adjustSide(false);
}

void DLGELLIPSOID::SPEICHERN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  mainwindow::UserEllipsoids ellipsoids = w->userEllipsoids();
  // A side with a text that is no number is not handed over at all: it keeps the ellipsoid
  // accepted last, never one with a 0 nobody typed.
  const std::optional<UnusableField> unreadableQ = unreadableField(true);
  const std::optional<UnusableField> unreadableZ = unreadableField(false);
  if (!unreadableQ) {
    ellipsoids.source = {WELLQ_, textValue(HAGRQ->TextValue(), DecimalMarks::PointOrComma),
                         textValue(HAKLQ->TextValue(), DecimalMarks::PointOrComma)};
  }
  if (!unreadableZ) {
    ellipsoids.target = {WELLZ_, textValue(HAGRZ->TextValue(), DecimalMarks::PointOrComma),
                         textValue(HAKLZ->TextValue(), DecimalMarks::PointOrComma)};
  }
  w->setUserEllipsoids(ellipsoids);
  // A refused side keeps the axes accepted last, which the message names; the window keeps what
  // was typed, to be corrected, and stores it again when next left.
  const bool accepted = w->handOverEllipsoids(3);
  ellipsoids = w->userEllipsoids();
  ellipsoids.comment = CKOMMENTAR_;
  w->setUserEllipsoids(ellipsoids);
  if (unreadableQ || unreadableZ) reportNotANumber(unreadableQ ? *unreadableQ : *unreadableZ);
  LGESPEICHERT_ = accepted && !unreadableQ && !unreadableZ;
}

bool DLGELLIPSOID::chooseRadio(const gui::Control* control) {
  return chooseAmong(control, radiosQ, kNumbers, WELLQ_) || chooseAmong(control, radiosZ, kNumbers, WELLZ_);
}

void DLGELLIPSOID::editLeft(gui::Control& left) {
  gui::Control* edit = &left;
  for (const bool source : {true, false}) {
    Side s = side(source);
    if ((edit == s.major || edit == s.minor || edit == s.flattening) && unreadableNumber(edit->TextValue())) {
      // Kept as typed and named; the side's values stay as they were.
      reportNotANumber({edit->Description(), edit->TextValue()});
    } else if (edit == s.major || edit == s.minor) {
      const double v = textValue(edit->TextValue(), DecimalMarks::PointOrComma);
      edit->SetTextValue(axisText(v));
      if (edit->TextValue() != remembered_) {
        (edit == s.major ? s.rememberedMajor : s.rememberedMinor) = v;
        showFlattening(s, s.rememberedMajor, s.rememberedMinor);
      }
    } else if (edit == s.flattening) {
      const double v = textValue(edit->TextValue(), DecimalMarks::PointOrComma);
      edit->SetTextValue(flatteningText(v));
      if (edit->TextValue() != remembered_) {
        const EllipsoidCheck check = semiMinorOf(s.rememberedMajor, v);
        if (report(check.valid)) {
          s.minor->SetTextValue(axisText(check.value));
          s.rememberedMinor = check.value;
        } else {
          s.minor->SetTextValue("");
          s.rememberedMinor = 0.0;
        }
      }
    }
  }
  if (edit->TextValue() != remembered_) LGESPEICHERT_ = false;
}

void DLGELLIPSOID::restoreStandard(mainwindow::DTAKOORDTRANS& main) { main.STANDARDELLIPSOID(3); }

std::optional<UnusableField> DLGELLIPSOID::unreadableField(bool source) const {
  if ((source ? WELLQ_ : WELLZ_) != kUserEllipsoid) return std::nullopt;
  for (const gui::SingleLineEdit* edit : source ? std::array{HAGRQ, HAKLQ, FLATTQ} : std::array{HAGRZ, HAKLZ, FLATTZ}) {
    if (unreadableNumber(edit->TextValue())) return UnusableField{edit->Description(), edit->TextValue()};
  }
  return std::nullopt;
}

void DLGELLIPSOID::reportNotANumber(const UnusableField& field) const {
  if (controls::gMeldung == nullptr) return;
  // Both sides' axes as the library holds them: what every computation uses.
  std::string text = withArgument(withArgument(ATEXTE_[kTextAxisNotANumber], field.name), field.text);
  for (auto get : {&getellsource, &getelltarget}) {
    double a = 0;
    double b = 0;
    get(kUserEllipsoid, a, b);
    text = withArgument(withArgument(text, axisText(a)), axisText(b));
  }
  controls::gMeldung->MELDUNGFEHLER(text);
}

namespace {

std::optional<UnusableField> unusableAxes(const std::string& majorName, const std::string& major,
                                          const std::string& minorName, const std::string& minor,
                                          const std::string& flatteningName, const std::string& flattening) {
  // The semi-major axis alone is checked as a sphere's; the inverse flattening the user typed, and
  // the semi-minor axis, then with it. A flattening the window emptied is none the user typed.
  const std::optional<double> a = textNumber(major, DecimalMarks::PointOrComma);
  if (!a || !inverseFlatteningOf(*a, *a).valid) return UnusableField{majorName, major};
  if (flattening.find_first_not_of(" \t") != std::string::npos) {
    const std::optional<double> f = textNumber(flattening, DecimalMarks::PointOrComma);
    if (!f || !semiMinorOf(*a, *f).valid) return UnusableField{flatteningName, flattening};
  }
  const std::optional<double> b = textNumber(minor, DecimalMarks::PointOrComma);
  if (!b || !inverseFlatteningOf(*a, *b).valid) return UnusableField{minorName, minor};
  return std::nullopt;
}

}  // namespace

std::optional<UnusableField> DLGELLIPSOID::unusableField() const {
  for (const bool source : {true, false}) {
    if ((source ? WELLQ_ : WELLZ_) != kUserEllipsoid) continue;
    const gui::SingleLineEdit* major = source ? HAGRQ : HAGRZ;
    const gui::SingleLineEdit* minor = source ? HAKLQ : HAKLZ;
    const gui::SingleLineEdit* flattening = source ? FLATTQ : FLATTZ;
    if (auto field = unusableAxes(major->Description(), major->TextValue(), minor->Description(), minor->TextValue(),
                                  flattening->Description(), flattening->TextValue()))
      return field;
  }
  return std::nullopt;
}

void DLGELLIPSOID::keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) {
  mainwindow::UserEllipsoids ellipsoids = main.userEllipsoids();
  ellipsoids.comment = comment;
  main.setUserEllipsoids(ellipsoids);
}

bool DLGELLIPSOID::writeSettings(const std::string& path, const std::string& comment) {
  return writeKneFile(
      path,
      {WELLQ_, WELLZ_, HAGRQ->TextValue(), HAKLQ->TextValue(), HAGRZ->TextValue(), HAKLZ->TextValue(), comment, {}});
}

bool DLGELLIPSOID::readSettings(const std::string& path, SettingsFileError& error,
                                std::optional<UnusableField>& unusable) {
  const std::optional<KneContent> content = readKneFile(path, error);
  if (!content) return false;
  // Only an ellipsoid the window offers: any other number would show no ellipsoid and pass its
  // line's axes for it. Named as the line stands.
  const auto offered = [](const std::string& line) {
    const std::optional<int> number = headerNumber(line);
    return number && std::find(kNumbers.begin(), kNumbers.end(), *number) != kNumbers.end();
  };
  for (const bool source : {true, false}) {
    const std::string& line = content->header[source ? 0 : 1];
    if (!offered(line)) {
      unusable = UnusableField{captionOf(source ? "TEXTGRUPPE3" : "TEXTGRUPPE4"), line};
      return false;
    }
  }
  // The user ellipsoid of a side is taken as the file gives it, so its axes must be usable; an axis
  // of 0 or none would leave another ellipsoid's axis beside the file's.
  if (content->sourceNumber == kUserEllipsoid)
    unusable =
        unusableAxes(HAGRQ->Description(), content->sourceMajor, HAKLQ->Description(), content->sourceMinor, {}, {});
  if (!unusable && content->targetNumber == kUserEllipsoid)
    unusable =
        unusableAxes(HAGRZ->Description(), content->targetMajor, HAKLZ->Description(), content->targetMinor, {}, {});
  if (unusable) return false;
  WELLQ_ = content->sourceNumber;
  WELLZ_ = content->targetNumber;
  HAGRQ->SetTextValue(content->sourceMajor);
  HAKLQ->SetTextValue(content->sourceMinor);
  HAGRZ->SetTextValue(content->targetMajor);
  HAKLZ->SetTextValue(content->targetMinor);
  CKOMMENTAR_ = content->comment;
  if (WELLQ_ == kUserEllipsoid) {
    NMERKHAGRQ_ = textValue(content->sourceMajor, DecimalMarks::PointOrComma);
    NMERKHAKLQ_ = textValue(content->sourceMinor, DecimalMarks::PointOrComma);
  }
  if (WELLZ_ == kUserEllipsoid) {
    NMERKHAGRZ_ = textValue(content->targetMajor, DecimalMarks::PointOrComma);
    NMERKHAKLZ_ = textValue(content->targetMinor, DecimalMarks::PointOrComma);
  }
  return true;
}

void showUserEllipsoidWindow() {
  if (app::gShell == nullptr) return;
  if (gui::Window* open = app::gShell->WINGET(DLGELLIPSOID::kKey)) {
    app::bringToTop(*open);
    return;
  }
  auto* window = new DLGELLIPSOID(nullptr);
  window->Show();
}

}  // namespace vdm::usersystems
