#include "helpers/paths.h"

#include <cstdlib>
#include <filesystem>

#include "helpers/files.h"
#include "platform/system/sysinfo.h"

namespace vdm {
namespace {

constexpr const char* kProgramFolderName = "veldomar/";

}  // namespace

std::string userDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return withTrailingSlash(dataHome) + kProgramFolderName;
    const std::string home = userHomeFolder();
    if (home.empty()) return {};
    return withTrailingSlash(home) + ".local/share/" + kProgramFolderName;
}

std::string programDataFolder() {
    const std::string exeFolder = executableFolder();
    if (!exeFolder.empty()) {
        std::filesystem::path installed = std::filesystem::path(exeFolder).parent_path() / "share" / "veldomar";
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec))
            return withTrailingSlash(installed.lexically_normal().string());
    }
    return withTrailingSlash(VELDOMAR_DATA_DIR);
}

}  // namespace vdm
