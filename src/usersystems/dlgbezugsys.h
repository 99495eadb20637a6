// The user datum-shift window: the method and one or two steps of seven values of the user
// reference system 1000, with its *.knt settings files. The main window holds the applied datum and
// alone combines two steps and hands them to the geodetic library.
#pragma once

#include <array>
#include <string>

#include "platform/gui/controls.h"
#include "usersystems/settingsdialog.h"
#include "usersystems/usersettings.h"

namespace vdm::usersystems {

class DLGBEZUGSYS_VO : public UserSystemDialog {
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

  void UEBERNEHMEN() override;
  void ANPASSEN() override;
  void SPEICHERN() override;
  void BUTUSERELLIPSOID();

  void SPRACHE() override;

  int method() const { return WMETHODE_; }
  int shifts() const { return WWECHSEL_; }

 protected:
  void restoreStandard(mainwindow::DTAKOORDTRANS& main) override;
  bool writeSettings(const std::string& path, const std::string& comment) override;
  bool readSettings(const std::string& path, SettingsFileError& error, std::optional<UnusableField>& unusable) override;
  bool chooseRadio(const gui::Control* control) override;
  void editLeft(gui::Control& edit) override;
  std::optional<UnusableField> unusableField() const override;
  void keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) override;

 private:
  void captionRotationGroups();
  // Names a value whose text is no number; the datum shift accepted last stays in use.
  void reportNotANumber(const UnusableField& field) const;
  // The texts of the value edits, VX1 to MAS2.
  std::array<std::string, kDatumValues> shownValues() const;
  // The first value of `texts` that the datum of `method` with `shifts` steps uses and the program
  // cannot use: no number (a blank one too when `blankRefused`), or one the geodetic library
  // refuses in the datum the main window would hand it; named by its edit.
  std::optional<UnusableField> unusableDatum(int method, int shifts, const std::array<std::string, kDatumValues>& texts,
                                             bool blankRefused) const;

  int WMETHODE_ = 1;
  int WWECHSEL_ = 1;
};

}  // namespace vdm::usersystems
