/*
 * Runs the window in which both user coordinate systems are typed in, checked and handed to the
 * main window. Each system has a table of texts with one row per type code, so choosing another
 * type swaps rows and keeps what was typed. UEBERNEHMEN fills the rows in use from the main
 * window, ANPASSEN shows them, editLeft writes edits back and SPEICHERN turns complete rows into
 * numbers. The library names the parameters; adjustSystem notes their count per type, and
 * SPEICHERN refuses a type whose count was never noted. Reading a settings file changes the state
 * only after both systems have passed.
 */
#include "usersystems/dlgkoordsys.h"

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
#include "usersystems/dlgellipsoid.h"

namespace vdm::usersystems {

namespace {

using K = gui::ControlKind;

constexpr int kKoordSysWidthDlu = 434;
constexpr int kKoordSysHeightDlu = 308;
constexpr int kRadios = 16;
// The two columns differ only in the eighth button, at 81 and 80 dialog units.
constexpr std::array<int, kRadios> kRadioY1{12, 22, 32, 41, 51, 61, 71, 81, 91, 100, 110, 120, 130, 140, 150, 160};
constexpr std::array<int, kRadios> kRadioY2{12, 22, 32, 41, 51, 61, 71, 80, 91, 100, 110, 120, 130, 140, 150, 160};
constexpr std::array<int, kUserParameters> kEditY{187, 199, 211, 224, 236, 248, 260, 273};
// A label's top lies two or three units below the top of its edit, such as 214 beside 211, to
// level the two texts.
constexpr std::array<int, kUserParameters> kLabelY{189, 201, 214, 226, 238, 251, 263, 275};

// Positions in ATEXTE_, the window's own texts; the order of those texts must match.
constexpr int kTextIncomplete = 2;
constexpr int kTextParameterNotANumber = 12;
constexpr SettingsFileTexts kKnkFiles{"*.knk", 3, 13, 14};

constexpr ToolDialogInfo kKoordSysInfo{
    "DLGKOORDSYS", DLGKOORDSYS::kKey, "vdm_UserCoord", "KoordSysFenster", "MENUE1_3_7", "a_userkoordsystem", 1};

// numbered("RADIO", 101) gives "RADIO101". The layout and the findControl calls both form names
// this way, so a changed numbering has to be changed in both.
std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }

gui::DialogLayout koordSysLayout() {
  gui::DialogLayout l;
  l.width = kKoordSysWidthDlu;
  l.height = kKoordSysHeightDlu;
  auto add = [&l](K kind, std::string name, std::string caption, int x, int y, int w, int h) {
    l.items.push_back({kind, std::move(name), std::move(caption), x, y, w, h});
  };
  for (int system = 1; system <= 2; ++system) {
    const int x = system == 1 ? 2 : 218;
    const auto& radioY = system == 1 ? kRadioY1 : kRadioY2;
    add(K::FixedText, numbered("TEXTGRUPPE", system),
        numbered("Typ des ", system) + ". benutzerdefinierten Koordinatensystems", x, 2, 214, 10);
    add(K::GroupBox, numbered("GRUPPE", system), "", x, 7, 214, 165);
    for (int i = 0; i < kRadios; ++i) {
      // For system 2 and i = 10 the name is RADIO211. The hundreds keep the two systems apart, and
      // the last two digits are the row counted from 1.
      add(K::RadioButton, numbered("RADIO", system * 100 + i + 1), "Koordinatensystem", x + 3,
          radioY[static_cast<std::size_t>(i)], 208, 10);
    }
    add(K::FixedText, numbered("TEXTGRUPPE", system + 2),
        numbered("Parameter des ", system) + ". benutzerdef. Koordinatensystems", x, 174, 214, 10);
    add(K::GroupBox, numbered("GRUPPE", system + 2), "", x, 179, 214, 109);
    for (int i = 0; i < kUserParameters; ++i) {
      // Names run from PAR11 for system 1 and from PAR21 for system 2. They stay distinct up to
      // ten parameters a system; an eleventh of system 1 would be PAR21 again.
      add(K::SingleLineEdit, numbered("PAR", system * 10 + i + 1), "", x + 3, kEditY[static_cast<std::size_t>(i)], 51,
          11);
      add(K::FixedText, numbered(system == 1 ? "TEXTQ" : "TEXTZ", i + 1), "Parameterbezeichnung", x + 57,
          kLabelY[static_cast<std::size_t>(i)], 155, 10);
    }
  }
  add(K::PushButton, "BUTUSERELLIPSOID", "Benutzer-Ellipsoid", 2, 292, 75, 15);
  add(K::PushButton, "BUTSTANDARD", "Grundeinstellung", 83, 292, 75, 15);
  add(K::PushButton, "BUTKONFIGURATION", "Einstellung sichern / laden", 163, 292, 96, 15);
  add(K::PushButton, "BUTHILFE", "Hilfe", 331, 292, 27, 15);
  // The literal is split because a hex escape takes in all hex digits that follow it: without the
  // break the "e" of "en" would become part of \x9F.
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      362, 292, 70, 15);
  return l;
}

// Spaces and tabs count as blank, and so does an empty text, for which the search finds nothing
// either.
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

template <class Edits>
int positionOf(const Edits& edits, const gui::Control* control) {
  // Compares pointers, not contents; -1 tells editLeft that the control belongs to the other
  // system or to neither.
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (edits[i] == control) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The index is the button's row and the value its type code. SPRACHE, ANPASSEN, chooseRadio and
// readSettings rely on this pairing, so reordering a table must go with reordering the buttons on
// screen.
const std::array<int, 16> DLGKOORDSYS::kTypes1{1, 2, 15, 3, 4, 10, 5, 6, 7, 8, 9, 13, 14, 12, 16, 11};
const std::array<int, 16> DLGKOORDSYS::kTypes2{1, 2, 15, 3, 4, 10, 5, 6, 7, 8, 19, 13, 14, 12, 16, 11};

DLGKOORDSYS_VO::DLGKOORDSYS_VO(gui::Window* owner) : UserSystemDialog(owner, kKoordSysInfo, kKnkFiles) {
  buildControls(koordSysLayout(), {}, "GRUPPE3");
  // The pointers can be looked up only once buildControls has created the controls. Array index i
  // belongs to the button or edit numbered i + 1.
  for (int i = 0; i < kRadios; ++i) {
    radios1[static_cast<std::size_t>(i)] = findControl<gui::RadioButton>(*this, numbered("RADIO", 101 + i));
    radios2[static_cast<std::size_t>(i)] = findControl<gui::RadioButton>(*this, numbered("RADIO", 201 + i));
  }
  for (int i = 0; i < kUserParameters; ++i) {
    const auto k = static_cast<std::size_t>(i);
    par1[k] = findControl<gui::SingleLineEdit>(*this, numbered("PAR", 11 + i));
    par2[k] = findControl<gui::SingleLineEdit>(*this, numbered("PAR", 21 + i));
    textQ[k] = findControl<gui::FixedText>(*this, numbered("TEXTQ", 1 + i));
    textZ[k] = findControl<gui::FixedText>(*this, numbered("TEXTZ", 1 + i));
  }
  endLayout("DLGKOORDSYS_VO");
}

DLGKOORDSYS::DLGKOORDSYS(gui::Window* owner) : DLGKOORDSYS_VO(owner) {
  registerCommand("BUTUSERELLIPSOID", [this] { BUTUSERELLIPSOID(); });
  // One list for the frame, system 1 before system 2; editLeft later tells the edits apart by
  // looking them up in par1 and par2.
  std::vector<gui::Control*> edits(par1.begin(), par1.end());
  edits.insert(edits.end(), par2.begin(), par2.end());
  initFrame(edits);
  UEBERNEHMEN();
  par1[0]->SetFocus();
}

void DLGKOORDSYS::SPRACHE() {
  ToolDialog::SPRACHE();
  auto name = [this](gui::RadioButton* radio, int type) {
    std::string text;
    // A type the library gives no name for keeps the caption its button has.
    if (!getusercoordtyp(type, text)) return;
    radio->SetCaption(text);
    radio->SetDescription(text);
  };
  for (std::size_t i = 0; i < radios1.size(); ++i) name(radios1[i], kTypes1[i]);
  for (std::size_t i = 0; i < radios2.size(); ++i) name(radios2[i], kTypes2[i]);
  TOOLTIPNEU();
  // The parameter labels come from the library too, so they are fetched again along with the type
  // names.
  ANPASSEN();
}

void DLGKOORDSYS::UEBERNEHMEN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  // A code from a profile or an older file may lie outside the table; a negative one means none.
  WTYP1_ = std::clamp(w->userCoordSystems().systems[0].type, 0, kLargestUserType);
  // The clamp keeps the code a valid row index: -1 becomes 0 and so leads to the standard below,
  // and a code beyond the table becomes kLargestUserType.
  WTYP2_ = std::clamp(w->userCoordSystems().systems[1].type, 0, kLargestUserType);
  // Type 0 means that no system is defined. The main window then sets up its standard, and the
  // window's own code is set to 2 to go with it.
  if (WTYP1_ == 0) {
    w->STANDARDKOORDSYS(1);
    WTYP1_ = 2;
  }
  if (WTYP2_ == 0) {
    w->STANDARDKOORDSYS(2);
    WTYP2_ = 2;
  }
  // Fetched only now, so that the values STANDARDKOORDSYS has just set are included.
  const mainwindow::UserCoordSystems held = w->userCoordSystems();
  const auto& p1 = held.systems[0].parameters;
  const auto& p2 = held.systems[1].parameters;
  for (std::size_t i = 0; i < kUserParameters; ++i) {
    // Only the row of the current type is overwritten; texts typed under other types stay in their
    // rows.
    AWERTE1_[static_cast<std::size_t>(WTYP1_)][i] = parameterText(p1[i]);
    AWERTE2_[static_cast<std::size_t>(WTYP2_)][i] = parameterText(p2[i]);
  }
  showTaken(held.comment);
}

void DLGKOORDSYS::adjustSystem(int type, const ValueTable& values,
                               const std::array<gui::SingleLineEdit*, kUserParameters>& edits,
                               const std::array<gui::FixedText*, kUserParameters>& labels) {
  // On either early return the edits, the labels and the noted count stay as they were.
  if (!checkedUserType(type)) return;
  std::string answer;
  if (!getusercoordpar(type, answer)) return;
  std::vector<std::string> names = splitParameterNames(answer);
  // The window has eight places; further names have none.
  if (names.size() > kUserParameters) names.resize(kUserParameters);
  // Taken after the cut, so SPEICHERN can use it as a bound within the row. The count is kept per
  // type, not per system, because both systems get their names from the same library call.
  APARANZAHL_[static_cast<std::size_t>(type)] = static_cast<int>(names.size());
  for (std::size_t i = 0; i < kUserParameters; ++i) {
    if (i < names.size()) {
      edits[i]->SetTextValue(values[static_cast<std::size_t>(type)][i]);
      edits[i]->Enable();
      labels[i]->SetCaption(names[i]);
    } else {
      // Clears the display alone; the text in the table row stays. With three names, edits 0 to 2
      // are filled and 3 to 7 are emptied and disabled.
      edits[i]->SetTextValue("");
      edits[i]->Disable();
      labels[i]->SetCaption("");
    }
  }
}

void DLGKOORDSYS::ANPASSEN() {
  // All buttons are set from the type code, which also unchecks the one chosen before.
  for (std::size_t i = 0; i < radios1.size(); ++i) radios1[i]->SetChecked(kTypes1[i] == WTYP1_);
  for (std::size_t i = 0; i < radios2.size(); ++i) radios2[i]->SetChecked(kTypes2[i] == WTYP2_);
  adjustSystem(WTYP1_, AWERTE1_, par1, textQ);
  adjustSystem(WTYP2_, AWERTE2_, par2, textZ);
}

void DLGKOORDSYS::SPEICHERN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  // Whether every parameter the type names is filled; a type the library named no parameters for
  // cannot be handed over.
  auto complete = [this](int type, const ValueTable& values) {
    // The test asks whether a count was noted, not whether it is above zero: a type with a noted
    // count of 0 has nothing to fill in and passes as complete.
    if (!checkedUserType(type) || !APARANZAHL_[static_cast<std::size_t>(type)]) return false;
    const int n = *APARANZAHL_[static_cast<std::size_t>(type)];
    for (int i = 0; i < n; ++i) {
      if (blank(values[static_cast<std::size_t>(type)][static_cast<std::size_t>(i)])) return false;
    }
    return true;
  };
  // A text that is no number is never read as one: its system is not handed over either.
  const std::optional<UnusableField> unreadable1 = unusableParameter(1, WTYP1_, row(1), false, false);
  const std::optional<UnusableField> unreadable2 = unusableParameter(2, WTYP2_, row(2), false, false);
  // The two tests find different things. unusableParameter is called so that it passes over
  // blanks, which complete catches; a text that is no number is not blank and gets past complete.
  // Each case has its own message below.
  const bool complete1 = complete(WTYP1_, AWERTE1_) && !unreadable1;
  const bool complete2 = complete(WTYP2_, AWERTE2_) && !unreadable2;
  // An incomplete system is not handed over: the main window keeps the one accepted last, which
  // the message names, and the window keeps what was typed, to be completed.
  mainwindow::UserCoordSystems systems = w->userCoordSystems();
  // Converts the whole row, including texts beyond the type's count, and reads a point or a comma
  // as the decimal mark.
  auto store = [](int type, const ParameterTexts& row, mainwindow::UserCoordSystem& system) {
    system.type = type;
    for (std::size_t i = 0; i < kUserParameters; ++i)
      system.parameters[i] = textValue(row[i], DecimalMarks::PointOrComma);
  };
  if (complete1) store(WTYP1_, AWERTE1_[static_cast<std::size_t>(WTYP1_)], systems.systems[0]);
  if (complete2) store(WTYP2_, AWERTE2_[static_cast<std::size_t>(WTYP2_)], systems.systems[1]);
  // The definitions must be stored before BENUTZERKOORDSYS runs, since that call receives only the
  // code.
  w->setUserCoordSystems(systems);
  // 1 stands for the first system, 2 for the second and 3 for both; 0 means there is nothing to
  // hand over.
  const int code = (complete1 ? 1 : 0) + (complete2 ? 2 : 0);
  bool accepted = true;
  if (code != 0) {
    accepted = w->BENUTZERKOORDSYS(code);
    // Read again after the call, so that only the comment is replaced in what the main window now
    // holds.
    systems = w->userCoordSystems();
    systems.comment = CKOMMENTAR_;
    w->setUserCoordSystems(systems);
  }
  // Each system that was left out gets one message. An unreadable text takes precedence over a
  // missing one, because it can be named exactly.
  for (const int set : {1, 2}) {
    if ((set == 1 ? complete1 : complete2) || controls::gMeldung == nullptr) continue;
    if (const std::optional<UnusableField>& field = set == 1 ? unreadable1 : unreadable2) {
      reportNotANumber(set, *field);
    } else {
      controls::gMeldung->MELDUNGFEHLER(
          withArgument(withArgument(ATEXTE_[kTextIncomplete], std::to_string(set)), w->userCoordSystemText(set)));
    }
  }
  // With code 0 accepted is still true, but both complete flags are false, so the input rightly
  // counts as unsaved.
  LGESPEICHERT_ = accepted && complete1 && complete2;
}

bool DLGKOORDSYS::chooseRadio(const gui::Control* control) {
  // The buttons of a system exclude each other through the chosen type.
  return chooseAmong(control, radios1, kTypes1, WTYP1_) || chooseAmong(control, radios2, kTypes2, WTYP2_);
}

void DLGKOORDSYS::editLeft(gui::Control& edit) {
  const int i1 = positionOf(par1, &edit);
  const int i2 = positionOf(par2, &edit);
  if (i1 < 0 && i2 < 0) return;
  std::string text = edit.TextValue();
  // Passing through an empty field is no change.
  if (blank(text) && blank(remembered_)) return;
  // A text that is no number stays as typed, to be corrected, and is named at once; it never
  // shows as the 0 it would otherwise read as.
  const bool unreadable = unreadableNumber(text);
  // Converting to a number and back gives the text the same form as the values UEBERNEHMEN loads.
  // The comparison with remembered_ below then sees a merely different spelling as unchanged.
  if (!text.empty() && !unreadable) {
    text = parameterText(textValue(text, DecimalMarks::PointOrComma));
    edit.SetTextValue(text);
  }
  // Comes before the comparison below, so an unreadable text is reported again whenever its edit
  // is left, even if it was not touched.
  if (unreadable) {
    const int set = i1 >= 0 ? 1 : 2;
    const std::size_t i = static_cast<std::size_t>(i1 >= 0 ? i1 : i2);
    const auto& labels = set == 1 ? textQ : textZ;
    reportNotANumber(set, {edit.Description() + ": " + labels[i]->Caption(), text});
  }
  if (text == remembered_) return;
  // The text goes into the row of the type now chosen and is found there again after a switch to
  // another type and back.
  if (i1 >= 0 && checkedUserType(WTYP1_))
    AWERTE1_[static_cast<std::size_t>(WTYP1_)][static_cast<std::size_t>(i1)] = text;
  if (i2 >= 0 && checkedUserType(WTYP2_))
    AWERTE2_[static_cast<std::size_t>(WTYP2_)][static_cast<std::size_t>(i2)] = text;
  LGESPEICHERT_ = false;
}

// The 3 addresses both systems at once, where UEBERNEHMEN passes 1 or 2 for a single one.
void DLGKOORDSYS::restoreStandard(mainwindow::DTAKOORDTRANS& main) { main.STANDARDKOORDSYS(3); }

void DLGKOORDSYS::BUTUSERELLIPSOID() { showUserEllipsoidWindow(); }

std::optional<UnusableField> DLGKOORDSYS::unusableParameter(int set, int type, const ParameterTexts& texts,
                                                            bool blankRefused, bool library) const {
  if (!checkedUserType(type)) return std::nullopt;
  std::string answer;
  if (!getusercoordpar(type, answer)) return std::nullopt;
  const std::vector<std::string> names = splitParameterNames(answer);
  const auto& edits = set == 1 ? par1 : par2;
  for (std::size_t i = 0; i < names.size() && i < kUserParameters; ++i) {
    const std::optional<double> value = textNumber(texts[i], DecimalMarks::PointOrComma);
    // A readable number is refused only with `library` set and only by the library itself. Without
    // a number, blankRefused refuses in any case; otherwise a blank text passes and an unreadable
    // one does not.
    const bool refused = value ? library && !checkusercoordpar(type, static_cast<int>(i), *value)
                               : blankRefused || unreadableNumber(texts[i]);
    if (refused) return UnusableField{edits[i]->Description() + ": " + names[i], texts[i]};
  }
  return std::nullopt;
}

ParameterTexts DLGKOORDSYS::row(int set) const {
  const int type = set == 1 ? WTYP1_ : WTYP2_;
  // A type outside the table yields a row of empty texts instead of an index out of range.
  if (!checkedUserType(type)) return {};
  return (set == 1 ? AWERTE1_ : AWERTE2_)[static_cast<std::size_t>(type)];
}

void DLGKOORDSYS::reportNotANumber(int set, const UnusableField& field) const {
  if (controls::gMeldung == nullptr || mainwindow::gKoordTrans == nullptr) return;
  // The innermost withArgument is applied first, so the arguments go in as field name, typed text
  // and the system still in use.
  controls::gMeldung->MELDUNGFEHLER(
      withArgument(withArgument(withArgument(ATEXTE_[kTextParameterNotANumber], field.name), field.text),
                   mainwindow::gKoordTrans->userCoordSystemText(set)));
}

std::optional<UnusableField> DLGKOORDSYS::unusableField() const {
  // What the edits show, blank or refused by the library included: the file would hold it as it stands.
  for (const int set : {1, 2}) {
    const auto& edits = set == 1 ? par1 : par2;
    ParameterTexts shown;
    // Read from the edits, since a text still being typed reaches the tables only through
    // editLeft.
    for (std::size_t i = 0; i < kUserParameters; ++i) shown[i] = edits[i]->TextValue();
    if (auto field = unusableParameter(set, set == 1 ? WTYP1_ : WTYP2_, shown, true, true)) return field;
  }
  return std::nullopt;
}

void DLGKOORDSYS::keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) {
  // The whole set is read, changed and written back so that both definitions survive the new
  // comment.
  mainwindow::UserCoordSystems systems = main.userCoordSystems();
  systems.comment = comment;
  main.setUserCoordSystems(systems);
}

bool DLGKOORDSYS::writeSettings(const std::string& path, const std::string& comment) {
  KnkContent content;
  content.type1 = WTYP1_;
  content.type2 = WTYP2_;
  // Only the row of the chosen type goes into the file; texts typed under other types are not
  // saved.
  if (checkedUserType(WTYP1_)) content.texts1 = AWERTE1_[static_cast<std::size_t>(WTYP1_)];
  if (checkedUserType(WTYP2_)) content.texts2 = AWERTE2_[static_cast<std::size_t>(WTYP2_)];
  content.comment = comment;
  return writeKnkFile(path, content);
}

bool DLGKOORDSYS::readSettings(const std::string& path, SettingsFileError& error,
                               std::optional<UnusableField>& unusable) {
  const std::optional<KnkContent> content = readKnkFile(path, error);
  if (!content) return false;
  // Only a type the window offers the system: any other names no projection it can show. Named as
  // the line stands.
  for (const int set : {1, 2}) {
    const std::string& line = content->header[static_cast<std::size_t>(set - 1)];
    const std::optional<int> type = headerNumber(line);
    const auto& offered = set == 1 ? kTypes1 : kTypes2;
    // Code 9 is accepted for the first system and refused for the second; with 19 it is the other
    // way round.
    if (!type || std::find(offered.begin(), offered.end(), *type) == offered.end()) {
      unusable = UnusableField{captionOf(set == 1 ? "TEXTGRUPPE1" : "TEXTGRUPPE2"), line};
      return false;
    }
  }
  // A parameter the projection needs is taken as a save writes it: a number the library takes. An
  // empty one would leave its system incomplete and the file loaded in part.
  unusable = unusableParameter(1, content->type1, content->texts1, true, true);
  if (!unusable) unusable = unusableParameter(2, content->type2, content->texts2, true, true);
  if (unusable) return false;
  // Reached only when both types and both parameter rows have passed, so a refused file leaves
  // types, texts and comment as they were.
  WTYP1_ = content->type1;
  WTYP2_ = content->type2;
  AWERTE1_[static_cast<std::size_t>(WTYP1_)] = content->texts1;
  AWERTE2_[static_cast<std::size_t>(WTYP2_)] = content->texts2;
  CKOMMENTAR_ = content->comment;
  return true;
}

}  // namespace vdm::usersystems
