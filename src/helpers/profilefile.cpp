#include "helpers/profilefile.h"

#include <algorithm>
#include <iterator>

#include "helpers/codepages.h"
#include "helpers/tokens.h"

namespace vdm {
namespace {

constexpr std::string_view kHeader = "VELDOMAR KNA";
constexpr std::size_t kKeyWidth = 20;

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t follow = 0;
        if (c >= 0x80) {
            if ((c >> 5) == 0x6)
                follow = 1;
            else if ((c >> 4) == 0xE)
                follow = 2;
            else if ((c >> 3) == 0x1E)
                follow = 3;
            else
                return false;
        }
        for (std::size_t k = 1; k <= follow; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += follow + 1;
    }
    return true;
}

// A value stays on its line: line breaks inside it become blanks.
std::string oneLine(std::string value) {
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return value;
}

}  // namespace

std::string profileFileText(const std::vector<ProfileFilePair>& pairs) {
    std::string text(kHeader);
    text += "\r\n";
    for (const auto& [key, value] : pairs) {
        text += key;
        if (key.size() < kKeyWidth) text.append(kKeyWidth - key.size(), ' ');
        text += oneLine(value);
        text += "\r\n";
    }
    return text;
}

std::optional<std::vector<ProfileFilePair>> profileFilePairs(std::string_view raw) {
    if (raw.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) raw.remove_prefix(kUtf8ByteOrderMark.size());
    std::string converted;
    if (!isUtf8(raw)) {
        converted = CONVANSI2UTF8(raw);
        raw = converted;
    }
    const std::vector<std::string_view> lines = textLines(raw);
    if (lines.empty() || lines.front() != kHeader) return std::nullopt;
    std::vector<ProfileFilePair> pairs;
    for (auto line = std::next(lines.begin()); line != lines.end(); ++line) {
        std::string key(line->substr(0, kKeyWidth));
        key.erase(key.find_last_not_of(' ') + 1);
        pairs.emplace_back(std::move(key),
                           line->size() > kKeyWidth ? std::string(line->substr(kKeyWidth)) : std::string());
    }
    return pairs;
}

}  // namespace vdm
