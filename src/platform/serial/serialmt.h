// Serial port of the GPS receiver on POSIX terminals: raw line settings, read and write with
// time-outs, and a watcher thread that announces received characters to its owner. Owns the port's
// descriptor and the watcher; knows nothing of windows (the owner's notice sink does the posting).
//
// Port names are device paths of the serial families and of pseudo-terminals: /dev/ttyS<n>,
// /dev/ttyUSB<n>, /dev/ttyACM<n>, /dev/rfcomm<n>, /dev/pts/<n>. Failures are a false result plus a code and a fixed
// English description (codes 2 to 11, see ERRORCODE); no operation throws or shows a message.
// Every method runs on the owner's thread; the watcher only calls the notice sink.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct termios;

namespace vdm {

// Called on the watcher thread; must be safe to call from there (e.g. post an event).
// Its argument is the notice: kCommNoticeReceived when characters arrived.
using CommNoticeSink = std::function<void(unsigned notice)>;

inline constexpr unsigned kCommNoticeReceived = 1;
inline constexpr std::uint32_t kCommEventReceived = 1;   // event mask bit: characters arrived
inline constexpr std::uint32_t kMaxDword = 4294967295u;  // "no limit" / "return at once" time-out

// The line setting a driver did not take (see SERIALMT::refusedSetting).
enum class LineSetting { none, baud, dataBits, parity, stopBits };

class SERIALMT {
public:
    explicit SERIALMT(CommNoticeSink owner = {});
    ~SERIALMT();
    SERIALMT(const SERIALMT&) = delete;
    SERIALMT& operator=(const SERIALMT&) = delete;

    // Time-outs in milliseconds, queue sizes in bytes; the object must be closed. `name` is a
    // device path of the families or a link to one. A line another program has open is refused
    // like a missing one. The line's own settings are kept and put back when the port closes.
    bool OPEN(std::string_view name = "/dev/ttyS0", long long baud = 9600, long long dataBits = 8, long long parity = 0,
              long long stopBits = 0, std::uint32_t readInterval = 0, std::uint32_t readMultiplier = 5,
              std::uint32_t readConstant = 100, std::uint32_t writeMultiplier = 5, std::uint32_t writeConstant = 100,
              long long receiveQueue = 1024, long long transmitQueue = 1024);
    bool CLOSE();
    // Up to `count` bytes into `text`; it is replaced only when at least one byte arrived.
    bool READ(std::string& text, std::size_t count = 1);
    bool WRITE(std::string_view text);
    std::size_t PENDING() const;
    bool FLUSH();
    bool ISOPEN() const { return open_; }
    bool ISWRITING() const { return writing_; }
    std::string ERRORCODE() const { return std::to_string(errorCode_); }
    const std::string& ERRORDESC() const { return errorDesc_; }
    int GETERROR(std::string& description);
    bool SETTIMEOUT(std::uint32_t readInterval = 0, std::uint32_t readMultiplier = 100,
                    std::uint32_t readConstant = 1000, std::uint32_t writeMultiplier = 0,
                    std::uint32_t writeConstant = 1000);
    bool SETPROTOKOL(long long baud = 9600, long long dataBits = 8, long long parity = 0, long long stopBits = 0);
    bool SETBUFFERSIZE(long long receiveQueue = 1024, long long transmitQueue = 1024);
    // After a failed OPEN or SETPROTOKOL: the setting the line did not take, if that was the cause.
    LineSetting refusedSetting() const { return refused_; }
    // After a failed OPEN: another program holds the line (it has it open, locked or reserved).
    bool lineInUse() const { return inUse_; }
    // True while `name` names a line that exists, free or held by another program.
    static bool lineExists(std::string_view name);
    bool ENABLEEVENTS(std::uint32_t mask);
    bool DISABLEEVENTS();
    // The serial lines free for the program, families in their order, each in ascending number,
    // without opening or changing any line: those the kernel has a driver for (and those named
    // under /dev/serial/by-id), then the pseudo-terminals of `namedPseudoTerminals`, which appear
    // only when named, each under the name it was given. A line is left out while another program
    // holds it: a lock file with a running owner, a flock on the node, the line open in any process
    // (for a pseudo-terminal: in any process but the one holding its master), exclusive mode.
    std::vector<std::string> FINDALLPORTS(const std::vector<std::string>& namedPseudoTerminals = {});

    // Line settings the port accepts (baud rates in the order of preference).
    static const std::vector<long long>& acceptedBaudRates();
    // The canonical device path of a port name, or "" when it names no port of the families.
    static std::string canonicalPortName(std::string_view name);
    // The device path of a port name or of a link to a line; "" when it names no port.
    static std::string devicePath(std::string_view name);
    int descriptor() const { return fd_; }

private:
    bool fail(int code, const char* description);
    void clearError();
    void restoreLine();
    bool applyLine(long long baud, long long dataBits, long long parity, long long stopBits, int code,
                   const char* getText, const char* setText);
    void watch();
    void wakeWatcher();

    CommNoticeSink owner_;
    int fd_ = 0;  // 0 before the first OPEN, -1 after a failed system open
    bool open_ = false;
    bool writing_ = false;
    int errorCode_ = 0;
    std::string errorDesc_;
    LineSetting refused_ = LineSetting::none;
    bool inUse_ = false;
    std::unique_ptr<termios> saved_;  // the line's settings before OPEN
    std::uint32_t timeouts_[5] = {0, 5, 100, 5, 100};
    long long queues_[2] = {1024, 1024};

    bool events_ = false;
    std::thread watcher_;
    int wakeFd_ = -1;  // eventfd: stop request or "the reader took bytes, watch again"
    std::uint32_t eventMask_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{true};
};

}  // namespace vdm
