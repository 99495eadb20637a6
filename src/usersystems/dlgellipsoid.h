// The user ellipsoid window: the ellipsoid of the source and of the target side, one of nine the
// geodetic library knows or the user ellipsoid 1000 typed as semi-axes or with the inverse
// flattening, with their *.kne settings files. The main window holds the applied values.
#pragma once

#include <array>
#include <string>

#include "platform/gui/controls.h"
#include "usersystems/settingsdialog.h"

namespace vdm::usersystems {

class DLGELLIPSOID_VO : public UserSystemDialog {
 public:
  explicit DLGELLIPSOID_VO(gui::Window* owner);

  std::array<gui::RadioButton*, 10> radiosQ{};
  std::array<gui::RadioButton*, 10> radiosZ{};
  gui::SingleLineEdit* HAGRQ = nullptr;
  gui::SingleLineEdit* HAKLQ = nullptr;
  gui::SingleLineEdit* FLATTQ = nullptr;
  gui::SingleLineEdit* HAGRZ = nullptr;
  gui::SingleLineEdit* HAKLZ = nullptr;
  gui::SingleLineEdit* FLATTZ = nullptr;
};

class DLGELLIPSOID : public DLGELLIPSOID_VO {
 public:
  static constexpr const char* kKey = "ELLIPSOID";
  static constexpr int kUserEllipsoid = 1000;
  static const std::array<int, 10> kNumbers;

  explicit DLGELLIPSOID(gui::Window* owner = nullptr);

  void UEBERNEHMEN() override;
  void ANPASSEN() override;
  void SPEICHERN() override;

  void SPRACHE() override;

  int sourceNumber() const { return WELLQ_; }
  int targetNumber() const { return WELLZ_; }

 protected:
  void restoreStandard(mainwindow::DTAKOORDTRANS& main) override;
  bool writeSettings(const std::string& path, const std::string& comment) override;
  bool readSettings(const std::string& path, SettingsFileError& error, std::optional<UnusableField>& unusable) override;
  bool chooseRadio(const gui::Control* control) override;
  void editLeft(gui::Control& edit) override;
  std::optional<UnusableField> unusableField() const override;
  void keepComment(mainwindow::DTAKOORDTRANS& main, const std::string& comment) override;

 private:
  struct Side {
    gui::SingleLineEdit* major;
    gui::SingleLineEdit* minor;
    gui::SingleLineEdit* flattening;
    double& rememberedMajor;
    double& rememberedMinor;
  };
  Side side(bool source);
  void adjustSide(bool source);
  // The inverse flattening of the side's axes into its edit; reports values out of range.
  void showFlattening(Side s, double major, double minor);
  bool report(bool valid);
  // The first field of a side on the user ellipsoid whose text is no number.
  std::optional<UnusableField> unreadableField(bool source) const;
  // Names a field whose text is no number, and the semi-axes of both sides that stay in use.
  void reportNotANumber(const UnusableField& field) const;

  int WELLQ_ = 10;
  int WELLZ_ = 10;
  double NMERKHAGRQ_ = 0, NMERKHAKLQ_ = 0, NMERKHAGRZ_ = 0, NMERKHAKLZ_ = 0;
};

// Raises the open user-ellipsoid window, or opens one.
void showUserEllipsoidWindow();

}  // namespace vdm::usersystems
