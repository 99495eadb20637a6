#include "usersystems/dlgkoordsys.h"

#include <QColor>
#include <QPalette>

#include <variant>

#include "app/appglobals.h"
#include "app/dlgkonfig.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/opensavedialog.h"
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
constexpr std::array<int, kRadios> kRadioY1{12, 22, 32, 41, 51, 61, 71, 81, 91, 100, 110, 120, 130, 140, 150, 160};
constexpr std::array<int, kRadios> kRadioY2{12, 22, 32, 41, 51, 61, 71, 80, 91, 100, 110, 120, 130, 140, 150, 160};
constexpr std::array<int, kUserParameters> kEditY{187, 199, 211, 224, 236, 248, 260, 273};
constexpr std::array<int, kUserParameters> kLabelY{189, 201, 214, 226, 238, 251, 263, 275};

constexpr int kTextIncomplete = 2;
constexpr int kTextKnkStandardQuestion = 3;
constexpr int kTextKnkDefaultComment = 4;
constexpr int kTextKnkLoadTitle = 5;
constexpr int kTextFilterKnk = 6;
constexpr int kTextKnkFilterAll = 7;
constexpr int kTextCannotOpenKnk = 8;
constexpr int kTextNotKnk = 9;
constexpr int kTextKnkSaveTitle = 10;

constexpr ToolDialogInfo kKoordSysInfo{
    "DLGKOORDSYS", DLGKOORDSYS::kKey, "vdm_UserCoord", "KoordSysFenster", "MENUE1_3_7", "a_userkoordsystem", 1};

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
      add(K::RadioButton, numbered("RADIO", system * 100 + i + 1), "Koordinatensystem", x + 3,
          radioY[static_cast<std::size_t>(i)], 208, 10);
    }
    add(K::FixedText, numbered("TEXTGRUPPE", system + 2),
        numbered("Parameter des ", system) + ". benutzerdef. Koordinatensystems", x, 174, 214, 10);
    add(K::GroupBox, numbered("GRUPPE", system + 2), "", x, 179, 214, 109);
    for (int i = 0; i < kUserParameters; ++i) {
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
  add(K::PushButton, "BUTBEENDEN",
      "Fenster schlie\xC3\x9F"
      "en",
      362, 292, 70, 15);
  return l;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

template <class Edits>
int positionOf(const Edits& edits, const gui::Control* control) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (edits[i] == control) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

const std::array<int, 16> DLGKOORDSYS::kTypes1{1, 2, 15, 3, 4, 10, 5, 6, 7, 8, 9, 13, 14, 12, 16, 11};
const std::array<int, 16> DLGKOORDSYS::kTypes2{1, 2, 15, 3, 4, 10, 5, 6, 7, 8, 19, 13, 14, 12, 16, 11};

DLGKOORDSYS_VO::DLGKOORDSYS_VO(gui::Window* owner) : ToolDialog(owner, kKoordSysInfo) {
  const gui::DialogLayout layout = koordSysLayout();
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, layout);
  const QFont bold = gui::makeFont("Arial", 8, true);
  const QFont plain = gui::makeFont("Arial", 8, false);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    gui::Control* control = controls[i];
    const std::string& name = layout.items[i].name;
    const bool plainFace =
        layout.items[i].kind == K::SingleLineEdit || layout.items[i].kind == K::PushButton || name == "GRUPPE3";
    control->SetFont(plainFace ? plain : bold);
    if (name.rfind("TEXTGRUPPE", 0) == 0 || name.rfind("GRUPPE", 0) == 0) {
      QPalette palette = control->Widget()->palette();
      palette.setColor(QPalette::WindowText, kGroupTextColour);
      control->Widget()->setPalette(palette);
    }
    if (layout.items[i].kind == K::GroupBox) control->Widget()->lower();
  }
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
  SetResizable(false);
  SetCaption("");
  setObjectName("DLGKOORDSYS_VO");
  POSTINIT();
}

DLGKOORDSYS::DLGKOORDSYS(gui::Window* owner) : DLGKOORDSYS_VO(owner) {
  registerCommand("BUTSTANDARD", [this] { BUTSTANDARD(); });
  registerCommand("BUTUSERELLIPSOID", [this] { BUTUSERELLIPSOID(); });
  registerCommand("BUTKONFIGURATION", [this] {
    app::openSettingsFileDialog(
        this, CKOMMENTAR_,
        {[this](const std::string& comment) { PROKONFSICHERN(comment); }, [this] { return PROKONFLADEN(); }});
  });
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
    if (!getusercoordtyp(type, text)) return;
    radio->SetCaption(text);
    radio->SetDescription(text);
  };
  for (std::size_t i = 0; i < radios1.size(); ++i) name(radios1[i], kTypes1[i]);
  for (std::size_t i = 0; i < radios2.size(); ++i) name(radios2[i], kTypes2[i]);
  TOOLTIPNEU();
  ANPASSEN();
}

void DLGKOORDSYS::UEBERNEHMEN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  // A code from a profile or an older file may lie outside the table; a negative one means none.
  WTYP1_ = std::clamp(w->userCoordSystems().systems[0].type, 0, kLargestUserType);
  WTYP2_ = std::clamp(w->userCoordSystems().systems[1].type, 0, kLargestUserType);
  if (WTYP1_ == 0) {
    w->STANDARDKOORDSYS(1);
    WTYP1_ = 2;
  }
  if (WTYP2_ == 0) {
    w->STANDARDKOORDSYS(2);
    WTYP2_ = 2;
  }
  const mainwindow::UserCoordSystems held = w->userCoordSystems();
  const auto& p1 = held.systems[0].parameters;
  const auto& p2 = held.systems[1].parameters;
  for (std::size_t i = 0; i < kUserParameters; ++i) {
    AWERTE1_[static_cast<std::size_t>(WTYP1_)][i] = parameterText(p1[i]);
    AWERTE2_[static_cast<std::size_t>(WTYP2_)][i] = parameterText(p2[i]);
  }
  CKOMMENTAR_ = held.comment.empty() ? ATEXTE_[kTextKnkDefaultComment] : held.comment;
  ANPASSEN();
  LGESPEICHERT_ = true;
}

void DLGKOORDSYS::adjustSystem(int type, const ValueTable& values,
                               const std::array<gui::SingleLineEdit*, kUserParameters>& edits,
                               const std::array<gui::FixedText*, kUserParameters>& labels) {
  if (!checkedUserType(type)) return;
  std::string answer;
  if (!getusercoordpar(type, answer)) return;
  std::vector<std::string> names = splitParameterNames(answer);
  // The window has eight places; further names have none.
  if (names.size() > kUserParameters) names.resize(kUserParameters);
  APARANZAHL_[static_cast<std::size_t>(type)] = static_cast<int>(names.size());
  for (std::size_t i = 0; i < kUserParameters; ++i) {
    if (i < names.size()) {
      edits[i]->SetTextValue(values[static_cast<std::size_t>(type)][i]);
      edits[i]->Enable();
      labels[i]->SetCaption(names[i]);
    } else {
      edits[i]->SetTextValue("");
      edits[i]->Disable();
      labels[i]->SetCaption("");
    }
  }
}

void DLGKOORDSYS::ANPASSEN() {
  for (std::size_t i = 0; i < radios1.size(); ++i) radios1[i]->SetChecked(kTypes1[i] == WTYP1_);
  for (std::size_t i = 0; i < radios2.size(); ++i) radios2[i]->SetChecked(kTypes2[i] == WTYP2_);
  adjustSystem(WTYP1_, AWERTE1_, par1, textQ);
  adjustSystem(WTYP2_, AWERTE2_, par2, textZ);
}

void DLGKOORDSYS::SPEICHERN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  struct State {
    bool complete = false;
    bool entered = false;
  };
  auto stateOf = [this](int type, const ValueTable& values) {
    State s;
    // A type the library named no parameters for cannot be handed over.
    if (!checkedUserType(type) || !APARANZAHL_[static_cast<std::size_t>(type)]) return s;
    const int n = *APARANZAHL_[static_cast<std::size_t>(type)];
    s.complete = true;
    for (int i = 0; i < n; ++i) {
      const bool filled = !blank(values[static_cast<std::size_t>(type)][static_cast<std::size_t>(i)]);
      s.complete = s.complete && filled;
      s.entered = s.entered || filled;
    }
    return s;
  };
  auto store = [](const State& s, int type, const ParameterTexts& row, mainwindow::UserCoordSystem& system) {
    if (!s.complete) {
      system.type = 0;
      return;
    }
    system.type = type;
    for (std::size_t i = 0; i < kUserParameters; ++i)
      system.parameters[i] = textValue(row[i], DecimalMarks::PointOrComma);
  };
  const State s1 = stateOf(WTYP1_, AWERTE1_);
  const State s2 = stateOf(WTYP2_, AWERTE2_);
  mainwindow::UserCoordSystems systems = w->userCoordSystems();
  store(s1, WTYP1_, AWERTE1_[static_cast<std::size_t>(checkedUserType(WTYP1_).value_or(0))], systems.systems[0]);
  store(s2, WTYP2_, AWERTE2_[static_cast<std::size_t>(checkedUserType(WTYP2_).value_or(0))], systems.systems[1]);
  w->setUserCoordSystems(systems);
  const int code = (s1.complete ? 1 : 0) + (s2.complete ? 2 : 0);
  if (code != 0) {
    w->BENUTZERKOORDSYS(code);
    LGESPEICHERT_ = true;
    systems = w->userCoordSystems();
    systems.comment = CKOMMENTAR_;
    w->setUserCoordSystems(systems);
  }
  if ((!s1.complete && s1.entered) || (!s2.complete && s2.entered)) {
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(ATEXTE_[kTextIncomplete]);
    LGESPEICHERT_ = false;
  }
}

void DLGKOORDSYS::BUTTONCLICK(const gui::ControlEvent& event) {
  DLGKOORDSYS_VO::BUTTONCLICK(event);
  // The buttons of a system exclude each other through the chosen type.
  bool radio = false;
  for (std::size_t i = 0; i < radios1.size(); ++i) {
    if (event.control == radios1[i]) {
      WTYP1_ = kTypes1[i];
      radio = true;
    }
    if (event.control == radios2[i]) {
      WTYP2_ = kTypes2[i];
      radio = true;
    }
  }
  if (!radio) return;
  ANPASSEN();
  LGESPEICHERT_ = false;
}

void DLGKOORDSYS::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  DLGKOORDSYS_VO::EDITFOCUSCHANGE(event);
  if (!IsVisible() || event.control == nullptr) return;
  if (event.gotFocus) {
    remembered_ = event.control->TextValue();
    return;
  }
  const int i1 = positionOf(par1, event.control);
  const int i2 = positionOf(par2, event.control);
  if (i1 < 0 && i2 < 0) return;
  std::string text = event.control->TextValue();
  if (blank(text) && blank(remembered_)) return;
  if (!text.empty()) {
    text = parameterText(textValue(text, DecimalMarks::PointOrComma));
    event.control->SetTextValue(text);
  }
  if (text == remembered_) return;
  if (i1 >= 0 && checkedUserType(WTYP1_))
    AWERTE1_[static_cast<std::size_t>(WTYP1_)][static_cast<std::size_t>(i1)] = text;
  if (i2 >= 0 && checkedUserType(WTYP2_))
    AWERTE2_[static_cast<std::size_t>(WTYP2_)][static_cast<std::size_t>(i2)] = text;
  LGESPEICHERT_ = false;
}

void DLGKOORDSYS::finishEditing() {
  // Moving the focus away ends the edit that had it, which stores its text first.
  if (gui::Control* close = FindControl("BUTBEENDEN")) close->SetFocus();
}

void DLGKOORDSYS::saveEdits() {
  finishEditing();
  if (!LGESPEICHERT_) SPEICHERN();
}

void DLGKOORDSYS::BUTSTANDARD() {
  if (!askStandard(kTextKnkStandardQuestion)) return;
  if (mainwindow::gKoordTrans != nullptr) mainwindow::gKoordTrans->STANDARDKOORDSYS(3);
  UEBERNEHMEN();
}

void DLGKOORDSYS::BUTUSERELLIPSOID() { showUserEllipsoidWindow(); }

std::string DLGKOORDSYS::chooseFile(bool open) {
  return chooseSettingsFile(open, "*.knk", ATEXTE_[open ? kTextKnkLoadTitle : kTextKnkSaveTitle],
                            ATEXTE_[kTextFilterKnk], ATEXTE_[kTextKnkFilterAll]);
}

void DLGKOORDSYS::PROKONFSICHERN(const std::string& comment) {
  const std::string path = chooseFile(false);
  if (path.empty()) return;
  KnkContent content;
  content.type1 = WTYP1_;
  content.type2 = WTYP2_;
  if (checkedUserType(WTYP1_)) content.texts1 = AWERTE1_[static_cast<std::size_t>(WTYP1_)];
  if (checkedUserType(WTYP2_)) content.texts2 = AWERTE2_[static_cast<std::size_t>(WTYP2_)];
  content.comment = comment;
  if (!writeKnkFile(path, content)) {
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(path + ": " + ATEXTE_[kTextCannotOpenKnk]);
    return;
  }
  CKOMMENTAR_ = comment;
}

std::string DLGKOORDSYS::PROKONFLADEN() {
  const std::string path = chooseFile(true);
  if (path.empty()) return CKOMMENTAR_;
  SettingsFileError error = SettingsFileError::None;
  const std::optional<KnkContent> content = readKnkFile(path, error);
  // A type code outside the value tables names no system: such a file is damaged as well.
  if (content && (!checkedUserType(content->type1) || !checkedUserType(content->type2))) {
    error = SettingsFileError::WrongHeader;
  }
  if (error != SettingsFileError::None) {
    const int text = error == SettingsFileError::CannotOpen ? kTextCannotOpenKnk : kTextNotKnk;
    const std::string reason = error == SettingsFileError::Cut ? cutSettingsFileText() : ATEXTE_[text];
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(path + ": " + reason);
    return CKOMMENTAR_;
  }
  WTYP1_ = content->type1;
  WTYP2_ = content->type2;
  AWERTE1_[static_cast<std::size_t>(WTYP1_)] = content->texts1;
  AWERTE2_[static_cast<std::size_t>(WTYP2_)] = content->texts2;
  CKOMMENTAR_ = content->comment;
  ANPASSEN();
  SPEICHERN();
  return CKOMMENTAR_;
}

}  // namespace vdm::usersystems
