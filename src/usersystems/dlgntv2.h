// The NTv2 grid-file window: one grid file chosen by hand (ASCII files converted to binary on
// request) or a folder for the automatic assignment, the header of the active grid and the polygon
// test. The main window holds the NTv2 state; each action here writes it back at once.
#pragma once

#include <string>

#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"

namespace vdm::usersystems {

class DLGNTV2_VO : public ToolDialog {
 public:
  explicit DLGNTV2_VO(gui::Window* owner);

  gui::RadioButton* RADIODATEIWAEHL = nullptr;
  gui::PushButton* BUTDATEIWAEHL = nullptr;
  gui::SingleLineEdit* SLEDATEINAME = nullptr;
  gui::RadioButton* RADIOVERZWAEHL = nullptr;
  gui::PushButton* BUTVERZWAEHL = nullptr;
  gui::SingleLineEdit* SLEVERZNAME = nullptr;
  gui::MultiLineEdit* MLEDATEIPARA = nullptr;
  gui::PushButton* BUTURHEBERHINWEIS = nullptr;
  gui::CheckBox* CHECKPOLYVALID = nullptr;
  gui::PushButton* BUTPOLYVALHIL = nullptr;
};

class DLGNTV2 : public DLGNTV2_VO {
 public:
  static constexpr const char* kKey = "NTV2";
  static constexpr int kBlinkTimer = 1;

  explicit DLGNTV2(gui::Window* owner = nullptr);

  void UEBERNEHMEN();
  void DATEIZUORDNUNG();
  bool NTV2OEFFBINAER();
  bool NTV2OEFFASCII();
  void BUTDATEIWAEHL();
  void BUTVERZWAEHL();
  void BUTDEAKTIV();
  void BUTDOWNLOAD();
  void BUTPOLYVALHIL();

  void SPRACHE() override;
  void PROFILLADEN() override;
  void PROFILSICHERN() override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void TIMER(const gui::TimerEvent& event) override;
  void RESIZE(const gui::ResizeEvent& event) override;

  const std::string& fileName() const { return CDATEINAME_; }
  const std::string& folderName() const { return CVERZNAME_; }
  bool converting() const { return converting_; }

 private:
  bool readHeader(int format);
  // The conversion of an ASCII grid into `target`; the window takes no input while it runs.
  bool convert(const std::string& target);
  void assignForSourceReference();
  void refreshCurrentParameters();
  int minimumWidth() const;

  std::string CDATEINAME_;
  std::string CVERZNAME_;
  bool LZUORDAUTO_ = false;
  bool blinkOff_ = false;
  bool converting_ = false;
};

}  // namespace vdm::usersystems
