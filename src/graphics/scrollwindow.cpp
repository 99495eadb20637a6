#include "graphics/scrollwindow.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vdm::graphics {

namespace {

// Offset in pixels of a thumb position over a span: the product in whole numbers first, then
// the division, made whole like every other pixel of the kit.
long offsetOf(long span, int position) {
  const std::int64_t product = static_cast<std::int64_t>(span) * position;
  return std::max(0L, whole(static_cast<double>(product) / 100.0));
}

}  // namespace

GSCROLLWINDOW::GSCROLLWINDOW(gui::Window* owner, std::optional<long> canvasWidth, std::optional<long> canvasHeight)
    : ChildAppWindow(owner) {
  // The canvas shares a grid with the scroll bars, so that a shown bar takes room from the
  // visible area rather than covering part of it.
  if (auto* box = qobject_cast<QVBoxLayout*>(Frame() != nullptr ? Frame()->layout() : nullptr)) {
    const int index = box->indexOf(Canvas());
    if (index >= 0) {
      box->removeWidget(Canvas());
      grid_ = new QGridLayout;
      grid_->setContentsMargins(0, 0, 0, 0);
      grid_->setSpacing(0);
      grid_->addWidget(Canvas(), 0, 0);
      box->insertLayout(index, grid_, 1);
      box->activate();
    }
  }
  const QSize visible = visibleSize();
  NPIXWIDTH_ = canvasWidth.value_or(visible.width());
  NPIXHEIGHT_ = canvasHeight.value_or(visible.height());
  device_ = std::make_unique<CanvasDevice>(*this, Canvas());
  OGRAPHICS_ = std::make_unique<GRAPHICS>(*device_, NPIXWIDTH_, NPIXHEIGHT_);
  dragWatch_ = std::make_unique<FrameDragWatch>(*this);
  LSIZING_ = false;
  LPAINTED_ = false;
  NVERTPOS_ = 0;
  NHORZPOS_ = 0;
}

GSCROLLWINDOW::~GSCROLLWINDOW() {
  // The bars outlive this part of the window for a moment; they must not call into it.
  for (QScrollBar* bar : {OHORZSCROLL_.data(), OVERTSCROLL_.data()}) {
    if (bar != nullptr) bar->disconnect(this);
  }
}

QSize GSCROLLWINDOW::visibleSize() const { return Canvas() != nullptr ? Canvas()->size() : QSize(0, 0); }

QScrollBar* GSCROLLWINDOW::enableScrollBar(Qt::Orientation orientation, bool enable) {
  QPointer<QScrollBar>& slot = orientation == Qt::Horizontal ? OHORZSCROLL_ : OVERTSCROLL_;
  if (grid_ == nullptr) return nullptr;
  if (!enable) {
    if (QScrollBar* bar = slot.data()) {
      bar->disconnect(this);
      bar->hide();
      grid_->removeWidget(bar);
      bar->deleteLater();
    }
    slot = nullptr;
  } else if (slot == nullptr) {
    auto* bar = new QScrollBar(orientation, Frame());
    bar->setRange(0, kScrollRangeMax);
    const bool horizontal = orientation == Qt::Horizontal;
    grid_->addWidget(bar, horizontal ? 1 : 0, horizontal ? 0 : 1);
    const auto report = [this, bar, horizontal](int type) {
      const ScrollEvent event{bar->sliderPosition(), type, true};
      if (horizontal) {
        HORIZONTALSCROLL(event);
      } else {
        VERTICALSCROLL(event);
      }
    };
    // A user's move reports the new thumb position; letting the thumb go ends the scroll.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [report](int action) { report(action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [report] { report(0); });
    slot = bar;
  }
  togglingBars_ = true;
  if (QLayout* layout = Frame()->layout()) {
    layout->invalidate();
    layout->activate();
  }
  togglingBars_ = false;
  return slot.data();
}

void GSCROLLWINDOW::TOGGLESCROLLBARS() {
  if (IsDestroyed()) return;
  // A bar that comes or goes changes the other direction's visible size: settle both.
  for (int round = 0; round < 3; ++round) {
    const bool hadHorizontal = OHORZSCROLL_ != nullptr;
    const bool hadVertical = OVERTSCROLL_ != nullptr;
    QSize visible = visibleSize();
    if (NPIXWIDTH_ > visible.width()) {
      if (OHORZSCROLL_ == nullptr) {
        if (QScrollBar* bar = enableScrollBar(Qt::Horizontal, true)) {
          bar->setValue(0);
          bar->show();
        }
      }
    } else if (OHORZSCROLL_ != nullptr) {
      enableScrollBar(Qt::Horizontal, false);
      if (OGRAPHICS_) OGRAPHICS_->NSCROLLOFFSX_ = 0;
    }
    visible = visibleSize();
    if (NPIXHEIGHT_ > visible.height()) {
      if (OVERTSCROLL_ == nullptr) {
        if (QScrollBar* bar = enableScrollBar(Qt::Vertical, true)) {
          bar->setValue(kScrollRangeMax);
          bar->show();
        }
      }
    } else if (OVERTSCROLL_ != nullptr) {
      enableScrollBar(Qt::Vertical, false);
      if (OGRAPHICS_) OGRAPHICS_->NSCROLLOFFSY_ = 0;
    }
    if (hadHorizontal == (OHORZSCROLL_ != nullptr) && hadVertical == (OVERTSCROLL_ != nullptr)) break;
  }
}

void GSCROLLWINDOW::refreshVisible() {
  const QSize visible = visibleSize();
  OGRAPHICS_->INTERNREFRESH(QRect(0, 0, visible.width(), visible.height()));
}

void GSCROLLWINDOW::PAINTNEW(std::optional<long> newWidth, std::optional<long> newHeight) {
  if (!OGRAPHICS_ || IsDestroyed()) return;
  QSize visible = visibleSize();
  if (visible.width() < kMinDrawablePixels || visible.height() < kMinDrawablePixels) return;
  const bool scrolled = OGRAPHICS_->NSCROLLOFFSX_ > 0 || OGRAPHICS_->NSCROLLOFFSY_ > 0;
  bool changed = false;
  if (newWidth && *newWidth > 0 && *newWidth != NPIXWIDTH_) {
    NPIXWIDTH_ = *newWidth;
    OGRAPHICS_->NWIDTH_ = NPIXWIDTH_;
    changed = true;
  }
  if (newHeight && *newHeight > 0 && *newHeight != NPIXHEIGHT_) {
    NPIXHEIGHT_ = *newHeight;
    OGRAPHICS_->NHEIGHT_ = NPIXHEIGHT_;
    changed = true;
  }
  if (changed) {
    TOGGLESCROLLBARS();
    if (OHORZSCROLL_) OHORZSCROLL_->setValue(0);
    if (OVERTSCROLL_) OVERTSCROLL_->setValue(kScrollRangeMax);
    OGRAPHICS_->NSCROLLOFFSX_ = 0;
    OGRAPHICS_->NSCROLLOFFSY_ = 0;
    NHORZPOS_ = 0;
    NVERTPOS_ = 0;
    visible = visibleSize();
  }
  OGRAPHICS_->SETCLIPREGION(0.0, 0.0, double(std::max<long>(NPIXWIDTH_, visible.width())),
                            double(std::max<long>(NPIXHEIGHT_, visible.height())), 0);
  OGRAPHICS_->INTERNSETDEVPAR();
  if (IsVisible() && !IsIconic()) {
    PAINT(*OGRAPHICS_);
    // PAINT drew on the screen unshifted; the section at the offsets replaces it.
    if (scrolled) refreshVisible();
    // Beyond a canvas smaller than the window only the background may show.
    if (visible.width() > NPIXWIDTH_ || visible.height() > NPIXHEIGHT_) Repaint();
  }
  if (!device_->inExpose() && Canvas() != nullptr) Canvas()->update();
}

void GSCROLLWINDOW::EXPOSE(const gui::ExposeEvent& event) {
  ChildAppWindow::EXPOSE(event);
  if (LSIZING_ || !OGRAPHICS_ || IsDestroyed()) return;
  device_->beginExpose(event.painter);
  struct EndExpose {
    CanvasDevice* device;
    ~EndExpose() { device->endExpose(); }
  } endExpose{device_.get()};

  const QSize visible = visibleSize();
  if (OGRAPHICS_->PREFRESHMEMDC_ == nullptr || !LPAINTED_) {
    PAINTNEW();
    LPAINTED_ = true;
    // Only the exposed part reached the screen; the rest comes from the bitmap next time.
    const gui::BoundingBox wholeCanvas{0, 0, visible.width(), visible.height()};
    if (event.exposedArea != wholeCanvas && Canvas() != nullptr) Canvas()->update();
    return;
  }
  if (event.painter == nullptr) return;
  // The window grew so that the offset runs past the canvas: show the canvas's far edge.
  if (OHORZSCROLL_) {
    const long span = NPIXWIDTH_ - visible.width();
    if (span <= 0) {
      OGRAPHICS_->NSCROLLOFFSX_ = 0;
      OHORZSCROLL_->setValue(0);
    } else if (whole(OGRAPHICS_->NSCROLLOFFSX_ * 100.0 / double(span)) > kScrollRangeMax) {
      OGRAPHICS_->NSCROLLOFFSX_ = span;
      OHORZSCROLL_->setValue(kScrollRangeMax);
    }
  }
  if (OVERTSCROLL_) {
    const long span = NPIXHEIGHT_ - visible.height();
    if (span <= 0) {
      OGRAPHICS_->NSCROLLOFFSY_ = 0;
      OVERTSCROLL_->setValue(kScrollRangeMax);
    } else if (kScrollRangeMax - whole(OGRAPHICS_->NSCROLLOFFSY_ * 100.0 / double(span)) <= 0) {
      OGRAPHICS_->NSCROLLOFFSY_ = span;
      OVERTSCROLL_->setValue(0);
    }
  }
  OGRAPHICS_->SETCLIPREGION(0.0, 0.0, double(std::max<long>(NPIXWIDTH_, visible.width())),
                            double(std::max<long>(NPIXHEIGHT_, visible.height())), 0);
  const gui::BoundingBox& area = event.exposedArea;
  OGRAPHICS_->INTERNREFRESH(QRect(area.left, area.bottom, area.Width(), area.Height()));
}

void GSCROLLWINDOW::RESIZE(const gui::ResizeEvent& event) {
  ChildAppWindow::RESIZE(event);
  if (!togglingBars_) TOGGLESCROLLBARS();
}

void GSCROLLWINDOW::HORIZONTALSCROLL(const ScrollEvent& event) {
  if (!event.IsWindowScroll || event.TYPE == 0 || !OGRAPHICS_) return;
  const int position = event.Position;
  if (position == NHORZPOS_) return;
  OGRAPHICS_->NSCROLLOFFSX_ = offsetOf(NPIXWIDTH_ - visibleSize().width(), position);
  refreshVisible();
  NHORZPOS_ = position;
}

void GSCROLLWINDOW::VERTICALSCROLL(const ScrollEvent& event) {
  if (!event.IsWindowScroll || event.TYPE == 0 || !OGRAPHICS_) return;
  // The thumb counts from the top, the engine's y from the bottom.
  const int position = kScrollRangeMax - event.Position;
  if (position == NVERTPOS_) return;
  OGRAPHICS_->NSCROLLOFFSY_ = offsetOf(NPIXHEIGHT_ - visibleSize().height(), position);
  refreshVisible();
  NVERTPOS_ = position;
}

bool GSCROLLWINDOW::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = ChildAppWindow::DISPATCH(event);
  switch (event.message) {
    case gui::Message::Resize:
      // Bars coming or going resize the canvas too; only the user's resizes can form a drag.
      if (!togglingBars_ && !IsDestroyed()) dragWatch_->noteResize();
      break;
    case gui::Message::StateChange:
      if (event.wParam == 0 || event.wParam == 2) Repaint();
      break;
    case gui::Message::Timer:
      if (event.wParam == 1 && NTIMERINTERVAL_ > 0) TIMEREVENT(NTIMERINTERVAL_);
      break;
    case gui::Message::User:
      if (event.userCode == kMsgSizing) {
        LSIZING_ = true;
      } else if (event.userCode == kMsgExitSizeMove) {
        if (LSIZING_) Repaint();
        LSIZING_ = false;
      }
      break;
    default:
      break;
  }
  return result;
}

void GSCROLLWINDOW::SETTIMER(unsigned long intervalMs) {
  NTIMERINTERVAL_ = intervalMs;
  if (NTIMERINTERVAL_ > 0) {
    StartTimer(1, static_cast<int>(std::min<unsigned long>(NTIMERINTERVAL_, INT_MAX)));
  } else {
    StopTimer(1);
  }
}

void GSCROLLWINDOW::DESTROY() {
  if (OGRAPHICS_) {
    OGRAPHICS_->DESTROY();
    OGRAPHICS_.reset();
  }
  for (QScrollBar* bar : {OHORZSCROLL_.data(), OVERTSCROLL_.data()}) {
    if (bar != nullptr) bar->disconnect(this);
  }
  OHORZSCROLL_ = nullptr;
  OVERTSCROLL_ = nullptr;
  SETTIMER(0);
  ChildAppWindow::DESTROY();
}

}  // namespace vdm::graphics
