#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <functional>
#include <memory>
#include <tuple>
#include <thread>
#include <unistd.h>

#include "../serial/ptypair.h"
#include "gps/receiverlink.h"
#include "../support/run_until.h"

namespace vdm {
namespace {

using vdm::test::runUntil;

using test::PtyPair;

struct RecordingHost : LinkHost {
    std::vector<std::string> names;
    int selected = -1;
    std::vector<int> errors;
    std::vector<int> notices;
    int found = 0;
    void portListChanged(const std::vector<std::string>& n, int s) override {
        names = n;
        selected = s;
    }
    void statusChanged(int, int) override {}
    void errorMessage(int text) override { errors.push_back(text); }
    void noticeMessage(int text) override { notices.push_back(text); }
    void searchRunning(bool) override {}
    void receiverFound() override { ++found; }
};

// A receiver on the other end of a pseudo-terminal: one sentence every 50 ms until it goes.
class TalkingReceiver {
public:
    explicit TalkingReceiver(const std::string& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY)) {
        thread_ = std::thread([this] {
            const std::string sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
            while (!stop_) {
                [[maybe_unused]] auto n = ::write(fd_, sentence.data(), sentence.size());
                std::unique_lock lock(mutex_);
                wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop_.load(); });
            }
        });
    }
    ~TalkingReceiver() {
        stop_ = true;
        wake_.notify_all();
        thread_.join();
        ::close(fd_);
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

class ReceiverLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_gps";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
    }
    static QCoreApplication* app_;
};
QCoreApplication* ReceiverLinkTest::app_ = nullptr;

TEST_F(ReceiverLinkTest, OffersOnlyRatesThePortCanDo) {
    RecordingHost host;
    ReceiverLink link(host);
    std::vector<long long> rates;
    for (const LineRow& row : link.baudRows()) rates.push_back(row.value);
    EXPECT_EQ(rates, (std::vector<long long>{19200, 9600, 4800, 2400, 1200, 300}));
    ASSERT_GE(link.selection().baud, 0);
    EXPECT_EQ(link.baudRows()[link.selection().baud].value, 4800);
}

TEST_F(ReceiverLinkTest, APseudoTerminalMadeWhileTheLinkRunsJoinsThePortList) {
    RecordingHost host;
    ReceiverLink link(host);
    const std::filesystem::path folder = PtyPair::newFolder();
    ASSERT_FALSE(folder.empty());
    // The user names the terminal before it exists; the refresh finds it once it is made.
    link.setNamedPorts({(folder / "a").string()});
    link.setRefreshIntervalMs(100);
    PtyPair pair(folder);
    ASSERT_TRUE(pair.ready());
    // Listed under the name the user gave it.
    const std::string name = (folder / "a").string();
    ASSERT_TRUE(runUntil([&] { return std::count(host.names.begin(), host.names.end(), name) == 1; }));
    // The newly attached port is the one selected; the other end was never named.
    ASSERT_GT(host.selected, 0);
    EXPECT_EQ(host.names[host.selected - 1], name);
    EXPECT_EQ(std::count(host.names.begin(), host.names.end(), pair.device("a")), 0);
    EXPECT_EQ(std::count(host.names.begin(), host.names.end(), pair.device("b")), 0);
}

TEST_F(ReceiverLinkTest, AFloodOfBytesLeavesTheEventLoopAnswering) {
    // A window that needs a while for each byte it shows (a raw-data monitor on a busy desktop):
    // the bytes come faster than it takes them.
    struct SlowHost : RecordingHost {
        std::size_t read = 0, run = 0, longestRun = 0;  // bytes handled without the loop's turn
        void characterRead(unsigned char) override {
            ++read;
            longestRun = std::max(longestRun, ++run);
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
    } host;
    ReceiverLink link(host);
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    link.setNamedPorts({pair.device("a")});
    link.CHECKPORTS();
    auto row = std::find(link.portList().begin(), link.portList().end(), pair.device("a"));
    ASSERT_NE(row, link.portList().end());
    link.selection().port = static_cast<int>(row - link.portList().begin());
    {
        TalkingReceiver receiver(pair.device("b"));
        link.BUTOEFFNEN();
    }
    ASSERT_TRUE(link.isOpen());

    // Garbage as fast as the terminal takes it, until the test has had its answer (should reading
    // never let go, the test hangs, and ctest's limit ends it).
    std::atomic<bool> answered{false}, floodEnded{false};
    // The writer never blocks for good: once the test stops reading, it must still see its stop.
    const int far = ::open(pair.device("b").c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(far, 0);
    std::thread flood([&] {
        std::string garbage(4096, '\0');
        for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 % 256);
        while (!answered) {
            const ssize_t n = ::write(far, garbage.data(), garbage.size());
            if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            if (n <= 0) {
                pollfd p{far, POLLOUT, 0};
                ::poll(&p, 1, 50);
            }
        }
        floodEnded = true;
    });
    // The event loop gets its turn after every slice of bytes, however many are waiting ...
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { host.run = 0; });
    turn.start();
    ASSERT_TRUE(runUntil([&] { return host.read > 5 * ReceiverLink::kReadSliceBytes; }));
    EXPECT_LE(host.longestRun, ReceiverLink::kReadSliceBytes);
    // ... so an event posted behind the flood is answered while the flood still runs.
    bool answeredDuringFlood = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        answeredDuringFlood = !floodEnded;
        answered = true;
    });
    EXPECT_TRUE(runUntil([&] { return answered.load(); }));
    EXPECT_TRUE(answeredDuringFlood);
    answered = true;
    flood.join();
    ::close(far);
    link.BUTSCHLIESSEN();
    // Each character entered the buffer one by one: it still holds exactly its length.
    EXPECT_EQ(link.buffer().size(), static_cast<std::size_t>(ReceiverLink::kBufferLength));
}

TEST_F(ReceiverLinkTest, OpensATalkingReceiverAndRefusesASilentPort) {
    RecordingHost host;
    ReceiverLink link(host);
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    const std::string device = pair.device("a");
    link.setNamedPorts({device});
    link.CHECKPORTS();
    auto row = std::find(link.portList().begin(), link.portList().end(), device);
    ASSERT_NE(row, link.portList().end());
    link.selection().port = static_cast<int>(row - link.portList().begin());

    link.BUTSCHLIESSEN();  // not open yet
    link.BUTOEFFNEN();     // nobody talks on the other end
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(host.errors, (std::vector<int>{7, 3}));
    EXPECT_EQ(link.portText(), 3);
    EXPECT_EQ(link.gpsText(), 11);

    host.errors.clear();
    {
        TalkingReceiver receiver(pair.device("b"));
        link.BUTOEFFNEN();
        ASSERT_TRUE(link.isOpen());
        EXPECT_EQ(host.found, 1);
        EXPECT_EQ(link.portText(), 4);
        EXPECT_EQ(link.gpsText(), 12);
        EXPECT_NE(link.buffer().find("$GPRMC"), std::string::npos);
        EXPECT_EQ(link.buffer().size(), static_cast<std::size_t>(ReceiverLink::kBufferLength));
        link.BUTOEFFNEN();  // already open
        EXPECT_EQ(host.errors, std::vector<int>{6});
        link.BUTSCHLIESSEN();
    }
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.portText(), 2);
    EXPECT_EQ(link.gpsText(), 11);
}

// Two silent terminals for a search: the link names both, and records every candidate it shows.
class SilentSearch : public ReceiverLinkTest {
protected:
    struct Candidate {
        std::string port;
        long long baud, bits, parity, stop;
        bool operator==(const Candidate&) const = default;
    };
    struct SearchHost : RecordingHost {
        ReceiverLink* link = nullptr;
        std::vector<Candidate> shown;
        std::vector<std::pair<std::string, LineSetting>> refused;
        std::function<void()> onCandidate;
        void lineSettingsChanged() override {
            const auto& s = link->selection();
            if (s.port < 0 || s.baud < 0) return;
            shown.push_back({link->portList()[s.port], link->baudRows()[s.baud].value,
                             ReceiverLink::bitRows()[s.bits].value, ReceiverLink::parityRows()[s.parity].code,
                             ReceiverLink::stopBitRows()[s.stopBits].value});
            if (onCandidate) onCandidate();
        }
        void settingRefused(const std::string& port, LineSetting setting) override {
            refused.emplace_back(port, setting);
        }
        std::vector<std::string> inUse;
        void portInUse(const std::string& port) override { inUse.push_back(port); }
    };

    void SetUp() override {
        ASSERT_TRUE(first_.ready() && second_.ready());
        link_ = std::make_unique<ReceiverLink>(host_);
        host_.link = link_.get();
        link_->setNamedPorts({first_.device("a"), second_.device("a")});
        link_->setReceiverWaitMs(ReceiverLink::kCheckCycleMs);
        link_->CHECKPORTS();
        // The user's choice: the first terminal at 9600 baud, 8 data bits, no parity, 2 stop bits.
        const auto row = std::find(link_->portList().begin(), link_->portList().end(), first_.device("a"));
        ASSERT_NE(row, link_->portList().end());
        ReceiverLink::Selection& s = link_->selection();
        s.port = static_cast<int>(row - link_->portList().begin());
        s.baud = 1;
        s.stopBits = 1;
        chosen_ = s;
        for (const PtyPair* pair : {&first_, &second_}) before_.push_back(test::settingsOf(pair->device("a")));
    }
    // The lists are back on the user's choice, and both terminals have their own settings again.
    void expectLeftAsFound() {
        const ReceiverLink::Selection& s = link_->selection();
        EXPECT_EQ(std::tie(s.port, s.baud, s.bits, s.parity, s.stopBits),
                  std::tie(chosen_.port, chosen_.baud, chosen_.bits, chosen_.parity, chosen_.stopBits));
        ASSERT_FALSE(host_.shown.empty());
        EXPECT_EQ(host_.shown.back(), (Candidate{first_.device("a"), 9600, 8, 0, 2}));
        EXPECT_FALSE(link_->isOpen());
        EXPECT_TRUE(test::settingsOf(first_.device("a")) == before_[0]);
        EXPECT_TRUE(test::settingsOf(second_.device("a")) == before_[1]);
    }

    PtyPair first_, second_;
    SearchHost host_;
    std::unique_ptr<ReceiverLink> link_;
    ReceiverLink::Selection chosen_;
    std::vector<test::LineSettings> before_;
};

TEST_F(SilentSearch, TriesEveryCandidateOnceInOnePassAndSaysNothingAnswered) {
    link_->BUTFINDEN();
    EXPECT_EQ(host_.errors, std::vector<int>{ReceiverLink::kTextNothingAnswered});
    EXPECT_EQ(link_->portText(), 3);
    EXPECT_FALSE(link_->searching());
    // Every rate and line format once on each port, a port's candidates together, the ports from
    // the last row to the first. (The machine's own lines are tried too; they are not ours to list.)
    const std::vector<std::string> ours{first_.device("a"), second_.device("a")};
    std::vector<Candidate> tried;
    for (auto c = host_.shown.begin(); c + 1 < host_.shown.end(); ++c)
        if (std::count(ours.begin(), ours.end(), c->port) != 0) tried.push_back(*c);
    std::vector<Candidate> expected;
    for (auto p = link_->portList().rbegin(); p != link_->portList().rend(); ++p) {
        if (std::count(ours.begin(), ours.end(), *p) == 0) continue;
        for (long long baud : {4800, 9600, 19200, 2400, 1200, 300})
            for (long long bits : {8, 7})
                for (long long parity : {0, 1, 2})
                    for (long long stop : {1, 2}) expected.push_back({*p, baud, bits, parity, stop});
    }
    EXPECT_EQ(tried, expected);
    expectLeftAsFound();
}

TEST_F(SilentSearch, ACancelledSearchLeavesListsAndLinesAsTheUserHadThem) {
    int seen = 0;
    host_.onCandidate = [&] {
        if (++seen == 20) link_->BUTFINDEN();  // the second click
    };
    link_->BUTFINDEN();
    EXPECT_LT(seen, 40);
    // Said as it was: cancelled, the port closed; the user's own doing is no error.
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_EQ(host_.notices, std::vector<int>{ReceiverLink::kTextSearchCancelled});
    EXPECT_EQ(link_->portText(), 2);
    expectLeftAsFound();

    // Opened as chosen, but with a parity: the terminal does not take it, and the report says so.
    host_.errors.clear();
    link_->selection().parity = 1;
    link_->BUTOEFFNEN();
    EXPECT_FALSE(link_->isOpen());
    EXPECT_TRUE(host_.errors.empty());
    ASSERT_EQ(host_.refused.size(), 1u);
    EXPECT_EQ(host_.refused[0], std::make_pair(first_.device("a"), LineSetting::parity));
    EXPECT_TRUE(test::settingsOf(first_.device("a")) == before_[0]);
}

TEST_F(SilentSearch, AChosenLineAnotherProgramTakesStaysChosenAndOpeningSaysItIsInUse) {
    // The machine's own lines come and go as other programs (other tests among them) open them:
    // only this test's terminals are compared.
    const auto ours = [&] {
        std::vector<std::string> own;
        for (const std::string& port : link_->portList())
            if (port == first_.device("a") || port == second_.device("a")) own.push_back(port);
        return own;
    };
    const std::vector<std::string> listed = ours();
    const auto count = [&](const std::string& name) {
        return std::count(link_->portList().begin(), link_->portList().end(), name);
    };
    {
        test::OtherProgram other(first_.device("a"));
        test::OtherProgram another(second_.device("a"));
        ASSERT_TRUE(other.started() && another.started());
        link_->CHECKPORTS();  // as the refresh does while the port is closed
        // The chosen line stays chosen; a line nobody chose leaves the list while it is taken.
        EXPECT_EQ(count(first_.device("a")), 1);
        EXPECT_EQ(count(second_.device("a")), 0);
        ASSERT_GE(link_->selection().port, 0);
        EXPECT_EQ(link_->portList()[link_->selection().port], first_.device("a"));
        link_->BUTOEFFNEN();
        EXPECT_FALSE(link_->isOpen());
        EXPECT_EQ(host_.inUse, std::vector<std::string>{first_.device("a")});
        EXPECT_TRUE(host_.errors.empty());
        EXPECT_EQ(link_->portText(), 2);
        EXPECT_TRUE(other.settingsKept());
    }
    // Free again: the list is as before and opening asks the line (where nobody talks).
    link_->CHECKPORTS();
    EXPECT_EQ(ours(), listed);
    link_->BUTOEFFNEN();
    EXPECT_EQ(host_.errors, std::vector<int>{3});
    EXPECT_EQ(host_.inUse.size(), 1u);

    // A chosen line that went away leaves the list.
    auto gone = std::make_unique<PtyPair>();
    ASSERT_TRUE(gone->ready());
    const std::string goneName = gone->device("a");
    link_->setNamedPorts({first_.device("a"), second_.device("a"), goneName});
    link_->CHECKPORTS();
    ASSERT_EQ(count(goneName), 1);
    link_->selection().port = static_cast<int>(std::find(link_->portList().begin(), link_->portList().end(), goneName) -
                                               link_->portList().begin());
    gone.reset();
    link_->CHECKPORTS();
    EXPECT_EQ(count(goneName), 0);

    // A line replaced by another leaves the count as it was and still shows in the list; the
    // chosen line stays chosen.
    link_->selection().port = static_cast<int>(
        std::find(link_->portList().begin(), link_->portList().end(), first_.device("a")) - link_->portList().begin());
    PtyPair third;
    ASSERT_TRUE(third.ready());
    link_->setNamedPorts({first_.device("a"), third.device("a")});
    link_->CHECKPORTS();
    EXPECT_EQ(count(second_.device("a")), 0);
    EXPECT_EQ(count(third.device("a")), 1);
    ASSERT_GE(link_->selection().port, 0);
    EXPECT_EQ(link_->portList()[link_->selection().port], first_.device("a"));
}

}  // namespace
}  // namespace vdm
