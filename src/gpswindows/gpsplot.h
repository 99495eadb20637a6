// The GPS position plot: a kit child window that draws the measured positions as a red track of
// circles, the plot area's limits at its edges and two metric scale bars. One at a time, registered
// with the shell as "GPSPOS"; the GPS dialog hands it each evaluated position and resets it when
// the simulation is switched. PositionPlot holds the track; this window only draws it.
#pragma once

#include <QPointer>

#include <array>
#include <string>

#include "app/winshell.h"
#include "controls/descriptions.h"
#include "gpswindows/positionplot.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"
#include "platform/gui/controls.h"

namespace vdm::gpswindows {

class DTAGPSPOS : public graphics::GCHILDAPPWINDOW, public app::ShellChild, public controls::StatusDescOwner {
 public:
  static constexpr const char* kKey = "GPSPOS";
  static constexpr int kButtonId = 123;
  static constexpr int kButtonWidthPx = 60;
  static constexpr int kButtonHeightPx = 20;
  static constexpr int kButtonMarginPx = 2;

  // Registers, places and builds the window; it is not shown yet.
  explicit DTAGPSPOS(gui::Window* owner = nullptr);

  // One position in the receiver's notation (dddmm.mmmm, ddmm.mmmm; negative west and south).
  void NEWPOINT(double longitude, double latitude);
  void RESET();

  // The whole plot on another engine (a printer's); on the window's own engine the complete plot
  // when the area grew or a complete drawing is due, else only the newest position.
  void PAINT(graphics::GRAPHICS& graphics) override;
  void EXPOSE(const gui::ExposeEvent& event) override;
  void DESTROY() override;

  void BUTBEENDEN() override;
  void BUTHILFE();
  void SPRACHE() override;
  void TOOLTIPNEU() override;
  void FARBENNEU() override;
  void PROFILLADEN();
  void PROFILSICHERN();

  const PositionPlot& plot() const { return plot_; }
  // The scale labels the last complete drawing wrote (empty: no bar).
  const std::string& labelX() const { return labelX_; }
  const std::string& labelY() const { return labelY_; }

 private:
  struct ButtonRow {
    QPointer<gui::PushButton> button;
    int distance;
  };
  void drawComplete(graphics::GRAPHICS& g);
  void placeButtons();

  NumberedTexts ATEXTE_;
  std::array<ButtonRow, 2> ABUTTONS_{};
  PositionPlot plot_;
  bool LHINTERGRUND_ = true;
  gui::Dimension lastCanvas_{-1, -1};
  std::string labelX_, labelY_;
  bool ended_ = false;
};

// Brings the open plot to the front and repaints it, or opens one.
void openGpsPlot();
// The open plot, or none.
DTAGPSPOS* gpsPlot();

}  // namespace vdm::gpswindows
