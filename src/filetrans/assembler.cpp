// The one grouping of words into points across lines.
#include "filetrans/assembler.h"

#include <algorithm>
#include <limits>

#include "filetrans/fileoptions.h"
#include "filetrans/textparts.h"

namespace vdm::filetrans {

namespace {

// A line holds at most so many tokens before what it holds is grouped: the words of a longer line
// are judged by the part they stand in, so that a line of any length costs the same room.
constexpr std::size_t kLineItems = 4096;
// Taken answers' words are dropped from the front of the word list in batches of at least so many.
constexpr std::size_t kDroppedWords = 4096;

bool isWord(const AssemblyItem& item) { return item.is == AssemblyItem::Is::Word; }

// Why a damaged value refuses its point: the grammar's reason where it names one.
FieldRefusal damage(const AssemblyItem& w, FieldRefusal otherwise) {
  return w.refusal == FieldRefusal::None || w.refusal == FieldRefusal::Empty ? otherwise : w.refusal;
}

bool valueKind(WordKind kind) { return kind == WordKind::Number || kind == WordKind::NumberLike; }

}  // namespace

// What the assembler takes of a word of the lexer: its kind and value, and the shape of its digits
// where they may be a name's or go on as digit groups.
AssemblyItem assemblyItem(const Token& t, std::string_view text, char decimalMark) {
  AssemblyItem item;
  item.kind = t.kind;
  item.from = t.from;
  item.to = t.to;
  if (t.type != TokenType::Word) {
    item.is = t.type == TokenType::Separator ? AssemblyItem::Is::Separator : AssemblyItem::Is::LineEnd;
    return item;
  }
  if (t.overlong) {
    // Longer than the stream holds: of a number's shape it is beyond a double.
    if (t.kind == WordKind::NumberLike) item.refusal = FieldRefusal::Range;
  } else if (t.hasValue) {
    item.value = t.value;
  } else if (t.quoted && t.kind == WordKind::NumberLike) {
    // A quoted word is one word, text unless the number rule reads it whole: a quoted date or
    // `"12%"` passes as a quoted name does.
    item.kind = WordKind::Text;
  } else if (t.kind == WordKind::Number || t.kind == WordKind::NumberLike) {
    // Quoted, beyond a double, or no number: the whole grammar reads it and says why not.
    const FieldNumber n = readFieldNumber(text, {decimalMark, {}, false, false});
    item.value = n.value;
    item.refusal = n ? FieldRefusal::None : n.refusal;
  }
  if (item.kind == WordKind::Name) {
    item.nameWord = true;
  } else if (item.kind == WordKind::Text) [[unlikely]] {
    item.nameWord = holdsLetter(text);
  }
  // The digits behind a sign or none, in one look.
  const std::size_t size = text.size();
  const std::size_t sign = size > 0 && isSign(text[0]) ? 1 : 0;
  std::size_t k = sign;
  while (k < size && isDigitChar(text[k])) ++k;
  const std::size_t digits = k - sign;
  item.digitsOnly = sign == 0 && digits > 0 && k == size;
  // With the decimal comma a point groups digits as well ("000.000").
  item.group =
      sign == 0 && digits == 3 && (k == size || text[k] == decimalMark || (decimalMark == ',' && text[k] == '.'));
  item.groupLead = k == size && digits >= 1 && digits <= 3;
  item.groupingBlank = t.blanks == 1 && !t.tabInFront;
  return item;
}

Assembler::Assembler(int values, bool lineEndParts, std::int64_t reach, std::int64_t valuesWithin)
    : n_(values), lineEndParts_(lineEndParts), reach_(reach), valuesWithin_(valuesWithin) {}

void Assembler::push(const AssemblyItem& item) {
  // Whether the line holds numbers alone, no digit groups among them that may go on with the one
  // in front (groupPlainLine()).
  if (line_.empty()) plainLine_ = true;
  if (item.is == AssemblyItem::Is::Word &&
      (item.kind != WordKind::Number || (!lineEndParts_ && item.group && item.groupingBlank)))
    plainLine_ = false;
  line_.push_back(item);
}

void Assembler::add(const AssemblyItem& item) {
  push(item);
  if (item.is == AssemblyItem::Is::LineEnd) {
    groupLine();
  } else if (line_.size() >= kLineItems) {
    groupPart();
  }
}

// A part of a long line, grouped before its line end has come: cut behind its last separator where
// that stands in the part's second half, so that no value is parted from the separator behind it
// (a value with none behind it on its line would read two ways); the words behind it wait for the
// next part.
void Assembler::groupPart() {
  std::size_t cut = line_.size();
  while (cut > kLineItems / 2 && line_[cut - 1].is != AssemblyItem::Is::Separator) --cut;
  if (cut <= kLineItems / 2) cut = line_.size();
  carried_.assign(line_.begin() + static_cast<long>(cut), line_.end());
  line_.resize(cut);
  groupLine();
  for (const AssemblyItem& item : carried_) push(item);
}

// The word in front of word `i` on its line, right in front of it: nothing but blanks between, or
// with the blank as separator the one separator of blanks. -1 where none stands there.
static long wordRightInFront(const std::vector<AssemblyItem>& line, long i, bool lineEndParts) {
  if (line[static_cast<std::size_t>(i)].apart) return -1;
  long k = i - 1;
  if (lineEndParts && k >= 0 && line[static_cast<std::size_t>(k)].is == AssemblyItem::Is::Separator) --k;
  return k >= 0 && isWord(line[static_cast<std::size_t>(k)]) ? k : -1;
}

// The same behind it.
static long wordRightBehind(const std::vector<AssemblyItem>& line, long i, bool lineEndParts) {
  const auto size = static_cast<long>(line.size());
  long k = i + 1;
  if (lineEndParts && k < size && line[static_cast<std::size_t>(k)].is == AssemblyItem::Is::Separator) ++k;
  return k < size && isWord(line[static_cast<std::size_t>(k)]) && !line[static_cast<std::size_t>(k)].apart ? k : -1;
}

// Each word's role on its line, by the words around it and the counts of the line's values: digits
// right behind a name are the name's where the line's values make whole points without them (or
// none with them); a word that looks like a number goes with the values as a damaged one only where
// the line holds no text and its values make whole points only with such words.
void Assembler::roles(std::vector<WordRole>& role, std::vector<WordPlace>& place) {
  const auto size = static_cast<long>(line_.size());
  role.assign(line_.size(), WordRole::Text);
  place.assign(line_.size(), WordPlace::Alone);
  joinGroups();
  long numbers = 0, nameDigits = 0, like = 0;
  bool text = false, separator = lineEndParts_;
  for (long i = 0; i < size; ++i) {
    const AssemblyItem& w = line_[static_cast<std::size_t>(i)];
    separator = separator || w.is == AssemblyItem::Is::Separator;
    if (!isWord(w)) continue;
    if (groupsTo_[static_cast<std::size_t>(i)] != -1) {
      role[static_cast<std::size_t>(i)] = WordRole::Number;
      if (groupsTo_[static_cast<std::size_t>(i)] >= 0) ++numbers;
      continue;
    }
    switch (w.kind) {
      case WordKind::Number: {
        const long front = wordRightInFront(line_, i, lineEndParts_);
        // A name's letters may stand behind a mark or in quotes ("#P0", "\"Pkt\"").
        const bool named = w.digitsOnly && front >= 0 && line_[static_cast<std::size_t>(front)].nameWord;
        role[static_cast<std::size_t>(i)] = named ? WordRole::NameDigits : WordRole::Number;
        ++(named ? nameDigits : numbers);
        break;
      }
      case WordKind::NumberLike:
      case WordKind::Notation:
      case WordKind::GluedNotation:
        role[static_cast<std::size_t>(i)] = WordRole::NumberLike;
        ++like;
        break;
      case WordKind::Name:
      case WordKind::Text:
        text = true;
        break;
      case WordKind::LoneMark:
        break;
    }
  }
  if (nameDigits > 0 && numbers % n_ != 0 && (numbers + nameDigits) % n_ == 0) {
    for (WordRole& r : role) r = r == WordRole::NameDigits ? WordRole::Number : r;
    numbers += nameDigits;
  }
  // Words that only look like numbers make a point of their own only where a separator pairs them:
  // a line of such words and no separator names each alone, whatever their count.
  const bool damaged =
      like > 0 && !text && (numbers + like) % n_ == 0 && (numbers % n_ != 0 || (numbers == 0 && separator));
  long first = -1, last = -1;
  for (long i = 0; i < size; ++i) {
    WordRole& r = role[static_cast<std::size_t>(i)];
    const AssemblyItem& w = line_[static_cast<std::size_t>(i)];
    if (damaged && r == WordRole::NumberLike) r = WordRole::Damaged;
    if (isWord(w) && w.kind == WordKind::LoneMark) {
      const long behind = wordRightBehind(line_, i, lineEndParts_);
      if (behind >= 0 && valueKind(line_[static_cast<std::size_t>(behind)].kind) &&
          role[static_cast<std::size_t>(behind)] != WordRole::NameDigits)
        r = WordRole::Sign;
    }
    if (r == WordRole::Number || r == WordRole::Damaged || r == WordRole::Sign) {
      if (first < 0) first = i;
      last = i;
    }
  }
  long values = 0;
  for (long i = 0; i < size; ++i) {
    const WordRole r = role[static_cast<std::size_t>(i)];
    WordPlace& p = place[static_cast<std::size_t>(i)];
    if (first < 0) {
      // A line without values: beside text a word stands in front of what the line holds, else
      // each word stands alone, whatever their count.
      p = text ? WordPlace::InFront : WordPlace::Alone;
    } else if (i < first) {
      p = WordPlace::InFront;
    } else if (i > last) {
      p = WordPlace::Behind;
    } else {
      p = values % n_ == 2 ? WordPlace::BetweenYH : WordPlace::BetweenXY;
    }
    if (r == WordRole::Number || r == WordRole::Damaged) ++values;
  }
}

// Digit groups that go on with the number in front of them, one blank between ("12 345.678",
// "1 000 000"): they may be one number or two, so the words go as one value read two ways. With
// the blank as separator the groups behind a point's last value are the point's to judge.
void Assembler::joinGroups() {
  const auto size = static_cast<long>(line_.size());
  groupsTo_.assign(line_.size(), -1);
  joinWhy_.assign(line_.size(), FieldRefusal::None);
  if (!lineEndParts_) {
    for (long i = size - 1; i >= 0; --i) {
      const AssemblyItem& w = line_[static_cast<std::size_t>(i)];
      if (!isWord(w) || w.kind != WordKind::Number || !w.group || !w.groupingBlank) continue;
      const long front = wordRightInFront(line_, i, false);
      if (front < 0) continue;
      const AssemblyItem& f = line_[static_cast<std::size_t>(front)];
      if (f.kind != WordKind::Number || !(f.groupLead || f.group)) continue;
      groupsTo_[static_cast<std::size_t>(front)] =
          groupsTo_[static_cast<std::size_t>(i)] >= 0 ? groupsTo_[static_cast<std::size_t>(i)] : i;
      groupsTo_[static_cast<std::size_t>(i)] = -2;  // a group behind the number in front
      joinWhy_[static_cast<std::size_t>(front)] = FieldRefusal::Ambiguous;
    }
    joinLikeWords();
  }
}

// At a separator other than the blank, a word that only looks like a number in the field of a
// value, no separator between them, damages that value: the value takes it and refuses its point.
// Behind the value only a word of a digit group's shape does ("5827 473.090" with the decimal
// comma); any other is judged by the values of its line, the next point's x where a separator
// follows it ("1.2.3;5712345.25"), else a word of its own ("12.03.2024" behind y). In front of a
// value it does where no separator stands behind the value on its line ("3.OG 12.5").
void Assembler::joinLikeWords() {
  const auto size = static_cast<long>(line_.size());
  const auto lead = [&](long k) {
    while (k >= 0 && groupsTo_[static_cast<std::size_t>(k)] == -2) --k;
    return k;
  };
  // The word's field ends at a separator behind it: a number there starts the next point.
  // Per word: a separator ends the run of words it stands in, in one look from the line's end.
  sepAfter_.assign(line_.size(), false);
  for (long k = size - 2; k >= 0; --k) {
    const AssemblyItem& behind = line_[static_cast<std::size_t>(k + 1)];
    sepAfter_[static_cast<std::size_t>(k)] =
        isWord(behind) ? sepAfter_[static_cast<std::size_t>(k + 1)] : behind.is == AssemblyItem::Is::Separator;
  }
  const auto separatorBehind = [&](long k) { return static_cast<bool>(sepAfter_[static_cast<std::size_t>(k)]); };
  for (long i = 0; i < size; ++i) {
    const AssemblyItem& w = line_[static_cast<std::size_t>(i)];
    if (!isWord(w) || w.kind != WordKind::NumberLike || groupsTo_[static_cast<std::size_t>(i)] != -1) continue;
    const auto number = [&](long k) {
      return k >= 0 && k < size && isWord(line_[static_cast<std::size_t>(k)]) &&
             line_[static_cast<std::size_t>(k)].kind == WordKind::Number;
    };
    if (w.group && number(i - 1)) {
      const long l = lead(i - 1);
      groupsTo_[static_cast<std::size_t>(l)] = i;
      joinWhy_[static_cast<std::size_t>(l)] = FieldRefusal::NotANumber;
      groupsTo_[static_cast<std::size_t>(i)] = -2;
    } else if (number(i + 1) && !separatorBehind(i + 1)) {
      const long to = groupsTo_[static_cast<std::size_t>(i + 1)];
      groupsTo_[static_cast<std::size_t>(i)] = to >= 0 ? to : i + 1;
      joinWhy_[static_cast<std::size_t>(i)] = FieldRefusal::NotANumber;
      groupsTo_[static_cast<std::size_t>(i + 1)] = -2;
      // A word that only looks like a number in front of the groups of another.
      for (long k = i + 2; to >= 0 && k <= to; ++k) groupsTo_[static_cast<std::size_t>(k)] = -2;
    }
  }
}

// A line of numbers alone, no digit groups among them that may go on with the one in front: each
// word is a value, and the table need not be asked of each. True where the line was such.
bool Assembler::groupPlainLine() {
  if (!plainLine_) return false;
  const std::size_t size = line_.size();
  for (std::size_t i = 0; i < size; ++i) {
    const AssemblyItem& w = line_[i];
    if (w.is == AssemblyItem::Is::Separator) {
      onSeparator();
    } else if (w.is == AssemblyItem::Is::LineEnd) {
      onLineEnd();
    } else {
      const bool sepBehind = i + 1 < size && line_[i + 1].is == AssemblyItem::Is::Separator;
      onValue(
          {w.from, w.to, w.value, w.refusal, -1, -1, lineNumber_, w.groupLead, w.group, w.groupingBlank, sepBehind});
    }
  }
  return true;
}

void Assembler::groupLine() {
  const bool endsLine = line_.back().is == AssemblyItem::Is::LineEnd;
  if (groupPlainLine()) {
    if (endsLine) ++lineNumber_;
    line_.clear();
    release();
    return;
  }
  roles(role_, place_);
  const auto size = static_cast<long>(line_.size());
  const auto slotOf = [&](long i, const AssemblyItem& w, FieldRefusal why) {
    Slot s{w.from, w.to, w.value, why, -1, -1, lineNumber_, w.groupLead, w.group, w.groupingBlank, false};
    // A separator behind it on its line, in front of the next value there.
    for (long k = i + 1; k < size; ++k) {
      const AssemblyItem& b = line_[static_cast<std::size_t>(k)];
      if (b.is == AssemblyItem::Is::Separator) {
        s.sepBehind = true;
        break;
      }
      const WordRole r = role_[static_cast<std::size_t>(k)];
      if (b.is != AssemblyItem::Is::Word || r == WordRole::Number || r == WordRole::Damaged || r == WordRole::Sign)
        break;
    }
    return s;
  };
  // The last value on the line, in one look: a word in front of it has a value behind it.
  long lastValue = -1;
  for (long k = size - 1; k >= 0 && lastValue < 0; --k) {
    const WordRole r = role_[static_cast<std::size_t>(k)];
    if (isWord(line_[static_cast<std::size_t>(k)]) && (r == WordRole::Number || r == WordRole::Damaged)) lastValue = k;
  }
  for (long i = 0; i < size; ++i) {
    const AssemblyItem& w = line_[static_cast<std::size_t>(i)];
    if (w.is == AssemblyItem::Is::Separator) {
      onSeparator();
      continue;
    }
    if (w.is == AssemblyItem::Is::LineEnd) {
      onLineEnd();
      continue;
    }
    const WordRole r = role_[static_cast<std::size_t>(i)];
    // A word that is no value may stand for the value the open point lacks.
    const bool missing = (r == WordRole::NumberLike || r == WordRole::Text) &&
                         forMissing(i, endsLine, lastValue, r == WordRole::NumberLike);
    const WordCell& cell = wordCell(r, missing ? WordPlace::ForMissing : place_[static_cast<std::size_t>(i)]);
    if (const long groups = groupsTo_[static_cast<std::size_t>(i)]; groups >= 0) {
      Slot v = slotOf(groups, line_[static_cast<std::size_t>(groups)], joinWhy_[static_cast<std::size_t>(i)]);
      v.from = w.from;
      onValue(v);
      i = groups;
      continue;
    }
    switch (cell.outcome) {
      case WordOutcome::Value:
        onValue(slotOf(i, w, w.refusal));
        break;
      case WordOutcome::DamagedPoint:
        onValue(slotOf(i, w, damage(w, cell.why)));
        break;
      case WordOutcome::RefusedWithPoint: {
        // The sign goes with the digits behind it as one refused value.
        const long behind = wordRightBehind(line_, i, lineEndParts_);
        Slot s = slotOf(behind, line_[static_cast<std::size_t>(behind)], cell.why);
        s.signFrom = w.from;
        s.signTo = w.to;
        onValue(s);
        i = behind;
        break;
      }
      case WordOutcome::RefusedAlone:
        wordOnLaterLine();
        refusedAlone(w, cell);
        break;
      case WordOutcome::Missing:
        standsForMissing(w, cell.why);
        break;
      case WordOutcome::Kept:
      case WordOutcome::Text:
        wordOnLaterLine();
        passed_.push_back({w.from, w.to, cell.outcome == WordOutcome::Kept});
        break;
    }
  }
  if (endsLine) ++lineNumber_;
  line_.clear();
  release();
}

// Whether word `i` stands in the place of a value the open point lacks: no value behind it on its
// line, its line's end behind (at a separator other than the blank with a separator of its own in
// front of it). A text word stands there only on the line of the point's last value (alone on a
// line of its own it passes); a word that looks like a number on any line.
bool Assembler::forMissing(long i, bool endsLine, long lastValue, bool anyLine) const {
  if (!endsLine || i < lastValue || open_.values.empty() || !(sepSince_ || lineEndParts_)) return false;
  return anyLine || open_.values.back().line == lineNumber_;
}

// A placeholder for the value the open point lacks ("none", "n/a", "-", "k.A.", a date): the point
// never fills it from a later line. It is refused with the word, as one missing a value (a word
// that looks like a number: as one whose values are no numbers), and the values behind keep their
// pairs.
void Assembler::standsForMissing(const AssemblyItem& w, FieldRefusal why) {
  if (w.kind == WordKind::NumberLike) {
    open_.values.push_back({w.from, w.to, 0.0, damage(w, why), -1, -1, lineNumber_, false, false, false, false});
  } else {
    open_.taken.emplace_back(w.from, w.to);
  }
  finish(open_);
  sepSince_ = false;
}

// Where the point's first word begins: its first value, or a word it took in front of that.
static std::int64_t firstWordOf(const std::vector<std::pair<std::int64_t, std::int64_t>>& taken, std::int64_t first) {
  return taken.empty() ? first : std::min(first, taken.front().first);
}

void Assembler::onValue(Slot v) {
  const auto startOf = [](const Point& p) { return firstWordOf(p.taken, p.values.front().from); };
  if (done_) {
    const Slot& last = doneP_.values.back();
    const bool sameLine = v.line == doneLine_;
    // Digit groups behind the last value that still read with it as one number: two readings.
    const bool groups = sameLine && v.group && v.groupingBlank && (doneP_.lastIsGroup || last.groupLead) &&
                        (lineEndParts_ || !doneSep_);
    // A value behind it on its line, no separator between and none behind it: it makes the point's
    // last value read two ways.
    const bool stray = !lineEndParts_ && sameLine && !doneSep_ && !v.sepBehind;
    // Within the point's reach only: a line of such values beyond it costs no more room than the reach.
    if ((groups || stray) && v.to - startOf(doneP_) <= reach_) {
      doneP_.ambiguous = true;
      take(doneP_, v);
      doneP_.lastIsGroup = groups;
      return;
    }
    finish(doneP_);
    done_ = false;
  }
  if (valuesWithin_ > 0 && !open_.values.empty() && v.from - open_.values.front().from >= valuesWithin_) {
    // Too far behind the point's first value to be one of its values: the next point's, or this
    // one's parted from it by a long gap; it is read as the next point's, and the protocol says that
    // the pairing may have moved.
    finish(open_).text = kTextValueMissingShift;
    sepSince_ = false;
  }
  if (!open_.values.empty()) {
    const Slot& last = open_.values.back();
    const bool groups = open_.values.size() >= 2 && v.line == last.line && v.group && v.groupingBlank &&
                        (open_.lastIsGroup || last.groupLead);
    if (v.to - startOf(open_) > reach_) {
      // Its next value stands beyond the point's reach, measured from the first word it took: the
      // point misses it, and takes it where a separator gave it its place.
      if (open_.values.front().why == FieldRefusal::None) open_.values.front().why = FieldRefusal::Empty;
      if (sepSince_ || lineEndParts_) {
        take(open_, v);
        finish(open_);
        sepSince_ = false;
        return;
      }
      finish(open_);
    } else if (groups || (!sepSince_ && !lineEndParts_ && open_.values.size() >= 2)) {
      // Between y and the height's separator: a value there gives the point more than one reading.
      open_.ambiguous = true;
      take(open_, v);
      open_.lastIsGroup = groups;
      return;
    } else if (!sepSince_ && !lineEndParts_ && v.line == last.line) {
      // Two values in x's field, no separator between: x reads two ways and takes the one in front.
      // What x took goes on with it, its room kept: a long line of such values costs its length.
      for (const Slot& o : open_.values) take(open_, o);
      open_.values.clear();
      v.why = FieldRefusal::Ambiguous;
    } else if (!sepSince_ && !lineEndParts_) {
      // A value that no separator pairs with the one behind it stands apart from every point.
      standApart();
    }
  }
  open_.values.push_back(v);
  open_.lastIsGroup = false;
  sepSince_ = false;
  if (static_cast<int>(open_.values.size()) == n_) {
    std::swap(doneP_, open_);
    open_.reset();
    done_ = true;
    doneSep_ = false;
    doneLine_ = v.line;
  }
}

// A word that is no value: at a separator other than the blank a lone x with no separator behind it
// on its line, the word on a later line, is paired by none.
void Assembler::wordOnLaterLine() {
  if (!lineEndParts_ && open_.values.size() == 1 && !sepSince_ && open_.values.back().line != lineNumber_) {
    standApart();
  }
}

void Assembler::onSeparator() {
  if (done_ && !lineEndParts_) doneSep_ = true;
  if (!open_.values.empty()) sepSince_ = true;
}

void Assembler::onLineEnd() {
  if (done_) {
    finish(doneP_);
    done_ = false;
  }
  if (lineEndParts_ && !open_.values.empty()) sepSince_ = true;
}

Assembled& Assembler::finish(Point& p) {
  Assembled& a = hold();
  FieldRefusal why = FieldRefusal::None;
  for (std::size_t k = 0; k < p.values.size(); ++k) {
    const Slot& s = p.values[k];
    if (why == FieldRefusal::None) why = s.why;
    if (k < 3) a.values[k] = s.value;
    addSlot(a, s);
  }
  for (const auto& t : p.taken) addWord(a, t.first, t.second);
  if (why == FieldRefusal::None && p.ambiguous) why = FieldRefusal::Ambiguous;
  if (why == FieldRefusal::None && static_cast<int>(p.values.size()) < n_) why = FieldRefusal::Empty;
  a.is = why == FieldRefusal::None ? Assembled::Is::Point : Assembled::Is::Refused;
  a.why = why;
  a.text = 0;
  p.reset();
  return a;
}

// A sign parted from its value, in front of it: the rarer word of a value, kept out of the way.
void Assembler::addSign(Assembled& a, const Slot& s) { addWord(a, s.signFrom, s.signTo); }

// The open point's lone x, which no separator pairs with another value: it stands apart from
// every point, with all it took; one refused for its own reason (a sign, a range) says that reason.
void Assembler::standApart() {
  // Values in one field that no separator pairs with another stand apart all the same.
  if (const FieldRefusal why = open_.values.front().why; why != FieldRefusal::None && why != FieldRefusal::Ambiguous) {
    finish(open_);
    return;
  }
  Assembled& a = hold();
  a.is = Assembled::Is::Refused;
  a.why = FieldRefusal::None;
  a.text = kTextValueApart;
  for (const Slot& v : open_.values) addSlot(a, v);
  for (const auto& t : open_.taken) addWord(a, t.first, t.second);
  open_.reset();
}

void Assembler::refusedAlone(const AssemblyItem& w, const WordCell& cell) {
  Assembled& a = hold();
  a.is = Assembled::Is::Refused;
  // A word longer than the stream holds, of a number's shape, is beyond a double.
  const bool range = w.refusal == FieldRefusal::Range;
  a.why = range ? FieldRefusal::Range : cell.why;
  a.text = cell.alone && !range ? kTextValueAloneMayShift : 0;
  addWord(a, w.from, w.to);
}

void Assembler::end() {
  if (!line_.empty()) groupLine();
  if (done_) {
    finish(doneP_);
    done_ = false;
  }
  if (!open_.values.empty()) {
    if (!lineEndParts_ && open_.values.size() == 1 && open_.values.front().why == FieldRefusal::None) {
      standApart();
    } else {
      finish(open_);
    }
  }
  release();
}

void Assembler::release() {
  if (taken_ == answers_.size()) {
    answers_.clear();
    taken_ = 0;
    if (held_.empty()) {
      words_.clear();
    } else if (words_.size() >= 2 * kDroppedWords) {
      // The words in front of the answers still held are taken answers' only: dropped once they
      // are many, so that the room stays that of the answers held, however many points go by.
      std::size_t first = words_.size();
      for (const Assembled& a : held_) first = std::min(first, a.wordsAt);
      if (first >= kDroppedWords) {
        words_.erase(words_.begin(), words_.begin() + static_cast<long>(first));
        for (Assembled& a : held_) a.wordsAt -= first;
      }
    }
  }
  if (held_.empty()) return;
  // Nothing is answered in front of a word that still waits for its point.
  std::int64_t gate = std::numeric_limits<std::int64_t>::max();
  const auto firstOf = [](const Slot& v) { return v.signFrom >= 0 ? std::min(v.signFrom, v.from) : v.from; };
  if (!open_.values.empty()) gate = std::min(gate, firstOf(open_.values.front()));
  if (done_) gate = std::min(gate, firstOf(doneP_.values.front()));
  // Mostly one answer, or a few in their order already.
  for (std::size_t k = 1; k < held_.size(); ++k) {
    for (std::size_t j = k; j > 0 && held_[j].from < held_[j - 1].from; --j) std::swap(held_[j], held_[j - 1]);
  }
  std::size_t k = 0;
  while (k < held_.size() && held_[k].from < gate) answers_.push_back(held_[k++]);
  held_.erase(held_.begin(), held_.begin() + static_cast<long>(k));
}

}  // namespace vdm::filetrans
