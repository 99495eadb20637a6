// The one grammar of a number in a field of a source or a setting: what a field's number is, or
// why the field holds none. Every reader of numbers from outside asks it, so that a field means the
// same number wherever it is read, and a field that could mean another number is refused rather
// than read in part.
//
// A number: an optional sign ("+", "-" or the minus sign U+2212, glued to the digits), digits, at
// most one decimal mark and its digits, and an optional exponent ("e5", "E-03", its sign
// any of the three). The integer digits may be grouped: a first group of one to three digits,
// then groups of exactly three behind one and the same mark (apostrophe, typographic apostrophe,
// underscore, blank, no-break, thin or narrow no-break space); a mark that is a character of the
// field separator is no grouping mark.
// Bytes that are no UTF-8 are read as code page 1252, whose 0xA0 and 0x92 are the no-break space
// and the typographic apostrophe. Dashes that look like a minus (U+2010 to U+2014, U+FE63, U+FF0D,
// 0x96, 0x97 of code page 1252), a sign parted from its digits, any other mark between digits,
// full-width digits and control characters make the field no number. A name or text beside the
// number (where allowed) stands apart from it by a blank or the separator: any other mark glued to
// the digits, or to the quotes around them, makes the whole field no number, never one read in part.
//
// Every reading of the field is looked for, and the field is a number only when it has exactly
// one: with a decimal comma a point is a grouping mark, or the decimal mark in a field without a
// comma, so "1.000" has two readings and is refused as ambiguous while "1.000,5" and "5.8" have
// one. A pair of double quotes around the number is neither a name nor a text; any other quote is
// a name's or a text's and must be closed in it.
#pragma once

#include <cstddef>
#include <string_view>

namespace vdm {

enum class FieldRefusal {
    None,        // the field is a number
    Empty,       // nothing but blanks
    NotANumber,  // no reading of the field is a number as a whole
    Sign,        // a dash for a sign, or a sign parted from its digits
    Ambiguous,   // the field can be read as more than one number
    Range,       // a number beyond the range of a double
    WideDigits,  // digits of another script (full width) where a number stands
    OpenQuote,   // a quote the field opens and does not close
    WidePlus,    // a full-width plus for a sign: taken for a minus, it would turn the sign round
};

struct FieldNumber {
    double value = 0.0;
    FieldRefusal refusal = FieldRefusal::Empty;
    // Where the number stands in the field: [begin, end) in bytes (with textInFront / textBehind
    // the text around it lies outside).
    std::size_t begin = 0;
    std::size_t end = 0;
    bool ok() const { return refusal == FieldRefusal::None; }
    explicit operator bool() const { return ok(); }
};

struct FieldRules {
    // The decimal mark: '.' or ','.
    char decimalMark = '.';
    // The characters that divide the fields of the source (a multi-byte separator as one text):
    // none of them is a grouping mark.
    std::string_view separator = {};
    // A text (a name) may stand in front of the number, parted from it by a blank or a character
    // of the separator (a mark glued to the digits, "#12", "X=12", makes the field no number); it
    // must hold no digit but inside words with a letter ("P1", "é1": a letter as
    // fieldLetterLength reads it) or in words of digits alone behind such a word ("Pkt 12",
    // "Süd 2"), must not end in a sign or mark, and must not end in digits that could continue
    // the number ("P1 600 000.0", "Pkt 12 345.6").
    bool textInFront = false;
    // The same for a text behind the number ("12%", "12.5m" and "2,P7" are no number).
    bool textBehind = false;
};

// The number of the field (blanks and tabs around it are passed over), or why there is none.
FieldNumber readFieldNumber(std::string_view field, const FieldRules& rules = {});

// The first step of readFieldNumber, on a field without blanks around it: an optional sign, digits
// and one decimal mark (with the decimal point, an exponent as well) and nothing else, read without
// the grammar. True with the value readFieldNumber gives the same field; false decides nothing (the
// grammar reads such a field), and so for an empty one.
bool readPlainNumber(std::string_view text, char decimalMark, double& value);

// Length of a character at `at` that the grammar takes for a sign or for a dash in a sign's place
// (the plus, the hyphen-minus, the minus sign U+2212, and the dashes and full-width signs it
// refuses as a sign), 0 when none stands there: the one notion of a sign of every reader.
std::size_t fieldSignLength(std::string_view text, std::size_t at);

// Length of a letter at `at` (at < text.size()): an ASCII letter, or a letter beyond ASCII in UTF-8
// (Latin, Greek, Cyrillic, Hebrew, Arabic, kana, Chinese, Korean), 0 when none stands there: the one
// notion of a name's letter of every reader. A full-width digit is none.
std::size_t fieldLetterLength(std::string_view text, std::size_t at);

// The bytes of the character at `at` (at < text.size()) as the grammar reads it: a well-formed
// UTF-8 sequence, else one byte of code page 1252. A width of a field counts these characters.
std::size_t fieldCharacterLength(std::string_view text, std::size_t at);

}  // namespace vdm
