// Message sounds: the desktop's sound theme file of a system sound alias ("SystemHand",
// "SystemAsterisk", "SystemExclamation" ...) played by a sound player found on PATH, and a plain
// tone. Owns the process-wide sound output and the player process it keeps; knows nothing of Qt
// (the GUI layer installs the beep).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/shell.h"

namespace vdm {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the sound of `alias` and returns at once; false when it cannot be played (no such
    // alias, no sound file, no player).
    virtual bool playAlias(const std::string& alias) = 0;
    // A plain tone; the desktop may give its own beep instead.
    virtual void tone(int frequencyHz, int durationMs) = 0;
};

// The output in use: the one installed last, else the desktop's.
SoundOutput& soundOutput();
// Installs `output` (not owned) for the whole process; nullptr brings back the desktop's.
void setSoundOutput(SoundOutput* output);
// What the desktop's tone does (the GUI layer gives its beep); without one the tone is silent.
void setBeepFunction(std::function<void()> beep);

// The sound theme name of a system sound alias, compared without regard to ASCII case:
// "SystemHand" -> "dialog-error", "SystemAsterisk" -> "dialog-information", "SystemExclamation"
// -> "dialog-warning", "SystemQuestion" -> "dialog-question", "SystemDefault" -> "bell" ...;
// "" for an alias the system does not know.
std::string soundNameForAlias(std::string_view alias);

// Folders that hold sound themes: $XDG_DATA_HOME/sounds, then <dir>/sounds for each folder of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
std::vector<std::string> soundThemeRoots();

// The file of `soundName` in the themes under `roots`: the "freedesktop" theme first, then the
// others in name order; in each, the stereo folder first, files ending .oga, .ogg or .wav.
// "" when none has it.
std::string findSoundFile(const std::string& soundName, const std::vector<std::string>& roots);

// The command that plays `file` with a player on `pathVariable`: paplay, pw-play, or aplay for
// .wav files; empty when no player fits.
std::vector<std::string> soundPlayerCommand(const std::string& file, std::string_view pathVariable);

// The desktop's sound output, built from the parts above. One sound at a time: a new sound cuts
// off the one still playing.
class DesktopSound : public SoundOutput {
public:
    // Sound themes under soundThemeRoots() and players on $PATH.
    DesktopSound() = default;
    // Sound themes under `themeRoots` and players on `pathVariable` (a PATH value).
    DesktopSound(std::vector<std::string> themeRoots, std::string pathVariable);

    bool playAlias(const std::string& alias) override;
    void tone(int frequencyHz, int durationMs) override;

    // The process id of the player still playing, 0 when none.
    int playingProcessId() const { return player_.runningProcessId(); }

private:
    std::optional<std::vector<std::string>> themeRoots_;
    std::optional<std::string> pathVariable_;
    SingleChildProgram player_;
};

}  // namespace vdm
