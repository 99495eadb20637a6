/*
 * Exercises a GPS session in three ways: with a log sent through a pseudo-terminal and an opened
 * link, with text put straight into the link's buffer before an evaluation, and with the built-in
 * simulation. A stub dialog supplies the settings and collects what the session shows and reports,
 * so the tests compare those records, the point number and the bytes of the track file. For the
 * replay the order counts: the port list is built before a row is selected, the link is opened
 * before the log is sent, and a track file is chosen before it is opened. The simulated sentences
 * are also parsed back and their speed and direction compared with an independent geodesic
 * calculation.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "../serial/ptypair.h"
#include "../support/required.h"
#include "gps/gpssession.h"
#include "gps/nmea/nmea.h"
#include "platform/zelkor/geodesic_inverse.h"
#include "platform/zelkor/zelkor.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"
#include "../support/run_until.h"
#include "../support/nmea_sentence.h"

namespace vdm {
namespace {

using vdm::test::readAll;
using vdm::test::runUntil;

// Keeps the port names and drops all other link reports, since these tests judge the session by
// its dialog.
struct QuietLinkHost : LinkHost {
    std::vector<std::string> names;
    void portListChanged(const std::vector<std::string>& n, int) override { names = n; }
    void statusChanged(int, int) override {}
    void errorMessage(int) override {}
    void noticeMessage(int) override {}
    void searchRunning(bool) override {}
};

// Stands in for the window: a test sets the boxes and texts before a call, and the lists gather
// each reported value in order, so both content and number can be checked afterwards.
struct DialogStub : GpsDialogHost {
    GpsChecks box;
    std::string interval = "1";
    std::string description;
    std::vector<GpsDisplay> shown;
    std::vector<int> errors;
    std::vector<std::string> sounds;
    int plotted = 0;
    GpsChecks checks() const override { return box; }
    std::string intervalText() const override { return interval; }
    std::string pointDescription() const override { return description; }
    void showValues(const GpsDisplay& d) override { shown.push_back(d); }
    void showGpsState(int) override {}
    void errorMessage(int text) override { errors.push_back(text); }
    void fileError(const std::string&, int text) override { errors.push_back(text); }
    void sound(const char* name) override { sounds.emplace_back(name); }
    // Returns fixed texts whatever the position, so the calculated columns of the track file are
    // known in advance.
    void transform(double, double, double, std::string& e, std::string& n, std::string& h) override {
        e = "100.00000";
        n = "200.00000";
        h = "300.000";
    }
    bool threeDMode() const override { return true; }
    void plotPoint(double, double) override { ++plotted; }
    void plotReset() override {}
};

using ::vdm::test::nmeaSentence;

class GpsSessionTest : public ::testing::Test {
protected:
    // Qt keeps a reference to argc and uses argv for as long as the application lives, hence the
    // static storage. Only one application object may exist in a process, so an existing one is
    // reused.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_gps";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        ASSERT_TRUE(setdllinit());
    }
    vdm::test::ScratchFolder scratch_;
    // Initialised from the scratch folder, so it must stay declared after it: members are set up
    // in the order of their declaration.
    std::filesystem::path folder_ = scratch_.dir();
};

// An NMEA log replayed through a pseudo-terminal: every RMC sentence end triggers in real time;
// the good ones, of any talker, become records, the one with a broken checksum does not.
TEST_F(GpsSessionTest, ReplayedLogIsTransformedAndRecorded) {
    QuietLinkHost linkHost;
    ReceiverLink link(linkHost);
    DialogStub dialog;
    dialog.box.ellipsoidalHeight = dialog.box.time = dialog.box.satellites = dialog.box.speed = dialog.box.direction =
        dialog.box.transformed = dialog.box.description = dialog.box.realTime = true;
    // The blanks and the semicolon are there on purpose: the record must read "Hof,Nord", trimmed
    // and without the character that separates the columns.
    dialog.description = "  Hof;Nord ";
    // The session refers to the link and the dialog; declared after them, it is destroyed before
    // them.
    GpsSession session(link, dialog);
    session.setTransforming(true);

    test::PtyPair pair;
    ASSERT_TRUE(pair.ready());
    link.setNamedPorts({pair.device("a")});
    link.CHECKPORTS();
    const auto row = std::find(link.portList().begin(), link.portList().end(), pair.device("a"));
    ASSERT_NE(row, link.portList().end());
    // The selection is a row index, and the machine's own ports may be listed too, so the row is
    // looked up only after the list has been built.
    link.selection().port = static_cast<int>(row - link.portList().begin());
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int far = ::open(pair.device("b").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    {
        // A receiver that only reports satellites in view until the link is up.
        std::atomic<bool> stop{false};
        // BUTOEFFNEN holds the test's thread while it listens for a receiver, so the sentences
        // must come from a second thread.
        std::thread talker([&] {
            // Satellites in view carry no position, so this traffic can open the link without
            // adding a point to the track.
            const std::string gsv = nmeaSentence("GPGSV,1,1,00");
            while (!stop) {
                [[maybe_unused]] auto n = ::write(far, gsv.data(), gsv.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        link.BUTOEFFNEN();
        // The flag must be set before the join, or the talker would go on writing and the join
        // would never return.
        stop = true;
        talker.join();
    }
    ASSERT_TRUE(link.isOpen());

    const std::string path = (folder_ / "track.gps").string();
    ASSERT_EQ(session.chooseTrackFile(path, (folder_ / "protocol_vdm.log").string()), 0);
    // The callback answers the question about a file that already exists.
    ASSERT_EQ(session.BUTDATEIOEFFNEN([] { return true; }), 0);
    session.BUTTRIGGSTART();
    ASSERT_TRUE(session.realTime());

    const std::string log = readAll(VELDOMAR_FIXTURES_DIR "/gps/replay.nmea");
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(::write(far, log.data(), log.size()), static_cast<ssize_t>(log.size()));
    // Four displays for three records: the sentence with the broken checksum also produces a
    // display, but no point.
    EXPECT_TRUE(runUntil([&] { return dialog.shown.size() >= 4; }));
    ::close(far);
    EXPECT_EQ(session.badChecksums(), 1u);
    EXPECT_EQ(std::count(dialog.errors.begin(), dialog.errors.end(), 15), 1);
    // The file is closed before it is compared, so that all records are in it.
    ASSERT_EQ(session.BUTDATEISCHLIES(), 0);

    // Positions stay in degrees and minutes: 739.3538 is 7 degrees 39.3538 minutes, and west and
    // south are negative. The last record has neither height nor satellite count, so those columns
    // are empty, but its separators remain.
    EXPECT_EQ(readAll(path),
              "LonGPS;LatGPS;EllHgt;NormHgt;Speed;Direct;Time;NumSat;PointNum;EastCalc;NorthCalc;HgtCalc;Desc\r\n"
              "739.3538;4735.5634;593.40;;22.4000;84.4000;191410.0000;8;1;100.00000;200.00000;300.000;Hof,Nord\r\n"
              "739.3600;4735.5700;594.00;;0.0000;0.0000;191411.0000;9;2;100.00000;200.00000;300.000;Hof,Nord\r\n"
              "-7040.2000;-3345.1000;;;10.0000;180.0000;191413.0000;;3;100.00000;200.00000;300.000;Hof,Nord\r\n");

    // Another program reads the track as CSV with its header: 13 columns, 3 points.
    QProcess ogr;
    // Opens the file read-only and prints a summary of all layers; the separator has to be named
    // because the columns are split by semicolons.
    ogr.start("ogrinfo", {"-ro", "-al", "-so", "-oo", "SEPARATOR=SEMICOLON", QString::fromStdString("CSV:" + path)});
    ASSERT_TRUE(ogr.waitForStarted(-1)) << vdm::test::missingPackage("ogrinfo", "gdal-bin");
    ASSERT_TRUE(ogr.waitForFinished(-1));
    const std::string report = ogr.readAllStandardOutput().toStdString();
    EXPECT_NE(report.find("Feature Count: 3"), std::string::npos) << report;
    int columns = 0;
    // The line break before and the colon after each name make sure that a whole column name is
    // matched, not a part of another one. Each hit adds 1.
    for (const char* name : {"LonGPS", "LatGPS", "EllHgt", "NormHgt", "Speed", "Direct", "Time", "NumSat", "PointNum",
                             "EastCalc", "NorthCalc", "HgtCalc", "Desc"})
        columns += report.find(std::string("\n") + name + ": ") != std::string::npos;
    EXPECT_EQ(columns, 13) << report;
}

// Buffers as the evaluation finds them, and what it makes of them.
TEST_F(GpsSessionTest, EvaluationTakesTheNewestValidSentences) {
    const std::string rmc = nmeaSentence("GPRMC,100000,A,4700.0000,N,00800.0000,E,001.0,045.0,010124,,");
    const std::string rmcVoid = nmeaSentence("GPRMC,100005,V,4701.0000,N,00801.0000,E,009.0,090.0,010124,,");
    const std::string gga = nmeaSentence("GNGGA,100001,4702.0000,N,00802.0000,E,1,07,1.0,500.0,M,48.0,M,,");
    std::string many;
    // Forty sentences with the times 100010 to 100049, of which the last must win.
    for (int i = 0; i < 40; ++i)
        many += nmeaSentence("GPRMC,1000" + std::to_string(10 + i) + ",A,4700.0000,N,00800.0000,E,1.0,0.0,010124,,");
    // A case that is not counted expects empty texts. With a newer GGA, time and position come
    // from it (100001, 802) while speed and direction still come from the RMC; without a usable
    // GGA the satellites read "--". The broken case replaces the two checksum digits before the
    // line end with 00.
    const struct {
        const char* name;
        std::string buffer;
        bool counted;
        std::string time, longitude, speed, direction, satellites;
    } cases[] = {
        {"no RMC", gga, false, "", "", "", "", ""},
        {"GGA newer than RMC", rmc + gga, true, "100001.0000", "802.0000", "1.0000", "45.0000", "7"},
        {"void RMC passed over", rmc + rmcVoid, true, "100000.0000", "800.0000", "1.0000", "45.0000", "--"},
        {"cut-off oldest and unfinished newest", rmc.substr(10) + rmc + gga.substr(0, 20), true, "100000.0000",
         "800.0000", "1.0000", "45.0000", "--"},
        {"newest of many lines", many, true, "100049.0000", "800.0000", "1.0000", "0.0000", "--"},
        {"broken checksum only", rmc.substr(0, rmc.size() - 4) + "00\r\n", false, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuietLinkHost linkHost;
        ReceiverLink link(linkHost);
        DialogStub dialog;
        dialog.box.time = dialog.box.speed = dialog.box.satellites = true;
        GpsSession session(link, dialog);
        std::string& buffer = link.buffer();
        // Puts a full length of blanks in front and then cuts the front off, which leaves exactly
        // kBufferLength characters with the newest text at the end.
        buffer = std::string(ReceiverLink::kBufferLength, ' ') + c.buffer;
        buffer.erase(0, buffer.size() - ReceiverLink::kBufferLength);
        session.CALCULATE();
        // The evaluation blanks the buffer at its full length, so the next one cannot count the
        // same sentence again.
        EXPECT_EQ(link.buffer(), std::string(ReceiverLink::kBufferLength, ' '));
        // A display comes in every case, even when no valid sentence was found; only the point
        // number and error 15 tell the two apart.
        ASSERT_EQ(dialog.shown.size(), 1u);
        const GpsDisplay& d = dialog.shown[0];
        EXPECT_EQ(session.pointNumber(), c.counted ? 1u : 0u);
        EXPECT_EQ(d.time, c.time);
        EXPECT_EQ(d.longitude, c.longitude);
        EXPECT_EQ(d.speed, c.speed);
        EXPECT_EQ(d.direction, c.direction);
        EXPECT_EQ(d.satellites, c.satellites);
        EXPECT_EQ(std::count(dialog.errors.begin(), dialog.errors.end(), 15), c.counted ? 0 : 1);
    }
}

TEST_F(GpsSessionTest, TrackFileRefusesTheProtocolFileAndExtendsWithoutSecondHeader) {
    QuietLinkHost linkHost;
    ReceiverLink link(linkHost);
    DialogStub dialog;
    GpsSession session(link, dialog);
    const std::string protocol = (folder_ / "protocol_vdm.log").string();
    // The refused choice leaves no file name behind, which is why the opening that follows answers
    // 32.
    EXPECT_EQ(session.chooseTrackFile(protocol, protocol), 24);
    EXPECT_TRUE(session.trackFileName().empty());
    EXPECT_EQ(session.BUTDATEIOEFFNEN([] { return true; }), 32);

    const std::string path = (folder_ / "t.gps").string();
    ASSERT_EQ(session.chooseTrackFile(path, protocol), 0);
    ASSERT_EQ(session.BUTDATEIOEFFNEN([] { return true; }), 0);
    // West makes the longitude negative, and no box is ticked, so only position and point number
    // are filled.
    link.buffer() = nmeaSentence("GPRMC,1,A,4735.5634,N,00739.3538,W,0,0,,");
    session.CALCULATE();
    ASSERT_EQ(session.BUTDATEISCHLIES(), 0);
    const std::string first = readAll(path);
    EXPECT_EQ(first, std::string(TrackFile::kHeader) + "\r\n-739.3538;4735.5634;;;;;;;1;;;;\r\n");

    bool asked = false;
    // The comma expression notes that the question was asked and then answers false. The result is
    // still 0, as declining is not an error, but no file is open.
    EXPECT_EQ(session.BUTDATEIOEFFNEN([&] { return asked = true, false; }), 0);  // "No" keeps the file
    EXPECT_TRUE(asked);
    EXPECT_FALSE(session.trackFileOpen());
    dialog.box.extendFile = true;
    // With extendFile set, the file opens although the callback would answer false.
    ASSERT_EQ(session.BUTDATEIOEFFNEN([] { return false; }), 0);
    link.buffer() = nmeaSentence("GPRMC,1,A,4735.5634,S,00739.3538,E,0,0,,");
    session.CALCULATE();
    session.BUTDATEISCHLIES();
    // The point number continues with 2 because it belongs to the session and not to the opened
    // file.
    EXPECT_EQ(readAll(path), first + "739.3538;-4735.5634;;;;;;;2;;;;\r\n");
}

// The simulated receiver: first step from the start position, valid sentences, speed = distance /
// 1.25 s, and positions that stay valid however long it runs.
TEST_F(GpsSessionTest, SimulatedStepsAreValidAndConsistent) {
    SimulationTrack track;
    // A source that returns 0.0 makes the first step exact: the longitude is 1000.0 and the
    // latitude 4000.01, which is 40 degrees and 0.01 minutes.
    double r = 0.0;
    const auto random = [&] { return r; };
    const std::string text = simulateStep(track, "120000", "010124", random);
    EXPECT_DOUBLE_EQ(track.longitude, 1000.0);
    EXPECT_NEAR(track.latitude, 4000.01, 1e-9);

    std::mt19937 generator(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto randomly = [&] { return uniform(generator); };
    // Values are degrees times 100 plus minutes, so plain addition goes wrong at a full degree:
    // 0.01 minutes after 4059.995 must be 4100.005 and not 4060.005.
    const struct {
        const char* name;
        SimulationTrack start;
    } cases[] = {
        {"start", {}}, {"minutes carry", {1059.999, 4059.995, 1.0}}, {"near the pole", {1000.0, 8859.995, 0.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationTrack t = c.start;
        for (int step = 0; step < 3; ++step) {
            // simulateStep changes the track in place, so the start of the step has to be kept for
            // the distance.
            const double lon0 = t.longitude, lat0 = t.latitude;
            const std::string both = simulateStep(t, "120000", "010124", randomly);
            // The GGA comes first and the RMC second; adding 2 leaves the line end with the first
            // sentence.
            const std::size_t split = both.find("\r\n") + 2;
            const std::string gga = both.substr(0, split), rmc = both.substr(split);
            ASSERT_TRUE(nmea::checksumValid(gga) && nmea::checksumValid(rmc)) << both;
            double lon = 0, lat = 0, time = 0, speed = 0, direction = 0, e = 0, n = 0;
            short satellites = 0;
            // The parser is given the sentence without its CR LF, and 2 is the result expected for
            // a complete one.
            ASSERT_EQ(nmea::LESERMC(rmc.substr(0, rmc.size() - 2), lon, lat, time, speed, direction), 2);
            double ggaLon = 0, ggaLat = 0;
            ASSERT_EQ(nmea::LESEGGA(gga.substr(0, gga.size() - 2), ggaLon, ggaLat, e, n, time, satellites), 2);
            EXPECT_NEAR(e - n, 48.0, 1e-9);
            EXPECT_GE(satellites, 4);
            EXPECT_LE(satellites, 7);
            // Minutes stay below 60 and the latitude below the pole.
            EXPECT_LT(std::fmod(lat, 100.0), 60.0);
            EXPECT_LT(std::fmod(lon, 100.0), 60.0);
            EXPECT_LT(lat, 9000.0);
            // Turns degrees and minutes into decimal degrees: 4030.0 becomes 40 + 30 / 60 = 40.5.
            const auto degrees = [](double v) { return std::floor(v / 100.0) + std::fmod(v, 100.0) / 60.0; };
            double distance = 0, azimuth = 0, back = 0;
            // The tolerance is half a unit of the fourth decimal, which leaves room for rounding
            // in the sentence.
            EXPECT_NEAR(lon, t.longitude, 5e-5);
            EXPECT_NEAR(lat, t.latitude, 5e-5);
            // Uses the track's own positions and not the parsed ones, because rounding would show
            // in the speed and direction of so short a step.
            ASSERT_TRUE(vincentyinverse(degrees(lon0), degrees(lat0), degrees(t.longitude), degrees(t.latitude),
                                        distance, azimuth, back, 10));
            // Metres in 1.25 s become knots: 18.5 m is 14.8 m/s, or about 28.8 knots.
            EXPECT_NEAR(speed, distance / 1.25 / 0.51444, 1e-5);
            EXPECT_NEAR(direction, azimuth, 0.005);
        }
    }
}

// With the port closed the simulation drives the same path: points arrive on their own.
TEST_F(GpsSessionTest, SimulationDeliversPointsWithoutReceiver) {
    QuietLinkHost linkHost;
    ReceiverLink link(linkHost);
    DialogStub dialog;
    GpsSession session(link, dialog);
    session.SIMULCHECK();
    session.setSimulation(true);
    // Nothing is written to a port or buffer here; the points come while runUntil lets the event
    // loop run.
    EXPECT_TRUE(runUntil([&] { return dialog.shown.size() >= 2; }));
    // Each simulated display is also a counted point, unlike the displays for invalid input.
    EXPECT_EQ(session.pointNumber(), dialog.shown.size());
    session.setSimulation(false);
    EXPECT_FALSE(dialog.shown.back().longitude.empty());
}

}  // namespace
}  // namespace vdm
