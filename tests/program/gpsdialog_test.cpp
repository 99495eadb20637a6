// The GPS dialog as the user reaches it in the started program: opened from the shell's menu, its
// controls and their rules, the settings kept in the ini and in *.kng files, and positions from a
// receiver on a pseudo-terminal handed to the main window and, as a track file, to a file run.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "../filetrans/ogrinfo_probe.h"
#include "../serial/ptypair.h"
#include "../support/proj_handle.h"
#include "../support/nmea_sentence.h"
#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "filetrans/runfiles.h"
#include "gps/nmea/nmea.h"
#include "gpsdialog/dlggps.h"
#include "helpers/ini.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/testharness.h"
#include "started_program.h"
#include "usersystems/usersettings.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::gpsdialog {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

class GpsDialog : public program::test::StartedProgram {
 protected:
  static DLGGPS* open() { return dynamic_cast<DLGGPS*>(app::gShell->WINGET(DLGGPS::kKey)); }
  static DLGGPS& toggleOpen() {
    app::gShell->invokeCommand("PROGPS");
    EXPECT_TRUE(runUntil([] { return open() != nullptr && open()->IsVisible(); }));
    return *open();
  }
  static void closeIt() {
    app::gShell->invokeCommand("PROGPS");
    EXPECT_TRUE(runUntil([] { return open() == nullptr; }));
  }
  static void click(DLGGPS& dialog, const char* name) { gui::clickWidget(dialog.FindControl(name)->Widget()); }
  static std::string text(DLGGPS& dialog, const char* name) { return dialog.edit(name)->TextValue(); }
  // The text of the program's message box of `kind` while it shows (without the line end the box
  // lays out), else "".
  static std::string shownMessage(controls::DLGMSG::Kind kind) {
    const controls::WAITBOX* box = controls::gMeldung->Box(kind);
    if (box == nullptr || !box->IsVisible() || box->TextControl() == nullptr) return "";
    std::string text = box->TextControl()->Caption();
    text.erase(text.find_last_not_of(" \n") + 1);
    return text;
  }
};

using ::vdm::test::nmeaSentence;

// Writes a receiver's GGA and RMC sentences into one end of a pseudo-terminal, ten times a second,
// moving north by a hundredth of a minute each time when `moving`.
class Receiver {
 public:
  Receiver(const std::string& device, bool moving) : moving_(moving) {
    fd_ = ::open(device.c_str(), O_WRONLY | O_NOCTTY);
    worker_ = std::thread([this] { run(); });
  }
  ~Receiver() {
    stop_ = true;
    worker_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  void run() {
    for (int step = 0; !stop_; ++step) {
      const std::string lat = moving_ ? fixedNumber(4807.038 + 0.01 * step, 8, 3) : "4807.038";
      const std::string text = nmeaSentence("GPGGA,123519," + lat + ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                               nmeaSentence("GPRMC,123519,A," + lat + ",N,01131.000,E,022.4,084.4,230394,003.1,W");
      if (::write(fd_, text.data(), text.size()) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  int fd_ = -1;
  bool moving_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// Selects the pseudo-terminal's end in the port list and opens it.
void openPort(DLGGPS& dialog, const std::string& device) {
  dialog.link().CHECKPORTS();
  gui::ComboBox* ports = dialog.list("COMPORT");
  int row = 0;
  for (int i = 1; i <= ports->ItemCount(); ++i) {
    if (ports->GetItem(i) == device) row = i;
  }
  ASSERT_GT(row, 0) << device;
  ports->SelectItem(row);
  gui::clickWidget(dialog.FindControl("BUTOEFFNEN")->Widget());
  ASSERT_TRUE(dialog.link().isOpen());
}

TEST_F(GpsDialog, OpensWithEveryControlAndFollowsTheLanguage) {
  DLGGPS& dialog = toggleOpen();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_9")));
  EXPECT_EQ(dialog.GetAllChildren().size(), 86u);
  for (const char* name : {"BUTFINDEN", "COMPORT", "COMSTOP", "BUTMONITOR", "SLEDATEINAME", "SLESEKUND",
                           "CHECKSIMULATE", "SLEOSTZ", "CHECKHOEHEZ", "SLEPUNKTBESCH", "TEXTGPSSATZ", "BUTBEENDEN"}) {
    EXPECT_NE(dialog.FindControl(name), nullptr) << name;
  }
  // A first opening: the default record, nothing open, the transformed values out of reach.
  EXPECT_EQ(dialog.settingsString(), kDefaultSettings);
  EXPECT_EQ(dialog.list("COMBAUD")->GetItem(dialog.list("COMBAUD")->CurrentItemNo()), "4800");
  EXPECT_EQ(dialog.Caption(), "GPS receiver");
  EXPECT_EQ(dialog.FindControl("TEXTCOMSTAT")->Caption(), "Port closed");
  EXPECT_EQ(dialog.FindControl("TEXTDATEISTAT")->Caption(), "GPS file is closed");
  EXPECT_EQ(dialog.comment(), "Standard GPS settings");
  EXPECT_FALSE(dialog.check("CHECKOSTZ")->isEnabled());
  EXPECT_FALSE(dialog.transforming());

  dialog.list("COMPARI")->SelectItem(3);
  const std::string before = gSprache;
  gSprache = "ger";
  dialog.SPRACHE();
  EXPECT_EQ(dialog.Caption(), "GPS-Empf\u00e4nger");
  EXPECT_EQ(dialog.FindControl("BUTWERTTRANSF")->Caption(), "Koordinaten transformieren");
  EXPECT_EQ(dialog.FindControl("TEXTCOMSTAT")->Caption(), "Schnittstelle geschlossen");
  EXPECT_EQ(dialog.list("COMPARI")->GetItem(3), "gerade");
  EXPECT_EQ(dialog.list("COMPARI")->CurrentItemNo(), 3);
  // The program's default description is said in the language too.
  EXPECT_EQ(dialog.comment(), "GPS-Grundeinstellung");
  gSprache = before;
  dialog.SPRACHE();
  EXPECT_EQ(dialog.FindControl("BUTWERTTRANSF")->Caption(), "Transform coordinates");
  EXPECT_EQ(dialog.list("COMPARI")->GetItem(3), "even");
  EXPECT_EQ(dialog.comment(), "Standard GPS settings");
  closeIt();
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_9")));
}

TEST_F(GpsDialog, CheckBoxesKeepTheirPartners) {
  DLGGPS& dialog = toggleOpen();
  struct Case {
    const char* clicked;
    std::string before, after;  // positions 11-25 of the record
  };
  const Case cases[] = {
      {"CHECKGESCHW", "FFTTFFFFFFTFFFF", "FFTTFFTTFFTFFFF"},
      {"CHECKRICHT", "FFTTFFTTFFTFFFF", "FFTTFFFFFFTFFFF"},
      // Longitude alone went: the position comes back at once.
      {"CHECKLAENGE", "FFTTFFFFFFTFFFF", "FFTTFFFFFFTFFFF"},
      {"CHECKBREITE", "FFTTFFFFTFTFFFF", "FFFFFFFFTFTFFFF"},
      {"CHECKZEIT", "FFFFFFFFTFTFFFF", "FFTTFFFFFFTFFFF"},
      {"CHECKHOEHEZ", "FFTTFFFFFFTFFFF", "FFTTFFFFFFTTTTF"},
      {"CHECKNORDZ", "FFTTFFFFFFTTTTF", "FFTTFFFFFFTFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    dialog.GRUNDEINSTELLUNG("0106010000" + c.before + "00010");
    dialog.check(c.clicked)->setEnabled(true);
    gui::clickWidget(dialog.check(c.clicked));
    EXPECT_EQ(dialog.settingsString().substr(10, 15), c.after);
  }
  closeIt();
}

TEST_F(GpsDialog, SettingsRecordsFallBackFieldByField) {
  DLGGPS& dialog = toggleOpen();
  struct Case {
    std::string given, applied;
  };
  const std::string defaults = kDefaultSettings;
  const Case cases[] = {
      {"010601000FFTTFFFFFFTFFFF00010", defaults},                           // 29 characters
      {"0106010000FFTTFFFFFFTFFFF000100", defaults},                         // 31 characters
      {"0111010000FFTTFFFFFFTFFFF00010", defaults},                          // no baud code 11
      {"9906020102TTFTFFFFTTFFFFTxx12", defaults},                           // 29 again
      {"9905020102TFTTTTFFTTFFFFT00000", "0105020102TFTTTTFFTTFFFFT00001"},  // beyond the ports; interval 0
      {"0107090500FFTTFFFFFFTFFFF12345", "0107010000FFTTFFFFFFTFFFF12345"},  // unknown bits, parity, stop bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    dialog.GRUNDEINSTELLUNG(c.given);
    EXPECT_EQ(dialog.settingsString(), c.applied);
  }
  closeIt();
}

TEST_F(GpsDialog, ReopeningRestoresTheSettingsAndTrackFile) {
  const std::string track = root_ + "Tour.gps";
  writeAll(track, "LonGPS;LatGPS\r\n");
  {
    DLGGPS& dialog = toggleOpen();
    dialog.GRUNDEINSTELLUNG("0104020200TTFFFFTTTTFFFFT00030");
    dialogs_.fileAnswers.push_back({true, {track}, 1});
    click(dialog, "BUTDATEIWAEHL");
    EXPECT_EQ(text(dialog, "SLEDATEINAME"), track);
    closeIt();
  }
  EXPECT_EQ(GETINISTRING("GpsFenster", "Parameter", ini()), "0104020200TTFFFFTTTTFFFFT00030");
  EXPECT_EQ(GETINISTRING("GpsFenster", "Status", ini()), "FF");
  DLGGPS& dialog = toggleOpen();
  EXPECT_EQ(dialog.settingsString(), "0104020200TTFFFFTTTTFFFFT00030");
  EXPECT_EQ(text(dialog, "SLESEKUND"), "30");
  // The path keeps its case.
  EXPECT_EQ(text(dialog, "SLEDATEINAME"), track);
  EXPECT_FALSE(dialog.link().isOpen());
  closeIt();
  // A track file that went is forgotten without a word.
  std::filesystem::remove(track);
  EXPECT_EQ(text(toggleOpen(), "SLEDATEINAME"), "");
  closeIt();
}

TEST_F(GpsDialog, SettingsFilesRoundTripAndRefuseOthers) {
  DLGGPS& dialog = toggleOpen();
  dialog.GRUNDEINSTELLUNG("0104020100FTTTTFFFFFTFFFT00045");
  const std::string path = root_ + "Field.kng";
  dialog.PROKONFSICHERN("  survey north  ", path);
  EXPECT_EQ(dialog.comment(), "survey north");
  const std::string saved = vdm::test::readAll(path);
  EXPECT_EQ(saved.substr(0, 35), "VELDOMAR KNG\r\n1\r\n4\r\n2\r\n1\r\n0\r\nF\r\nT\r\n");
  EXPECT_EQ(saved.substr(saved.size() - 20), "45\r\n\r\nsurvey north\r\n");

  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  click(dialog, "BUTSTANDARD");
  EXPECT_EQ(dialog.settingsString(), kDefaultSettings);
  EXPECT_EQ(dialog.PROKONFLADEN(path), "survey north");
  EXPECT_EQ(dialog.settingsString(), "0104020100FTTTTFFFFFTFFFT00045");
  // The same file as written by hand, without a line end after its last line, is whole.
  const std::string open = root_ + "Open.kng";
  writeAll(open, saved.substr(0, saved.size() - 2));
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  click(dialog, "BUTSTANDARD");
  EXPECT_EQ(dialog.settingsString(), kDefaultSettings);
  EXPECT_EQ(dialog.PROKONFLADEN(open), "survey north");
  EXPECT_EQ(dialog.settingsString(), "0104020100FTTTTFFFFFTFFFT00045");

  // A number line that holds more than a whole number is damaged: never read as the number at its start.
  std::string damagedInterval = saved;
  damagedInterval.replace(damagedInterval.rfind("\r\n45\r\n"), 6, "\r\n45s\r\n");
  struct Bad {
    const char* name;
    const char* content;
    std::string message;
  };
  const Bad bad[] = {
      {"Other.kng", "VELDOMAR KND\r\n1\r\n", ": is not a GPS settings file"},
      {"Port.kng", "VELDOMAR KNG\r\n1x\r\n4\r\n", ": is not a GPS settings file"},
      {"Rate.kng", "VELDOMAR KNG\r\n1\r\n4.5\r\n", ": is not a GPS settings file"},
      {"Interval.kng", damagedInterval.c_str(), ": is not a GPS settings file"},
      {"Missing.kng", nullptr, ": cannot be opened or created"},
      {"Cut.kng", "VELDOMAR KNG\r\n1\r\n4\r\n2\r\n1\r\n0\r\nF\r\nT", ": " + usersystems::cutSettingsFileText()}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const std::string file = root_ + b.name;
    if (b.content != nullptr) writeAll(file, b.content);
    EXPECT_EQ(dialog.PROKONFLADEN(file), "survey north");
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), file + b.message);
    EXPECT_EQ(dialog.settingsString(), "0104020100FTTTTFFFFFTFFFT00045");
  }
  closeIt();
}

TEST_F(GpsDialog, LivePositionsAreTransformedLikeATypedPoint) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Receiver receiver(pty.device("b"), false);
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", pty.device("a"), ini()));
  ASSERT_TRUE(receiver.ok());
  DLGGPS& dialog = toggleOpen();
  openPort(dialog, pty.device("a"));
  EXPECT_EQ(dialog.FindControl("TEXTCOMSTAT")->Caption(), "Port open");

  // Answering No leaves everything as it was.
  dialogs_.messageBoxAnswers.push_back(kButtonNo);
  click(dialog, "BUTWERTTRANSF");
  EXPECT_FALSE(dialog.transforming());
  EXPECT_FALSE(dialog.check("CHECKOSTZ")->isEnabled());

  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  click(dialog, "BUTWERTTRANSF");
  EXPECT_TRUE(dialog.transforming());
  EXPECT_TRUE(dialog.check("CHECKNORDZ")->isEnabled());
  EXPECT_TRUE(dialog.check("CHECKNORDZ")->Checked());
  click(dialog, "BUTMESSEN");
  ASSERT_TRUE(runUntil([&] { return !text(dialog, "SLEOSTZ").empty(); }));
  EXPECT_EQ(text(dialog, "SLEBREITE"), "4807.0380");
  const double east = textValue(text(dialog, "SLEOSTZ"));
  const double north = textValue(text(dialog, "SLENORDZ"));

  // The same position typed into the main window and transformed there; its easting is the
  // field under the caption that names it, whichever the target shows first.
  mainwindow::DTAKOORDTRANS& w = main();
  const std::string x = w.ODCKOORDQX->TextValue(), y = w.ODCKOORDQY->TextValue();
  w.ODCKOORDZX->SetTextValue("");
  w.ODCKOORDZY->SetTextValue("");
  w.ODCKOORDQX->SetTextValue(x);
  w.ODCKOORDQY->SetTextValue(y);
  w.BERECHNEN();
  ASSERT_FALSE(w.ODCKOORDZX->TextValue().empty()) << x << " " << y << " " << controls::gMeldung->GETFEHLER();
  ASSERT_EQ(w.ODCTEXT3->Caption() + "|" + w.ODCTEXT4->Caption(), "Northing|Easting");
  EXPECT_NEAR(textValue(w.ODCKOORDZY->TextValue()), east, 1e-3);
  EXPECT_NEAR(textValue(w.ODCKOORDZX->TextValue()), north, 1e-3);
  closeIt();
  EXPECT_EQ(GETINISTRING("GpsFenster", "Status", ini()), "TF");
}

// Degrees of a value in the receiver's notation (degrees x 100 + minutes).
double nmeaDegrees(double value) {
  const double whole = std::trunc(value / 100.0);
  return whole + (value - whole * 100.0) / 60.0;
}

struct EastNorth {
  double east = 0.0, north = 0.0;
};

// The easting and northing PROJ gives for a position in the receiver's notation, as cs2cs does
// from EPSG:4326 to `code`.
EastNorth projEastNorth(double longitude, double latitude, int code) {
  const test::Pj operation(
      proj_create_crs_to_crs(PJ_DEFAULT_CTX, "EPSG:4326", ("EPSG:" + std::to_string(code)).c_str(), nullptr));
  const test::Pj lonLat(operation ? proj_normalize_for_visualization(PJ_DEFAULT_CTX, operation.get()) : nullptr);
  if (!lonLat) return {};
  const PJ_COORD out =
      proj_trans(lonLat.get(), PJ_FWD, proj_coord(nmeaDegrees(longitude), nmeaDegrees(latitude), 0.0, 0.0));
  return {out.xy.x, out.xy.y};
}

// With live transformation on, the dialog's Calc. easting and Calc. northing and the track file's
// EastCalc and NorthCalc hold PROJ's easting and northing of the position the simulated receiver
// sent, whichever of the two the main window's target shows first: the fresh start's target shows
// the northing first (and the zone in the easting's millions), ETRS89 / UTM zone 32N the easting.
// A geographic target has neither: the fields and columns stay empty while the main window shows
// the position. The numbers agree to the millimetre: from WGS 84 to ETRS89 the program's northings
// lie a tenth of a millimetre from cs2cs's.
TEST_F(GpsDialog, CalculatedEastingAndNorthingAreTheTargetsWhateverItShowsFirst) {
  const struct {
    const char* epsg;             // typed into the main window's target field; "" keeps the fresh start's target
    const char* firstCaption[2];  // English, German
    bool zoneInEasting;
    bool plane;
  } targets[] = {{"", {"Northing", "Hochwert"}, true, true},
                 {"25832", {"Easting", "Rechtswert"}, false, true},
                 {"4326", {"Longitude", "L\u00e4nge"}, false, false}};
  constexpr double kMillimetre = 1e-3;
  mainwindow::DTAKOORDTRANS& w = main();
  for (const auto& t : targets) {
    // PROJ's easting and northing for the target: in the zone of the position when it follows the
    // longitude, with the zone's millions in the easting.
    const auto expected = [&t](double longitude, double latitude) {
      const int zone = static_cast<int>(std::floor((nmeaDegrees(longitude) + 180.0) / 6.0)) + 1;
      EastNorth e = projEastNorth(longitude, latitude, *t.epsg != 0 ? std::stoi(t.epsg) : 25800 + zone);
      if (t.zoneInEasting) e.east += zone * 1e6;
      return e;
    };
    for (const int language : {0, 1}) {
      SCOPED_TRACE(std::string(language == 0 ? "eng" : "ger") + " target " +
                   (*t.epsg != 0 ? t.epsg : "of a fresh start"));
      switchLanguage(language == 0 ? "eng" : "ger");
      if (*t.epsg != 0) enterEpsgCode(w.ODCSLEEPSGZ, t.epsg);
      ASSERT_EQ(w.ODCTEXT3->Caption(), t.firstCaption[language]);

      DLGGPS& dialog = toggleOpen();
      const std::string track = root_ + "Track" + std::to_string(language) + t.epsg + ".gps";
      dialogs_.fileAnswers.push_back({true, {track}, 1});
      click(dialog, "BUTDATEIWAEHL");
      click(dialog, "BUTDATEIOEFFNEN");
      ASSERT_TRUE(dialog.session().trackFileOpen());
      click(dialog, "CHECKSIMULATE");
      ASSERT_TRUE(dialog.session().simulating());
      dialogs_.messageBoxAnswers.push_back(kButtonYes);
      click(dialog, "BUTWERTTRANSF");
      ASSERT_TRUE(dialog.transforming());
      // The next position measured is transformed; the fields then show that one measurement.
      const unsigned before = dialog.session().pointNumber();
      ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() > before; }));
      const std::string longitude = text(dialog, "SLELAENGE"), latitude = text(dialog, "SLEBREITE");
      const std::string east = text(dialog, "SLEOSTZ"), north = text(dialog, "SLENORDZ");
      const std::string shownInMain = w.ODCKOORDZX->TextValue();
      click(dialog, "CHECKSIMULATE");
      click(dialog, "BUTDATEISCHLIES");
      closeIt();

      ASSERT_FALSE(longitude.empty());
      ASSERT_FALSE(shownInMain.empty()) << controls::gMeldung->GETFEHLER();
      if (t.plane) {
        const EastNorth e = expected(textValue(longitude), textValue(latitude));
        EXPECT_NEAR(textValue(east), e.east, kMillimetre) << east << " at " << longitude << " " << latitude;
        EXPECT_NEAR(textValue(north), e.north, kMillimetre) << north << " at " << longitude << " " << latitude;
      } else {
        EXPECT_EQ(east, "");
        EXPECT_EQ(north, "");
      }

      std::ifstream in(track, std::ios::binary);
      std::string line;
      std::getline(in, line);
      ASSERT_EQ(line,
                "LonGPS;LatGPS;EllHgt;NormHgt;Speed;Direct;Time;NumSat;PointNum;EastCalc;NorthCalc;HgtCalc;Desc\r");
      int transformed = 0;
      while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
        ASSERT_GE(fields.size(), 11u) << line;
        if (fields[9].empty() && fields[10].empty()) continue;
        ++transformed;
        ASSERT_TRUE(t.plane) << line;
        const EastNorth e = expected(textValue(fields[0]), textValue(fields[1]));
        EXPECT_NEAR(textValue(fields[9]), e.east, kMillimetre) << line;
        EXPECT_NEAR(textValue(fields[10]), e.north, kMillimetre) << line;
      }
      EXPECT_EQ(transformed > 0, t.plane);
    }
  }
  switchLanguage("eng");
}

// [Transform coordinates] gives the main window's source the receiver's coordinates where no target
// code takes it along: degrees first and then a plane system of another continent, or a geocentric
// target, the Maidenhead notation and then UTM, as a user looks at degrees before picking the system
// of the map, leave the source as it was, and the next position is transformed into the last
// target without an error. A source the user changes by hand ends the hand-over with a hint
// instead of an error at every position.
TEST_F(GpsDialog, NoTargetMovesTheSourceTheReceiverFeeds) {
  constexpr int kMaidenhead = 961;
  mainwindow::DTAKOORDTRANS& w = main();
  DLGGPS& dialog = toggleOpen();
  click(dialog, "CHECKSIMULATE");
  ASSERT_TRUE(dialog.session().simulating());
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  click(dialog, "BUTWERTTRANSF");
  ASSERT_TRUE(dialog.transforming());
  const std::string fed = w.systemString().substr(0, 25);
  const auto nextPosition = [&] {
    const unsigned before = dialog.session().pointNumber();
    return runUntil([&] { return dialog.session().pointNumber() > before; });
  };
  // An EPSG code typed beside the target, or (with a system number) a system chosen in its list.
  struct Choice {
    const char* epsg;
    int system;
  };
  const struct {
    const char* language;
    std::vector<Choice> choices;
  } sequences[] = {{"eng", {{"4326", 0}, {"31467", 0}}},
                   {"ger", {{"4326", 0}, {"2053", 0}}},
                   {"eng", {{"4978", 0}, {"", kMaidenhead}, {"25832", 0}}}};
  for (const auto& sequence : sequences) {
    switchLanguage(sequence.language);
    for (const Choice& choice : sequence.choices) {
      SCOPED_TRACE(std::string(sequence.language) + " " + choice.epsg + " " + std::to_string(choice.system));
      if (choice.system != 0) {
        const int row = w.ODCCOMKOORDZ->FindItemValue(static_cast<std::int64_t>(choice.system));
        ASSERT_GT(row, 0);
        gui::chooseComboItem(*w.ODCCOMKOORDZ, row);
        gui::deliverQueuedEvents();
      } else {
        enterEpsgCode(w.ODCSLEEPSGZ, choice.epsg);
      }
      EXPECT_EQ(w.systemString().substr(0, 25), fed);
    }
    controls::gMeldung->STATUSFEHLER(false);
    ASSERT_TRUE(nextPosition());
    EXPECT_FALSE(controls::gMeldung->STATUSFEHLER()) << controls::gMeldung->GETFEHLER();
    EXPECT_NE(text(dialog, "SLEOSTZ"), "");
    EXPECT_NE(text(dialog, "SLENORDZ"), "");
  }

  // The user picks another source system by its code.
  enterEpsgCode(w.ODCSLEEPSGQ, "31467");
  controls::gMeldung->STATUSFEHLER(false);
  ASSERT_TRUE(nextPosition());
  EXPECT_FALSE(dialog.transforming());
  EXPECT_FALSE(dialog.check("CHECKOSTZ")->isEnabled());
  // The box wraps its text into lines, each ending at a blank or in its place.
  std::string hint;
  for (const char c : shownMessage(controls::DLGMSG::Kind::Hint)) {
    if (c != '\n' || (!hint.empty() && hint.back() != ' ')) hint += c == '\n' ? ' ' : c;
  }
  EXPECT_EQ(hint,
            "The main window's source no longer holds the GPS coordinates: the positions are not transformed any "
            "more. \"Transform coordinates\" hands them over again");
  ASSERT_TRUE(nextPosition());
  EXPECT_FALSE(controls::gMeldung->STATUSFEHLER()) << controls::gMeldung->GETFEHLER();
  EXPECT_EQ(text(dialog, "SLEOSTZ"), "");
  click(dialog, "CHECKSIMULATE");
  closeIt();
}

// A value whose check box is not ticked stays out of its field while the receiver sends it (the
// simulated RMC carries time, speed and course); ticked, the next measurement shows it. Switching
// the transformation on goes on counting the points.
TEST_F(GpsDialog, UntickedValuesStayEmptyAndTheTransformationCountsOn) {
  DLGGPS& dialog = toggleOpen();
  click(dialog, "CHECKSIMULATE");
  ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() >= 1; }));
  EXPECT_NE(dialog.FindControl("TEXTGPSSATZ")->Caption().find("$GPRMC"), std::string::npos);
  for (const char* field : {"SLEZEIT", "SLEGESCHW", "SLERICHT"}) EXPECT_EQ(text(dialog, field), "") << field;
  click(dialog, "CHECKZEIT");
  click(dialog, "CHECKGESCHW");
  const unsigned ticked = dialog.session().pointNumber();
  ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() > ticked; }));
  for (const char* field : {"SLEZEIT", "SLEGESCHW", "SLERICHT"}) EXPECT_NE(text(dialog, field), "") << field;

  const unsigned before = dialog.session().pointNumber();
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  click(dialog, "BUTWERTTRANSF");
  ASSERT_TRUE(dialog.transforming());
  ASSERT_TRUE(runUntil([&] { return !text(dialog, "SLEOSTZ").empty(); }));
  EXPECT_GT(dialog.session().pointNumber(), before);
  EXPECT_EQ(text(dialog, "SLEPUNKTNUM"), std::to_string(dialog.session().pointNumber()));
  click(dialog, "CHECKSIMULATE");
  closeIt();
}

TEST_F(GpsDialog, TrackFileBecomesTheSourceOfAFileRun) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Receiver receiver(pty.device("b"), true);
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", pty.device("a"), ini()));
  ASSERT_TRUE(receiver.ok());
  DLGGPS& dialog = toggleOpen();
  const std::string track = root_ + "Walk.gps";
  dialogs_.fileAnswers.push_back({true, {track}, 1});
  click(dialog, "BUTDATEIWAEHL");
  click(dialog, "BUTDATEIOEFFNEN");
  EXPECT_EQ(dialog.FindControl("TEXTDATEISTAT")->Caption(), "GPS file is open");
  openPort(dialog, pty.device("a"));
  dialog.check("CHECKECHTZEIT")->SetChecked(true);
  click(dialog, "BUTTRIGGSTART");
  ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() >= 4; }));
  click(dialog, "BUTTRIGGSTOP");
  click(dialog, "BUTDATEISCHLIES");

  const struct {
    const char* value;
    const char* extension;
    const char* object;
  } targets[] = {{"kmlt", "kml", "L"}, {"GPXP", "gpx", "Y"}, {"csv", "csv", "P"}};
  mainwindow::DTAKOORDTRANS& w = main();
  for (const auto& t : targets) {
    SCOPED_TRACE(t.value);
    dialogs_.messageBoxAnswers.push_back(kButtonYes);
    ASSERT_TRUE(dialog.handOverTrackFile(t.value));
    EXPECT_EQ(w.fileNames().source, track);
    EXPECT_EQ(w.fileNames().target, root_ + "Walk." + t.extension);
    EXPECT_EQ(w.runOptions().source, filetrans::SourceFormat::Csv);
    const mainwindow::FileSettings settings = w.fileSettings();
    EXPECT_EQ(settings.headerLines, 1);
    EXPECT_EQ(settings.pointNamePosition, 9);
    EXPECT_EQ(settings.shapeObject, t.object);
  }
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  ASSERT_TRUE(dialog.handOverTrackFile("kmlt"));
  // The user starts the run from the file-run dialog.
  auto* files = app::gShell->WINGET("DATEIKONF");
  ASSERT_NE(files, nullptr);
  // Yes to the start, and yes to the geographic target a KML file needs.
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  dialogs_.messageBoxAnswers.push_back(kButtonYes);
  gui::clickWidget(files->FindControl("BUTBERECHNEN")->Widget());
  EXPECT_GE(w.lastRun().points, 4) << w.lastRun().message << controls::gMeldung->GETFEHLER();
  // The track is written as line stretches, each from one point to the next, in a file an outside
  // reader takes as well-formed KML.
  const filetrans::ProbeResult probe = filetrans::ogrinfo({"-al", root_ + "Walk.kml"});
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_NE(probe.output.find("Feature Count: " + std::to_string(w.lastRun().points - 1)), std::string::npos)
      << probe.output;
  std::size_t lines = 0;
  for (std::size_t at = probe.output.find("LINESTRING"); at != std::string::npos;
       at = probe.output.find("LINESTRING", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(w.lastRun().points - 1)) << probe.output;
  EXPECT_EQ(probe.output.find("POINT"), std::string::npos);

  // A track file that is gone is refused with its text.
  std::filesystem::remove(track);
  EXPECT_FALSE(dialog.handOverTrackFile("kmlt"));
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), "The GPS file does not exist");
  closeIt();
}

TEST_F(GpsDialog, TheSearchLocksTheProgramAndEndsCleanlyHoweverItIsLeft) {
  test::PtyPair first, second;  // two silent ports: the search has work for minutes
  ASSERT_TRUE(first.ready() && second.ready());
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", first.device("a") + ";" + second.device("a"), ini()));
  std::string chosen;
  struct Way {
    const char* name;
    bool closes;
    std::function<void(DLGGPS&)> leave;
  };
  const Way ways[] = {
      {"second click", false, [](DLGGPS& d) { click(d, "BUTFINDEN"); }},
      {"window manager", true, [](DLGGPS& d) { d.TopWidget()->close(); }},
      {"menu", true, [](DLGGPS&) { app::gShell->invokeCommand("PROGPS"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    DLGGPS& opened = toggleOpen();
    QPointer<DLGGPS> dialog(&opened);
    // The user's choice: the first terminal at 9600 baud, 7 data bits, even parity. (The machine's
    // own serial lines are listed too, but the search tries the named terminals first.)
    const int row = dialog->list("COMPORT")->FindItem(first.device("a"));
    ASSERT_GT(row, 0);
    ASSERT_GT(dialog->list("COMPORT")->FindItem(second.device("a")), 0);
    chosen = (row < 10 ? "0" : "") + std::to_string(row) + "05020200FFTTFFFFFFTFFFF00010";
    dialog->GRUNDEINSTELLUNG(chosen);
    struct Seen {
      bool waitPointer = false, closeBox = true, searchButton = false, plot = false, about = false, openButton = true,
           mainWindow = true;
    } seen;
    bool left = false;
    // Looks once the search shows a candidate of its own, then leaves it the way of the row.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (left || dialog == nullptr || !dialog->link().searching() || dialog->settingsString() == chosen) return;
      left = true;
      seen.waitPointer = dialog->TopWidget()->cursor().shape() == Qt::WaitCursor;
      seen.closeBox = (dialog->TopWidget()->windowFlags() & Qt::WindowCloseButtonHint) != 0;
      seen.searchButton = dialog->FindControl("BUTFINDEN")->Widget()->isEnabled();
      seen.plot = dialog->FindControl("BUTDIAGRAMM")->Widget()->isEnabled();
      seen.about = dialog->FindControl("BUTURHEBERHINWEIS")->Widget()->isEnabled();
      seen.openButton = dialog->FindControl("BUTOEFFNEN")->Widget()->isEnabled();
      seen.mainWindow = main().ODCCOMKOORDQ->isEnabled();
      way.leave(*dialog);
    });
    watch.start();
    click(*dialog, "BUTFINDEN");  // returns when the search has ended
    watch.stop();
    ASSERT_TRUE(left);
    EXPECT_TRUE(seen.waitPointer);
    EXPECT_FALSE(seen.closeBox);
    EXPECT_TRUE(seen.searchButton && seen.plot && seen.about);
    EXPECT_FALSE(seen.openButton);
    EXPECT_FALSE(seen.mainWindow);
    EXPECT_TRUE(main().ODCCOMKOORDQ->isEnabled());
    if (!way.closes) {
      ASSERT_NE(dialog, nullptr);
      EXPECT_FALSE(dialog->link().searching());
      EXPECT_EQ(dialog->TopWidget()->cursor().shape(), Qt::ArrowCursor);
      EXPECT_NE(dialog->TopWidget()->windowFlags() & Qt::WindowCloseButtonHint, 0);
      EXPECT_TRUE(dialog->FindControl("BUTOEFFNEN")->Widget()->isEnabled());
      EXPECT_FALSE(dialog->check("CHECKOSTZ")->isEnabled());  // disabled for a reason of its own
      EXPECT_EQ(dialog->FindControl("BUTFINDEN")->Caption(), "Find port");
      // The second click cancelled the search, which says so: a notice of what the user did.
      EXPECT_EQ(dialog->FindControl("TEXTCOMSTAT")->Caption(), "Port closed");
      EXPECT_EQ(shownMessage(controls::DLGMSG::Kind::Hint), "The search for the port was cancelled");
      EXPECT_EQ(shownMessage(controls::DLGMSG::Kind::Error), "");
      closeIt();
    } else {
      // The dialog goes once the search has unwound; what it stored is the user's choice.
      EXPECT_TRUE(runUntil([&] { return dialog == nullptr; }));
      EXPECT_EQ(open(), nullptr);
      EXPECT_EQ(GETINISTRING("GpsFenster", "Parameter", ini()), chosen);
    }
    EXPECT_EQ(GETINISTRING("GpsFenster", "Status", ini()), "FF");
  }
  // Opened again, it works as before.
  DLGGPS& dialog = toggleOpen();
  EXPECT_EQ(dialog.settingsString().substr(2), chosen.substr(2));
  closeIt();
}

TEST_F(GpsDialog, FindPortLeavesOtherProgramsLinesAndTheUsersChoiceAsTheyWere) {
  test::PtyPair free, linked, held;
  ASSERT_TRUE(free.ready() && linked.ready() && held.ready());
  // Another program holds a terminal the user named, with settings of its own.
  test::OtherProgram other(held.device("a"));
  ASSERT_TRUE(other.started());
  // The user calls one terminal by a name of their own.
  const std::filesystem::path folder = test::PtyPair::newFolder();
  ASSERT_FALSE(folder.empty());
  const std::string gps0 = (folder / "gps0").string();
  std::filesystem::create_symlink(linked.device("a"), gps0);
  ASSERT_TRUE(
      WRITEINISTRING("GpsFenster", "PseudoTerminals", free.device("a") + ";" + gps0 + ";" + held.device("a"), ini()));
  const std::vector<std::string> ours{free.device("a"), linked.device("a"), held.device("a")};
  std::vector<test::LineSettings> before;
  for (const std::string& device : ours) before.push_back(test::settingsOf(device));

  DLGGPS& dialog = toggleOpen();
  gui::ComboBox* ports = dialog.list("COMPORT");
  EXPECT_GT(ports->FindItem(free.device("a")), 0);
  const int row = ports->FindItem(gps0);
  ASSERT_GT(row, 0);
  EXPECT_EQ(ports->FindItem(linked.device("a")), 0);
  EXPECT_EQ(ports->FindItem(held.device("a")), 0);
  EXPECT_EQ(ports->FindItem(free.device("b")), 0);  // not named: not offered

  // The user's choice: their own terminal at 9600 baud, 8 data bits, no parity, one stop bit.
  const std::string place = (row < 10 ? "0" : "") + std::to_string(row);
  const std::string chosen = place + "05010000FFTTFFFFFFTFFFF00010";
  dialog.link().setReceiverWaitMs(ReceiverLink::kCheckCycleMs);
  const struct {
    const char* name;
    bool cancel;
    const char* message;
    const char* portState;
  } searches[] = {
      {"completed", false, "No receiver answered on any port at any speed", "No GPS receiver could be reached"},
      {"cancelled", true, "The search for the port was cancelled", "Port closed"},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(search.name);
    controls::gMeldung->HIDEFEHLER();
    controls::gMeldung->HIDEHINWEIS();
    dialog.GRUNDEINSTELLUNG(chosen);
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!search.cancel || cancelled || !dialog.link().searching() || dialog.settingsString() == chosen) return;
      cancelled = true;
      click(dialog, "BUTFINDEN");
    });
    watch.start();
    click(dialog, "BUTFINDEN");  // returns when the search has ended
    watch.stop();
    EXPECT_EQ(cancelled, search.cancel);
    EXPECT_FALSE(dialog.link().searching());
    // A search without result failed; a cancelled one is the user's doing, told as a notice.
    EXPECT_EQ(shownMessage(controls::DLGMSG::Kind::Error), search.cancel ? "" : search.message);
    EXPECT_EQ(shownMessage(controls::DLGMSG::Kind::Hint), search.cancel ? search.message : "");
    EXPECT_EQ(dialog.FindControl("TEXTCOMSTAT")->Caption(), search.portState);
    EXPECT_EQ(dialog.settingsString(), chosen);
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_TRUE(test::settingsOf(ours[i]) == before[i]) << ours[i];
  }

  // Opened with a parity the terminal does not take: the message names the setting.
  dialog.GRUNDEINSTELLUNG(place + "05010100FFTTFFFFFFTFFFF00010");
  click(dialog, "BUTOEFFNEN");
  EXPECT_FALSE(dialog.link().isOpen());
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), gps0 + ": the line does not take this parity: odd");
  EXPECT_TRUE(test::settingsOf(linked.device("a")) == before[1]);
  closeIt();
  EXPECT_TRUE(other.settingsKept()) << "the other program's terminal settings changed";
  std::filesystem::remove_all(folder);
}

// The user picks a terminal; another program takes its line before the user opens it. The list keeps
// the choice, and opening names the line and says it is in use, in either language.
TEST_F(GpsDialog, AChosenLineAnotherProgramTakesStaysChosenAndOpeningSaysItIsInUse) {
  test::PtyPair free, chosen;
  ASSERT_TRUE(free.ready() && chosen.ready());
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", free.device("a") + ";" + chosen.device("a"), ini()));
  DLGGPS& dialog = toggleOpen();
  gui::ComboBox* ports = dialog.list("COMPORT");
  const int row = ports->FindItem(chosen.device("a"));
  ASSERT_GT(row, 0);
  ports->setCurrentIndex(row - 1);  // the user's pick, not yet opened
  emit ports->activated(row - 1);
  const std::string shown = chosen.device("a");
  const auto choice = [&] { return ports->CurrentItemNo() > 0 ? ports->GetItem(ports->CurrentItemNo()) : ""; };
  {
    test::OtherProgram other(chosen.device("a"));
    ASSERT_TRUE(other.started());
    // The list's refresh while the port is closed.
    const int listings = dialog.link().listings();
    dialog.link().setRefreshIntervalMs(20);
    ASSERT_TRUE(runUntil([&] { return dialog.link().listings() > listings + 1; }));
    dialog.link().setRefreshIntervalMs(ReceiverLink::kPortListRefreshMs);
    EXPECT_EQ(choice(), shown);
    EXPECT_GT(ports->FindItem(free.device("a")), 0);

    const std::pair<const char*, const char*> languages[] = {
        {"eng", ": the chosen line is in use by another program"},
        {"ger", ": die gew\u00e4hlte Leitung wird von einem anderen Programm benutzt"},
    };
    for (const auto& [language, message] : languages) {
      SCOPED_TRACE(language);
      gSprache = language;
      dialog.SPRACHE();
      controls::gMeldung->MELDUNGFEHLER("-", std::string());
      click(dialog, "BUTOEFFNEN");
      EXPECT_FALSE(dialog.link().isOpen());
      EXPECT_EQ(controls::gMeldung->GETFEHLER(), shown + message);
      EXPECT_EQ(dialog.FindControl("TEXTCOMSTAT")->Caption(), dialog.texts()[2]);
      EXPECT_EQ(choice(), shown);
    }
    gSprache = "eng";
    dialog.SPRACHE();
    EXPECT_TRUE(other.settingsKept()) << "the other program's terminal settings changed";
  }
  // Free again, the chosen line opens (nobody talks on it: no receiver).
  controls::gMeldung->MELDUNGFEHLER("-", std::string());
  click(dialog, "BUTOEFFNEN");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), "No GPS receiver could be reached");
  closeIt();
}

// The machine's own serial lines, kept from the program while the object lives by the lock-file
// convention that programs sharing serial lines honour: a lock file naming this process, which
// runs. A line that already has a lock file is another program's and left as it is; the lock
// files made here go with the object. Nothing opens a line.
class MachineLinesLocked {
 public:
  explicit MachineLinesLocked(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      std::string name = line.substr(std::string_view("/dev/").size());
      std::replace(name.begin(), name.end(), '/', '_');
      const std::string path = "/run/lock/LCK.." + name;
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        if (errno != EEXIST) unlocked_ += " " + line + " (" + path + ": " + std::strerror(errno) + ")";
        continue;
      }
      made_.push_back(path);
      // The owner's process id as ten characters, right-aligned, and a line end.
      std::string owner = std::to_string(::getpid());
      owner = std::string(owner.size() < 10 ? 10 - owner.size() : 0, ' ') + owner + "\n";
      const bool written = ::write(fd, owner.data(), owner.size()) == static_cast<ssize_t>(owner.size());
      if (::close(fd) != 0 || !written) unlocked_ += " " + line + " (" + path + " not written)";
    }
  }
  ~MachineLinesLocked() {
    for (const std::string& path : made_) {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  }
  MachineLinesLocked(const MachineLinesLocked&) = delete;
  MachineLinesLocked& operator=(const MachineLinesLocked&) = delete;
  // The lines that could not be locked, each with the reason; "" when every line is locked.
  const std::string& unlocked() const { return unlocked_; }

 private:
  std::vector<std::string> made_;
  std::string unlocked_;
};

// "Find port" needs a second port to try: with one port listed it names that port and says so,
// with none it says that there is none, as "Open port" does, in either language. The machine's own
// serial lines are locked for the test, so that on any machine the program sees no port, or the
// one pseudo-terminal the test names.
TEST_F(GpsDialog, FindPortWithTooFewPortsSaysWhichPortsThereAre) {
  test::PtyPair spare;
  ASSERT_TRUE(spare.ready());
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", "", ini()));
  const std::vector<std::string> machine = toggleOpen().link().portList();
  closeIt();
  const MachineLinesLocked locked(machine);
  ASSERT_EQ(locked.unlocked(), "") << "the machine's serial lines must be kept from the program for this test";
  const std::string port = spare.device("a");
  struct Case {
    const char* what;
    std::size_t ports;
    const char* button;
    std::string english;
    std::string german;
  };
  const Case cases[] = {
      {"one port", 1, "BUTFINDEN",
       port + ": is the only port present: the search has no second port to try. \"Open port\" opens it with the "
              "chosen settings",
       port + ": ist die einzige vorhandene Schnittstelle: die Suche hat keine zweite Schnittstelle zum Probieren. "
              "\"Schnittstelle \u00f6ffnen\" \u00f6ffnet sie mit den gew\u00e4hlten Einstellungen"},
      {"no port, search", 0, "BUTFINDEN", "No serial port is present", "Es ist keine serielle Schnittstelle vorhanden"},
      {"no port, open", 0, "BUTOEFFNEN", "No serial port is present", "Es ist keine serielle Schnittstelle vorhanden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", c.ports == 1 ? port : "", ini()));
    DLGGPS& dialog = toggleOpen();
    std::string listed;
    for (const std::string& name : dialog.link().portList()) listed += " " + name;
    ASSERT_EQ(dialog.link().portList().size(), c.ports) << "ports listed:" << listed;
    for (const auto& [language, message] : {std::pair{"eng", c.english}, std::pair{"ger", c.german}}) {
      SCOPED_TRACE(language);
      gSprache = language;
      dialog.SPRACHE();
      controls::gMeldung->MELDUNGFEHLER("-", std::string());
      click(dialog, c.button);
      EXPECT_FALSE(dialog.link().searching());
      EXPECT_FALSE(dialog.link().isOpen());
      EXPECT_EQ(controls::gMeldung->GETFEHLER(), message);
    }
    gSprache = "eng";
    dialog.SPRACHE();
    closeIt();
  }
}

TEST_F(GpsDialog, ChangingTheIntervalWhileTriggeringKeepsThePointNumbers) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Receiver receiver(pty.device("b"), true);
  ASSERT_TRUE(receiver.ok());
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", pty.device("a"), ini()));
  DLGGPS& dialog = toggleOpen();
  // One stop bit and two, kept as the codes 0 and 2.
  EXPECT_EQ(dialog.list("COMSTOP")->GetItem(1), "1");
  EXPECT_EQ(dialog.list("COMSTOP")->GetItem(2), "2");
  dialog.list("COMSTOP")->SelectItem(2);
  EXPECT_EQ(dialog.settingsString().substr(8, 2), "02");
  dialog.list("COMSTOP")->SelectItem(1);

  const std::string track = root_ + "Steps.gps";
  dialogs_.fileAnswers.push_back({true, {track}, 1});
  click(dialog, "BUTDATEIWAEHL");
  click(dialog, "BUTDATEIOEFFNEN");
  openPort(dialog, pty.device("a"));
  dialog.edit("SLESEKUND")->SetTextValue("1");
  click(dialog, "BUTTRIGGSTART");
  ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() >= 2; }));
  dialog.edit("SLESEKUND")->SetTextValue("2");
  const unsigned changedAt = dialog.session().pointNumber();
  ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() >= changedAt + 2; }));
  click(dialog, "BUTTRIGGSTOP");
  click(dialog, "BUTDATEISCHLIES");
  closeIt();

  std::ifstream in(track, std::ios::binary);
  std::string line;
  std::getline(in, line);  // the header
  std::vector<std::string> numbers;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
    ASSERT_GE(fields.size(), 9u) << line;
    numbers.push_back(fields[8]);
  }
  ASSERT_GE(numbers.size(), changedAt + 2);
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1)) << "record " << i + 1;
}

// The interval field read whole: a text that is more than a whole number of seconds (set by the
// program, which the field's digit filter does not stop) is no interval, as an empty field is,
// and triggering does not start on the digits it begins with.
TEST_F(GpsDialog, AnIntervalThatIsNotWhollyANumberStartsNoTriggering) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Receiver receiver(pty.device("b"), false);
  ASSERT_TRUE(receiver.ok());
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", pty.device("a"), ini()));
  DLGGPS& dialog = toggleOpen();
  openPort(dialog, pty.device("a"));
  const struct {
    const char* interval;
    bool starts;
  } cases[] = {{"12ab", false}, {"1.5", false}, {"3 s", false}, {"", false}, {"0", false}, {" 3 ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.interval + "'");
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    dialog.edit("SLESEKUND")->SetTextValue(c.interval);
    click(dialog, "BUTTRIGGSTART");
    EXPECT_EQ(dialog.session().triggering(), c.starts);
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.starts ? "-" : "The trigger interval must be a number of seconds");
    click(dialog, "BUTTRIGGSTOP");
    EXPECT_FALSE(dialog.session().triggering());
  }
  closeIt();
}

// With no port open the simulated receiver stands in for one: left alone it measures every
// position it sends; triggering is accepted and measures at the interval set (the first at the
// next position), in real time at every one, and Measure now is accepted too. Switched off, the
// closed port refuses measuring again.
TEST_F(GpsDialog, TheSimulatedReceiverIsMeasuredAsAReceiverIs) {
  DLGGPS& dialog = toggleOpen();
  const struct {
    const char* language;
    const char* triggering;
    const char* realTime;
    const char* notOpen;
  } languages[] = {
      {"eng", "Interval triggering is running", "Real-time measurement is running",
       "No measurement: the port is not open"},
      {"ger", "Intervall-Triggerung l\u00e4uft", "Echtzeit-Messung l\u00e4uft",
       "Keine Messung: die Schnittstelle ist nicht ge\u00f6ffnet"},
  };
  // The simulated latitude grows by 0.005 to 0.01575 minutes at each position sent.
  const auto latitude = [] { return GpsSession::simulationTrack().latitude; };
  const auto positionsSent = [&](int count) {
    const double from = latitude();
    return runUntil([&] { return latitude() > from + count * 0.01575; });
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    gSprache = l.language;
    dialog.SPRACHE();
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    click(dialog, "CHECKSIMULATE");
    ASSERT_TRUE(dialog.session().simulating());
    ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() >= 2; }));

    dialog.edit("SLESEKUND")->SetTextValue("3600");
    click(dialog, "BUTTRIGGSTART");
    EXPECT_TRUE(dialog.session().triggering());
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), "-");
    EXPECT_EQ(dialog.FindControl("TEXTGPSSTAT")->Caption(), l.triggering);
    ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() == 1; }));
    ASSERT_TRUE(positionsSent(3));
    EXPECT_EQ(dialog.session().pointNumber(), 1u) << "an hour's interval measured more than its first position";
    EXPECT_EQ(text(dialog, "SLESEKUND"), "3600");

    click(dialog, "CHECKECHTZEIT");
    EXPECT_TRUE(dialog.session().realTime());
    EXPECT_EQ(dialog.FindControl("TEXTGPSSTAT")->Caption(), l.realTime);
    ASSERT_TRUE(runUntil([&] { return dialog.session().pointNumber() >= 3; }));
    click(dialog, "CHECKECHTZEIT");
    click(dialog, "BUTTRIGGSTOP");
    click(dialog, "BUTMESSEN");
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), "-");

    click(dialog, "CHECKSIMULATE");
    EXPECT_FALSE(dialog.session().simulating());
    EXPECT_FALSE(dialog.session().measurementPending());
    click(dialog, "BUTTRIGGSTART");
    EXPECT_FALSE(dialog.session().triggering());
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), l.notOpen);
  }
  gSprache = "eng";
  dialog.SPRACHE();
  closeIt();
}

TEST_F(GpsDialog, ARefusedTrackFileLeavesFieldAndStateAsTheFileInUse) {
  DLGGPS& dialog = toggleOpen();
  const std::string good = root_ + "Good.gps";
  dialogs_.fileAnswers.push_back({true, {good}, 1});
  click(dialog, "BUTDATEIWAEHL");
  EXPECT_EQ(text(dialog, "SLEDATEINAME"), good);
  EXPECT_EQ(dialog.FindControl("TEXTDATEISTAT")->Caption(), "GPS file is chosen");

  dialogs_.fileAnswers.push_back({true, {filetrans::ProtocolFile::pathIn(mainwindow::protocolFolder())}, 1});
  click(dialog, "BUTDATEIWAEHL");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), "The protocol file cannot be the GPS file");
  EXPECT_EQ(text(dialog, "SLEDATEINAME"), "");
  EXPECT_EQ(dialog.session().trackFileName(), "");
  EXPECT_EQ(dialog.FindControl("TEXTDATEISTAT")->Caption(), "GPS file is closed");
  EXPECT_EQ(dialog.fileText(), 30);

  // Chosen again, the good file opens.
  dialogs_.fileAnswers.push_back({true, {good}, 1});
  click(dialog, "BUTDATEIWAEHL");
  click(dialog, "BUTDATEIOEFFNEN");
  EXPECT_EQ(dialog.FindControl("TEXTDATEISTAT")->Caption(), "GPS file is open");
  EXPECT_TRUE(dialog.session().trackFileOpen());
  click(dialog, "BUTDATEISCHLIES");
  closeIt();
}

TEST(GpsHandOver, TargetTakesTheTypeInPlaceOfTheLastExtension) {
  struct Case {
    const char* track;
    const char* type;
    const char* target;
  };
  const Case cases[] = {{"/data/gps/tour.gps", "kml", "/data/gps/tour.kml"},
                        {"/data/gps/tour", "gpx", "/data/gps/tour.gpx"},
                        {"/data/gps.v2/tour", "csv", "/data/gps.csv"},
                        {"/data/Tour.CSV", "csv", "/data/Tour.csv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    EXPECT_EQ(handOverTarget(c.track, c.type), c.target);
  }
}

}  // namespace
}  // namespace vdm::gpsdialog
