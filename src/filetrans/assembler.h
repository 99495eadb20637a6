// The one grouping of a source's words into points, across lines: the words come from the lexer,
// each with its kind, and one table of the word's role and its place on its line says what becomes
// of it — a value of a point, text that passes, a word refused alone, a word refused with the point
// it stands in (a sign parted from its digits), or a damaged value that refuses its point. Points
// are formed of the values in the order they stand; a refused point takes all its values, and
// never leaves one to the next point nor gives it one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "filetrans/lexer.h"
#include "filetrans/wordkinds.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

// Where a word stands on its line, among the values there. `ForMissing`: in the place of the value
// an unfinished point lacks, with its line's end behind it and no value between (`x y none` in 3D),
// where it stands for that value.
enum class WordPlace : unsigned char { Alone, InFront, BetweenXY, BetweenYH, Behind, ForMissing };
inline constexpr int kWordPlaces = 6;

// What a word is among the words of its line.
enum class WordRole : unsigned char {
  Number,      // a number
  NumberLike,  // a word that looks like a number and is none
  Damaged,     // such a word among values that make whole points only with it: a damaged value
  Sign,        // a lone mark with a value right behind it: a sign parted from its digits
  NameDigits,  // digits alone right behind a name's word ("Pkt 12"): the name's
  Text,        // a name, a code, a remark, a lone mark with no value behind it
};
inline constexpr int kWordRoles = 6;

// `Missing`: the word stands for a value the point lacks, which the point never takes from a later
// line: the point is refused with it, as one missing a value.
enum class WordOutcome : unsigned char { Value, Text, Kept, RefusedAlone, RefusedWithPoint, DamagedPoint, Missing };

struct WordCell {
  WordOutcome outcome;
  FieldRefusal why;    // a value's refusal where the outcome refuses one
  bool alone = false;  // a word refused alone as one that may have been a value of a point spread over lines
};

// The one table: role × place -> outcome. A sign has a value behind it on its line and digits
// right behind a name are no value: neither stands for a missing one.
inline constexpr WordCell kWordCells[kWordRoles][kWordPlaces] = {
    // Alone, InFront, BetweenXY, BetweenYH, Behind, ForMissing
    /* Number */
    {{WordOutcome::Value, FieldRefusal::None},
     {WordOutcome::Value, FieldRefusal::None},
     {WordOutcome::Value, FieldRefusal::None},
     {WordOutcome::Value, FieldRefusal::None},
     {WordOutcome::Value, FieldRefusal::None},
     {WordOutcome::Value, FieldRefusal::None}},
    /* NumberLike */
    {{WordOutcome::RefusedAlone, FieldRefusal::NotANumber, true},
     {WordOutcome::RefusedAlone, FieldRefusal::NotANumber},
     {WordOutcome::RefusedAlone, FieldRefusal::NotANumber},
     {WordOutcome::RefusedAlone, FieldRefusal::NotANumber},
     {WordOutcome::RefusedAlone, FieldRefusal::NotANumber, true},
     {WordOutcome::Missing, FieldRefusal::NotANumber}},
    /* Damaged */
    {{WordOutcome::DamagedPoint, FieldRefusal::NotANumber},
     {WordOutcome::DamagedPoint, FieldRefusal::NotANumber},
     {WordOutcome::DamagedPoint, FieldRefusal::NotANumber},
     {WordOutcome::DamagedPoint, FieldRefusal::NotANumber},
     {WordOutcome::DamagedPoint, FieldRefusal::NotANumber},
     {WordOutcome::DamagedPoint, FieldRefusal::NotANumber}},
    /* Sign */
    {{WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::RefusedWithPoint, FieldRefusal::Sign},
     {WordOutcome::RefusedWithPoint, FieldRefusal::Sign},
     {WordOutcome::RefusedWithPoint, FieldRefusal::Sign},
     {WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::RefusedWithPoint, FieldRefusal::Sign}},
    /* NameDigits */
    {{WordOutcome::Kept, FieldRefusal::None},
     {WordOutcome::Kept, FieldRefusal::None},
     {WordOutcome::Kept, FieldRefusal::None},
     {WordOutcome::Kept, FieldRefusal::None},
     {WordOutcome::Kept, FieldRefusal::None},
     {WordOutcome::Kept, FieldRefusal::None}},
    /* Text: a code, a name, a remark, a lone mark with no value behind it ("none", "-", "k.A.") */
    {{WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::Text, FieldRefusal::None},
     {WordOutcome::Missing, FieldRefusal::Empty}},
};

inline const WordCell& wordCell(WordRole role, WordPlace place) {
  return kWordCells[static_cast<int>(role)][static_cast<int>(place)];
}

// One token of a source as the assembler takes it.
struct AssemblyItem {
  enum class Is : unsigned char { Word, Separator, LineEnd };
  Is is = Is::Word;
  WordKind kind = WordKind::Text;
  std::int64_t from = 0;
  std::int64_t to = 0;
  // A number's value, or why it is none as a whole (beyond a double).
  double value = 0.0;
  FieldRefusal refusal = FieldRefusal::None;
  bool digitsOnly = false;  // ASCII digits alone: such a word may be a name's digits
  // A name's word, whose digits behind it may be its own: begun by a letter, or holding one behind
  // a mark or in quotes ("#P0", "\"Pkt\""); a mark alone ("#", "!") is none.
  bool nameWord = false;
  bool groupLead = false;      // a sign or none and one to three digits: digit groups may go on with it
  bool group = false;          // three digits, a decimal mark and digits behind them or not
  bool groupingBlank = false;  // one blank, no tab, stands right in front of it
  // A mark that parts values stands between it and the word in front of it (by width a semicolon
  // or a comma cut out of a word): it is no name's digits, nor the value of a sign in front.
  bool apart = false;
};

// The item of a token of the lexer, `text` its bytes: its kind and value, and the shape of its
// digits where they may be a name's or go on as digit groups.
AssemblyItem assemblyItem(const Token& t, std::string_view text, char decimalMark);

// What the assembler makes of the words: a point read, or refused with why; with the words it
// holds, each noted with the answer's fate.
struct Assembled {
  enum class Is : unsigned char { Point, Refused };
  Is is = Is::Point;
  double values[3] = {0.0, 0.0, 0.0};
  FieldRefusal why = FieldRefusal::None;
  int text = 0;           // a reason of its own (kText...): a value apart, a word that may shift values
  std::int64_t from = 0;  // its first word
  std::int64_t to = 0;    // behind its last word
  // Its words, [from, to) each: Assembler::words() of them.
  std::size_t wordsAt = 0, wordCount = 0;
};

// A stretch of the source passed as text, or kept with a name.
struct PassedWord {
  std::int64_t from, to;
  bool kept;
};

class Assembler {
 public:
  // `values`: 2 or 3 a point. `lineEndParts`: the blank or the tab is the separator, and a line end
  // parts values as it does. `valuesWithin` (0: no such bound), as values by width are read: a
  // point's values begin within so many bytes of its first; a value further behind begins the next
  // point, and the open one is refused as one missing a value, the pairs behind it maybe moved.
  Assembler(int values, bool lineEndParts, std::int64_t reach, std::int64_t valuesWithin = 0);

  // The next token; a line is grouped once its line end has come.
  void add(const AssemblyItem& item);
  // The source's end.
  void end();
  // Answers whose first words stand in front of every word still open, in the order they begin.
  bool ready() const { return taken_ < answers_.size(); }
  const Assembled& next() { return answers_[taken_++]; }
  // The words of an answer next() gave, each [first, second).
  const std::pair<std::int64_t, std::int64_t>* words(const Assembled& a) const { return words_.data() + a.wordsAt; }
  // Words passed as text or kept since the last call; the caller clears it.
  std::vector<PassedWord>& passed() { return passed_; }
  // True when no word waits for its point: the open point or a finished point whose digit groups
  // may go on.
  bool idle() const { return line_.empty() && open_.values.empty() && !done_ && held_.empty() && !ready(); }

 private:
  struct Slot {
    std::int64_t from, to;  // the value's word
    double value;
    FieldRefusal why;
    // A sign parted from the value in front of it (-1: none): a word of its own, with what stands
    // between them no word of the value's.
    std::int64_t signFrom = -1, signTo = -1;
    long line;
    bool groupLead, group, groupingBlank;
    bool sepBehind;  // a separator follows it on its line before the next value
  };
  struct Point {
    std::vector<Slot> values;
    std::vector<std::pair<std::int64_t, std::int64_t>> taken;  // what else it took: digit groups, strays
    bool ambiguous = false;
    bool lastIsGroup = false;  // the last word it took is a digit group that may go on
    // Empty again, its room kept.
    void reset() {
      values.clear();
      taken.clear();
      ambiguous = false;
      lastIsGroup = false;
    }
  };

  void push(const AssemblyItem& item);
  void groupLine();
  void groupPart();
  bool forMissing(long i, bool endsLine, long lastValue, bool anyLine) const;
  void standsForMissing(const AssemblyItem& w, FieldRefusal why);
  void joinGroups();
  void joinLikeWords();
  void roles(std::vector<WordRole>& role, std::vector<WordPlace>& place);
  void onValue(Slot v);
  void wordOnLaterLine();
  void onSeparator();
  void onLineEnd();
  Assembled& finish(Point& p);
  void standApart();
  void refusedAlone(const AssemblyItem& w, const WordCell& cell);
  void release();
  Assembled& hold() {
    Assembled& a = held_.emplace_back();
    a.wordsAt = words_.size();
    return a;
  }
  void addWord(Assembled& a, std::int64_t from, std::int64_t to) {
    words_.emplace_back(from, to);
    ++a.wordCount;
    a.from = a.wordCount == 1 ? from : std::min(a.from, from);
    a.to = a.wordCount == 1 ? to : std::max(a.to, to);
  }
  bool groupPlainLine();
  // A value's words, its sign first: taken by a point, or into an answer.
  static void take(Point& p, const Slot& v) {
    if (v.signFrom >= 0) p.taken.emplace_back(v.signFrom, v.signTo);
    p.taken.emplace_back(v.from, v.to);
  }
  void addSlot(Assembled& a, const Slot& s) {
    if (s.signFrom >= 0) addSign(a, s);
    addWord(a, s.from, s.to);
  }
  void addSign(Assembled& a, const Slot& s);

  int n_;
  bool lineEndParts_;
  std::int64_t reach_;
  std::int64_t valuesWithin_;
  long lineNumber_ = 0;
  std::vector<AssemblyItem> line_;
  std::vector<AssemblyItem> carried_;  // a long line's words behind its last separator, for its next part
  bool plainLine_ = true;              // line_ holds numbers alone, none a digit group that may go on
  std::vector<WordRole> role_;
  std::vector<WordPlace> place_;
  // Per word: the last word that goes on with it as one value read two ways or damaged (-1: none;
  // -2: a word that goes on with one in front), and why.
  std::vector<long> groupsTo_;
  std::vector<FieldRefusal> joinWhy_;
  std::vector<char> sepAfter_;  // per word: a separator ends the run of words it stands in
  Point open_;
  bool sepSince_ = false;
  Point doneP_;
  bool done_ = false;
  bool doneSep_ = false;  // a separator stands behind the finished point
  long doneLine_ = 0;
  std::vector<Assembled> held_;  // answers whose place among the others is not yet known
  std::vector<Assembled> answers_;
  std::vector<std::pair<std::int64_t, std::int64_t>> words_;  // the words of the answers held or not yet taken
  std::size_t taken_ = 0;
  std::vector<PassedWord> passed_;
};

}  // namespace vdm::filetrans
