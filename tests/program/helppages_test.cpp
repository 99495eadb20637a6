// Every help keyword the program's sources open has its page in both languages, in the help folder
// the started program copied into the user's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/gui/help.h"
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

}  // namespace
}  // namespace vdm::program
