/*
 * Ties a program-level Window object to the Qt widgets that stand for it: a frame (main window,
 * plain widget or dialog) and a canvas inside it, with an MDI sub-window around the frame when the
 * shell hosts it. Qt events enter through the frame and canvas classes at the end, which call the
 * window's route methods; these build a DispatchEvent, offer it to DISPATCH and go on to a
 * specific handler such as KEYDOWN or RESIZE if it returns true. Closing runs from routeClose,
 * which may refuse, to Destroy, which sets destroyed_ so that later closes, ticks and posted
 * messages do nothing. Coordinates are flipped on the way in and out, and layouts are activated by
 * hand because sizes are read while widgets may still be hidden.
 */
#include "platform/gui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "platform/gui/controls.h"
#include "platform/gui/convert_p.h"
#include "platform/gui/frames_p.h"
#include "platform/gui/menu.h"
#include "platform/gui/statusbar.h"

namespace vdm::gui {

namespace {

// Qt hands out the number at start-up, so it cannot collide with another registered event type;
// Window::event recognises posted messages by it.
const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// The program's frame window, the owner of every window created without one.
QPointer<ShellWindow>& theShell() {
  // The guarded pointer turns null when the shell is deleted, so a ShellWindow built afterwards
  // can take the place.
  static QPointer<ShellWindow> shell;
  return shell;
}

// Carries one posted message through Qt's event queue. The queue deletes the event after delivery,
// so the three values are held in the event itself.
class MessageEvent : public QEvent {
 public:
  MessageEvent(std::uint32_t code, std::int64_t wParam, std::int64_t lParam)
      : QEvent(kMessageEventType), code_(code), wParam_(wParam), lParam_(lParam) {}
  std::uint32_t code_;
  std::int64_t wParam_;
  std::int64_t lParam_;
};

// Folds a name to upper case so that commands and controls are found whatever the case: "Save" and
// "SAVE" share the key "SAVE". The byte goes through unsigned char because toupper is undefined
// for negative values.
std::string commandKey(const std::string& name) {
  std::string key = name;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

Dimension toDimension(const QSize& size) { return {size.width(), size.height()}; }

// Lays out the widgets from the window down to `widget` now; hidden widgets get no resize
// events, so each level is placed after the one that holds it.
void activateLayouts(QWidget* widget) {
  std::vector<QWidget*> chain;
  // Collects from the inside out and stops at the first widget that is a window of its own; what
  // lies above it has no say in the layout.
  for (QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
  // Walks the chain backwards, outermost first, because an inner layout can only be right once its
  // holder has its final size.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (QLayout* layout = (*it)->layout()) {
      // Drops the cached size hints first; activate does nothing for a layout that still believes
      // it is up to date.
      layout->invalidate();
      layout->activate();
    }
  }
}

// Lets go of a split bar: the split window hears of it through DISPATCH.
class SplitBarWatcher : public QObject {
 public:
  // Parented to the window, so it goes away with it and needs no deletion elsewhere.
  SplitBarWatcher(Window* window) : QObject(window), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && window_ != nullptr) {
      DispatchEvent dispatch;
      dispatch.message = Message::SplitBarReleased;
      dispatch.qtEvent = event;
      window_->DISPATCH(dispatch);
    }
    // The base filter returns false, so the splitter handle still receives the release and ends
    // its drag.
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<Window> window_;
};

}  // namespace

// The inverse of boxFromQtRect: the origin is the box's lower left corner, and flipY needs the
// item's own height as well as the area's to reach the upper edge Qt counts from.
QRect qtRectFromBox(Point origin, Dimension size, int areaHeight) {
  return {origin.x, flipY(areaHeight, origin.y, size.height), size.width, size.height};
}

BoundingBox boxFromQtRect(const QRect& rect, int areaHeight) {
  // The box stores its lower edge first; the upper one is that plus the height, so y grows upwards
  // in the result.
  const int bottom = flipY(areaHeight, rect.y(), rect.height());
  return {rect.x(), bottom, rect.x() + rect.width(), bottom + rect.height()};
}

// ---------------------------------------------------------------------------------------------
// Window

Window::Window(Window* owner, FrameKind kind, bool modal) : QObject(owner), kind_(kind), owner_(owner) {
  background_ = QApplication::palette().window();
  QWidget* ownerTop = owner != nullptr ? owner->TopWidget() : nullptr;
  QWidget* frame = nullptr;
  QWidget* canvas = nullptr;
  switch (kind) {
    case FrameKind::Top:
    case FrameKind::Shell: {
      auto* main = new MainFrame(this, ownerTop);
      if (kind == FrameKind::Shell) {
        canvas = new ShellCanvas(this, main);
      } else {
        canvas = new CanvasWidget(this, main);
      }
      main->setCentralWidget(canvas);
      frame = main;
      break;
    }
    case FrameKind::Child: {
      // A child is placed inside the MDI area only when its owner is a shell; with another owner,
      // or none, it becomes a separate top-level window.
      QMdiArea* mdi = owner != nullptr && dynamic_cast<ShellWindow*>(owner) != nullptr
                          ? static_cast<ShellWindow*>(owner)->MdiArea()
                          : nullptr;
      auto* plain = new PlainFrame(this, mdi != nullptr ? nullptr : ownerTop, mdi != nullptr ? Qt::Widget : Qt::Window);
      canvas = new CanvasWidget(this, plain);
      auto* layout = new QVBoxLayout(plain);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(canvas);
      if (mdi != nullptr) {
        // The area wraps the frame in a sub-window of its own, which from here on is what
        // TopWidget returns.
        QMdiSubWindow* sub = mdi->addSubWindow(plain);
        // Closing must not delete the sub-window: this object keeps using it and deletes it in the
        // destructor.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        subWindow_ = sub;
      }
      frame = plain;
      break;
    }
    case FrameKind::Dialog:
      // DialogWindow installs its own frame.
      break;
  }
  // For a dialog both pointers are still null here; the DialogWindow constructor calls
  // installFrame itself once its frame exists.
  if (frame != nullptr) installFrame(frame, canvas);
  (void)modal;
}

Window::~Window() {
  // A window deleted without having been closed still announces its end, and one that went through
  // Destroy does not announce it twice. DESTROY is not called on this path.
  if (!destroyed_) {
    destroyed_ = true;
    emit ended();
  }
  for (auto& [id, timer] : timers_) delete timer;
  timers_.clear();
  // For a hosted window this deletes the sub-window together with the frame inside it. If Qt has
  // already deleted the widget along with its parent widget, the guarded pointers read null and
  // nothing is deleted twice.
  if (QWidget* top = TopWidget()) delete top;
}

// The pointers have to be stored before SetCanvasSize, which measures through them and returns
// without effect while they are null. The 400 by 300 applies to the canvas; the frame comes out
// larger by its bars and borders.
void Window::installFrame(QWidget* frame, QWidget* canvas) {
  frame_ = frame;
  canvas_ = canvas;
  canvas->setFocusPolicy(Qt::ClickFocus);
  SetCanvasSize({400, 300});
}

// The widget that carries position, size, visibility and window state: the MDI sub-window when
// there is one, otherwise the frame. Null once Qt has deleted it, so callers test the result.
QWidget* Window::TopWidget() const {
  if (subWindow_ != nullptr) return subWindow_.data();
  return frame_.data();
}

std::string Window::Caption() const { return frame_ ? frame_->windowTitle().toStdString() : std::string(); }

// Caption reads the title back from the frame, while a sub-window draws its own title bar, so both
// are given the text.
void Window::SetCaption(const std::string& caption) {
  if (!frame_) return;
  frame_->setWindowTitle(QString::fromStdString(caption));
  if (subWindow_) subWindow_->setWindowTitle(QString::fromStdString(caption));
}

QIcon Window::Icon() const { return frame_ ? frame_->windowIcon() : QIcon(); }

void Window::SetIcon(const QIcon& icon) {
  if (!frame_) return;
  frame_->setWindowIcon(icon);
  if (subWindow_) subWindow_->setWindowIcon(icon);
}

void Window::SetBackground(const QBrush& brush) {
  background_ = brush;
  if (canvas_) canvas_->update();
}

QFont Window::Font() const { return canvas_ ? canvas_->font() : QFont(); }

void Window::SetFont(const QFont& font) {
  if (canvas_) canvas_->setFont(font);
}

void Window::Show(ShowState state) {
  QWidget* top = TopWidget();
  if (top == nullptr) return;
  // Qt does not show a child that was hidden explicitly along with its parent, so the frame inside
  // a sub-window is shown in its own right.
  if (subWindow_ && frame_) frame_->show();
  switch (state) {
    case ShowState::Minimized:
      top->showMinimized();
      break;
    case ShowState::Maximized:
      top->showMaximized();
      break;
    case ShowState::Centered:
      // Centring comes before showing, so the window does not appear in one place and jump to
      // another.
      centreOnOwner();
      top->showNormal();
      break;
    case ShowState::Normal:
      // A plain show would leave a minimised or maximised window in that state; showNormal is what
      // brings it back.
      if (top->isMinimized() || top->isMaximized()) {
        top->showNormal();
      } else {
        top->show();
      }
      break;
  }
}

// Centres over the MDI viewport for a hosted window, else over a visible owner, else over the
// primary screen. The result is a position in the coordinates that top->move expects in each case.
void Window::centreOnOwner() {
  QWidget* top = TopWidget();
  if (top == nullptr) return;
  QRect area;
  if (subWindow_ != nullptr) {
    area = subWindow_->mdiArea() != nullptr ? subWindow_->mdiArea()->viewport()->rect() : QRect();
  } else if (Owner() != nullptr && Owner()->TopWidget() != nullptr && Owner()->TopWidget()->isVisible()) {
    const QWidget* ownerTop = Owner()->TopWidget();
    // An owner inside the shell counts its place in the shell's canvas; the screen's is wanted.
    area =
        ownerTop->isWindow() ? ownerTop->frameGeometry() : QRect(ownerTop->mapToGlobal(QPoint(0, 0)), ownerTop->size());
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->geometry();
  }
  const QSize size = top->frameGeometry().size();
  // Half of the spare room goes on each side: an area starting at x 100 and 1000 wide with a
  // window 400 wide gives 100 + (1000 - 400) / 2 = 400. A window larger than the area gets a
  // corner before the area's start.
  QPoint corner(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  // Without a window manager nobody else pulls the window onto the screen.
  const QScreen* screen = QGuiApplication::screenAt(area.center());
  // The middle of the area can lie outside every screen, for instance when the owner was dragged
  // mostly off the desktop.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // A hosted window is left out because its position counts within the MDI viewport, not on the
  // screen.
  if (subWindow_ == nullptr && screen != nullptr) {
    const QRect room = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. With room from 0 and 1920 wide and a
    // window 400 wide, x is held between 0 and 1520. The inner max keeps the upper bound from
    // falling below the lower, which std::clamp does not permit; an oversized window then starts
    // at the left edge.
    corner.setX(std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    corner.setY(std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
  }
  top->move(corner);
}

void Window::Hide() {
  if (QWidget* top = TopWidget()) top->hide();
}

bool Window::IsVisible() const {
  const QWidget* top = TopWidget();
  return top != nullptr && top->isVisible();
}

bool Window::IsIconic() const {
  const QWidget* top = TopWidget();
  return top != nullptr && top->isMinimized();
}

bool Window::IsZoomed() const {
  const QWidget* top = TopWidget();
  return top != nullptr && top->isMaximized();
}

void Window::SetMinMaxBoxes(bool minimize, bool maximize) {
  QWidget* top = TopWidget();
  if (top == nullptr) return;
  // Qt hides a top-level window when its flags change, so call this before Show or show the window
  // again afterwards.
  top->setWindowFlag(Qt::WindowMinimizeButtonHint, minimize);
  top->setWindowFlag(Qt::WindowMaximizeButtonHint, maximize);
}

void Window::SetResizable(bool resizable) {
  QWidget* top = TopWidget();
  if (top == nullptr) return;
  if (resizable) {
    // Undoes setFixedSize, which works by setting the minimum and the maximum to the same size;
    // both have to be released.
    top->setMinimumSize(0, 0);
    top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // Freezes the size of this moment. Give the window its size first: Qt bounds a later resize by
    // these limits, so SetSize and SetCanvasSize cannot change it until it is made resizable
    // again.
    top->setFixedSize(top->size());
  }
}

Dimension Window::Size() const {
  const QWidget* top = TopWidget();
  if (top == nullptr) return {};
  return {top->width(), top->height()};
}

// Sets the size of the whole frame, bars included; SetCanvasSize is the one that counts the
// drawing area. Negative values are raised to 0.
void Window::SetSize(Dimension size) {
  QWidget* top = TopWidget();
  if (top == nullptr) return;
  top->resize(std::max(0, size.width), std::max(0, size.height));
  activateLayouts(frame_);
}

// The area whose lower edge counts as y 0 for Origin and SetOrigin: the MDI viewport for a hosted
// window, otherwise the whole virtual desktop over all screens. Both methods must use the same
// one, or a saved origin would not restore to the same place.
Dimension Window::ownerAreaSize() const {
  if (subWindow_ != nullptr && subWindow_->mdiArea() != nullptr) {
    return toDimension(subWindow_->mdiArea()->viewport()->size());
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? toDimension(screen->virtualGeometry().size()) : Dimension{};
}

Point Window::Origin() const {
  const QWidget* top = TopWidget();
  if (top == nullptr) return {};
  const QRect client = top->geometry();
  const Dimension area = ownerAreaSize();
  return {client.x(), flipY(area.height, client.y(), client.height())};
}

void Window::SetOrigin(Point origin) {
  QWidget* top = TopWidget();
  if (top == nullptr) return;
  const Dimension area = ownerAreaSize();
  // Uses the present height, because the origin is the lower corner and Qt wants the upper one.
  // When restoring both, set the size before the origin.
  const QPoint corner(origin.x, flipY(area.height, origin.y, top->height()));
  if (top->isWindow()) {
    // Places the client area, as Origin reads it: a move would place the window manager's frame,
    // whose size is unknown until the window is shown, and the window would creep at each restore.
    top->setGeometry(QRect(corner, top->size()));
  } else {
    top->move(corner);
  }
}

BoundingBox Window::CanvasArea() const {
  if (!canvas_) return {};
  return {0, 0, canvas_->width(), canvas_->height()};
}

// Measures what the frame takes around the canvas by laying it out and subtracting. This can
// enlarge a hidden window, so a caller has to set the size it wants afterwards, as SetCanvasSize
// does.
Dimension Window::chromeSize() const {
  QWidget* top = TopWidget();
  if (!canvas_ || top == nullptr) return {};
  // A hidden frame may still be too small to hold its own title bar and borders, which would
  // hide what they take; give it room before measuring.
  if (!top->isVisible()) top->resize(std::max(top->width(), 1000), std::max(top->height(), 1000));
  activateLayouts(canvas_);
  const QSize outer = top->size();
  // With an outer size of 1000 by 1000 and a canvas of 990 by 950, the surroundings take 10 by 50.
  return {outer.width() - canvas_->width(), outer.height() - canvas_->height()};
}

void Window::SetCanvasSize(Dimension size) {
  QWidget* top = TopWidget();
  if (top == nullptr || !canvas_) return;
  const Dimension chrome = chromeSize();
  // Continuing that case, a canvas of 400 by 300 asks for an outer size of 410 by 350.
  top->resize(size.width + chrome.width, size.height + chrome.height);
  activateLayouts(canvas_);
  // A frame that lays out lazily (hidden main windows) still tells the canvas its size now.
  if (canvas_->size() != QSize(size.width, size.height)) canvas_->resize(size.width, size.height);
}

// Measures in the canvas font, or the default font without a canvas. The height is that of one
// line whatever the text, so an empty string gives width 0 and a full line height.
Dimension Window::SizeText(const std::string& text) const {
  const QFontMetrics metrics(Font());
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void Window::Repaint() {
  if (canvas_) canvas_->update();
  // The shell's canvas is a scrolling area that paints on its viewport; updating the area alone
  // would not redraw that.
  if (auto* shell = qobject_cast<QMdiArea*>(canvas_.data())) shell->viewport()->update();
}

void Window::SetFocus() {
  // Asking for the activation of the active window is not harmless: a window passes the focus on
  // when it is activated, and by then the desktop may have activated a newer window, which the
  // request would take the keyboard from and put behind.
  if (QWidget* top = TopWidget(); top != nullptr && !top->isActiveWindow()) top->activateWindow();
  if (canvas_) canvas_->setFocus();
}

// Asks the window to close and returns whether it did. A visible window goes through Qt's close
// event, which leads to routeClose and then to Destroy; a refusal comes back as false. A window
// that has already ended returns true.
bool Window::EndWindow() {
  QWidget* top = TopWidget();
  if (top == nullptr || destroyed_) return destroyed_;
  if (!top->isVisible()) {
    // A hidden window receives no close event from Qt: ask it here.
    if (!routeClose()) return false;
    frameEnded();
    return true;
  }
  return top->close();
}

// Ends the window once, however many paths lead here. The object itself lives on afterwards unless
// deleteOnClose_ is set.
void Window::Destroy() {
  if (destroyed_) return;
  // Set before anything else, since DESTROY, hiding and the ended signal can all lead back into
  // this window; the flag makes a second Destroy return at once.
  destroyed_ = true;
  for (auto& [id, timer] : timers_) delete timer;
  timers_.clear();
  // Called while the widgets still exist and before the window is hidden, so the handler can still
  // read sizes, texts and positions.
  DESTROY();
  if (QWidget* top = TopWidget(); top != nullptr && top->isVisible()) top->hide();
  emit ended();
  // Deferred to the event loop because Destroy often runs inside an event handler of this window's
  // own frame, which must return first.
  if (deleteOnClose_) deleteLater();
}

Control* Window::FindControl(const std::string& name) const {
  const std::string key = commandKey(name);
  for (Control* control : controls_) {
    // Among controls whose names differ only in case, the one created first is found, as controls_
    // keeps the order of creation.
    if (commandKey(control->Name()) == key) return control;
  }
  return nullptr;
}

// Lists direct children only, and leaves out windows that have ended but whose deletion is still
// pending.
std::vector<Window*> Window::OwnedWindows() const {
  std::vector<Window*> owned;
  for (QObject* child : children()) {
    if (auto* window = qobject_cast<Window*>(child); window != nullptr && !window->IsDestroyed()) {
      owned.push_back(window);
    }
  }
  return owned;
}

void Window::registerCommand(const std::string& name, std::function<void()> command) {
  // A second registration under the same name, in whatever case, replaces the first.
  commands_[commandKey(name)] = std::move(command);
}

bool Window::hasCommand(const std::string& name) const { return commands_.count(commandKey(name)) != 0; }

// Returns whether a command ran; the callers use false to fall back to their general handler. An
// entry holding an empty function counts as no command here, although hasCommand reports it.
bool Window::invokeCommand(const std::string& name) {
  const auto it = commands_.find(commandKey(name));
  if (it == commands_.end() || !it->second) return false;
  // The command may replace itself in the table; call a copy.
  const std::function<void()> command = it->second;
  // Nothing of the window is touched after this call, so a command may even delete the window it
  // belongs to.
  command();
  return true;
}

// Puts a bar into the frame, or takes the present one out when widget is null. Main windows have
// slots for the bars; plain and dialog frames keep them in the vertical layout around the canvas.
// An old menu bar is deleted, while tool bars and status rows are only detached, because they come
// from ToolBar and StatusBar objects that may place them again.
void Window::placeBar(BarKind kind, QWidget* widget) {
  if (!frame_) return;
  auto* main = qobject_cast<QMainWindow*>(frame_.data());
  auto* box = main == nullptr ? qobject_cast<QVBoxLayout*>(frame_->layout()) : nullptr;
  if (main == nullptr && box == nullptr) return;
  switch (kind) {
    case BarKind::Menu:
      if (main != nullptr) {
        main->setMenuWidget(widget);  // deletes the previous bar, which the window made
      } else {
        // Fetched before the replacement, after which the layout no longer knows the old bar.
        QWidget* previous = box->menuBar();
        box->setMenuBar(widget);
        delete previous;
      }
      break;
    case BarKind::Tool: {
      auto* bar = qobject_cast<QToolBar*>(widget);
      if (main != nullptr) {
        for (QToolBar* old : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
          main->removeToolBar(old);
          // Without a parent the frame will not delete the bar along with itself, and the next
          // search does not find it.
          old->setParent(nullptr);
        }
        if (bar != nullptr) {
          main->addToolBar(bar);
          // Taking a bar out hides it, and adding it again does not undo that.
          bar->show();
        }
      } else {
        // In the layout the tool bar is always the first item, above the canvas, so looking at
        // index 0 is enough.
        if (QLayoutItem* first = box->itemAt(0); first != nullptr && qobject_cast<QToolBar*>(first->widget())) {
          QWidget* old = first->widget();
          box->removeWidget(old);
          old->setParent(nullptr);
        }
        if (bar != nullptr) {
          box->insertWidget(0, bar);
          bar->show();
        }
      }
      break;
    }
    case BarKind::Status: {
      QWidget* holder = main != nullptr ? static_cast<QWidget*>(main->statusBar()) : frame_.data();
      for (QObject* child : holder->children()) {
        auto* old = qobject_cast<QWidget*>(child);
        if (old == nullptr || !old->property("vdmStatusRow").toBool()) continue;
        if (main != nullptr)
          main->statusBar()->removeWidget(old);
        else
          box->removeWidget(old);
        old->setParent(nullptr);
      }
      if (widget != nullptr) {
        // The mark by which a later call tells this row from the other children of the status bar
        // or frame.
        widget->setProperty("vdmStatusRow", true);
        if (main != nullptr)
          main->statusBar()->addWidget(widget, 1);
        else
          box->addWidget(widget);
        widget->show();
      }
      // statusBar() creates a bar on first use even when there is nothing to put in it, so it is
      // hidden again when there is no row.
      if (main != nullptr) main->statusBar()->setVisible(widget != nullptr);
      break;
    }
  }
  // The bars take their room from the canvas, whose new size should be known before the caller
  // reads CanvasArea.
  activateLayouts(canvas_);
}

void Window::SetMenu(Menu* menu) {
  // The previous menu lets go first. Setting the same menu again skips this and simply gives it a
  // new bar.
  if (menu_ != nullptr && menu_ != menu) menu_->detach();
  for (QShortcut* shortcut :
       frame_ ? frame_->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly) : QList<QShortcut*>()) {
    // The shortcuts of the former menu would go on firing. The property keeps other shortcuts in
    // the frame untouched, and the search returned a separate list, so deleting while looping is
    // allowed.
    if (shortcut->property("vdmAccelerator").toBool()) delete shortcut;
  }
  menu_ = menu;
  if (menu == nullptr) {
    placeBar(BarKind::Menu, nullptr);
    return;
  }
  auto* bar = new QMenuBar;
  // The bar lives in the frame; a frame that is the program's own window uses the desktop's
  // global menu only where the user's desktop asks for it.
  bar->setNativeMenuBar(false);
  placeBar(BarKind::Menu, bar);
  menu->attach(this, bar);
  if (const Accelerator* accelerator = menu->GetAccelerator(); accelerator != nullptr && frame_) {
    // The shortcut belongs to the frame and may outlive the menu; the guarded pointer turns a late
    // key press into nothing.
    const QPointer<Menu> target(menu);
    for (const AcceleratorEntry& entry : accelerator->Entries()) {
      const QKeySequence keys = Accelerator::keySequence(entry);
      if (keys.isEmpty()) continue;
      auto* shortcut = new QShortcut(keys, frame_.data());
      shortcut->setProperty("vdmAccelerator", true);
      // Works wherever the focus is within the active window, so the canvas and the controls need
      // not pass the keys on.
      shortcut->setContext(Qt::WindowShortcut);
      const int id = entry.id;
      QObject::connect(shortcut, &QShortcut::activated, this, [target, id] {
        if (target != nullptr) target->Trigger(id);
      });
    }
  }
}

void Window::SetToolBar(ToolBar* toolBar) {
  // The old tool bar is told that it has no window before the new one takes over; the same bar set
  // again stays attached.
  if (toolBar_ != nullptr && toolBar_ != toolBar) toolBar_->attach(nullptr);
  toolBar_ = toolBar;
  placeBar(BarKind::Tool, toolBar != nullptr ? toolBar->Widget() : nullptr);
  if (toolBar != nullptr) toolBar->attach(this);
}

void Window::SetStatusBar(StatusBar* statusBar) {
  statusBar_ = statusBar;
  placeBar(BarKind::Status, statusBar != nullptr ? statusBar->Widget() : nullptr);
}

// A menu entry with a name runs the command registered under it. Without a name or a command, the
// entry reaches MENUCOMMAND with its id.
void Window::notifyMenuCommand(int id, const std::string& name) {
  if (destroyed_) return;
  const QPointer<Window> self(this);
  if (!name.empty() && invokeCommand(name)) return;
  if (self) MENUCOMMAND({id, name});
}

void Window::StartTimer(int id, int intervalMs) {
  if (destroyed_) return;
  // A reference into the table: an unknown id gets a null entry here, which is filled just below.
  QTimer*& timer = timers_[id];
  if (timer == nullptr) {
    timer = new QTimer(this);
    // Connected once, when the timer is made. Connecting at each start would make a restarted
    // timer tick several times per interval.
    QObject::connect(timer, &QTimer::timeout, this, [this, id] { onTimer(id); });
  }
  // Starting a running timer restarts it with the new interval. Negative values become 0, which Qt
  // fires whenever the event loop has nothing else to do.
  timer->start(std::max(0, intervalMs));
}

void Window::StopTimer(int id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // Deleted later: StopTimer may come from inside this timer's own tick.
  it->second->stop();
  it->second->deleteLater();
  // Removed at once, so IsTimerRunning is false straight away and a StartTimer with the same id
  // makes a new timer.
  timers_.erase(it);
}

bool Window::IsTimerRunning(int id) const {
  const auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

int Window::TimerInterval(int id) const {
  const auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive() ? it->second->interval() : 0;
}

void Window::onTimer(int id) {
  DispatchEvent dispatch;
  dispatch.message = Message::Timer;
  dispatch.wParam = id;
  // DISPATCH may have stopped this timer, so it is checked again before TIMER; a stopped one gets
  // no further call.
  if (DISPATCH(dispatch) && IsTimerRunning(id)) TIMER({id, TimerInterval(id)});
}

// Returns at once; the message is delivered by the event loop through Window::event. SendMessage
// calls DISPATCH directly and gives back its answer. Messages still queued when the window is
// deleted are dropped by Qt.
void Window::PostMessage(std::uint32_t code, std::int64_t wParam, std::int64_t lParam) {
  QCoreApplication::postEvent(this, new MessageEvent(code, wParam, lParam));
}

bool Window::SendMessage(std::uint32_t code, std::int64_t wParam, std::int64_t lParam) {
  DispatchEvent dispatch;
  dispatch.message = Message::User;
  dispatch.userCode = code;
  dispatch.wParam = wParam;
  dispatch.lParam = lParam;
  return DISPATCH(dispatch);
}

bool Window::event(QEvent* event) {
  if (event->type() == kMessageEventType) {
    const auto* message = static_cast<MessageEvent*>(event);
    // Messages that arrive after the window has ended are swallowed but still reported as handled.
    if (!destroyed_) SendMessage(message->code_, message->wParam_, message->lParam_);
    return true;
  }
  return QObject::event(event);
}

QImage Window::Grab() const {
  QWidget* top = TopWidget();
  if (top == nullptr) return {};
  return top->grab().toImage();
}

// The error text is optional; callers may pass null and look at the result alone.
bool Window::GrabToPng(const std::string& path, std::string* error) const {
  const QImage image = Grab();
  if (image.isNull()) {
    if (error != nullptr) *error = path + ": the window has nothing to grab";
    return false;
  }
  if (!image.save(QString::fromStdString(path), "PNG")) {
    if (error != nullptr) *error = path + ": cannot write the picture";
    return false;
  }
  return true;
}

// The default lets everything through. True means go on to the specific handler, false means the
// message has been dealt with; for Message::Close, false refuses the close.
bool Window::DISPATCH(const DispatchEvent&) { return true; }

void Window::controlCreated(Control* control) { controls_.push_back(control); }

void Window::controlDestroyed(Control* control) {
  // Keeps the remaining controls in order, which FindControl relies on for names that occur twice.
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// A command registered under the button's name takes precedence, and BUTTONCLICK is called only
// when there is none.
void Window::notifyButtonClick(Control* control) {
  const QPointer<Window> self(this);
  if (invokeCommand(control->Name())) return;
  if (self) BUTTONCLICK({control, control->Name()});
}

void Window::notifyListBoxSelect(Control* control) { LISTBOXSELECT({control, control->Name()}); }

void Window::notifyEditChange(Control* control) { EDITCHANGE({control, control->Name()}); }

void Window::notifyEditFocus(Control* control, bool gotFocus) { EDITFOCUSCHANGE({control, control->Name(), gotFocus}); }

void Window::notifyMenuInit(QMenu* menu) {
  if (!destroyed_) MENUINIT({menu});
}

// Asks whether the window may close, and changes nothing itself: the caller follows a true with
// frameEnded or the dialog's done. DISPATCH and QUERYCLOSE must both agree, and a window that has
// ended no longer objects.
bool Window::routeClose() {
  if (destroyed_) return true;
  DispatchEvent dispatch;
  dispatch.message = Message::Close;
  if (!DISPATCH(dispatch)) return false;
  return QUERYCLOSE();
}

void Window::routeExpose(QPainter& painter, const QRect& exposed) {
  DispatchEvent dispatch;
  dispatch.message = Message::Expose;
  if (!DISPATCH(dispatch)) return;
  // The earlier value is kept and put back by Restore, so an expose nested in another does not
  // clear the flag too soon, and it is also reset if EXPOSE throws.
  const bool outer = exposing_;
  exposing_ = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{exposing_, outer};
  EXPOSE({boxFromQtRect(exposed, canvas_ ? canvas_->height() : 0), &painter});
}

void Window::routeResize(const QSize& oldSize, const QSize& newSize) {
  DispatchEvent dispatch;
  dispatch.message = Message::Resize;
  // Height in the upper 32 bits, width in the lower: 640 by 480 gives 0x1E000000280, with 0x1E0
  // for 480 and 0x280 for 640.
  dispatch.lParam = (static_cast<std::int64_t>(newSize.height()) << 32) | static_cast<std::uint32_t>(newSize.width());
  if (!DISPATCH(dispatch)) return;
  // For a widget's first resize Qt reports an old size of -1 by -1, which is passed on as 0 by 0.
  RESIZE({toDimension(oldSize.isValid() ? oldSize : QSize(0, 0)), toDimension(newSize)});
}

void Window::routeKey(const QEvent* event, bool down) {
  // The cast holds because the canvas calls this from its key handlers alone; another caller must
  // pass a QKeyEvent too.
  const KeyEvent key = keyEventFromQt(*static_cast<const QKeyEvent*>(event));
  DispatchEvent dispatch;
  dispatch.message = down ? Message::KeyDown : Message::KeyUp;
  dispatch.wParam = key.keyCode;
  dispatch.qtEvent = event;
  if (!DISPATCH(dispatch)) return;
  if (down) {
    KEYDOWN(key);
  } else {
    KEYUP(key);
  }
}

void Window::routeMouse(const QEvent* event) {
  const MouseEvent mouse = mouseEventFromQt(*static_cast<const QMouseEvent*>(event), canvas_ ? canvas_->height() : 0);
  DispatchEvent dispatch;
  dispatch.qtEvent = event;
  // Packed like the size in routeResize, y above x. The cast to 32 unsigned bits matters when x is
  // negative, as in a drag beyond the left edge: without it the sign would spread over y. A reader
  // has to turn the low half back into a signed 32-bit value.
  dispatch.lParam = (static_cast<std::int64_t>(mouse.position.y) << 32) | static_cast<std::uint32_t>(mouse.position.x);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      dispatch.message = Message::MouseButtonDown;
      break;
    case QEvent::MouseButtonRelease:
      dispatch.message = Message::MouseButtonUp;
      break;
    case QEvent::MouseButtonDblClick:
      dispatch.message = Message::MouseDoubleClick;
      break;
    // Whatever is not a press, release or double click counts as a move, here and in the second
    // switch.
    default:
      dispatch.message = Message::MouseMove;
      break;
  }
  if (!DISPATCH(dispatch)) return;
  switch (dispatch.message) {
    case Message::MouseButtonDown:
      MOUSEBUTTONDOWN(mouse);
      break;
    case Message::MouseButtonUp:
      MOUSEBUTTONUP(mouse);
      break;
    case Message::MouseDoubleClick:
      MOUSEBUTTONDOUBLECLICK(mouse);
      break;
    default:
      MOUSEMOVE(mouse);
      break;
  }
}

void Window::routeActivation(bool active, const QEvent* event) {
  if (destroyed_) return;
  DispatchEvent dispatch;
  dispatch.message = active ? Message::Activate : Message::Deactivate;
  dispatch.qtEvent = event;
  if (!DISPATCH(dispatch)) return;
  if (active) {
    ACTIVATE();
  } else {
    DEACTIVATE();
  }
}

void Window::routeStateChange(const QEvent* event) {
  if (destroyed_) return;
  DispatchEvent dispatch;
  dispatch.message = Message::StateChange;
  // 1 stands for minimised, 2 for maximised and 0 for neither; minimised is tested first and wins
  // if both hold.
  dispatch.wParam = IsIconic() ? 1 : IsZoomed() ? 2 : 0;
  dispatch.qtEvent = event;
  DISPATCH(dispatch);
}

void Window::routeMove(const QEvent* event) {
  if (destroyed_) return;
  DispatchEvent dispatch;
  dispatch.message = Message::Move;
  dispatch.qtEvent = event;
  // MOVE gets the flipped origin that SetOrigin accepts, not Qt's upper left corner.
  if (DISPATCH(dispatch)) MOVE(Origin());
}

void Window::frameEnded() { Destroy(); }

// ---------------------------------------------------------------------------------------------
// Window kinds

TopAppWindow::TopAppWindow(Window* owner) : Window(owner, FrameKind::Top) {}

ChildAppWindow::ChildAppWindow(Window* owner) : Window(owner, FrameKind::Child) {}

DataWindow::DataWindow(Window* owner) : Window(owner, FrameKind::Child) {}

DialogWindow::DialogWindow(Window* owner, bool modal) : Window(owner, FrameKind::Dialog, modal), modal_(modal) {
  // A modeless dialog of no window belongs to the shell: the desktop keeps it in front of the shell
  // (a transient of it), yet not in front of the program's other windows, and takes it along when
  // the shell is minimised or raised.
  QWidget* shell = theShell() != nullptr ? theShell()->TopWidget() : nullptr;
  // Excludes modal dialogs and those with an owner; the shell stands in just for a modeless dialog
  // that was given none.
  const bool shellOwned = !modal && owner == nullptr && shell != nullptr;
  auto* frame = new DialogFrame(this, owner != nullptr ? owner->TopWidget() : shellOwned ? shell : nullptr);
  frame->setModal(modal);
  // Without the shell a modeless dialog of no window is a window of its own: as a dialog of the
  // whole program the window manager would keep it above every other window, covering what the
  // user opens from it.
  if (!modal && owner == nullptr) {
    frame->setWindowFlags((shellOwned ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
  }
  auto* canvas = new CanvasWidget(this, frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(canvas);
  // Does for the dialog what the base constructor does for the other kinds; until here TopWidget
  // is null.
  installFrame(frame, canvas);
  // A modeless dialog deletes itself after closing. A modal one stays, because ShowModal reads
  // result_ after the dialog has ended.
  SetDeleteOnClose(!modal);
}

void DialogWindow::Show(ShowState state) {
  auto* frame = static_cast<DialogFrame*>(frame_.data());
  if (frame == nullptr || IsDestroyed()) return;
  if (!modal_) {
    Window::Show(state);
    return;
  }
  if (state == ShowState::Centered) centreOnOwner();
  // Blocks in an event loop of its own until DialogFrame::done is called. Of the show states, only
  // Centered has an effect on a modal dialog.
  frame->exec();
}

int DialogWindow::ShowModal() {
  Show(ShowState::Normal);
  return result_;
}

void DialogWindow::EndDialog(int result) {
  if (auto* frame = static_cast<DialogFrame*>(frame_.data())) {
    // Goes through the frame so that a running exec returns; the frame then calls dialogDone.
    // routeClose is not asked, so the window cannot refuse this way of ending.
    frame->done(result);
  } else {
    dialogDone(result);
  }
}

void DialogWindow::dialogDone(int result) {
  // Stored before Destroy, so that DESTROY and listeners to ended can already read the result.
  result_ = result;
  Destroy();
}

ShellWindow::ShellWindow(Window* owner) : Window(owner, FrameKind::Shell) {
  // The first shell keeps the role for as long as it exists; further ones work but are not used as
  // owner for dialogs.
  if (theShell() == nullptr) theShell() = this;
}

QMdiArea* ShellWindow::MdiArea() const { return qobject_cast<QMdiArea*>(Canvas()); }

std::vector<Window*> ShellWindow::GetAllChildWindows() const {
  std::vector<Window*> windows;
  for (Window* window : OwnedWindows()) {
    // Owned dialogs and separate top-level windows have no sub-window and are passed over.
    if (window->SubWindow() != nullptr) windows.push_back(window);
  }
  return windows;
}

// Qt knows the active sub-window, not the Window behind it, so the owned windows are searched for
// the match. Null if nothing is active or the active one is no longer among them.
Window* ShellWindow::ActiveChild() const {
  QMdiArea* mdi = MdiArea();
  QMdiSubWindow* active = mdi != nullptr ? mdi->activeSubWindow() : nullptr;
  if (active == nullptr) return nullptr;
  for (Window* window : GetAllChildWindows()) {
    if (window->SubWindow() == active) return window;
  }
  return nullptr;
}

void ShellWindow::Tile() {
  if (QMdiArea* mdi = MdiArea()) mdi->tileSubWindows();
}

void ShellWindow::Cascade() {
  if (QMdiArea* mdi = MdiArea()) mdi->cascadeSubWindows();
}

SplitWindow::SplitWindow(Window* owner, bool horizontal) : Window(owner, FrameKind::Child) {
  splitter_ = new QSplitter(horizontal ? Qt::Horizontal : Qt::Vertical, Canvas());
  // Keeps the user from dragging a pane down to nothing.
  splitter_->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(Canvas());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
}

// Moves the pane's frame out of wherever it was and into the splitter. The panes are held by
// guarded pointers, so a deleted one reads as null in GetPane.
void SplitWindow::SetPane(Window* pane, int index) {
  if (pane == nullptr || index < 0 || pane->Frame() == nullptr) return;
  if (static_cast<std::size_t>(index) >= panes_.size()) panes_.resize(static_cast<std::size_t>(index) + 1);
  panes_[static_cast<std::size_t>(index)] = pane;
  QWidget* frame = pane->Frame();
  // Panes may be set out of order: index 3 in an empty splitter goes to position 0, while panes_
  // grows to four entries with the first three null. PaneCount is then 1, and GetPane(3) still
  // finds the pane.
  const int at = std::min(index, splitter_->count());
  if (at < splitter_->count() && splitter_->widget(at) != frame) {
    // replaceWidget gives the old frame back to the caller, so it is deleted here.
    delete splitter_->replaceWidget(at, frame);
  } else {
    splitter_->insertWidget(at, frame);
  }
  frame->show();
  // Handles exist once there are two panes; watching all of them again is harmless.
  if (splitBarWatcher_ == nullptr) splitBarWatcher_ = new SplitBarWatcher(this);
  QObject* watcher = splitBarWatcher_;
  // Starts at 1 because Qt keeps the handle before the first widget hidden.
  for (int i = 1; i < splitter_->count(); ++i) {
    splitter_->handle(i)->removeEventFilter(watcher);
    splitter_->handle(i)->installEventFilter(watcher);
  }
}

Window* SplitWindow::GetPane(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= panes_.size()) return nullptr;
  return panes_[static_cast<std::size_t>(index)].data();
}

int SplitWindow::PaneCount() const { return splitter_->count(); }

// ---------------------------------------------------------------------------------------------
// Qt widgets behind the windows

CanvasWidget::CanvasWidget(Window* window, QWidget* parent) : QWidget(parent), window_(window) {
  // Promises Qt that paintEvent covers all that was exposed, which saves the clearing beforehand.
  // The background fill there keeps that promise and must stay.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (window_ == nullptr) return;
  painter.fillRect(event->rect(), window_->Background());
  window_->routeExpose(painter, event->rect());
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (window_ != nullptr) window_->routeResize(event->oldSize(), event->size());
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
  // Qt hands the key over as accepted, so it stops here unless ignored; the base class is not
  // called. The handler may have ended the window, which is why window_ is looked at afresh below.
  if (window_ != nullptr) window_->routeKey(event, true);
  // A modal dialog closes on Escape as every dialog of the desktop does: the key goes on to its frame.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (auto* dialog = dynamic_cast<DialogWindow*>(window_.data()); dialog != nullptr && dialog->IsModal()) {
      event->ignore();
    }
  }
}

void CanvasWidget::keyReleaseEvent(QKeyEvent* event) {
  if (window_ != nullptr) window_->routeKey(event, false);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
  if (window_ != nullptr) window_->routeMouse(event);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (window_ != nullptr) window_->routeMouse(event);
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (window_ != nullptr) window_->routeMouse(event);
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
  if (window_ != nullptr) window_->routeMouse(event);
}

ShellCanvas::ShellCanvas(Window* window, QWidget* parent) : QMdiArea(parent), window_(window) {}

void ShellCanvas::paintEvent(QPaintEvent* event) {
  // A scrolling area is painted through its viewport; a painter on the widget itself would not
  // work here. The sub-windows are children of the viewport and appear on top of what EXPOSE
  // draws.
  QPainter painter(viewport());
  if (window_ == nullptr) return;
  painter.fillRect(event->rect(), window_->Background());
  window_->routeExpose(painter, event->rect());
}

void ShellCanvas::resizeEvent(QResizeEvent* event) {
  // Must run, since it is where the MDI area fits its sub-windows and scroll bars to the new size.
  QMdiArea::resizeEvent(event);
  if (window_ != nullptr) window_->routeResize(event->oldSize(), event->size());
}

namespace {

template <typename Frame>
void frameClose(Frame* frame, Window* window, QCloseEvent* event) {
  (void)frame;
  // The window is gone or has already ended, so Qt may close the frame without asking a second
  // time.
  if (window == nullptr || window->IsDestroyed()) {
    event->accept();
    return;
  }
  if (!window->routeClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // Reached only after routeClose agreed. Destroy hides the frame and defers any deletion, so the
  // close event being handled stays valid.
  window->frameEnded();
}

void frameChange(Window* window, QEvent* event) {
  if (window == nullptr) return;
  if (event->type() == QEvent::ActivationChange) {
    // Qt sends the same event for gaining and losing activation, so the direction is read from the
    // frame.
    window->routeActivation(window->Frame() != nullptr && window->Frame()->isActiveWindow(), event);
  } else if (event->type() == QEvent::WindowStateChange) {
    window->routeStateChange(event);
  }
}

}  // namespace

PlainFrame::PlainFrame(Window* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window) {}

void PlainFrame::closeEvent(QCloseEvent* event) { frameClose(this, window_.data(), event); }

void PlainFrame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  frameChange(window_.data(), event);
}

void PlainFrame::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (window_ != nullptr) window_->routeMove(event);
}

MainFrame::MainFrame(Window* window, QWidget* parent) : QMainWindow(parent), window_(window) {}

void MainFrame::closeEvent(QCloseEvent* event) { frameClose(this, window_.data(), event); }

void MainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  frameChange(window_.data(), event);
}

void MainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (window_ != nullptr) window_->routeMove(event);
}

DialogFrame::DialogFrame(DialogWindow* window, QWidget* parent) : QDialog(parent), window_(window) {}

void DialogFrame::done(int result) {
  // Hides the dialog and lets exec return before the window is told, so Destroy finds the frame
  // already hidden and does not hide it again.
  QDialog::done(result);
  if (window_ != nullptr) window_->dialogDone(result);
}

void DialogFrame::reject() {
  // Escape and the frame's close button both end here; the window may refuse.
  if (window_ != nullptr && !window_->IsDestroyed() && !window_->routeClose()) return;
  // Cancelling yields the result 0, so an EndDialog(0) cannot be told apart from it.
  done(0);
}

// QDialog answers the close of a visible dialog by calling reject, which asks the window. Using
// frameClose here as the other frames do would put the question twice.
void DialogFrame::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

void DialogFrame::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  frameChange(window_.data(), event);
}

void DialogFrame::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (window_ != nullptr) window_->routeMove(event);
}

}  // namespace vdm::gui
