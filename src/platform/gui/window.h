// The window classes of the GUI layer: Window and its kinds (top, child, data, dialog, shell,
// split). A Window owns its Qt frame, its canvas (the client area the controls stand on), its
// numbered timers and its table of named commands, and turns Qt events into its handlers.
// Knows nothing of the program's windows, menus or drawing engine.
#pragma once

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/events.h"
#include "platform/gui/geometry.h"
#include "platform/gui/menu.h"
#include "platform/gui/statusbar.h"

class QImage;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QTimer;
class QWidget;

namespace vdm::gui {

class Control;
class ShellWindow;

enum class ShowState { Normal, Minimized, Maximized, Centered };

// Where a control or window stands, converted between y-up canvas coordinates and Qt.
// Every conversion of the layer goes through these two.
QRect qtRectFromBox(Point origin, Dimension size, int areaHeight);
BoundingBox boxFromQtRect(const QRect& rect, int areaHeight);

class Window : public QObject {
  Q_OBJECT

 public:
  ~Window() override;

  Window* Owner() const { return owner_.data(); }
  QWidget* Frame() const { return frame_.data(); }                // the Qt window (or MDI content)
  QWidget* Canvas() const { return canvas_.data(); }              // the client area
  QWidget* TopWidget() const;                                     // what moves on screen: frame or MDI sub-window
  QMdiSubWindow* SubWindow() const { return subWindow_.data(); }  // set for a window inside the shell

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  QIcon Icon() const;
  void SetIcon(const QIcon& icon);
  QBrush Background() const { return background_; }
  void SetBackground(const QBrush& brush);
  QFont Font() const;
  void SetFont(const QFont& font);  // the font of the window's texts; controls keep their own

  virtual void Show(ShowState state = ShowState::Normal);
  void Hide();
  void Minimize() { Show(ShowState::Minimized); }
  void Maximize() { Show(ShowState::Maximized); }
  void Restore() { Show(ShowState::Normal); }
  bool IsVisible() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  void SetMinMaxBoxes(bool minimize, bool maximize);
  void SetResizable(bool resizable);

  // Size and origin of the window without what the window manager adds around it (title bar,
  // border), so that a saved geometry restores exactly whatever the desktop: y upward, in the
  // owner's canvas for an MDI child, otherwise on the screen.
  Dimension Size() const;
  void SetSize(Dimension size);
  Point Origin() const;
  void SetOrigin(Point origin);
  // The client area, at 0/0, in canvas pixels.
  BoundingBox CanvasArea() const;
  void SetCanvasSize(Dimension size);
  // Width and height of a text in the window's font.
  Dimension SizeText(const std::string& text) const;

  void Repaint();  // the whole canvas is exposed again soon
  void SetFocus();

  // Asks the window to end: QUERYCLOSE decides; true when it ended.
  bool EndWindow();
  // Ends the window without asking: DESTROY runs once, the frame hides and, when the window
  // deletes itself on close, it is deleted later.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  // The canvas is being painted: the EXPOSE of this paint is running.
  bool IsExposing() const { return exposing_; }
  void SetDeleteOnClose(bool on) { deleteOnClose_ = on; }

  // Controls of the window in creation order, and the windows it owns.
  const std::vector<Control*>& GetAllChildren() const { return controls_; }
  Control* FindControl(const std::string& name) const;
  std::vector<Window*> OwnedWindows() const;

  // Named commands: a push button's click, a menu item, its accelerator and its tool-bar button
  // call the command of their name; names compare without regard to ASCII case. Without one,
  // BUTTONCLICK (push buttons) or MENUCOMMAND (menu items) is called.
  void registerCommand(const std::string& name, std::function<void()> command);
  bool hasCommand(const std::string& name) const;
  bool invokeCommand(const std::string& name);

  // Menu bar, tool bar and status bar shown in the window's frame. Each is owned by whoever
  // created it (a bar made with this window as parent dies with it); setting another one
  // takes the previous one off the frame without deleting it, nullptr takes it off.
  void SetMenu(Menu* menu);
  Menu* GetMenu() const { return menu_.data(); }
  void SetToolBar(ToolBar* toolBar);
  ToolBar* GetToolBar() const { return toolBar_.data(); }
  void SetStatusBar(StatusBar* statusBar);
  StatusBar* GetStatusBar() const { return statusBar_.data(); }

  // Numbered timers: starting a running id restarts it with the new interval.
  void StartTimer(int id, int intervalMs);
  void StopTimer(int id);
  bool IsTimerRunning(int id) const;
  int TimerInterval(int id) const;  // 0 when not running

  // A user message to DISPATCH. PostMessage may be called from any thread; the message arrives
  // on the GUI thread and is dropped when the window is gone by then.
  void PostMessage(std::uint32_t code, std::int64_t wParam = 0, std::int64_t lParam = 0);
  bool SendMessage(std::uint32_t code, std::int64_t wParam = 0, std::int64_t lParam = 0);

  QImage Grab() const;  // the frame as it looks now
  bool GrabToPng(const std::string& path, std::string* error = nullptr) const;

  // --- Handlers. Every event passes DISPATCH first; when it returns true the specific
  // handler below runs. Overrides of DISPATCH call the base and pass its result on.
  virtual bool DISPATCH(const DispatchEvent& event);
  virtual void TIMER(const TimerEvent&) {}
  virtual void EXPOSE(const ExposeEvent&) {}
  virtual void RESIZE(const ResizeEvent&) {}
  virtual void MOVE(Point) {}
  virtual bool QUERYCLOSE() { return true; }
  virtual void DESTROY() {}
  virtual void ACTIVATE() {}
  virtual void DEACTIVATE() {}
  virtual void BUTTONCLICK(const ControlEvent&) {}
  virtual void LISTBOXSELECT(const ControlEvent&) {}
  virtual void EDITCHANGE(const ControlEvent&) {}
  virtual void EDITFOCUSCHANGE(const EditFocusEvent&) {}
  virtual void MENUINIT(const MenuInitEvent&) {}
  virtual void MENUCOMMAND(const MenuCommandEvent&) {}
  virtual void KEYDOWN(const KeyEvent&) {}
  virtual void KEYUP(const KeyEvent&) {}
  virtual void MOUSEBUTTONDOWN(const MouseEvent&) {}
  virtual void MOUSEBUTTONUP(const MouseEvent&) {}
  virtual void MOUSEBUTTONDOUBLECLICK(const MouseEvent&) {}
  virtual void MOUSEMOVE(const MouseEvent&) {}

  // Emitted once when the window ends (Destroy, or deletion without it).
  Q_SIGNAL void ended();

  // --- Entry points for the layer's controls and frames (not for the program's windows).
  void controlCreated(Control* control);
  void controlDestroyed(Control* control);
  void notifyButtonClick(Control* control);
  void notifyListBoxSelect(Control* control);
  void notifyEditChange(Control* control);
  void notifyEditFocus(Control* control, bool gotFocus);
  void notifyMenuInit(QMenu* menu);
  void notifyMenuCommand(int id, const std::string& name);  // a menu item, accelerator or tool-bar button
  bool routeClose();                                        // a close request from the frame: true when it may close
  void routeExpose(QPainter& painter, const QRect& exposed);
  void routeResize(const QSize& oldSize, const QSize& newSize);
  void routeKey(const QEvent* event, bool down);
  void routeMouse(const QEvent* event);
  void routeActivation(bool active, const QEvent* event);
  void routeStateChange(const QEvent* event);
  void routeMove(const QEvent* event);
  void frameEnded();  // the frame closed for good

 protected:
  enum class FrameKind { Top, Child, Dialog, Shell };
  Window(Window* owner, FrameKind kind, bool modal = false);
  bool event(QEvent* event) override;
  void installFrame(QWidget* frame, QWidget* canvas);
  void centreOnOwner();

  QPointer<QWidget> frame_;
  QPointer<QWidget> canvas_;
  QPointer<QMdiSubWindow> subWindow_;
  FrameKind kind_;

 private:
  void onTimer(int id);
  // Puts a bar widget into the frame (or takes it out when `widget` is nullptr).
  enum class BarKind { Menu, Tool, Status };
  void placeBar(BarKind kind, QWidget* widget);
  // Outer size minus canvas size, with the frame's layout brought up to date.
  Dimension chromeSize() const;
  // The area the origin counts in: the shell's canvas for an MDI child, else the desktop.
  Dimension ownerAreaSize() const;

  QPointer<Window> owner_;
  QBrush background_;
  std::vector<Control*> controls_;
  std::map<std::string, std::function<void()>> commands_;
  std::map<int, QTimer*> timers_;
  QPointer<Menu> menu_;
  QPointer<ToolBar> toolBar_;
  QPointer<StatusBar> statusBar_;
  bool destroyed_ = false;
  bool exposing_ = false;
  bool deleteOnClose_ = true;
};

// A main window of its own on the desktop, with room for a menu, tool and status bar.
class TopAppWindow : public Window {
  Q_OBJECT
 public:
  explicit TopAppWindow(Window* owner = nullptr);
};

// A window inside the shell (an MDI child) when its owner is a ShellWindow, otherwise a
// window of its own kept in front of its owner.
class ChildAppWindow : public Window {
  Q_OBJECT
 public:
  explicit ChildAppWindow(Window* owner = nullptr);
};

// A child window that holds a form of controls; the form surface is the canvas.
class DataWindow : public Window {
  Q_OBJECT
 public:
  explicit DataWindow(Window* owner = nullptr);
  QWidget* Surface() const { return Canvas(); }
};

// A dialog, modal or modeless. A modal dialog runs in Show until EndDialog (or the frame's
// close, which gives the result 0); the caller then reads Result. A modal dialog is not
// deleted on close; a modeless one is, unless SetDeleteOnClose(false).
class DialogWindow : public Window {
  Q_OBJECT
 public:
  DialogWindow(Window* owner, bool modal);
  void Show(ShowState state = ShowState::Normal) override;
  int ShowModal();  // Show for a modal dialog, giving the result
  void EndDialog(int result = 0);
  int Result() const { return result_; }
  bool IsModal() const { return modal_; }

  void dialogDone(int result);  // from the frame

 private:
  bool modal_;
  int result_ = 0;
};

// The program's frame window: its canvas is the area its MDI children live in.
class ShellWindow : public Window {
  Q_OBJECT
 public:
  explicit ShellWindow(Window* owner = nullptr);
  QMdiArea* MdiArea() const;
  // The windows inside the shell, in creation order.
  std::vector<Window*> GetAllChildWindows() const;
  Window* ActiveChild() const;
  void Tile();
  void Cascade();
};

// A window split into panes side by side (or one above the other), each pane a window.
// Letting go of a split bar reaches DISPATCH as Message::SplitBarReleased.
class SplitWindow : public Window {
  Q_OBJECT
 public:
  SplitWindow(Window* owner, bool horizontal = true);
  // Puts `pane` into place `index` (0-based); the pane's frame moves into the splitter.
  void SetPane(Window* pane, int index);
  Window* GetPane(int index) const;
  int PaneCount() const;
  QSplitter* Splitter() const { return splitter_; }

 private:
  QSplitter* splitter_ = nullptr;
  QObject* splitBarWatcher_ = nullptr;
  std::vector<QPointer<Window>> panes_;
};

}  // namespace vdm::gui
