/*
 * Checks the version text, the search for installed programs, the look-up along PATH and the
 * memory figures. The two file searches run on trees built in a scratch folder, so their results
 * do not depend on what the machine has installed. The memory figures come from the running system
 * and are therefore held only to ranges.
 */
#include "helpers/sysquery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"

namespace vdm {
namespace {

TEST(SysQuery, VersionHasTwoDigitsPointTwoDigits) {
    const std::string version = gVersion;
    // Stops the test on a wrong length, since the next check reads the characters at 0 to 4.
    ASSERT_EQ(version.size(), 5u);
    EXPECT_TRUE(isdigit(version[0]) && isdigit(version[1]) && version[2] == '.' && isdigit(version[3]) &&
                isdigit(version[4]));
    EXPECT_EQ(std::string(gProgTitel), "VELDOMARpro");
}

TEST(SysQuery, FindsInstalledProgramsUpToTwoLevelsDown) {
    test::ScratchFolder scratch;
    // The roots end in a slash, and so do the folders the search returns.
    const std::string first = scratch.path() + "first/";
    const std::string second = scratch.path() + "second/";
    scratch.write("first/Earth Viewer/earthview", "");
    scratch.write("second/Earth Viewer/earthview", "");
    scratch.write("first/vendor/suite/twolevels", "");
    scratch.write("first/vendor/suite/bin/threelevels", "");
    scratch.write("second/onelevel/onelevel", "");
    scratch.write("first/.cache/tool/hidden", "");
    scratch.write("first/_build/tool/underscore", "");
    const std::vector<std::string> roots{first, second};
    struct Case {
        std::string file;
        std::string folder;
        std::string found;
    };
    // A given folder is tried directly under the roots first, and the search takes over when that
    // fails: "Wrong Folder" still leads to first/vendor/suite/. The search goes two folders below
    // a root, so vendor/suite/ is reached and vendor/suite/bin/ is not. Folders starting with a
    // point or an underscore are passed over, and a file name containing a slash finds nothing
    // although that path exists.
    const std::vector<Case> cases{
        {"earthview", "Earth Viewer", second + "Earth Viewer/"},  // the last root that has the folder
        {" earthview ", " Earth Viewer ", second + "Earth Viewer/"},
        {"earthview", "", first + "Earth Viewer/"},  // found by the search, first root first
        {"twolevels", "", first + "vendor/suite/"},
        {"twolevels", "Wrong Folder", first + "vendor/suite/"},
        {"onelevel", "", second + "onelevel/"},
        {"threelevels", "", ""},
        {"hidden", "", ""},
        {"underscore", "", ""},
        {"", "Earth Viewer", ""},
        {"suite/twolevels", "vendor", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in " + c.folder);
        EXPECT_EQ(findInstalledFile(c.file, c.folder, roots), c.found);
    }
}

TEST(SysQuery, FindsExecutablesOnThePath) {
    test::ScratchFolder scratch;
    const std::string tool = scratch.write("bin/vdm-test-tool", "#!/bin/sh\n");
    scratch.write("bin/vdm-test-data", "");
    // Asserted before PATH is changed, so a failure here leaves the environment as it was.
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string saved = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", ("relative/bin:" + scratch.path() + "bin").c_str(), 1);
    EXPECT_EQ(GETAPPPATH("vdm-test-tool", ""), scratch.path() + "bin/");
    EXPECT_EQ(GETAPPPATH("vdm-test-data", ""), "");  // not executable
    ::setenv("PATH", saved.c_str(), 1);
}

TEST(SysQuery, MemoryFigures) {
    const double total = MEMORYEX(kMemoryTotalBytes);
    const double available = MEMORYEX(kMemoryAvailableBytes);
    const double load = MEMORYEX(kMemoryLoadPercent);
    EXPECT_GT(total, 0);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
    EXPECT_GE(load, 0);
    EXPECT_LE(load, 100);
    // A selector the function does not know yields 0.
    EXPECT_EQ(MEMORYEX(7), 0);
}

}  // namespace
}  // namespace vdm
