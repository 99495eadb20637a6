// Message sounds and the desktop's captions of the standard message-box buttons.
// Owns the process-wide store of button captions; the sounds and captions themselves come from
// the platform layer (platform/system/sound.h, platform/system/shell.h). Knows no window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vdm {

inline constexpr int kMessageToneHz = 500;
inline constexpr int kMessageToneMs = 111;  // two eighteenths of a second

// Starts the sound of a system sound alias and returns at once; without an alias the
// exclamation sound. When the alias cannot be played, a plain tone sounds instead. Result 0.
int TON(std::optional<std::string_view> alias = std::nullopt);

// The desktop's caption of standard button `number` (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
// 6 Yes, 7 No, 9 Help) without "&"; "" for any other number. The first call fills the store,
// which then holds for the life of the process (it is filled again while the No caption is empty).
std::string GETMSGSTRING(int number);

}  // namespace vdm
