// Serial port of the GPS receiver on POSIX terminals (see serialmt.h).
#include "platform/serial/serialmt.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace vdm {
namespace {

using Clock = std::chrono::steady_clock;

struct Family {
    std::string_view prefix;  // device path before the number
    int maxNumber;
};
constexpr Family kFamilies[] = {
    {"/dev/ttyS", 255}, {"/dev/ttyUSB", 255}, {"/dev/ttyACM", 255}, {"/dev/rfcomm", 255}, {"/dev/pts/", 65535}};
constexpr std::string_view kPseudoTerminals = "/dev/pts/";

const std::vector<long long> kDataBits{8, 7};
const std::vector<long long> kParities{0, 1, 2, 3, 4};  // none, odd, even, mark, space
const std::vector<long long> kStopBits{0, 2};           // one, two

bool accepted(const std::vector<long long>& values, long long value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

speed_t speedOf(long long baud) {
    switch (baud) {
        case 19200:
            return B19200;
        case 9600:
            return B9600;
        case 4800:
            return B4800;
        case 2400:
            return B2400;
        case 1200:
            return B1200;
        default:
            return B300;
    }
}

// Milliseconds left until `deadline`, for poll (never negative).
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR) continue;
        return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first line of a small file, without its line end; "" when it cannot be read.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A serial line the kernel knows a driver for: its sysfs node has a device behind it, and for the
// fixed UART slots (ttyS) the slot holds a port of a known kind (type 0 is an empty slot).
bool backedByDriver(const std::string& name) {
    const std::filesystem::path node = std::filesystem::path("/sys/class/tty") / name;
    std::error_code ec;
    if (!std::filesystem::exists(node / "device", ec)) return false;
    if (!name.starts_with("ttyS")) return true;
    const std::string type = firstLine(node / "type");
    return !type.empty() && type != "0";
}

// A lock file of the serial-device convention (LCK..<name> holding the owner's process id, as text
// or as a binary number) whose owner still runs.
bool lockFileHeld(const std::string& path) {
    std::string name = path.substr(std::string_view("/dev/").size());
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* folder : {"/run/lock/", "/var/lock/"}) {
        std::ifstream in(std::string(folder) + "LCK.." + name, std::ios::binary);
        if (!in) continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        long long pid = 0;
        const std::size_t first = text.find_first_not_of(" \t");
        const bool asText = first != std::string::npos &&
                            std::from_chars(text.data() + first, text.data() + text.size(), pid).ec == std::errc();
        if (!asText && text.size() == sizeof(std::int32_t)) {
            std::int32_t binary = 0;
            std::memcpy(&binary, text.data(), sizeof binary);
            pid = binary;
        }
        // A lock without a readable owner counts as held: better one port too few than a port taken.
        if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return true;
    }
    return false;
}

constexpr unsigned kFirstPtySlaveMajor = 136;  // pseudo-terminal slaves: majors 136 to 143
constexpr unsigned kLastPtySlaveMajor = 143;
const dev_t kPtyMasterDevice = makedev(5, 2);  // /dev/ptmx

// The number of a pseudo-terminal from its device number, or -1 for any other device.
long long ptyNumber(dev_t device) {
    const unsigned high = major(device);
    if (high < kFirstPtySlaveMajor || high > kLastPtySlaveMajor) return -1;
    return static_cast<long long>(high - kFirstPtySlaveMajor) * 256 + minor(device);
}

// The pseudo-terminal a master descriptor stands for ("tty-index" of its fdinfo), or -1.
long long masterIndex(const std::filesystem::path& fdinfo) {
    std::ifstream in(fdinfo);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("tty-index:")) continue;
        long long index = -1;
        const std::size_t digits = line.find_first_not_of(" \t", 10);
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), index);
        return index;
    }
    return -1;
}

// Character devices that another program has open, by device number (from /proc/<pid>/fd). A
// pseudo-terminal held by the process that also holds its master is that program's offer, not
// its use: such a terminal counts only where some other process holds it. This process does not
// count: its own ports guard themselves by exclusive mode and lock.
std::set<dev_t> devicesInUse() {
    std::set<dev_t> result;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        if (!allDigits(pid) || pid == self) continue;
        std::vector<dev_t> held;
        std::set<long long> masters;
        std::error_code inner;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", inner)) {
            struct stat st {};
            if (::stat(fd.path().c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
            if (st.st_rdev != kPtyMasterDevice) {
                held.push_back(st.st_rdev);
                continue;
            }
            const long long index = masterIndex(process.path() / "fdinfo" / fd.path().filename());
            if (index >= 0) masters.insert(index);
        }
        for (const dev_t device : held) {
            const long long number = ptyNumber(device);
            if (number < 0 || masters.count(number) == 0) result.insert(device);
        }
    }
    return result;
}

// A line some other program has open: its node's device is in use (see devicesInUse).
bool heldElsewhere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && devicesInUse().count(st.st_rdev) != 0;
}

// Locks taken with flock on a device node, by the node's file system and inode (/proc/locks).
bool flockHeld(const struct stat& node) {
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:05:7 0 EOF": the sixth field is major:minor:inode.
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        if (!(fields >> number >> kind >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        const std::size_t a = where.find(':'), b = where.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const auto hex = [](std::string_view text, auto& value) {
            return std::from_chars(text.data(), text.data() + text.size(), value, 16).ec == std::errc();
        };
        if (!hex(std::string_view(where).substr(0, a), major) ||
            !hex(std::string_view(where).substr(a + 1, b - a - 1), minor) ||
            std::from_chars(where.data() + b + 1, where.data() + where.size(), inode).ec != std::errc())
            continue;
        if (makedev(major, minor) == node.st_dev && inode == node.st_ino) return true;
    }
    return false;
}

// A pseudo-terminal another program reserved for itself (exclusive mode). Opening the slave end
// without becoming its controlling terminal changes neither its settings nor its lines; a refused
// open is an exclusive terminal too.
bool exclusivePseudoTerminal(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    int exclusive = 0;
    const bool held = !::isatty(fd) || (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0);
    ::close(fd);
    return held;
}

}  // namespace

const std::vector<long long>& SERIALMT::acceptedBaudRates() {
    static const std::vector<long long> rates{19200, 9600, 4800, 2400, 1200, 300};
    return rates;
}

std::string SERIALMT::canonicalPortName(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const Family& family : kFamilies) {
        if (!name.starts_with(family.prefix)) continue;
        std::string_view digits = name.substr(family.prefix.size());
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        int number = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (number > family.maxNumber) return {};
        return std::string(family.prefix) + std::to_string(number);
    }
    return {};
}

SERIALMT::SERIALMT(CommNoticeSink owner) : owner_(std::move(owner)) {}

SERIALMT::~SERIALMT() {
    DISABLEEVENTS();
    if (open_ && fd_ >= 0) {
        restoreLine();
        ::close(fd_);  // even when a purge fails, the descriptor goes
    }
}

bool SERIALMT::fail(int code, const char* description) {
    errorCode_ = code;
    errorDesc_ = description;
    return false;
}

void SERIALMT::restoreLine() {
    if (saved_) ::tcsetattr(fd_, TCSANOW, saved_.get());
    saved_.reset();
    // The exclusive mode belongs to the terminal, not to the descriptor: give it back, or the
    // line stays barred to every other program while anyone else still holds it.
    ::ioctl(fd_, TIOCNXCL);
}

std::string SERIALMT::devicePath(std::string_view name) {
    std::string path = canonicalPortName(name);
    if (!path.empty()) return path;
    // A link the user made to a line (a name of their own for a receiver) stands for its line.
    std::string given(name);
    given.erase(0, given.find_first_not_of(' '));
    given.erase(given.find_last_not_of(' ') + 1);
    std::error_code ec;
    if (given.empty() || given.front() != '/' || !std::filesystem::is_symlink(given, ec)) return {};
    const std::string target = std::filesystem::canonical(given, ec).string();
    return !ec && canonicalPortName(target) == target ? target : std::string();
}

bool SERIALMT::lineExists(std::string_view name) {
    const std::string path = devicePath(name);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

void SERIALMT::clearError() {
    errorCode_ = 0;
    errorDesc_.clear();
}

int SERIALMT::GETERROR(std::string& description) {
    description = errorDesc_;
    int code = errorCode_;
    clearError();
    return code;
}

bool SERIALMT::OPEN(std::string_view name, long long baud, long long dataBits, long long parity, long long stopBits,
                    std::uint32_t readInterval, std::uint32_t readMultiplier, std::uint32_t readConstant,
                    std::uint32_t writeMultiplier, std::uint32_t writeConstant, long long receiveQueue,
                    long long transmitQueue) {
    clearError();
    refused_ = LineSetting::none;
    inUse_ = false;
    const std::string path = devicePath(name);
    if (path.empty()) return fail(2, "Open Port");
    if (!accepted(acceptedBaudRates(), baud)) return fail(2, "Open Baudrate");
    if (!accepted(kDataBits, dataBits)) return fail(2, "Open ByteSize");
    if (!accepted(kParities, parity)) return fail(2, "Open Parity");
    if (!accepted(kStopBits, stopBits)) return fail(2, "Open StopBits");

    open_ = true;
    // A line another program has open, or has locked by the lock-file convention, is not touched
    // at all: opening it would raise its modem lines, and its settings belong to that program.
    inUse_ = lockFileHeld(path) || heldElsewhere(path);
    fd_ = inUse_ ? -1 : ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 && errno == EBUSY) inUse_ = true;
    // The port is ours alone: a second open, from here or from another program, is refused as a
    // port in use (the lock holds even for root, who passes the exclusive-terminal mode), and a
    // terminal another program reserved in that mode is left to it.
    int exclusive = 0;
    if (fd_ >= 0 && (!::isatty(fd_) || (::ioctl(fd_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) ||
                     ::flock(fd_, LOCK_EX | LOCK_NB) != 0)) {
        inUse_ = ::isatty(fd_) != 0;
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        fd_ = -1;
        open_ = false;
        return fail(2, "Open CreateFile");
    }
    ::ioctl(fd_, TIOCEXCL);
    // The line goes back to these settings when the port closes, whatever was tried meanwhile.
    saved_ = std::make_unique<termios>();
    if (::tcgetattr(fd_, saved_.get()) != 0) saved_.reset();
    // The kernel sizes its own queues; the sizes are kept for the caller's sake only.
    queues_[0] = receiveQueue < 0 ? 1024 : std::max(receiveQueue, 16LL);
    queues_[1] = transmitQueue < 0 ? 1024 : std::max(transmitQueue, 16LL);
    if (::tcflush(fd_, TCIOFLUSH) != 0) return fail(2, "Open PurgeComm");
    const std::uint32_t t[5] = {readInterval, readMultiplier, readConstant, writeMultiplier, writeConstant};
    std::copy(std::begin(t), std::end(t), timeouts_);
    return applyLine(baud, dataBits, parity, stopBits, 2, "Open GetCommState", "Open SetCommState");
}

bool SERIALMT::applyLine(long long baud, long long dataBits, long long parity, long long stopBits, int code,
                         const char* getText, const char* setText) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return fail(code, getText);
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation, no flow control.
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~CRTSCTS;
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // One setting after the other, each checked: a driver may refuse one, or take the call and keep
    // a value of its own (a pseudo-terminal keeps 8 data bits and no parity), and the user is told
    // which one it was.
    constexpr tcflag_t kParityFlags = PARENB | PARODD | CMSPAR;
    const auto apply = [&](LineSetting setting, tcflag_t mask) {
        termios now{};
        const bool set = ::tcsetattr(fd_, TCSANOW, &tio) == 0;
        if (set && ::tcgetattr(fd_, &now) != 0) return fail(code, getText);
        const bool taken = set && (setting != LineSetting::baud ? (now.c_cflag & mask) == (tio.c_cflag & mask)
                                                                : ::cfgetispeed(&now) == ::cfgetispeed(&tio) &&
                                                                      ::cfgetospeed(&now) == ::cfgetospeed(&tio));
        if (taken) return true;
        refused_ = setting;
        return fail(code, setText);
    };
    if (!apply(LineSetting::none, 0)) return false;
    ::cfsetispeed(&tio, speedOf(baud));
    ::cfsetospeed(&tio, speedOf(baud));
    if (!apply(LineSetting::baud, 0)) return false;
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | (dataBits == 7 ? CS7 : CS8);
    if (!apply(LineSetting::dataBits, CSIZE)) return false;
    tio.c_cflag &= ~kParityFlags;
    if (parity != 0) tio.c_cflag |= PARENB;
    if (parity == 1 || parity == 3) tio.c_cflag |= PARODD;
    if (parity == 3 || parity == 4) tio.c_cflag |= CMSPAR;
    if (!apply(LineSetting::parity, kParityFlags)) return false;
    tio.c_cflag = (tio.c_cflag & ~CSTOPB) | (stopBits == 2 ? CSTOPB : 0);
    return apply(LineSetting::stopBits, CSTOPB);
}

bool SERIALMT::SETPROTOKOL(long long baud, long long dataBits, long long parity, long long stopBits) {
    clearError();
    refused_ = LineSetting::none;
    if (!accepted(acceptedBaudRates(), baud)) return fail(9, "SetProtokol Baudrate");
    if (!accepted(kDataBits, dataBits)) return fail(9, "SetProtokol ByteSize");
    if (!accepted(kParities, parity)) return fail(9, "SetProtokol Parity");
    if (!accepted(kStopBits, stopBits)) return fail(9, "SetProtokol StopBits");
    if (!open_ || fd_ < 0) return fail(9, "SetProtokol Port not open");
    return applyLine(baud, dataBits, parity, stopBits, 9, "SetProtokol GetCommState", "SetProtokol SetCommState");
}

bool SERIALMT::SETTIMEOUT(std::uint32_t readInterval, std::uint32_t readMultiplier, std::uint32_t readConstant,
                          std::uint32_t writeMultiplier, std::uint32_t writeConstant) {
    clearError();
    if (!open_ || fd_ < 0) return fail(10, "SetTimeOut Port not open");
    const std::uint32_t t[5] = {readInterval, readMultiplier, readConstant, writeMultiplier, writeConstant};
    std::copy(std::begin(t), std::end(t), timeouts_);
    return true;
}

bool SERIALMT::SETBUFFERSIZE(long long receiveQueue, long long transmitQueue) {
    clearError();
    if (!open_ || fd_ < 0) return fail(11, "setBufferSize Port not open");
    queues_[0] = receiveQueue < 0 ? 1024 : std::max(receiveQueue, 16LL);
    queues_[1] = transmitQueue < 0 ? 1024 : std::max(transmitQueue, 16LL);
    return true;
}

std::size_t SERIALMT::PENDING() const {
    int count = 0;
    if (!open_ || fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0 || count < 0) return 0;
    return static_cast<std::size_t>(count);
}

bool SERIALMT::READ(std::string& text, std::size_t count) {
    clearError();
    if (count == 0) return true;
    if (!open_ || fd_ < 0) return fail(3, "Read ReadFile");
    std::string buffer(count, '\0');
    std::size_t got = 0;
    const auto [interval, multiplier, constant] = std::tuple{timeouts_[0], timeouts_[1], timeouts_[2]};
    const auto start = Clock::now();
    // The time-outs keep their serial-driver meaning: interval and multiplier both "no limit" with
    // a constant means "what is there at once, else wait the constant for the first byte".
    const bool returnAtOnce = interval == kMaxDword && multiplier == 0 && constant == 0;
    const bool firstByteWait =
        interval == kMaxDword && multiplier == kMaxDword && constant != 0 && constant != kMaxDword;
    const bool totalLimit = !firstByteWait && (multiplier != 0 || constant != 0);
    const auto total = std::chrono::milliseconds(
        std::min<unsigned long long>(static_cast<unsigned long long>(multiplier) * count + constant, 1ULL << 40));
    auto deadline = firstByteWait ? start + std::chrono::milliseconds(constant) : start + total;
    bool result = true;
    while (got < count) {
        ssize_t n = ::read(fd_, buffer.data() + got, count - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            if (firstByteWait) break;
            if (interval != 0 && interval != kMaxDword) {
                auto next = Clock::now() + std::chrono::milliseconds(interval);
                deadline = totalLimit ? std::min(deadline, next) : next;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            result = fail(3, "Read ReadFile");
            got = 0;
            break;
        }
        if (returnAtOnce || (interval == kMaxDword && got > 0)) break;
        const bool limited = totalLimit || firstByteWait || (interval != 0 && got > 0);
        if (limited && msLeft(deadline) == 0) break;
        if (!waitFor(fd_, POLLIN, limited ? msLeft(deadline) : -1)) {
            if (limited && msLeft(deadline) == 0) break;
            // A hang-up with nothing to read: the next read reports it.
        }
    }
    if (got > 0) {
        text.assign(buffer.data(), got);
        if (got < count) result = fail(3, "Read Mem2String");
    }
    wakeWatcher();
    return result;
}

bool SERIALMT::WRITE(std::string_view text) {
    writing_ = true;
    clearError();
    bool result = true;
    if (!open_ || fd_ < 0) {
        result = fail(4, "Write WriteFile");
    } else {
        constexpr auto kWriteWaitMs = std::chrono::milliseconds(1000);
        const auto deadline = Clock::now() + kWriteWaitMs;
        std::size_t written = 0;
        while (written < text.size()) {
            ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                result = fail(4, "Write WriteFile");
                break;
            }
            if (msLeft(deadline) == 0 || !waitFor(fd_, POLLOUT, msLeft(deadline))) {
                // Cancel what is still queued, so that a timed-out write sends nothing later and
                // counts as 0 bytes written; nothing of this call outlives it.
                ::tcflush(fd_, TCOFLUSH);
                written = 0;
                break;
            }
        }
        if (result && written != text.size()) result = fail(4, "Write incomplete");
    }
    writing_ = false;
    return result;
}

bool SERIALMT::FLUSH() {
    if (fd_ <= 0 || ::tcflush(fd_, TCIOFLUSH) != 0) return fail(5, "PurgeComm");
    wakeWatcher();
    return true;
}

bool SERIALMT::CLOSE() {
    if (!open_) return true;
    if (events_) DISABLEEVENTS();
    if (::tcflush(fd_, TCIOFLUSH) != 0) return fail(6, "PurgeComm");
    restoreLine();
    if (::close(fd_) != 0 && errno != EINTR) return fail(6, "CloseHandle");
    open_ = false;
    return true;
}

bool SERIALMT::ENABLEEVENTS(std::uint32_t mask) {
    if (events_) return false;
    if (!open_ || fd_ < 0) return fail(8, "CreateThread");
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return fail(8, "CreateThread");
    eventMask_ = mask;
    stop_ = false;
    ended_ = false;
    try {
        watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        ::close(wakeFd_);
        wakeFd_ = -1;
        ended_ = true;
        return fail(8, "CreateThread");
    }
    events_ = true;
    return true;
}

bool SERIALMT::DISABLEEVENTS() {
    if (!events_) return true;
    stop_ = true;
    wakeWatcher();
    watcher_.join();  // the watcher's data lives in this object: it must have ended first
    ::close(wakeFd_);
    wakeFd_ = -1;
    events_ = false;
    return true;
}

void SERIALMT::wakeWatcher() {
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }
}

// The watcher announces "characters arrived" once, then waits until the reader has taken bytes
// (or a stop) before it looks at the port again: the port stays readable until it is drained, and
// announcing on every wake-up would flood the owner.
void SERIALMT::watch() {
    const int port = fd_;
    const int wake = wakeFd_;
    bool armed = true;
    while (!stop_) {
        pollfd fds[2] = {{wake, POLLIN, 0},
                         {port, static_cast<short>(armed && (eventMask_ & kCommEventReceived) ? POLLIN : 0), 0}};
        int rc = ::poll(fds, 2, -1);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t value = 0;
            [[maybe_unused]] auto n = ::read(wake, &value, sizeof value);
            armed = true;
            continue;
        }
        if (fds[1].revents & POLLIN) {
            if (owner_) owner_(kCommNoticeReceived);
            armed = false;
        } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            break;  // the port went away: like a failed wait, the watcher ends by itself
        }
    }
    ended_ = true;
}

std::vector<std::string> SERIALMT::FINDALLPORTS(const std::vector<std::string>& namedPseudoTerminals) {
    // Nothing here opens a serial line: opening one raises its modem lines, and configuring it would
    // take it from the program that uses it. The kernel's lists say which lines exist.
    std::set<std::string> lines;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/tty", ec)) {
        const std::string name = "/dev/" + entry.path().filename().string();
        if (canonicalPortName(name) == name && !name.starts_with(kPseudoTerminals) &&
            backedByDriver(entry.path().filename().string()))
            lines.insert(name);
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", ec)) {
        std::error_code inner;
        const std::string target = std::filesystem::canonical(entry.path(), inner).string();
        if (!inner && canonicalPortName(target) == target && !target.starts_with(kPseudoTerminals))
            lines.insert(target);
    }
    // The user's pseudo-terminals by device path, each under the first name the user gave it.
    std::map<std::string, std::string> pseudo;
    for (const std::string& named : namedPseudoTerminals) {
        std::error_code inner;
        const std::string path = canonicalPortName(std::filesystem::canonical(named, inner).string());
        if (!inner && path.starts_with(kPseudoTerminals)) pseudo.emplace(path, named);
    }

    const std::set<dev_t> inUse = lines.empty() && pseudo.empty() ? std::set<dev_t>{} : devicesInUse();
    const auto usable = [&](const std::string& name, bool pseudoTerminal) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
        if (lockFileHeld(name) || flockHeld(st) || inUse.count(st.st_rdev) != 0) return false;
        return !pseudoTerminal || !exclusivePseudoTerminal(name);
    };
    // Families in their order, each in ascending number; the user's pseudo-terminals last.
    const auto rank = [](const std::string& name) {
        for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
            if (!name.starts_with(kFamilies[i].prefix)) continue;
            int number = 0;
            std::from_chars(name.data() + kFamilies[i].prefix.size(), name.data() + name.size(), number);
            return std::pair<std::size_t, int>(i, number);
        }
        return std::pair<std::size_t, int>(std::size(kFamilies), 0);
    };
    std::vector<std::pair<std::string, std::string>> usableLines;  // device path, name shown
    for (const std::string& name : lines)
        if (usable(name, false)) usableLines.emplace_back(name, name);
    for (const auto& [path, given] : pseudo)
        if (usable(path, true)) usableLines.emplace_back(path, given);
    std::sort(usableLines.begin(), usableLines.end(),
              [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    std::vector<std::string> found;
    for (const auto& line : usableLines) found.push_back(line.second);
    return found;
}

}  // namespace vdm
