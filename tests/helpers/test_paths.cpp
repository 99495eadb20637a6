#include "helpers/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vdm {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, UserDataFolderFollowsXdg)
{
    struct Case {
        const char* dataHome;
        const char* home;
        std::string folder;
    };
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

TEST(Paths, ProgramDataOfABuildTreeIsTheSourceDataFolder)
{
    EXPECT_EQ(programDataFolder(), std::string(VELDOMAR_DATA_DIR) + "/");
}

}  // namespace
}  // namespace vdm
