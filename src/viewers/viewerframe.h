// The frame of the file viewers: registration with the shell, a bottom row of buttons laid out
// from both edges with one control filling the rest, language texts, tooltips, status-bar
// descriptions, the geometry and font profile, font and help buttons, background and clean-up.
// Owns the row's controls and the text font; knows nothing of how a viewer reads its file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/winshell.h"
#include "controls/fontsel.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"
#include "platform/gui/controls.h"

namespace vdm::viewers {

// What tells one viewer from another.
struct ViewerInfo {
  const char* className;  // language sections className + "_CONTROL" / "_STRING"
  const char* key;        // registry key
  const char* fileStem;   // name of the window's saved image
  const char* section;    // section of veldomar.ini with "Ansicht" and "TextFont"
  const char* helpTopic;
  const char* fontFace;  // default text font and its size
  int fontPoints;
};

enum class Align { Left = 1, Right = 2, Fill = 3 };
enum class WidthMode { Fixed = 0, Caption = 1, CaptionAndMark = 2 };

class DTAVIEWERBASIS : public graphics::GCHILDAPPWINDOW, public app::ShellChild {
 public:
  static constexpr int kRowY = 4;
  static constexpr int kMargin = 3;
  static constexpr int kGap = 5;
  static constexpr int kMinHeight = 200;
  static constexpr int kDefaultPlace = 50;
  static constexpr int kDefaultSize = 500;
  static constexpr int kMinSize = 100;
  static constexpr int kTextNoFile = 2;
  static constexpr int kTextPartial = 3;

  DTAVIEWERBASIS(gui::Window* owner, const ViewerInfo& info);

  // (Re)loads the viewed file.
  virtual void BUTAKTUAL() = 0;
  // A new file for an open viewer; the caller reloads it.
  void setFileName(const std::string& file) { CFILENAME_ = file; }
  const std::string& fileName() const { return CFILENAME_; }

  void SPRACHE() override;
  void TOOLTIPNEU() override;
  void FARBENNEU() override;
  void BUTBEENDEN() override;
  void BUTFONT();
  void BUTHILFE();
  // Prints the viewer's text after the printer set-up; only viewers with a print button call it.
  void BUTDRUCKEN();
  void PAINT(graphics::GRAPHICS& graphics) override;
  void EXPOSE(const gui::ExposeEvent& event) override;
  void DESTROY() override;
  virtual void PROFILLADEN();
  virtual void PROFILSICHERN();

  // Places the bottom row and the filling control, and widens or heightens a window too small.
  void LAYOUT();

  const NumberedTexts& texts() const { return ATEXTE_; }
  const ViewerInfo& info() const { return info_; }
  const std::string& textFont() const { return CTEXTFONT_; }

 protected:
  // Registration and profile; then the member creates its controls and calls finishInit.
  void beginInit();
  void finishInit();
  // A control of the row ("Arial" 8 unless `plainFont`), or the filling control.
  template <class T, class... Args>
  T* addControl(Align align, WidthMode mode, Args&&... args) {
    T* control = new T(this, std::forward<Args>(args)...);
    ACONTROLS_.push_back(control);
    ALAYOUT_.emplace_back(align, mode);
    return control;
  }
  void addAgain(gui::Control* control, Align align, WidthMode mode);
  gui::FixedText* addSpacer(const std::string& name);
  void setButtonFont(gui::Control& control);
  // The control that shows the file and takes the text font.
  virtual gui::Control* fillingControl() const = 0;
  // The text a printout of the viewer holds.
  virtual std::string printedText() const { return {}; }
  // What the viewer holds of its file besides the controls, given up when it closes.
  virtual void releaseFile() {}
  // Shows a text of the viewer as an error or as a hint.
  void error(int text) const;
  void hint(int text) const;

  std::string CFILENAME_;
  std::vector<gui::Control*> ACONTROLS_;
  std::vector<std::pair<Align, WidthMode>> ALAYOUT_;
  NumberedTexts ATEXTE_;
  FONT OTEXTFONT_;
  std::string CTEXTFONT_;

 private:
  ViewerInfo info_;
  bool ended_ = false;
  bool laying_ = false;
};

// The viewer frame's "Ansicht" text: x, y, width and height as five-digit numbers.
std::string viewGeometryText(int x, int y, int width, int height);
// x, y, width and height from an "Ansicht" text, bounded to a monitor of the given size.
struct ViewGeometry {
  int x = DTAVIEWERBASIS::kDefaultPlace;
  int y = DTAVIEWERBASIS::kDefaultPlace;
  int width = DTAVIEWERBASIS::kDefaultSize;
  int height = DTAVIEWERBASIS::kDefaultSize;
};
ViewGeometry readViewGeometry(const std::string& stored, int monitorWidth, int monitorHeight);

}  // namespace vdm::viewers
