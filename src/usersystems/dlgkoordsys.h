// The user coordinate-system window: the type and the eight parameters of both user coordinate
// systems (1000 and 1100), named by the geodetic library, with their *.knk settings files. Keeps
// the texts typed per type while open; the main window holds the applied definitions and hands
// them to the library.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"
#include "usersystems/usersettings.h"

namespace vdm::usersystems {

class DLGKOORDSYS_VO : public ToolDialog {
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

  void UEBERNEHMEN();
  void ANPASSEN();
  void SPEICHERN();
  void BUTSTANDARD();
  void BUTUSERELLIPSOID();
  // Settings files: the user chooses the file; loading applies it at once and returns the comment.
  void PROKONFSICHERN(const std::string& comment);
  std::string PROKONFLADEN();

  void SPRACHE() override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;

  int type1() const { return WTYP1_; }
  int type2() const { return WTYP2_; }
  bool clean() const { return LGESPEICHERT_; }
  const std::string& comment() const { return CKOMMENTAR_; }

 protected:
  void saveEdits() override;

 private:
  using ValueTable = std::array<ParameterTexts, kLargestUserType + 1>;  // row 0 unused
  void adjustSystem(int type, const ValueTable& values, const std::array<gui::SingleLineEdit*, kUserParameters>& edits,
                    const std::array<gui::FixedText*, kUserParameters>& labels);
  // The settings-file dialog's choice, the folder of settings files following it; "" when cancelled.
  std::string chooseFile(bool open);
  void finishEditing();

  ValueTable AWERTE1_{};
  ValueTable AWERTE2_{};
  std::array<std::optional<int>, kLargestUserType + 1> APARANZAHL_{};
  int WTYP1_ = 2;
  int WTYP2_ = 2;
  bool LGESPEICHERT_ = true;
  std::string CKOMMENTAR_;
  std::string remembered_;
};

}  // namespace vdm::usersystems
