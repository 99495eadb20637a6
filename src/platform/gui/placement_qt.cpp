#include "platform/gui/placement_qt.h"
#include "platform/gui/infront.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::gui {
namespace {

constexpr char kControlsLocked[] = "vdmControlsLocked";
constexpr char kCaptionFlags[] = "vdmCaptionFlags";

QRect primaryMonitor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect();
}

QRect allMonitors() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return QGuiApplication::screens().size() > 1 ? screen->virtualGeometry() : screen->geometry();
}

int captionHeight() {
  const QStyle* style = QApplication::style();
  return style != nullptr ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
}

// The shell's canvas when the window lives inside the shell, else null (its origin counts on the desktop).
QWidget* shellCanvasOf(const Window& window) {
  const QMdiSubWindow* sub = window.SubWindow();
  return sub != nullptr && sub->mdiArea() != nullptr ? sub->mdiArea()->viewport() : nullptr;
}

QRect screenRectOf(const QWidget* widget) {
  return widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// A rectangle on the screen (Qt's y downward) in the coordinates the window's origin counts in, as
// Window::Origin measures them.
BoundingBox inOriginSpace(const Window& window, QRect onScreen) {
  int areaHeight = 0;
  if (const QWidget* canvas = shellCanvasOf(window)) {
    onScreen.translate(-canvas->mapToGlobal(QPoint(0, 0)));
    areaHeight = canvas->height();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    areaHeight = screen->virtualGeometry().height();
  }
  const int bottom = flipY(areaHeight, onScreen.y(), onScreen.height());
  return {onScreen.x(), bottom, onScreen.x() + onScreen.width(), bottom + onScreen.height()};
}

BoundingBox shellCanvasBox(const QWidget* canvas) { return {0, 0, canvas->width(), canvas->height()}; }

QMargins framesMargins(const QWidget* top) {
  const QRect frame = top->frameGeometry();
  const QRect client = top->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// What the window manager puts around a top-level window: the window's own frame once it has been
// shown and framed, else the frame of another shown window of the program (the manager frames them
// alike); none without a manager.
QMargins desktopFrameMargins(const QWidget* top) {
  if (top != nullptr && top->isWindow() && top->isVisible() && top->frameGeometry() != top->geometry()) {
    return framesMargins(top);
  }
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other->isVisible() && other->isWindow() && other->frameGeometry() != other->geometry()) {
      return framesMargins(other);
    }
  }
  return {};
}

QRect belowCaption(QRect box) {
  box.setTop(box.top() + std::min(captionHeight(), box.height()));
  return box;
}

void setCaptionFlags(QWidget* top, Qt::WindowFlags flags) {
  if (top->isWindow()) {
    // Changing a shown window's flags the ordinary way hides it, which would end a running modal dialog.
    top->overrideWindowFlags(flags);
    if (QWindow* handle = top->windowHandle()) handle->setFlags(flags);
    return;
  }
  const bool shown = top->isVisible();
  top->setWindowFlags(flags);
  if (shown) top->show();
}

bool takesPartInLock(const Control* control, const std::vector<const Control*>& exceptions) {
  if (control == nullptr || control->Widget() == nullptr) return false;
  if (dynamic_cast<const FixedText*>(control) != nullptr || dynamic_cast<const GroupBox*>(control) != nullptr) {
    return false;
  }
  return std::find(exceptions.begin(), exceptions.end(), control) == exceptions.end();
}

}  // namespace

int GETFIRSTMONITORWIDTH() { return primaryMonitor().width(); }
int GETFIRSTMONITORHEIGHT() { return primaryMonitor().height(); }
int GETMONITORWIDTH() { return allMonitors().width(); }
int GETMONITORHEIGHT() { return allMonitors().height(); }

BoundingBox placementArea(const Window& window) {
  if (const QWidget* canvas = shellCanvasOf(window)) return shellCanvasBox(canvas);
  // Origins and sizes count without the window manager's frame, which must stay on the screen
  // too: a title bar above the screen's edge is out of reach, and the manager would move the
  // window down, away from the place it saved.
  return inOriginSpace(window, allMonitors().marginsRemoved(desktopFrameMargins(window.TopWidget())));
}

BoundingBox centringArea(const Window& window) {
  if (const QWidget* canvas = shellCanvasOf(window)) return shellCanvasBox(canvas);
  const Window* owner = window.Owner();
  const QWidget* ownerTop = owner != nullptr ? owner->TopWidget() : nullptr;
  if (ownerTop != nullptr && ownerTop->isVisible()) return inOriginSpace(window, belowCaption(screenRectOf(ownerTop)));
  return inOriginSpace(window, belowCaption(primaryMonitor()));
}

BoundingBox primaryMonitorArea(const Window& window) { return inOriginSpace(window, primaryMonitor()); }

void STEPASIDE(Window& window, const QWidget& seen, std::initializer_list<Side> sides) {
  QWidget* top = window.TopWidget();
  if (top == nullptr || !top->isWindow() || !seen.isVisible()) return;
  const QRect keep = screenRectOf(&seen);
  // Before the desktop has framed the window, another window's frame tells what it will take.
  const QMargins margins = desktopFrameMargins(top);
  const QRect frame = top->geometry().marginsAdded(margins);
  if (!frame.intersects(keep)) return;
  const QScreen* screen = QGuiApplication::screenAt(keep.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const auto onScreen = [&room](int from, int length, int low, int high) {
    return std::clamp(from, low, std::max(low, high + 1 - length));
  };
  const int x = onScreen(frame.x(), frame.width(), room.left(), room.right());
  const int y = onScreen(frame.y(), frame.height(), room.top(), room.bottom());
  const auto covered = [&keep](const QRect& place) {
    const QRect both = place.intersected(keep);
    return both.isEmpty() ? 0LL : 1LL * both.width() * both.height();
  };
  std::optional<QRect> best;
  for (const Side side : sides) {
    QPoint corner(x, y);
    switch (side) {
      case Side::Right:
        corner.setX(keep.right() + 1);
        break;
      case Side::Left:
        corner.setX(keep.left() - frame.width());
        break;
      case Side::Above:
        corner.setY(keep.top() - frame.height());
        break;
      case Side::Below:
        corner.setY(keep.bottom() + 1);
        break;
    }
    const QRect place(corner, frame.size());
    if (room.contains(place)) {
      best = place;
      break;
    }
    const QRect pulled(QPoint(onScreen(corner.x(), frame.width(), room.left(), room.right()),
                              onScreen(corner.y(), frame.height(), room.top(), room.bottom())),
                       frame.size());
    if (!best || covered(pulled) < covered(*best)) best = pulled;
  }
  if (!best || covered(*best) >= covered(frame)) return;
  top->setGeometry(QRect(best->topLeft() + QPoint(margins.left(), margins.top()), top->size()));
}

QWidget* workingWindow(const QWidget* except) {
  const auto counts = [except](const QWidget* top) {
    return top != nullptr && top != except && top->isVisible() && !top->isMinimized() &&
           !top->testAttribute(Qt::WA_ShowWithoutActivating);
  };
  if (QWidget* active = QApplication::activeWindow(); counts(active)) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(top) != nullptr && counts(top)) return top;
  }
  return nullptr;
}

namespace {

// The windows that tell the user something. Without a window manager the last window raised or
// shown stands in front, whoever it belongs to: after each other window of the program that comes
// up (a dialog, a tool window, the question of a box) they are raised again, once it is shown. A
// window manager raises the window it activates over the windows of any other it belongs to (the
// dialog a run was started from, back over the shell that took the run's result): after each
// activation of another window of the program they are raised again too.
class MessageWindows : public QObject {
 public:
  // The one list of the application, made with it and gone with it; null without an application.
  static MessageWindows* instance() {
    static QPointer<MessageWindows> windows;
    if (windows.isNull() && QCoreApplication::instance() != nullptr) {
      windows = new MessageWindows(QCoreApplication::instance());
    }
    return windows.data();
  }
  void add(QWidget& top) {
    std::erase_if(windows_, [](const QPointer<QWidget>& window) { return window.isNull(); });
    windows_.emplace_back(&top);
  }
  void raise() const {
    // Platforms without a stacking order (the offscreen one of tests) only complain about raise.
    if (QGuiApplication::platformName() == "offscreen") return;
    for (const QPointer<QWidget>& window : windows_) {
      if (window != nullptr && window->isVisible()) window->raise();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      const auto* shown = static_cast<QWidget*>(watched);
      // Popups (menus, lists, tips) stay in front of everything while they are open.
      const Qt::WindowType type = shown->windowType();
      if (shown->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && !holds(shown) &&
          anyShown()) {
        // The show event comes before the window is mapped: raised once it is.
        QMetaObject::invokeMethod(
            this, [this] { raise(); }, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  explicit MessageWindows(QObject* application) : QObject(application) {
    application->installEventFilter(this);
    if (auto* guiApplication = qobject_cast<QGuiApplication*>(application)) {
      connect(guiApplication, &QGuiApplication::focusWindowChanged, this, [this](const QWindow* focused) {
        if (focused == nullptr || !anyShown() || holds(focused)) return;
        const Qt::WindowType type = focused->type();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) raise();
      });
    }
  }
  bool holds(const QWidget* top) const {
    return std::any_of(windows_.begin(), windows_.end(), [top](const QPointer<QWidget>& w) { return w == top; });
  }
  bool holds(const QWindow* top) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [top](const QPointer<QWidget>& w) { return w != nullptr && w->windowHandle() == top; });
  }
  bool anyShown() const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [](const QPointer<QWidget>& w) { return w != nullptr && w->isVisible(); });
  }

  std::vector<QPointer<QWidget>> windows_;
};

}  // namespace

void MAKEMESSAGEWINDOW(QWidget& top) {
  if (top.isWindow() && (top.windowFlags() & Qt::WindowType_Mask) == Qt::Window) {
    top.setWindowFlags((top.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  }
  if (MessageWindows* windows = MessageWindows::instance(); windows != nullptr && top.isWindow()) windows->add(top);
}

void raiseMessageWindows() {
  if (const MessageWindows* windows = MessageWindows::instance()) windows->raise();
}

void SHOWINFRONT(QWidget& top) {
  if (!top.isWindow()) return;
  if (!top.isVisible()) {
    if (QWidget* owner = workingWindow(&top)) {
      top.createWinId();
      owner->createWinId();
      if (top.windowHandle() != nullptr) top.windowHandle()->setTransientParent(owner->windowHandle());
    }
    top.show();
  }
  // Platforms without a stacking order (the offscreen one of tests) only complain about raise.
  if (QGuiApplication::platformName() != "offscreen") top.raise();
}

Dimension PLACEFRAME(Window& window, int x, int yFromTop) {
  QWidget* top = window.TopWidget();
  if (top == nullptr) return {};
  if (!top->isWindow()) {
    top->move(x, yFromTop);
    return {top->width(), top->height()};
  }
  // The area is placed, not the frame: Qt's own placement of a frame relies on margins it may not
  // know yet for this window, and a window placed by its area while it takes the frame for none
  // comes up with its title bar above the point.
  const QMargins margins = desktopFrameMargins(top);
  top->setGeometry(QRect(QPoint(x + margins.left(), yFromTop + margins.top()), top->size()));
  return {top->width() + margins.left() + margins.right(), top->height() + margins.top() + margins.bottom()};
}

int DISABLECAPTIONEXIT(Window* window) {
  QWidget* top = window != nullptr ? window->TopWidget() : nullptr;
  if (top == nullptr) return 0;
  const Qt::WindowFlags flags = top->windowFlags();
  if (!top->property(kCaptionFlags).isValid()) top->setProperty(kCaptionFlags, flags.toInt());
  setCaptionFlags(top, (flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
  return 0;
}

int ENABLECAPTIONEXIT(Window* window) {
  QWidget* top = window != nullptr ? window->TopWidget() : nullptr;
  if (top == nullptr) return 0;
  const QVariant saved = top->property(kCaptionFlags);
  const Qt::WindowFlags flags = saved.isValid()
                                    ? Qt::WindowFlags::fromInt(saved.toInt())
                                    : top->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  top->setProperty(kCaptionFlags, QVariant());
  setCaptionFlags(top, flags);
  return 0;
}

void DISABLEALLACTIVCONTROLS(Window& window, const std::vector<const Control*>& exceptions) {
  for (Control* control : window.GetAllChildren()) {
    if (takesPartInLock(control, exceptions)) control->HoldDisabled();
  }
  window.setProperty(kControlsLocked, true);
}

void ENABLEALLACTIVCONTROLS(Window& window, const std::vector<const Control*>& exceptions) {
  const bool locked = window.property(kControlsLocked).toBool();
  for (Control* control : window.GetAllChildren()) {
    if (control == nullptr || control->Widget() == nullptr) continue;
    // A hold always ends here, so no control stays locked past its window's unlock.
    if (control->ReleaseHold() || locked) continue;
    if (takesPartInLock(control, exceptions)) control->Enable();
  }
  window.setProperty(kControlsLocked, QVariant());
}

Dimension GETTEXTSIZE(const Control* control, const std::string& text) {
  return control != nullptr ? control->SizeText(text) : Dimension{};
}

}  // namespace vdm::gui
