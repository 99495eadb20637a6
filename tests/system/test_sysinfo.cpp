/*
 * Checks the system queries on whatever machine runs the tests, by comparing with the password
 * database or by testing ranges and shapes instead of fixed values.
 */
#include "platform/system/sysinfo.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/system/drives.h"

namespace vdm {
namespace {

TEST(SysInfo, UserAndFolders) {
    const passwd* entry = ::getpwuid(::geteuid());
    // A user id without an entry must give an empty name.
    EXPECT_EQ(userLoginName(), entry != nullptr ? std::string(entry->pw_name) : std::string());
    const std::string home = userHomeFolder();
    EXPECT_TRUE(home.empty() || home.front() == '/');
    const std::string exe = executableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    EXPECT_NE(exe.back(), '/');
}

TEST(SysInfo, Memory) {
    const auto status = memoryStatus();
    ASSERT_TRUE(status);
    EXPECT_GT(status->totalBytes, 0u);
    EXPECT_LE(status->availableBytes, status->totalBytes);
    EXPECT_GE(status->loadPercent, 0);
    EXPECT_LE(status->loadPercent, 100);
}

TEST(Drives, Kinds) {
    // A path that does not exist takes the kind of the existing folder above it.
    EXPECT_EQ(driveKindOf("/dev/shm/not/there"), driveKindOf("/dev/shm"));
    const int root = driveKindOf("/");
    EXPECT_GE(root, kDriveRemovable);
    EXPECT_LE(root, kDriveRamDisk);
    // An empty path counts as the current folder.
    EXPECT_EQ(driveKindOf(""), driveKindOf("."));
}

}  // namespace
}  // namespace vdm
