/*
 * Drives the common dialogs, message boxes, printer setup, clipboard and help lookup with nobody
 * at the screen. Tests queue answers in a scripted provider, call the dialog code and then read
 * the requests the provider recorded. Answers are used up in order, and a call that finds none
 * left counts as cancelled, so several tests queue one answer and ask twice. The help tests swap
 * the shell opener for a recording one in the same way.
 */
#include <QPrinter>
#include <filesystem>
#include <unistd.h>

#include "platform/gui/controls.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/filefilter.h"
#include "platform/gui/help.h"
#include "platform/gui/printer.h"
#include "platform/system/shell.h"
#include "recorder.h"
#include "../support/file_bytes.h"
#include "../support/recording_opener.h"
#include "../support/scratch_folder.h"

namespace vdm::gui::testing {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::writeAll;

// Member order matters: script is built before scoped takes its address and is destroyed after
// scoped has gone. Calls below name only owner, yet their requests land in script.
class DialogsTest : public GuiTest {
 protected:
  ScriptedDialogProvider script;
  ScopedDialogProvider scoped{&script};
  Recorder<TopAppWindow> owner{nullptr};
};

TEST_F(DialogsTest, FileDialogGivesTheChosenPathAndFilterOrNothingOnCancel) {
  script.fileAnswers.push_back({true, {"/data/punkte.knk"}, 2});
  StandardFileDialog dialog(&owner, "/data/*.kna");
  dialog.SetStyle(kOfnHideReadOnly, true);
  dialog.SetCaption("VELDOMARpro -- Laden");
  // Patterns and descriptions are parallel lists, paired by position. The filter index counts from
  // 1, so the answer's 2 means "*.txt;*.csv", which is filters[1] in the request.
  dialog.SetFilter({"*.kna", "*.txt;*.csv"}, {"Einstellungen", "Texte"}, 1);
  ASSERT_TRUE(dialog.Show());
  EXPECT_EQ(dialog.FileName(), "/data/punkte.knk");
  EXPECT_EQ(dialog.FilterIndex(), 2);

  ASSERT_EQ(script.fileRequests.size(), 1u);
  const FileDialogRequest& asked = script.fileRequests.front();
  EXPECT_TRUE(asked.open);
  EXPECT_EQ(asked.folder, "/data");
  EXPECT_EQ(asked.fileName, "");  // a pattern only chooses the folder
  EXPECT_EQ(asked.caption, "VELDOMARpro -- Laden");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[1].patterns, "*.txt;*.csv");
  EXPECT_EQ(asked.filters[1].description, "Texte");
  // The dialog adds this flag by itself; the caller set only kOfnHideReadOnly.
  EXPECT_TRUE(asked.flags & kOfnFileMustExist);
  EXPECT_TRUE(asked.flags & kOfnHideReadOnly);
  EXPECT_EQ(asked.parent, owner.TopWidget());

  // A second showing starts from the filter chosen last; a cancel leaves no name.
  EXPECT_FALSE(dialog.Show());
  EXPECT_EQ(script.fileRequests.back().filterIndex, 2);
  EXPECT_EQ(dialog.FileName(), "");
  EXPECT_TRUE(dialog.FileNames().empty());
}

TEST_F(DialogsTest, SaveDialogAddsTheDefaultExtensionToANameWithoutOne) {
  // Only a dot in the last path part counts as an extension. In "/out.d/ziel" the dot belongs to
  // the folder, so ".txt" is still added, while "ziel.csv" keeps its own ending.
  const struct {
    std::string typed;
    std::string expected;
  } cases[] = {
      {"/out/ziel", "/out/ziel.txt"},
      {"/out/ziel.csv", "/out/ziel.csv"},
      {"/out.d/ziel", "/out.d/ziel.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    script.fileAnswers.push_back({true, {c.typed}, 1});
    StandardFileDialog dialog(&owner, "/out/ziel.txt", false);
    dialog.SetDefExt(".txt");
    ASSERT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.FileName(), c.expected);
    EXPECT_FALSE(script.fileRequests.back().open);
    EXPECT_EQ(script.fileRequests.back().fileName, "ziel.txt");
    // SetDefExt got ".txt"; the request carries it without the dot.
    EXPECT_EQ(script.fileRequests.back().defaultExtension, "txt");
  }
}

TEST(FileFilterLine, NamesItsPatternsOnceInTheDesktopsForm) {
  // Qt wants the patterns in closing parentheses, separated by spaces, so "*.txt;*.dat" becomes
  // "(*.txt *.dat)". Patterns already at the end of a description are not added twice, but
  // parentheses elsewhere, as in "Ordner (alt) Dateien", are ordinary text. An empty description
  // leaves the bare pattern.
  const struct {
    FileFilter filter;
    const char* expected;
  } cases[] = {
      {{"Settings files (*.kna)", "*.kna"}, "Settings files (*.kna)"},
      {{"Text files (*.txt;*.dat)", "*.txt;*.dat"}, "Text files (*.txt *.dat)"},
      {{"Einstellungen", "*.kna"}, "Einstellungen (*.kna)"},
      {{"All files (*.*) ", "*.*"}, "All files (*.*)"},
      {{"", "*.shp"}, "*.shp"},
      {{"Ordner (alt) Dateien", "*.knd"}, "Ordner (alt) Dateien (*.knd)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.description);
    EXPECT_EQ(qtNameFilter(c.filter).toStdString(), c.expected);
  }
}

TEST_F(DialogsTest, MultipleSelectionKeepsEveryPath) {
  script.fileAnswers.push_back({true, {"/a.txt", "/b.txt"}, 1});
  StandardFileDialog dialog(&owner, "/");
  dialog.SetStyle(kOfnAllowMultiSelect, true);
  ASSERT_TRUE(dialog.Show());
  EXPECT_EQ(dialog.FileNames(), (std::vector<std::string>{"/a.txt", "/b.txt"}));
  EXPECT_EQ(dialog.FileName(), "/a.txt");
}

TEST_F(DialogsTest, OtherCommonDialogsGiveTheAnswerOrNothing) {
  // One answer of each kind is queued, so the second call of each pair below runs out and must
  // give nullopt rather than the starting colour or folder.
  script.folderAnswers.push_back("/home/daten");
  script.colorAnswers.push_back(QColor(10, 20, 30));
  QFont chosen("Liberation Mono", 11);
  script.fontAnswers.push_back(chosen);
  EXPECT_EQ(chooseFolder(&owner, "Ordner", "/"), "/home/daten");
  EXPECT_EQ(chooseFolder(&owner, "Ordner", "/"), std::nullopt);
  EXPECT_EQ(chooseColor(&owner, Qt::white), QColor(10, 20, 30));
  EXPECT_EQ(chooseColor(&owner, Qt::white), std::nullopt);
  FontRequest request;
  request.fixedPitchOnly = true;
  request.minPointSize = 4;
  request.maxPointSize = 22;
  EXPECT_EQ(chooseFont(&owner, request), chosen);
  EXPECT_EQ(chooseFont(&owner, request), std::nullopt);
  ASSERT_EQ(script.fontRequests.size(), 2u);
  EXPECT_TRUE(script.fontRequests[0].fixedPitchOnly);
  EXPECT_EQ(script.fontRequests[0].maxPointSize, 22);
}

TEST_F(DialogsTest, MessageBoxesAskWithTheirButtonsAndIcons) {
  script.messageBoxAnswers = {kButtonYes, kButtonNo, kButtonRetry};
  EXPECT_TRUE(askYesNo(&owner, "Frage", "Beenden?"));
  // false makes No the preselected button; the result still depends on the answer.
  EXPECT_FALSE(askYesNo(&owner, "Frage", "Beenden?", false));
  EXPECT_EQ(TextBox(&owner, "T", "x", BoxButtons::RetryCancel, BoxIcon::Warning), kButtonRetry);
  // Unanswered boxes close: Cancel where the box has it, else its only button.
  EXPECT_EQ(TextBox(&owner, "T", "x", BoxButtons::YesNoCancel), kButtonCancel);
  ErrorBox(&owner, "Datei fehlt");
  InfoBox(&owner, "Info", "fertig");

  // One row per call above, in call order. A default button of 0 means the caller named none.
  const struct {
    BoxButtons buttons;
    BoxIcon icon;
    int defaultButton;
    std::string text;
  } expected[] = {
      {BoxButtons::YesNo, BoxIcon::Question, kButtonYes, "Beenden?"},
      {BoxButtons::YesNo, BoxIcon::Question, kButtonNo, "Beenden?"},
      {BoxButtons::RetryCancel, BoxIcon::Warning, 0, "x"},
      {BoxButtons::YesNoCancel, BoxIcon::None, 0, "x"},
      {BoxButtons::Ok, BoxIcon::Error, 0, "Datei fehlt"},
      {BoxButtons::Ok, BoxIcon::Information, 0, "fertig"},
  };
  ASSERT_EQ(script.messageBoxRequests.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const MessageBoxRequest& asked = script.messageBoxRequests[i];
    EXPECT_EQ(asked.buttons, expected[i].buttons);
    EXPECT_EQ(asked.icon, expected[i].icon);
    EXPECT_EQ(asked.defaultButton, expected[i].defaultButton);
    EXPECT_EQ(asked.text, expected[i].text);
    EXPECT_EQ(asked.parent, owner.TopWidget());
  }
}

TEST_F(DialogsTest, PrinterSetupChangesTheDeviceOnlyWhenConfirmed) {
  PrintingDevice device;
  device.SetOrientation(kOrientationPortrait);
  // The scripted answer acts on the QPrinter handed to it, as a user would in the dialog, and its
  // return value says whether the setup was confirmed.
  script.printerAnswers.push_back([](QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  EXPECT_TRUE(device.Setup(&owner));
  EXPECT_EQ(device.Orientation(), kOrientationLandscape);
  EXPECT_FALSE(device.Setup(&owner));
  EXPECT_EQ(script.printerCalls, 2);
}

TEST_F(DialogsTest, StandardButtonCaptionsComeFromTheDesktopTheme) {
  const struct {
    int button;
    const char* caption;
  } cases[] = {
      {kButtonOk, "OK"},         {kButtonCancel, "Cancel"}, {kButtonAbort, "Abort"}, {kButtonRetry, "Retry"},
      {kButtonIgnore, "Ignore"}, {kButtonYes, "Yes"},       {kButtonNo, "No"},       {kButtonHelp, "Help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    std::string caption = vdm::desktopButtonCaption(c.button);
    // Captions may carry an '&' that marks the shortcut letter; it is removed so that only the
    // wording is compared.
    std::erase(caption, '&');
    EXPECT_EQ(caption, c.caption);
  }
  EXPECT_EQ(vdm::desktopButtonCaption(8), "");
  EXPECT_EQ(vdm::desktopButtonCaption(0), "");
}

TEST_F(DialogsTest, ClipboardTextRoundTrip) {
  Clipboard clipboard;
  for (const std::string text : {"4500000.123 5500000.456", "Grüße\tß", ""}) {
    SCOPED_TRACE(text);
    clipboard.SetText(text);
    EXPECT_EQ(clipboard.GetText(), text);
  }
  // The loop ends by setting an empty text, so new text is needed before HasText and Clear can
  // prove something.
  clipboard.SetText("x");
  EXPECT_TRUE(clipboard.HasText());
  clipboard.Clear();
  EXPECT_EQ(clipboard.GetText(), "");
}

class HelpTest : public GuiTest {
 protected:
  // folder is ready here because members are initialised before the constructor body, scratch
  // ahead of folder. No page is written for "a_ntv2datei", which the refusal case below relies on.
  HelpTest() {
    std::filesystem::create_directories(folder / "ger");
    for (const char* page : {"index.html", "a_stichwort.html", "a_koordinatentrafo.html", "a_systemliste.html"}) {
      writeAll(folder / "ger" / page, "<html></html>\n");
    }
    vdm::setShellOpener(&opener);
  }
  // This body runs before the members are destroyed, so the desktop services are back while opener
  // still exists.
  ~HelpTest() override { installDesktopServices(); }
  vdm::test::ScratchFolder scratch;
  std::filesystem::path folder = scratch.dir();
  RecordingOpener opener;
};

TEST_F(HelpTest, KeywordsOpenTheirPagesAndMissingPagesAreErrors) {
  const HelpDisplay help(folder.string(), "ger");
  const std::string pages = (folder / "ger").string() + "/";
  // HelpContents and HelpIndex are fixed words for two pages; the other keywords are page names.
  // "../ger/index" is refused although that path would lead to the existing index.html, so a
  // keyword cannot carry folder steps.
  const struct {
    std::string keyword;
    std::string opened;  // "" when refused
  } cases[] = {
      {"a_koordinatentrafo", pages + "a_koordinatentrafo.html"},
      {"a_systemListe", pages + "a_systemliste.html"},  // found without regard to case
      {"HelpContents", pages + "index.html"},
      {"HelpIndex", pages + "a_stichwort.html"},
      {"a_ntv2datei", ""},
      {"../ger/index", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    opener.calls.clear();
    std::string error;
    EXPECT_EQ(help.Show(c.keyword, &error), !c.opened.empty());
    if (c.opened.empty()) {
      EXPECT_TRUE(opener.calls.empty());
      EXPECT_FALSE(error.empty());
    } else {
      EXPECT_EQ(opener.calls, (std::vector<std::string>{"file " + c.opened}));
    }
  }
  std::string error;
  // No eng folder exists, so even the contents page fails, and the error must name the file looked
  // for.
  EXPECT_FALSE(HelpDisplay(folder.string(), "eng").Show("HelpContents", &error));
  EXPECT_NE(error.find("eng/index.html"), std::string::npos) << error;
}

}  // namespace
}  // namespace vdm::gui::testing
