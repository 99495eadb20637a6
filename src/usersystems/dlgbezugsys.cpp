/*
 * Lets the user enter a datum shift of one or two steps and hands it to the main window.
 * UEBERNEHMEN copies the main window's datum into the edits, ANPASSEN matches buttons and enabled
 * edits to the chosen method and number of shifts, and SPEICHERN checks the texts and passes the
 * numbers back. The fourteen values lie in one flat array, seven per step, and WMETHODE_ and
 * WWECHSEL_ decide which of them count. A settings file goes through the same check as the edits
 * and changes the window's values only when it passes.
 */
#include "usersystems/dlgbezugsys.h"

#include <QColor>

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
#include "usersystems/dlgellipsoid.h"

namespace vdm::usersystems {

namespace {

using K = gui::ControlKind;

// Size in dialog units, like the positions in bezugSysLayout.
constexpr int kBezugSysWidthDlu = 402;
constexpr int kBezugSysHeightDlu = 182;
constexpr std::size_t kStepValues = 7;

// Positions in ATEXTE_, the window's numbered texts.
constexpr int kTextRotations = 2;
constexpr int kTextRotationsIso = 3;
constexpr int kTextShiftNotANumber = 13;
constexpr int kTextShiftRefused = 15;
constexpr SettingsFileTexts kKntFiles{"*.knt", 4, 14, 16};
// HELMERTISO19111 is the third entry of kMethodNames, and a method number is the position there
// plus one.
constexpr int kIsoMethod = 3;

const QColor kOuterGroupColour(0, 0, 0);
const QColor kInnerGroupColour(0, 0, 128);

constexpr ToolDialogInfo kBezugSysInfo{
    "DLGBEZUGSYS", DLGBEZUGSYS::kKey, "vdm_UserRef", "BezSysFenster", "MENUE1_3_1", "a_userbezugssystem", 1};

// The order is a contract: index / 7 is the step and index % 7 the value within it, so VZ2 at
// index 9 is value 2 of step 1, counted from 0. Reordering would send numbers to the wrong place
// in the main window's datum.
constexpr std::array<const char*, kDatumValues> kValueNames{"VX1", "VY1", "VZ1", "DRX1", "DRY1", "DRZ1", "MAS1",
                                                            "VX2", "VY2", "VZ2", "DRX2", "DRY2", "DRZ2", "MAS2"};
// In the order of the method numbers, starting at 1; chooseRadio and ANPASSEN convert between
// position and number.
constexpr std::array<const char*, 4> kMethodNames{"HELMERTFRAME", "HELMERTVECTOR", "HELMERTISO19111", "MOLODENSKY"};

// The groups whose captions and frames carry the inner colour: the value groups of both steps.
bool innerGroup(const std::string& name) {
  // These numbers must match the first three entries of `groups` in both steps of bezugSysLayout.
  // Groups 1, 2, 6 and 10 are left out and so get the outer colour.
  for (const char* inner : {"TEXTGRUPPE3", "GRUPPE3", "TEXTGRUPPE4", "GRUPPE4", "TEXTGRUPPE5", "GRUPPE5", "TEXTGRUPPE7",
                            "GRUPPE7", "TEXTGRUPPE8", "GRUPPE8", "TEXTGRUPPE9", "GRUPPE9"}) {
    if (name == inner) return true;
  }
  return false;
}

// The control names given here are the keys by which the constructor and captionRotationGroups
// find the controls again, so a renamed item has to be renamed there too.
gui::DialogLayout bezugSysLayout() {
  gui::DialogLayout l;
  l.width = kBezugSysWidthDlu;
  l.height = kBezugSysHeightDlu;
  auto add = [&l](K kind, std::string name, std::string caption, int x, int y, int w, int h) {
    l.items.push_back({kind, std::move(name), std::move(caption), x, y, w, h});
  };
  add(K::FixedText, "TEXTGRUPPE6", "Transformationsmethode", 2, 2, 152, 9);
  add(K::GroupBox, "GRUPPE6", "", 2, 7, 152, 86);
  add(K::RadioButton, "HELMERTFRAME", "Helmert 7-Parameter (Standard)", 8, 14, 144, 11);
  add(K::FixedText, "TEXT12", "Coordinate Frame Rotation", 20, 25, 132, 11);
  add(K::RadioButton, "HELMERTVECTOR", "Helmert 7-Parameter (Bursa-Wolf)", 8, 36, 144, 12);
  add(K::FixedText, "TEXT13", "Position Vector Transformation", 20, 48, 132, 11);
  add(K::RadioButton, "HELMERTISO19111", "Helmert 7-Parameter (ISO 19111)", 8, 59, 144, 11);
  add(K::FixedText, "TEXT24", "Europ\xC3\xA4ischer Standard ISO 19111", 21, 68, 131, 12);
  add(K::RadioButton, "MOLODENSKY", "Molodensky 3-Parameter", 8, 78, 144, 11);
  add(K::FixedText, "TEXTGRUPPE10", "Bezugssystemwechsel", 2, 105, 152, 9);
  add(K::GroupBox, "GRUPPE10", "", 2, 110, 152, 52);
  add(K::RadioButton, "UEBERGANG1", "Ein Bezugssystemwechsel", 8, 115, 144, 11);
  add(K::FixedText, "TEXT22", "Quelle --> Ziel", 21, 125, 131, 11);
  add(K::RadioButton, "UEBERGANG2", "Zwei Bezugssystemwechsel", 8, 137, 144, 11);
  add(K::FixedText, "TEXT23", "Quelle --> Gemeinsam --> Ziel", 21, 147, 131, 11);
  // The two steps share one layout, 123 units (step 2: 122 for the edits) further right.
  struct Step {
    int x;
    int editX;
    int textX;
    int innerWidth;
    int textWidth;
    const char* caption;
    std::array<const char*, 4> groups;  // translations, rotations, scale, outer
    std::array<const char*, 7> texts;
    // Completes the edit names: "VX" and '2' give "VX2", which has to agree with kValueNames.
    char digit;
  };
  const Step steps[] = {
      {157,
       165,
       234,
       114,
       38,
       "Erster Bezugssystemwechsel",
       {"3", "4", "5", "1"},
       {"TEXT5", "TEXT6", "TEXT7", "TEXT8", "TEXT9", "TEXT10", "TEXT11"},
       '1'},
      {280,
       288,
       357,
       115,
       37,
       "Zweiter Bezugssystemwechsel",
       {"7", "8", "9", "2"},
       {"TEXT15", "TEXT16", "TEXT17", "TEXT18", "TEXT19", "TEXT20", "TEXT21"},
       '2'},
  };
  const char* const labels[] = {"X-Vektor", "Y-Vektor", "Z-Vektor", "X-Winkel", "Y-Winkel", "Z-Winkel", "Korrektur"};
  const char* const edits[] = {"VX", "VY", "VZ", "DRX", "DRY", "DRZ", "MAS"};
  // The four tables below are indexed by the value's position within a step and serve both steps,
  // so a row sits at the same height left and right.
  const int editY[] = {27, 41, 56, 86, 100, 115, 145};
  const int editH[] = {11, 11, 11, 11, 12, 11, 11};
  const int textY[] = {29, 44, 59, 88, 103, 118, 147};
  const int textH[] = {10, 10, 9, 10, 10, 10, 10};
  const std::string scale =
      "Ma\xC3\x9F"
      "stabskorrektur [ppm]";
  for (const Step& s : steps) {
    // Step 1 starts its inner frames at 157 + 3 = 160 and step 2 at 280 + 2 = 282. With widths 114
    // and 115 they end at 274 and 397, in both cases 3 units before the outer frame ends.
    const int innerX = s.x + (s.digit == '1' ? 3 : 2);
    add(K::FixedText, std::string("TEXTGRUPPE") + s.groups[3], s.caption, s.x, 2, 120, 9);
    add(K::GroupBox, std::string("GRUPPE") + s.groups[3], "", s.x, 7, 120, 155);
    add(K::FixedText, std::string("TEXTGRUPPE") + s.groups[0], "Drei Verschiebungen [m]", innerX, 14, s.innerWidth, 9);
    add(K::GroupBox, std::string("GRUPPE") + s.groups[0], "", innerX, 19, s.innerWidth, 52);
    for (int i = 0; i < 7; ++i) {
      // Values 0 to 2 are shifts, 3 to 5 rotations and 6 the scale. The next group's caption and
      // frame are added just before its first edit, so a frame precedes its edits in the item
      // list.
      if (i == 3) {
        add(K::FixedText, std::string("TEXTGRUPPE") + s.groups[1], "Drei Drehungen [sec]", innerX, 73, s.innerWidth, 9);
        add(K::GroupBox, std::string("GRUPPE") + s.groups[1], "", innerX, 78, s.innerWidth, 52);
      } else if (i == 6) {
        add(K::FixedText, std::string("TEXTGRUPPE") + s.groups[2], scale, innerX, 132, s.innerWidth, 9);
        add(K::GroupBox, std::string("GRUPPE") + s.groups[2], "", innerX, 137, s.innerWidth, 23);
      }
      add(K::SingleLineEdit, std::string(edits[i]) + s.digit, "", s.editX, editY[i], 64, editH[i]);
      add(K::FixedText, s.texts[static_cast<std::size_t>(i)], labels[i], s.textX, textY[i], s.textWidth, textH[i]);
    }
  }
  // The buttons stand one unit above the bottom edge: position and height, each rounded to pixels
  // on its own, would otherwise end a pixel below the window's last row.
  add(K::PushButton, "BUTUSERELLIPSOID", "Benutzer-Ellipsoid", 2, 166, 78, 15);
  add(K::PushButton, "BUTSTANDARD", "Grundeinstellung", 85, 166, 75, 15);
  add(K::PushButton, "BUTKONFIGURATION", "Einstellung sichern / laden", 165, 166, 96, 15);
  add(K::PushButton, "BUTHILFE", "Hilfe", 301, 166, 27, 15);
  // The caption is split after \x9F because a hex escape takes in all hex digits that follow it,
  // and the "e" of "en" would be read as one.
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      333, 166, 67, 15);
  return l;
}

// Whether value `index` counts for the datum of `method` with `shifts` steps: a disabled edit's never does.
bool valueUsed(std::size_t index, int method, int shifts) {
  // The second step needs two shifts, and Molodensky drops rotations and scale in both steps. VZ2
  // (index 9) therefore counts with two shifts but not with one.
  return (index < kStepValues || shifts == 2) && !(method == kMolodensky && isRotationOrScale(index));
}

// The number of shifts is not looked at here; SPEICHERN zeroes an unused second step itself before
// it would call this.
double stepValue(const std::array<gui::SingleLineEdit*, kDatumValues>& edits, std::size_t index, int method) {
  if (method == kMolodensky && isRotationOrScale(index)) return 0.0;
  return textValue(edits[index]->TextValue(), DecimalMarks::PointOrComma);
}

}  // namespace

// The controls must be built before they can be looked up by name. The lookups fill `methods` and
// `values` in the order of the name tables, on which the index arithmetic elsewhere rests.
DLGBEZUGSYS_VO::DLGBEZUGSYS_VO(gui::Window* owner) : UserSystemDialog(owner, kBezugSysInfo, kKntFiles) {
  buildControls(bezugSysLayout(),
                [](const std::string& name) { return innerGroup(name) ? kInnerGroupColour : kOuterGroupColour; });
  for (std::size_t i = 0; i < methods.size(); ++i) methods[i] = findControl<gui::RadioButton>(*this, kMethodNames[i]);
  UEBERGANG1 = findControl<gui::RadioButton>(*this, "UEBERGANG1");
  UEBERGANG2 = findControl<gui::RadioButton>(*this, "UEBERGANG2");
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = findControl<gui::SingleLineEdit>(*this, kValueNames[i]);
  endLayout("DLGBEZUGSYS_VO");
}

// The main window's datum is taken over last, once the frame has been set up with the edits; the
// focus then goes to VX1.
DLGBEZUGSYS::DLGBEZUGSYS(gui::Window* owner) : DLGBEZUGSYS_VO(owner) {
  registerCommand("BUTUSERELLIPSOID", [this] { BUTUSERELLIPSOID(); });
  initFrame(std::vector<gui::Control*>(values.begin(), values.end()));
  UEBERNEHMEN();
  values[0]->SetFocus();
}

// The caption depends on the method as well as on the language, so both SPRACHE and ANPASSEN call
// this. Both steps get the same caption, since one method applies to both.
void DLGBEZUGSYS::captionRotationGroups() {
  const std::string& caption = ATEXTE_[WMETHODE_ == kIsoMethod ? kTextRotationsIso : kTextRotations];
  for (const char* name : {"TEXTGRUPPE4", "TEXTGRUPPE8"}) {
    if (gui::Control* group = FindControl(name)) group->SetCaption(caption);
  }
}

void DLGBEZUGSYS::SPRACHE() {
  ToolDialog::SPRACHE();
  captionRotationGroups();
}

// Without a main window the edits and the selection stay as they are. Method and steps are taken
// over unchecked; ANPASSEN is where values out of range are corrected.
void DLGBEZUGSYS::UEBERNEHMEN() {
  const mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  const mainwindow::UserDatumShift shift = w->userDatumShift();
  WMETHODE_ = shift.method;
  WWECHSEL_ = shift.steps;
  for (std::size_t i = 0; i < kDatumValues; ++i) {
    // Values that do not count are shown as 0, whatever the main window holds for them. This is
    // the negation of valueUsed.
    const bool unused = (i >= kStepValues && WWECHSEL_ != 2) || (WMETHODE_ == kMolodensky && isRotationOrScale(i));
    values[i]->SetTextValue(datumText(unused ? 0.0 : shift.values[i / kStepValues][i % kStepValues]));
  }
  showTaken(shift.comment);
}

// A method or number of shifts out of range falls back to 1, so that exactly one button of each
// group ends up checked.
void DLGBEZUGSYS::ANPASSEN() {
  if (WMETHODE_ < 1 || WMETHODE_ > kMolodensky) WMETHODE_ = 1;
  if (WWECHSEL_ < 1 || WWECHSEL_ > 2) WWECHSEL_ = 1;
  for (std::size_t i = 0; i < methods.size(); ++i) methods[i]->SetChecked(static_cast<int>(i) + 1 == WMETHODE_);
  UEBERGANG1->SetChecked(WWECHSEL_ == 1);
  UEBERGANG2->SetChecked(WWECHSEL_ == 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Disabling leaves the text alone, so a value reappears as typed when the user switches back
    // to a method or number of shifts that uses it.
    const bool used = (i < kStepValues || WWECHSEL_ == 2) && !(WMETHODE_ == kMolodensky && isRotationOrScale(i));
    if (used) {
      values[i]->Enable();
    } else {
      values[i]->Disable();
    }
  }
  captionRotationGroups();
}

// Applies the window to the main window, or leaves the main window's datum untouched when a value
// is refused. Blank edits are not refused for being blank here, in contrast to unusableField.
void DLGBEZUGSYS::SPEICHERN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  // A text that is no number is never read as 0: the datum accepted last stays in use until it is
  // corrected, and the window stays unclean so that every later apply names it again.
  for (std::size_t i = 0; i < kDatumValues; ++i) {
    // Unreadable texts are sorted out first, so a refusal by the check further down can only come
    // from the library's judgement of the numbers, which has its own message.
    if (valueUsed(i, WMETHODE_, WWECHSEL_) && unreadableNumber(values[i]->TextValue())) {
      reportNotANumber({values[i]->Description(), values[i]->TextValue()});
      LGESPEICHERT_ = false;
      return;
    }
  }
  // Nor is a datum the library would refuse handed over: it would leave no user datum in use.
  if (const std::optional<UnusableField> refused = unusableDatum(WMETHODE_, WWECHSEL_, shownValues(), false)) {
    // Without a message window the refusal is silent, but the datum is still held back and the
    // window stays unclean.
    if (controls::gMeldung != nullptr)
      controls::gMeldung->MELDUNGFEHLER(
          withArgument(withArgument(ATEXTE_[kTextShiftRefused], refused->name), refused->text));
    LGESPEICHERT_ = false;
    return;
  }
  mainwindow::UserDatumShift shift{WMETHODE_, WWECHSEL_, {}, CKOMMENTAR_};
  // Disabled edits never count: what they still show is not part of the datum.
  for (std::size_t i = 0; i < kDatumValues; ++i) {
    // Index 9 goes to values[1][2]. With one shift the whole second step is handed over as 0, and
    // stepValue does the same for rotations and scale under Molodensky.
    shift.values[i / kStepValues][i % kStepValues] =
        i >= kStepValues && WWECHSEL_ != 2 ? 0.0 : stepValue(values, i, WMETHODE_);
  }
  // The datum has to be in place before BENUTZERBEZSYS is called on the main window, and the
  // window counts as saved only after both calls.
  w->setUserDatumShift(shift);
  w->BENUTZERBEZSYS();
  LGESPEICHERT_ = true;
}

// Records the choice and returns true when the control is one of this window's radio buttons.
// Button marks and enabled edits do not change here; that is ANPASSEN's work.
bool DLGBEZUGSYS::chooseRadio(const gui::Control* control) {
  for (std::size_t i = 0; i < methods.size(); ++i) {
    if (control == methods[i]) {
      WMETHODE_ = static_cast<int>(i) + 1;
      return true;
    }
  }
  if (control == UEBERGANG1 || control == UEBERGANG2) {
    WWECHSEL_ = control == UEBERGANG1 ? 1 : 2;
    return true;
  }
  return false;
}

void DLGBEZUGSYS::editLeft(gui::Control& edit) {
  for (gui::SingleLineEdit* value : values) {
    if (value != &edit) continue;
    if (unreadableNumber(value->TextValue())) {
      // Kept as typed, to be corrected, and named at once.
      reportNotANumber({value->Description(), value->TextValue()});
    } else {
      // Rewrites a readable number in the window's own format, whether it was typed with a point
      // or a comma.
      value->SetTextValue(datumText(textValue(value->TextValue(), DecimalMarks::PointOrComma)));
    }
  }
  // Compared after the reformatting, so another spelling that comes out as the remembered text
  // does not make the window unclean.
  if (edit.TextValue() != remembered_) LGESPEICHERT_ = false;
}

void DLGBEZUGSYS::reportNotANumber(const UnusableField& field) const {
  if (controls::gMeldung != nullptr)
    controls::gMeldung->MELDUNGFEHLER(
        withArgument(withArgument(ATEXTE_[kTextShiftNotANumber], field.name), field.text));
}

void DLGBEZUGSYS::restoreStandard(mainwindow::DTAKOORDTRANS& main) { main.STANDARDBEZSYS(); }

void DLGBEZUGSYS::BUTUSERELLIPSOID() { showUserEllipsoidWindow(); }

// Includes the texts of disabled edits; unusableDatum skips those that do not count.
std::array<std::string, kDatumValues> DLGBEZUGSYS::shownValues() const {
  std::array<std::string, kDatumValues> texts;
  for (std::size_t i = 0; i < kDatumValues; ++i) texts[i] = values[i]->TextValue();
  return texts;
}

// Returns the first value that cannot be used, or nothing when the datum is usable. The texts are
// passed in rather than read from the edits, so that readSettings can test a file before the
// window changes. The names reported are those of the window's edits in either case.
std::optional<UnusableField> DLGBEZUGSYS::unusableDatum(int method, int shifts,
                                                        const std::array<std::string, kDatumValues>& texts,
                                                        bool blankRefused) const {
  // Values that do not count stay 0 and so add nothing to the sums below.
  std::array<double, kDatumValues> numbers{};
  for (std::size_t i = 0; i < kDatumValues; ++i) {
    if (!valueUsed(i, method, shifts)) continue;
    const std::optional<double> number = textNumber(texts[i], DecimalMarks::PointOrComma);
    // A text that gives no number without being unreadable, such as a blank one, is refused only
    // if the caller asks for it; otherwise it counts as 0.
    if (!number && (blankRefused || unreadableNumber(texts[i])))
      return UnusableField{values[i]->Description(), texts[i]};
    numbers[i] = number.value_or(0.0);
  }
  // The library judges the datum it is handed: with two shifts, the sum of both steps. A sum it
  // refuses is named by the value that takes it beyond the limit, the second step's when the first
  // alone would pass.
  for (std::size_t i = 0; i < kStepValues; ++i) {
    if (!valueUsed(i, method, shifts)) continue;
    const double second = shifts == 2 ? numbers[i + kStepValues] : 0.0;
    const int index = static_cast<int>(i);
    if (checkuserrefpar(method, index, numbers[i] + second)) continue;
    // Were the limit 100, steps of 60 and 70 would give 130; 60 alone passes, so the second step's
    // value is named. With 130 and -10 the first already fails alone and is named itself. 130 and
    // -60 pass, because only the sum of 70 is judged.
    const std::size_t named = shifts == 2 && checkuserrefpar(method, index, numbers[i]) ? i + kStepValues : i;
    return UnusableField{values[named]->Description(), texts[named]};
  }
  return std::nullopt;
}

// Blank values are refused, the same strictness readSettings applies to a file.
std::optional<UnusableField> DLGBEZUGSYS::unusableField() const {
  return unusableDatum(WMETHODE_, WWECHSEL_, shownValues(), true);
}

// Starts from the datum the main window holds, not from the edits, so values not yet applied do
// not slip in along with the comment.
void DLGBEZUGSYS::keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) {
  mainwindow::UserDatumShift shift = main.userDatumShift();
  shift.comment = comment;
  main.setUserDatumShift(shift);
}

// Writes the texts as shown, including those of disabled edits, and checks nothing itself.
bool DLGBEZUGSYS::writeSettings(const std::string& path, const std::string& comment) {
  KntContent content{WMETHODE_, WWECHSEL_, {}, comment, {}};
  for (std::size_t i = 0; i < values.size(); ++i) content.values[i] = values[i]->TextValue();
  return writeKntFile(path, content);
}

// Fails in two ways: `error` is handed to readKntFile for a file that cannot be read, while
// `unusable` names a header line or value that is not accepted. Method, shifts, edits and comment
// keep their old contents in both cases.
bool DLGBEZUGSYS::readSettings(const std::string& path, SettingsFileError& error,
                               std::optional<UnusableField>& unusable) {
  const std::optional<KntContent> content = readKntFile(path, error);
  if (!content) return false;
  // Only a method and a number of shifts the window offers; any other line is named as it stands,
  // never taken for a default.
  const std::optional<int> method = headerNumber(content->header[0]);
  const std::optional<int> shifts = headerNumber(content->header[1]);
  // The text is kept as the file has it for the message. A method of 5 is refused here, whereas
  // ANPASSEN would turn it into 1.
  if (!method || *method < 1 || *method > kMolodensky) {
    unusable = UnusableField{captionOf("TEXTGRUPPE6"), content->header[0]};
    return false;
  }
  if (!shifts || (*shifts != 1 && *shifts != 2)) {
    unusable = UnusableField{captionOf("TEXTGRUPPE10"), content->header[1]};
    return false;
  }
  // Every value the method and the shifts use, as a save writes it: a number the library takes.
  unusable = unusableDatum(*method, *shifts, content->values, true);
  if (unusable) return false;
  // From here on nothing can be refused any more, so the window takes the file's contents as a
  // whole. The main window is not touched; that remains for SPEICHERN.
  WMETHODE_ = *method;
  WWECHSEL_ = *shifts;
  for (std::size_t i = 0; i < values.size(); ++i) values[i]->SetTextValue(content->values[i]);
  CKOMMENTAR_ = content->comment;
  return true;
}

}  // namespace vdm::usersystems
