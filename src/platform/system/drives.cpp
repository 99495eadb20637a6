#include "platform/system/drives.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

namespace vdm {
namespace {

// Magic numbers of statfs' f_type (linux/magic.h and the file systems' own headers).
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kCoda = 0x73757245;
constexpr unsigned long kAfs = 0x5346414F;
constexpr unsigned long kCeph = 0x00C36400;
constexpr unsigned long kNcp = 0x564C;
constexpr unsigned long kV9fs = 0x01021997;
constexpr unsigned long kTmpfs = 0x01021994;
constexpr unsigned long kRamfs = 0x858458F6;
constexpr unsigned long kIso9660 = 0x9660;
constexpr unsigned long kUdf = 0x15013346;

std::filesystem::path nearestExisting(const std::string& path) {
    std::error_code ec;
    std::filesystem::path probe = std::filesystem::absolute(path.empty() ? "." : path, ec);
    if (ec) return {};
    for (;;) {
        if (std::filesystem::exists(probe, ec)) return probe;
        if (!probe.has_relative_path()) return {};
        probe = probe.parent_path();
    }
}

// A block device (or the disk holding a partition) that the kernel marks as removable.
bool onRemovableDevice(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    const std::string device =
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    for (const char* candidate : {"/removable", "/../removable"}) {
        std::ifstream flag(device + candidate);
        char value = '0';
        if (flag.get(value)) return value == '1';
    }
    return false;
}

}  // namespace

int driveKindOf(const std::string& path) {
    const std::filesystem::path existing = nearestExisting(path);
    if (existing.empty()) return kDriveNoRoot;
    struct statfs info {};
    if (::statfs(existing.c_str(), &info) != 0) return kDriveNoRoot;
    switch (static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul) {
        case kNfs:
        case kSmb:
        case kSmb2:
        case kCifs:
        case kCoda:
        case kAfs:
        case kCeph:
        case kNcp:
        case kV9fs:
            return kDriveNetwork;
        case kTmpfs:
        case kRamfs:
            return kDriveRamDisk;
        case kIso9660:
        case kUdf:
            return kDriveCdRom;
        default:
            return onRemovableDevice(existing) ? kDriveRemovable : kDriveFixed;
    }
}

}  // namespace vdm
