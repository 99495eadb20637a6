// The GPS dialog's raw-data monitor and position plot as the user reaches them in the started
// program: opened from the dialog's picture buttons, fed from a receiver on a pseudo-terminal and
// from the simulated receiver, and the plot saved as an image through the shell's window output;
// and the track file shown from the dialog's view button.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "../serial/ptypair.h"
#include "../support/file_bytes.h"
#include "../support/kept_picture.h"
#include "app/dlgfenout.h"
#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "gps/nmea/nmea.h"
#include "gpsdialog/dlggps.h"
#include "gpswindows/gpsmonitor.h"
#include "gpswindows/gpsplot.h"
#include "helpers/ini.h"
#include "platform/gui/testharness.h"
#include "platform/system/shell.h"
#include "started_program.h"
#include "../support/recording_opener.h"
#include "../support/nmea_sentence.h"
#include "../support/run_until.h"

namespace vdm::gpswindows {
namespace {

using vdm::test::RecordingOpener;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using gpsdialog::DLGGPS;

const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const std::string kRmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

using ::vdm::test::nmeaSentence;
// The same sentence as the monitor shows it.
std::string shownSentence(const std::string& body) { return "$" + body + "*" + nmea::CHECKSUM(body) + "[13][10]"; }

// A receiver writing GGA and RMC sentences into one end of a pseudo-terminal, ten times a second,
// each pair followed by a text sentence carrying the pair's number, so that a test can wait until
// the link has received what was written after a given moment.
class Receiver {
 public:
  explicit Receiver(const std::string& device) {
    fd_ = ::open(device.c_str(), O_WRONLY | O_NOCTTY);
    worker_ = std::thread([this] {
      for (int n = 1; !stop_; ++n) {
        const std::string text = nmeaSentence(kGga) + nmeaSentence(kRmc) + numbered(n);
        if (::write(fd_, text.data(), text.size()) < 0) break;
        written_ = n;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~Receiver() {
    stop_ = true;
    worker_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // The number of the last pair written.
  int written() const { return written_; }
  static std::string numbered(int n) { return nmeaSentence("GPTXT,01,01,01," + std::to_string(n)); }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> written_{0};
  std::thread worker_;
};

class GpsWindows : public program::test::StartedProgram {
 protected:
  static DLGGPS& openDialog() {
    app::gShell->invokeCommand("PROGPS");
    EXPECT_TRUE(runUntil([] { return dialog() != nullptr && dialog()->IsVisible(); }));
    return *dialog();
  }
  static DLGGPS* dialog() { return dynamic_cast<DLGGPS*>(app::gShell->WINGET(DLGGPS::kKey)); }
  static void click(gui::Window& window, const char* name) { gui::clickWidget(window.FindControl(name)->Widget()); }
  static int rowsWithKey(const std::string& key) {
    int n = 0;
    for (const app::ChildRow& row : app::gChildList) n += row.key == key && row.window != nullptr ? 1 : 0;
    return n;
  }
  static std::string shown(const DTAGPSMON& monitor) { return monitor.display()->toPlainText().toStdString(); }
  // Waits until the dialog's link has received two more of the receiver's pairs.
  static bool linkReceivesMore(DLGGPS& gps, const Receiver& receiver) {
    const std::string later = Receiver::numbered(receiver.written() + 2);
    return runUntil([&] { return gps.link().buffer().find(later) != std::string::npos; });
  }
  // Runs `act` on the window-output dialog once the menu command has it open.
  static void windowOutput(const char* command, const std::function<void(app::DLGFENOUT&)>& act) {
    auto poll = std::make_shared<std::function<void()>>();
    bool acted = false;
    *poll = [&acted, act, poll] {
      if (app::gShell == nullptr) return;
      for (gui::Window* window : app::gShell->OwnedWindows()) {
        if (auto* output = dynamic_cast<app::DLGFENOUT*>(window); output != nullptr && output->IsVisible()) {
          acted = true;
          act(*output);
          return;
        }
      }
      QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    ASSERT_TRUE(app::gShell->invokeCommand(command));
    EXPECT_TRUE(acted);
  }
  // `identify`'s "format width height" of an image file.
  static std::string identify(const std::string& path) {
    QProcess process;
    process.start("identify", {"-format", "%m %w %h", QString::fromStdString(path)});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) return "failed";
    return process.readAllStandardOutput().toStdString();
  }
};

TEST_F(GpsWindows, MonitorShowsTheReceiversBytesAndStopsAndStarts) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Receiver receiver(pty.device("b"));
  ASSERT_TRUE(receiver.ok());
  ASSERT_TRUE(WRITEINISTRING("GpsFenster", "PseudoTerminals", pty.device("a"), ini()));
  DLGGPS& gps = openDialog();
  click(gps, "BUTMONITOR");
  auto* monitor = dynamic_cast<DTAGPSMON*>(app::gShell->WINGET(DTAGPSMON::kKey));
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(gGpsMonitor, monitor);
  EXPECT_TRUE(monitor->IsVisible());
  EXPECT_EQ(monitor->Caption(), "GPS raw-data monitor");
  EXPECT_EQ(monitor->FindControl("BUTSTOP")->Caption(), "Stop");
  // A second click brings the same window to the front.
  click(gps, "BUTMONITOR");
  EXPECT_EQ(rowsWithKey(DTAGPSMON::kKey), 1);

  gps.link().CHECKPORTS();
  gui::ComboBox* ports = gps.list("COMPORT");
  const int row = ports->FindItem(pty.device("a"));
  ASSERT_GT(row, 0);
  ports->SelectItem(row);
  click(gps, "BUTOEFFNEN");
  ASSERT_TRUE(gps.link().isOpen());
  const std::string gga = shownSentence(kGga);
  ASSERT_TRUE(runUntil([&] { return shown(*monitor).find("\n" + gga + "\n") != std::string::npos; }));
  EXPECT_NE(shown(*monitor).find("\n" + shownSentence(kRmc) + "\n"), std::string::npos);

  ::vdm::test::keepPicture(monitor->Grab(), "gpsmonitor.png");
  click(*monitor, "BUTSTOP");
  const std::string stopped = shown(*monitor);
  ASSERT_TRUE(linkReceivesMore(gps, receiver));
  EXPECT_EQ(shown(*monitor), stopped);
  click(*monitor, "BUTSTART");
  EXPECT_EQ(shown(*monitor), "");
  ASSERT_TRUE(runUntil([&] { return shown(*monitor).find(gga) != std::string::npos; }));

  click(*monitor, "BUTBEENDEN");
  EXPECT_TRUE(runUntil([] { return app::gShell->WINGET(DTAGPSMON::kKey) == nullptr; }));
  EXPECT_EQ(gGpsMonitor, nullptr);
  EXPECT_EQ(GETINISTRING("GpsPosMonitor", "Ansicht", ini()).size(), 20u);
  // Bytes still arrive at the dialog; nothing is sent to the closed monitor.
  ASSERT_TRUE(linkReceivesMore(gps, receiver));
  EXPECT_TRUE(gps.link().isOpen());
}

TEST_F(GpsWindows, MonitorBreaksLongLinesAndTrimsItsText) {
  DLGGPS& gps = openDialog();
  click(gps, "BUTMONITOR");
  DTAGPSMON* monitor = gGpsMonitor;
  ASSERT_NE(monitor, nullptr);
  for (int i = 0; i < 100; ++i) monitor->character('a');
  monitor->character('\xe4');
  EXPECT_EQ(shown(*monitor), std::string(80, 'a') + "\n");
  for (int i = 0; i < 80; ++i) monitor->character('b');
  EXPECT_EQ(shown(*monitor),
            std::string(80, 'a') + "\n" + std::string(20, 'a') + "\xc3\xa4" + std::string(59, 'b') + "\n");
  // Far more than 16 KB: the display keeps whole lines and stays below the limit.
  const std::string line = nmeaSentence(kGga);
  for (int n = 0; n < 400; ++n) {
    for (char c : line) monitor->character(static_cast<unsigned char>(c));
  }
  const std::string text = shown(*monitor);
  EXPECT_LT(text.size(), 16384u);
  EXPECT_GT(text.size(), 16384u - 4096u - 200u);
  EXPECT_EQ(text.substr(0, shownSentence(kGga).size() + 1), shownSentence(kGga) + "\n");
  // The narrowest window still shows the four buttons.
  monitor->SetSize({120, 300});
  EXPECT_TRUE(runUntil([&] {
    return monitor->CanvasArea().Width() >= 255 && monitor->FindControl("BUTSTART")->Origin().x == 2;
  })) << monitor->CanvasArea().Width()
      << " " << monitor->FindControl("BUTSTART")->Origin().x;
}

TEST_F(GpsWindows, PlotDrawsTheTrackWithItsScaleAndSavesAsAnImage) {
  DLGGPS& gps = openDialog();
  click(gps, "BUTDIAGRAMM");
  DTAGPSPOS* plot = gpsPlot();
  ASSERT_NE(plot, nullptr);
  EXPECT_TRUE(plot->IsVisible());
  EXPECT_EQ(plot->Caption(), "GPS positions");
  click(gps, "BUTDIAGRAMM");
  EXPECT_EQ(rowsWithKey(DTAGPSPOS::kKey), 1);

  // About 700 m east-west: a 100 m bar.
  plot->NEWPOINT(1130.0, 4806.0);
  plot->NEWPOINT(1130.56, 4806.16);
  plot->NEWPOINT(1130.30, 4806.02);
  EXPECT_EQ(plot->labelX(), "100 m");
  EXPECT_EQ(plot->labelY(), "100 m");
  ASSERT_EQ(plot->plot().points().size(), 3u);

  // The segment from the first to the second position is red in the middle.
  gui::App::ProcessEvents();
  const QImage canvas = plot->Canvas()->grab().toImage();
  const PositionPlot& model = plot->plot();
  const double w = canvas.width(), h = canvas.height();
  const auto pixelOf = [&](const PlotPoint& p) {
    return QPointF((p.longitude - model.lonMin()) * w / (model.lonMax() - model.lonMin()),
                   h - (p.latitude - model.latMin()) * h / (model.latMax() - model.latMin()));
  };
  const QPointF mid = (pixelOf(model.points()[0]) + pixelOf(model.points()[1])) / 2.0;
  bool red = false;
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      const QColor c = canvas.pixelColor(int(mid.x()) + dx, int(mid.y()) + dy);
      red = red || (c.red() == 238 && c.green() == 0 && c.blue() == 0);
    }
  }
  EXPECT_TRUE(red) << mid.x() << " " << mid.y();
  // The upright labels of the southern and northern limit and of the scale stand whole inside the
  // window: no letter touches its left or right edge (the buttons below are left out).
  for (const int x : {0, 1, canvas.width() - 2, canvas.width() - 1}) {
    for (int y = 0; y < canvas.height() * 4 / 5; ++y) {
      const QColor c = canvas.pixelColor(x, y);
      EXPECT_FALSE(c.red() < 100 && c.green() < 100 && c.blue() < 100) << x << " " << y;
      if (HasFailure()) break;
    }
  }
  ::vdm::test::keepPicture(canvas, "gpsplot.png");

  // Saved through the shell's window output, as GIF and as BMP.
  for (const auto& [radio, extension, format] : {std::tuple{0, ".gif", "GIF"}, std::tuple{1, ".bmp", "BMP3"}}) {
    const std::string folder = root_ + "Bilder" + extension;
    fs::create_directories(folder);
    dialogs_.folderAnswers.push_back(folder);
    windowOutput("PROSPEICHERN", [&, radio = radio](app::DLGFENOUT& output) {
      for (std::size_t i = 0; i < output.rows().size(); ++i) {
        output.checkBoxes()[i]->SetChecked(output.rows()[i].window == plot);
      }
      output.formatButtons()[static_cast<std::size_t>(radio)]->SetChecked(true);
      output.SELECTWEITER();
    });
    const std::string file = folder + "/vdm_GpsPos" + extension;
    EXPECT_EQ(identify(file),
              std::string(format) + " " + std::to_string(canvas.width()) + " " + std::to_string(canvas.height()));
  }

  // The 2,501st position drops the first; the area stays.
  const double area[] = {model.lonMin(), model.lonMax(), model.latMin(), model.latMax()};
  for (int i = 3; i < 2501; ++i) plot->NEWPOINT(1130.05 + (i % 40) * 0.01, 4806.01 + (i % 13) * 0.01);
  ASSERT_EQ(model.points().size(), 2500u);
  EXPECT_NEAR(model.points().front().longitude, 11.5 + 0.56 / 60.0, 1e-12);
  EXPECT_EQ(model.lonMin(), area[0]);
  EXPECT_EQ(model.lonMax(), area[1]);
  EXPECT_EQ(model.latMin(), area[2]);
  EXPECT_EQ(model.latMax(), area[3]);

  click(*plot, "BUTBEENDEN");
  EXPECT_TRUE(runUntil([] { return gpsPlot() == nullptr; }));
  EXPECT_EQ(GETINISTRING("GpsPosFenster", "Ansicht", ini()).size(), 20u);
}

TEST_F(GpsWindows, TheSimulatedReceiverIsPlottedAndItsSwitchResetsThePlot) {
  DLGGPS& gps = openDialog();
  click(gps, "BUTDIAGRAMM");
  DTAGPSPOS* plot = gpsPlot();
  ASSERT_NE(plot, nullptr);
  click(gps, "CHECKSIMULATE");
  ASSERT_TRUE(gps.session().simulating());
  ASSERT_TRUE(runUntil([&] { return plot->plot().points().size() >= 2; }));
  EXPECT_FALSE(plot->plot().empty());
  click(gps, "CHECKSIMULATE");
  EXPECT_FALSE(gps.session().simulating());
  EXPECT_TRUE(plot->plot().empty());
  EXPECT_TRUE(plot->plot().points().empty());
}

TEST_F(GpsWindows, TheTrackFileIsShownByTheFirstProgramThatStarts) {
  RecordingOpener opener;
  setShellOpener(&opener);
  const std::unique_ptr<RecordingOpener, void (*)(RecordingOpener*)> installed(
      &opener, [](RecordingOpener*) { setShellOpener(nullptr); });
  DLGGPS& gps = openDialog();
  click(gps, "BUTDATEIEDIT");
  EXPECT_EQ(controls::gMeldung->GETFEHLER(), "The GPS file is not open");
  EXPECT_TRUE(opener.calls.empty());

  const std::string track = root_ + "Tour 1.gps";
  writeAll(track, "LonGPS;LatGPS\r\n");
  dialogs_.fileAnswers.push_back({true, {track}, 1});
  click(gps, "BUTDATEIWAEHL");
  ASSERT_EQ(gps.edit("SLEDATEINAME")->TextValue(), track);
  struct Case {
    std::string editor;
    std::vector<std::string> refused;
    std::vector<std::string> calls;
    bool shown;
  };
  const std::string file = fs::absolute(track).string();
  // Editors get the file behind "--", so that no file name is read as an option.
  const std::string kate = "program kate [--] [" + file + "]", gedit = "program gedit [--] [" + file + "]";
  const Case cases[] = {
      {"kate", {}, {kate}, true},
      {"", {}, {"file " + file}, true},
      {"kate", {"kate"}, {kate, "file " + file}, true},
      {"", {"file"}, {"file " + file, gedit}, true},
      {"kate", {"kate", "file", "gedit"}, {kate, "file " + file, gedit}, false},
  };
  const std::string editor = app::gTextEditor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor + " " + std::to_string(c.refused.size()));
    app::gTextEditor = c.editor;
    opener.refused = c.refused;
    opener.calls.clear();
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    click(gps, "BUTDATEIEDIT");
    EXPECT_EQ(opener.calls, c.calls);
    EXPECT_EQ(controls::gMeldung->GETFEHLER(), c.shown ? "-" : "The GPS file cannot be shown");
  }
  app::gTextEditor = editor;
}

}  // namespace
}  // namespace vdm::gpswindows
