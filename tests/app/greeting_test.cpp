// The start as the program runs it: the kit's start-up, and a shell closed while it greets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QWidget>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "apptest.h"
#include "graphics/graphics.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"

namespace vdm::app::test {
namespace {

class Start : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::testApp();
    // The end of an earlier test's shell asked the application to quit, which ends every event
    // loop at once; a finished application loop clears that, so the greeting waits again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    fs::create_directories(user);
    ASSERT_TRUE(WRITEINISTRING("Copyright", "Version", std::string(gProgTitel) + " " + gVersion, ini()));
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", "eng", ini()));
    gEndeNachfrage = false;
  }
  void TearDown() override {
    setMainWindowFactory({});
    if (gShell != nullptr) {
      gEndeNachfrage = false;
      gShell->EndWindow();
    }
    // The shell's frame goes with the queued deletions: no window outlives the test.
    gui::deliverQueuedEvents();
  }
  std::string ini() const { return user + kIniFileName; }

  TempFolder temp;
  std::string user = temp.path() + "veldomar/";
  ScopedEnv userEnv{"VELDOMAR_USER_DIR", user};
  ScopedEnv dataEnv{"VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR};
  gui::ScriptedDialogProvider provider;
  gui::ScopedDialogProvider scopedProvider{&provider};
};

TEST_F(Start, RunsTheKitStartUpBeforeTheFirstWindow) {
  ASSERT_TRUE(WRITEINISTRING("Config", "Begruessung", "F", ini()));
  graphics::gLaufzeitVersion = 0;
  WINSHELL* shell = STARTWINDOWS();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(graphics::gLaufzeitVersion, graphics::generationForQt(QLibraryInfo::version()));
  EXPECT_TRUE(provider.messageBoxRequests.empty());
}

TEST_F(Start, ClosingTheShellDuringTheGreetingEndsTheStartWithoutMainWindow) {
  ASSERT_TRUE(WRITEINISTRING("Config", "Begruessung", "T", ini()));
  int mainWindowsMade = 0;
  setMainWindowFactory([&](WINSHELL&) -> MainWindowPort* {
    ++mainWindowsMade;
    return nullptr;
  });
  // The user closes the shell's frame while it greets (its input is off then) and confirms the
  // exit question.
  ASSERT_TRUE(WRITEINISTRING("Config", "EndeNachfrage", "T", ini()));
  provider.messageBoxAnswers = {kButtonYes};
  bool closeAsked = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (gShell == nullptr || gShell->TopWidget() == nullptr || gShell->TopWidget()->isEnabled()) return;
    closeAsked = true;
    closer.stop();
    gShell->TopWidget()->close();
  });
  closer.start(20);
  WINSHELL* shell = STARTWINDOWS();
  EXPECT_TRUE(closeAsked);
  EXPECT_EQ(shell, nullptr);
  EXPECT_EQ(gShell, nullptr);
  EXPECT_EQ(mainWindowsMade, 0);
  EXPECT_EQ(provider.messageBoxRequests.size(), 1u);
  // The close saved the settings as any end of the program does.
  EXPECT_EQ(GETINISTRING("Config", "Begruessung", ini()), "T");
}

}  // namespace
}  // namespace vdm::app::test
