// What becomes of a word beside notations read across lines: one table of the word's role and its
// place among the words of its point. Every reader of notations across lines — at a separator, by
// width, by a sheet's blank — asks it, so that a word has one fate wherever it stands, whatever
// reader meets it. The readers find the role from the lexer's tokens (a word's kind and the word
// behind it) and the place from where the word stands among the notation's tokens; the table alone
// says what follows.
#pragma once

#include "filetrans/fileoptions.h"
#include "filetrans/wordkinds.h"

namespace vdm::filetrans {

// What a word is beside notations.
enum class NotationRole : unsigned char {
  Name,        // a name's word with the digits behind it ("Pkt 12"): the digits are the name's
  Code,        // a word of letters ("GR")
  Quoted,      // a quoted word, whatever it holds ("P 1")
  Remark,      // words with a lone mark inside or at their end, no value right behind the mark
  Number,      // a word the number rule reads whole
  NumberLike,  // a word that starts like a number and is none ("12.03.2024", "3.OG", "12%")
  Sign,        // a lone mark ("-", "–"): a sign parted from its digits where a value stands behind it
  Glued,       // a notation with text glued to it that a number may start with, or a quote no quote opened
};
inline constexpr int kNotationRoles = 8;

// Where the word stands: on a line with no notation, in front of a notation on its line, between
// a notation and its height (3D), behind a point's last word on its line.
enum class NotationPlace : unsigned char { Alone, InFront, Between, Behind };
inline constexpr int kNotationPlaces = 4;

// How the reader finds its notations: between separators, where the height is the word behind the
// notation's separator whatever it holds; or by width or by a sheet's blank, where the height is the
// first word behind the notation that starts like a number.
enum class NotationFinding : unsigned char { BySeparator, Found };
inline constexpr int kNotationFindings = 2;

enum class NotationOutcome : unsigned char {
  Text,              // passes, opens no point and takes nothing from one
  RefusedAlone,      // refused as an answer of its own; the points around it read as they stand
  RefusedWithPoint,  // refuses the point it stands in, which takes all its words
};

struct NotationCell {
  NotationOutcome outcome = NotationOutcome::Text;
  int why = 0;      // the refusal's text (kText...), 0 for text
  int whyIn3D = 0;  // the same in 3D where it differs; 0: `why`
};

namespace notationcells {
inline constexpr NotationCell kText{};
inline constexpr NotationCell kApart{NotationOutcome::RefusedAlone, kTextNumberApart};
inline constexpr NotationCell kTwoReadings{NotationOutcome::RefusedAlone, kTextNotationValueBehind};
inline constexpr NotationCell kNotTheHeight{NotationOutcome::RefusedWithPoint, kTextHeightNotANumber};
inline constexpr NotationCell kAmbiguous{NotationOutcome::RefusedWithPoint, kTextValueAmbiguous};
inline constexpr NotationCell kPartedSign{NotationOutcome::RefusedWithPoint, kTextValueSign};
// Behind a point: in 2D it may be the notation's height, in 3D a second height.
inline constexpr NotationCell kValueBehind{NotationOutcome::RefusedWithPoint, kTextNotationValueBehind,
                                           kTextValueAmbiguous};
}  // namespace notationcells

// The one table: finding × role × place -> outcome. Words that are no value pass wherever they
// stand but between a notation and its height, where a reader at a separator takes the height's
// field whole and finds no one number in it; by width or blank the height is the first word that
// starts like a number, and text in front of it passes. A number or a number-like word in no point
// stands apart; behind a point it may be its height (2D) or part of it (3D). A notation with text
// glued to it is read two ways, a point of its own refused.
inline constexpr NotationCell kNotationCells[kNotationFindings][kNotationRoles][kNotationPlaces] = {
    {
        // By separator: Alone, InFront, Between, Behind
        /* Name */ {notationcells::kText, notationcells::kText, notationcells::kNotTheHeight, notationcells::kText},
        /* Code */ {notationcells::kText, notationcells::kText, notationcells::kNotTheHeight, notationcells::kText},
        /* Quoted */ {notationcells::kText, notationcells::kText, notationcells::kNotTheHeight, notationcells::kText},
        /* Remark */ {notationcells::kText, notationcells::kText, notationcells::kNotTheHeight, notationcells::kText},
        /* Number */
        {notationcells::kApart, notationcells::kApart, notationcells::kAmbiguous, notationcells::kValueBehind},
        /* NumberLike */
        {notationcells::kApart, notationcells::kApart, notationcells::kNotTheHeight, notationcells::kValueBehind},
        /* Sign */ {notationcells::kText, notationcells::kText, notationcells::kPartedSign, notationcells::kText},
        /* Glued */
        {notationcells::kTwoReadings, notationcells::kTwoReadings, notationcells::kNotTheHeight,
         notationcells::kTwoReadings},
    },
    {
        // By width or by a sheet's blank: Alone, InFront, Between, Behind
        /* Name */ {notationcells::kText, notationcells::kText, notationcells::kText, notationcells::kText},
        /* Code */ {notationcells::kText, notationcells::kText, notationcells::kText, notationcells::kText},
        /* Quoted */ {notationcells::kText, notationcells::kText, notationcells::kText, notationcells::kText},
        /* Remark */ {notationcells::kText, notationcells::kText, notationcells::kText, notationcells::kText},
        /* Number */
        {notationcells::kApart, notationcells::kApart, notationcells::kAmbiguous, notationcells::kValueBehind},
        /* NumberLike */
        {notationcells::kApart, notationcells::kApart, notationcells::kNotTheHeight, notationcells::kValueBehind},
        /* Sign */ {notationcells::kText, notationcells::kText, notationcells::kPartedSign, notationcells::kText},
        /* Glued */
        {notationcells::kTwoReadings, notationcells::kTwoReadings, notationcells::kNotTheHeight,
         notationcells::kTwoReadings},
    },
};

inline constexpr const NotationCell& notationCell(NotationFinding finding, NotationRole role, NotationPlace place) {
  return kNotationCells[static_cast<int>(finding)][static_cast<int>(role)][static_cast<int>(place)];
}

// The role of a word beside notations, from its token: its kind, whether it is quoted, and whether
// it is digits alone behind a name's word on its line (`Pkt 12`: the name's). A quoted word is one
// word, text unless the number rule reads it or a notation has text glued to it. A lone mark is a
// sign where partedSign() says so of it (`sign()` is asked of lone marks only): every reader asks
// that one rule, telling it only whether a value stands right behind the mark.
template <class IsSign>
constexpr NotationRole notationRole(WordKind kind, bool quoted, bool nameDigits, IsSign sign) {
  if (nameDigits) return NotationRole::Name;
  switch (kind) {
    case WordKind::Number:
      return NotationRole::Number;
    case WordKind::GluedNotation:
      return NotationRole::Glued;
    case WordKind::NumberLike:
      return quoted ? NotationRole::Quoted : NotationRole::NumberLike;
    case WordKind::LoneMark:
      return quoted ? NotationRole::Quoted : sign() ? NotationRole::Sign : NotationRole::Remark;
    case WordKind::Name:
      return quoted ? NotationRole::Quoted : NotationRole::Code;
    case WordKind::Notation:
    case WordKind::Text:
      break;
  }
  return quoted ? NotationRole::Quoted : NotationRole::Remark;
}

// The refusal's text of a cell in 2D or 3D.
inline constexpr int notationWhy(const NotationCell& cell, bool threeD) {
  return threeD && cell.whyIn3D != 0 ? cell.whyIn3D : cell.why;
}

// What a refused point takes, one rule for every reader of notations across lines: the words behind
// the one it was refused for on its line, none read again, up to the next word that opens a point of
// its own (a notation, or one with text glued to it) or the line's end. A point refused for a word
// glued to a sheet's quadrant (`3546 NW12-7.5`) takes the rest of its line whole, the sheets behind
// it too: what is glued there may be a height, a part of one or of the sheet, and no word behind it
// on its line can be told apart from it. True where the refused point takes the word behind;
// `opensPoint()` says whether that word opens a point, asked only where the answer hangs on it.
template <class OpensPoint>
constexpr bool refusedPointTakes(bool gluedQuadrant, OpensPoint opensPoint) {
  return gluedQuadrant || !opensPoint();
}

}  // namespace vdm::filetrans
