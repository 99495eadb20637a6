// Window bases of the kit: top, child, data, dialog and shell windows that own a GRAPHICS engine
// and repaint through its refresh bitmap. PAINT runs only for a full repaint (first expose, new
// canvas size, no refresh bitmap, or PAINTNEW); every other expose is copied from the bitmap.
// Owns the engine, its window device and timer 1; knows nothing of the program's windows.
#pragma once

#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"
#include "graphics/transparent.h"
#include "platform/gui/window.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace vdm::gui {
class Control;
}

namespace vdm::graphics {

// Something that repaints itself in full on request: the kit windows and the kit's own
// owner-drawn controls. The window bases tell such children to repaint after their canvas
// changed; a control that answers should be an opaque widget that copies the owner's refresh
// bitmap under itself.
class KitPaintable {
 public:
  virtual ~KitPaintable() = default;
  virtual void PAINTNEW() = 0;
};

// A kit control's repaint on request. While its owner's canvas is being painted Qt paints the
// control in that same pass: asking for another then would expose the canvas under the control
// again, and so on without end, so the request is dropped.
void repaintKitControl(QWidget& control);

// The canvas of a kit window as a drawing device. Inside an expose, draw pass 1 paints on the
// expose's painter; outside one it paints nowhere visible and asks for a repaint, which the expose
// protocol then serves from the refresh bitmap (pass 2), so the screen always shows the bitmap.
class CanvasDevice : public GraphicsDevice {
 public:
  // `surface` is the widget that is painted (the canvas, or the shell's MDI viewport).
  CanvasDevice(gui::Window& window, QWidget* surface);
  QSize CanvasArea() const override;
  std::unique_ptr<DrawContext> passOneContext() override;
  void setBackgroundBrush(const QColor& color) override;

  // Set for the length of an expose; pass 1 then draws there.
  void beginExpose(QPainter* painter) { exposePainter_ = painter; }
  void endExpose() { exposePainter_ = nullptr; }
  bool inExpose() const { return exposePainter_ != nullptr; }
  QWidget* surface() const { return surface_.data(); }

 private:
  QPointer<gui::Window> window_;
  QPointer<QWidget> surface_;
  QPainter* exposePainter_ = nullptr;
  QImage offscreen_;  // pass 1 outside an expose: one pixel, clipped away
};

// Turns the user's drag of a window's frame into the sizing messages the kit windows act on. Qt
// tells of no drag, only of resizes: a resize within kDragQuietMs of the one before starts a
// drag (kMsgSizing), kDragQuietMs without a resize ends it (kMsgExitSizeMove). A single resize
// (maximise, restore, a size set by the program) is no drag and repaints as usual.
class FrameDragWatch {
 public:
  static constexpr int kDragQuietMs = 250;
  explicit FrameDragWatch(gui::Window& window);
  // Called for every resize of the window's canvas.
  void noteResize();
  bool dragging() const { return dragging_; }
  // No drag runs and the next resize would be taken for a single one.
  bool settled() const { return !dragging_ && (!sinceResize_.isValid() || sinceResize_.elapsed() >= quietMs_); }
  // The quiet time that joins resizes into one drag and ends it, kDragQuietMs unless set. A drag
  // that runs ends this long after its last resize.
  void setQuietInterval(int ms);

 private:
  void dragEnded();

  gui::Window& window_;
  QTimer quiet_;
  QElapsedTimer sinceResize_;
  int quietMs_ = kDragQuietMs;
  bool dragging_ = false;
};

// True when the control's box and the area overlap; boxes that only touch do not.
bool CONTROLSHARESAREA(const gui::Control& control, const gui::BoundingBox& area);

enum class KitWindowKind { Top, Child, Data, Dialog, Shell };

// The repaint protocol over one of the GUI layer's window classes. Subclasses draw the whole
// canvas in PAINT through the engine they are given (the window's own, or a printer's).
template <class Base>
class GWindowBase : public Base, public KitPaintable {
 public:
  template <class... Args>
  explicit GWindowBase(KitWindowKind kind, Args&&... args) : Base(std::forward<Args>(args)...), kind_(kind) {
    initKit();
  }
  ~GWindowBase() override;

  // Draws the whole canvas. The base draws nothing.
  virtual void PAINT(GRAPHICS& /*graphics*/) {}
  // Called on each tick of timer 1 with its interval.
  virtual void TIMEREVENT(unsigned long /*intervalMs*/) {}
  // Starts or restarts timer 1; 0 stops it.
  void SETTIMER(unsigned long intervalMs);
  unsigned long timerInterval() const { return NTIMERINTERVAL_; }
  // Full repaint now: PAINT, then the children are told.
  void PAINTNEW() override;

  bool DISPATCH(const gui::DispatchEvent& event) override;
  void EXPOSE(const gui::ExposeEvent& event) override;
  void DESTROY() override;

  GRAPHICS& graphics() { return *OGRAPHICS_; }
  bool resizing() const { return LRESIZEAKTIV_; }
  const FrameDragWatch& dragWatch() const { return *dragWatch_; }
  // Whoever drives the frame instead of a user's hand (a test) sets how long the drag watch waits
  // for the next resize, so that a slow step is not taken for the drag's end.
  void setDragQuietInterval(int ms) { dragWatch_->setQuietInterval(ms); }

  const long NDEVICETYP_ = kDeviceWindow;

 protected:
  // Answers the notice of a check box or radio button whose state was set (data and dialog).
  void redrawNotifiedControl(std::int64_t controlParam);
  KitWindowKind kind() const { return kind_; }

  std::unique_ptr<CanvasDevice> device_;
  std::unique_ptr<GRAPHICS> OGRAPHICS_;

 private:
  void initKit();
  void walkChildren(const gui::BoundingBox* exposed);
  bool fullRepaintDue() const;

  KitWindowKind kind_;
  std::unique_ptr<FrameDragWatch> dragWatch_;
  long NLASTWIDTH_ = -1;
  long NLASTHEIGHT_ = -1;
  unsigned long NTIMERINTERVAL_ = 0;
  bool LRESIZEAKTIV_ = false;
  bool destroyed_ = false;
};

extern template class GWindowBase<gui::TopAppWindow>;
extern template class GWindowBase<gui::ChildAppWindow>;
extern template class GWindowBase<gui::DataWindow>;
extern template class GWindowBase<gui::DialogWindow>;
extern template class GWindowBase<gui::ShellWindow>;

class GTOPAPPWINDOW : public GWindowBase<gui::TopAppWindow> {
 public:
  explicit GTOPAPPWINDOW(gui::Window* owner = nullptr) : GWindowBase(KitWindowKind::Top, owner) {}
};

class GCHILDAPPWINDOW : public GWindowBase<gui::ChildAppWindow> {
 public:
  explicit GCHILDAPPWINDOW(gui::Window* owner = nullptr) : GWindowBase(KitWindowKind::Child, owner) {}
};

// Fixed texts, check boxes and radio buttons show the canvas through them; pictures get the
// engine's background colour. The layout calls POSTINIT once its controls exist.
class GDATAWINDOW : public GWindowBase<gui::DataWindow>, public TransparentOwner {
 public:
  explicit GDATAWINDOW(gui::Window* owner = nullptr);
  GRAPHICS* ownerGraphics() override { return OGRAPHICS_.get(); }
  // Each flag not given counts as true; a visible window repaints.
  void SETTRANSPARENT(std::optional<bool> transparent = std::nullopt,
                      std::optional<bool> backgroundColor = std::nullopt);
  void POSTINIT();
  // The surface is the canvas itself and never scrolls, so there is nothing to switch off.
  void DISABLESCROLLBARS() {}
  bool DISPATCH(const gui::DispatchEvent& event) override;
  void ACTIVATE() override { LHASFOCUS_ = true; }
  void DEACTIVATE() override { LHASFOCUS_ = false; }

  bool LHASFOCUS_ = true;
};

class GDIALOGWINDOW : public GWindowBase<gui::DialogWindow>, public TransparentOwner {
 public:
  GDIALOGWINDOW(gui::Window* owner, bool modal);
  GRAPHICS* ownerGraphics() override { return OGRAPHICS_.get(); }
  void SETTRANSPARENT(std::optional<bool> transparent = std::nullopt,
                      std::optional<bool> backgroundColor = std::nullopt);
  void POSTINIT();
  bool DISPATCH(const gui::DispatchEvent& event) override;
  void ACTIVATE() override { LHASFOCUS_ = true; }
  void DEACTIVATE() override { LHASFOCUS_ = false; }

  bool LHASFOCUS_ = true;
};

// An MDI shell whose PAINT shows in the client area behind the child windows. Its maximised kit
// children follow its frame drags.
class GSHELLWINDOW : public GWindowBase<gui::ShellWindow> {
 public:
  explicit GSHELLWINDOW(gui::Window* owner = nullptr);
  bool DISPATCH(const gui::DispatchEvent& event) override;

 private:
  void tellZoomedKitChildren(std::uint32_t message);
};

// Applies the owner's transparency flags to its controls (data and dialog windows).
void applyControlTransparency(gui::Window& owner, const TransparentOwner& flags, const GRAPHICS& graphics);

}  // namespace vdm::graphics
