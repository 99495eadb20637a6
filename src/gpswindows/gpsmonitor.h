// The GPS raw-data monitor: a kit child window that shows the receiver's bytes as they arrive
// (MonitorStream makes the lines), with Start, Stop, Help and Close along its bottom edge. One at a
// time, registered with the shell as "GPSMON"; while it exists gGpsMonitor names it and the GPS
// dialog hands it every byte read. Knows nothing of the port or the NMEA evaluation.
#pragma once

#include <QPointer>

#include <array>
#include <string>

#include "app/winshell.h"
#include "controls/descriptions.h"
#include "gpswindows/monitorstream.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"
#include "platform/gui/controls.h"

namespace vdm::gpswindows {

class DTAGPSMON : public graphics::GCHILDAPPWINDOW, public app::ShellChild, public controls::StatusDescOwner {
 public:
  static constexpr const char* kKey = "GPSMON";
  static constexpr int kStripHeightPx = 26;
  static constexpr int kButtonWidthPx = 60;
  static constexpr int kButtonHeightPx = 20;
  static constexpr int kButtonMarginPx = 2;

  // Registers, places and builds the window; it is not shown yet.
  explicit DTAGPSMON(gui::Window* owner = nullptr);

  // One received byte (0-255), handed over synchronously in the order read.
  void character(unsigned char c);

  void PAINT(graphics::GRAPHICS& graphics) override;
  void EXPOSE(const gui::ExposeEvent& event) override;
  void DESTROY() override;

  void BUTSTART();
  void BUTSTOP();
  void BUTBEENDEN() override;
  void BUTHILFE();
  void SPRACHE() override;
  void TOOLTIPNEU() override;
  void FARBENNEU() override { PAINTNEW(); }
  void PROFILLADEN();
  void PROFILSICHERN();

  gui::MultiLineEdit* display() const { return OANZEIGE_.data(); }
  const MonitorStream& stream() const { return stream_; }

 private:
  struct Element {
    QPointer<gui::PushButton> control;
    int x;
  };
  void layout();

  NumberedTexts ATEXTE_;
  std::array<Element, 4> AELEMENTE_{};
  QPointer<gui::MultiLineEdit> OANZEIGE_;
  MonitorStream stream_;
  bool ended_ = false;
};

// The open monitor, or none.
extern QPointer<DTAGPSMON> gGpsMonitor;

// Brings the open monitor to the front, or opens one.
void openGpsMonitor();

}  // namespace vdm::gpswindows
