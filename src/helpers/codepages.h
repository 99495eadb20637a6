// Conversions between the data files' 8-bit code pages, UTF-8 (the program's own text) and UTF-16 (the text
// viewers), the default code page of a language, and guessing the encoding of a sample of bytes.
// Owns the program-wide ANSI code-page setting; knows nothing of language files, viewers or writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vdm {

// A code page as callers name it: 0 the data files' ANSI code page, 1 the OEM code page, 2 UTF-8, any other
// number that Windows code page (an unknown one means ANSI), or a two-letter ISO 639-1 code for that
// language's default ANSI code page.
using CodePageArg = std::variant<int, std::string>;

inline constexpr int kCodePageAnsi = 0;
inline constexpr int kCodePageOem = 1;
inline constexpr int kCodePageUtf8 = 2;
inline constexpr int kDefaultAnsiCodePage = 1252;
inline constexpr int kOemCodePage = 850;
// The byte-order mark that may open UTF-8 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The Windows number of the ANSI code page of data files (1252 unless a setting changed it).
int ansiCodePage();
// Sets the ANSI code page; a number this system cannot convert is refused (false) and the old one kept.
bool setAnsiCodePage(int codePage);

// Encoding kinds of TESTCODETYP.
enum TextKind : int {
    kTextNone = 0,
    kText8Bit = 1,
    kTextUtf8 = 2,
    kTextUtf8Bom = 3,
    kTextUtf16Le = 4,
    kTextUtf16LeBom = 5,
    kTextUtf16Be = 6,
    kTextUtf16BeBom = 7,
};

// 8-bit text in `codePage` to UTF-16. Bytes the code page does not define become U+FFFD.
// False (and `out` empty) when the code page argument names no code page.
bool CONVMULTIBYTE2UNICODE(std::string_view text, const CodePageArg& codePage, std::u16string& out);

// UTF-16 to 8-bit text in `codePage`; the whole text is converted, NUL units included, and nothing is added.
// A character the code page cannot hold becomes "?". False (and `out` empty) when the argument names no code page.
bool CONVUNICODE2MULTIBYTE(std::u16string_view text, const CodePageArg& codePage, std::string& out);

// 8-bit text from one code page to another through UTF-16. Equal arguments (as passed, before 0, 1 and 2 are
// resolved) copy the text unchanged. On failure `out` is the unconverted text and the result false.
bool CONVMULTIBYTE2MULTIBYTE(std::string_view text, const CodePageArg& from, std::string& out, const CodePageArg& to);

// Windows language identifier (primary language + 0x400) of a two-letter code, any case; 0x400 for an unknown code.
std::uint16_t LANG2LANGID(std::string_view code);
// Default ANSI code page (Windows number) of a two-letter language code; the ANSI code page for an unknown code
// and for languages written only in Unicode.
int LANG2CODEPAGE(std::string_view code);

// Text in `codePage` to UTF-8; the unconverted text when the conversion fails.
std::string CONVANSI2UTF8(std::string_view text, const CodePageArg& codePage = kCodePageAnsi);
// UTF-8 text to `codePage`, a character the code page cannot hold as "?"; ASCII and a failed conversion
// come back unchanged.
std::string CONVUTF82ANSI(std::string_view text, const CodePageArg& codePage = kCodePageAnsi);
// OEM text to UTF-16.
std::u16string CONVOEM2UNICODE(std::string_view text);
// Text in `codePage` to UTF-16; empty when the conversion fails.
std::u16string CONVANSI2UNICODE(std::string_view text, const CodePageArg& codePage = kCodePageAnsi);
// UTF-8 to UTF-16.
std::u16string CONVUTF82UNICODE(std::string_view text);
// UTF-16 to text in `codePage`, without any terminator; empty when the conversion fails.
std::string CONVUNICODE2ANSI(std::u16string_view text, const CodePageArg& codePage = kCodePageAnsi);

// UTF-16 bytes as read from a file (no byte-order mark handling) to UTF-16 text; an odd last byte is dropped.
std::u16string utf16FromBytes(std::string_view bytes, bool bigEndian);

// kTextUtf16LeBom / kTextUtf16BeBom for a byte-order mark, kTextUtf16Le / kTextUtf16Be for UTF-16 text without
// one, else kTextNone.
int ISSTRUNICODE(std::string_view bytes);
// kTextUtf8Bom for a leading EF BB BF; kTextUtf8 when the bytes are well-formed UTF-8 holding at least one
// complete multi-byte sequence (a sequence cut off by the end of the sample does not count against it);
// else kTextNone.
int ISSTRUTF8(std::string_view bytes);
// ISSTRUNICODE's kind, else ISSTRUTF8's, else kText8Bit.
int TESTCODETYP(std::string_view bytes);

// The name of the wide encoding ("UTF-16 LE", "UTF-32 BE" ...) a text whose first bytes are `head` is
// written in, with or without a byte-order mark; empty for 8-bit and UTF-8 text. Readers of 8-bit lines
// refuse such text: its zero bytes would make every line something else.
std::string wideTextEncoding(std::string_view head);

}  // namespace vdm
