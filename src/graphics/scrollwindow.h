// The scrolling output window: a child window whose drawing canvas may be larger than what is
// visible. PAINT draws the whole canvas once into the engine's refresh bitmap; scroll bars and
// exposes only copy another section of that bitmap to the screen. Owns the engine, its window
// device, the window's scroll bars and timer 1; knows nothing of what a subclass draws.
#pragma once

#include "graphics/graphics.h"
#include "graphics/windowbases.h"
#include "platform/gui/window.h"

#include <QPointer>
#include <QScrollBar>

#include <memory>
#include <optional>

class QGridLayout;

namespace vdm::graphics {

// A scroll bar's report: its thumb position (0 to 100), the kind of move (0 = the end of a
// scroll, which carries no new position) and whether the bar is the window's own.
struct ScrollEvent {
  int Position = 0;
  int TYPE = 0;
  bool IsWindowScroll = true;
};

class GSCROLLWINDOW : public gui::ChildAppWindow, public KitPaintable {
 public:
  static constexpr int kScrollRangeMax = 100;

  // Without a canvas size the canvas is as large as the visible area.
  explicit GSCROLLWINDOW(gui::Window* owner = nullptr, std::optional<long> canvasWidth = std::nullopt,
                         std::optional<long> canvasHeight = std::nullopt);
  ~GSCROLLWINDOW() override;

  // Applies a new canvas size (a value of 0 or less is ignored), draws the canvas with PAINT and
  // shows the current section; a new size puts the view back to the canvas's bottom-left corner.
  void PAINTNEW(std::optional<long> newWidth, std::optional<long> newHeight);
  void PAINTNEW() override { PAINTNEW(std::nullopt, std::nullopt); }
  // Draws the whole canvas; the base draws nothing.
  virtual void PAINT(GRAPHICS& /*graphics*/) {}
  // Called on each tick of timer 1 with its interval.
  virtual void TIMEREVENT(unsigned long /*intervalMs*/) {}
  // Starts, changes or with 0 stops timer 1.
  void SETTIMER(unsigned long intervalMs);

  void TOGGLESCROLLBARS();
  void HORIZONTALSCROLL(const ScrollEvent& event);
  void VERTICALSCROLL(const ScrollEvent& event);

  bool DISPATCH(const gui::DispatchEvent& event) override;
  void EXPOSE(const gui::ExposeEvent& event) override;
  void RESIZE(const gui::ResizeEvent& event) override;
  void DESTROY() override;

  // The engine, or nullptr after DESTROY.
  GRAPHICS* graphics() { return OGRAPHICS_.get(); }
  long canvasWidth() const { return NPIXWIDTH_; }
  long canvasHeight() const { return NPIXHEIGHT_; }
  int horizontalPosition() const { return NHORZPOS_; }
  int verticalPosition() const { return NVERTPOS_; }
  bool sizing() const { return LSIZING_; }
  unsigned long timerInterval() const { return NTIMERINTERVAL_; }
  // The window's scroll bars while they are shown, else nullptr.
  QScrollBar* horizontalBar() const { return OHORZSCROLL_.data(); }
  QScrollBar* verticalBar() const { return OVERTSCROLL_.data(); }
  // The size of the visible part of the canvas, scroll bars and tool bar excluded.
  QSize visibleSize() const;

  const long NDEVICETYP_ = kDeviceWindow;

 private:
  QScrollBar* enableScrollBar(Qt::Orientation orientation, bool enable);
  void refreshVisible();

  std::unique_ptr<CanvasDevice> device_;
  std::unique_ptr<GRAPHICS> OGRAPHICS_;
  std::unique_ptr<FrameDragWatch> dragWatch_;
  QGridLayout* grid_ = nullptr;
  long NPIXWIDTH_ = 0;
  long NPIXHEIGHT_ = 0;
  int NHORZPOS_ = 0;
  int NVERTPOS_ = 0;
  unsigned long NTIMERINTERVAL_ = 0;
  bool LSIZING_ = false;
  bool LPAINTED_ = false;
  bool togglingBars_ = false;  // the canvas is resized by a bar coming or going
  QPointer<QScrollBar> OHORZSCROLL_;
  QPointer<QScrollBar> OVERTSCROLL_;
};

}  // namespace vdm::graphics
