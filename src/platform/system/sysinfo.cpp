#include "platform/system/sysinfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vdm {
namespace {

// Runs `use` on the effective user's password entry; false when there is none.
template <class Use>
bool withPasswordEntry(Use use) {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || found == nullptr) return false;
        use(*found);
        return true;
    }
}

// "MemAvailable:   123456 kB" from /proc/meminfo, in bytes.
std::optional<std::uint64_t> meminfoAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        constexpr std::string_view kKey = "MemAvailable:";
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        std::size_t start = line.find_first_not_of(' ', kKey.size());
        if (start == std::string::npos) return std::nullopt;
        std::uint64_t kib = 0;
        auto [end, ec] = std::from_chars(line.data() + start, line.data() + line.size(), kib);
        (void)end;
        if (ec != std::errc{}) return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

}  // namespace

std::string userLoginName() {
    std::string name;
    withPasswordEntry([&](const passwd& entry) {
        if (entry.pw_name != nullptr) name = entry.pw_name;
    });
    return name;
}

std::string userHomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    std::string folder;
    withPasswordEntry([&](const passwd& entry) {
        if (entry.pw_dir != nullptr && entry.pw_dir[0] == '/') folder = entry.pw_dir;
    });
    return folder;
}

std::string executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::optional<MemoryStatus> memoryStatus() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0 || info.totalram == 0) return std::nullopt;
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    MemoryStatus status;
    status.totalBytes = static_cast<std::uint64_t>(info.totalram) * unit;
    status.availableBytes = meminfoAvailable().value_or(
        (static_cast<std::uint64_t>(info.freeram) + static_cast<std::uint64_t>(info.bufferram)) * unit);
    if (status.availableBytes > status.totalBytes) status.availableBytes = status.totalBytes;
    const std::uint64_t used = status.totalBytes - status.availableBytes;
    status.loadPercent = static_cast<int>((used * 100 + status.totalBytes / 2) / status.totalBytes);
    return status;
}

}  // namespace vdm
