/*
 * Checks the folder for user data, which depends on two environment variables, and the one for
 * program data; both results end in a slash.
 */
#include "helpers/paths.h"
#include "../support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vdm {
namespace {

using ::vdm::test::ScopedEnv;

TEST(Paths, UserDataFolderFollowsXdg) {
    struct Case {
        const char* dataHome;
        const char* home;
        std::string folder;
    };
    // An empty or relative XDG_DATA_HOME counts as not set, so HOME decides. A slash at the end of
    // either value is not doubled.
    const std::vector<Case> cases{
        {"/srv/data", "/home/ann", "/srv/data/veldomar/"},
        {"/srv/data/", "/home/ann", "/srv/data/veldomar/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/veldomar/"},
        {"", "/home/ann/", "/home/ann/.local/share/veldomar/"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/veldomar/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userDataFolder(), c.folder);
    }
}

TEST(Paths, ProgramDataOfABuildTreeIsTheSourceDataFolder) {
    EXPECT_EQ(programDataFolder(), std::string(VELDOMAR_DATA_DIR) + "/");
}

}  // namespace
}  // namespace vdm
