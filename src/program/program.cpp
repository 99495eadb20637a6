#include "program/program.h"

#include <QPointer>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "filedialog/dlgdatei.h"
#include "mainwindow/koordtrans.h"
#include "usersystems/toolwindows.h"

namespace vdm::program {

namespace {

class KoordTransPort : public app::MainWindowPort {
 public:
  void create(app::WINSHELL& shell) {
    mainwindow::ShellLook& look = mainwindow::shellLook();
    look.farben = app::gFarben;
    look.gradient = app::gGradient;
    look.gradRichtung = app::gGradRichtung;
    look.tooltip = app::gTooltip;
    look.iniFile = shell.settingsFile();
    look.dateiNachfrage = app::gDateiNachfrage;
    // The folders the shell resolved at start: the protocol's, the user data the profile's files
    // may have moved into, and the folder of the last profile file.
    mainwindow::gPfadProto = app::gDateiPfadP;
    mainwindow::DTAKOORDTRANS::ShellLinks& links = mainwindow::DTAKOORDTRANS::shellLinks();
    links.userFolder = app::gPfadUser;
    links.konfFolder = app::gPfadKonf;
    links.fileFolderChosen = [](bool source, const std::string& folder) {
      (source ? app::gDateiPfadQ : app::gDateiPfadZ) = folder;
    };
    links.modeChanged = [] {
      if (app::gShell != nullptr) app::gShell->SHOWMODUS();
    };
    window_ = new mainwindow::DTAKOORDTRANS(&shell);
    window_->Show();
  }
  gui::Window& window() override { return *window_; }
  void GROESSENEU() override {
    if (window_ != nullptr) window_->GROESSENEU();
  }
  bool summandOrMultiplierOn() const override {
    return window_ != nullptr &&
           (window_->LKONSTQUELL_ || window_->LKONSTZIEL_ || window_->LMULTIQUELL_ || window_->LMULTIZIEL_);
  }
  void PROKONFLADEN(const std::string& path) override {
    if (window_ != nullptr) window_->PROKONFLADEN(path);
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

 private:
  QPointer<mainwindow::DTAKOORDTRANS> window_;
};

}  // namespace

void wireProgram() {
  static KoordTransPort mainWindow;
  usersystems::registerToolWindows();
  filedialog::registerFileDialog();
  app::setMainWindowFactory([](app::WINSHELL& shell) -> app::MainWindowPort* {
    mainWindow.create(shell);
    return &mainWindow;
  });
}

int runProgram(int& argc, char** argv) {
  app::APP app(argc, argv);
  wireProgram();
  return app.START();
}

}  // namespace vdm::program
