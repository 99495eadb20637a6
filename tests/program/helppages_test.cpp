// Every help keyword the program's sources open has its page in both languages, in the help folder
// the started program copied into the user's folder; a page or address the desktop cannot open is
// named to the user with the desktop's reason. Each page, read as the program ships it: its links
// resolve, the captions and messages it quotes are those of its language file, a page that
// explains a window names every caption of it, it links to its neighbours in the order of the
// contents, and its runnable examples give what the page says they give.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <map>
#include <regex>
#include <stdlib.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/batchfile.h"
#include "catalogue/catalogue.h"
#include "catalogue/zelkor_names.h"
#include "controls/dlgmsg.h"
#include "filetrans/runfiles.h"
#include "helpers/codepages.h"
#include "mainwindow/epsglookup.h"
#include "platform/gui/desktop.h"
#include "platform/gui/help.h"
#include "platform/gui/testharness.h"
#include "platform/system/shell.h"
#include "platform/zelkor/zelkor.h"
#include "help_page_text.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"
#include "../support/scratch_folder.h"
#include "started_program.h"

namespace vdm::program {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using test::htmlText;
using test::StartedProgram;
using ::vdm::test::readAll;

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
    const std::string content = readAll(path.string());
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
    const std::string contents = readAll(app::gPfadUser + app::kHelpFolderName + language + "/index.html");
    for (const std::string& keyword : keywords) {
      SCOPED_TRACE(std::string(language) + " " + keyword);
      std::string error;
      const std::optional<std::string> page = help.PagePath(keyword, &error);
      ASSERT_TRUE(page.has_value()) << error;
      // The exact spelling, so the page is found on any file system, and listed in the contents.
      EXPECT_EQ(fs::path(*page).filename().string(), keyword + ".html");
      EXPECT_NE(contents.find("href=\"" + keyword + ".html\""), std::string::npos);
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
    writeAll(folder / "xdg-open", "#!/bin/sh\nread status < \"$(dirname \"$0\")/status\"\nexit \"$status\"\n");
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    writeAll(folder / "editor", "#!/bin/sh\nexit 1\n");
    fs::permissions(folder / "editor", fs::perms::owner_all);
    // An editor that cannot be run at all: its interpreter does not exist.
    writeAll(folder / "lost-editor", "#!/nonexistent/interpreter\n");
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
  void openerEndsWith(int status) { writeAll(root_ + "bin/status", std::to_string(status) + "\n"); }

  std::string path_;
};

TEST_F(DesktopWithoutBrowser, F1HelpButtonsLinksAndEditorsNameWhatCouldNotBeOpenedAndWhy) {
  const std::string pages = app::gPfadUser + app::kHelpFolderName;
  const std::string faq = app::WINSHELL::webPageAddress("WWWFAQ", "eng");
  // A source file that the user's own text editor is to show.
  const std::string points = root_ + "punkte.txt";
  writeAll(points, "1 2\n");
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
  writeAll(protocol, "Run 1\r\n");
  const struct {
    const char* what;
    const char* language;
    int status;
    std::function<void()> act;
    std::string expected;
  } cases[] = {
      {"F1", "eng", kOpenerNoHandler, [] { gui::pressShortcut(app::gShell->Frame(), Qt::Key_F1); },
       pages + "eng/index.html cannot be opened: no program to open it is set up on this desktop (xdg-open: 3)"},
      {"Ctrl+F1 opens the keyword index", "eng", kOpenerNoHandler,
       [] { gui::pressShortcut(app::gShell->Frame(), Qt::Key_F1, Qt::ControlModifier); },
       pages + "eng/a_stichwort.html cannot be opened: no program to open it is set up on this desktop (xdg-open: 3)"},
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
       points + " cannot be opened: no-such-editor-vdm could not be started (status 127); no program to open it is "
                "set up on this desktop (xdg-open: 3)"},
      {"an editor that cannot run, the desktop opening the file instead", "eng", 0, showWith("lost-editor"),
       points + " cannot be opened: lost-editor could not be started (status 127)"},
      {"the protocol in an editor that cannot run", "eng", 0, showWith("lost-editor", "PRODATEIBEARBPROTO"),
       protocol + " cannot be opened: lost-editor could not be started (status 127)"},
      {"the protocol in an editor that cannot run, and no desktop program", "eng", kOpenerNoHandler,
       showWith("lost-editor", "PRODATEIBEARBPROTO"),
       protocol + " cannot be opened: lost-editor could not be started (status 127); gedit could not be started "
                  "(status 127); no program to open it is set up on this desktop (xdg-open: 3)"},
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
    EXPECT_TRUE(runUntil([&] { return controls::gMeldung->GETFEHLER() == c.expected; }))
        << controls::gMeldung->GETFEHLER();
    EXPECT_TRUE(controls::gMeldung->Box(controls::DLGMSG::Kind::Error)->IsVisible());
  }
  app::shellDialogs().chooseLanguage = chooseLanguage;
}

// ------------------------------------------------------------------ the pages as shipped

const fs::path& helpSourceFolder() {
  static const fs::path folder = fs::path(VELDOMAR_DATA_DIR) / "help";
  return folder;
}

// The attributes of one start tag: name to value.
std::map<std::string, std::string> tagAttributes(const std::string& tag) {
  static const std::regex attribute(R"re(([A-Za-z-]+)(="([^"]*)")?)re");
  std::map<std::string, std::string> found;
  const std::size_t nameEnd = tag.find_first_of(" \t\n>");
  if (nameEnd == std::string::npos) return found;
  const std::string rest = tag.substr(nameEnd);
  for (std::sregex_iterator it(rest.begin(), rest.end(), attribute), end; it != end; ++it) {
    found[(*it)[1].str()] = htmlText((*it)[3].str());
  }
  return found;
}

// An element of a page: its attributes and the text between its tags (inner tags kept).
struct HtmlElement {
  std::map<std::string, std::string> attributes;
  std::string inner;
};

// Every `name` element of the page whose start tag holds `mark` (e.g. class="ui"); elements of
// one name do not nest in these pages.
std::vector<HtmlElement> htmlElements(const std::string& page, const std::string& name, const std::string& mark = {}) {
  std::vector<HtmlElement> found;
  const std::string open = "<" + name;
  const std::string close = "</" + name + ">";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const char after = at + open.size() < page.size() ? page[at + open.size()] : '\0';
    if (after != ' ' && after != '>' && after != '\n') continue;
    const std::size_t tagEnd = page.find('>', at);
    if (tagEnd == std::string::npos) break;
    const std::string tag = page.substr(at, tagEnd - at + 1);
    if (!mark.empty() && tag.find(mark) == std::string::npos) continue;
    const std::size_t end = page.find(close, tagEnd);
    HtmlElement element{tagAttributes(tag), {}};
    if (end != std::string::npos) element.inner = page.substr(tagEnd + 1, end - tagEnd - 1);
    found.push_back(std::move(element));
  }
  return found;
}

std::string withoutTags(const std::string& html) {
  static const std::regex tag("<[^>]*>");
  return htmlText(std::regex_replace(html, tag, ""));
}

// One language file, read as the program reads it (an 8-bit code page), in UTF-8: each section's
// keys and values.
using LanguageFile = std::map<std::string, std::map<std::string, std::string>>;

const LanguageFile& languageFile(const std::string& language) {
  static std::map<std::string, LanguageFile> files;
  if (auto it = files.find(language); it != files.end()) return it->second;
  LanguageFile& file = files[language];
  std::istringstream lines(readAll(fs::path(VELDOMAR_DATA_DIR) / ("vdm_" + language + ".lng")));
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const std::size_t equals = line.find('='); equals != std::string::npos && !section.empty()) {
      file[section][line.substr(0, equals)] = CONVANSI2UTF8(line.substr(equals + 1), 1252);
    }
  }
  return file;
}

// A caption as the control shows it: "&" marks the mnemonic, "&&" stands for "&".
std::string shownCaption(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      shown += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return shown;
}

bool isCaptionKey(const std::string& key) { return key.size() > 2 && key.compare(key.size() - 2, 2, "_C") == 0; }

std::set<std::string> captionsOf(const LanguageFile& file) {
  std::set<std::string> captions;
  for (const auto& [section, keys] : file) {
    for (const auto& [key, value] : keys) {
      if (isCaptionKey(key)) captions.insert(shownCaption(value));
    }
  }
  return captions;
}

std::vector<std::string> helpPageNames() {
  std::vector<std::string> names;
  for (const char* language : {"eng", "ger"}) {
    for (const auto& entry : fs::directory_iterator(helpSourceFolder() / language)) {
      if (entry.path().extension() == ".html")
        names.push_back(std::string(language) + "/" + entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The pages in reading order: the links of the contents page, in their order.
std::vector<std::string> pagesInContentsOrder(const std::string& language) {
  std::vector<std::string> order;
  const std::string contents = readAll(helpSourceFolder() / language / "index.html");
  const std::size_t body = contents.find("<h1>");
  const std::size_t lastNav = contents.rfind("<nav>");
  static const std::regex link(R"(<li><a href="([A-Za-z0-9_]+)\.html">)");
  const std::string list = contents.substr(body, lastNav - body);
  for (std::sregex_iterator it(list.begin(), list.end(), link), end; it != end; ++it) order.push_back((*it)[1].str());
  return order;
}

std::string pageTitle(const std::string& language, const std::string& page) {
  const std::vector<HtmlElement> titles =
      htmlElements(readAll(helpSourceFolder() / language / (page + ".html")), "title");
  return titles.empty() ? std::string() : withoutTags(titles.front().inner);
}

// A menu item's caption as the menu shows it, without its mnemonic and the " ..." of an item that
// opens a dialog.
std::string menuName(const std::string& language, const std::string& handler) {
  const auto& menu = languageFile(language).at("WINSHELL_MENUE");
  const auto caption = menu.find(handler + "_C");
  if (caption == menu.end()) return {};
  std::string shown = shownCaption(caption->second);
  if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, " ...") == 0) shown.erase(shown.size() - 4);
  return shown;
}

std::string parameterName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// Each check runs over every page of both languages in one test, a failure naming its page: the
// pages are files, and a test process a page would cost more than the checks.
class HelpPage : public ::testing::Test {
 protected:
  std::string language() const { return page_.substr(0, 3); }
  std::string name() const { return page_.substr(4); }
  fs::path folder() const { return helpSourceFolder() / language(); }
  std::string text() const { return readAll(folder() / (name() + ".html")); }

  template <typename Check>
  void onEveryPage(Check check) {
    for (const std::string& page : helpPageNames()) {
      page_ = page;
      SCOPED_TRACE("page " + page);
      check();
    }
  }

 private:
  std::string page_;  // "eng/a_Eingabe"
};

TEST_F(HelpPage, IsAPlainPageOnTheSharedStyleSheet) {
  onEveryPage([&] {
    const std::string page = text();
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"" + std::string(language() == "ger" ? "de" : "en") + "\">", 0),
              0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"../help.css\">"), std::string::npos);
    EXPECT_FALSE(pageTitle(language(), name()).empty());
    // Nothing runs and nothing is fetched from elsewhere.
    for (const char* banned : {"<script", "<iframe", "<img", "<object", "<embed", "src=\"http", "@import"}) {
      EXPECT_EQ(page.find(banned), std::string::npos) << banned;
    }
    EXPECT_TRUE(fs::is_regular_file(helpSourceFolder() / "help.css"));
  });
}

// Every link leads to a page of the same language, and a link to a place to an id on that page.
TEST_F(HelpPage, EveryLinkResolvesToAPageAndItsPlace) {
  onEveryPage([&] {
    const std::string page = text();
    static const std::regex href(R"re(href="([^"]*)")re");
    for (std::sregex_iterator it(page.begin(), page.end(), href), end; it != end; ++it) {
      const std::string target = htmlText((*it)[1].str());
      SCOPED_TRACE(target);
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0)
        continue;
      if (target == "../help.css") continue;
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const std::string place = hash == std::string::npos ? std::string() : target.substr(hash + 1);
      ASSERT_TRUE(file.empty() || (file.find('/') == std::string::npos && fs::path(file).extension() == ".html"));
      const fs::path linked = folder() / (file.empty() ? name() + ".html" : file);
      ASSERT_TRUE(fs::is_regular_file(linked)) << linked;
      if (!place.empty()) {
        EXPECT_NE(readAll(linked).find("id=\"" + place + "\""), std::string::npos) << "no place " << place;
      }
    }
  });
}

// Captions and messages stand as the language file of the page's language has them; a page that
// explains a window names every caption of its sections.
TEST_F(HelpPage, CaptionsAndMessagesAreThoseOfItsLanguageFile) {
  onEveryPage([&] {
    const std::string page = text();
    const LanguageFile& file = languageFile(language());
    static std::map<std::string, std::set<std::string>> captionsByLanguage;
    std::set<std::string>& captions = captionsByLanguage[language()];
    if (captions.empty()) captions = captionsOf(file);
    std::set<std::string> named;
    for (const HtmlElement& ui : htmlElements(page, "span", "class=\"ui\"")) {
      const std::string caption = withoutTags(ui.inner);
      named.insert(caption);
      EXPECT_TRUE(captions.count(caption)) << "no caption \"" << caption << "\" in vdm_" << language() << ".lng";
    }
    for (const HtmlElement& msg : htmlElements(page, "span", "class=\"msg\"")) {
      const std::string quoted = withoutTags(msg.inner);
      bool found = false;
      for (const auto& [section, keys] : file) {
        for (const auto& [key, value] : keys) found = found || value.find(quoted) != std::string::npos;
      }
      EXPECT_TRUE(found) << "no message \"" << quoted << "\" in vdm_" << language() << ".lng";
    }
    for (const HtmlElement& meta : htmlElements(page, "meta", "name=\"vdm-window\"")) {
      std::istringstream sections(meta.attributes.at("content"));
      std::string section;
      while (sections >> section) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(file.count(section)) << "no section in vdm_" << language() << ".lng";
        for (const auto& [key, value] : file.at(section)) {
          if (isCaptionKey(key)) {
            EXPECT_TRUE(named.count(shownCaption(value))) << key << " \"" << shownCaption(value) << "\" is not named";
          }
        }
      }
    }
  });
}

// Keywords of the index: plain ids, each once on its page.
TEST_F(HelpPage, KeywordsHavePlainIdsOncePerPage) {
  onEveryPage([&] {
    std::set<std::string> ids;
    static const std::regex plainId("[A-Za-z0-9-]+");
    const std::string page = text();
    static const std::regex idAttribute(R"re(\bid="([^"]*)")re");
    for (std::sregex_iterator it(page.begin(), page.end(), idAttribute), end; it != end; ++it) {
      const std::string id = (*it)[1].str();
      EXPECT_TRUE(std::regex_match(id, plainId)) << id;
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
    }
    for (const HtmlElement& dfn : htmlElements(page, "dfn")) {
      EXPECT_TRUE(dfn.attributes.count("id")) << withoutTags(dfn.inner);
      EXPECT_FALSE(withoutTags(dfn.inner).empty());
    }
  });
}

// The name the pages give the contents in their bars: the Help menu's item that opens it.
std::string contentsName(const std::string& language) { return menuName(language, "HILHANDBUCHINDEX"); }

// The page's bar at its top and its foot: the contents, then its neighbours in the order of the
// contents page; the first page has no previous one and the last no next one, so that no bar
// leads twice to one page or to its own page.
TEST_F(HelpPage, LinksToTheContentsAndItsNeighboursInBothBars) {
  onEveryPage([&] {
    if (name() == "index") return;  // the contents page itself
    const std::vector<std::string> order = pagesInContentsOrder(language());
    const auto at = std::find(order.begin(), order.end(), name());
    ASSERT_NE(at, order.end()) << "not listed in the contents";
    const auto link = [&](const std::string& page) {
      return "<a href=\"" + page + ".html\">" + pageTitle(language(), page) + "</a>";
    };
    std::string bar = "<a href=\"index.html\">" + contentsName(language()) + "</a>";
    if (at != order.begin()) bar += " | " + link(*(at - 1));
    if (at + 1 != order.end()) bar += " | " + link(*(at + 1));
    const std::vector<HtmlElement> bars = htmlElements(text(), "nav");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars.front().inner, bar);
    EXPECT_EQ(bars.back().inner, bar);
    std::set<std::string> targets;
    for (const HtmlElement& a : htmlElements(bars.front().inner, "a")) {
      const std::string target = a.attributes.count("href") ? a.attributes.at("href") : std::string();
      EXPECT_TRUE(targets.insert(target).second) << "the bar leads twice to " << target;
      EXPECT_NE(target, name() + ".html") << "the bar leads to its own page";
    }
    const std::vector<HtmlElement> headings = htmlElements(text(), "h1");
    ASSERT_FALSE(headings.empty());
    EXPECT_EQ(withoutTags(headings.front().inner), pageTitle(language(), name()));
  });
}

// Runs tools/help/<generator> writing into scratch; "" when it ended well, else what it said.
std::string runHelpGenerator(const std::string& generator, const fs::path& scratch) {
  const fs::path program = fs::path(VELDOMAR_DATA_DIR).parent_path() / "tools" / "help" / generator;
  gui::testApp();
  QProcess run;
  run.start(QString::fromStdString(program.string()), {"--out", QString::fromStdString(scratch.string())});
  run.waitForFinished(-1);
  if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
    return generator + " failed: " + run.readAllStandardError().toStdString();
  return "";
}

// The contents lists every page of its language, and the index page is what its generator
// writes from the keywords of the pages.
TEST(HelpContents, ListsEveryPageAndTheIndexIsWhatTheGeneratorWrites) {
  const vdm::test::ScratchFolder folder;
  const fs::path scratch = folder.dir();
  ASSERT_EQ(runHelpGenerator("make_index", scratch), "");
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    EXPECT_EQ(readAll(helpSourceFolder() / language / "a_stichwort.html"),
              readAll(scratch / language / "a_stichwort.html"))
        << "run tools/help/make_index to write the index anew";
    std::set<std::string> listed;
    for (const std::string& page : pagesInContentsOrder(language)) EXPECT_TRUE(listed.insert(page).second) << page;
    for (const auto& entry : fs::directory_iterator(helpSourceFolder() / language)) {
      const std::string page = entry.path().stem().string();
      if (page != "index") {
        EXPECT_TRUE(listed.count(page)) << page << " is not in the contents";
      }
    }
  }
}

// The index files every keyword under one section of its initial, keywords beginning with a digit
// under one section of their own: no two sections bear one name.
TEST(HelpContents, TheIndexHasOneSectionAName) {
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    const std::string index = readAll(helpSourceFolder() / language / "a_stichwort.html");
    std::set<std::string> sections;
    for (const HtmlElement& heading : htmlElements(index, "h2")) {
      const std::string section = withoutTags(heading.inner);
      EXPECT_TRUE(sections.insert(section).second) << "section \"" << section << "\" twice";
    }
    EXPECT_GT(sections.size(), 20u);
  }
}

// A window or topic the menu names is named alike by the help: the Help menu's item, the Windows
// or Program menu's item of the same window and the title of the page the help item opens; and
// the contents names every page by its title.
TEST(HelpContents, MenuAndPagesNameEachWindowAlike) {
  const struct {
    const char* helpItem;   // the Help menu's item opening the page, or "" when none does
    const char* otherItem;  // the item that opens the window itself, or ""
    const char* page;
  } items[] = {
      {"HILKOORDTRAFO", "", "a_koordinatentrafo"},
      {"HILDATEIPARAMETER", "PRODATEIPARAMETER", "a_dateiparameter"},
      {"HILNTV2", "PRONTV2", "a_ntv2datei"},
      {"HILSUMMULT", "PROSUMMULT", "a_summmulti"},
      {"HILAKTUELLEPARAMETER", "PROAKTUELLEPARAMETER", "a_systempara"},
      {"HILUSERKOORDSYSTEM", "PROUSERKOORDSYSTEM", "a_userkoordsystem"},
      {"HILUSERBEZUGSSYSTEM", "PROUSERBEZUGSSYSTEM", "a_userbezugssystem"},
      {"HILUSERELLIPSOID", "PROUSERELLIPSOID", "a_userellipsoid"},
      {"HILGPS", "PROGPS", "a_gpsinterface"},
      {"HILEXTRAPARAMETER", "PROEXTRAPARAMETER", "a_extraparameter"},
      {"HILMAPSERVICEHILFE", "", "a_kartendienst"},
      {"HILGLOSSAR", "", "a_glossar"},
      {"HILSYSTEMLISTE", "", "a_systemListe"},
      {"HILSCHLAGWORT", "", "a_stichwort"},
      {"", "PROSPRACHE", "a_spracheauswahl"},
      {"", "PROFARBENEINSTELLEN", "a_farbeinstellung"},
      {"", "PROEDITOREINSTELLEN", "a_editoreinstellung"},
      {"", "PRODRUCKEN", "a_auswahldrucken"},
      {"", "PROSPEICHERN", "a_auswahlgraphik"},
  };
  for (const char* language : {"eng", "ger"}) {
    for (const auto& item : items) {
      SCOPED_TRACE(std::string(language) + " " + item.page);
      const std::string title = pageTitle(language, item.page);
      ASSERT_FALSE(title.empty());
      for (const char* handler : {item.helpItem, item.otherItem}) {
        if (*handler == '\0') continue;
        EXPECT_EQ(menuName(language, handler), title) << handler;
      }
    }
    SCOPED_TRACE(language);
    const std::string contents = readAll(helpSourceFolder() / language / "index.html");
    const std::size_t list = contents.find("<h1>");
    for (const HtmlElement& entry : htmlElements(contents.substr(list, contents.rfind("<nav>") - list), "a")) {
      const std::string href = entry.attributes.at("href");
      EXPECT_EQ(withoutTags(entry.inner), pageTitle(language, href.substr(0, href.find(".html")))) << href;
    }
  }
}

// Every window the language file labels is explained by a page of each language (the page names
// the window's section in its "vdm-window" mark), but the about box, which says all it has to say.
TEST(HelpContents, EveryWindowHasAPage) {
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    std::set<std::string> explained;
    for (const auto& entry : fs::directory_iterator(helpSourceFolder() / language)) {
      for (const HtmlElement& meta : htmlElements(readAll(entry.path()), "meta", "name=\"vdm-window\"")) {
        std::istringstream sections(meta.attributes.at("content"));
        for (std::string section; sections >> section;) explained.insert(section);
      }
    }
    for (const auto& [section, keys] : languageFile(language)) {
      const bool window = section.size() > 8 && section.compare(section.size() - 8, 8, "_CONTROL") == 0;
      if (!window || section == "DLGURHEBER_CONTROL") continue;
      EXPECT_TRUE(explained.count(section)) << section << " has no page";
    }
  }
}

// The tables of the list pages are what tools/help/make_lists writes from the geodetic tables, and
// the list of EPSG codes holds exactly the codes the main window's EPSG field places, in order,
// each with its name and the continent it selects in that language.
TEST(HelpContents, ListPagesAreWhatTheirGeneratorWritesAndHoldTheCodesTheWindowTakes) {
  const vdm::test::ScratchFolder folder;
  const fs::path scratch = folder.dir();
  ASSERT_EQ(runHelpGenerator("make_lists", scratch), "");
  for (const char* language : {"eng", "ger"}) {
    for (const char* page : {"a_epsgliste.html", "a_systemListe.html"}) {
      SCOPED_TRACE(std::string(language) + "/" + page);
      EXPECT_EQ(readAll(helpSourceFolder() / language / page), readAll(scratch / language / page))
          << "run tools/help/make_lists to write the lists anew";
    }
  }

  // Every code the window places, with the number of the continent it selects.
  ASSERT_TRUE(setdllinit());
  catalogue::ZelkorNames names;
  catalogue::Catalogue katalog(names);
  std::vector<std::pair<int, int>> taken;
  for (int code = 1; code <= 65535; ++code) {
    if (const auto found = mainwindow::lookUpEpsg(katalog, code); found.placement) {
      taken.emplace_back(code, found.placement->continent);
    }
  }
  ASSERT_GT(taken.size(), 4000u);
  for (const char* language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    katalog.setSprache(language);
    katalog.DATENKONTINENT();
    std::map<int, std::string> continents;
    for (const auto& row : katalog.AKONTINENTLISTE_) continents[row.number] = row.name;
    std::vector<std::string> expected;
    for (const auto& [code, continent] : taken) {
      std::string name;
      ASSERT_TRUE(getepsgcrsname(code, name)) << code;
      expected.push_back(std::to_string(code) + " | " + name + " | " + continents[continent]);
    }
    std::vector<std::string> listed;
    const std::string page = readAll(helpSourceFolder() / language / "a_epsgliste.html");
    for (const HtmlElement& row : htmlElements(page, "tr")) {
      std::string line;
      for (const HtmlElement& field : htmlElements(row.inner, "td")) {
        line += (line.empty() ? "" : " | ") + withoutTags(field.inner);
      }
      if (!line.empty()) listed.push_back(line);
    }
    EXPECT_EQ(listed, expected);
  }
}

// ------------------------------------------------------------------ the pages' examples

// A runnable example: the files a page shows (pre class="example" data-run="id" data-file="name")
// and what the page says the run gives (pre class="example-result" data-run="id" data-file="name").
// A file run names its systems as two EPSG codes in data-systems and its settings in data-settings
// on its source; a batch example's files are written into the user folder and its command file is
// the one named "veldomar.$$$".
struct HelpExample {
  std::string page;
  std::string id;
  struct File {
    std::map<std::string, std::string> attributes;
    std::string text;
  };
  std::vector<File> files;
  std::vector<File> results;
};

std::string exampleText(const std::string& inner) {
  std::string text = withoutTags(inner);
  if (!text.empty() && text.front() == '\n') text.erase(0, 1);  // the line end behind <pre> is not shown
  return text;
}

std::vector<HelpExample> examplesOf(const std::string& language, const std::string& page) {
  std::vector<HelpExample> examples;
  const std::string text = readAll(helpSourceFolder() / language / (page + ".html"));
  const auto example = [&](const std::string& id) -> HelpExample& {
    for (HelpExample& e : examples) {
      if (e.id == id) return e;
    }
    examples.push_back({language + "/" + page, id, {}, {}});
    return examples.back();
  };
  for (const HtmlElement& pre : htmlElements(text, "pre")) {
    const auto run = pre.attributes.find("data-run");
    const auto kind = pre.attributes.find("class");
    if (run == pre.attributes.end() || kind == pre.attributes.end()) continue;
    HelpExample::File file{pre.attributes, exampleText(pre.inner)};
    if (kind->second == "example") example(run->second).files.push_back(file);
    if (kind->second == "example-result") example(run->second).results.push_back(file);
  }
  return examples;
}

std::vector<std::string> pagesWithExamples() {
  std::vector<std::string> pages;
  for (const std::string& page : helpPageNames()) {
    if (!examplesOf(page.substr(0, 3), page.substr(4)).empty()) pages.push_back(page);
  }
  return pages;
}

std::string withLfLineEnds(std::string text) {
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

std::vector<std::string> splitOn(const std::string& text, char mark) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, mark);) parts.push_back(part);
  return parts;
}

// The settings words of data-settings, each as the file dialog sets it.
void applyExampleSetting(const std::string& word, mainwindow::FileSettings& s, bool& threeD) {
  const std::size_t equals = word.find('=');
  const std::string key = word.substr(0, equals);
  const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
  const auto separator = [](const std::string& v) { return v == "B" ? std::string(" ") : v == "T" ? "\t" : v; };
  const auto number = [&] { return std::stoi(value); };
  const auto words = [&](mainwindow::LineWords& w) {
    w.active = true;
    w.all = false;
    w.count = 0;
    for (const std::string& part : splitOn(value, ',')) {
      if (part == "AND") {
        w.all = true;
      } else if (w.count < 3) {
        // The dialog holds a word in capitals, as it is compared with the line in capitals.
        std::string word = part;
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        w.words[static_cast<std::size_t>(w.count++)] = word;
      }
    }
  };
  if (key == "source")
    s.sourceFormat = value;
  else if (key == "target")
    s.targetFormat = value;
  else if (key == "columns")
    s.sourceBySeparator = false;
  else if (key == "separator")
    s.sourceBySeparator = true, s.sourceSeparator = separator(value);
  else if (key == "position")
    s.readPosition = number();
  else if (key == "name")
    s.pointNamePosition = number();
  else if (key == "description")
    s.pointDescriptionPosition = number();
  else if (key == "widths") {
    const std::vector<std::string> widths = splitOn(value, ',');
    int* const fields[3] = {&s.widthX, &s.widthY, &s.widthH};
    for (std::size_t i = 0; i < widths.size() && i < 3; ++i) *fields[i] = std::stoi(widths[i]);
  } else if (key == "leading-blanks")
    s.leadingBlanksInField = true;
  else if (key == "decimal-comma")
    s.decimalCommaSource = true;
  else if (key == "swapped")
    s.swappedSource = true;
  else if (key == "across-lines")
    s.acrossLines = true;
  else if (key == "3d")
    threeD = true;
  else if (key == "skip")
    s.headerLines = number();
  else if (key == "drop-empty")
    s.dropEmptyLines = true;
  else if (key == "drop")
    words(s.filterWords);
  else if (key == "admit")
    words(s.selectWords);
  else if (key == "window") {
    const std::vector<std::string> bounds = splitOn(value, ',');
    std::string* const fields[4] = {&s.xMin, &s.xMax, &s.yMin, &s.yMax};
    s.valueWindow = true;
    for (std::size_t i = 0; i < bounds.size() && i < 4; ++i) *fields[i] = bounds[i];
  } else if (key == "target-separator")
    s.targetBySeparator = true, s.targetSeparator = separator(value);
  else if (key == "decimals") {
    s.decimalsAuto = value == "auto";
    s.decimalsMax = value == "max";
    if (!s.decimalsAuto && !s.decimalsMax) s.decimals = number();
  } else if (key == "take-over")
    s.textTakeOver = true;
  else if (key == "dropped-lines-too")
    s.filterTakeOver = true;
  else if (key == "all-fields")
    s.fieldTakeOver = true;
  else if (key == "errors-into-target")
    s.errorsIntoTarget = true;
  else if (key == "source-too")
    s.sourceAndTarget = true;
  else if (key == "target-decimal-comma")
    s.decimalCommaTarget = true;
  else if (key == "target-swapped")
    s.swappedTarget = true;
  else if (key == "leading-zeros")
    s.leadingZeros = true;
  else if (key == "append")
    s.extendTarget = true;
  else if (key == "objects")
    s.shapeObject = value;
  else
    ADD_FAILURE() << "unknown example setting " << word;
}

class HelpExamples : public StartedProgram, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    defaults_ = main().fileSettings();
    app::gDateiNachfrage = false;
  }

  std::string place(const std::string& name) const {
    return name == "protocol_vdm.log" ? mainwindow::protocolFolder() + name : root_ + name;
  }

  void write(const HelpExample::File& file) const { writeAll(place(file.attributes.at("data-file")), file.text); }

  void runFiles(const HelpExample& example) {
    const HelpExample::File* source = nullptr;
    for (const HelpExample::File& file : example.files) {
      if (file.attributes.count("data-systems")) source = &file;
      write(file);
    }
    ASSERT_NE(source, nullptr) << "no source with data-systems";
    ASSERT_EQ(example.results.size(), 1u);
    // An example may name separators that read it alike (data-separators: B, T or the character):
    // it runs again with each, its own separator (its separator setting, else the blank) written as
    // that one, with LF, CRLF and CR alone as the line end; a separator beyond ASCII once more with
    // the source in the 8-bit code page, which holds it in one byte.
    struct Variant {
      std::string separatorWord, lineEnd;
      bool eightBit = false;
    };
    std::vector<Variant> variants{{"", ""}};
    std::istringstream separators(source->attributes.count("data-separators") ? source->attributes.at("data-separators")
                                                                              : "");
    for (std::string word; separators >> word;) {
      for (const char* lineEnd : {"\n", "\r\n", "\r"}) variants.push_back({word, lineEnd});
      if (static_cast<unsigned char>(word[0]) >= 0x80) variants.push_back({word, "\r\n", true});
    }
    const auto separatorOf = [](const std::string& word) {
      return word == "B" ? std::string(" ") : word == "T" ? std::string("\t") : word;
    };
    char own = ' ';
    std::istringstream settingWords(source->attributes.count("data-settings") ? source->attributes.at("data-settings")
                                                                              : "");
    for (std::string word; settingWords >> word;) {
      if (word.rfind("separator=", 0) == 0) own = separatorOf(word.substr(10)).front();
    }
    for (const auto& [separatorWord, lineEnd, eightBit] : variants) {
      SCOPED_TRACE(separatorWord +
                   (lineEnd == "\r\n" ? " CRLF"
                    : lineEnd == "\r" ? " CR"
                                      : "") +
                   (eightBit ? " 8-bit" : ""));
      if (!separatorWord.empty()) {
        std::string text;
        for (const char c : source->text) {
          text += c == '\n' ? lineEnd : c == own ? separatorOf(separatorWord) : std::string(1, c);
        }
        writeAll(place(source->attributes.at("data-file")), eightBit ? CONVUNICODE2ANSI(CONVUTF82UNICODE(text)) : text);
      }
      runFile(example, *source, separatorWord);
    }
  }

  void runFile(const HelpExample& example, const HelpExample::File& source, const std::string& separatorWord) {
    std::istringstream codes(source.attributes.at("data-systems"));
    std::string from, to;
    codes >> from >> to;
    mainwindow::DTAKOORDTRANS& w = main();
    bool threeD = false;
    mainwindow::FileSettings settings = defaults_;
    std::istringstream words(source.attributes.count("data-settings") ? source.attributes.at("data-settings") : "");
    for (std::string word; words >> word;) applyExampleSetting(word, settings, threeD);
    if (!separatorWord.empty()) applyExampleSetting("separator=" + separatorWord, settings, threeD);
    w.PROSET3DMODUS(threeD, true, false);
    w.ODCSLEEPSGQ->SetTextValue(from);
    w.BUTEPSGQ();
    w.ODCSLEEPSGZ->SetTextValue(to);
    w.BUTEPSGZ();
    w.setFileSettings(settings);
    const std::string target = place(example.results.front().attributes.at("data-file"));
    if (!std::any_of(example.files.begin(), example.files.end(),
                     [&](const HelpExample::File& f) { return place(f.attributes.at("data-file")) == target; })) {
      fs::remove(target);
    }
    w.ACTIVATEDATEIQ(place(source.attributes.at("data-file")));
    w.ACTIVATEDATEIZ(target);
    w.BUTBERECHNEN();
    gui::deliverQueuedEvents();
    EXPECT_EQ(withLfLineEnds(readAll(target)), example.results.front().text) << w.lastRun().message;
    w.DEACTIVATEDATEIEN();
  }

  void runBatch(const HelpExample& example) {
    const HelpExample::File* command = nullptr;
    for (const HelpExample::File& file : example.files) {
      if (file.attributes.at("data-file") == app::kBatchFileName) {
        command = &file;
      } else {
        write(file);
      }
    }
    ASSERT_NE(command, nullptr);
    write(*command);
    ::chmod(place(app::kBatchFileName).c_str(), 0600);
    app::gShell->BATCHWORK();
    gui::deliverQueuedEvents();
    EXPECT_FALSE(fs::exists(place(app::kBatchFileName)));
    for (const HelpExample::File& result : example.results) {
      const std::string path = place(result.attributes.at("data-file"));
      SCOPED_TRACE(path);
      // The protocol is written in the 8-bit code page, as its viewer reads it.
      const std::string bytes = readAll(path);
      const std::string written =
          withLfLineEnds(result.attributes.at("data-file") == "protocol_vdm.log" ? CONVANSI2UTF8(bytes) : bytes);
      if (result.attributes.count("data-contains")) {
        // Lines the file holds among others (a protocol holds dates and times besides).
        for (const std::string& line : splitOn(result.text, '\n')) {
          EXPECT_NE(written.find(line), std::string::npos) << line << "\n--- in ---\n" << written;
        }
      } else {
        EXPECT_EQ(written, result.text);
      }
    }
  }

  mainwindow::FileSettings defaults_;
};

TEST_P(HelpExamples, EachExampleGivesWhatThePageSays) {
  const std::string page = GetParam();
  // The program speaks the page's language, so that the texts it writes are those the page shows.
  const std::string language = page.substr(0, 3);
  const auto chooseLanguage = app::shellDialogs().chooseLanguage;
  app::shellDialogs().chooseLanguage = [language](app::WINSHELL&) { return std::optional<std::string>(language); };
  app::gShell->invokeCommand("PROSPRACHE");
  app::shellDialogs().chooseLanguage = chooseLanguage;
  ASSERT_EQ(gSprache, language);
  for (const HelpExample& example : examplesOf(page.substr(0, 3), page.substr(4))) {
    SCOPED_TRACE(example.page + " " + example.id);
    ASSERT_FALSE(example.files.empty());
    ASSERT_FALSE(example.results.empty());
    for (const HelpExample::File& result : example.results) ASSERT_FALSE(result.text.empty()) << "an empty result";
    const bool batch = std::any_of(example.files.begin(), example.files.end(), [](const HelpExample::File& f) {
      return f.attributes.count("data-file") && f.attributes.at("data-file") == app::kBatchFileName;
    });
    if (batch) {
      runBatch(example);
    } else {
      runFiles(example);
    }
    if (app::gShell == nullptr) {
      ASSERT_NE(app::STARTWINDOWS(), nullptr);  // a command file may close it
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpExamples, ::testing::ValuesIn(pagesWithExamples()), parameterName);

}  // namespace
}  // namespace vdm::program
