#include "helpers/letters.h"

#include <array>
#include <optional>

#include "helpers/codepages.h"

namespace vdm {
namespace {

// Code points of the bytes 0x80-0x9F of code page 1252; the five bytes it leaves undefined stand for
// themselves, as on the system the data files come from.
constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<unsigned char> cp1252Byte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void appendCp1252(std::string& out, unsigned char byte) {
    appendUtf8(out, (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : char32_t{byte});
}

// Decodes the UTF-8 character at `at`; nullopt (one byte consumed) for a byte that starts no valid sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return std::nullopt;
    }
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    at += length;
    return codePoint;
}

// Plain letters for 192-255; "" keeps the character (× and ÷ are no letters).
constexpr std::array<const char*, 64> kFolded{
    "A",  "A", "A", "A", "Ae", "A", "Ae", "C", "E",  "E", "E", "E", "I",  "I", "I",  "I",
    "Dh", "N", "O", "O", "O",  "O", "Oe", "",  "Oe", "U", "U", "U", "Ue", "Y", "Th", "ss",
    "a",  "a", "a", "a", "ae", "a", "ae", "c", "e",  "e", "e", "e", "i",  "i", "i",  "i",
    "dh", "n", "o", "o", "o",  "o", "oe", "",  "oe", "u", "u", "u", "ue", "y", "th", "y",
};

struct Special {
    unsigned char byte;
    const char* folded;
};
constexpr std::array<Special, 8> kSpecials{{
    {138, "S"},
    {140, "OE"},
    {142, "Z"},
    {154, "s"},
    {156, "oe"},
    {158, "z"},
    {159, "Y"},
    {162, "c"},
}};

const char* specialFold(unsigned char byte) {
    for (const Special& special : kSpecials) {
        if (special.byte == byte) return special.folded;
    }
    return nullptr;
}

constexpr unsigned char kTimes = 215;
constexpr unsigned char kDivide = 247;

// The range class (selection bit) of a byte.
std::uint32_t rangeClass(unsigned char x) {
    if (x == 0) return kSelectNul;
    if (x < 32) return kSelectControl;
    if (x == 32) return kSelectBlank;
    if (x >= '0' && x <= '9') return kSelectDigits;
    if (x >= 'A' && x <= 'Z') return kSelectUpper;
    if (x >= 'a' && x <= 'z') return kSelectLower;
    if (x < 128) return kSelectPunctuation;
    if (x < 160) return kSelect128To159;
    if (x < 192) return kSelect160To191;
    if (x < 223) return kSelectUpperAccented;
    return kSelectLowerAccented;
}

struct Options {
    std::uint32_t select = 0;
    bool upper = false;
    bool lower = false;
    bool fold = false;
    char dropped = 0;  // written for a dropped character, 0 for nothing
};

Options decode(std::uint32_t word) {
    Options o;
    o.select = word & 0xFFFF;
    o.upper = (word & kActionUpperCase) != 0 && (o.select & (kSelectLower | kSelectLowerAccented)) != 0;
    o.lower = (word & kActionLowerCase) != 0 && (o.select & (kSelectUpper | kSelectUpperAccented)) != 0;
    o.fold =
        (word & kActionFold) != 0 && (o.select & (kSelectUpperAccented | kSelectLowerAccented | kSelectSpecial)) != 0;
    if ((word & kActionBlankForDropped) != 0) {
        o.dropped = ' ';
    } else if ((word & kActionQuestionForDropped) != 0) {
        o.dropped = '?';
    }
    return o;
}

// Writes what `x` becomes under the options; false when it is dropped.
bool selectOne(unsigned char x, const Options& o, std::string& out) {
    const std::uint32_t range = rangeClass(x);
    unsigned char written = x;
    if ((o.select & range) != 0) {
        if (o.lower && (range == kSelectUpper || (range == kSelectUpperAccented && x != kTimes))) written = x + 32;
        if (o.upper &&
            (range == kSelectLower || (range == kSelectLowerAccented && x >= 224 && x != kDivide && x != 255))) {
            written = x - 32;
        }
    } else if (!((o.select & kSelectSpecial) != 0 && specialFold(x) != nullptr) &&
               !((o.select & kSelectUnderscore) != 0 && x == '_')) {
        return false;
    }
    if (o.fold && written >= 192 && *kFolded[written - 192] != '\0') {
        const char* letters = kFolded[written - 192];
        char first = letters[0];
        if (o.upper && x == 223) first = 'S';
        out.push_back(first);
        if (letters[1] != '\0') out.push_back(o.upper && letters[1] >= 'a' ? letters[1] - 32 : letters[1]);
        return true;
    }
    if (o.fold && specialFold(x) != nullptr) {
        out += specialFold(x);
        return true;
    }
    appendCp1252(out, written);
    return true;
}

}  // namespace

std::string FASTANSISELECT(std::string_view text, std::uint32_t options) {
    if (text.empty()) return {};
    if (options == 0) return std::string(text);
    const Options o = decode(options);
    std::string converted;
    if ((options & kActionFromOem) != 0) {
        CONVMULTIBYTE2MULTIBYTE(text, kCodePageOem, converted, kCodePageUtf8);
        text = converted;
    }
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t at = 0;
    while (at < text.size()) {
        std::optional<char32_t> codePoint = nextCodePoint(text, at);
        std::optional<unsigned char> byte = codePoint ? cp1252Byte(*codePoint) : std::nullopt;
        if ((!byte || !selectOne(*byte, o, out)) && o.dropped != 0) out.push_back(o.dropped);
    }
    return out;
}

}  // namespace vdm
