#include "graphics/windowbases.h"

#include "platform/gui/controls.h"

#include <QApplication>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>

#include <type_traits>

namespace vdm::graphics {

namespace {

QRect qtRectOf(const gui::BoundingBox& box) { return QRect(box.left, box.bottom, box.Width(), box.Height()); }

// The window among the owner's windows whose frame is `widget`, if any.
gui::Window* windowOfWidget(gui::Window& owner, QWidget* widget) {
  for (gui::Window* window : owner.OwnedWindows()) {
    if (window->TopWidget() == widget || window->Frame() == widget) return window;
  }
  return nullptr;
}

bool isPicture(const gui::Control* control) {
  return dynamic_cast<const gui::FixedIcon*>(control) != nullptr ||
         dynamic_cast<const gui::FixedBitmap*>(control) != nullptr;
}

bool isEdit(const gui::Control* control) {
  return dynamic_cast<const gui::SingleLineEdit*>(control) != nullptr ||
         dynamic_cast<const gui::MultiLineEdit*>(control) != nullptr;
}

}  // namespace

void repaintKitControl(QWidget& control) {
  const auto* kitControl = dynamic_cast<const gui::Control*>(&control);
  const gui::Window* owner = kitControl != nullptr ? kitControl->Owner() : nullptr;
  if (owner != nullptr && owner->IsExposing()) return;
  control.update();
}

// ---------------------------------------------------------------- device

CanvasDevice::CanvasDevice(gui::Window& window, QWidget* surface)
    : GraphicsDevice(kDeviceWindow), window_(&window), surface_(surface), offscreen_(1, 1, QImage::Format_RGB32) {
  // The engine reads the screen's pixels per inch from pass 1, inside an expose or not.
  const int dpi = surface != nullptr ? surface->logicalDpiX() : 96;
  const int dotsPerMeter = static_cast<int>(dpi * kInchesPerMeter + 0.5);
  offscreen_.setDotsPerMeterX(dotsPerMeter);
  offscreen_.setDotsPerMeterY(dotsPerMeter);
}

QSize CanvasDevice::CanvasArea() const { return surface_ ? surface_->size() : QSize(0, 0); }

std::unique_ptr<DrawContext> CanvasDevice::passOneContext() {
  if (!surface_) return nullptr;
  const int height = surface_->height();
  if (exposePainter_ != nullptr) return std::make_unique<DrawContext>(exposePainter_, height);
  QPointer<QWidget> surface = surface_;
  return std::make_unique<DrawContext>(&offscreen_, height, nullptr, [surface] {
    if (surface) surface->update();
  });
}

void CanvasDevice::setBackgroundBrush(const QColor& color) {
  GraphicsDevice::setBackgroundBrush(color);
  // Only a change: setting the brush asks for a repaint, and this runs inside every full repaint.
  if (window_ && window_->Background().color() != color) window_->SetBackground(QBrush(color));
}

FrameDragWatch::FrameDragWatch(gui::Window& window) : window_(window) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kDragQuietMs);
  QObject::connect(&quiet_, &QTimer::timeout, &window, [this] { dragEnded(); });
}

void FrameDragWatch::noteResize() {
  if (window_.IsDestroyed() || !window_.IsVisible()) return;
  const bool burst = sinceResize_.isValid() && sinceResize_.elapsed() < quietMs_;
  sinceResize_.start();
  if (dragging_) {
    quiet_.start();
  } else if (burst) {
    dragging_ = true;
    quiet_.start();
    constexpr std::int64_t kEdgeBottomRight = 8;
    window_.SendMessage(kMsgSizing, kEdgeBottomRight, 0);
  }
}

void FrameDragWatch::setQuietInterval(int ms) {
  quietMs_ = ms;
  // A running timer starts again with the new interval.
  quiet_.setInterval(ms);
}

void FrameDragWatch::dragEnded() {
  if (!dragging_) return;
  dragging_ = false;
  if (!window_.IsDestroyed()) window_.SendMessage(kMsgExitSizeMove, 0, 0);
}

bool CONTROLSHARESAREA(const gui::Control& control, const gui::BoundingBox& area) {
  return control.ControlArea().Intersects(area);
}

// ---------------------------------------------------------------- protocol

template <class Base>
GWindowBase<Base>::~GWindowBase() = default;

template <class Base>
void GWindowBase<Base>::initKit() {
  installTransparentControlHooks();
  QWidget* surface = this->Canvas();
  if constexpr (std::is_base_of_v<gui::ShellWindow, Base>) {
    if (QMdiArea* area = this->MdiArea()) surface = area->viewport();
  }
  device_ = std::make_unique<CanvasDevice>(*this, surface);
  OGRAPHICS_ = std::make_unique<GRAPHICS>(*device_);
  dragWatch_ = std::make_unique<FrameDragWatch>(*this);
}

template <class Base>
void GWindowBase<Base>::SETTIMER(unsigned long intervalMs) {
  NTIMERINTERVAL_ = intervalMs;
  if (NTIMERINTERVAL_ > 0) {
    this->StartTimer(1, static_cast<int>(std::min<unsigned long>(NTIMERINTERVAL_, 0x7FFFFFFF)));
  } else {
    this->StopTimer(1);
  }
}

template <class Base>
bool GWindowBase<Base>::fullRepaintDue() const {
  const QSize canvas = device_->CanvasArea();
  return OGRAPHICS_->PREFRESHMEMDC_ == nullptr || canvas.width() != NLASTWIDTH_ || canvas.height() != NLASTHEIGHT_;
}

template <class Base>
bool GWindowBase<Base>::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = Base::DISPATCH(event);
  const bool formWindow = kind_ == KitWindowKind::Data || kind_ == KitWindowKind::Dialog;
  switch (event.message) {
    case gui::Message::Timer:
      if (event.wParam == 1 && NTIMERINTERVAL_ > 0) TIMEREVENT(NTIMERINTERVAL_);
      break;
    case gui::Message::StateChange:
      // Restored (0) or maximised (2): the next expose decides between bitmap and PAINT.
      if (event.wParam == 0 || event.wParam == 2) this->Repaint();
      break;
    case gui::Message::Activate:
      if (formWindow) this->Repaint();
      break;
    case gui::Message::Resize:
      if (!destroyed_) dragWatch_->noteResize();
      break;
    case gui::Message::User:
      if (event.userCode == kMsgSizing) {
        LRESIZEAKTIV_ = true;
      } else if (event.userCode == kMsgExitSizeMove) {
        // A data or dialog window repaints after a plain move as well.
        if (LRESIZEAKTIV_ || formWindow) this->Repaint();
        LRESIZEAKTIV_ = false;
      }
      break;
    default:
      break;
  }
  return result;
}

template <class Base>
void GWindowBase<Base>::EXPOSE(const gui::ExposeEvent& event) {
  Base::EXPOSE(event);
  if (LRESIZEAKTIV_ || destroyed_) return;
  device_->beginExpose(event.painter);
  struct EndExpose {
    CanvasDevice* device;
    ~EndExpose() { device->endExpose(); }
  } endExpose{device_.get()};

  const QSize canvas = device_->CanvasArea();
  if (fullRepaintDue()) {
    PAINTNEW();
    NLASTWIDTH_ = canvas.width();
    NLASTHEIGHT_ = canvas.height();
    // Only the exposed part reached the screen; the rest comes from the new bitmap next time.
    const gui::BoundingBox whole{0, 0, canvas.width(), canvas.height()};
    if (OGRAPHICS_->PREFRESHMEMDC_ != nullptr && event.exposedArea != whole && device_->surface() != nullptr) {
      device_->surface()->update();
    }
    return;
  }
  if (event.painter == nullptr) return;
  // The shell copies its whole client area: the MDI area may scroll children over any part.
  const gui::BoundingBox area =
      kind_ == KitWindowKind::Shell ? gui::BoundingBox{0, 0, canvas.width(), canvas.height()} : event.exposedArea;
  OGRAPHICS_->INTERNREFRESH(qtRectOf(area));
  walkChildren(&area);
}

template <class Base>
void GWindowBase<Base>::PAINTNEW() {
  if (destroyed_ || !OGRAPHICS_) return;
  OGRAPHICS_->INTERNSETDEVPAR();
  if (OGRAPHICS_->ODIM_.width() < kMinDrawablePixels || OGRAPHICS_->ODIM_.height() < kMinDrawablePixels) return;
  // A clip narrowed by the last PAINT must not carry over into this one.
  OGRAPHICS_->SETCLIPREGION(0.0, 0.0, double(OGRAPHICS_->ODIM_.width()), double(OGRAPHICS_->ODIM_.height()), 0, 0);
  bool draw = false;
  switch (kind_) {
    case KitWindowKind::Top:
    case KitWindowKind::Child:
    case KitWindowKind::Shell:
      draw = !this->IsIconic() && this->IsVisible();
      break;
    case KitWindowKind::Data:
    case KitWindowKind::Dialog:
      draw = !this->IsIconic();
      break;
  }
  if (draw) PAINT(*OGRAPHICS_);
  // Top and child windows tell their children even when nothing was drawn.
  if (draw || kind_ == KitWindowKind::Top || kind_ == KitWindowKind::Child) walkChildren(nullptr);
  if (!device_->inExpose() && device_->surface() != nullptr) device_->surface()->update();
}

template <class Base>
void GWindowBase<Base>::walkChildren(const gui::BoundingBox* exposed) {
  QWidget* surface = device_->surface();
  if (surface == nullptr) return;
  // Inside an expose Qt paints every child over the canvas right after it, so only the kit's
  // own controls, which copy the canvas under themselves, need to be told.
  const bool inExpose = device_->inExpose();
  for (QObject* child : surface->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr) continue;
    auto* control = dynamic_cast<gui::Control*>(widget);
    gui::Window* window = control == nullptr ? windowOfWidget(*this, widget) : nullptr;
    // A child the GUI layer did not create is skipped; the children after it still repaint.
    if (control == nullptr && window == nullptr) continue;
    if (widget->isHidden()) continue;
    if (exposed != nullptr && (control == nullptr || !CONTROLSHARESAREA(*control, *exposed))) continue;
    if (auto* kit = dynamic_cast<KitPaintable*>(control)) {
      kit->PAINTNEW();
    } else if (window == nullptr || dynamic_cast<KitPaintable*>(window) == nullptr) {
      if (exposed == nullptr && !inExpose) widget->update();
    }
  }
}

template <class Base>
void GWindowBase<Base>::redrawNotifiedControl(std::int64_t controlParam) {
  for (gui::Control* control : this->GetAllChildren()) {
    if (reinterpret_cast<std::intptr_t>(control) != controlParam) continue;
    if (!control->HasFocus() && control->IsVisible()) control->Widget()->update();
    return;
  }
}

template <class Base>
void GWindowBase<Base>::DESTROY() {
  if (!destroyed_) {
    destroyed_ = true;
    // The engine stays as an object that draws nowhere, so late calls of a subclass are harmless.
    OGRAPHICS_->DESTROY();
    SETTIMER(0);
  }
  Base::DESTROY();
}

template class GWindowBase<gui::TopAppWindow>;
template class GWindowBase<gui::ChildAppWindow>;
template class GWindowBase<gui::DataWindow>;
template class GWindowBase<gui::DialogWindow>;
template class GWindowBase<gui::ShellWindow>;

// ---------------------------------------------------------------- transparency of form windows

void applyControlTransparency(gui::Window& owner, const TransparentOwner& flags, const GRAPHICS& graphics) {
  const QColor classBackground = QApplication::palette().color(QPalette::Window);
  for (gui::Control* control : owner.GetAllChildren()) {
    QWidget* widget = control->Widget();
    if (isEdit(control)) continue;
    QPalette palette = widget->palette();
    if (!flags.LTRANSPARENT_) {
      widget->setAutoFillBackground(true);
      palette.setColor(QPalette::Window, classBackground);
    } else if (isPicture(control)) {
      widget->setAutoFillBackground(true);
      palette.setColor(QPalette::Window,
                       flags.LBACKGROUNDCOLOR_ ? GRAPHICS::qcolor(graphics.NBACKGRCOLOR_) : classBackground);
    } else {
      widget->setAutoFillBackground(false);
    }
    widget->setPalette(palette);
  }
}

namespace {

template <class Window>
void setTransparent(Window& window, std::optional<bool> transparent, std::optional<bool> backgroundColor) {
  window.LTRANSPARENT_ = transparent.value_or(true);
  window.LBACKGROUNDCOLOR_ = backgroundColor.value_or(true);
  applyControlTransparency(window, window, window.graphics());
  if (window.IsVisible()) window.Repaint();
}

}  // namespace

GDATAWINDOW::GDATAWINDOW(gui::Window* owner) : GWindowBase(KitWindowKind::Data, owner) {
  OGRAPHICS_->SETBACKGROUNDCOLOR(7);
}

void GDATAWINDOW::SETTRANSPARENT(std::optional<bool> transparent, std::optional<bool> backgroundColor) {
  setTransparent(*this, transparent, backgroundColor);
}

void GDATAWINDOW::POSTINIT() { applyControlTransparency(*this, *this, *OGRAPHICS_); }

bool GDATAWINDOW::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = GWindowBase::DISPATCH(event);
  if (event.message == gui::Message::User && event.userCode == kMsgUser && event.wParam == kUserCheckStateSet) {
    redrawNotifiedControl(event.lParam);
  }
  return result;
}

GDIALOGWINDOW::GDIALOGWINDOW(gui::Window* owner, bool modal) : GWindowBase(KitWindowKind::Dialog, owner, modal) {
  OGRAPHICS_->SETBACKGROUNDCOLOR(15);
}

void GDIALOGWINDOW::SETTRANSPARENT(std::optional<bool> transparent, std::optional<bool> backgroundColor) {
  setTransparent(*this, transparent, backgroundColor);
}

void GDIALOGWINDOW::POSTINIT() { applyControlTransparency(*this, *this, *OGRAPHICS_); }

bool GDIALOGWINDOW::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = GWindowBase::DISPATCH(event);
  if (event.message == gui::Message::User && event.userCode == kMsgUser && event.wParam == kUserCheckStateSet) {
    redrawNotifiedControl(event.lParam);
  }
  return result;
}

// ---------------------------------------------------------------- shell

GSHELLWINDOW::GSHELLWINDOW(gui::Window* owner) : GWindowBase(KitWindowKind::Shell, owner) {
  OGRAPHICS_->SETBACKGROUNDCOLOR(7);
}

void GSHELLWINDOW::tellZoomedKitChildren(std::uint32_t message) {
  for (gui::Window* child : GetAllChildWindows()) {
    if (dynamic_cast<KitPaintable*>(child) == nullptr || !child->IsZoomed()) continue;
    if (message == kMsgSizing) {
      constexpr std::int64_t kEdgeBottomRight = 8;
      child->SendMessage(kMsgSizing, kEdgeBottomRight, 0);
    } else {
      child->SendMessage(message, 0, 0);
    }
  }
}

bool GSHELLWINDOW::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = GWindowBase::DISPATCH(event);
  if (event.message == gui::Message::User && event.userCode == kMsgSizing) {
    tellZoomedKitChildren(kMsgSizing);
  } else if (event.message == gui::Message::User && event.userCode == kMsgExitSizeMove) {
    tellZoomedKitChildren(kMsgExitSizeMove);
  } else if (event.message == gui::Message::StateChange && (event.wParam == 0 || event.wParam == 2)) {
    tellZoomedKitChildren(kMsgSizing);
    tellZoomedKitChildren(kMsgExitSizeMove);
  }
  return result;
}

}  // namespace vdm::graphics
