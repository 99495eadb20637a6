// The kind of storage a path lies on, asked of the kernel (statfs, sysfs).
// Owns the file-system-type -> drive-kind mapping; knows nothing of what callers do with the answer.
#pragma once

#include <string>

namespace vdm {

// Drive kinds, numbered as the program's settings and messages number them.
enum DriveKind : int {
    kDriveUnknown = 0,
    kDriveNoRoot = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveNetwork = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

// Kind of the file system that holds `path`. A path that does not exist yet is judged by its nearest existing
// parent folder (a relative path from the current folder); kDriveNoRoot when not even that can be examined.
int driveKindOf(const std::string& path);

}  // namespace vdm
