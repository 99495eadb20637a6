// The GPS dialog's link to its receiver (see receiverlink.h).
#include "gps/receiverlink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>

namespace vdm {
namespace {

// The serial watcher's notice, posted to the link from the watcher thread.
const QEvent::Type kCommNoticeEvent = static_cast<QEvent::Type>(QEvent::User + 0x44);

class CommNoticeEvent : public QEvent {
public:
    explicit CommNoticeEvent(unsigned notice) : QEvent(kCommNoticeEvent), notice(notice) {}
    unsigned notice;
};

// All rates of the dialog's list, with their codes; the link offers those the port can do.
constexpr LineRow kAllBaudRows[] = {{115200, 1}, {57600, 2}, {38400, 3}, {19200, 4}, {9600, 5},
                                    {4800, 6},   {2400, 7},  {1200, 8},  {600, 9},   {300, 10}};
// The search tries the rates in this order of codes.
constexpr int kSearchBaudCodes[] = {6, 5, 4, 3, 2, 1, 7, 8, 9, 10};
constexpr int kDefaultBaudCode = 6;

// Link settings, the same for opening and every search candidate: a read returns at once with what
// is there, or waits at most 50 ms for the first byte.
constexpr std::uint32_t kLinkReadConstantMs = 50;
constexpr long long kLinkReceiveQueueBytes = 128;

// Texts of the dialog's list.
constexpr int kTextClosed = 2, kTextNoReceiver = 3, kTextLinked = 4, kTextAlreadyOpen = 6, kTextPortNotOpen = 7,
              kTextGpsNone = 11, kTextGpsFound = 12, kTextNoPorts = 50;

// A "$" followed by a two-letter talker ("$GP", "$GN", "$GL", ...): a receiver is talking.
bool hasSentenceStart(const std::string& text) {
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (std::size_t at = text.find('$'); at != std::string::npos && at + 2 < text.size(); at = text.find('$', at + 1))
        if (upper(text[at + 1]) && upper(text[at + 2])) return true;
    return false;
}

}  // namespace

void LinkHost::settingRefused(const std::string& /*port*/, LineSetting /*setting*/) { errorMessage(kTextNoReceiver); }
void LinkHost::portInUse(const std::string& /*port*/) { errorMessage(kTextNoReceiver); }
void LinkHost::noSecondPort(const std::string& /*port*/) { errorMessage(kTextNoPorts); }

const std::vector<LineRow>& ReceiverLink::bitRows() {
    static const std::vector<LineRow> rows{{8, 1}, {7, 2}};
    return rows;
}
const std::vector<LineRow>& ReceiverLink::parityRows() {
    static const std::vector<LineRow> rows{{0, 0}, {1, 1}, {2, 2}};
    return rows;
}
const std::vector<LineRow>& ReceiverLink::stopBitRows() {
    // One and two stop bits, shown as such; the port takes the code.
    static const std::vector<LineRow> rows{{1, 0}, {2, 2}};
    return rows;
}

ReceiverLink::ReceiverLink(LinkHost& host, QObject* parent)
    : QObject(parent),
      host_(&host),
      // postEvent is safe from any thread and the link outlives the port's watcher (the port is a
      // member and stops its watcher before the link goes).
      // One notice waits in the queue at most: several would be handled in one go, a slice each,
      // and keep the loop from its other events as long.
      port_([this](unsigned notice) {
          if (notice == kCommNoticeReceived && noticeQueued_.exchange(true)) return;
          QCoreApplication::postEvent(this, new CommNoticeEvent(notice));
      }),
      buffer_(kBufferLength, ' ') {
    const auto& accepted = SERIALMT::acceptedBaudRates();
    for (const LineRow& row : kAllBaudRows)
        if (std::find(accepted.begin(), accepted.end(), row.value) != accepted.end()) baudRows_.push_back(row);
    for (std::size_t i = 0; i < baudRows_.size(); ++i)
        if (baudRows_[i].code == kDefaultBaudCode) selection_.baud = static_cast<int>(i);
    CHECKPORTS();
    connect(&portTimer_, &QTimer::timeout, this, [this] {
        if (!port_.ISOPEN() && !searching_) CHECKPORTS();
    });
    portTimer_.start(kPortListRefreshMs);
}

ReceiverLink::~ReceiverLink() {
    portTimer_.stop();
    port_.CLOSE();
    port_.DISABLEEVENTS();
    QCoreApplication::removePostedEvents(this, kCommNoticeEvent);
}

bool ReceiverLink::event(QEvent* e) {
    if (e->type() == kCommNoticeEvent) {
        if (static_cast<CommNoticeEvent*>(e)->notice == kCommNoticeReceived) {
            // Cleared before the read: bytes that come during it get a notice of their own.
            noticeQueued_ = false;
            readWaiting();
        }
        return true;
    }
    return QObject::event(e);
}

void ReceiverLink::readWaiting() {
    // One notice may find many bytes waiting, or none when an earlier notice drained them. One
    // slice per notice: the read wakes the port's watcher, which announces what is left, and the
    // events that came meanwhile run first.
    std::size_t waiting = port_.ISOPEN() ? port_.PENDING() : 0;
    if (waiting == 0) return;
    std::string slice;
    if (waiting > kBacklogLimitBytes) {
        // Bytes the window could not show in time: only the newest slice is worth reading.
        std::size_t drop = waiting - kReadSliceBytes;
        while (drop > 0 && port_.ISOPEN()) {
            slice.clear();
            if (!port_.READ(slice, std::min(drop, kBacklogLimitBytes)) && slice.empty()) break;
            drop -= std::min(drop, slice.size());
        }
        waiting = std::min<std::size_t>(port_.PENDING(), kReadSliceBytes);
        if (waiting == 0) return;
    }
    slice.clear();
    port_.READ(slice, std::min(waiting, kReadSliceBytes));
    if (dropReceived_) return;
    for (const char byte : slice) {
        const auto c = static_cast<unsigned char>(byte);
        host_->characterRead(c);
        if (c >= 32 || c == '\r' || c == '\n') {
            buffer_.erase(0, 1);
            buffer_.push_back(byte);
            if (accepted_) accepted_(byte);
        }
        // A close during the handling (a measurement that ended the link) ends the slice.
        if (!port_.ISOPEN()) break;
    }
}

void ReceiverLink::abandon() {
    static struct : LinkHost {
        void portListChanged(const std::vector<std::string>&, int) override {}
        void statusChanged(int, int) override {}
        void errorMessage(int) override {}
        void noticeMessage(int) override {}
        void searchRunning(bool) override {}
    } inert;
    host_ = &inert;
    cancel_ = true;
    portTimer_.stop();
    port_.CLOSE();
}

void ReceiverLink::processEventsFor(int ms) {
    ++waits_;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    --waits_;
}

void ReceiverLink::showStatus(int portText, int gpsText) {
    textPort_ = portText;
    textGps_ = gpsText;
    host_->statusChanged(portText, gpsText);
}

bool ReceiverLink::receiverCheck() {
    port_.SETTIMEOUT(kMaxDword, kMaxDword, kLinkReadConstantMs);
    port_.SETBUFFERSIZE(kLinkReceiveQueueBytes);
    port_.ENABLEEVENTS(kCommEventReceived);
    buffer_.assign(kBufferLength, ' ');
    for (int cycle = 0; cycle < checkCycles_; ++cycle) {
        processEventsFor(kCheckCycleMs);
        // A close clicked meanwhile ends the wait: there is no receiver to hear any more.
        if (!port_.ISOPEN()) return false;
        if (hasSentenceStart(buffer_) && buffer_.find('\n') != std::string::npos) return true;
    }
    return false;
}

void ReceiverLink::BUTOEFFNEN(bool messages) {
    if (port_.ISOPEN()) {
        host_->errorMessage(kTextAlreadyOpen);
        return;
    }
    if (ports_.empty()) {
        host_->errorMessage(kTextNoPorts);
        return;
    }
    const Selection s = selection_;
    const auto valid = [](int row, std::size_t size) { return row >= 0 && static_cast<std::size_t>(row) < size; };
    // A list without a current row has no setting to give: the open fails like a wrong setting.
    bool linked = false;
    bool inUse = false;
    LineSetting refused = LineSetting::none;
    if (valid(s.port, ports_.size()) && valid(s.baud, baudRows_.size()) && valid(s.bits, bitRows().size()) &&
        valid(s.parity, parityRows().size()) && valid(s.stopBits, stopBitRows().size())) {
        if (port_.OPEN(ports_[s.port], baudRows_[s.baud].value, bitRows()[s.bits].value, parityRows()[s.parity].code,
                       stopBitRows()[s.stopBits].code)) {
            linked = receiverCheck();
        } else {
            refused = port_.refusedSetting();
            inUse = port_.lineInUse();
        }
        // An open that failed after the system open still holds the port: release it, so that
        // the port list keeps refreshing and the next open is not refused as "already open".
        if (!linked && port_.ISOPEN()) port_.CLOSE();
    }
    if (linked) {
        host_->portStateChanged(true);
        showStatus(kTextLinked, kTextGpsFound);
        host_->receiverFound();
    } else if (messages && inUse) {
        // Nobody was asked: the line belongs to another program for now.
        showStatus(kTextClosed, kTextGpsNone);
        host_->portInUse(ports_[s.port]);
    } else if (messages) {
        showStatus(kTextNoReceiver, kTextGpsNone);
        if (refused != LineSetting::none)
            host_->settingRefused(ports_[s.port], refused);
        else
            host_->errorMessage(kTextNoReceiver);
    }
}

void ReceiverLink::CHECKPORTS() {
    if (port_.ISOPEN() || searching_) return;
    std::vector<std::string> found = port_.FINDALLPORTS(namedPorts_);
    ++listings_;
    // The user's choice stays while another program holds its line: the line is still there, only
    // not free, and opening it says so. A line that went away leaves the list.
    if (portsBuilt_ && selection_.port >= 0 && static_cast<std::size_t>(selection_.port) < ports_.size()) {
        const std::string& chosen = ports_[selection_.port];
        if (std::find(found.begin(), found.end(), chosen) == found.end() && SERIALMT::lineExists(chosen))
            found.insert(found.begin() + std::min<std::ptrdiff_t>(selection_.port, std::ssize(found)), chosen);
    }
    // Compared whole, not by count: a line replaced by another leaves the count as it was.
    if (portsBuilt_ && found == ports_) return;
    int selected = 0;
    if (portsBuilt_ && found.size() > ports_.size()) {
        for (std::size_t i = 0; i < found.size() && selected == 0; ++i)
            if (std::find(ports_.begin(), ports_.end(), found[i]) == ports_.end()) selected = static_cast<int>(i) + 1;
    } else if (portsBuilt_) {
        const std::string current = selection_.port >= 0 && static_cast<std::size_t>(selection_.port) < ports_.size()
                                        ? ports_[selection_.port]
                                        : "";
        selected = 1;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (!current.empty() && found[i].starts_with(current)) {
                selected = static_cast<int>(i) + 1;
                break;
            }
        if (found.empty()) selected = 0;
    }
    ports_ = std::move(found);
    portsBuilt_ = true;
    selection_.port = selected - 1;
    host_->portListChanged(ports_, selected);
}

void ReceiverLink::BUTFINDEN() {
    // One port is no search: there is nothing to try but the line the user can open directly.
    if (ports_.size() < 2) {
        if (ports_.empty())
            host_->errorMessage(kTextNoPorts);
        else
            host_->noSecondPort(ports_.front());
        return;
    }
    cancel_ = false;
    if (searching_) {
        cancel_ = true;  // a second click while the search runs
        return;
    }
    searching_ = true;
    host_->searchRunning(true);
    const Selection chosen = selection_;
    BUTOEFFNEN(false);
    if (!port_.ISOPEN()) {
        if (searchCandidates()) {
            host_->portStateChanged(true);
            showStatus(kTextLinked, kTextGpsFound);
            host_->receiverFound();
        } else {
            // The last candidate tried means nothing to the user: the lists show their choice again.
            selection_ = chosen;
            host_->lineSettingsChanged();
            if (cancel_) {
                showStatus(kTextClosed, kTextGpsNone);
                host_->noticeMessage(kTextSearchCancelled);
            } else {
                showStatus(kTextNoReceiver, kTextGpsNone);
                host_->errorMessage(kTextNothingAnswered);
            }
        }
    }
    host_->searchRunning(false);
    searching_ = false;
    cancel_ = false;
    processEventsFor(0);
}

bool ReceiverLink::searchCandidates() {
    // The line formats as rows of the bit, parity and stop-bit lists, in list order (8N1 first).
    struct Format {
        int bits, parity, stopBits;
    };
    std::vector<Format> formats;
    for (std::size_t bits = 0; bits < bitRows().size(); ++bits)
        for (std::size_t parity = 0; parity < parityRows().size(); ++parity)
            for (std::size_t stop = 0; stop < stopBitRows().size(); ++stop)
                formats.push_back({static_cast<int>(bits), static_cast<int>(parity), static_cast<int>(stop)});

    for (std::size_t p = ports_.size(); p-- > 0 && !cancel_;) {
        selection_.port = static_cast<int>(p);
        if (!port_.OPEN(ports_[p])) {
            if (port_.ISOPEN()) port_.CLOSE();
            processEventsFor(0);
            continue;
        }
        bool ended = false;
        for (const int code : kSearchBaudCodes) {
            const auto row =
                std::find_if(baudRows_.begin(), baudRows_.end(), [code](const LineRow& r) { return r.code == code; });
            if (row == baudRows_.end()) continue;  // a rate the port cannot do
            selection_.baud = static_cast<int>(row - baudRows_.begin());
            for (const Format& format : formats) {
                ended = cancel_ || !port_.ISOPEN();
                if (ended) break;
                selection_.bits = format.bits;
                selection_.parity = format.parity;
                selection_.stopBits = format.stopBits;
                host_->lineSettingsChanged();
                // A format the line does not take costs no wait.
                if (port_.SETPROTOKOL(row->value, bitRows()[format.bits].value, parityRows()[format.parity].code,
                                      stopBitRows()[format.stopBits].code) &&
                    receiverCheck())
                    return true;
                processEventsFor(0);
            }
            if (ended) break;
        }
        // Closing gives the line back with the settings it had before the search.
        if (port_.ISOPEN()) port_.CLOSE();
    }
    return false;
}

void ReceiverLink::BUTSCHLIESSEN() {
    if (!port_.ISOPEN()) {
        host_->errorMessage(kTextPortNotOpen);
        return;
    }
    port_.CLOSE();
    host_->portStateChanged(false);
    showStatus(kTextClosed, kTextGpsNone);
}

}  // namespace vdm
