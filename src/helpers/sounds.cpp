#include "helpers/sounds.h"

#include <array>
#include <mutex>

#include "platform/system/shell.h"
#include "platform/system/sound.h"

namespace vdm {
namespace {

constexpr std::array<int, 8> kStandardButtons = {kButtonYes,   kButtonNo,    kButtonCancel, kButtonOk,
                                                 kButtonAbort, kButtonRetry, kButtonIgnore, kButtonHelp};

std::mutex gCaptionMutex;
std::array<std::string, 10> gCaptions;  // indexed by button number

std::string withoutMnemonics(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

}  // namespace

int TON(std::optional<std::string_view> alias) {
    const std::string name(alias.value_or("SystemExclamation"));
    SoundOutput& output = soundOutput();
    if (!output.playAlias(name)) output.tone(kMessageToneHz, kMessageToneMs);
    return 0;
}

std::string GETMSGSTRING(int number) {
    const std::lock_guard lock(gCaptionMutex);
    if (gCaptions[kButtonNo].empty()) {
        for (const int button : kStandardButtons) gCaptions[button] = withoutMnemonics(desktopButtonCaption(button));
    }
    const bool standard = number >= kButtonOk && number <= kButtonHelp && number != 8;
    return standard ? gCaptions[number] : std::string();
}

}  // namespace vdm
