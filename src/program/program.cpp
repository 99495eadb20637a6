/*
 * Joins the application frame and the main window, which reach each other only through the port
 * and the link functions set up here. At start the frame calls the registered factory; the port
 * copies the look into the main window's shared settings, fills the links, and only then creates
 * and shows the window. After that, calls from the shell run through the port to the window, and
 * requests of the window run back through the links to the shell. Both directions test for a
 * missing partner in most places, since either may be absent at start or at the end.
 */
#include "program/program.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/dlgkonfig.h"
#include "app/startpaths.h"
#include "filedialog/dlgdatei.h"
#include "filetrans/runfiles.h"
#include "fractalwindow/fractalwindow.h"
#include "gpsdialog/dlggps.h"
#include "mainwindow/koordtrans.h"
#include "usersystems/dlgsummult.h"
#include "usersystems/toolwindows.h"
#include "viewers/viewers.h"

namespace vdm::program {

namespace {

// A lock of the main window takes the visible dialogs and viewers with it; fractal windows and the
// window that asked for the lock stay usable.
void lockRegisteredWindows(bool access, gui::Window* excepted) {
  // The loop runs over a copy, so a window that enters or leaves the list while others are being
  // switched cannot upset the iteration.
  const std::vector<app::ChildRow> rows = app::gChildList;
  for (const app::ChildRow& row : rows) {
    gui::Window* window = row.window;
    if (window == nullptr || window == excepted || window->IsDestroyed()) continue;
    if (row.kind != app::kChildDialog && row.kind != app::kChildViewer) continue;
    QWidget* top = window->TopWidget();
    if (top != nullptr && window->IsVisible()) top->setEnabled(access);
  }
}

// The port does not delete the window. It holds a QPointer, which turns null when the window is
// destroyed, and most calls then do nothing or return an empty answer.
class KoordTransPort : public app::MainWindowPort {
 public:
  // Look and links must be complete before the window is constructed at the end, because the
  // window may use them from its constructor on.
  void create(app::WINSHELL& shell) {
    mainwindow::ShellLook& look = mainwindow::shellLook();
    look.farben = app::gFarben;
    look.gradient = app::gGradient;
    look.gradRichtung = app::gGradRichtung;
    look.tooltip = app::gTooltip;
    look.iniFile = shell.settingsFile();
    mainwindow::DTAKOORDTRANS::ShellLinks& links = mainwindow::DTAKOORDTRANS::shellLinks();
    // The menu and the file-tools dialog change these while the program runs: read at each use.
    links.askBeforeFileRun = [] { return app::gDateiNachfrage; };
    links.fileTools = [] {
      return mainwindow::FileTools{app::gTextIntern, app::gDBaseIntern, app::gTextEditor, app::gDBaseEditor,
                                   app::gDateiPfadP};
    };
    // The folders the shell resolved at start: the user data the profile's files may have moved
    // into, and the folder of the last profile file.
    links.userFolder = app::gPfadUser;
    links.konfFolder = app::gPfadKonf;
    // The flag chooses the global that is assigned: true stores the source folder, false the
    // target folder.
    links.fileFolderChosen = [](bool source, const std::string& folder) {
      (source ? app::gDateiPfadQ : app::gDateiPfadZ) = folder;
    };
    links.modeChanged = [] {
      if (app::gShell != nullptr) app::gShell->SHOWMODUS();
    };
    links.lockWindows = lockRegisteredWindows;
    links.showHelp = [](const std::string& keyword) {
      if (app::gShell != nullptr) app::gShell->showHelp(keyword);
    };
    links.toggleWindow = [](const std::string& key) {
      if (app::gShell != nullptr) app::gShell->TOGGLEWINDOW(key);
    };
    links.openWindow = [](const std::string& key) -> gui::Window* {
      return app::gShell != nullptr ? app::gShell->WINGET(key) : nullptr;
    };
    links.raise = [](gui::Window& window) { app::bringToTop(window); };
    // The cast gives null both when there is no such window and when it is of another type; in
    // either case nothing is taken over.
    links.summandsTakeOver = [] {
      if (app::gShell == nullptr) return;
      if (auto* window = dynamic_cast<usersystems::DLGSUMMULT*>(app::gShell->WINGET("SUMMULT"))) window->UEBERNEHMEN();
    };
    links.showInViewer = viewers::showInViewer;
    // Gathered anew at each call and in the order of the child list; rows whose window is already
    // gone are left out.
    links.fractalWindows = [] {
      std::vector<gui::Window*> windows;
      for (const app::ChildRow& row : app::gChildList) {
        if (row.kind == app::kChildFractal && row.window != nullptr) windows.push_back(row.window.data());
      }
      return windows;
    };
    // The button numbers a new window by the count of open ones; the lowest free number keeps
    // the registry keys unique after a window in the middle was closed.
    links.createFractalWindow = [](int /*number*/) -> gui::Window* { return fractalwindow::createFractalWindow(); };
    // Captures the port itself, which is possible because wireProgram keeps it as a static object
    // that outlives the window. The two callbacks hand saving and loading of the settings back to
    // the main window.
    links.settingsDialog = [this](const std::string& description) {
      if (window_ == nullptr) return;
      app::openSettingsFileDialog(window_, description,
                                  {[this](const std::string& text) { window_->PROKONFSICHERN(text); },
                                   [this] { return window_->PROKONFLADEN(); }});
    };
    window_ = new mainwindow::DTAKOORDTRANS(&shell);
    window_->Show();
  }
  // Returns a reference and so cannot report a missing window: call it only after create() and
  // while the window lives.
  gui::Window& window() override { return *window_; }
  void GROESSENEU() override {
    if (window_ != nullptr) window_->GROESSENEU();
  }
  bool summandOrMultiplierOn() const override { return window_ != nullptr && window_->anyScaling(); }
  // Without a window, failure and systemsReplaced stay as the caller set them.
  void PROKONFLADEN(const std::string& path, std::string& failure, bool& systemsReplaced) override {
    if (window_ != nullptr) window_->PROKONFLADEN(path, &failure, &systemsReplaced);
  }
  // Needs no main window. The file is opened and closed for each single line, and the result of
  // close() is the answer once opening has succeeded.
  bool protocolLine(const std::string& line) override {
    filetrans::ProtocolFile protocol;
    if (!protocol.open(mainwindow::protocolFolder())) return false;
    protocol.writeLine(line);
    return protocol.close();
  }
  void SETBEREICHSGRENZEN(bool on) override {
    if (window_ != nullptr) window_->SETBEREICHSGRENZEN(on);
  }
  void CONTROLZUGRIFF(bool access) override {
    if (window_ != nullptr) window_->CONTROLZUGRIFF(access);
  }
  void DEACTIVATEDATEIEN() override {
    if (window_ != nullptr) window_->DEACTIVATEDATEIEN();
  }
  void ACTIVATEDATEIQ(const std::string& path) override {
    if (window_ != nullptr) window_->ACTIVATEDATEIQ(path);
  }
  void ACTIVATEDATEIZ(const std::string& path) override {
    if (window_ != nullptr) window_->ACTIVATEDATEIZ(path);
  }
  void BERECHNEN() override {
    if (window_ != nullptr) window_->BERECHNEN();
  }
  // An empty text is also the answer when there is no window.
  std::string refusedRunSettings() override {
    return window_ != nullptr ? window_->refusedRunOptions() : std::string();
  }
  void SPRACHE() override {
    if (window_ != nullptr) window_->SPRACHE();
  }
  // The shared look is renewed before the window is told, so that whatever it reads from there
  // while redrawing is already the new state.
  void FARBENNEU() override {
    mainwindow::ShellLook& look = mainwindow::shellLook();
    look.farben = app::gFarben;
    look.gradient = app::gGradient;
    look.gradRichtung = app::gGradRichtung;
    if (window_ != nullptr) window_->FARBENNEU();
  }
  void TOOLTIPNEU() override {
    mainwindow::shellLook().tooltip = app::gTooltip;
    if (window_ != nullptr) window_->TOOLTIPNEU();
  }
  bool in3DMode() const override { return mainwindow::g3DModus; }
  void PROSET3DMODUS(bool want3D) override {
    if (window_ != nullptr) window_->PROSET3DMODUS(want3D, true);
  }
  void SETAUTOBEZSYSTEM(bool on) override {
    if (window_ != nullptr) window_->SETAUTOBEZSYSTEM(on);
  }
  void TASTEAUSSCHNEIDEN() override {
    if (window_ != nullptr) window_->TASTEAUSSCHNEIDEN();
  }
  void TASTEKOPIEREN() override {
    if (window_ != nullptr) window_->TASTEKOPIEREN();
  }
  void TASTEEINFUEGEN() override {
    if (window_ != nullptr) window_->TASTEEINFUEGEN();
  }
  void TASTELOESCHEN() override {
    if (window_ != nullptr) window_->TASTELOESCHEN();
  }
  // No value means that there is no window. An empty focusName, by contrast, means that no edit
  // field has had the focus, and the other fields are still filled.
  std::optional<app::EditingState> editingState() const override {
    if (window_ == nullptr) return std::nullopt;
    app::EditingState state;
    if (const gui::SingleLineEdit* focus = window_->lastFocusedEdit()) state.focusName = focus->Name();
    state.sourceX = window_->ODCKOORDQX->TextValue();
    state.sourceY = window_->ODCKOORDQY->TextValue();
    state.targetX = window_->ODCKOORDZX->TextValue();
    state.targetY = window_->ODCKOORDZY->TextValue();
    state.koordTypQ = window_->coordinateForm(true);
    state.koordTypZ = window_->coordinateForm(false);
    state.mode3D = mainwindow::g3DModus;
    return state;
  }

 private:
  QPointer<mainwindow::DTAKOORDTRANS> window_;
};

}  // namespace

void wireProgram() {
  // Static because the shell keeps using the returned pointer long after this function has ended.
  // It also outlives the application object, which is local to runProgram.
  static KoordTransPort mainWindow;
  usersystems::registerToolWindows();
  filedialog::registerFileDialog();
  gpsdialog::registerGpsDialog();
  // Only registers the factory; the window itself is created when the shell calls it, by which
  // time the tool windows and dialogs above are registered.
  app::setMainWindowFactory([](app::WINSHELL& shell) -> app::MainWindowPort* {
    mainWindow.create(shell);
    return &mainWindow;
  });
}

int runProgram(int& argc, char** argv) {
  // The application object has to exist before any widget is made. argc is passed on by reference,
  // as Qt expects its storage to last as long as the application.
  app::APP app(argc, argv);
  wireProgram();
  return app.START();
}

}  // namespace vdm::program
