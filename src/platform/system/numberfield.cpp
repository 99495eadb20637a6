#include "platform/system/numberfield.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace vdm {

namespace {

// Foreign: the decimal mark of the other convention where a field is read in one (a comma read
// with the decimal point): no part of the number, and no character that parts a text from it.
enum class Kind { Digit, Plus, Minus, Dash, Decimal, Mark, Exponent, Boundary, Letter, Foreign, Other };

// One character of the field: what it is to the grammar, which grouping mark (0: none) and where
// its bytes stand.
struct Char {
    Kind kind;
    int mark;
    std::size_t at;
    std::size_t length;
    bool digitLike;  // a digit of another script (full width): never a digit of a number
};

constexpr int kBlankMark = 3;
constexpr int kPointMark = 8;

// How a field is read: its decimal mark, whether a point groups digits, and which mark is foreign.
// With a decimal comma a field is read both ways: the comma as the decimal mark and the point as a
// grouping mark, and the point as the decimal mark in a field without a comma.
struct Convention {
    char decimal;
    bool pointGroups;
    char foreign;  // 0: none
};

struct WideChar {
    std::string_view bytes;
    Kind kind;
    int mark;
};

// The characters of more than one byte the grammar knows; any other is Other.
constexpr WideChar kWideChars[] = {
    {"\xE2\x88\x92", Kind::Minus, 0},  // U+2212 minus sign
    {"\xC2\xA0", Kind::Mark, 4},       // no-break space
    {"\xE2\x80\x89", Kind::Mark, 5},   // thin space
    {"\xE2\x80\xAF", Kind::Mark, 6},   // narrow no-break space
    {"\xE2\x80\x99", Kind::Mark, 7},   // typographic apostrophe
    {"\xE2\x80\x90", Kind::Dash, 0},   // hyphen
    {"\xE2\x80\x91", Kind::Dash, 0},   // non-breaking hyphen
    {"\xE2\x80\x92", Kind::Dash, 0},   // figure dash
    {"\xE2\x80\x93", Kind::Dash, 0},   // en dash
    {"\xE2\x80\x94", Kind::Dash, 0},   // em dash
    {"\xEF\xB9\xA3", Kind::Dash, 0},   // small hyphen-minus
    {"\xEF\xBC\x8D", Kind::Dash, 0},   // full-width hyphen-minus
    {"\xEF\xBC\x8B", Kind::Dash, 0},   // full-width plus
};

// Length of a well-formed UTF-8 sequence at `at`, 0 when the byte there starts none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (n == 0 || at + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    }
    return n;
}

// True for a letter beyond ASCII, by its code point: the Latin letters (without the multiplication
// and division signs), Greek, Cyrillic, Hebrew and Arabic letters, kana, Chinese and Korean.
bool isWideLetter(std::uint32_t c) {
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    return (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) || (c >= 0x400 && c <= 0x52F) ||
           (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x620 && c <= 0x64A) || (c >= 0x1E00 && c <= 0x1EFF) ||
           (c >= 0x3041 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3);
}

// True when the well-formed UTF-8 sequence `bytes` (two to four bytes) is a letter beyond ASCII.
bool wideLetterBytes(std::string_view bytes) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    const std::size_t n = bytes.size();
    std::uint32_t c = b & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3Fu);
    return isWideLetter(c);
}

bool isAsciiPunctuationBoundary(char c) {
    // Punctuation that parts a text from a number; the characters a number is made of do not.
    return c == '\t' ||
           (c != '.' && c != '+' && c != '-' && c != '\'' && c != '_' &&
            ((c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~')));
}

std::vector<Char> decode(std::string_view text, const FieldRules& rules, const Convention& convention) {
    std::vector<Char> chars;
    chars.reserve(text.size());
    const auto inSeparator = [&](std::string_view bytes) {
        return !rules.separator.empty() && rules.separator.find(bytes) != std::string_view::npos;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        Char ch{Kind::Other, 0, i, 1, false};
        if (b < 0x80) {
            if (c >= '0' && c <= '9') {
                ch.kind = Kind::Digit;
            } else if (c == convention.decimal) {
                ch.kind = Kind::Decimal;
            } else if (convention.foreign != 0 && c == convention.foreign) {
                ch.kind = Kind::Foreign;
            } else if (c == '.' && convention.pointGroups && !inSeparator(text.substr(i, 1))) {
                ch.kind = Kind::Mark;
                ch.mark = kPointMark;
            } else if (c == '+') {
                ch.kind = Kind::Plus;
            } else if (c == '-') {
                ch.kind = Kind::Minus;
            } else if ((c == ' ' || c == '\'' || c == '_') && !inSeparator(text.substr(i, 1))) {
                ch.kind = Kind::Mark;
                ch.mark = c == '\'' ? 1 : c == '_' ? 2 : kBlankMark;
            } else if (c == 'e' || c == 'E') {
                ch.kind = Kind::Exponent;
            } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                ch.kind = Kind::Letter;
            } else if (c == ' ' || isAsciiPunctuationBoundary(c) || inSeparator(text.substr(i, 1))) {
                ch.kind = Kind::Boundary;
            }
        } else if (const std::size_t n = utf8Length(text, i); n > 0) {
            ch.length = n;
            const std::string_view bytes = text.substr(i, n);
            for (const WideChar& w : kWideChars) {
                if (bytes == w.bytes) {
                    ch.kind = w.kind;
                    ch.mark = w.mark;
                    break;
                }
            }
            if (ch.kind == Kind::Mark && inSeparator(bytes)) ch = Char{Kind::Boundary, 0, i, n, false};
            ch.digitLike = n == 3 && bytes[0] == '\xEF' && bytes[1] == '\xBC' && b == 0xEF &&
                           static_cast<unsigned char>(bytes[2]) >= 0x90 && static_cast<unsigned char>(bytes[2]) <= 0x99;
            // A letter beyond ASCII is a name's letter as an ASCII one is ("Süd 2", "Ωx 7").
            if (ch.kind == Kind::Other && !inSeparator(bytes) && wideLetterBytes(bytes)) ch.kind = Kind::Letter;
        } else if (b == 0xA0 || b == 0x92) {
            // Code page 1252: no-break space and typographic apostrophe, the same marks as in UTF-8.
            if (!inSeparator(text.substr(i, 1))) {
                ch.kind = Kind::Mark;
                ch.mark = b == 0xA0 ? 4 : 7;
            }
        } else if (b == 0x96 || b == 0x97) {
            ch.kind = Kind::Dash;  // code page 1252 en and em dash
        }
        chars.push_back(ch);
        i += ch.length;
    }
    return chars;
}

bool isBlank(const Char& c, std::string_view text) {
    return c.length == 1 && (text[c.at] == ' ' || text[c.at] == '\t');
}

// The ends j (indices into chars) at which chars[i, j) is a whole number, found in one pass that
// stops where no number can go on. `sawDash` tells whether a dash or a parted sign stopped it.
void numberEnds(const std::vector<Char>& chars, std::size_t i, std::vector<std::size_t>& ends, bool& sawDash) {
    ends.clear();
    std::size_t k = i;
    const std::size_t n = chars.size();
    if (k < n && chars[k].kind == Kind::Dash) {
        sawDash = true;
        return;
    }
    if (k < n && (chars[k].kind == Kind::Plus || chars[k].kind == Kind::Minus)) {
        ++k;
        if (k < n && chars[k].kind != Kind::Digit && chars[k].kind != Kind::Decimal) {
            sawDash = sawDash || chars[k].kind == Kind::Mark || chars[k].kind == Kind::Boundary;
            return;
        }
    }
    // Integer part: plain digits, or groups behind one mark.
    std::size_t digits = 0;
    std::size_t run = 0;
    int mark = 0;
    for (; k < n; ++k) {
        const Char& c = chars[k];
        if (c.kind == Kind::Digit) {
            ++run;
            ++digits;
            if (mark != 0 && run > 3) return;
            continue;
        }
        if (run > 0 && (mark == 0 || run == 3)) ends.push_back(k);
        if (c.kind == Kind::Mark) {
            const bool first = mark == 0 && run >= 1 && run <= 3 && digits == run;
            const bool next = mark != 0 && c.mark == mark && run == 3;
            if (!first && !next) return;
            mark = c.mark;
            run = 0;
            continue;
        }
        break;
    }
    if (k == n) {
        if (run > 0 && (mark == 0 || run == 3)) ends.push_back(k);
        return;
    }
    if (mark != 0 && run != 3) return;  // a mark not followed by a group
    if (chars[k].kind == Kind::Decimal) {
        ++k;
        for (; k < n && chars[k].kind == Kind::Digit; ++k) ++digits;
        if (digits == 0) return;
        // "5." is a number, as ".5" is.
        ends.push_back(k);
    }
    if (digits == 0) return;
    if (k < n && chars[k].kind == Kind::Exponent) {
        ++k;
        // The exponent's sign is a number's sign: "+", "-" or the minus sign U+2212.
        if (k < n && (chars[k].kind == Kind::Plus || chars[k].kind == Kind::Minus)) ++k;
        const std::size_t start = k;
        for (; k < n && chars[k].kind == Kind::Digit; ++k) {
        }
        if (k > start) ends.push_back(k);
    }
}

// A digit that is no part of a word beginning with a letter ("P1" holds none).
std::vector<std::size_t> strayDigitsBefore(const std::vector<Char>& chars, std::string_view text) {
    std::vector<std::size_t> before(chars.size() + 1, 0);
    bool word = false;
    bool inRun = false;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const Char& c = chars[k];
        const bool alnum = c.kind == Kind::Digit || c.kind == Kind::Letter || c.kind == Kind::Exponent ||
                           (c.length == 1 && text[c.at] == '_');
        if (!alnum) {
            inRun = false;
        } else if (!inRun) {
            inRun = true;
            word = c.kind == Kind::Letter || c.kind == Kind::Exponent;
        }
        const bool stray = (c.kind == Kind::Digit && !word) || c.digitLike;
        before[k + 1] = before[k] + (stray ? 1 : 0);
    }
    return before;
}

// Digits a name may not hold: those of words that begin with no letter, but for a word of digits
// alone that stands between blanks behind a word with a letter ("Pkt 12"), and any full-width digit.
std::vector<std::size_t> nameDigitsBefore(const std::vector<Char>& chars, std::string_view text) {
    const std::size_t n = chars.size();
    std::vector<std::size_t> bad(n + 1, 0);
    std::vector<char> badAt(n, 0);
    const auto alnum = [&](const Char& c) {
        return c.kind == Kind::Digit || c.kind == Kind::Letter || c.kind == Kind::Exponent ||
               (c.length == 1 && text[c.at] == '_');
    };
    bool letterSeen = false;
    for (std::size_t k = 0; k < n;) {
        if (chars[k].digitLike) badAt[k] = 1;
        if (!alnum(chars[k])) {
            ++k;
            continue;
        }
        std::size_t e = k;
        bool onlyDigits = true;
        for (; e < n && alnum(chars[e]); ++e) {
            if (chars[e].kind != Kind::Digit) onlyDigits = false;
        }
        if (chars[k].kind == Kind::Letter || chars[k].kind == Kind::Exponent) {
            letterSeen = true;
        } else {
            const bool alone =
                onlyDigits && letterSeen && k > 0 && isBlank(chars[k - 1], text) && e < n && isBlank(chars[e], text);
            if (!alone) {
                for (std::size_t d = k; d < e; ++d) badAt[d] = chars[d].kind == Kind::Digit ? 1 : badAt[d];
            }
        }
        k = e;
    }
    for (std::size_t k = 0; k < n; ++k) bad[k + 1] = bad[k] + static_cast<std::size_t>(badAt[k]);
    return bad;
}

bool endsLikeANumber(const Char& c) {
    return c.kind == Kind::Plus || c.kind == Kind::Minus || c.kind == Kind::Dash || c.kind == Kind::Decimal ||
           c.kind == Kind::Mark || c.kind == Kind::Foreign;
}

bool isQuote(const Char& c, std::string_view text) { return c.length == 1 && text[c.at] == '"'; }

double plainValue(const std::vector<Char>& chars, std::string_view text, std::size_t i, std::size_t j, bool& inRange) {
    std::string plain;
    plain.reserve(j - i);
    for (std::size_t k = i; k < j; ++k) {
        const Char& c = chars[k];
        if (c.kind == Kind::Mark) continue;
        if (c.kind == Kind::Minus) {
            plain += '-';
        } else if (c.kind == Kind::Decimal) {
            plain += '.';
        } else if (c.kind != Kind::Plus || k != i) {
            plain += text[c.at];
        }
    }
    double value = 0.0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    inRange = r.ec == std::errc{} && r.ptr == plain.data() + plain.size() && std::isfinite(value);
    return value;
}

// The field without blanks and tabs around it.
std::string_view trimmedField(std::string_view field, std::size_t& offset) {
    std::size_t a = 0;
    std::size_t b = field.size();
    while (a < b && (field[a] == ' ' || field[a] == '\t')) ++a;
    while (b > a && (field[b - 1] == ' ' || field[b - 1] == '\t')) --b;
    offset = a;
    return field.substr(a, b - a);
}

// A field in quotes with blanks right inside them: where what they enclose begins and ends, and
// whether a blank wider than a space or tab (U+00A0, U+2009, U+202F, code page 1252's 0xA0) is among
// those blanks. The characters are the grammar's own, so a blank is what the grammar takes for one.
struct QuotedBlanks {
    std::size_t from = 0, to = 0;
    bool wide = false;
};
QuotedBlanks quotedBlanksOf(std::string_view text, const FieldRules& rules) {
    QuotedBlanks q;
    if (text.size() < 3 || text.front() != '"' || text.back() != '"') return q;
    // Only a byte beyond ASCII right inside a quote can begin or end a wider blank.
    if (static_cast<unsigned char>(text[1]) < 0x80 && static_cast<unsigned char>(text[text.size() - 2]) < 0x80) {
        return q;
    }
    const std::vector<Char> chars = decode(text, rules, {rules.decimalMark, false, 0});
    const auto wideBlank = [](const Char& c) { return c.kind == Kind::Mark && c.mark >= 4 && c.mark <= 6; };
    const auto blank = [&](const Char& c) { return isBlank(c, text) || wideBlank(c); };
    // chars.front() and chars.back() are the two quotes.
    std::size_t first = 1, last = chars.size() - 1;
    for (; first < last && blank(chars[first]); ++first) q.wide = q.wide || wideBlank(chars[first]);
    for (; last > first && blank(chars[last - 1]); --last) q.wide = q.wide || wideBlank(chars[last - 1]);
    q.from = chars[first].at;
    q.to = chars[last].at;
    return q;
}

// The common field: an optional sign, digits and one "." (or an exponent) and nothing else,
// read without looking at any character twice.
bool plainField(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p != end && *p == '+') ++p;
    const char* digits = p != end && *p == '-' ? p + 1 : p;
    if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return false;
    const auto r = std::from_chars(p, end, value);
    return r.ec == std::errc{} && r.ptr == end && std::isfinite(value) && (p == text.data() || *p != '-');
}

// The common field of a source with a decimal comma: an optional sign, digits and one comma and
// nothing else, read without looking at any character twice.
bool plainCommaField(std::string_view text, double& value) {
    constexpr std::size_t kLongest = 64;
    if (text.size() > kLongest) return false;
    char plain[kLongest];
    std::size_t k = 0;
    bool comma = false;
    bool digits = false;
    if (text[0] == '-' || text[0] == '+') {
        if (text[0] == '-') plain[0] = '-';
        k = 1;
    }
    std::size_t out = text[0] == '-' ? 1 : 0;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            digits = true;
            plain[out++] = c;
        } else if (c == ',' && !comma) {
            comma = true;
            plain[out++] = '.';
        } else {
            return false;
        }
    }
    if (!digits) return false;
    const auto r = std::from_chars(plain, plain + out, value);
    return r.ec == std::errc{} && r.ptr == plain + out && std::isfinite(value);
}

struct Reading {
    std::size_t begin;  // bytes of the trimmed text
    std::size_t end;
    double value;
    bool inRange;
};

// Every reading of the text in one convention, added to `found` unless it is there already; a
// reading whose number could go on into digits glued to a name's word over a grouping mark
// ("P1 345.5") counts as a second one.
void readingsIn(std::string_view text, const FieldRules& rules, const Convention& convention,
                std::vector<Reading>& found, bool& sawDash) {
    const std::vector<Char> chars = decode(text, rules, convention);
    const std::size_t n = chars.size();
    const std::vector<std::size_t> stray = strayDigitsBefore(chars, text);
    std::vector<std::size_t> nameBad;
    std::vector<std::size_t> quotesBefore(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k) quotesBefore[k + 1] = quotesBefore[k] + (isQuote(chars[k], text) ? 1 : 0);
    std::vector<std::size_t> ends;
    const auto byteAt = [&](std::size_t k) { return k == n ? text.size() : chars[k].at; };
    const auto add = [&](std::size_t i, std::size_t j) {
        bool inRange = false;
        const double value = plainValue(chars, text, i, j, inRange);
        for (const Reading& r : found) {
            if (r.begin == byteAt(i) && r.end == byteAt(j) && r.value == value) return;
        }
        found.push_back({byteAt(i), byteAt(j), value, inRange});
    };
    const auto partsInFront = [&](const Char& c) {
        // ",5" and ".5" are fractions in one convention or the other: a decimal mark of either kind
        // glued to the digits never ends a name.
        if (c.length == 1 && (text[c.at] == ',' || text[c.at] == '.')) return false;
        return c.kind == Kind::Boundary || isBlank(c, text);
    };
    // A point glued behind the digits is a decimal mark in one convention or the other ("58." is
    // 58), even where a separator of several characters holds a point: it starts no text.
    const auto partsBehind = [&](const Char& c) {
        if (c.length == 1 && text[c.at] == '.') return false;
        return c.kind == Kind::Boundary || isBlank(c, text);
    };
    const auto frontOk = [&](std::size_t i) {
        if (nameBad.empty()) nameBad = nameDigitsBefore(chars, text);
        if (nameBad[i] != 0) return false;
        std::size_t k = i;
        while (k > 0 && isBlank(chars[k - 1], text)) --k;
        if (k > 0 && endsLikeANumber(chars[k - 1])) {
            sawDash = sawDash || (chars[k - 1].kind != Kind::Decimal && chars[k - 1].kind != Kind::Foreign);
            return false;
        }
        return true;
    };
    const auto behindOk = [&](std::size_t j) {
        if (stray[n] - stray[j] != 0) return false;
        std::size_t k = j;
        while (k < n && isBlank(chars[k], text)) ++k;
        if (k < n && (endsLikeANumber(chars[k]) || chars[k].kind == Kind::Digit)) return false;
        // A detached exponent ("1.5 e3"), complete or not ("5 e-"), leaves the field no whole number.
        return !(
            k + 1 < n && chars[k].kind == Kind::Exponent &&
            (chars[k + 1].kind == Kind::Digit || chars[k + 1].kind == Kind::Plus || chars[k + 1].kind == Kind::Minus));
    };
    // Text beside the number is parted from it by a blank or a character of the separator; a mark
    // glued to it ("12%", "#12", "(12)", "X=12") makes the whole word no number, never one read in part.
    const auto apart = [&](const Char& c) {
        return isBlank(c, text) || (!rules.separator.empty() &&
                                    rules.separator.find(text.substr(c.at, c.length)) != std::string_view::npos);
    };
    const auto hasText = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (!isBlank(chars[k], text)) return true;
        }
        return false;
    };
    // Digits of the text in front that a grouping mark would join to the number ("P1 600 000"). A
    // blank counts also where it groups no digits of a field (a blank separator), since a name's
    // digits in front of it could be the number's.
    const auto continuesInFront = [&](std::size_t i, std::size_t j) -> std::size_t {
        if (i < 2 || chars[i - 2].kind != Kind::Digit) return n;
        const bool blankApart =
            chars[i - 1].kind != Kind::Mark && chars[i - 1].length == 1 && text[chars[i - 1].at] == ' ';
        if (chars[i - 1].kind != Kind::Mark && !blankApart) return n;
        std::size_t d = i - 2;
        while (d > 0 && chars[d - 1].kind == Kind::Digit) --d;
        std::vector<std::size_t> longer;
        bool dash = false;
        if (!blankApart) {
            numberEnds(chars, d, longer, dash);
            for (const std::size_t e : longer) {
                if (e == j) return d;
            }
            return n;
        }
        // Read the digits, the blank and the number again with the blank as a grouping mark.
        const std::string_view joined = text.substr(chars[d].at, byteAt(j) - chars[d].at);
        const std::vector<Char> again = decode(joined, FieldRules{rules.decimalMark, {}, false, false}, convention);
        numberEnds(again, 0, longer, dash);
        for (const std::size_t e : longer) {
            if (e == again.size()) return d;
        }
        return n;
    };

    for (std::size_t i = 0; i < n; ++i) {
        const Kind k = chars[i].kind;
        if (k != Kind::Digit && k != Kind::Plus && k != Kind::Minus && k != Kind::Dash && k != Kind::Decimal) {
            continue;
        }
        if (i > 0 && !partsInFront(chars[i - 1])) continue;
        numberEnds(chars, i, ends, sawDash);
        if (ends.empty()) continue;
        // A quote in front of the number, blanks between.
        std::size_t q = i;
        while (q > 0 && isBlank(chars[q - 1], text)) --q;
        const bool quoteInFront = q > 0 && isQuote(chars[q - 1], text);
        for (const std::size_t j : ends) {
            if (j < n && !partsBehind(chars[j])) continue;
            std::size_t r = j;
            while (r < n && isBlank(chars[r], text)) ++r;
            // A pair of quotes around the number is neither a name nor a text.
            const bool quoted = quoteInFront && r < n && isQuote(chars[r], text);
            const std::size_t nameEnd = quoted ? q - 1 : i;
            const std::size_t textStart = quoted ? r + 1 : j;
            const bool named = hasText(0, nameEnd);
            const bool texted = hasText(textStart, n);
            if ((named && !rules.textInFront) || (texted && !rules.textBehind)) continue;
            if (!quoted && ((i > 0 && !rules.textInFront) || (j < n && !rules.textBehind))) continue;
            // A quote a name or a text opens is closed in it.
            if ((quotesBefore[nameEnd] % 2) != 0 || ((quotesBefore[n] - quotesBefore[textStart]) % 2) != 0) continue;
            // A name ends in front of the number (its quote), a text starts behind it.
            if (named && (!apart(chars[nameEnd - 1]) || !frontOk(i))) continue;
            if (texted && (!apart(chars[textStart]) || !behindOk(j))) continue;
            add(i, j);
            if (const std::size_t d = continuesInFront(i, j); d != n) add(d, j);
        }
    }
}

// True when the text holds a full-width digit (U+FF10 to U+FF19): a number meant, in digits no
// number is made of.
bool holdsWideDigit(std::string_view text) {
    for (std::size_t at = text.find('\xEF'); at != std::string_view::npos; at = text.find('\xEF', at + 1)) {
        if (at + 2 < text.size() && text[at + 1] == '\xBC' && static_cast<unsigned char>(text[at + 2]) >= 0x90 &&
            static_cast<unsigned char>(text[at + 2]) <= 0x99) {
            return true;
        }
    }
    return false;
}

// The full-width plus U+FF0B: a dash to the grammar, but no minus meant.
constexpr std::string_view kWidePlus = "\xEF\xBC\x8B";

std::size_t quotesOf(std::string_view text) {
    std::size_t quotes = 0;
    for (const char c : text) quotes += c == '"' ? 1 : 0;
    return quotes;
}

}  // namespace

std::size_t fieldCharacterLength(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) return 1;
    const std::size_t n = utf8Length(text, at);
    return n > 0 ? n : 1;
}

std::size_t fieldLetterLength(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 1 : 0;
    const std::size_t n = utf8Length(text, at);
    return n > 0 && wideLetterBytes(text.substr(at, n)) ? n : 0;
}

std::size_t fieldSignLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const char c = text[at];
    const auto b = static_cast<unsigned char>(c);
    // Code page 1252's en and em dash are dashes as the grammar reads them.
    if (c == '+' || c == '-' || b == 0x96 || b == 0x97) return 1;
    if (b < 0x80) return 0;
    const std::size_t n = utf8Length(text, at);
    for (const WideChar& w : kWideChars) {
        if ((w.kind == Kind::Minus || w.kind == Kind::Dash) && n > 0 && text.substr(at, n) == w.bytes) return n;
    }
    return 0;
}

bool readPlainNumber(std::string_view text, char decimalMark, double& value) {
    if (text.empty()) return false;
    return decimalMark == '.' ? plainField(text, value) : plainCommaField(text, value);
}

namespace {

// True when `text` is an optional sign and ASCII digits alone (with the decimal point, one point
// among them as well) whose number lies beyond a double's range: the grammar finds that one reading
// and refuses it for its range. Decided here, a word of a million digits costs no decoding of each
// of its characters.
bool plainBeyondRange(std::string_view text, char decimalMark) {
    const std::size_t first = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (first == text.size()) return false;
    bool point = false;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') continue;
        // A point between digits only: the grammar reads a point at a number's end or start otherwise.
        if (text[i] != '.' || decimalMark != '.' || point || i == first || i + 1 == text.size() ||
            !(text[i + 1] >= '0' && text[i + 1] <= '9'))
            return false;
        point = true;
    }
    const char* const from = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto r = std::from_chars(from, text.data() + text.size(), value);
    return r.ec == std::errc::result_out_of_range && r.ptr == text.data() + text.size();
}

// The field `text` (trimmed, `offset` bytes into the field) read by the whole grammar: every reading
// looked for.
FieldNumber readByGrammar(std::string_view text, std::size_t offset, const FieldRules& rules) {
    FieldNumber result;
    if (plainBeyondRange(text, rules.decimalMark)) {
        result.refusal = FieldRefusal::Range;
        return result;
    }
    std::vector<Reading> found;
    bool sawDash = false;
    if (rules.decimalMark == ',') {
        readingsIn(text, rules, {',', true, 0}, found, sawDash);
        readingsIn(text, rules, {'.', false, ','}, found, sawDash);
    } else {
        readingsIn(text, rules, {rules.decimalMark, false, 0}, found, sawDash);
    }
    if (found.size() > 1) {
        result.refusal = FieldRefusal::Ambiguous;
        return result;
    }
    if (found.empty()) {
        result.refusal = holdsWideDigit(text)                                        ? FieldRefusal::WideDigits
                         : sawDash && text.find(kWidePlus) != std::string_view::npos ? FieldRefusal::WidePlus
                         : sawDash                                                   ? FieldRefusal::Sign
                         : quotesOf(text) % 2 != 0                                   ? FieldRefusal::OpenQuote
                                                                                     : FieldRefusal::NotANumber;
        return result;
    }
    if (!found[0].inRange) {
        result.refusal = FieldRefusal::Range;
        return result;
    }
    result.value = found[0].value;
    result.refusal = FieldRefusal::None;
    result.begin = offset + found[0].begin;
    result.end = offset + found[0].end;
    return result;
}

// Blanks of any width inside the quotes read as spaces do: the number between them, in its quotes,
// is read once more without them, and its place mapped back. Apart from the common field's read, so
// that this one stays as small as it was.
[[gnu::noinline]] FieldNumber readWithoutQuotedBlanks(std::string_view text, std::size_t offset,
                                                      const FieldRules& rules, const QuotedBlanks& q) {
    std::string inner(text.data() + q.from - 1, q.to - q.from + 2);
    inner.front() = inner.back() = '"';
    FieldNumber result = readFieldNumber(inner, rules);
    const auto back = [&](std::size_t at) {
        return offset + (at == 0 ? 0 : at >= inner.size() ? text.size() : q.from + at - 1);
    };
    if (result.refusal == FieldRefusal::None) {
        result.begin = back(result.begin);
        result.end = back(result.end);
    }
    return result;
}

}  // namespace

FieldNumber readFieldNumber(std::string_view field, const FieldRules& rules) {
    FieldNumber result;
    std::size_t offset = 0;
    const std::string_view text = trimmedField(field, offset);
    if (text.empty()) return result;
    if (readPlainNumber(text, rules.decimalMark, result.value)) {
        result.refusal = FieldRefusal::None;
        result.begin = offset;
        result.end = offset + text.size();
        return result;
    }
    if (const QuotedBlanks q = quotedBlanksOf(text, rules); q.wide)
        return readWithoutQuotedBlanks(text, offset, rules, q);
    return readByGrammar(text, offset, rules);
}

}  // namespace vdm
