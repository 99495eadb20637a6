#include "controls/opensavedialog.h"

#include "../gui/recorder.h"

namespace vdm {
namespace {

using gui::testing::GuiTest;
using gui::testing::Recorder;

class OpenSaveDialogTest : public GuiTest {
 protected:
  gui::ScriptedDialogProvider script;
  gui::ScopedDialogProvider scoped{&script};
  Recorder<gui::TopAppWindow> owner{nullptr};
};

TEST_F(OpenSaveDialogTest, OpenAndSaveDialogsAskForTheirOwnFlags) {
  const struct {
    bool open;
    unsigned flags;
  } cases[] = {{true, 0x881800u}, {false, 0x880804u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    OPENSAVEDIALOG dialog(&owner, "/data/*.knk", c.open);
    script.fileAnswers.push_back({true, {"/data/a.knk"}, 1});
    ASSERT_TRUE(dialog.SHOW());
    EXPECT_EQ(script.fileRequests.back().flags, c.flags);
    EXPECT_EQ(script.fileRequests.back().open, c.open);
    EXPECT_EQ(std::get<std::string>(dialog.FILENAME()), "/data/a.knk");
  }
}

TEST_F(OpenSaveDialogTest, ResultIsOnePathOrTheListOfSeveralAndNothingOnCancel) {
  // A selection whose paths together exceed any fixed name buffer still comes back whole.
  std::vector<std::string> many;
  for (int i = 0; i < 60; ++i) many.push_back("/data/" + std::string(100, 'x') + std::to_string(i) + ".txt");

  const struct {
    std::string name;
    gui::FileDialogAnswer answer;
    bool shown;
    FileChoice expected;
  } cases[] = {
      {"one of a multiple selection", {true, {"/a.txt"}, 1}, true, std::string("/a.txt")},
      {"two", {true, {"/a.txt", "/b.txt"}, 1}, true, std::vector<std::string>{"/a.txt", "/b.txt"}},
      {"more than 4096 bytes", {true, many, 1}, true, many},
      {"cancel", {false, {}, 1}, false, std::string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OPENSAVEDIALOG dialog(&owner, "/*.txt");
    dialog.SetStyle(gui::kOfnAllowMultiSelect, true);
    script.fileAnswers.push_back(c.answer);
    EXPECT_EQ(dialog.SHOW(), c.shown);
    EXPECT_EQ(dialog.FILENAME(), c.expected);
  }
}

TEST_F(OpenSaveDialogTest, TheFilterChosenLastIsWhereTheNextShowingStarts) {
  OPENSAVEDIALOG dialog(&owner, "/data/*.knk");
  dialog.SetFilter({"*.knk", "*.*"}, {"Settings", "All files"}, 1);
  script.fileAnswers.push_back({true, {"/data/x.txt"}, 2});
  ASSERT_TRUE(dialog.SHOW());
  EXPECT_EQ(dialog.FilterIndex(), 2);
  script.fileAnswers.push_back({false, {}, 2});
  EXPECT_FALSE(dialog.SHOW());
  EXPECT_EQ(script.fileRequests.back().filterIndex, 2);
  EXPECT_EQ(std::get<std::string>(dialog.FILENAME()), "");
}

}  // namespace
}  // namespace vdm
