// The GPS dialog's link to its receiver: the list of ports (refreshed every 6 s while the port is
// closed), opening with the chosen line settings, the search over ports and settings, and closing.
// Owns the serial port and the receive buffer the receiver check reads; knows nothing of widgets:
// the dialog shows what the link reports through LinkHost.
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/serialmt.h"

namespace vdm {

// What the dialog does for the link. Text numbers are those of the dialog's own text list.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    // The port list was rebuilt; `selected` is the 1-based row to select, 0 none.
    virtual void portListChanged(const std::vector<std::string>& names, int selected) = 0;
    // The search shows the candidate it tries in the drop-down lists.
    virtual void lineSettingsChanged() {}
    virtual void statusChanged(int portText, int gpsText) = 0;
    virtual void errorMessage(int text) = 0;
    // What the user did, not what failed (a search the user cancelled).
    virtual void noticeMessage(int text) = 0;
    // Opening failed because the line did not take one of the chosen settings: say which. Unless
    // the host says more, this is the report of a receiver that could not be reached.
    virtual void settingRefused(const std::string& port, LineSetting setting);
    // Opening failed because another program holds the chosen line: say so, naming it. Unless the
    // host says more, this is the report of a receiver that could not be reached.
    virtual void portInUse(const std::string& port);
    // A search was asked for with only this port listed: there is no second port to try. Unless
    // the host says more, this is the report of a list without ports.
    virtual void noSecondPort(const std::string& port);
    // Search begins (true) or ends (false): lock or unlock the rest of the program and the
    // dialog's controls, and give the search button its caption text 38 or 37.
    virtual void searchRunning(bool running) = 0;
    // A receiver answered: play the sound, reset the point number, start what follows a link.
    virtual void receiverFound() {}
    // The port state changed (simulation check, trigger stop on close).
    virtual void portStateChanged(bool open) { (void)open; }
    // Each character read from the port, before any filtering (the raw-data monitor).
    virtual void characterRead(unsigned char) {}
};

// One row of each line-setting list: what is shown and the code kept in the settings string.
struct LineRow {
    long long value;  // what the list shows: baud rate, data bits, parity code, stop bits
    int code;         // kept in the settings string; the parity and stop-bit codes go to the port
};

class ReceiverLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kBufferLength = 1024;
    static constexpr int kPortListRefreshMs = 6000;
    static constexpr int kCheckCycles = 110;
    static constexpr int kCheckCycleMs = 10;
    // Text of the search that tried every candidate once and heard nothing.
    static constexpr int kTextNothingAnswered = 43;
    // Text of the search the user cancelled.
    static constexpr int kTextSearchCancelled = 48;
    // Received bytes handled per notice of the port: the rest waits for the next notice, so that
    // a flood of bytes never keeps the window from its other events.
    static constexpr std::size_t kReadSliceBytes = 1024;
    // A backlog beyond this is more than the window can show (the terminal's own queue holds about
    // 4 KB): its oldest bytes are dropped, so that what is shown stays current.
    static constexpr std::size_t kBacklogLimitBytes = 2 * kReadSliceBytes;

    explicit ReceiverLink(LinkHost& host, QObject* parent = nullptr);
    ~ReceiverLink() override;

    // The four line-setting lists; the baud list holds only rates the port can do.
    const std::vector<LineRow>& baudRows() const { return baudRows_; }
    static const std::vector<LineRow>& bitRows();
    static const std::vector<LineRow>& parityRows();
    static const std::vector<LineRow>& stopBitRows();
    const std::vector<std::string>& portList() const { return ports_; }
    // How often the ports were listed so far.
    int listings() const { return listings_; }

    // Current rows (0-based; -1 none) of the five lists, as the dialog's drop-down lists hold them.
    struct Selection {
        int port = -1, baud = -1, bits = 0, parity = 0, stopBits = 0;
    };
    Selection& selection() { return selection_; }

    // Pseudo-terminals the user named: only these of their kind appear in the port list.
    void setNamedPorts(std::vector<std::string> names) { namedPorts_ = std::move(names); }
    // The period of the port-list refresh (tests shorten it).
    void setRefreshIntervalMs(int ms) { portTimer_.start(ms); }
    // How long the receiver check listens for each candidate (tests shorten it).
    void setReceiverWaitMs(int ms) { checkCycles_ = std::max(1, ms / kCheckCycleMs); }

    void BUTOEFFNEN(bool messages = true);
    void CHECKPORTS();
    void BUTFINDEN();
    void BUTSCHLIESSEN();

    bool isOpen() const { return port_.ISOPEN(); }
    bool searching() const { return searching_; }
    // A wait that lets events run is on the stack (a receiver check or a search): whoever owns
    // the link must not delete it before the wait has returned.
    bool waiting() const { return waits_ > 0; }
    // The owner goes: the running search stops at its next look, the port closes, the port list
    // no longer refreshes and nothing more is reported to the host.
    void abandon();
    SERIALMT& port() { return port_; }
    const std::string& buffer() const { return buffer_; }
    // The receive buffer for the evaluation and the simulation, which read, replace and reset it.
    std::string& buffer() { return buffer_; }
    // Called with every character that entered the buffer, after it entered.
    void setAcceptedSink(std::function<void(char)> sink) { accepted_ = std::move(sink); }
    // While set (the simulation runs) received characters are read and dropped.
    void setDropReceived(bool drop) { dropReceived_ = drop; }
    int portText() const { return textPort_; }
    int gpsText() const { return textGps_; }

protected:
    bool event(QEvent* e) override;

private:
    bool receiverCheck();
    // One pass over the ports (last to first) and, on each, the rates and line formats; true when
    // a receiver answered (the port stays open), false when none did or the search was cancelled.
    bool searchCandidates();
    void readWaiting();
    void showStatus(int portText, int gpsText);
    // Lets waiting events run for about `ms` milliseconds (receive path, clicks, timers).
    void processEventsFor(int ms);

    LinkHost* host_;
    std::atomic<bool> noticeQueued_{false};  // set on the port watcher's thread, cleared on ours
    SERIALMT port_;
    std::vector<LineRow> baudRows_;
    std::vector<std::string> ports_;
    bool portsBuilt_ = false;
    Selection selection_;
    std::string buffer_;
    bool searching_ = false;
    bool dropReceived_ = false;
    std::function<void(char)> accepted_;
    bool cancel_ = false;
    int waits_ = 0;
    int listings_ = 0;
    int checkCycles_ = kCheckCycles;
    std::vector<std::string> namedPorts_;
    int textPort_ = 2;
    int textGps_ = 11;
    QTimer portTimer_;
};

}  // namespace vdm
