// Filtering of text by character classes with optional case change and folding of accented letters to plain
// ASCII letters ("Ä" -> "Ae"), as the menus use to pick mnemonic characters.
// Owns the class, folding and special-letter tables; knows nothing of menus or windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vdm {

// Selection bits (low half of the option word); character numbers are those of code page 1252.
inline constexpr std::uint32_t kSelectNul = 0x0001;
inline constexpr std::uint32_t kSelectControl = 0x0002;  // 1-31
inline constexpr std::uint32_t kSelectBlank = 0x0004;
inline constexpr std::uint32_t kSelectPunctuation = 0x0008;  // 33-47, 58-64, 91-96, 123-127
inline constexpr std::uint32_t kSelectDigits = 0x0010;
inline constexpr std::uint32_t kSelectUpper = 0x0020;  // A-Z
inline constexpr std::uint32_t kSelectLower = 0x0040;  // a-z
inline constexpr std::uint32_t kSelect128To159 = 0x0080;
inline constexpr std::uint32_t kSelect160To191 = 0x0100;
inline constexpr std::uint32_t kSelectUpperAccented = 0x0200;  // 192-222
inline constexpr std::uint32_t kSelectLowerAccented = 0x0400;  // 223-255
inline constexpr std::uint32_t kSelectSpecial = 0x0800;        // Š Œ Ž š œ ž Ÿ ¢
inline constexpr std::uint32_t kSelectUnderscore = 0x1000;
// Action bits (high half).
inline constexpr std::uint32_t kActionFromOem = 0x00010000;
inline constexpr std::uint32_t kActionFromUtf8 = 0x00020000;
inline constexpr std::uint32_t kActionUpperCase = 0x00040000;
inline constexpr std::uint32_t kActionLowerCase = 0x00080000;
inline constexpr std::uint32_t kActionFold = 0x00100000;
inline constexpr std::uint32_t kActionBlankForDropped = 0x00200000;
inline constexpr std::uint32_t kActionQuestionForDropped = 0x00400000;

// Keeps the characters of `text` (UTF-8) that fall into a selected class, changing case and folding as the
// action bits ask, and returns UTF-8. With kActionFromOem the input is OEM (code page 850) bytes instead.
// Characters outside code page 1252 belong to no class. Options 0 return the text unchanged.
std::string FASTANSISELECT(std::string_view text, std::uint32_t options);

}  // namespace vdm
