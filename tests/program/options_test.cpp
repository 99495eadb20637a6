// The program options and the about box as the started program offers them: the language switch
// reaching every open window, the settings-file dialog of a tool window, the colour and file-tools
// dialogs, and the web addresses of the about box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/dlgeditor.h"
#include "app/dlgfarben.h"
#include "app/dlgkonfig.h"
#include "app/dlgsprache.h"
#include "app/dlgurheber.h"
#include "app/winshell.h"
#include "filedialog/dlgdatei.h"
#include "helpers/ini.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/testharness.h"
#include "platform/system/shell.h"
#include "started_program.h"
#include "usersystems/dlgkoordsys.h"
#include "viewers/viewers.h"
#include "../support/recording_opener.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program::test {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

// Runs `act` on the first dialog of type D owned by `owner` once it is open; used while a command
// waits in the dialog's modal loop.
template <class D>
void whenOpen(gui::Window& owner, std::function<void(D&)> act) {
  auto poll = std::make_shared<std::function<void()>>();
  QPointer<gui::Window> ownerAlive(&owner);
  *poll = [ownerAlive, act, poll] {
    if (ownerAlive == nullptr) return;
    for (gui::Window* window : ownerAlive->OwnedWindows()) {
      if (auto* dialog = dynamic_cast<D*>(window); dialog != nullptr && dialog->IsVisible()) {
        act(*dialog);
        return;
      }
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

class ProgramOptions : public StartedProgram {
 protected:
  static usersystems::DLGKOORDSYS& openKoordSys() {
    EXPECT_TRUE(app::gShell->TOGGLEWINDOW(usersystems::DLGKOORDSYS::kKey));
    auto* window = dynamic_cast<usersystems::DLGKOORDSYS*>(app::gShell->WINGET(usersystems::DLGKOORDSYS::kKey));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // Chooses `code` in the language dialog, answering a code-page question with `answer`.
  // A double click on the entry confirms it as the apply button does.
  void chooseLanguage(const std::string& code, int answer = kButtonYes, bool doubleClick = false) {
    dialogs_.messageBoxAnswers.push_back(answer);
    whenOpen<app::DLGSPRACHE>(*app::gShell, [code, doubleClick](app::DLGSPRACHE& dialog) {
      const int entry = dialog.List()->FindItemValue(gui::ItemValue(code));
      dialog.List()->SelectItem(entry);
      if (doubleClick) {
        emit dialog.List()->itemDoubleClicked(dialog.List()->item(entry - 1));
      } else {
        dialog.CHOOSEWEITER();
      }
    });
    ASSERT_TRUE(app::gShell->invokeCommand("PROSPRACHE"));
  }
  static std::string menuCaption(const std::string& symbol) {
    const std::vector<std::string> symbols = app::gShell->menu()->CommandSymbols();
    const controls::MenuColumn* column = app::gShell->menu()->CurrentColumn();
    for (std::size_t i = 0; i < symbols.size() && column != nullptr && i < column->size(); ++i) {
      if (symbols[i] == symbol) return (*column)[i].caption;
    }
    return {};
  }
};

TEST_F(ProgramOptions, GermanRelabelsEveryOpenWindowKeepsMarksAndSurvivesARestart) {
  usersystems::DLGKOORDSYS& koordSys = openKoordSys();
  ASSERT_TRUE(ISSPRACHE("ger"));
  ASSERT_EQ(main().FindControl("BUTEPSGQ")->Caption(), "Use EPSG code");
  ASSERT_EQ(koordSys.Caption(), "User coordinate systems");

  chooseLanguage("ger");

  EXPECT_EQ(gSprache, "ger");
  EXPECT_NE(menuCaption("PROGRAMM").find("Programm"), std::string::npos) << menuCaption("PROGRAMM");
  EXPECT_EQ(main().FindControl("BUTEPSGQ")->Caption(), "EPSG-Code verwenden");
  EXPECT_EQ(koordSys.Caption(), "Benutzerdefinierte Koordinatensysteme");
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_7")));
  // Nothing is written at the change; the shell's end stores it.
  EXPECT_EQ(GETINISTRING("Config", "Sprache", ini()), "eng");

  app::gEndeNachfrage = false;
  app::gShell->EndWindow();
  ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
  EXPECT_EQ(GETINISTRING("Config", "Sprache", ini()), "ger");
  ASSERT_NE(app::STARTWINDOWS(), nullptr);
  EXPECT_EQ(gSprache, "ger");
  EXPECT_EQ(main().FindControl("BUTEPSGQ")->Caption(), "EPSG-Code verwenden");
}

// Qt's own texts speak the chosen language as well: the buttons of the exit question, the labels and
// buttons of the file dialog. The description on the status bar is said anew at the switch, not
// only once the pointer moves. Back in English, Qt's texts are English again.
TEST_F(ProgramOptions, QtsOwnTextsAndTheBarsDescriptionFollowTheLanguage) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  ASSERT_TRUE(QFile::exists(folder + "/qtbase_de.qm"))
      << "Qt's German texts are missing from " << folder.toStdString()
      << ": install the package qt6-translations-l10n (scripts/deps does)";
  gui::StatusBar* bar = app::gShell->statusBar();
  ASSERT_NE(bar, nullptr);
  const struct {
    std::string code;
    std::string description;            // of the language dialog's apply button
    std::vector<std::string> question;  // the exit question's buttons
    std::vector<std::string> chooser;   // the file dialog's labels and buttons
  } languages[] = {
      {"ger",
       "Schaltet auf die gew\u00e4hlte Sprache um",
       {"&Ja", "&Nein"},
       {"Suchen in:", "Datei&name:", "Dateien des Typs:", "S&peichern", "Abbrechen"}},
      {"eng",
       "Switches to the chosen language",
       {"&Yes", "&No"},
       {"Look in:", "File &name:", "Files of type:", "&Save", "Cancel"}},
  };
  std::string describedBefore = "Switches to the chosen language";
  for (const auto& language : languages) {
    SCOPED_TRACE(language.code);
    // The pointer rests on the apply button when it is clicked, so the bar describes it.
    std::string described;
    whenOpen<app::DLGSPRACHE>(*app::gShell, [&](app::DLGSPRACHE& dialog) {
      QEvent enter(QEvent::Enter);
      QCoreApplication::sendEvent(dialog.FindControl("CHOOSEWEITER")->Widget(), &enter);
      described = bar->GetText();
      dialog.List()->SelectItem(dialog.List()->FindItemValue(gui::ItemValue(language.code)));
      dialog.CHOOSEWEITER();
    });
    ASSERT_TRUE(app::gShell->invokeCommand("PROSPRACHE"));
    ASSERT_EQ(gSprache, language.code);
    EXPECT_EQ(described, describedBefore);
    EXPECT_EQ(bar->GetText(), language.description);
    describedBefore = language.description;

    // Qt's own dialogs, as the desktop shows them: the texts are read, then the user says No and
    // cancels.
    gui::ScopedDialogProvider desktop(nullptr);
    std::vector<std::string> question, chooser;
    const auto add = [](std::vector<std::string>& texts, const QString& text) { texts.push_back(text.toStdString()); };
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        for (const QAbstractButton* button : box->buttons()) add(question, button->text());
        box->button(QMessageBox::No)->click();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
          add(chooser, files->findChild<QLabel*>(label)->text());
        }
        for (const QAbstractButton* button : files->findChild<QDialogButtonBox*>("buttonBox")->buttons()) {
          add(chooser, button->text());
        }
        files->reject();
      }
    });
    user.start();
    app::gEndeNachfrage = true;
    EXPECT_FALSE(app::gShell->QUERYCLOSE());
    main().PROKONFSICHERN("Mine");
    user.stop();
    EXPECT_EQ(question, language.question);
    EXPECT_EQ(chooser, language.chooser);
  }
}

TEST_F(ProgramOptions, CodePageQuestionAndTheCurrentEntryDecideWhetherTheLanguageChanges) {
  struct Case {
    const char* what;
    std::string code;
    bool warning;
    int answer;
    bool doubleClick;
    std::string expected;
  };
  const Case cases[] = {
      {"question answered Yes", "ger", true, kButtonYes, false, "ger"},
      {"question answered No keeps the language", "ger", true, kButtonNo, false, "eng"},
      {"no question without the warning, by double click", "ger", false, kButtonNo, true, "ger"},
      {"the current entry changes nothing", "eng", true, kButtonYes, false, "eng"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSprache = "eng";
    app::gShell->SPRACHE();
    for (SprachRow& row : gSprachTab) row.warning = c.warning;
    dialogs_.messageBoxRequests.clear();
    dialogs_.messageBoxAnswers.clear();
    chooseLanguage(c.code, c.answer, c.doubleClick);
    EXPECT_EQ(gSprache, c.expected);
    const bool asked = c.warning && c.code != "eng";
    EXPECT_EQ(dialogs_.messageBoxRequests.size(), asked ? 1U : 0U);
  }
}

TEST_F(ProgramOptions, SettingsFileDialogSavesLoadsOrCancelsForItsOwner) {
  usersystems::DLGKOORDSYS& koordSys = openKoordSys();
  const std::string file = root_ + "mine.knk";
  // Definitions without a description are offered the dialog's proposal; the edited one is saved.
  ASSERT_EQ(koordSys.comment(), "");
  dialogs_.fileAnswers.push_back({true, {file}, 1});
  whenOpen<app::DLGKONFIG>(koordSys, [](app::DLGKONFIG& dialog) {
    EXPECT_EQ(dialog.KOM()->TextValue(), "My settings");
    dialog.KOM()->SetTextValue("Survey north");
    dialog.BUTKONFSICHERN();
  });
  ASSERT_TRUE(koordSys.invokeCommand("BUTKONFIGURATION"));
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(koordSys.comment(), "Survey north");

  // Cancel calls nobody: no file dialog is asked for.
  const std::size_t asked = dialogs_.fileRequests.size();
  whenOpen<app::DLGKONFIG>(koordSys, [](app::DLGKONFIG& dialog) {
    EXPECT_EQ(dialog.KOM()->TextValue(), "Survey north");
    dialog.KOM()->SetTextValue("Other");
    dialog.BUTABBRECHEN();
  });
  ASSERT_TRUE(koordSys.invokeCommand("BUTKONFIGURATION"));
  EXPECT_EQ(dialogs_.fileRequests.size(), asked);
  EXPECT_EQ(koordSys.comment(), "Survey north");

  // A cancelled file choice still ends the dialog; a chosen file is loaded with its description.
  for (const bool chooses : {false, true}) {
    SCOPED_TRACE(chooses ? "loaded" : "file choice cancelled");
    if (chooses) dialogs_.fileAnswers.push_back({true, {file}, 1});
    whenOpen<app::DLGKONFIG>(koordSys, [](app::DLGKONFIG& dialog) { dialog.BUTKONFLADEN(); });
    ASSERT_TRUE(koordSys.invokeCommand("BUTKONFIGURATION"));
    EXPECT_EQ(koordSys.comment(), "Survey north");
  }
  EXPECT_EQ(dialogs_.fileRequests.size(), asked + 2);
}

TEST_F(ProgramOptions, SettingsFileDialogProposesText2ForAnOwnerWithoutDescription) {
  std::string saved;
  app::DLGKONFIG dialog(app::gShell, "", {[&saved](const std::string& d) { saved = d; }, [] { return std::string(); }});
  EXPECT_EQ(dialog.Caption(), "Settings file");
  EXPECT_EQ(dialog.KOM()->TextValue(), "My settings");
  dialog.BUTKONFSICHERN();
  EXPECT_EQ(saved, "My settings");
}

TEST_F(ProgramOptions, ColourChoicesReachEveryWindowAtOncePersistAndCancelChangesNothing) {
  usersystems::DLGKOORDSYS& koordSys = openKoordSys();
  const app::WindowColours before = app::gFarben;
  const std::string textBefore = app::gFarbenText;
  auto choose = [](app::DLGFARBEN& dialog, int field) {
    dialog.EDITFOCUSCHANGE({dialog.colourField(field), "FARBFELD" + std::to_string(field), true});
  };

  // Cancel after changes.
  dialogs_.colorAnswers.push_back(QColor(1, 2, 3));
  whenOpen<app::DLGFARBEN>(*app::gShell, [&](app::DLGFARBEN& dialog) {
    choose(dialog, 1);
    dialog.FARBRICHTUNG();
    EXPECT_TRUE(dialog.changed());
    dialog.FARBABBRECHEN();
  });
  ASSERT_TRUE(app::gShell->invokeCommand("PROFARBENEINSTELLEN"));
  EXPECT_EQ(app::gFarben, before);
  EXPECT_EQ(app::gFarbenText, textBefore);

  // Apply.
  dialogs_.colorAnswers.push_back(QColor(1, 2, 3));
  dialogs_.colorAnswers.push_back(QColor(10, 11, 12));
  whenOpen<app::DLGFARBEN>(*app::gShell, [&](app::DLGFARBEN& dialog) {
    choose(dialog, 1);
    choose(dialog, 4);
    dialog.slider()->setValue(0);
    dialog.FARBWEITER();
  });
  ASSERT_TRUE(app::gShell->invokeCommand("PROFARBENEINSTELLEN"));
  EXPECT_EQ(app::gFarben[0], QColor(1, 2, 3));
  EXPECT_EQ(app::gFarben[3], QColor(10, 11, 12));
  EXPECT_EQ(app::gGradient, 0.0);
  EXPECT_EQ(app::gFarbenText.substr(0, 9), "001002003");
  EXPECT_EQ(app::gFarbenText.substr(27, 9), "010011012");
  EXPECT_EQ(mainwindow::shellLook().farben[3], QColor(10, 11, 12));
  EXPECT_EQ(mainwindow::shellLook().gradient, 0.0);
  // The tool window's input fields took the new input colour.
  gui::Control* field = koordSys.FindControl("PAR11");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Widget()->palette().color(QPalette::Base), QColor(1, 2, 3));

  ASSERT_TRUE(app::gShell->PROFILSICHERN());
  EXPECT_EQ(GETINISTRING("Config", "Farben", ini()), app::gFarbenText);
  EXPECT_EQ(GETINISTRING("Config", "Gradient", ini()), "000");
}

TEST_F(ProgramOptions, FileToolsTakeOnlyRunnableProgramsAndExistingFolders) {
  const std::string notRunnable = root_ + "notes.txt";
  writeAll(notRunnable, "x");
  const std::string folder = root_ + "proto";
  std::filesystem::create_directory(folder);
  struct Case {
    const char* what;
    std::string program;
    std::string protocol;
    bool closes;
    std::string storedProgram;
  };
  const Case cases[] = {
      {"a runnable program, trimmed; a folder gets its slash", "  /bin/sh ", folder, true, "/bin/sh"},
      {"a file that cannot run is refused", notRunnable, folder + "/", false, ""},
      {"a wildcard names no program", "/bin/s*", folder + "/", false, ""},
      {"a missing folder is refused", "", root_ + "missing", false, ""},
      {"emptied path and folder", "", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::gTextEditor.clear();
    app::gTextIntern = false;
    bool closed = false;
    whenOpen<app::DLGEDITOR>(*app::gShell, [&](app::DLGEDITOR& dialog) {
      dialog.FindControl("EDITTEXT")->SetTextValue(c.program);
      dialog.FindControl("EDITPROTO")->SetTextValue(c.protocol);
      dialog.EDITWEITER();
      closed = !dialog.IsVisible();
      if (!closed) dialog.EDITABBRECHEN();
    });
    ASSERT_TRUE(app::gShell->invokeCommand("PROEDITOREINSTELLEN"));
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(app::gTextEditor, c.storedProgram);
    if (c.closes) {
      EXPECT_EQ(app::gDateiPfadP, c.protocol.empty() ? app::gPfadUser + "UserData/" : c.protocol + "/");
    }
  }
}

// A viewer chosen in the file-tools dialog is the one the next view of a file starts, without a
// restart: the internal viewer switched off and an editor named, "View source file" in the
// file-run dialog starts the editor with the file and opens no viewer of the program's own.
TEST_F(ProgramOptions, AFileViewerChosenInTheFileToolsTakesEffectAtOnce) {
  // The editor: a script that writes down the arguments it was started with.
  const std::string editor = root_ + "editor.sh";
  const std::string seen = root_ + "arguments.txt";
  writeAll(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen + ".part'\nmv '" + seen + ".part' '" + seen + "'\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  const std::string points = root_ + "points.txt";
  writeAll(points, "P1 1.5 2.5\n");
  main().ACTIVATEDATEIQ(points);
  changeFileSettings([](mainwindow::FileSettings& settings) { settings.sourceFormat = "TXT"; });
  ASSERT_TRUE(app::gTextIntern);

  bool applied = false;
  whenOpen<app::DLGEDITOR>(*app::gShell, [&](app::DLGEDITOR& dialog) {
    gui::clickWidget(dialog.FindControl("CHECKTEXT")->Widget());
    dialog.FindControl("EDITTEXT")->SetTextValue(editor);
    gui::clickWidget(dialog.FindControl("EDITWEITER")->Widget());
    applied = !dialog.IsVisible();
  });
  ASSERT_TRUE(app::gShell->invokeCommand("PROEDITOREINSTELLEN"));
  ASSERT_TRUE(applied);

  app::gShell->invokeCommand("PRODATEIPARAMETER");
  gui::Window* files = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  ASSERT_NE(files, nullptr);
  gui::clickWidget(files->FindControl("BUTEDITQUELLDATEI")->Widget());
  EXPECT_EQ(app::gShell->WINGET("TEXTQUELL"), nullptr);
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(seen); })) << "the editor was not started";
  const std::string given = vdm::test::readAll(seen);
  EXPECT_EQ(given, "--\n" + points + "\n");
}

// The question before a file run follows the menu's option at once: switched off, a run starts
// without it.
TEST_F(ProgramOptions, TheQuestionBeforeAFileRunFollowsTheMenuAtOnce) {
  const std::string source = root_ + "points.txt";
  writeAll(source, "3500000 5500000\r\n");
  main().ACTIVATEDATEIQ(source);
  main().ACTIVATEDATEIZ(root_ + "out.txt");
  ASSERT_TRUE(app::gDateiNachfrage);
  ASSERT_TRUE(app::gShell->invokeCommand("PRODATEINACHFRAGE"));
  ASSERT_FALSE(app::gDateiNachfrage);
  dialogs_.messageBoxRequests.clear();
  app::gShell->invokeCommand("PRODATEIPARAMETER");
  gui::Window* files = app::gShell->WINGET(filedialog::DLGDATEI::kKey);
  ASSERT_NE(files, nullptr);
  files->invokeCommand("BUTBERECHNEN");
  gui::deliverQueuedEvents();
  EXPECT_TRUE(dialogs_.messageBoxRequests.empty());
  EXPECT_GT(main().lastRun().points + main().lastRun().errors, 0) << main().lastRun().message;
}

// A change of language retexts the windows and keeps what they show: the active EPSG codes of both
// sides and the character set of the open text viewer, there and back.
TEST_F(ProgramOptions, ALanguageSwitchKeepsTheActiveEpsgCodesAndTheCharacterSetShown) {
  mainwindow::DTAKOORDTRANS& w = main();
  for (const auto& [edit, button, code] :
       {std::tuple{w.ODCSLEEPSGQ, "BUTEPSGQ", "25832"}, std::tuple{w.ODCSLEEPSGZ, "BUTEPSGZ", "4326"}}) {
    edit->SetTextValue(code);
    gui::clickWidget(w.FindControl(button)->Widget());
  }
  const std::string source = "EPSG 25832: ETRS89 / UTM zone 32N";
  const std::string target = "EPSG 4326: WGS 84";
  ASSERT_EQ(w.ODCTEXT11->Caption(), source);
  ASSERT_EQ(w.ODCTEXT12->Caption(), target);
  const std::string selection = w.systemString();

  const std::string points = root_ + "points.txt";
  writeAll(points, "P1 1.5 2.5\n");
  w.ACTIVATEDATEIQ(points);
  changeFileSettings([](mainwindow::FileSettings& settings) { settings.sourceFormat = "TXT"; });
  w.PRODATEIBEARBQUELL();
  auto* viewer = dynamic_cast<viewers::DTATEXTQUELL*>(app::gShell->WINGET("TEXTQUELL"));
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(viewer->charsetText(), "ANSI");

  for (const char* language : {"ger", "eng"}) {
    SCOPED_TRACE(language);
    chooseLanguage(language);
    ASSERT_EQ(gSprache, language);
    EXPECT_EQ(w.ODCTEXT11->Caption(), source);
    EXPECT_EQ(w.ODCTEXT12->Caption(), target);
    EXPECT_EQ(w.ODCSLEEPSGQ->TextValue(), "25832");
    EXPECT_EQ(w.ODCSLEEPSGZ->TextValue(), "4326");
    EXPECT_EQ(w.systemString(), selection);
    EXPECT_EQ(viewer->charsetText(), "ANSI");
  }
  // A side without an active code says so in the language of the moment.
  dialogs_.messageBoxAnswers.clear();
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(w.FindControl("BUTSTANDARD")->Widget());
  ASSERT_EQ(w.ODCSLEEPSGQ->TextValue(), "");
  chooseLanguage("ger");
  EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
  EXPECT_EQ(w.ODCTEXT11->Caption(), "Kein EPSG-Koordinatenbezugssystem aktiviert");
}

TEST_F(ProgramOptions, AboutBoxListsTheMachineAndOpensTheHomePageOfTheLanguage) {
  RecordingOpener opener;
  setShellOpener(&opener);
  for (const std::string language : {"eng", "ger"}) {
    SCOPED_TRACE(language);
    gSprache = language;
    opener.calls.clear();
    std::string shown;
    whenOpen<app::DLGURHEBER>(*app::gShell, [&](app::DLGURHEBER& dialog) {
      shown = dialog.FindControl("MULTILINEEDIT")->TextValue();
      dialog.URHEBERINTERNET();
      dialog.URHEBEREMAIL();
      dialog.URHEBEROK();
    });
    ASSERT_TRUE(app::gShell->invokeCommand("HILURHEBERHINWEIS"));
    EXPECT_NE(shown.find("\t" + app::gPfadUser + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\t" + app::gPfadUser + "UserData/\n"), std::string::npos);
    EXPECT_NE(shown.find(" KB\n"), std::string::npos);
    EXPECT_NE(shown.find("%\n"), std::string::npos);
    const std::string home = language == "ger" ? "home.de.htm" : "home.en.htm";
    EXPECT_EQ(opener.urls(), (std::vector<std::string>{app::kWebSiteAddress + home, app::kAuthorMail}));
  }
  // Only web and mail addresses leave the program; an empty one is the home page.
  gSprache = "eng";
  opener.calls.clear();
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "/bin/sh", "", "https://x.example/a"}) {
    app::gShell->OPENURL(address);
  }
  EXPECT_EQ(opener.urls(),
            (std::vector<std::string>{std::string(app::kWebSiteAddress) + "home.en.htm", "https://x.example/a"}));
  setShellOpener(nullptr);
}

}  // namespace
}  // namespace vdm::program::test
