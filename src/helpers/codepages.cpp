/*
 * Converts text between code pages, UTF-8 and UTF-16, and guesses the encoding of raw bytes. A
 * code page argument, a number or a two-letter language code, is resolved to an iconv encoding
 * name; conversions from one byte encoding to another pass through UTF-16. The ANSI code page is
 * shared state that also stands in for unknown languages and for pages without an iconv name. For
 * detection, wideTextEncoding looks for UTF-32 before it asks TESTCODETYP, which tries UTF-16,
 * then UTF-8, and otherwise answers 8-bit.
 */
#include "helpers/codepages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include "platform/system/codepage_iconv.h"

namespace vdm {
namespace {

// Relaxed access is enough because no other data is published together with this number; a load
// sees either the old or the new page.
std::atomic<int> gAnsiCodePage{kDefaultAnsiCodePage};

// `code` holds two lower-case letters and a NUL, so findLanguage has to lower its input before
// comparing.
struct Language {
    char code[3];
    std::uint16_t primary;  // Windows primary language identifier
    int codePage;           // its default ANSI code page; 0 for languages written only in Unicode
};

// Bosnian, Croatian and Serbian share Croatian's identifier; "kt" takes Japanese's.
constexpr std::array<Language, 49> kLanguages{{
    {"af", 0x36, 1252}, {"ar", 0x01, 1256}, {"az", 0x2C, 1254}, {"be", 0x23, 1251}, {"bg", 0x02, 1251},
    {"bs", 0x1A, 1250}, {"ca", 0x03, 1252}, {"cs", 0x05, 1250}, {"da", 0x06, 1252}, {"de", 0x07, 1252},
    {"el", 0x08, 1253}, {"en", 0x09, 1252}, {"es", 0x0A, 1252}, {"et", 0x25, 1257}, {"fi", 0x0B, 1252},
    {"fr", 0x0C, 1252}, {"he", 0x0D, 1255}, {"hr", 0x1A, 1250}, {"hu", 0x0E, 1250}, {"hy", 0x2B, 0},
    {"id", 0x21, 1252}, {"is", 0x0F, 1252}, {"it", 0x10, 1252}, {"ja", 0x11, 932},  {"ka", 0x37, 0},
    {"ko", 0x12, 949},  {"kt", 0x11, 932},  {"lt", 0x27, 1257}, {"lv", 0x26, 1257}, {"mk", 0x2F, 1251},
    {"mn", 0x50, 1251}, {"ms", 0x3E, 1252}, {"mt", 0x3A, 0},    {"nl", 0x13, 1252}, {"no", 0x14, 1252},
    {"pl", 0x15, 1250}, {"pt", 0x16, 1252}, {"ro", 0x18, 1250}, {"ru", 0x19, 1251}, {"sk", 0x1B, 1250},
    {"sl", 0x24, 1250}, {"sq", 0x1C, 1250}, {"sr", 0x1A, 1250}, {"sv", 0x1D, 1252}, {"th", 0x1E, 874},
    {"tr", 0x1F, 1254}, {"uk", 0x22, 1251}, {"vi", 0x2A, 1258}, {"zh", 0x04, 950},
}};

// Folds ASCII letters only, independent of the locale: "DE" matches "de", while a longer tag such
// as "de-DE" fails the length check. The pointer refers to the constant table and stays valid.
const Language* findLanguage(std::string_view code) {
    if (code.size() != 2) return nullptr;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    const char wanted[2] = {lower(code[0]), lower(code[1])};
    for (const Language& language : kLanguages) {
        if (language.code[0] == wanted[0] && language.code[1] == wanted[1]) return &language;
    }
    return nullptr;
}

// A language code becomes its code page number; nullopt when it has none.
std::optional<int> codePageNumber(const CodePageArg& arg) {
    if (const int* number = std::get_if<int>(&arg)) return *number;
    int fromLanguage = LANG2CODEPAGE(std::get<std::string>(arg));
    if (fromLanguage == 0) return std::nullopt;
    return fromLanguage;
}

// The CP1252 fallback keeps this name from being empty, which resolveEncoding needs when it puts
// it in place of a missing one.
std::string ansiEncodingName() {
    std::string name = iconvNameOfCodePage(ansiCodePage());
    return name.empty() ? "CP1252" : name;
}

// The iconv name a code page argument stands for.
std::optional<std::string> resolveEncoding(const CodePageArg& arg) {
    std::optional<int> number = codePageNumber(arg);
    if (!number) return std::nullopt;
    switch (*number) {
        case kCodePageAnsi:
            return ansiEncodingName();
        case kCodePageOem:
            return iconvNameOfCodePage(kOemCodePage);
        case kCodePageUtf8:
            return std::string("UTF-8");
        default: {
            // A page number without an iconv name is no error: the text is handled as ANSI, and
            // the caller is not told.
            std::string name = iconvNameOfCodePage(*number);
            return name.empty() ? ansiEncodingName() : name;
        }
    }
}

// UTF-16 without a byte-order mark in the byte order whose high byte comes at `highOffset` of each unit:
// the text must hold characters below U+0100 (blanks, line ends, digits: any real text does) whose high byte
// is 0 far more often than the swapped order would have it, no NUL character, and its high bytes must
// concentrate on 0 and one script block. Eight-bit text has no zero bytes at all.
bool looksLikeUtf16(std::string_view bytes, int highOffset) {
    const std::size_t units = bytes.size() / 2;
    std::size_t zeroHigh = 0;
    std::size_t zeroLow = 0;
    std::array<std::size_t, 256> highCounts{};
    for (std::size_t i = 0; i < units; ++i) {
        // `highOffset` is 1 for little-endian and 0 for big-endian. With 1, the bytes 41 00 give
        // low 41 and high 00.
        const auto high = static_cast<unsigned char>(bytes[2 * i + highOffset]);
        const auto low = static_cast<unsigned char>(bytes[2 * i + 1 - highOffset]);
        if (high == 0 && low == 0) {
            // A NUL is accepted only as the last unit, where it can be a terminator. It still
            // counts in `units`, but in none of the counters.
            if (i + 1 < units) return false;
            continue;
        }
        if (high == 0) ++zeroHigh;
        if (low == 0) ++zeroLow;
        ++highCounts[high];
    }
    // The two byte orders cannot both pass, since swapping exchanges the counts: 10 zero high
    // bytes against 4 zero low bytes pass (10 > 8), but 4 against 10 do not.
    if (zeroHigh == 0 || zeroHigh <= 2 * zeroLow) return false;
    // The search starts at 1 so that high byte 0 is not counted twice. Of 10 units, 8 must have
    // high byte 0 or the commonest other one: 8 * 4 = 32 reaches 30, 7 * 4 = 28 does not.
    const std::size_t block = *std::max_element(highCounts.begin() + 1, highCounts.end());
    return (highCounts[0] + block) * 4 >= units * 3;
}

}  // namespace

int ansiCodePage() { return gAnsiCodePage.load(std::memory_order_relaxed); }

// The page is checked before it is stored, so a refused number leaves the earlier setting in
// force.
bool setAnsiCodePage(int codePage) {
    if (iconvNameOfCodePage(codePage).empty()) return false;
    gAnsiCodePage.store(codePage, std::memory_order_relaxed);
    return true;
}

// `out` is emptied first and filled only after decoding succeeded, so a failure leaves it empty
// and never with old contents.
bool CONVMULTIBYTE2UNICODE(std::string_view text, const CodePageArg& codePage, std::u16string& out) {
    out.clear();
    std::optional<std::string> encoding = resolveEncoding(codePage);
    if (!encoding) return false;
    std::optional<std::u16string> converted = iconvDecode(text, *encoding);
    if (!converted) return false;
    out = std::move(*converted);
    return true;
}

bool CONVUNICODE2MULTIBYTE(std::u16string_view text, const CodePageArg& codePage, std::string& out) {
    out.clear();
    std::optional<std::string> encoding = resolveEncoding(codePage);
    if (!encoding) return false;
    std::optional<std::string> converted = iconvEncode(text, *encoding);
    if (!converted) return false;
    out = std::move(*converted);
    return true;
}

// Both arguments are reduced to numbers before they are compared, so "de" and 1252 count as equal
// and need no conversion.
bool CONVMULTIBYTE2MULTIBYTE(std::string_view text, const CodePageArg& from, std::string& out, const CodePageArg& to) {
    std::optional<int> fromNumber = codePageNumber(from);
    std::optional<int> toNumber = codePageNumber(to);
    if (!fromNumber || !toNumber) return false;
    // This copy is the result when the pages are equal, without any check of the bytes, and it is
    // what remains in `out` when a conversion step fails.
    out.assign(text);
    if (*fromNumber == *toNumber) return true;
    std::u16string wide;
    std::string converted;
    if (!CONVMULTIBYTE2UNICODE(text, *fromNumber, wide) || !CONVUNICODE2MULTIBYTE(wide, *toNumber, converted)) {
        return false;
    }
    out = std::move(converted);
    return true;
}

// 0x400 is sublanguage 1, placed above the ten bits of the primary identifier: "de" gives 0x07 +
// 0x400 = 0x407. An unknown code gives 0x400 alone.
std::uint16_t LANG2LANGID(std::string_view code) {
    const Language* language = findLanguage(code);
    return static_cast<std::uint16_t>((language != nullptr ? language->primary : 0) + 0x400);
}

// Unknown codes and languages with page 0, such as "hy", get the current ANSI code page, so their
// answer changes with setAnsiCodePage.
int LANG2CODEPAGE(std::string_view code) {
    const Language* language = findLanguage(code);
    return (language != nullptr && language->codePage > 0) ? language->codePage : ansiCodePage();
}

// `out` starts as a copy of the input, so text that cannot be converted comes back unchanged.
std::string CONVANSI2UTF8(std::string_view text, const CodePageArg& codePage) {
    std::string out(text);
    CONVMULTIBYTE2MULTIBYTE(text, codePage, out, kCodePageUtf8);
    return out;
}

std::string CONVUTF82ANSI(std::string_view text, const CodePageArg& codePage) {
    // Pure ASCII is returned before any encoding is looked up. Other text comes back as its UTF-8
    // bytes if the conversion fails.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(text);
    }
    std::string out(text);
    CONVMULTIBYTE2MULTIBYTE(text, kCodePageUtf8, out, codePage);
    return out;
}

std::u16string CONVOEM2UNICODE(std::string_view text) { return CONVANSI2UNICODE(text, kCodePageOem); }

// A failed conversion and an empty input both give an empty string; CONVMULTIBYTE2UNICODE tells
// them apart.
std::u16string CONVANSI2UNICODE(std::string_view text, const CodePageArg& codePage) {
    std::u16string out;
    CONVMULTIBYTE2UNICODE(text, codePage, out);
    return out;
}

std::u16string CONVUTF82UNICODE(std::string_view text) { return CONVANSI2UNICODE(text, kCodePageUtf8); }

std::string CONVUNICODE2ANSI(std::u16string_view text, const CodePageArg& codePage) {
    std::string out;
    CONVUNICODE2MULTIBYTE(text, codePage, out);
    return out;
}

// An odd last byte is dropped and a byte-order mark is kept as a unit. The bytes 41 00 become
// U+0041 little-endian and U+4100 big-endian.
std::u16string utf16FromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

// A byte-order mark settles the answer without a look at the text behind it; only unmarked bytes
// go through the statistics.
int ISSTRUNICODE(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if (first == 0xFF && second == 0xFE) return kTextUtf16LeBom;
        if (first == 0xFE && second == 0xFF) return kTextUtf16BeBom;
    }
    if (bytes.size() < 2) return kTextNone;
    if (looksLikeUtf16(bytes, 1)) return kTextUtf16Le;
    if (looksLikeUtf16(bytes, 0)) return kTextUtf16Be;
    return kTextNone;
}

// At least one complete multi-byte sequence is needed as evidence, so pure ASCII gives kTextNone.
// A single malformed sequence rejects the text, unless a byte-order mark has already decided.
int ISSTRUTF8(std::string_view bytes) {
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
        return kTextUtf8Bom;
    }
    bool multiByteSeen = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Well-formed sequences: C0, C1 and F5-FF never lead, and the second byte's range excludes overlong
        // forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        // These bounds hold for the second byte only; later bytes may be 80 to BF. So E0 80 80 is
        // refused, as 80 is below A0, while E2 82 AC passes.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return kTextNone;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // An unfinished last sequence does not reject the text, but it proves nothing either:
            // C3 A9 C3 is UTF-8, C3 alone is not.
            if (i + k >= bytes.size()) return multiByteSeen ? kTextUtf8 : kTextNone;  // cut off by the sample
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return kTextNone;
        }
        multiByteSeen = true;
        i += length;
    }
    return multiByteSeen ? kTextUtf8 : kTextNone;
}

int TESTCODETYP(std::string_view bytes) {
    if (int kind = ISSTRUNICODE(bytes); kind != kTextNone) return kind;
    if (int kind = ISSTRUTF8(bytes); kind != kTextNone) return kind;
    return kText8Bit;
}

namespace {

// UTF-32 in units of four bytes: every unit of the sample has the two high bytes zero (code
// points reach 0x10FFFF at most) and at least one holds a character.
bool looksLikeUtf32(std::string_view head, bool bigEndian) {
    const std::size_t units = head.size() / 4;
    if (units == 0) return false;
    bool character = false;
    for (std::size_t k = 0; k < units; ++k) {
        const std::string_view unit = head.substr(k * 4, 4);
        const std::string_view high = bigEndian ? unit.substr(0, 2) : unit.substr(2, 2);
        const std::string_view low = bigEndian ? unit.substr(2, 2) : unit.substr(0, 2);
        // This also keeps UTF-16 out: "AB" in little-endian is 41 00 42 00, and its upper half 42
        // 00 is not zero.
        if (high[0] != '\0' || high[1] != '\0') return false;
        character = character || low[0] != '\0' || low[1] != '\0';
    }
    return character;
}

}  // namespace

// UTF-32 is looked for first: its byte-order mark begins with UTF-16's.
std::string wideTextEncoding(std::string_view head) {
    // The explicit length 4 keeps the NULs in the marks. Without it the literal would end at its
    // first NUL, and the big-endian mark below would be empty and match any input.
    if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || looksLikeUtf32(head, false)) return "UTF-32 LE";
    if (head.starts_with(std::string_view("\0\0\xFE\xFF", 4)) || looksLikeUtf32(head, true)) return "UTF-32 BE";
    switch (TESTCODETYP(head)) {
        case kTextUtf16Le:
        case kTextUtf16LeBom:
            return "UTF-16 LE";
        case kTextUtf16Be:
        case kTextUtf16BeBom:
            return "UTF-16 BE";
        default:
            // An empty name means the text is not wide: UTF-8 or 8-bit.
            return {};
    }
}

}  // namespace vdm
