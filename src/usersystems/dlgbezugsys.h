// The user datum-shift window: the method and one or two steps of seven values of the user
// reference system 1000, with its *.knt settings files. The main window holds the applied datum and
// alone combines two steps and hands them to the geodetic library.
#pragma once

#include <array>
#include <string>

#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"
#include "usersystems/usersettings.h"

namespace vdm::usersystems {

class DLGBEZUGSYS_VO : public ToolDialog {
 public:
  explicit DLGBEZUGSYS_VO(gui::Window* owner);

  // HELMERTFRAME, HELMERTVECTOR, HELMERTISO19111, MOLODENSKY: methods 1 to 4.
  std::array<gui::RadioButton*, 4> methods{};
  gui::RadioButton* UEBERGANG1 = nullptr;
  gui::RadioButton* UEBERGANG2 = nullptr;
  // VX1 .. MAS1, then VX2 .. MAS2.
  std::array<gui::SingleLineEdit*, kDatumValues> values{};
};

class DLGBEZUGSYS : public DLGBEZUGSYS_VO {
 public:
  static constexpr const char* kKey = "BEZSYS";

  explicit DLGBEZUGSYS(gui::Window* owner = nullptr);

  void UEBERNEHMEN();
  void ANPASSEN();
  void SPEICHERN();
  void BUTSTANDARD();
  void BUTUSERELLIPSOID();
  void PROKONFSICHERN(const std::string& comment);
  std::string PROKONFLADEN();

  void SPRACHE() override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;

  int method() const { return WMETHODE_; }
  int shifts() const { return WWECHSEL_; }
  bool clean() const { return LGESPEICHERT_; }
  const std::string& comment() const { return CKOMMENTAR_; }

 protected:
  void saveEdits() override;

 private:
  std::string chooseFile(bool open);
  void finishEditing();
  void captionRotationGroups();

  int WMETHODE_ = 1;
  int WWECHSEL_ = 1;
  bool LGESPEICHERT_ = true;
  std::string CKOMMENTAR_;
  std::string remembered_;
};

}  // namespace vdm::usersystems
