// The worked examples of the help pages on typing points, run through the main window as a user
// types them: each example names its source and target selection, the values go into the source
// fields, the calculate button is pressed, and the target fields must show the page's result. The
// examples are read from the pages themselves, in both languages, so a changed page is what runs.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "platform/gui/testharness.h"
#include "help_page_text.h"
#include "../support/file_bytes.h"
#include "started_program.h"

namespace vdm::program {
namespace {

namespace fs = std::filesystem;
using test::htmlText;
using test::StartedProgram;
using ::vdm::test::readAll;

// The pages whose examples are typed into the main window.
constexpr const char* kPages[] = {"a_notationkoord", "a_streifenauswahl", "a_epsghilfe"};

struct PointExample {
  std::string where;   // page and language, for the failure report
  std::string source;  // "epsg:CODE" or the 25 characters of a side's selection record
  std::string target;
  bool threeD = false;
  std::vector<std::string> input;   // X (or the notation text), Y, height
  std::vector<std::string> result;  // as the target fields show them
};

// The values of an example block: one per line, each behind its caption and ": ".
std::vector<std::string> values(const std::string& block) {
  std::vector<std::string> out;
  std::istringstream lines(htmlText(block));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 2);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
    out.push_back(value);
  }
  return out;
}

std::string attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern(name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}

// Every example of the page: a <pre class="example" data-source=… data-target=…> with its input,
// followed by the <pre class="example-result"> with what the target fields show.
std::vector<PointExample> pointExamplesOf(const std::string& language, const std::string& page) {
  const std::string html = readAll(fs::path(VELDOMAR_DATA_DIR) / "help" / language / (page + ".html"));
  const std::regex pattern(
      "(<pre class=\"example\"[^>]*data-source=[^>]*>)([^<]*)</pre>\\s*"
      "<pre class=\"example-result\">([^<]*)</pre>");
  std::vector<PointExample> out;
  for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it) {
    const std::string tag = (*it)[1].str();
    PointExample e;
    e.where = language + "/" + page + ".html, example " + std::to_string(out.size() + 1);
    e.source = attribute(tag, "data-source");
    e.target = attribute(tag, "data-target");
    e.threeD = attribute(tag, "data-mode") == "3D";
    e.input = values((*it)[2].str());
    e.result = values((*it)[3].str());
    out.push_back(e);
  }
  return out;
}

class HelpPointExamples : public StartedProgram {
 protected:
  static void type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, text);
  }

  // Sets one side as the page names it: an EPSG code typed and applied as the user does, or a
  // stored selection, which must then stand in the window as written (no fallback replaced it).
  static void select(bool source, const std::string& selection) {
    mainwindow::DTAKOORDTRANS& w = main();
    if (selection.rfind("epsg:", 0) == 0) {
      QLineEdit* field = source ? w.ODCSLEEPSGQ : w.ODCSLEEPSGZ;
      type(field, selection.substr(5));
      gui::pressKey(field, Qt::Key_Return);
      ASSERT_EQ(controls::gMeldung->GETFEHLER(), "-") << selection;
      return;
    }
    ASSERT_EQ(selection.size(), 25u) << selection;
    const std::string none(24, '0');
    w.SYSTEMEINSTELLUNG(source ? selection + none + "X" : none + "X" + selection, source ? 1 : 2, true);
    const std::string half = w.systemString().substr(source ? 0 : 25, 25);
    // Continent, country, coordinate and reference system, strip and flag; the unit list may
    // hold "no unit" for a system without a unit choice.
    EXPECT_EQ(half.substr(0, 16), selection.substr(0, 16)) << selection;
    EXPECT_EQ(half.substr(20), selection.substr(20)) << selection;
  }
};

TEST_F(HelpPointExamples, EveryPointExampleOfThePagesGivesThePagesResult) {
  mainwindow::DTAKOORDTRANS& w = main();
  QLineEdit* const sourceFields[] = {w.ODCKOORDQX, w.ODCKOORDQY, w.ODCELLHGTQ};
  QLineEdit* const targetFields[] = {w.ODCKOORDZX, w.ODCKOORDZY, w.ODCELLHGTZ};
  for (const char* language : {"eng", "ger"}) {
    for (const char* page : kPages) {
      const std::vector<PointExample> examples = pointExamplesOf(language, page);
      // A page whose markup no longer matches the pattern would otherwise pass unseen.
      EXPECT_FALSE(examples.empty()) << language << "/" << page;
      for (const PointExample& e : examples) {
        SCOPED_TRACE(e.where);
        ASSERT_FALSE(e.input.empty());
        ASSERT_FALSE(e.result.empty());
        controls::gMeldung->MELDUNGFEHLER("-", std::string());
        w.PROSET3DMODUS(e.threeD, true, true);
        select(true, e.source);
        select(false, e.target);
        for (std::size_t i = 0; i < e.input.size() && i < 3; ++i) type(sourceFields[i], e.input[i]);
        gui::clickWidget(w.OCCBUTBERECHNEN);
        EXPECT_EQ(controls::gMeldung->GETFEHLER(), "-");
        for (std::size_t i = 0; i < 3; ++i) {
          const std::string expected = i < e.result.size() ? e.result[i] : std::string();
          if (i == 2 && !e.threeD) continue;
          EXPECT_EQ(targetFields[i]->text().toStdString(), expected) << "target field " << i + 1;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vdm::program
