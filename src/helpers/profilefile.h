// Profile files (*.kna) as text: the header line and one "key padded to 20, value" line per pair, and the
// pairs read back from any bytes a user's file holds.
// Owns only the text form; knows nothing of what a key means or of the window the pairs belong to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vdm {

using ProfileFilePair = std::pair<std::string, std::string>;

// "VELDOMAR KNA" and CR LF, then each pair's key padded with blanks to 20 characters, its value with line
// breaks turned into blanks, and CR LF.
std::string profileFileText(const std::vector<ProfileFilePair>& pairs);
// The pairs of a profile file's bytes (UTF-8, or the ANSI code page when they are not UTF-8; a byte-order
// mark is skipped; lines end as textLines() ends them): of each line after the header, the first 20
// characters without trailing blanks as key and the rest as value. Nothing when the first line is not
// the header.
std::optional<std::vector<ProfileFilePair>> profileFilePairs(std::string_view bytes);

}  // namespace vdm
