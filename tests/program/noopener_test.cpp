// Viewing the source file and the protocol on a desktop where nothing can open them: the user's
// editor cannot be run and there is no opener of files on the search path, or one that fails after
// it started. The message line names every step that failed, the editor with its status first, in
// the user's language; it says that there is no protocol only when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdlib.h>
#include <string>

#include "controls/dlgmsg.h"
#include "filetrans/runfiles.h"
#include "platform/gui/desktop.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;

// The search path holds one folder with two editors that cannot run: one whose interpreter does not
// exist, and one without the right to be run (named by its path, as the search skips it).
class DesktopWithoutOpener : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    const fs::path folder = root_ + "bin";
    fs::create_directories(folder);
    writeAll(folder / "lost-editor", "#!/nonexistent/interpreter\n");
    fs::permissions(folder / "lost-editor", fs::perms::owner_all);
    writeAll(folder / "plain-editor", "#!/bin/sh\nexit 0\n");
    fs::permissions(folder / "plain-editor", fs::perms::owner_read | fs::perms::owner_write);
    const char* path = std::getenv("PATH");
    path_ = path != nullptr ? path : "";
    ::setenv("PATH", folder.c_str(), 1);
    gui::installDesktopServices();
  }
  void TearDown() override {
    ::setenv("PATH", path_.c_str(), 1);
    StartedProgram::TearDown();
  }

  std::string path_;
};

TEST_F(DesktopWithoutOpener, ViewingAFileNamesTheEditorsStatusAndTheMissingOpener) {
  const std::string points = root_ + "punkte.txt";
  writeAll(points, "1 2\n");
  main().ACTIVATEDATEIQ(points);
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "TXT"; });
  app::gTextIntern = false;
  const std::string protocol = filetrans::ProtocolFile::pathIn(mainwindow::protocolFolder());
  const std::string plain = root_ + "bin/plain-editor";
  const struct {
    const char* what;
    const char* language;
    std::string editor;
    const char* command;
    bool protocolThere;
    std::string expected;
  } cases[] = {
      {"source file", "eng", "lost-editor", "PRODATEIBEARBQUELL", true,
       points + " cannot be opened: lost-editor could not be started (status 127); no program to open files "
                "(xdg-open) was found; gedit could not be started (status 127)"},
      {"protocol", "eng", plain, "PRODATEIBEARBPROTO", true,
       protocol + " cannot be opened: " + plain +
           " could not be started (status 127); gedit could not be started (status 127); no program to open "
           "files (xdg-open) was found"},
      {"no protocol", "eng", plain, "PRODATEIBEARBPROTO", false, "There is no protocol file yet"},
      {"source file in German", "ger", "lost-editor", "PRODATEIBEARBQUELL", true,
       points + " kann nicht ge\u00f6ffnet werden: lost-editor konnte nicht gestartet werden (Status 127); es "
                "wurde kein Programm zum \u00d6ffnen von Dateien (xdg-open) gefunden; gedit konnte nicht gestartet "
                "werden (Status 127)"},
      {"protocol in German", "ger", "lost-editor", "PRODATEIBEARBPROTO", true,
       protocol + " kann nicht ge\u00f6ffnet werden: lost-editor konnte nicht gestartet werden (Status 127); gedit "
                  "konnte nicht gestartet werden (Status 127); es wurde kein Programm zum \u00d6ffnen von Dateien "
                  "(xdg-open) gefunden"},
      {"no protocol in German", "ger", "lost-editor", "PRODATEIBEARBPROTO", false, "Es gibt noch keine Protokolldatei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    switchLanguage(c.language);
    std::error_code ignored;
    fs::remove(protocol, ignored);
    if (c.protocolThere) writeAll(protocol, "Run 1\r\n");
    app::gTextEditor = c.editor;
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    main().invokeCommand(c.command);
    // Nothing was handed on, so nothing comes later to replace the message.
    gui::deliverQueuedEvents();
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.expected);
    EXPECT_TRUE(controls::gMeldung->Box(controls::DLGMSG::Kind::Error)->IsVisible());
  }
}

// The desktop's opener is there but fails once started, as one does whose program for the file
// fails (status 4).
class DesktopWithFailingOpener : public DesktopWithoutOpener {
 protected:
  void SetUp() override {
    DesktopWithoutOpener::SetUp();
    const fs::path opener = fs::path(root_) / "bin" / "xdg-open";
    writeAll(opener, "#!/bin/sh\nexit 4\n");
    fs::permissions(opener, fs::perms::owner_all);
  }
};

// The opener's failure comes after the step before it was told: the message that tells it keeps
// that step, so that it names every step tried with its status.
TEST_F(DesktopWithFailingOpener, TheOpenersLaterFailureKeepsTheStepsTriedBeforeIt) {
  const std::string points = root_ + "punkte.txt";
  writeAll(points, "1 2\n");
  main().ACTIVATEDATEIQ(points);
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "TXT"; });
  app::gTextIntern = false;
  app::gTextEditor = "lost-editor";
  const std::string protocol = filetrans::ProtocolFile::pathIn(mainwindow::protocolFolder());
  writeAll(protocol, "Run 1\r\n");
  const struct {
    const char* what;
    const char* language;
    const char* command;
    std::string expected;
  } cases[] = {
      {"source file", "eng", "PRODATEIBEARBQUELL",
       points + " cannot be opened: lost-editor could not be started (status 127); the program meant to open it "
                "failed (xdg-open: 4)"},
      {"protocol", "eng", "PRODATEIBEARBPROTO",
       protocol + " cannot be opened: lost-editor could not be started (status 127); gedit could not be started "
                  "(status 127); the program meant to open it failed (xdg-open: 4)"},
      {"source file in German", "ger", "PRODATEIBEARBQUELL",
       points + " kann nicht ge\u00f6ffnet werden: lost-editor konnte nicht gestartet werden (Status 127); das "
                "Programm, das sie \u00f6ffnen sollte, ist gescheitert (xdg-open: 4)"},
      {"protocol in German", "ger", "PRODATEIBEARBPROTO",
       protocol + " kann nicht ge\u00f6ffnet werden: lost-editor konnte nicht gestartet werden (Status 127); gedit "
                  "konnte nicht gestartet werden (Status 127); das Programm, das sie \u00f6ffnen sollte, ist "
                  "gescheitert (xdg-open: 4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    switchLanguage(c.language);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    main().invokeCommand(c.command);
    // The editor's failure is told at once; the opener's comes when it has ended.
    EXPECT_NE(controls::gMeldung->GETFEHLER().find("lost-editor"), std::string::npos)
        << controls::gMeldung->GETFEHLER();
    EXPECT_TRUE(runUntil([] { return controls::gMeldung->GETFEHLER().find("xdg-open") != std::string::npos; }));
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.expected);
  }
}

}  // namespace
}  // namespace vdm::program::test
