// Every help keyword the program's sources open has its page in both languages, in the help folder
// the started program copied into the user's folder; a page or address the desktop cannot open is
// named to the user with the desktop's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdlib.h>
#include <set>
#include <sstream>

#include "controls/dlgmsg.h"
#include "filetrans/runfiles.h"
#include "platform/gui/desktop.h"
#include "platform/gui/help.h"
#include "platform/gui/testharness.h"
#include "platform/system/shell.h"
#include "started_program.h"

namespace vdm::program {
namespace {

namespace fs = std::filesystem;
using test::StartedProgram;

// The keywords named as string literals in the program's own folders ("a_..."); the platform layer
// names none, and its geodetic tables use the same form for column names.
std::set<std::string> keywordsInSources() {
  const fs::path sources = fs::path(VELDOMAR_DATA_DIR).parent_path() / "src";
  const std::regex keyword("\"(a_[A-Za-z0-9]+)\"");
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    if (path.lexically_relative(sources).begin()->string() == "platform") continue;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    for (std::sregex_iterator it(content.begin(), content.end(), keyword), end; it != end; ++it) {
      found.insert((*it)[1].str());
    }
  }
  return found;
}

class HelpPages : public StartedProgram {};

TEST_F(HelpPages, EveryKeywordTheSourcesOpenHasAPageInBothLanguages) {
  const std::set<std::string> keywords = keywordsInSources();
  // The scan reaches the tables of the shell, the main window and the file-run dialog.
  for (const char* known : {"a_systemListe", "a_2D3D", "a_Eingabe", "a_Filter", "a_Ausgabe", "a_koordinatentrafo"}) {
    EXPECT_TRUE(keywords.count(known)) << known;
  }
  for (const char* language : {"eng", "ger"}) {
    const gui::HelpDisplay help(app::gPfadUser + app::kHelpFolderName, language);
    std::ifstream index(app::gPfadUser + app::kHelpFolderName + language + "/index.html", std::ios::binary);
    std::stringstream contents;
    contents << index.rdbuf();
    for (const std::string& keyword : keywords) {
      SCOPED_TRACE(std::string(language) + " " + keyword);
      std::string error;
      const std::optional<std::string> page = help.PagePath(keyword, &error);
      ASSERT_TRUE(page.has_value()) << error;
      // The exact spelling, so the page is found on any file system, and listed in the contents.
      EXPECT_EQ(fs::path(*page).filename().string(), keyword + ".html");
      EXPECT_NE(contents.str().find("href=\"" + keyword + ".html\""), std::string::npos);
    }
  }
}

// A desktop without a program for web pages or HTML files: its opener on PATH ends with the status
// that the file "status" beside it holds. The text editor "editor" beside it fails on every file.
class DesktopWithoutBrowser : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    const fs::path folder = root_ + "bin";
    fs::create_directories(folder);
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\nread status < \"$(dirname \"$0\")/status\"\nexit \"$status\"\n";
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    std::ofstream(folder / "editor") << "#!/bin/sh\nexit 1\n";
    fs::permissions(folder / "editor", fs::perms::owner_all);
    // An editor that cannot be run at all: its interpreter does not exist.
    std::ofstream(folder / "lost-editor") << "#!/nonexistent/interpreter\n";
    fs::permissions(folder / "lost-editor", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    path_ = path != nullptr ? path : "";
    ::setenv("PATH", (folder.string() + ":" + path_).c_str(), 1);
    // The desktop's own opener, as the program uses it outside the tests.
    gui::installDesktopServices();
  }
  void TearDown() override {
    ::setenv("PATH", path_.c_str(), 1);
    StartedProgram::TearDown();
  }
  void openerEndsWith(int status) { std::ofstream(root_ + "bin/status") << status << "\n"; }

  std::string path_;
};

TEST_F(DesktopWithoutBrowser, F1HelpButtonsLinksAndEditorsNameWhatCouldNotBeOpenedAndWhy) {
  const std::string pages = app::gPfadUser + app::kHelpFolderName;
  const std::string faq = app::WINSHELL::webPageAddress("WWWFAQ", "eng");
  // A source file that the user's own text editor is to show.
  const std::string points = root_ + "punkte.txt";
  std::ofstream(points) << "1 2\n";
  main().ACTIVATEDATEIQ(points);
  changeFileSettings([](mainwindow::FileSettings& s) { s.sourceFormat = "TXT"; });
  app::gTextIntern = false;
  const auto showWith = [](const std::string& editor, const char* command = "PRODATEIBEARBQUELL") {
    return [editor, command] {
      app::gTextEditor = editor;
      main().invokeCommand(command);
    };
  };
  // The protocol of an earlier run, which "View protocol file" shows.
  const std::string protocol = filetrans::ProtocolFile::pathIn(mainwindow::protocolFolder());
  std::ofstream(protocol) << "Run 1\r\n";
  const struct {
    const char* what;
    const char* language;
    int status;
    std::function<void()> act;
    std::string expected;
  } cases[] = {
      {"F1", "eng", kOpenerNoHandler, [] { gui::pressShortcut(app::gShell->Frame(), Qt::Key_F1); },
       pages + "eng/index.html cannot be opened: no program to open it is set up on this desktop (xdg-open: 3)"},
      {"help button", "eng", kOpenerNoHandler,
       [this] { gui::clickWidget(main().FindControl("BUTTRANSHILFE")->Widget()); },
       pages + "eng/a_koordinatentrafo.html cannot be opened: no program to open it is set up on this desktop "
               "(xdg-open: 3)"},
      {"web link", "eng", kOpenerNoHandler, [] { app::gShell->invokeCommand("WWWFAQ"); },
       faq + " cannot be opened: no program to open it is set up on this desktop (xdg-open: 3)"},
      {"web link, failing browser", "eng", kOpenerActionFailed, [] { app::gShell->invokeCommand("WWWFAQ"); },
       faq + " cannot be opened: the program meant to open it failed (xdg-open: 4)"},
      {"a text editor that fails", "eng", kOpenerNoHandler, showWith("editor"),
       points + " cannot be opened: editor ended with status 1"},
      {"a missing text editor gives way to the desktop", "eng", kOpenerNoHandler, showWith("no-such-editor-vdm"),
       points + " cannot be opened: no program to open it is set up on this desktop (xdg-open: 3)"},
      {"an editor that cannot run, the desktop opening the file instead", "eng", 0, showWith("lost-editor"),
       points + " cannot be opened: lost-editor could not be started (status 127)"},
      {"the protocol in an editor that cannot run", "eng", 0, showWith("lost-editor", "PRODATEIBEARBPROTO"),
       protocol + " cannot be opened: lost-editor could not be started (status 127)"},
      {"the protocol in an editor that cannot run, and no desktop program", "eng", kOpenerNoHandler,
       showWith("lost-editor", "PRODATEIBEARBPROTO"),
       protocol + " cannot be opened: no program to open it is set up on this desktop (xdg-open: 3)"},
      {"F1 in German", "ger", kOpenerNoHandler, [] { gui::pressShortcut(app::gShell->Frame(), Qt::Key_F1); },
       pages + "ger/index.html kann nicht ge\u00f6ffnet werden: auf diesem Desktop ist kein Programm zum \u00d6ffnen "
               "eingerichtet (xdg-open: 3)"},
      {"a text editor that fails, in German", "ger", kOpenerNoHandler, showWith("editor"),
       points + " kann nicht ge\u00f6ffnet werden: editor endete mit Status 1"},
      {"an editor that cannot run, in German", "ger", 0, showWith("lost-editor"),
       points + " kann nicht ge\u00f6ffnet werden: lost-editor konnte nicht gestartet werden (Status 127)"},
      {"unknown status", "eng", 9, [] { app::gShell->invokeCommand("WWWFAQ"); },
       faq + " cannot be opened: the desktop's opener ended with status 9"},
  };
  const auto chooseLanguage = app::shellDialogs().chooseLanguage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (gSprache != c.language) {
      const std::string language = c.language;
      app::shellDialogs().chooseLanguage = [language](app::WINSHELL&) { return std::optional<std::string>(language); };
      app::gShell->invokeCommand("PROSPRACHE");
      ASSERT_EQ(gSprache, c.language);
    }
    openerEndsWith(c.status);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    c.act();
    // The opener answers after the command has returned: the message comes when it has ended.
    EXPECT_TRUE(gui::waitUntil([&] { return controls::gMeldung->GETFEHLER() == c.expected; }, kWaitMs))
        << controls::gMeldung->GETFEHLER();
    EXPECT_TRUE(controls::gMeldung->Box(controls::DLGMSG::Kind::Error)->IsVisible());
  }
  app::shellDialogs().chooseLanguage = chooseLanguage;
}

}  // namespace
}  // namespace vdm::program
