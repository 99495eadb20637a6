// The main transformation window inside a shell window: its controls and their texts,
// the language switch, the lists that follow a coordinate system, the selection chain and the
// selection record, and the profile that survives closing and reopening.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "graphics/extras/ownerdrawn.h"
#include "helpers/ini.h"
#include "helpers/language.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dialogunits.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/testharness.h"
#include "platform/system/profile.h"
#include "platform/zelkor/zelkor.h"
#include "window_fixture.h"

namespace vdm::mainwindow {
namespace {

namespace fs = std::filesystem;

using KoordTransTest = testing::MainWindowTest;

TEST_F(KoordTransTest, EveryControlOfTheLayoutStandsAtItsPlaceWithItsLanguageCaption) {
  const gui::DialogBaseUnits base = gui::baseUnitsOf(gui::makeFont("MS Shell Dlg", 8));
  const auto table = koordTransLayoutTable();
  ASSERT_EQ(table.size(), 88u);
  ASSERT_EQ(w().GetAllChildren().size(), 88u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KoordTransControlSpec& item = table[i];
    SCOPED_TRACE(item.name);
    EXPECT_EQ(item.id, static_cast<int>(100 + i));
    gui::Control* control = w().control(item.name);
    ASSERT_NE(control, nullptr);
    const QRect designed = gui::dialogRectToPixels(item.x, item.y, item.width, item.height, base);
    const QRect shown = control->Widget()->geometry();
    if (dynamic_cast<gui::ComboBox*>(control) != nullptr) {
      // A combo box's layout height includes its open list; closed, it keeps its top edge.
      EXPECT_EQ(shown.topLeft(), designed.topLeft());
      EXPECT_EQ(shown.width(), designed.width());
      EXPECT_LE(shown.height(), designed.height());
    } else if (auto* shaped = dynamic_cast<graphics::GFORMPUSHBUTTON*>(control);
               shaped != nullptr && shaped->WFORM_ == graphics::kFormEllipse) {
      // A circle is the largest square around the designed place's centre.
      const int w = designed.width();
      const int h = designed.height();
      const QRect square = w > h ? QRect(designed.x() + (w - h) / 2, designed.y(), h, h)
                                 : QRect(designed.x(), designed.y() + (h - w) - (h - w) / 2, w, w);
      EXPECT_EQ(shown, square);
    } else if (item.name == std::string("RADIO2D") || item.name == std::string("RADIO3D")) {
      // 2D takes from 3D beside it the room its caption needs; the pair keeps its outer edges.
      EXPECT_EQ(shown.y(), designed.y());
      EXPECT_EQ(shown.height(), designed.height());
      if (item.name == std::string("RADIO2D")) {
        EXPECT_EQ(shown.left(), designed.left());
        EXPECT_LT(shown.right(), w().control("RADIO3D")->Widget()->x());
      } else {
        EXPECT_EQ(shown.right(), designed.right());
      }
    } else {
      EXPECT_EQ(shown, designed);
    }
  }
  // Captions and descriptions come from the English file; a control the file names keeps nothing
  // of its German design caption.
  const struct {
    const char* name;
    const char* caption;
    const char* description;
  } cases[] = {
      {"BUTBERECHNEN", "Calculate target coordinates",
       "Calculate the target coordinates or start the file transformation"},
      {"OHNESTRQ", "Easting without strip number", "The source easting carries no strip number"},
      {"RADIO3D", "3D coordinate transformation", "Three-dimensional transformation with ellipsoidal heights"},
      {"TEXTGRUPPE2", "Target coordinates (E/N/H)", ""},
      {"COMKOORDZ", "", "Coordinate system of the target"},
      {"BUTBEENDEN", "Exit program", "Exit VELDOMAR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const gui::Control* control = w().control(c.name);
    EXPECT_EQ(control->Caption(), c.caption);
    EXPECT_EQ(control->Description(), c.description);
    EXPECT_EQ(control->Widget()->toolTip().toStdString(), c.description);
  }
  EXPECT_EQ(w().ODCTEXT11->Caption(), "No EPSG coordinate reference system active");
  EXPECT_EQ(w().Caption(), "");
}

TEST_F(KoordTransTest, TabStopsAreTheEditsListsCheckBoxesAndButtonsInIdOrder) {
  std::vector<std::string> expected;
  for (const KoordTransControlSpec& item : koordTransLayoutTable()) {
    const bool stop = item.kind == gui::ControlKind::SingleLineEdit || item.kind == gui::ControlKind::ComboBox ||
                      item.kind == gui::ControlKind::CheckBox || item.kind == gui::ControlKind::PushButton;
    EXPECT_EQ(w().control(item.name)->Widget()->focusPolicy() == Qt::StrongFocus, stop) << item.name;
    if (stop) expected.push_back(item.name);
  }
  std::vector<std::string> chain;
  QWidget* first = w().ODCKOORDQX;
  QWidget* next = first;
  do {
    for (gui::Control* control : w().GetAllChildren()) {
      if (control->Widget() == next && (next->focusPolicy() & Qt::TabFocus) != 0) chain.push_back(control->Name());
    }
    next = next->nextInFocusChain();
  } while (next != first && chain.size() < 200);
  auto joined = [](const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& name : names) all += name + " ";
    return all;
  };
  EXPECT_EQ(joined(chain), joined(expected));
}

TEST_F(KoordTransTest, EditsTakeWhatTheirSettingsAllow) {
  const struct {
    const char* name;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"KOORDQX", "32u abc", "32u abc"},  // letters as typed, named so in a message
      {"NKSSOLLQ", "5n", "N"},            // one character, each key replaces it
      {"NKSSOLLZ", "a", "A"},
      {"SLEEPSGQ", "12a34567", "12345"},  // digits only, five at most
      {"KOORDZX", "123", ""},             // results are not typed into
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = dynamic_cast<gui::SingleLineEdit*>(w().control(c.name));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    edit->setFocus();
    gui::typeText(edit, c.typed);
    EXPECT_EQ(edit->text().toStdString(), c.shown);
  }
}

TEST_F(KoordTransTest, CreationStartsIn2DWithAutomaticDecimalsTheFocusInTheSourceXAndBothTimers) {
  EXPECT_EQ(gKoordTrans, &w());
  EXPECT_FALSE(g3DModus);
  EXPECT_TRUE(w().OCCRADIO2D->Checked());
  EXPECT_FALSE(w().OCCRADIO3D->Checked());
  EXPECT_TRUE(w().ODCELLHGTQ->isReadOnly());
  EXPECT_EQ(w().decimals(true), kNksAuto);
  EXPECT_EQ(w().ODCNKSSOLLQ->text().toStdString(), "A");
  EXPECT_EQ(w().lastFocusedEdit(), w().ODCKOORDQX);
  EXPECT_EQ(shell_->TimerInterval(1), 3000);
  EXPECT_EQ(w().TimerInterval(2), 500);
  // It fills the shell's canvas, without a frame of its own.
  EXPECT_EQ(w().Size().width, shell_->CanvasArea().Width());
  EXPECT_EQ(w().Size().height, shell_->CanvasArea().Height());
  EXPECT_TRUE(w().SubWindow()->windowFlags().testFlag(Qt::FramelessWindowHint));
  // Both continent lists hold the ten continents, worldwide last.
  ASSERT_EQ(w().ODCCOMKONTQ->ItemCount(), 10);
  EXPECT_EQ(std::get<std::int64_t>(w().ODCCOMKONTZ->GetItemValue(10)), 10);
  w().PROSET3DMODUS(true, true);
  EXPECT_TRUE(w().OCCRADIO3D->Checked());
  EXPECT_FALSE(w().ODCELLHGTQ->isReadOnly());
  w().PROSET3DMODUS(false, true);
}

// One coordinate system on the source side and what the side shows for it.
struct SystemCase {
  int system;
  const char* what;
  const char* axisX;
  const char* axisY;
  const char* notation;  // the three lines of TEXT5 with the wanted decimals 2
  int notationType;
  bool yReadOnly;
  int unitRows;  // rows of the unit box
  int unit;      // selected unit
  bool unitEnabled;
  int stripRows;
  int strip;  // selected strip
  bool stripEnabled;
};

TEST_F(KoordTransTest, ChoosingASystemSetsCaptionsTemplatesUnitsAndStrips) {
  const SystemCase cases[] = {
      // A system without a unit offers the one row "no unit".
      {1, "geographic", "Longitude", "Latitude", "DDDMMSS.SS\nDDMMSS.SS\nHHHHH.HH", 0, false, 1, kNoChoice, false, 1,
       kNoChoice, false},
      {2, "Gauss-Krueger", "Easting", "Northing", "EEEEEEEEE.EE\nNNNNNNNN.NN\nHHHHH.HH", 0, false, -1, 1, true, 121, 0,
       true},
      {3, "UTM", "Easting", "Northing", "EEEEEEEE.EE\nNNNNNNNN.NN\nHHHHH.HH", 0, false, -1, 1, true, 61, 0, true},
      {500, "geocentric", "X", "Y", "XXXXXXXX.XX\nYYYYYYYY.YY\nZZZZZZZZ.ZZ", 0, false, 1, 1, false, 1, kNoChoice,
       false},
      {51, "text notation", "Notation", "-", "AAAAAAAAAAAA\n------------\nHHHHH.HH", 1, true, 1, kNoChoice, false, 1,
       kNoChoice, false},
  };
  w().ODCNKSSOLLQ->setText("2");
  ASSERT_EQ(w().decimals(true), 2);
  // The list of all systems of the worldwide entry offers every system the library knows.
  choose(w().ODCCOMKONTQ, 10);
  choose(w().ODCCOMLANDQ, static_cast<int>(w().katalog().ASYSTEMPAAREQ_.size()));
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.what);
    choose(w().ODCCOMKOORDQ, c.system);
    EXPECT_EQ(w().ODCTEXT1->Caption(), c.axisX);
    EXPECT_EQ(w().ODCTEXT2->Caption(), c.axisY);
    EXPECT_EQ(w().ODCTEXT5->Caption(), c.notation);
    EXPECT_EQ(w().coordinateForm(true), c.notationType);
    EXPECT_EQ(w().ODCKOORDQY->isReadOnly(), c.yReadOnly);
    const int units = c.unitRows < 0 ? static_cast<int>(w().katalog().AEINHEITEN_.size()) : c.unitRows;
    EXPECT_EQ(w().ODCCOMEINHQ->ItemCount(), units);
    EXPECT_EQ(value(w().ODCCOMEINHQ), c.unit);
    EXPECT_EQ(w().ODCCOMEINHQ->IsEnabled(), c.unitEnabled);
    EXPECT_GE(w().ODCCOMSTRQ->ItemCount(), c.stripRows);
    if (c.stripEnabled) {
      EXPECT_EQ(w().ODCCOMSTRQ->ItemCount(), c.stripRows);
    }
    EXPECT_EQ(value(w().ODCCOMSTRQ), c.strip);
    EXPECT_EQ(w().ODCCOMSTRQ->IsEnabled(), c.stripEnabled);
    EXPECT_EQ(w().hasStrips(true), c.stripEnabled);
    // Right after a change of system the without-strip box is off and greyed.
    EXPECT_FALSE(w().ODCOHNESTRQ->IsEnabled());
    EXPECT_FALSE(w().ODCOHNESTRQ->Checked());
  }
}

TEST_F(KoordTransTest, AConcreteStripFreesTheWithoutStripBoxAndASystemWithoutStripsTakesItAway) {
  choose(w().ODCCOMKONTQ, 10);
  choose(w().ODCCOMLANDQ, static_cast<int>(w().katalog().ASYSTEMPAAREQ_.size()));
  choose(w().ODCCOMKOORDQ, 3);
  EXPECT_EQ(w().ODCCOMSTRQ->GetItem(1), "Strip from easting / longitude");
  choose(w().ODCCOMSTRQ, 32);
  EXPECT_TRUE(w().ODCOHNESTRQ->IsEnabled());
  w().ODCOHNESTRQ->SetChecked(true);
  choose(w().ODCCOMKOORDQ, 1);
  EXPECT_FALSE(w().ODCOHNESTRQ->IsEnabled());
  EXPECT_FALSE(w().ODCOHNESTRQ->Checked());
  EXPECT_EQ(w().ODCCOMSTRQ->FindItemValue(static_cast<std::int64_t>(kNoChoice)), w().ODCCOMSTRQ->ItemCount());
  EXPECT_EQ(w().ODCCOMSTRQ->GetItem(w().ODCCOMSTRQ->ItemCount()), "No strips or zones");
  // Back to strips: rebuilt without the no-strip row, first row selected.
  choose(w().ODCCOMKOORDQ, 3);
  EXPECT_EQ(w().ODCCOMSTRQ->FindItemValue(static_cast<std::int64_t>(kNoChoice)), 0);
  EXPECT_EQ(value(w().ODCCOMSTRQ), 0);
}

TEST_F(KoordTransTest, AGivenUnitCountsOnlyWhereTheSystemLetsTheUserChoose) {
  w().SYSTEMEINSTELLUNG("001000040003000400020000F001000040500000400030000F", 0, false);
  EXPECT_EQ(value(w().ODCCOMKOORDQ), 3);
  EXPECT_EQ(value(w().ODCCOMEINHQ), 2);  // free unit: the stored one
  EXPECT_EQ(value(w().ODCCOMKOORDZ), 500);
  EXPECT_EQ(value(w().ODCCOMEINHZ), 1);  // fixed unit wins over the stored 3
  // A change of system selects the standard unit, never the one chosen before.
  choose(w().ODCCOMKOORDQ, 2);
  EXPECT_EQ(value(w().ODCCOMEINHQ), 1);
}

TEST_F(KoordTransTest, TheContinentsFollowEachOtherUnlessOneIsWorldwide) {
  w().SYSTEMEINSTELLUNG("000400040002001000010000F000100010006001000010000F", 0, false);
  w().ODCSLEEPSGZ->setText("4326");
  w().ODCKOORDQX->setText("1.5");
  choose(w().ODCCOMKONTQ, 2);
  EXPECT_EQ(value(w().ODCCOMKONTZ), 2);
  EXPECT_EQ(w().ODCCOMLANDQ->CurrentItemNo(), 1);
  EXPECT_EQ(w().ODCCOMLANDZ->CurrentItemNo(), 1);
  EXPECT_TRUE(w().ODCSLEEPSGZ->text().isEmpty());
  EXPECT_EQ(w().ODCTEXT12->Caption(), w().meldung(83));
  EXPECT_TRUE(w().ODCKOORDQX->text().isEmpty());
  choose(w().ODCCOMKONTZ, 10);
  choose(w().ODCCOMKONTQ, 4);
  EXPECT_EQ(value(w().ODCCOMKONTZ), 10);
  EXPECT_EQ(w().ODCKOORDQX->hasFocus(), true);
}

// A code whose state entry lacks its reference system lands on its continent's entry for all
// coordinate systems; one that no entry of its place offers shows the library's reason.
TEST_F(KoordTransTest, EpsgCodesBeyondTheirCountrysListsTakeTheContinentsEntryOrTheLibrarysReason) {
  w().ODCSLEEPSGQ->setText("3465");  // NAD83(NSRS2007) / Alabama East; Alabama's entry offers NAD83 only
  w().BUTEPSGQ();
  EXPECT_EQ(takeError(), "");
  EXPECT_EQ(value(w().ODCCOMKONTQ), 5);
  EXPECT_EQ(value(w().ODCCOMLANDQ), static_cast<int>(w().katalog().ALANDCODES_.size()));
  EXPECT_EQ(value(w().ODCCOMKOORDQ), 159);
  EXPECT_EQ(value(w().ODCCOMBEZQ), 465);
  EXPECT_EQ(w().ODCTEXT11->Caption(), "EPSG 3465: NAD83(NSRS2007) / Alabama East");
  w().ODCSLEEPSGZ->setText("4414");  // NAD83(HARN) / Guam Map Grid: neither Guam nor the Pacific offer HARN
  w().BUTEPSGZ();
  const std::string error = takeError();
  EXPECT_NE(error.find("reference system 446 ("), std::string::npos) << error;
  EXPECT_EQ(w().ODCTEXT12->Caption(), w().meldung(83));
  // Bogota 1975 / Colombia West zone spans Colombia's regional sets: refused with the reason, and the
  // target keeps its selection.
  const int system = value(w().ODCCOMKOORDZ), reference = value(w().ODCCOMBEZZ);
  w().ODCSLEEPSGZ->setText("21891");
  w().BUTEPSGZ();
  const std::string regional = takeError();
  EXPECT_NE(regional.find("in CO spans regions with datum shifts of their own"), std::string::npos) << regional;
  EXPECT_EQ(value(w().ODCCOMKOORDZ), system);
  EXPECT_EQ(value(w().ODCCOMBEZZ), reference);
  EXPECT_EQ(w().ODCTEXT12->Caption(), w().meldung(83));
}

TEST_F(KoordTransTest, SelectionRecordsAreWidenedOrReplacedAndEveryFieldFallsBack) {
  const struct {
    const char* what;
    std::string record;
    std::string expected;  // the record the window shows afterwards
    bool defaultComment;
  } cases[] = {
      {"empty: locale default, first pair", "", "", true},
      {"49 characters are not widened", std::string(49, '0'), "", true},
      {"legacy 42 gets unit 0, then 1",
       "0004"
       "0004"
       "0003"
       "0010"
       "0032"
       "T"
       "0004"
       "0004"
       "0002"
       "0010"
       "0003"
       "F",
       "00040004000300100001"
       "0032T"
       "00040004000200100001"
       "0003F",
       false},
      {"strip 361 becomes row 0", "000400040003001000010361F000400040001001000000000T",
       "00040004000300100001"
       "0000F"
       "00040004000100101000"
       "1000F",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setProfileComment("kept");
    w().SYSTEMEINSTELLUNG(c.record, 0, false);
    if (!c.expected.empty()) {
      EXPECT_EQ(w().systemString(), c.expected);
    }
    EXPECT_EQ(profileValue("ParaKomKoTr"), c.defaultComment ? w().meldung(47) : "kept");
    if (c.expected.empty()) {
      // Europe's multinational entry with its first pair on both sides.
      const std::string shown = w().systemString();
      EXPECT_EQ(shown.substr(0, 8), "00040001");
      EXPECT_EQ(shown.substr(25, 8), "00040001");
      EXPECT_EQ(shown[24], 'F');
    }
  }
}

TEST_F(KoordTransTest, ALanguageSwitchRelabelsAndKeepsEverySelectionAndValue) {
  w().SYSTEMEINSTELLUNG("000400040002001000010032F000500010003000400020000F", 0, false);
  w().ODCKOORDQX->setText("3500000");
  const std::string before = w().systemString();
  gSprache = "ger";
  w().SPRACHE();
  EXPECT_EQ(w().systemString(), before);
  EXPECT_EQ(w().ODCKOORDQX->text().toStdString(), "3500000");
  EXPECT_EQ(w().OCCBUTBERECHNEN->Caption(), "Zielkoordinaten berechnen");
  EXPECT_EQ(w().OCCBUTBEENDEN->Description(), "VELDOMAR beenden");
  EXPECT_EQ(w().ODCTEXT11->Caption(), "Kein EPSG-Koordinatenbezugssystem aktiviert");
  EXPECT_EQ(w().ODCTEXT1->Caption(), "Rechtswert");
  EXPECT_EQ(w().ODCCOMKONTQ->GetItem(w().ODCCOMKONTQ->CurrentItemNo()), "Europäischer Kontinent");
  gSprache = "eng";
  w().SPRACHE();
  EXPECT_EQ(w().systemString(), before);
  EXPECT_EQ(w().ODCTEXT1->Caption(), "Easting");
}

TEST_F(KoordTransTest, ClosingWritesTheProfileAndReopeningRestoresIt) {
  w().SYSTEMEINSTELLUNG("000400040002001000020033T000500010003001000020000F", 0, false);
  const std::string record = w().systemString();
  EXPECT_EQ(record.substr(0, 25), "000400040002001000020033T");
  w().ODCNKSSOLLQ->setText("3");
  w().ODCNKSSOLLZ->setText("N");
  w().ODCAUTOBEZSYSTEM->SetChecked(true);
  w().PROSET3DMODUS(true, true);
  setProfileComment("Survey north");
  close();
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaKoord", shellLook().iniFile), record);
  EXPECT_EQ(GETINISTRING("ProgrammFen", "ParaDezimal", shellLook().iniFile), "3N");

  open();
  EXPECT_EQ(w().systemString(), record);
  EXPECT_EQ(w().decimals(true), 3);
  EXPECT_EQ(w().decimals(false), kNksNormal);
  EXPECT_TRUE(w().ODCAUTOBEZSYSTEM->Checked());
  EXPECT_TRUE(g3DModus);
  EXPECT_TRUE(w().OCCRADIO3D->Checked());
  EXPECT_EQ(profileValue("ParaKomKoTr"), "Survey north");
  w().PROSET3DMODUS(false, true);
}

TEST_F(KoordTransTest, AProfileThatCannotBeWrittenIsReportedNotPretended) {
  const std::string missing = (folder_ / "missing" / "veldomar.ini").string();
  shellLook().iniFile = missing;
  std::string reason;
  EXPECT_FALSE(w().PROFILARRAY2INI(&reason));
  EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;

  // Closing the window says so in a message box naming the file and the cause.
  gui::ScriptedDialogProvider provider;
  gui::ScopedDialogProvider scoped(&provider);
  close();
  ASSERT_EQ(provider.messageBoxRequests.size(), 1u);
  EXPECT_EQ(provider.messageBoxRequests[0].icon, gui::BoxIcon::Error);
  EXPECT_EQ(provider.messageBoxRequests[0].text,
            GETSPRACHFILETEXT("DTAKOORDTRANS")[99] + "\n" + missing + "\n" + reason);
  shellLook().iniFile = (folder_ / "veldomar.ini").string();
}

TEST_F(KoordTransTest, ClosingWritesTheWholeProfileInOneReplacement) {
  const auto before = profileReplacementCount();
  close();
  EXPECT_EQ(profileReplacementCount(), before + 1);
  EXPECT_FALSE(GETINISTRING("ProgrammFen", "ParaDateiKonf", shellLook().iniFile).empty());
  open();
}

TEST_F(KoordTransTest, ColoursChangeOnlyTheGroupsWhoseBrushChanged) {
  ShellLook& look = shellLook();
  const ShellLook saved = look;
  look.farben[2] = QColor(10, 200, 30);
  w().FARBENNEU();
  EXPECT_EQ(w().ODCCOMSTRZ->palette().color(QPalette::Base), QColor(10, 200, 30));
  EXPECT_EQ(w().ODCKOORDQX->palette().color(QPalette::Base), look.farben[0]);
  EXPECT_EQ(w().ODCELLHGTQ->palette().color(QPalette::Base), look.farben[1]);  // 2D: a result field
  look = saved;
  w().FARBENNEU();
}

TEST_F(KoordTransTest, TheControlUnderTheMouseShowsItsDescriptionInTheShellsStatusBarOnce) {
  auto* bar = new gui::StatusBar(shell_.get());
  bar->AddMessageArea();
  shell_->SetStatusBar(bar);
  auto enter = [](gui::Control* control) {
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(control->Widget(), &event);
  };
  enter(w().OCCBUTNTV2);
  EXPECT_EQ(bar->GetText(), "Choose an NTv2 grid file");
  bar->SetControlText("other");
  enter(w().OCCBUTNTV2);  // the same control again: no second update
  EXPECT_EQ(bar->GetText(), "other");
  enter(w().ODCCOMBEZZ);
  EXPECT_EQ(bar->GetText(), "Reference system of the target");
}

}  // namespace
}  // namespace vdm::mainwindow
