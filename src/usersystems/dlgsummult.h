// The summands and multipliers window: constant summands and factors for the easting and
// northing of the source (before the transformation) and the target (after it), each pair with
// its switch. Holds no value of its own: the main window keeps all twelve and applies them.
// Knows the main window only through those twelve fields.
#pragma once

#include <string>

#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"

namespace vdm::mainwindow {
class DTAKOORDTRANS;
}

namespace vdm::usersystems {

// The twelve values as the main window holds them.
struct SummandValues {
  bool konstQuell = false;
  std::string xKonstQ = "0.0", yKonstQ = "0.0";
  bool multiQuell = false;
  std::string xMultiQ = "1.0", yMultiQ = "1.0";
  bool konstZiel = false;
  std::string xKonstZ = "0.0", yKonstZ = "0.0";
  bool multiZiel = false;
  std::string xMultiZ = "1.0", yMultiZ = "1.0";
};

// A switch counts only when its box is ticked and one of its two values is not the neutral one.
bool switchApplies(bool ticked, const std::string& x, const std::string& y, double neutral);
// What an edit shows once it loses or gains the focus: the normal form of the number, a factor
// of 0 (or no number at all) becoming "1.0".
std::string normalisedSummand(const std::string& text);
std::string normalisedFactor(const std::string& text);

SummandValues valuesOf(const mainwindow::DTAKOORDTRANS& window);
void storeValues(mainwindow::DTAKOORDTRANS& window, const SummandValues& values);

class DLGSUMMULT_VO : public ToolDialog {
 public:
  explicit DLGSUMMULT_VO(gui::Window* owner);

  gui::CheckBox* ODCKONSTQUELL = nullptr;
  gui::SingleLineEdit* ODCXKONSTQ = nullptr;
  gui::SingleLineEdit* ODCYKONSTQ = nullptr;
  gui::CheckBox* ODCMULTIQUELL = nullptr;
  gui::SingleLineEdit* ODCXMULTIQ = nullptr;
  gui::SingleLineEdit* ODCYMULTIQ = nullptr;
  gui::CheckBox* ODCKONSTZIEL = nullptr;
  gui::SingleLineEdit* ODCXKONSTZ = nullptr;
  gui::SingleLineEdit* ODCYKONSTZ = nullptr;
  gui::CheckBox* ODCMULTIZIEL = nullptr;
  gui::SingleLineEdit* ODCXMULTIZ = nullptr;
  gui::SingleLineEdit* ODCYMULTIZ = nullptr;
};

class DLGSUMMULT : public DLGSUMMULT_VO {
 public:
  static constexpr const char* kKey = "SUMMULT";

  explicit DLGSUMMULT(gui::Window* owner = nullptr);

  // The main window's values into the controls.
  void UEBERNEHMEN();
  // The controls into the main window; runs at every change of a value.
  void SPEICHERN();
  void BUTSTANDARD();

  void EDITCHANGE(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;

 private:
  bool isSummandEdit(const gui::Control* control) const;
  bool isFactorEdit(const gui::Control* control) const;
  // The value of `v` that `edit` shows, or nothing for another control.
  std::string* valueOf(SummandValues& v, const gui::Control* edit) const;
};

}  // namespace vdm::usersystems
