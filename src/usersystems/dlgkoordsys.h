// The user coordinate-system window: the type and the eight parameters of both user coordinate
// systems (1000 and 1100), named by the geodetic library, with their *.knk settings files. Keeps
// the texts typed per type while open; the main window holds the applied definitions and hands
// them to the library.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/gui/controls.h"
#include "usersystems/settingsdialog.h"
#include "usersystems/usersettings.h"

namespace vdm::usersystems {

class DLGKOORDSYS_VO : public UserSystemDialog {
 public:
  explicit DLGKOORDSYS_VO(gui::Window* owner);

  std::array<gui::RadioButton*, 16> radios1{};
  std::array<gui::RadioButton*, 16> radios2{};
  std::array<gui::SingleLineEdit*, kUserParameters> par1{};
  std::array<gui::SingleLineEdit*, kUserParameters> par2{};
  std::array<gui::FixedText*, kUserParameters> textQ{};
  std::array<gui::FixedText*, kUserParameters> textZ{};
};

class DLGKOORDSYS : public DLGKOORDSYS_VO {
 public:
  static constexpr const char* kKey = "KOORDSYS";
  // Type codes of the radio buttons, top to bottom; the two systems differ in row 11.
  static const std::array<int, 16> kTypes1;
  static const std::array<int, 16> kTypes2;

  explicit DLGKOORDSYS(gui::Window* owner = nullptr);

  void UEBERNEHMEN() override;
  void ANPASSEN() override;
  void SPEICHERN() override;
  void BUTUSERELLIPSOID();

  void SPRACHE() override;

  int type1() const { return WTYP1_; }
  int type2() const { return WTYP2_; }

 protected:
  void restoreStandard(mainwindow::DTAKOORDTRANS& main) override;
  bool writeSettings(const std::string& path, const std::string& comment) override;
  // A type code the window does not offer the system names no projection it can show: such a file
  // is refused, naming the line as it stands.
  bool readSettings(const std::string& path, SettingsFileError& error, std::optional<UnusableField>& unusable) override;
  bool chooseRadio(const gui::Control* control) override;
  void editLeft(gui::Control& edit) override;
  std::optional<UnusableField> unusableField() const override;
  void keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) override;

 private:
  using ValueTable = std::array<ParameterTexts, kLargestUserType + 1>;  // row 0 unused
  // The first parameter that `type` uses whose text in `texts` the program cannot use, named by
  // the edit of user system `set` and the library's name: a text that is no number, a blank one
  // when `blankRefused`, and with `library` a number the library refuses for that parameter.
  std::optional<UnusableField> unusableParameter(int set, int type, const ParameterTexts& texts, bool blankRefused,
                                                 bool library) const;
  // The texts of the chosen type of user system `set`.
  ParameterTexts row(int set) const;
  // Names a field whose text is no number, and the system of `set` that stays in use.
  void reportNotANumber(int set, const UnusableField& field) const;
  void adjustSystem(int type, const ValueTable& values, const std::array<gui::SingleLineEdit*, kUserParameters>& edits,
                    const std::array<gui::FixedText*, kUserParameters>& labels);

  ValueTable AWERTE1_{};
  ValueTable AWERTE2_{};
  std::array<std::optional<int>, kLargestUserType + 1> APARANZAHL_{};
  int WTYP1_ = 2;
  int WTYP2_ = 2;
};

}  // namespace vdm::usersystems
