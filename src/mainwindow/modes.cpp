// The main window's switches and input events that are not editing keys: the application lock
// around long operations, the area-limit and automatic-reference switches with their menu marks,
// the clicks on check boxes and radio buttons, changed edit texts and focus changes.
#include <QLineEdit>

#include <algorithm>

#include "controls/menuextra.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/placement_qt.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// The shell's menu items a lock takes away.
constexpr const char* kLockedMenuItems[] = {"MENUE1_1_10", "MENUE1_2_5", "MENUE1_2_6", "MENUE1_2_10", "MENUE1_3_1",
                                            "MENUE1_3_2",  "MENUE1_3_3", "MENUE1_3_4", "MENUE1_3_5",  "MENUE1_3_6",
                                            "MENUE1_3_7",  "MENUE1_3_8", "MENUE1_3_9", "MENUE1_3_10", "MENUE1_3_11",
                                            "MENUE1_3_12", "MENUE1_3_14"};
constexpr const char* kMenuAutoReference = "MENUE1_2_5";
constexpr const char* kMenuAreaLimits = "MENUE1_2_6";

// The controls a lock leaves usable: the calculate button stops a running file run, the results
// can be copied, the map services, information and help stay at hand.
constexpr const char* kLockExceptions[] = {
    "BUTBERECHNEN",    "KOORDZX",           "KOORDZY",        "ELLHGTZ",      "BUTMAPSERVICEOSM", "BUTMAPSERVICEGM",
    "BUTMAPSERVICEGE", "BUTMAPSERVICEINFO", "BUTINFO",        "BUTFRAKTAL",   "BUTTRANSHILFE",    "BUTKOPEINFHIL",
    "BUTRECHOPINFO",   "BUTNOTATHIL",       "BUTEPSGHIL",     "BUTEPSGLISTE", "BUTSYSTEMHIL",     "BUTBEZWECHSHIL",
    "BUTITRSHIL",      "BUTEINHEITHIL",     "BUTSTREIFENHIL", "BUT2D3DHIL",   "BUTAUTOBEZHIL",    "BUTBERGRENZHIL"};

// The controls a system does not allow: a fixed reference system, no unit choice, no strips.
void addSystemLocks(int system, bool refFixed, const char* bez, const char* einh, const char* str,
                    std::vector<std::string>& out) {
  if (refFixed) out.emplace_back(bez);
  int standard = 0;
  bool unitFixed = false;
  bool noChoice = false;
  if (!getcoordstdunitpar(system, standard, unitFixed, noChoice) || unitFixed || noChoice) out.emplace_back(einh);
  bool hasStrips = false;
  if (!getcoordstrstatus(system, hasStrips) || !hasStrips) out.emplace_back(str);
}

int wishOf(const QString& text) {
  if (text == "N") return kNksNormal;
  if (text == "A") return kNksAuto;
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0].unicode() - '0';
  return -1;
}

QString codeOf(int wish) {
  if (wish == kNksNormal) return "N";
  if (wish >= 0 && wish <= 9) return QString(QChar('0' + wish));
  return "A";
}

}  // namespace

void DTAKOORDTRANS::setMenuMark(const char* item, bool on) {
  gui::Window* shell = Owner();
  auto* menu = shell != nullptr ? dynamic_cast<controls::MENUEXTRA*>(shell->GetMenu()) : nullptr;
  if (menu == nullptr) return;
  if (on) {
    menu->CHECKITEM(std::string(item));
  } else {
    menu->UNCHECKITEM(std::string(item));
  }
}

DTAKOORDTRANS& DTAKOORDTRANS::CONTROLZUGRIFF(bool access, gui::Window* excepted) {
  if (gBatchModus) return *this;
  if (!access) {
    ++lockDepth_;
  } else if (lockDepth_ > 1) {
    // Another operation still holds its lock.
    --lockDepth_;
    return *this;
  } else {
    lockDepth_ = 0;
  }
  gui::Window* shell = Owner();
  auto* menu = shell != nullptr ? dynamic_cast<controls::MENUEXTRA*>(shell->GetMenu()) : nullptr;
  if (shellLinks().lockWindows) shellLinks().lockWindows(access, excepted);
  std::vector<const gui::Control*> exceptions;
  for (const char* name : kLockExceptions) {
    if (const gui::Control* control = FindControl(name)) exceptions.push_back(control);
  }
  if (!access) {
    if (shell != nullptr) gui::DISABLECAPTIONEXIT(shell);
    gui::DISABLEALLACTIVCONTROLS(*this, exceptions);
    if (menu != nullptr) {
      for (const char* item : kLockedMenuItems) menu->DISABLEITEM(std::string(item));
    }
    return *this;
  }
  if (shell != nullptr) gui::ENABLECAPTIONEXIT(shell);
  gui::ENABLEALLACTIVCONTROLS(*this, exceptions);
  // An unlock without a lock before it enables every control: the systems' own limits come back.
  std::vector<std::string> stayDisabled;
  const int systemQ = comboValue(ODCCOMKOORDQ);
  const int systemZ = comboValue(ODCCOMKOORDZ);
  addSystemLocks(systemQ, ISREFFIXED(systemQ), "COMBEZQ", "COMEINHQ", "COMSTRQ", stayDisabled);
  addSystemLocks(systemZ, ISREFFIXED(systemZ), "COMBEZZ", "COMEINHZ", "COMSTRZ", stayDisabled);
  for (const std::string& name : stayDisabled) {
    if (gui::Control* control = FindControl(name)) control->Disable();
  }
  STRNUMQUELL();
  STRNUMZIEL();
  if (menu != nullptr) {
    for (const char* item : kLockedMenuItems) menu->ENABLEITEM(std::string(item));
  }
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::SETBEREICHSGRENZEN(bool on) {
  setcoordarea(on ? 1 : 0);
  ODCBEREICHSGRENZEN->SetChecked(on);
  setMenuMark(kMenuAreaLimits, on);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::PROBEREICHSGRENZEN() { return SETBEREICHSGRENZEN(ODCBEREICHSGRENZEN->Checked()); }

DTAKOORDTRANS& DTAKOORDTRANS::SETAUTOBEZSYSTEM(bool on) {
  ODCAUTOBEZSYSTEM->SetChecked(on);
  setMenuMark(kMenuAutoReference, on);
  return *this;
}

// The box has already toggled itself; the main window's switch brings the menu mark in line.
DTAKOORDTRANS& DTAKOORDTRANS::PROAUTOBEZSYSTEM() {
  DTAKOORDTRANS* window = gKoordTrans != nullptr ? gKoordTrans : this;
  window->SETAUTOBEZSYSTEM(ODCAUTOBEZSYSTEM->Checked());
  return *this;
}

void DTAKOORDTRANS::BUTTONCLICK(const gui::ControlEvent& event) {
  DTAKOORDTRANS_VO::BUTTONCLICK(event);
  const std::string& name = event.name;
  if (name == "BEREICHSGRENZEN") {
    PROBEREICHSGRENZEN();
  } else if (name == "AUTOBEZSYSTEM") {
    PROAUTOBEZSYSTEM();
  } else if (name == "RADIO2D") {
    PROSET3DMODUS(false, false);
  } else if (name == "RADIO3D") {
    PROSET3DMODUS(true, false);
  } else {
    return;
  }
  ODCKOORDQX->SetFocus();
}

void DTAKOORDTRANS::EDITCHANGE(const gui::ControlEvent& event) {
  DTAKOORDTRANS_VO::EDITCHANGE(event);
  if (gDateiLaeuft || !IsVisible()) return;
  const std::string& name = event.name;
  if (name == "KOORDQX" || name == "KOORDQY" || name == "ELLHGTQ") {
    auto* edit = dynamic_cast<QLineEdit*>(event.control);
    if (edit == nullptr || !edit->text().contains(',')) return;
    const int caret = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    edit->setText(edit->text().replace(',', '.'));
    if (selectionStart >= 0 && selectionLength > 0) {
      edit->setSelection(selectionStart, selectionLength);
    } else {
      edit->setCursorPosition(caret);
    }
    return;
  }
  const bool source = name == "NKSSOLLQ";
  if (!source && name != "NKSSOLLZ") return;
  gui::SingleLineEdit* field = source ? ODCNKSSOLLQ : ODCNKSSOLLZ;
  int& wish = source ? WNKSQ_ : WNKSZ_;
  const int typed = wishOf(field->text());
  if (typed < 0) {
    // Anything else brings the current setting back at once.
    field->setText(codeOf(wish));
    return;
  }
  wish = typed;
  if (source) {
    TEXTQUELL();
  } else {
    TEXTZIEL();
  }
}

gui::SingleLineEdit* DTAKOORDTRANS::lastFocusedEdit() const {
  return dynamic_cast<gui::SingleLineEdit*>(OFOCUS_.data());
}

void DTAKOORDTRANS::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  DTAKOORDTRANS_VO::EDITFOCUSCHANGE(event);
  if (!IsVisible() || !event.gotFocus) return;
  if (auto* edit = dynamic_cast<gui::SingleLineEdit*>(event.control)) OFOCUS_ = edit;
}

}  // namespace vdm::mainwindow
