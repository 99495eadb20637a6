#include "app/winshell.h"

#include <QDate>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

#include <algorithm>

#include "app/appglobals.h"
#include "app/startpaths.h"
#include "controls/descriptions.h"
#include "controls/pictures.h"
#include "controls/statusbar2.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/infront.h"
#include "platform/system/shell.h"

namespace vdm::app {

WINSHELL* gShell = nullptr;
gui::PrintingDevice* gDrucker = nullptr;

namespace {

constexpr int kGreetingWaitMs = 4000;
constexpr int kShortWaitMs = 500;
// The status bar's mode and date fields.
constexpr int kStatusItemWidthPx = 95;
constexpr int kDateItemWidthPx = 65;
constexpr int kItemMarginPx = 12;
constexpr int kStatusTimeOutSeconds = 7;
// Texts of the shell: the greeting lines, the exit question, the mode texts.
constexpr int kTextGreeting1 = 6;
constexpr int kTextGreeting2 = 7;
constexpr int kTextExitQuestion = 9;
constexpr int kTextModeSingle = 17;

// Keeps a window inside the shell behind its siblings whenever anything raises it (a click, the
// focus coming back to it when the shell is activated).
class KeepBehind : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ZOrderChange && widget != nullptr && widget->parentWidget() != nullptr &&
        widget->parentWidget()->children().constFirst() != widget) {
      widget->lower();
    }
    return false;
  }
};

// Runs its action once, when the desktop first shows the watched window.
class OnFirstExpose : public QObject {
 public:
  OnFirstExpose(QWindow* window, std::function<void()> action) : QObject(window), action_(std::move(action)) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() && action_) {
      const std::function<void()> action = std::move(action_);
      action_ = nullptr;
      deleteLater();
      action();
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void bringToTop(gui::Window& window) {
  QWidget* top = window.TopWidget();
  if (QMdiSubWindow* sub = window.SubWindow(); sub != nullptr && sub->mdiArea() != nullptr) {
    sub->mdiArea()->setActiveSubWindow(sub);
    sub->raise();
    // The shell carries the window: it comes in front of the dialog the user opened it from.
    top = sub->window();
  }
  if (top == nullptr) return;
  top->raise();
  // The windows the shell owns stay in front of it. A window manager keeps them there; without
  // one nothing does, so they are raised after it, the last registered on top.
  if (gShell != nullptr && top == gShell->TopWidget()) {
    for (const ChildRow& row : gChildList) {
      if (QWidget* owned = ownedWindow(row.window); owned != nullptr && !owned->isMinimized()) owned->raise();
    }
  }
  // What tells the user something stays in front of them all, as the box a window shows as it opens.
  gui::raiseMessageWindows();
  top->activateWindow();
}

QWidget* ownedWindow(const gui::Window* window) {
  if (window == nullptr || window->IsDestroyed() || gShell == nullptr) return nullptr;
  QWidget* top = window->TopWidget();
  return top != nullptr && top->isWindow() && top->isVisible() && top->parentWidget() == gShell->TopWidget() ? top
                                                                                                             : nullptr;
}

QRect WINSHELL::menuBarOnScreen() const {
  const auto* frame = qobject_cast<const QMainWindow*>(TopWidget());
  const QWidget* bar = frame != nullptr ? frame->menuWidget() : nullptr;
  if (bar == nullptr || !bar->isVisible()) return {};
  return {frame->geometry().topLeft() + bar->pos(), bar->size()};
}

int WINSHELL::titleHeight(const QWidget& window) const {
  // Until the desktop has framed a window, the shell's own frame tells what its title bar takes.
  const int own = window.geometry().top() - window.frameGeometry().top();
  const QWidget* shell = TopWidget();
  return own > 0 || shell == nullptr ? own : shell->geometry().top() - shell->frameGeometry().top();
}

void WINSHELL::keepOffMenu(gui::Window& window) {
  QWidget* owned = window.TopWidget();
  if (owned == nullptr || !owned->isWindow() || owned->parentWidget() != TopWidget() || owned->isMinimized()) return;
  const QRect menu = menuBarOnScreen();
  if (menu.isEmpty()) return;
  const int title = titleHeight(*owned);
  const QRect area = owned->geometry();
  if (!area.adjusted(0, -title, 0, 0).intersects(menu)) return;
  owned->setGeometry(QRect(QPoint(area.left(), menu.bottom() + 1 + title), area.size()));
}

void WINSHELL::keepMenuFree() {
  for (const ChildRow& row : gChildList) {
    if (ownedWindow(row.window) != nullptr) keepOffMenu(*row.window);
  }
}

WINSHELL::WINSHELL(gui::Window* owner) : GSHELLWINDOW(owner) {
  gShell = this;
  SetIcon(controls::ICOAPP_VO());
  buildStatusBar();
  SetMinMaxBoxes(true, false);  // the shell cannot be maximised
  printer_ = std::make_unique<gui::PrintingDevice>();
  gDrucker = printer_.get();
  WININIT();
  SPRACHENLADEN();
  PROFILLADEN();
  meldung_ = std::make_unique<controls::DLGMSG>();
  controls::gMeldung = meldung_.get();
  SETMENUEITEMS();
  // Mnemonic mode 2: every caption gets a letter of its own, whatever marks the texts carry.
  menu_ = new controls::MENUEXTRA(this, menuRows_, 0, {}, std::nullopt, std::nullopt, 2);
  registerMenuCommands();
  registerHelpCommands();
  installShellDialogs();
  MENUEGRUNDEINSTELLUNG();
  SPRACHE();
  disableUnavailableItems();
  minimised_ = false;
}

WINSHELL::~WINSHELL() {
  setStartFailureReport(nullptr);
  if (controls::gMeldung == meldung_.get()) controls::gMeldung = nullptr;
  if (gShell == this) gShell = nullptr;
  if (gDrucker == printer_.get()) gDrucker = nullptr;
}

void WINSHELL::buildStatusBar() {
  auto* bar = new controls::STATUSBAR2(this);
  bar->AddMessageArea();
  bar->AddItem(kStatusItem, kStatusItemWidthPx);
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  // The date is never cut, whatever font the desktop gives the bar.
  const int dateWidth =
      bar->Widget() != nullptr ? QFontMetrics(bar->Widget()->font()).horizontalAdvance(today) + kItemMarginPx : 0;
  bar->AddItem(kDateItem, std::max(kDateItemWidthPx, dateWidth));
  bar->SetText(today.toStdString(), kDateItem);
  bar->AddClock();
  bar->SetErrorMessageBeep(false);
  bar->SetTimeOut(kStatusTimeOutSeconds);
  SetStatusBar(bar);
  statusBar_ = bar;
  controls::setDescriptionBar(bar);
}

void WINSHELL::SHOW(gui::ShowState state) {
  Show(state);
  if (!placedShown_ && state == gui::ShowState::Normal) {
    placedShown_ = true;
    gui::App::ProcessEvents();
    placeShell();
    // The window manager's frame is known once the desktop shows the window: placed again then,
    // the title bar too stays on the screen, whatever the font made of the window's size.
    QWidget* top = TopWidget();
    if (QWindow* handle = top != nullptr ? top->windowHandle() : nullptr; handle != nullptr && !handle->isExposed()) {
      new OnFirstExpose(handle, [this] { placeShell(); });
    }
  }
  if (greeting_) return;  // already waiting further up the stack
  const QPointer<WINSHELL> self(this);
  const QPointer<QWidget> top = TopWidget();
  if (top != nullptr) top->setEnabled(false);
  // The wait lets events run; closing the shell during it ends the wait at once.
  greeting_ = true;
  QEventLoop wait;
  QTimer::singleShot(gBegruessung ? kGreetingWaitMs : kShortWaitMs, &wait, &QEventLoop::quit);
  QObject::connect(this, &gui::Window::ended, &wait, &QEventLoop::quit);
  wait.exec();
  if (self == nullptr) return;
  greeting_ = false;
  if (top != nullptr) top->setEnabled(true);
}

void WINSHELL::ATTACHMAINWINDOW(MainWindowPort* mainWindow) {
  mainWindow_ = mainWindow;
  if (mainWindow_ != nullptr) {
    if (QMdiSubWindow* sub = mainWindow_->window().SubWindow()) {
      sub->installEventFilter(new KeepBehind(sub));
      sub->lower();
    }
    mainWindow_->GROESSENEU();
    enableMainWindowItems();
    disableUnavailableItems();
    // The mode shows from the start, not only at the timer's first tick.
    SHOWMODUS();
    StartTimer(kShellTimerId, static_cast<int>(kTimer1Ms));
  } else {
    StopTimer(kShellTimerId);
  }
  Repaint();
}

void WINSHELL::SHOWMODUS() {
  if (mainWindow_ == nullptr || statusBar_ == nullptr) return;
  const int mode = gBatchModus ? 3 : gDateiModus ? 2 : 1;
  if (mode == shownMode_ && gSprache == shownLanguage_) return;
  statusBar_->SetText(ASPR_[kTextModeSingle + mode - 1], kStatusItem);
  shownMode_ = mode;
  shownLanguage_ = gSprache;
}

void WINSHELL::PAINT(graphics::GRAPHICS& g) {
  // The greeting is drawn once; the main window covers it afterwards. Without a main window the
  // shell keeps drawing it, so its canvas never stays blank after a resize.
  if (IsIconic() || !IsVisible() || (greetingDrawn_ && mainWindow_ != nullptr)) return;
  greetingDrawn_ = true;
  g.SETBACKGROUNDCOLOR(gFarbenStandard[3]);
  g.SETGRADIENTCOLOR(16);
  g.PAINTSPOTCANVAS(10, 7);
  const long width = g.GETDEVICEWIDTH();
  const long height = g.GETDEVICEHEIGHT();
  g.SETWORLDORIGIN(static_cast<double>(width / 2), static_cast<double>(height / 2));
  g.SETSTRINGFONT(graphics::FontFace(std::string("Arial")), 36, 72, 2, 0, 0);
  g.SETSTRINGCOLOR(15);
  g.SETSTRINGSHADOW(6, 16, 7);
  g.PAINTSTRINGSHADOW(0, height * 0.25, gProgTitel, graphics::kAlignCentre);
  g.SETSTRINGFONT(graphics::FontFace(std::string("Arial")), 17, 34, 0, 0, 0);
  g.SETSTRINGSHADOW(4, 16, 7);
  g.PAINTSTRINGSHADOW(0, 0, ASPR_[kTextGreeting1], graphics::kAlignCentre);
  g.PAINTSTRINGSHADOW(0, height * -0.1, ASPR_[kTextGreeting2], graphics::kAlignCentre);
}

bool WINSHELL::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = GSHELLWINDOW::DISPATCH(event);
  if (event.message == gui::Message::StateChange) followMinimise();
  if (event.message == gui::Message::Timer && event.wParam == kShellTimerId && mainWindow_ != nullptr) {
    const QPointer<WINSHELL> self(this);
    BATCHWORK();
    if (self != nullptr && mainWindow_ != nullptr) SHOWMODUS();
  }
  return result;
}

void WINSHELL::ACTIVATE() {
  if (mainWindow_ != nullptr) mainWindow_->window().SetFocus();
}

void WINSHELL::RESIZE(const gui::ResizeEvent& event) {
  GSHELLWINDOW::RESIZE(event);
  if (mainWindow_ != nullptr) mainWindow_->GROESSENEU();
  followMinimise();
}

// The registered windows are minimised with the shell and restored with it.
void WINSHELL::followMinimise() {
  if (IsIconic() && !minimised_) {
    minimised_ = true;
    for (std::size_t i = 0; i < gChildList.size(); ++i) {
      gui::Window* window = gChildList[i].window;
      if (window != nullptr && !window->IsIconic()) {
        window->Show(gui::ShowState::Minimized);
        gui::App::ProcessEvents();
      }
    }
  } else if (!IsIconic() && minimised_) {
    minimised_ = false;
    for (std::size_t i = 0; i < gChildList.size(); ++i) {
      gui::Window* window = gChildList[i].window;
      if (window != nullptr && window->IsIconic()) {
        window->Show(gui::ShowState::Normal);
        gui::App::ProcessEvents();
      }
    }
  }
}

bool WINSHELL::QUERYCLOSE() {
  if (!gEndeNachfrage || gBatchModus) return true;
  return gui::askYesNo(this, gProgTitel, ASPR_[kTextExitQuestion]);
}

void WINSHELL::DESTROY() {
  if (closing_) return;
  closing_ = true;
  // One read of the settings file for the saves of the shell and the main window.
  IniGroup exitCopy(settingsFile());
  // The settings first, so that nothing later in the shut-down can lose them.
  PROFILSICHERN();
  StopTimer(kShellTimerId);
  FENFENSTERSCHLIESSEN();
  if (meldung_ != nullptr) {
    if (controls::gMeldung == meldung_.get()) controls::gMeldung = nullptr;
    meldung_.reset();
  }
  if (mainWindow_ != nullptr) {
    gui::Window& main = mainWindow_->window();
    mainWindow_ = nullptr;
    main.Destroy();
  }
  help_.reset();
  GSHELLWINDOW::DESTROY();
  AUFRAEUMEN();
  if (gui::App* app = gui::App::instance()) app->Quit();
}

void WINSHELL::AUFRAEUMEN() {
  ASPR_ = NumberedTexts();
  menuRows_.clear();
  WINEXIT();
  for (QBrush& brush : gPinsel) brush = QBrush();
  for (QColor& colour : gFarben) colour = QColor();
  for (QColor& colour : gFarbenStandard) colour = QColor();
  gDrucker = nullptr;
  printer_.reset();
  if (gShell == this) gShell = nullptr;
}

}  // namespace vdm::app
