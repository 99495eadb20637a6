// The program: the application object runs the start and the event loop. Here the application
// frame meets the main window: the shell's settings become the main window's look, and the shell
// reaches the main window through its port.
#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "mainwindow/koordtrans.h"

namespace {

class KoordTransPort : public vdm::app::MainWindowPort {
 public:
  void create(vdm::app::WINSHELL& shell) {
    vdm::mainwindow::ShellLook& look = vdm::mainwindow::shellLook();
    look.farben = vdm::app::gFarben;
    look.gradient = vdm::app::gGradient;
    look.gradRichtung = vdm::app::gGradRichtung;
    look.tooltip = vdm::app::gTooltip;
    look.iniFile = shell.settingsFile();
    look.dateiNachfrage = vdm::app::gDateiNachfrage;
    vdm::mainwindow::gPfadProto = vdm::app::gDateiPfadP;
    vdm::mainwindow::DTAKOORDTRANS::shellLinks().fileFolderChosen = [](bool source, const std::string& folder) {
      (source ? vdm::app::gDateiPfadQ : vdm::app::gDateiPfadZ) = folder;
    };
    window_ = new vdm::mainwindow::DTAKOORDTRANS(&shell);
    window_->Show();
  }
  vdm::gui::Window& window() override { return *window_; }
  void GROESSENEU() override {
    if (window_ != nullptr) window_->GROESSENEU();
  }
  bool summandOrMultiplierOn() const override {
    return window_ != nullptr &&
           (window_->LKONSTQUELL_ || window_->LKONSTZIEL_ || window_->LMULTIQUELL_ || window_->LMULTIZIEL_);
  }

 private:
  QPointer<vdm::mainwindow::DTAKOORDTRANS> window_;
};

}  // namespace

int main(int argc, char** argv) {
  vdm::app::APP app(argc, argv);
  static KoordTransPort mainWindow;
  vdm::app::setMainWindowFactory([](vdm::app::WINSHELL& shell) -> vdm::app::MainWindowPort* {
    mainWindow.create(shell);
    return &mainWindow;
  });
  return app.START();
}
