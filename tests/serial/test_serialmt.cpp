/*
 * Runs SERIALMT against one end of a socat pseudo-terminal pair while the test plays the device at
 * the other end. The checks of port names and of failed opens need no pair and stand outside the
 * fixture. A failed call leaves a code and a description in the port object, and the tests read
 * these to tell at which step it failed. Bytes cross the pair with a delay, so a test waits for a
 * notice or for a PENDING count before it judges a read. Listing, locking and restoring of
 * settings are judged by the line's name, from outside the port that holds it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/serialmt.h"
#include "ptypair.h"
#include "../support/file_bytes.h"

namespace vdm {
namespace {

using test::LineSettings;
using test::OtherProgram;
using test::PtyPair;
using test::settingsOf;
using test::waitUntil;
using ::vdm::test::writeAll;

// Gives each test a fresh pair: `ours_` is the name handed to SERIALMT, which opens it itself, and
// `other_` is the far end, already open. Ports are locals of the test body, so they are gone
// before TearDown closes the far end and before `pair_` goes with the fixture.
class SerialPair : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp and skips the test body, but gtest still runs TearDown.
    void SetUp() override {
        ASSERT_TRUE(pair_.ready()) << "socat made no pseudo-terminal pair";
        ours_ = pair_.device("a");
        // O_NONBLOCK is needed by the tests: a read of an empty line returns -1 at once, which
        // ends the drain loop and proves that no echo came. O_NOCTTY keeps the terminal from
        // becoming the test's controlling one.
        other_ = ::open(pair_.device("b").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(other_, 0);
        // Raw here too, whether or not socat has applied its own options yet: the bytes the tests
        // write must arrive as written.
        termios raw{};
        ASSERT_EQ(::tcgetattr(other_, &raw), 0);
        ::cfmakeraw(&raw);
        ASSERT_EQ(::tcsetattr(other_, TCSANOW, &raw), 0);
    }
    void TearDown() override {
        if (other_ >= 0) ::close(other_);
    }
    // The whole text must go in one write, as a short write counts as a failure. The ASSERT
    // returns only from this helper, so the calling test runs on after it.
    void sendFromOther(std::string_view text) {
        ASSERT_EQ(::write(other_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    PtyPair pair_;
    std::string ours_;
    // -1 until the open succeeds, so that TearDown closes nothing after an early failure.
    int other_ = -1;
};

TEST(SerialPortNames, OnlyTheSerialFamiliesAndPseudoTerminalsAreAccepted) {
    // An empty `canonical` means the name is refused. Accepted names lose the blanks around them
    // and the leading zeros of their number: "/dev/ttyACM007" becomes "/dev/ttyACM7".
    const struct {
        const char* name;
        const char* canonical;
    } cases[] = {
        {"/dev/ttyS0", "/dev/ttyS0"},
        {" /dev/ttyUSB3 ", "/dev/ttyUSB3"},
        {"/dev/ttyACM007", "/dev/ttyACM7"},
        {"/dev/pts/12", "/dev/pts/12"},
        {"/dev/ttyS", ""},
        {"/dev/ttyS256", ""},
        {"/dev/ttyUSBx", ""},
        {"/dev/tty", ""},
        {"/dev/pts/../sda", ""},
        {"/etc/passwd", ""},
        {"COM1", ""},
        {"", ""},
        {"/dev/pts/1234567", ""},
        {"/dev/TTYS0", ""},
        {"/dev/rfcomm02", "/dev/rfcomm2"},
        {"/dev/rfcomm", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SERIALMT::canonicalPortName(c.name), c.canonical);
    }
}

// Rows with several bad values fix the order of the checks. With 9600, 8, parity 5, stop 1 the
// answer is "Open Parity", though stop 1 alone gives "Open StopBits" in a later row. /dev/ttyS0
// need not exist, since a failure at the system open would read "Open CreateFile".
TEST(SerialPortOpen, BadSettingsFailBeforeTheSystemOpenInTheirOrder) {
    const struct {
        const char* name;
        long long baud, bits, parity, stop;
        const char* description;
    } cases[] = {
        {"/dev/lp0", 9600, 8, 0, 0, "Open Port"},        {"/dev/ttyS0", 115200, 6, 0, 1, "Open Baudrate"},
        {"/dev/ttyS0", 38400, 8, 0, 0, "Open Baudrate"}, {"/dev/ttyS0", 600, 8, 0, 0, "Open Baudrate"},
        {"/dev/ttyS0", 9600, 6, 9, 1, "Open ByteSize"},  {"/dev/ttyS0", 9600, 8, 5, 1, "Open Parity"},
        {"/dev/ttyS0", 9600, 8, 0, 1, "Open StopBits"},  {"/dev/ttyS9999", 9600, 8, 0, 0, "Open Port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.description);
        SERIALMT port;
        EXPECT_FALSE(port.OPEN(c.name, c.baud, c.bits, c.parity, c.stop));
        EXPECT_FALSE(port.ISOPEN());
        EXPECT_EQ(port.ERRORCODE(), "2");
        std::string description;
        // GETERROR hands the error out once and clears it, so the second call gives 0 and an empty
        // text. ERRORCODE above left it in place.
        EXPECT_EQ(port.GETERROR(description), 2);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(port.GETERROR(description), 0);
        EXPECT_EQ(description, "");
    }
}

TEST(SerialPortOpen, AMissingPortFailsAtTheSystemOpenAndLaterCallsSayNotOpen) {
    SERIALMT port;
    // The name has an accepted form, so it passes the name check that would say "Open Port" and
    // fails only at the system open. The test relies on no pseudo-terminal having this number.
    ASSERT_FALSE(port.OPEN("/dev/pts/65535"));
    EXPECT_EQ(port.ERRORDESC(), "Open CreateFile");
    EXPECT_FALSE(port.ISOPEN());
    EXPECT_FALSE(port.SETPROTOKOL(4800));
    EXPECT_EQ(port.ERRORDESC(), "SetProtokol Port not open");
    EXPECT_FALSE(port.SETTIMEOUT());
    EXPECT_EQ(port.ERRORCODE(), "10");
    EXPECT_FALSE(port.SETBUFFERSIZE());
    EXPECT_EQ(port.ERRORCODE(), "11");
    EXPECT_TRUE(port.CLOSE());
    EXPECT_EQ(port.ERRORCODE(), "11");  // closing a closed port keeps the earlier error
    EXPECT_EQ(port.PENDING(), 0u);
}

TEST_F(SerialPair, BytesFromTheOtherEndArriveThroughTheWatchersNotice) {
    // Atomic so that the callback may count on another thread while the test polls. Declared
    // before the port, which is therefore destroyed first, while the counter the callback refers
    // to still exists.
    std::atomic<int> notices{0};
    SERIALMT port([&](unsigned notice) {
        if (notice == kCommNoticeReceived) ++notices;
    });
    ASSERT_TRUE(port.OPEN(ours_, 4800, 8, 0, 0)) << port.ERRORDESC();
    ASSERT_TRUE(port.SETTIMEOUT(kMaxDword, kMaxDword, 50));
    ASSERT_TRUE(port.ENABLEEVENTS(kCommEventReceived));
    EXPECT_FALSE(port.ENABLEEVENTS(kCommEventReceived));  // one watcher only

    // Raw mode: CR, LF and control bytes pass unchanged, nothing is echoed back.
    const std::string sentence = "$GPRMC,1\r\n\x03\x7f";
    sendFromOther(sentence);
    ASSERT_TRUE(waitUntil([&] { return notices > 0; }));
    // A notice tells only that something came. Waiting for all 12 bytes keeps the READ below from
    // finding a part of them.
    ASSERT_TRUE(waitUntil([&] { return port.PENDING() == sentence.size(); }));
    std::string got;
    EXPECT_TRUE(port.READ(got, sentence.size()));
    EXPECT_EQ(got, sentence);
    char echo;
    EXPECT_EQ(::read(other_, &echo, 1), -1);

    // After the reader took the bytes the watcher announces the next ones.
    const int before = notices;
    sendFromOther("x");
    // Compared with the count taken before sending, not with a fixed number, because the first
    // sentence may have raised more than one notice.
    EXPECT_TRUE(waitUntil([&] { return notices > before; }));
    EXPECT_TRUE(port.DISABLEEVENTS());
    EXPECT_TRUE(port.CLOSE());
    EXPECT_FALSE(port.ISOPEN());
}

TEST_F(SerialPair, ReadsKeepTheirTimeOuts) {
    SERIALMT port;
    ASSERT_TRUE(port.OPEN(ours_, 9600, 8, 0, 2, 0, 0, 100));
    std::string text = "unchanged";
    EXPECT_TRUE(port.READ(text, 5));  // nothing came: true, the string stays
    EXPECT_EQ(text, "unchanged");
    sendFromOther("abc");
    // With all three bytes waiting, the short read below comes from asking for 5, not from bytes
    // still on their way.
    ASSERT_TRUE(waitUntil([&] { return port.PENDING() == 3; }));
    // A partial read fails yet still replaces the string with what came, unlike the empty read
    // above, which succeeds and leaves it alone.
    EXPECT_FALSE(port.READ(text, 5));
    EXPECT_EQ(port.ERRORDESC(), "Read Mem2String");
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(port.READ(text, 0));
}

TEST_F(SerialPair, ASecondOpenOfTheSamePortFails) {
    SERIALMT first;
    SERIALMT second;
    ASSERT_TRUE(first.OPEN(ours_));
    EXPECT_FALSE(second.OPEN(ours_));
    EXPECT_EQ(second.ERRORCODE(), "2");
    EXPECT_EQ(second.ERRORDESC(), "Open CreateFile");
    EXPECT_TRUE(first.CLOSE());
    // The object whose open failed is used again, so a refused OPEN must leave nothing behind that
    // blocks the next one.
    EXPECT_TRUE(second.OPEN(ours_)) << second.ERRORDESC();
}

TEST_F(SerialPair, AWriteThatTimesOutLeavesThePortUsable) {
    SERIALMT port;
    ASSERT_TRUE(port.OPEN(ours_));
    // Nobody reads the other end: the terminal's queue fills and the write gives up.
    const std::string block(1 << 20, 'w');
    EXPECT_FALSE(port.WRITE(block));
    EXPECT_EQ(port.ERRORDESC(), "Write incomplete");
    EXPECT_FALSE(port.ISWRITING());
    // The cancelled transfer sent nothing more; drain the other end and write again.
    char sink[4096];
    // Ends when the non-blocking read finds nothing more.
    while (::read(other_, sink, sizeof sink) > 0) {
    }
    EXPECT_TRUE(port.WRITE("$PSRF,ok\r\n")) << port.ERRORDESC();
    std::string got;
    ASSERT_TRUE(waitUntil([&] {
        ssize_t n = ::read(other_, sink, sizeof sink);
        if (n > 0) got.append(sink, static_cast<std::size_t>(n));
        return got.find("\r\n") != std::string::npos;
    }));
    // Only the last 10 bytes, the length of the sentence, are compared, since some of the block's
    // 'w' bytes may arrive after the drain and stand in front. The block holds no line end, so the
    // wait above can end only on the sentence's own.
    EXPECT_EQ(got.substr(got.size() - 10), "$PSRF,ok\r\n");
}

TEST_F(SerialPair, ThePortListOpensNothingAndOffersOnlyNamedFreePseudoTerminals) {
    SERIALMT probe;
    // Tells whether `ours_` is offered when the user has named the given ports.
    const auto listed = [&](std::vector<std::string> named) {
        const auto ports = probe.FINDALLPORTS(named);
        return std::find(ports.begin(), ports.end(), ours_) != ports.end();
    };
    EXPECT_FALSE(listed({}));
    // Naming other paths does not bring in a pseudo-terminal that was not named itself.
    EXPECT_FALSE(listed({"/dev/pts/65535", "/etc/passwd", ""}));
    EXPECT_TRUE(listed({ours_}));
    EXPECT_FALSE(probe.ISOPEN());

    // Held by a port of ours (exclusive): left out until it is free again.
    {
        SERIALMT holder;
        ASSERT_TRUE(holder.OPEN(ours_));
        EXPECT_FALSE(listed({ours_}));
    }
    EXPECT_TRUE(listed({ours_}));

    // Locked by the lock-file convention: left out while the owner runs, and refused by OPEN.
    const std::string lockFile = "/run/lock/LCK.." + ours_.substr(5).replace(3, 1, "_");
    // For /dev/pts/12 the file is LCK..pts_12: "/dev/" is cut off and the slash becomes an
    // underscore. The stream is a temporary that closes at the end of the condition, so the
    // process number is on disk before the list is made. This process is the running owner. Where
    // the file cannot be written, these checks are skipped.
    if (std::ofstream(lockFile) << "      " << ::getpid() << "\n") {
        EXPECT_FALSE(listed({ours_}));
        SERIALMT port;
        EXPECT_FALSE(port.OPEN(ours_));
        EXPECT_EQ(port.ERRORDESC(), "Open CreateFile");
        writeAll(lockFile, "9999999\n");  // no such process: a stale lock
        EXPECT_TRUE(listed({ours_}));
        std::filesystem::remove(lockFile);
    }
}

TEST_F(SerialPair, TheLineGetsItsOwnSettingsBackHoweverThePortEnds) {
    const LineSettings before = settingsOf(ours_);
    // Without a successful first reading the comparisons below would prove nothing.
    ASSERT_TRUE(before.read);
    const struct {
        const char* name;
        std::function<void(SERIALMT&)> use;  // the port is open when it starts
        bool close;                          // CLOSE, else the object simply goes
    } cases[] = {
        {"opened and closed", [](SERIALMT&) {}, true},
        {"other settings, then closed", [](SERIALMT& p) { EXPECT_TRUE(p.SETPROTOKOL(300, 8, 0, 2)); }, true},
        {"a refused setting, then closed", [](SERIALMT& p) { EXPECT_FALSE(p.SETPROTOKOL(1200, 8, 1, 2)); }, true},
        {"other settings, object gone", [](SERIALMT& p) { EXPECT_TRUE(p.SETPROTOKOL(2400, 8, 0, 0)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope ends the port before the settings are compared, which is the only
            // close the last case gets.
            SERIALMT port;
            ASSERT_TRUE(port.OPEN(ours_, 19200)) << port.ERRORDESC();
            c.use(port);
            if (c.close) {
                EXPECT_TRUE(port.CLOSE());
            }
        }
        EXPECT_TRUE(settingsOf(ours_) == before);
    }
}

// A pseudo-terminal keeps 8 data bits without parity whatever it is asked, so these two settings
// can be refused without hardware. With parity 2 and stop 2 together the parity is named, as stop
// 2 alone is taken.
TEST_F(SerialPair, ASettingThePseudoTerminalDoesNotTakeIsNamed) {
    const struct {
        long long baud, bits, parity, stop;
        LineSetting refused;
    } cases[] = {
        {4800, 8, 0, 0, LineSetting::none},     {300, 8, 0, 2, LineSetting::none},
        {9600, 8, 1, 0, LineSetting::parity},   {9600, 8, 2, 2, LineSetting::parity},
        {9600, 7, 0, 0, LineSetting::dataBits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " " + std::to_string(c.bits) + " " + std::to_string(c.parity) + " " +
                     std::to_string(c.stop));
        SERIALMT port;
        const bool ok = c.refused == LineSetting::none;
        EXPECT_EQ(port.OPEN(ours_, c.baud, c.bits, c.parity, c.stop), ok);
        EXPECT_EQ(port.refusedSetting(), c.refused);
        EXPECT_EQ(port.ERRORDESC(), ok ? "" : "Open SetCommState");
        // Held after a refused setting, as after any failure behind the system open.
        ASSERT_TRUE(port.ISOPEN());
        // The open port must judge the same settings as OPEN did, and a good setting afterwards
        // must clear the refusal.
        EXPECT_EQ(port.SETPROTOKOL(c.baud, c.bits, c.parity, c.stop), ok) << port.ERRORDESC();
        EXPECT_EQ(port.refusedSetting(), c.refused) << port.ERRORDESC();
        EXPECT_TRUE(port.SETPROTOKOL(4800, 8, 0, 0));
        EXPECT_EQ(port.refusedSetting(), LineSetting::none);
        EXPECT_TRUE(port.CLOSE());
    }
}

TEST_F(SerialPair, ALineAnotherProgramHoldsIsNeitherListedNorOpened) {
    SERIALMT probe;
    const auto listed = [&](const std::string& name) {
        const auto ports = probe.FINDALLPORTS({name});
        return std::find(ports.begin(), ports.end(), name) != ports.end();
    };
    // The program that made the terminal holds it, and offers it: that is no use of it.
    ASSERT_TRUE(listed(ours_));
    {
        OtherProgram other(ours_);
        ASSERT_TRUE(other.started());
        EXPECT_FALSE(listed(ours_));
        SERIALMT port;
        EXPECT_FALSE(port.OPEN(ours_));
        EXPECT_EQ(port.ERRORDESC(), "Open CreateFile");
        // A busy line and a missing one both fail with "Open CreateFile"; lineInUse and lineExists
        // tell them apart.
        EXPECT_TRUE(port.lineInUse());
        EXPECT_TRUE(SERIALMT::lineExists(ours_));
        EXPECT_FALSE(port.ISOPEN());
        // The refused OPEN must not have changed the line's settings under the program that holds
        // it.
        EXPECT_TRUE(other.settingsKept());
    }
    EXPECT_TRUE(listed(ours_));
    // A line held by another port object of this program is in use as well; a missing one is not.
    SERIALMT first;
    SERIALMT second;
    ASSERT_TRUE(first.OPEN(ours_));
    EXPECT_FALSE(second.OPEN(ours_));
    EXPECT_TRUE(second.lineInUse());
    EXPECT_FALSE(second.OPEN("/dev/pts/65535"));
    // The answer belongs to the latest OPEN: true after the busy line, false again after the
    // missing one.
    EXPECT_FALSE(second.lineInUse());
    EXPECT_FALSE(SERIALMT::lineExists("/dev/pts/65535"));
    EXPECT_TRUE(first.CLOSE());
    EXPECT_TRUE(second.OPEN(ours_));
    EXPECT_FALSE(second.lineInUse());
}

TEST_F(SerialPair, ALinkTheUserNamedIsListedAndOpenedUnderItsName) {
    const std::filesystem::path folder = PtyPair::newFolder();
    ASSERT_FALSE(folder.empty());
    const std::string link = (folder / "gps0").string(), notALine = (folder / "notes").string();
    std::filesystem::create_symlink(ours_, link);
    std::filesystem::create_symlink("/etc/passwd", notALine);
    SERIALMT port;
    // Named twice, under the link and under the device: shown once, under the first name given.
    const auto ports = port.FINDALLPORTS({link, ours_, notALine});
    EXPECT_EQ(std::count(ports.begin(), ports.end(), link), 1);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), ours_), 0);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), notALine), 0);
    EXPECT_EQ(SERIALMT::devicePath(link), ours_);
    EXPECT_EQ(SERIALMT::devicePath(notALine), "");
    // The name check goes by the text alone and refuses the link, while devicePath follows it to
    // the device. OPEN accepts the link all the same.
    EXPECT_EQ(SERIALMT::canonicalPortName(link), "");
    EXPECT_FALSE(port.OPEN(notALine));
    // "Open Port" shows that a link to something other than a line is turned away before the
    // system open.
    EXPECT_EQ(port.ERRORDESC(), "Open Port");
    ASSERT_TRUE(port.OPEN(link)) << port.ERRORDESC();
    // Bytes sent from the far end prove that the link led to this pair's line.
    sendFromOther("$GP");
    ASSERT_TRUE(waitUntil([&] { return port.PENDING() == 3; }));
    EXPECT_TRUE(port.CLOSE());
    // Removes the links themselves and does not follow them to their targets.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vdm
