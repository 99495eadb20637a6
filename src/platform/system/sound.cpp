#include "platform/system/sound.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vdm {

namespace {

std::mutex gSoundMutex;
SoundOutput* gOutput = nullptr;
std::function<void()> gBeep;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::vector<std::string> splitColonList(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The desktop's tone; silent when the GUI layer gave none.
void beep() {
    std::function<void()> beepFunction;
    {
        const std::lock_guard lock(gSoundMutex);
        beepFunction = gBeep;
    }
    if (beepFunction) beepFunction();
}

}  // namespace

SoundOutput& soundOutput() {
    static DesktopSound desktop;
    const std::lock_guard lock(gSoundMutex);
    return gOutput != nullptr ? *gOutput : desktop;
}

void setSoundOutput(SoundOutput* output) {
    const std::lock_guard lock(gSoundMutex);
    gOutput = output;
}

void setBeepFunction(std::function<void()> beep) {
    const std::lock_guard lock(gSoundMutex);
    gBeep = std::move(beep);
}

std::string soundNameForAlias(std::string_view alias) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"SystemHand", "dialog-error"},
        {"SystemAsterisk", "dialog-information"},
        {"SystemExclamation", "dialog-warning"},
        {"SystemQuestion", "dialog-question"},
        {"SystemDefault", "bell"},
        {".Default", "bell"},
        {"SystemStart", "desktop-login"},
        {"SystemExit", "desktop-logout"},
    };
    for (const auto& [known, name] : kNames) {
        if (equalsIgnoringCase(alias, known)) return std::string(name);
    }
    return {};
}

std::vector<std::string> soundThemeRoots() {
    std::vector<std::string> roots;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/') {
        roots.push_back(std::string(dataHome) + "/sounds");
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        roots.push_back(std::string(home) + "/.local/share/sounds");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    for (const std::string& dir : splitColonList(dirs)) {
        if (dir.front() == '/') roots.push_back(dir + "/sounds");
    }
    return roots;
}

std::string findSoundFile(const std::string& soundName, const std::vector<std::string>& roots) {
    namespace fs = std::filesystem;
    if (soundName.empty() || soundName.find('/') != std::string::npos) return {};
    static constexpr std::string_view kExtensions[] = {".oga", ".ogg", ".wav"};
    static constexpr std::string_view kSubFolders[] = {"stereo", ""};
    for (const std::string& root : roots) {
        std::error_code code;
        std::vector<std::string> themes;
        for (fs::directory_iterator it(root, code), end; !code && it != end; it.increment(code)) {
            if (it->is_directory(code)) themes.push_back(it->path().filename().string());
        }
        std::sort(themes.begin(), themes.end(), [](const std::string& a, const std::string& b) {
            if ((a == "freedesktop") != (b == "freedesktop")) return a == "freedesktop";
            return a < b;
        });
        for (const std::string& theme : themes) {
            for (const std::string_view sub : kSubFolders) {
                for (const std::string_view extension : kExtensions) {
                    std::string candidate = root + "/" + theme + "/";
                    if (!sub.empty()) candidate += std::string(sub) + "/";
                    candidate += soundName + std::string(extension);
                    if (fs::is_regular_file(candidate, code)) return candidate;
                }
            }
        }
    }
    return {};
}

std::vector<std::string> soundPlayerCommand(const std::string& file, std::string_view pathVariable) {
    for (const char* player : {"paplay", "pw-play"}) {
        if (std::string path = findOnPath(player, pathVariable); !path.empty()) return {path, file};
    }
    if (endsWith(file, ".wav")) {
        if (std::string path = findOnPath("aplay", pathVariable); !path.empty()) return {path, "-q", file};
    }
    return {};
}

DesktopSound::DesktopSound(std::vector<std::string> themeRoots, std::string pathVariable)
    : themeRoots_(std::move(themeRoots)), pathVariable_(std::move(pathVariable)) {}

bool DesktopSound::playAlias(const std::string& alias) {
    const std::string file = findSoundFile(soundNameForAlias(alias), themeRoots_ ? *themeRoots_ : soundThemeRoots());
    if (file.empty()) return false;
    std::string pathVariable;
    if (pathVariable_) {
        pathVariable = *pathVariable_;
    } else {
        const char* path = std::getenv("PATH");
        pathVariable = path != nullptr ? path : "/usr/bin:/bin";
    }
    const std::vector<std::string> command = soundPlayerCommand(file, pathVariable);
    if (command.empty()) return false;
    // A player that fails later (no sound server, a file it cannot read) gives way to the tone, as
    // one that cannot start does at once.
    return player_.start(command.front(), std::vector<std::string>(command.begin() + 1, command.end()), nullptr,
                         [](int) { dispatchFailure(beep); });
}

void DesktopSound::tone(int /*frequencyHz*/, int /*durationMs*/) { beep(); }

}  // namespace vdm
