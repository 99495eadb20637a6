// The shell's menu in the started program: its items and shortcuts, the commands behind them, the
// states of the editing items, the printer set-up and the help and web commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QWidget>

#include <map>
#include <set>

#include "controls/dlgmsg.h"
#include "helpers/language.h"
#include "platform/system/shell.h"
#include "started_program.h"
#include "../support/recording_opener.h"
#include "../support/run_until.h"

namespace vdm::program {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::runUntil;

using test::StartedProgram;

// Drives the shell's menu by item name, the way a click on the item would, with files and
// addresses recorded in opener_. Tests may replace dialog hooks and switch to batch mode; TearDown
// undoes both before the program is shut down.
class ShellMenu : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    // The hooks are kept as they were at the start, because tests put in their own functions, some
    // of which refer to local variables that are gone when the test ends.
    dialogHooks_ = app::shellDialogs();
    setShellOpener(&opener_);
  }
  void TearDown() override {
    setShellOpener(nullptr);
    app::shellDialogs() = dialogHooks_;
    // A global flag that two tests switch on; left on, it would change how locks and the exit
    // question behave in the next test.
    gBatchModus = false;
    StartedProgram::TearDown();
  }
  // Needs a living shell, so it must not be called after a test has closed the program, as the one
  // for Ctrl+B does.
  static controls::MENUEXTRA& menu() { return *app::gShell->menu(); }
  static bool enabled(const char* item) { return menu().IsEnabled(menu().SUCHEITEM(std::string(item))); }
  static bool checked(const char* item) { return menu().ISCHECKED(std::string(item)); }
  static std::string caption(const char* item) {
    // An item without a label gives an empty text here, not a failure.
    const auto label = menu().GetLabel(menu().SUCHEITEM(std::string(item)));
    return label ? label->caption : std::string();
  }
  static bool trigger(const char* item) { return menu().Trigger(menu().SUCHEITEM(std::string(item))); }
  // Does what opening a menu does: the enabled states of the items are worked out at this moment,
  // so a test that changes focus, values or clipboard has to call it before reading them.
  static void menuOpens() { app::gShell->MENUINIT({}); }

  RecordingOpener opener_;
  app::ShellDialogs dialogHooks_;
};

TEST_F(ShellMenu, FiveMenusWithTextsShortcutsAndOneMnemonicPerLevel) {
  // Counts the headers by their position in the bar; five different keys mean five menus.
  std::map<std::optional<int>, int> menus;
  std::map<int, std::set<QChar>> letters;  // per popup; -1 the bar
  int popup = -1;
  for (const controls::MenuRow& row : menu().Rows()) {
    if (row.isSeparator()) continue;
    const std::string& name = std::get<std::string>(row.key);
    SCOPED_TRACE(name);
    const QString text = QString::fromStdString(caption(name.c_str()));
    EXPECT_NE(text, "-");  // every row has its text
    const qsizetype mark = text.indexOf('&');
    // Stops the test if a text has no mnemonic, since the next character is read below.
    ASSERT_GE(mark, 0);
    if (row.isHeader()) ++menus[row.position];
    // A header's letter competes with the other headers on the bar, level -1, an item's letter
    // with those in its own popup.
    const int level = row.isHeader() ? -1 : popup;
    // insert() reports false for a letter already in the set. Lower case makes "S" and "s"
    // collide, as they do on the keyboard.
    EXPECT_TRUE(letters[level].insert(text[mark + 1].toLower()).second) << text.toStdString();
    // Only after the header's own letter is filed does its popup become the current one; the rows
    // that follow belong to it until the next header.
    if (row.isHeader()) popup = *row.position;
  }
  EXPECT_EQ(menus.size(), 5u);
  const std::pair<const char*, const char*> shortcuts[] = {
      {"MENUE1_1_10", "\tCtrl+B"},  {"MENUE1_2_1", "\tCtrl+X"}, {"MENUE1_2_2", "\tCtrl+C"},  {"MENUE1_2_3", "\tCtrl+V"},
      {"MENUE1_2_4", "\tCtrl+Del"}, {"MENUE1_4_14", "\tF1"},    {"MENUE1_4_15", "\tCtrl+F1"}};
  for (const auto& [item, shortcut] : shortcuts) {
    SCOPED_TRACE(item);
    const std::string text = caption(item);
    // The shortcut is the end of the caption, separated from the words by a tab.
    EXPECT_EQ(text.substr(text.size() - std::string(shortcut).size()), shortcut);
  }
}

TEST_F(ShellMenu, ToolTogglesOpenAndCloseTheirWindowsAndMissingWindowsAreDisabled) {
  const std::pair<const char*, const char*> built[] = {
      {"MENUE1_3_13", "SUMMULT"}, {"MENUE1_3_7", "KOORDSYS"}, {"MENUE1_3_8", "ELLIPSOID"}};
  for (const auto& [item, key] : built) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(trigger(item));
    // The window need not be there when trigger() returns, so the test waits for it. The capture
    // makes a copy by name because C++17 lambdas cannot capture a structured binding directly.
    ASSERT_TRUE(runUntil([key = key] { return app::gShell->WINGET(key) != nullptr; }));
    EXPECT_TRUE(checked(item));
    // The same item closes the window it opened, and its check mark goes with it.
    ASSERT_TRUE(trigger(item));
    ASSERT_TRUE(runUntil([key = key] { return app::gShell->WINGET(key) == nullptr; }));
    EXPECT_FALSE(checked(item));
  }
  menuOpens();
  // Windows, dialogs and main-window commands the program does not have (yet) are not offered;
  // the help and web items always are.
  for (const controls::MenuRow& row : menu().Rows()) {
    if (row.isSeparator() || row.isHeader()) continue;
    SCOPED_TRACE(row.command);
    const bool available = app::gShell->isMenuCommandAvailable(row.command);
    // Tested in one direction only: an available command may still be disabled for another reason,
    // such as an empty clipboard for pasting.
    if (!available) {
      EXPECT_FALSE(enabled(std::get<std::string>(row.key).c_str()));
    }
    if (row.command.rfind("WWW", 0) == 0 || row.command.rfind("HILHANDBUCH", 0) == 0) {
      EXPECT_TRUE(available);
    }
  }
  // An empty hook counts as a dialog that does not exist, which makes its command unavailable.
  app::shellDialogs().colours = nullptr;
  EXPECT_FALSE(app::gShell->isMenuCommandAvailable("PROFARBENEINSTELLEN"));
  // A hook that arrives makes its item usable.
  int colours = 0;
  app::shellDialogs().colours = [&colours](app::WINSHELL&) { ++colours; };
  EXPECT_TRUE(app::gShell->isMenuCommandAvailable("PROFARBENEINSTELLEN"));
  // The item is enabled by hand, and opening the menu must then leave it usable now that its hook
  // exists.
  menu().ENABLEITEM(std::string("MENUE1_1_3"));
  menuOpens();
  EXPECT_TRUE(trigger("MENUE1_1_3"));
  EXPECT_EQ(colours, 1);
}

// A window's item shows a mark while the window is open and nothing at all otherwise: no empty
// box beside the items of windows closed again, the GPS receiver's among them.
TEST_F(ShellMenu, OnlyACheckedItemShowsABox) {
  // Compares each item's Qt action with the menu's own record of the check mark, and is repeated
  // after each change.
  const auto expectMarksFollowChecks = [](const char* when) {
    SCOPED_TRACE(when);
    for (const controls::MenuRow& row : menu().Rows()) {
      if (row.isSeparator() || row.isHeader()) continue;
      const std::string& item = std::get<std::string>(row.key);
      const QAction* action = menu().Action(menu().SUCHEITEM(item));
      ASSERT_NE(action, nullptr) << item;
      // Qt gives a checkable but unchecked item an empty box, so an item may be checkable only as
      // long as it is checked.
      EXPECT_EQ(action->isCheckable(), checked(item.c_str())) << item << " " << row.command;
      EXPECT_EQ(action->isChecked(), checked(item.c_str())) << item << " " << row.command;
    }
  };
  expectMarksFollowChecks("at the start");
  const std::pair<const char*, const char*> windows[] = {
      {"MENUE1_3_9", "GPS"}, {"MENUE1_3_14", "EXTRAPAR"}, {"MENUE1_3_13", "SUMMULT"}};
  for (const auto& [item, key] : windows) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(trigger(item));
    ASSERT_TRUE(runUntil([key = key] { return app::gShell->WINGET(key) != nullptr; }));
    expectMarksFollowChecks("open");
    ASSERT_TRUE(trigger(item));
    ASSERT_TRUE(runUntil([key = key] { return app::gShell->WINGET(key) == nullptr; }));
    expectMarksFollowChecks("closed again");
  }
  // An option switched off and on again, and a language switch, keep the rule.
  ASSERT_TRUE(trigger("MENUE1_1_5"));
  expectMarksFollowChecks("tooltips flipped");
  ASSERT_TRUE(trigger("MENUE1_1_5"));
  expectMarksFollowChecks("tooltips flipped back");
  // Stands in for the language dialog and chooses German, which gives the items new texts; the
  // marks must survive that.
  app::shellDialogs().chooseLanguage = [](app::WINSHELL&) { return std::optional<std::string>("ger"); };
  menu().ENABLEITEM(std::string("MENUE1_1_1"));
  ASSERT_TRUE(trigger("MENUE1_1_1"));
  ASSERT_EQ(gSprache, "ger");
  expectMarksFollowChecks("in German");
  // The language is global, and later tests compare English texts and help pages.
  gSprache = "eng";
}

TEST_F(ShellMenu, MapServiceAndFileViewItemsWorkFromTheStartAsTheirButtonsDo) {
  const char* const items[] = {"MENUE1_2_7", "MENUE1_2_11", "MENUE1_2_8", "MENUE1_2_9",
                               "MENUE1_3_4", "MENUE1_3_5",  "MENUE1_3_6"};
  // The first round looks at the states before a menu was ever opened, the second after opening
  // has worked them out anew.
  for (int opened = 0; opened < 2; ++opened) {
    for (const char* item : items) EXPECT_TRUE(enabled(item)) << item << (opened ? " after the menu opened" : "");
    menuOpens();
  }
  ASSERT_TRUE(WRITEINISTRING("Copyright", "MapServerAccept", "Yes", ini()));
  // The EPSG field; the code takes effect with Return, and the coordinates are typed afterwards.
  auto* x = dynamic_cast<QLineEdit*>(main().FindControl("SLEEPSGQ")->Widget());
  ASSERT_NE(x, nullptr);
  x->setFocus();
  x->clear();
  gui::typeText(x, "4326");
  gui::pressKey(x, Qt::Key_Return);
  for (const auto& [field, value] : {std::pair{"KOORDQX", "7.5"}, std::pair{"KOORDQY", "50.25"}}) {
    auto* edit = dynamic_cast<QLineEdit*>(main().FindControl(field)->Widget());
    edit->setFocus();
    edit->clear();
    gui::typeText(edit, value);
  }
  const std::pair<const char*, const char*> services[] = {
      {"MENUE1_2_7", "BUTMAPSERVICEOSM"}, {"MENUE1_2_11", "BUTMAPSERVICEGM"}, {"MENUE1_2_8", "BUTMAPSERVICEGE"}};
  for (const auto& [item, button] : services) {
    SCOPED_TRACE(item);
    opener_.calls.clear();
    gui::clickWidget(main().FindControl(button)->Widget());
    // What the button opened is the yardstick: the item has to produce the same addresses and
    // files, whatever they are.
    const auto byButton = std::pair{opener_.urls(), opener_.files()};
    // Each service opens exactly one thing, an address or, for the placemark, a file. Without this
    // check two empty records would count as equal.
    ASSERT_EQ(byButton.first.size() + byButton.second.size(), 1u);
    opener_.calls.clear();
    ASSERT_TRUE(trigger(item));
    EXPECT_EQ(std::pair(opener_.urls(), opener_.files()), byButton);
  }
}

TEST_F(ShellMenu, OptionsFlipTheirGlobalAndMarkAndMainWindowOptionsFollowTheWindow) {
  struct Option {
    const char* item;
    // Points to the program's own global, so the test sees the change the command makes and not a
    // copy.
    bool* global;
  };
  const Option options[] = {{"MENUE1_1_5", &app::gTooltip},
                            {"MENUE1_1_8", &app::gBegruessung},
                            {"MENUE1_1_9", &app::gEndeNachfrage},
                            {"MENUE1_1_13", &app::gDateiNachfrage}};
  for (const Option& option : options) {
    SCOPED_TRACE(option.item);
    const bool before = *option.global;
    EXPECT_EQ(checked(option.item), before);
    // Triggered twice, each option ends as it began, and the test works for either starting value.
    ASSERT_TRUE(trigger(option.item));
    EXPECT_EQ(*option.global, !before);
    EXPECT_EQ(checked(option.item), !before);
    ASSERT_TRUE(trigger(option.item));
    EXPECT_EQ(*option.global, before);
  }
  // 3D mode follows the mode; the other two follow their check marks and the main window's boxes.
  const bool mode3D = mainwindow::g3DModus;
  ASSERT_TRUE(trigger("MENUE1_2_10"));
  EXPECT_EQ(mainwindow::g3DModus, !mode3D);
  EXPECT_EQ(checked("MENUE1_2_10"), !mode3D);
  EXPECT_EQ(main().OCCRADIO3D->Checked(), !mode3D);
  for (const char* item : {"MENUE1_2_5", "MENUE1_2_6"}) {
    SCOPED_TRACE(item);
    // Each of the two items belongs to one check box of the main window, and both must change
    // together.
    gui::CheckBox* box = std::string(item) == "MENUE1_2_5" ? main().ODCAUTOBEZSYSTEM : main().ODCBEREICHSGRENZEN;
    const bool before = checked(item);
    ASSERT_TRUE(trigger(item));
    EXPECT_EQ(checked(item), !before);
    EXPECT_EQ(box->Checked(), !before);
  }
}

TEST_F(ShellMenu, EditingItemsFollowTheFocusFieldValuesAndClipboard) {
  struct Case {
    const char* name;
    const char* focus;
    const char* sourceX;
    const char* sourceY;
    const char* targetX;
    int koordTypQ;
    int koordTypZ;
    bool mode3D;
    const char* clipboard;  // nullptr: no text
    bool cut, paste, del;   // copy always goes with cut
  };
  // Pasting needs a clipboard that starts like a number, or with a capital letter if the source
  // uses a notation; the source's form counts even for a target field. Cutting needs a usable
  // value on the focused side, deleting just some text: "U32" in a numeric target can be deleted
  // but not cut. The height field belongs to the source only in 3D; in 2D it counts as another
  // control, where only the lack of clipboard text matters.
  const Case cases[] = {
      {"two numbers behind a blank", "KOORDQX", "1", "2", "", 0, 0, false, " 5 6", true, true, true},
      {"letter for numbers", "KOORDQX", "1", "2", "", 0, 0, false, "U32 5", true, false, true},
      {"letter for a notation", "KOORDQX", "1", "2", "", 1, 0, false, "U32 5", true, true, true},
      {"lower-case letter", "KOORDQX", "1", "2", "", 1, 0, false, "u32", true, false, true},
      {"comma", "KOORDQX", "1", "2", "", 0, 0, false, ",5", true, false, true},
      {"target uses the source form", "KOORDZX", "", "", "5", 1, 0, false, "U32", true, true, true},
      {"source X empty, Y a number", "KOORDQY", "", "7", "", 0, 0, false, "1", true, true, true},
      {"both blank", "KOORDQX", "  ", "", "", 0, 0, false, "1", false, true, false},
      {"target letter, notation", "KOORDZY", "", "", "U32", 0, 1, false, "", true, false, true},
      {"target letter, numbers", "KOORDZY", "", "", "U32", 0, 0, false, "", false, false, true},
      {"height, 2D: another control", "ELLHGTQ", "", "", "", 0, 0, false, "x", true, true, true},
      {"height, 2D, no text", "ELLHGTQ", "", "", "", 0, 0, false, nullptr, true, false, true},
      {"height, 3D: a source field", "ELLHGTQ", "", "", "", 0, 0, true, "x", false, false, false},
  };
  mainwindow::DTAKOORDTRANS& w = main();
  // Each side on numbers (the start's selection) or on a system written as one text.
  const std::string numbers = w.systemString();
  const std::string text = textSystemHalf();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the two halves together, 25 characters for the source and the rest for the target, each
    // either numeric or written as one text.
    w.SYSTEMEINSTELLUNG(
        (c.koordTypQ != 0 ? text : numbers.substr(0, 25)) + (c.koordTypZ != 0 ? text : numbers.substr(25)), 0, true);
    // Confirms that the chosen halves really have the form the case is about; otherwise the
    // expectations below would test something else.
    ASSERT_EQ(w.coordinateForm(true), c.koordTypQ);
    ASSERT_EQ(w.coordinateForm(false), c.koordTypZ);
    w.PROSET3DMODUS(c.mode3D, true);
    w.ODCKOORDQX->SetTextValue(c.sourceX);
    w.ODCKOORDQY->SetTextValue(c.sourceY);
    w.ODCKOORDZX->SetTextValue(c.targetX);
    w.ODCKOORDZY->SetTextValue("");
    auto* focus = dynamic_cast<gui::SingleLineEdit*>(w.FindControl(c.focus));
    ASSERT_NE(focus, nullptr);
    // The focus change is reported straight to the main window, so the case does not depend on the
    // window system granting the focus.
    w.EDITFOCUSCHANGE({focus, c.focus, true});
    ASSERT_EQ(w.lastFocusedEdit(), focus);
    // An empty text and no text at all are separate cases: "" is set as text, nullptr clears the
    // clipboard.
    if (c.clipboard != nullptr) {
      QApplication::clipboard()->setText(c.clipboard);
    } else {
      QApplication::clipboard()->clear();
    }
    menuOpens();
    EXPECT_EQ(enabled("MENUE1_2_1"), c.cut);
    EXPECT_EQ(enabled("MENUE1_2_2"), c.cut);
    EXPECT_EQ(enabled("MENUE1_2_3"), c.paste);
    EXPECT_EQ(enabled("MENUE1_2_4"), c.del);
  }
}

TEST_F(ShellMenu, ACancelledPrinterSetUpRestoresTheDeviceAndHintsOnlyWhenAsked) {
  const std::string pdf = root_ + "page.pdf";
  // Four settings that differ from what the dialog will try to set, so that a forgotten restore
  // shows.
  app::gDrucker->SetOutputFile(pdf);
  app::gDrucker->SetCopies(3);
  app::gDrucker->SetOrientation(gui::kOrientationLandscape);
  app::gDrucker->SetPaperSize(gui::kPaperA5);
  controls::DLGMSG& meldung = *controls::gMeldung;
  for (const bool hint : {false, true}) {
    SCOPED_TRACE(hint);
    // Plays the user in the printer dialog: changes the device and then returns false, which means
    // cancelled. The change is made on purpose, since the program has to undo it.
    dialogs_.printerAnswers.push_back([](QPrinter& printer) {
      printer.setCopyCount(7);
      printer.setPageOrientation(QPageLayout::Portrait);
      return false;
    });
    // Hidden before each round, so a visible hint can only come from this call.
    meldung.HIDEHINWEIS();
    EXPECT_FALSE(app::gShell->PRODRUCKEREINSTELLEN(hint));
    // The 7 copies chosen in the cancelled dialog are gone and the earlier 3 are back.
    EXPECT_EQ(app::gDrucker->Copies(), 3);
    EXPECT_EQ(app::gDrucker->Orientation(), gui::kOrientationLandscape);
    EXPECT_EQ(app::gDrucker->PaperSize(), gui::kPaperA5);
    EXPECT_EQ(app::gDrucker->OutputFile(), pdf);
    EXPECT_EQ(meldung.Box(controls::DLGMSG::Kind::Hint)->IsVisible(), hint);
  }
  // The same kind of answer with true, accepted: now the changed number of copies must stay.
  dialogs_.printerAnswers.push_back([](QPrinter& printer) {
    printer.setCopyCount(2);
    return true;
  });
  EXPECT_TRUE(app::gShell->PRODRUCKEREINSTELLEN());
  EXPECT_EQ(app::gDrucker->Copies(), 2);
  // Without an installed printer the set-up offers a PDF file; cancelled, the device has none again.
  app::gDrucker->SetOutputFile("");
  // With the output file taken away, the device is valid only if a printer is installed, so this
  // part runs on machines without one.
  if (!app::gDrucker->IsValid()) {
    QString offered;
    // Looks at the device while the dialog would be open, the only time the offered PDF name can
    // be seen.
    dialogs_.printerAnswers.push_back([&offered](QPrinter& printer) {
      offered = printer.outputFileName();
      EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
      return false;
    });
    EXPECT_FALSE(app::gShell->PRODRUCKEREINSTELLEN(true));
    EXPECT_TRUE(offered.endsWith("/veldomar.pdf")) << offered.toStdString();
    EXPECT_EQ(app::gDrucker->OutputFile(), "");
    EXPECT_TRUE(meldung.Box(controls::DLGMSG::Kind::Hint)->IsVisible());
  }
}

TEST_F(ShellMenu, WebItemsOpenTheGermanPageOnlyForGermanAndHelpItemsTheirKeywordPage) {
  // French has no page of its own here and gets the English one, like any language other than
  // German in this list.
  const std::pair<const char*, bool> languages[] = {{"ger", true}, {"eng", false}, {"fra", false}};
  for (const auto& [language, german] : languages) {
    SCOPED_TRACE(language);
    gSprache = language;
    opener_.calls.clear();
    ASSERT_TRUE(trigger("MENUE1_5_2"));
    ASSERT_TRUE(trigger("MENUE1_5_11"));
    ASSERT_EQ(opener_.urls().size(), 2u);
    for (const std::string& url : opener_.urls()) {
      // Position 0 again means that the address begins with the web site's address.
      EXPECT_EQ(url.rfind(app::kWebSiteAddress, 0), 0u) << url;
      EXPECT_NE(url.find(german ? ".de." : ".en."), std::string::npos) << url;
    }
    // MENUE1_5_11 was triggered last, so its address is the last one recorded.
    EXPECT_NE(opener_.urls().back().find("docs/"), std::string::npos);
  }
  gSprache = "eng";
  ASSERT_TRUE(trigger("MENUE1_4_9"));
  ASSERT_FALSE(opener_.files().empty());
  EXPECT_NE(opener_.files().back().find("a_gpsinterface"), std::string::npos) << opener_.files().back();
  // F1 through the shell's accelerator shows the contents.
  opener_.calls.clear();
  // Goes through the key press and not through trigger(), so it also covers the link between
  // shortcut and command; the result is waited for.
  gui::pressShortcut(app::gShell->Frame(), Qt::Key_F1);
  ASSERT_TRUE(runUntil([this] { return !opener_.files().empty(); }));
  EXPECT_NE(opener_.files().back().find("index"), std::string::npos) << opener_.files().back();
}

TEST_F(ShellMenu, ALanguageChosenInTheDialogReachesShellMenuAndMainWindowKeepingMarks) {
  int asked = 0;
  std::optional<std::string> answer = "eng";
  // Takes answer by reference, so the test changes the user's choice between calls without setting
  // the hook again.
  app::shellDialogs().chooseLanguage = [&](app::WINSHELL&) {
    ++asked;
    return answer;
  };
  menu().ENABLEITEM(std::string("MENUE1_1_1"));
  const bool tooltipMark = checked("MENUE1_1_5");
  const std::string english = caption("MENUE1_1_10");
  // The same language and a dialog left without a choice change nothing.
  for (const std::optional<std::string>& same : {std::optional<std::string>("eng"), std::optional<std::string>()}) {
    answer = same;
    ASSERT_TRUE(trigger("MENUE1_1_1"));
    EXPECT_EQ(caption("MENUE1_1_10"), english);
  }
  // Switched off before the language changes, to show that the new texts do not bring a disabled
  // item back to life.
  menu().DISABLEITEM(std::string("MENUE1_3_12"));
  answer = "ger";
  ASSERT_TRUE(trigger("MENUE1_1_1"));
  // Three calls: the same language, no choice, and German. The first two were asked as well but
  // changed nothing.
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(gSprache, "ger");
  // The mnemonic mark is taken out, so the comparison does not depend on which letter carries it.
  EXPECT_EQ(QString::fromStdString(caption("MENUE1_1_10")).remove('&'), "Beenden\tCtrl+B");
  EXPECT_EQ(checked("MENUE1_1_5"), tooltipMark);
  EXPECT_FALSE(enabled("MENUE1_3_12"));
  // The main window has to show the texts of the new language too, compared here with what the
  // language helper returns after the switch.
  EXPECT_EQ(main().meldung(1), GETSPRACHFILETEXT("DTAKOORDTRANS")[1]);
  gSprache = "eng";
}

TEST_F(ShellMenu, ALockOfTheMainWindowDisablesTheVisibleDialogsButNotInABatch) {
  ASSERT_TRUE(trigger("MENUE1_3_13"));
  ASSERT_TRUE(runUntil([] { return app::gShell->WINGET("SUMMULT") != nullptr; }));
  QWidget* summands = app::gShell->WINGET("SUMMULT")->TopWidget();
  // Locking the main window also disables the open tool window and some menu items, while the item
  // that toggles this window remains usable.
  main().CONTROLZUGRIFF(false);
  EXPECT_FALSE(summands->isEnabled());
  EXPECT_FALSE(enabled("MENUE1_3_12"));
  EXPECT_TRUE(enabled("MENUE1_3_13"));
  main().CONTROLZUGRIFF(true);
  EXPECT_TRUE(summands->isEnabled());
  // The window that asked for the lock stays usable.
  main().CONTROLZUGRIFF(false, app::gShell->WINGET("SUMMULT"));
  // The window given as second argument is left out of the lock, so it can go on working while the
  // rest waits.
  EXPECT_TRUE(summands->isEnabled());
  main().CONTROLZUGRIFF(true);
  gBatchModus = true;
  // In a batch the same call leaves the tool window enabled.
  main().CONTROLZUGRIFF(false);
  EXPECT_TRUE(summands->isEnabled());
}

TEST_F(ShellMenu, CtrlBAsksTheExitQuestionUnlessABatchRuns) {
  app::gEndeNachfrage = true;
  // The No keeps the program running, so the second half of the test still has a shell to send the
  // key to.
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  gui::pressShortcut(app::gShell->Frame(), Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(runUntil([this] { return !dialogs_.messageBoxRequests.empty(); }));
  EXPECT_EQ(dialogs_.messageBoxRequests.back().text, app::gShell->texts()[9]);
  ASSERT_NE(app::gShell, nullptr);
  // Emptied so that the final check sees only requests from the second key press.
  dialogs_.messageBoxRequests.clear();
  gBatchModus = true;
  gui::pressShortcut(app::gShell->Frame(), Qt::Key_B, Qt::ControlModifier);
  // In a batch the shortcut ends the program without asking; afterwards the global shell pointer
  // is null.
  EXPECT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  EXPECT_TRUE(dialogs_.messageBoxRequests.empty());
}

TEST_F(ShellMenu, CascadeSkipsHiddenWindowsAndPlacesTheShellLast) {
  ASSERT_TRUE(trigger("MENUE1_3_13"));
  ASSERT_TRUE(trigger("MENUE1_3_7"));
  ASSERT_TRUE(trigger("MENUE1_3_8"));
  // The windows appear one after another, so the test waits until three are counted before it
  // hides one.
  ASSERT_TRUE(runUntil([] { return app::gShell->WINCOUNT() == 3; }));
  app::gShell->WINGET("KOORDSYS")->Hide();
  ASSERT_TRUE(trigger("MENUE1_3_11"));
  const QPoint first = app::gShell->WINGET("SUMMULT")->TopWidget()->pos();
  const QPoint second = app::gShell->WINGET("ELLIPSOID")->TopWidget()->pos();
  // One step is 20 pixels each way. If the hidden window between the two still took a place, the
  // difference would be 40.
  EXPECT_EQ(second - first, QPoint(20, 20));
  // Cascading also puts the shell back to its standard size.
  EXPECT_EQ(app::gShell->Size().width, app::WINSHELL::kStandardWidth);
  EXPECT_EQ(app::gShell->Size().height, app::WINSHELL::kStandardHeight);
}

}  // namespace
}  // namespace vdm::program
