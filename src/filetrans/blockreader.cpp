// Block text readers: one point per call from a byte position in the source.
#include "filetrans/blockreader.h"
#include "filetrans/textparts.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "filetrans/lexer.h"
#include "filetrans/notationcells.h"
#include "filetrans/refusaltexts.h"
#include "filetrans/runfiles.h"
#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// Length of the blank at `at` that stands on the line (no line break), of any width; 0 when none does.
std::size_t blankOnLineAt(TextStream& t, std::int64_t at) {
  const std::size_t n = t.blankOrBreakAt(at);
  return n > 0 && isLineBreakByte(t[at]) ? 0 : n;
}

}  // namespace

std::int64_t wordEndInStream(TextStream& t, std::int64_t from, std::string_view separator) {
  // The word is cut in the text the stream holds, looked at further while it runs up to that
  // text's end (a character or a separator there may be cut short), never past the reach: a word
  // that ends in front of it is no look beyond it.
  for (std::int64_t count = 64;; count *= 2) {
    const std::int64_t ask = std::max<std::int64_t>(0, std::min(count, t.reach() - from));
    const std::string_view text = t.look(from, static_cast<std::size_t>(ask));
    const auto end = static_cast<std::int64_t>(wordEndAt(text, 0, separator));
    // A cut that stays in front of a word's first character would find that word again and again
    // in every search that steps by it: a fault of the program, which ends it at once.
    if (end == 0 && !text.empty() && blankLength(text, 0) == 0 && !isLineBreakByte(text[0]) &&
        (separator.empty() || !text.starts_with(separator))) {
      wordCutBroken(static_cast<std::size_t>(from), static_cast<std::size_t>(from));
    }
    if (end < static_cast<std::int64_t>(text.size())) return from + end;
    if (static_cast<std::int64_t>(text.size()) < ask || ask < count) {
      // The source's end, or the reach: a word that runs on there has overrun the stream.
      t.has(from + end);
      return from + end;
    }
  }
}

bool insideWordAt(TextStream& t, std::int64_t at, bool semicolonEnds) {
  if (at - 1 < t.first() || !t.has(at)) return false;
  // An ASCII byte is a blank or a line break only as one of four.
  const char c = t[at];
  if (static_cast<unsigned char>(c) < 0x80 ? isBlankByte(c) || isLineBreakByte(c) : t.blankOrBreakAt(at) > 0)
    return false;
  if (semicolonEnds && (c == ';' || t[at - 1] == ';')) return false;
  if (isLineBreakByte(t[at - 1])) return false;
  // An ASCII byte in front is a blank only as the space or the tab: no wide blank ends in one.
  if (static_cast<unsigned char>(t[at - 1]) < 0x80) return !isBlankByte(t[at - 1]);
  const std::int64_t back = std::max(t.first(), at - 4);
  return blankLengthBefore(t.text(back, at), static_cast<std::size_t>(at - back)) == 0;
}

namespace {

// numberPassedOver() of [lo, to), word by word: out of line, as most text passed over needs no
// look at its words.
[[gnu::noinline]] WordSpan wordsPassedOver(TextStream& t, std::int64_t from, std::int64_t lo, std::int64_t to,
                                           bool inWord, char decimalMark, std::string_view separator, bool within,
                                           bool notations, const NameDigits* names) {
  // Whether the word in front on the line, blanks alone behind it, is a name.
  bool behindName = false;
  // What the word [w, end) is: a number or a notation ends the walk; a name's digits are kept.
  const auto wordAt = [&](std::int64_t w, std::int64_t end, WordKind kind) -> std::optional<WordSpan> {
    const bool name = behindName;
    behindName = false;
    if ((inWord && w == from) || (within && end > to) || !t.has(end - 1)) return std::nullopt;
    const std::string_view word = t.text(w, end);
    if (names != nullptr) {
      if (name && std::all_of(word.begin(), word.end(), isDigitChar)) {
        names->keep(names->reader, w, end);
        return std::nullopt;
      }
      behindName = kind == WordKind::Name;
    }
    if (numberWordAt(word, 0, decimalMark, separator)) return WordSpan{w, end};
    // Only a word with a digit may be a notation: a name in front of one ("Pt") is asked no more.
    if (notations && std::any_of(word.begin(), word.end(), isDigitChar)) {
      const WordKind as = wordKind(word, {decimalMark, true});
      if (as == WordKind::Notation || as == WordKind::GluedNotation) return WordSpan{w, end, true};
    }
    return std::nullopt;
  };
  // The words come from the one lexer, a piece of held text at a time: the words in front of `to`
  // are held (the walk looked at them), and only one that runs on to the end of a piece is looked
  // at further in the stream, where it may go on behind it. With the blank or the tab as separator
  // a run of blanks parts words and nothing else.
  const LexRules rules{lineBreakSeparates(separator) ? std::string_view() : separator, {decimalMark, false}};
  for (std::int64_t w = lo; w < to && t.has(w);) {
    const std::int64_t heldTo = std::min(to, w + static_cast<std::int64_t>(t.held(w).size()));
    const std::int64_t base = w;
    std::int64_t goesOn = -1;
    {
      TextLexer lexer(t.text(base, heldTo), rules);
      for (Token k = lexer.next(); k.type != TokenType::End; k = lexer.next()) {
        if (k.type != TokenType::Word) {
          // A separator, or a line end that is one (not the piece's end), parts a name from digits.
          if (k.to > k.from) behindName = false;
          continue;
        }
        const std::int64_t end = base + k.to;
        if (end >= heldTo && !(within && heldTo == to)) {
          goesOn = base + k.from;
          break;
        }
        if (const std::optional<WordSpan> n = wordAt(base + k.from, end, k.kind)) return *n;
      }
    }
    if (goesOn < 0) {
      w = heldTo;
      continue;
    }
    // The stream looks further only now, with no piece of its text in hand.
    const std::int64_t end = std::max(wordEndInStream(t, goesOn, separator), goesOn + 1);
    const WordKind kind = t.has(end - 1) ? wordKind(t.text(goesOn, end), {decimalMark, false}) : WordKind::Text;
    if (const std::optional<WordSpan> n = wordAt(goesOn, end, kind)) return *n;
    w = end;
  }
  return {};
}

}  // namespace

WordSpan numberPassedOver(TextStream& t, std::int64_t from, std::int64_t to, bool inWord, char decimalMark,
                          std::string_view separator, bool within, bool notations, const NameDigits* names) {
  inWord = inWord && from >= t.mark();
  const std::int64_t lo = std::max(from, t.mark());
  if (lo >= to || !t.has(lo)) return {};
  // Most text passed over holds no byte that a number may start with: nothing there to look at
  // word by word.
  const std::string_view held = t.text(lo, std::min(to, lo + static_cast<std::int64_t>(t.held(lo).size())));
  if (static_cast<std::int64_t>(held.size()) == to - lo) {
    std::size_t k = 0;
    while (k < held.size() && !mayStartNumberByte(held[k])) ++k;
    if (k == held.size()) return {};
  }
  return wordsPassedOver(t, from, lo, to, inWord, decimalMark, separator, within, notations, names);
}

std::int64_t gluedCompactNotationAt(TextStream& t, std::int64_t field, std::int64_t s, std::string_view separator,
                                    char decimalMark) {
  const NotationSpan glued = gluedNotationInField(t, field, s, separator, decimalMark);
  if (!glued.found) return -1;
  const NotationSpan notation = compactNotationLeftOf(t.text(field, s), glued.start);
  return notation.found ? field + static_cast<std::int64_t>(notation.start) : -1;
}

NotationSpan gluedNotationInField(TextStream& t, std::int64_t field, std::int64_t s, std::string_view separator,
                                  char decimalMark) {
  // At the source's end the field behind the last separator may hold nothing but the blanks the
  // end passes over.
  if (field >= s) return {false, 0, 0};
  const std::string_view text = t.text(field, s);
  // Nothing a number may start with, glued to a notation, stands in most fields: no cut there.
  const bool mayGlue = std::any_of(text.begin(), text.end(), [&](char c) {
    return c == '-' || c == '+' || c == '.' || c == ',' || c == '"' || c == decimalMark ||
           static_cast<unsigned char>(c) >= 0x80;
  });
  if (!mayGlue) return {false, text.size(), text.size()};
  TextLexer lexer(text, {separator, {decimalMark, true}});
  Token last;
  for (Token k = lexer.next(); k.type != TokenType::End; k = lexer.next()) {
    if (k.type == TokenType::Word) last = k;
  }
  if (last.type != TokenType::Word || last.kind != WordKind::GluedNotation) return {false, text.size(), text.size()};
  // The glued text begins behind the word's letters and digits, a quote in front of them aside.
  auto glue = static_cast<std::size_t>(last.from);
  if (text[glue] == '"') ++glue;
  while (glue < text.size() && isAlnumChar(text[glue])) ++glue;
  return {true, glue, static_cast<std::size_t>(last.to)};
}

NotationHeight heightBehindSeparatorInStream(TextStream& t, std::int64_t behind, std::string_view separator,
                                             char decimalMark, NotationStartAt notationAt, std::int64_t& position) {
  const HeightRules rules{HeightMode::AcrossLines, decimalMark, separator, 0};
  const NotationHeight h = heightInStream(
      t, behind, [&](std::string_view text) { return heightBehindSeparator(text, 0, rules, notationAt); });
  position = behind + static_cast<std::int64_t>(h.end);
  return h;
}

NotationHeight heightBehindNotationInStream(TextStream& t, std::int64_t at, char decimalMark,
                                            NotationStartAt notationAt, std::int64_t& position) {
  const HeightRules rules{HeightMode::AcrossLines, decimalMark, {}, 0};
  const NotationHeight h =
      heightInStream(t, at, [&](std::string_view text) { return heightBehindNotation(text, 0, rules, notationAt); });
  position = at + static_cast<std::int64_t>(h.end);
  return h;
}

bool gluedDigitsAt(TextStream& t, std::int64_t at) {
  if (!t.has(at) || t.blankOrBreakAt(at) > 0 || t[at] == ';') return false;
  const std::int64_t to = wordEndInStream(t, at, ";");
  for (std::int64_t k = at; k < to && t.has(k); ++k) {
    if (isDigitChar(t[k])) return true;
  }
  return false;
}

bool compactNotationAt(std::string_view text, std::size_t at) {
  if (at > 0 && isAlnumChar(text[at - 1])) return false;
  // Fewer than three characters are no notation ("x5"): they are a word behind a notation. A word
  // with an exponent that the number rule takes for a number ("1e2", "1e400") is a value.
  bool notation = false;
  notationRunAt(text, at, notation);
  return notation;
}

bool compactNotationStartsAt(std::string_view text, std::size_t at, std::string_view /*separator*/) {
  return compactNotationAt(text, at);
}

StreamPointReader::StreamPointReader(LargeFile& file, std::int64_t start, std::size_t readBytes, std::int64_t span,
                                     const RunTexts& texts, ErrorSink& errors)
    : stream_(file, start, readBytes, span), position_(start), texts_(texts), errors_(errors), noted_(start) {}

int StreamPointReader::read(PointValues& point, std::string& errorLine, long /*counter*/) {
  const std::int64_t before = position_;
  startsInWord_ = asksWordStart_ && insideWordAt(stream_, position_, !wordCut_.empty());
  callStart_ = position_;
  // Whether a word stands in front of the call's start on its line, while the stream holds it.
  wordsInFrontOnLine_ = false;
  callStartsBetweenWords_ = true;
  for (std::int64_t at = position_ - 1;
       looksBack_ && at >= stream_.first() && stream_.has(at) && !isLineBreakByte(stream_[at]); --at) {
    if (!isOneByteBlank(stream_[at])) {
      wordsInFrontOnLine_ = true;
      callStartsBetweenWords_ = at + 1 < position_;
      break;
    }
  }
  if (!refusedBehind_.empty()) {
    // A word refused alone among the last point's values is named by the call behind it: that
    // point took its bytes, and this call takes none.
    const int code = pointFailed(errorLine, refusedBehind_);
    refusedBehind_.clear();
    return code;
  }
  stream_.keep(position_);
  int code = stream_.has(position_) || answersWaiting() ? readPoint(point, errorLine) : kSourceEnd;
  if (stream_.error() != 0 && readFailure_.empty()) readFailure_ = systemErrorText(stream_.error());
  if (code != kSourceEnd && position_ <= before && readFailure_.empty())
    readFailure_ = systemErrorText(ENOTRECOVERABLE);
  if (!readFailure_.empty()) {
    code = kSourceEnd;
  } else if (code == kPointRead || code == kOutsideSkipped) {
    ++points_;
  }
  if (ledger_ != nullptr && ledgerByFrame_) noteCall(code);
  return code;
}

void StreamPointReader::noteUpTo(std::int64_t to, WordFate fate) {
  if (stream_.end() >= 0) to = std::min(to, stream_.end());
  if (to <= noted_) return;
  // A name's digits passed over with the text around them are kept with their name.
  for (auto k = kept_.begin(); k != kept_.end() && k->first < to; k = kept_.erase(k)) {
    if (k->first < noted_ || k->second > to) continue;
    noteWords(noted_, k->first, fate);
    noteWords(k->first, k->second, WordFate::Kept);
    noted_ = k->second;
  }
  noteWords(noted_, to, fate);
  noted_ = to;
}

void StreamPointReader::noteCall(int code) {
  // Where a width cut a word, the rest of it goes with what the point took: the next call passes
  // it as a part of that word.
  const auto taken = [&] {
    std::int64_t to = asksWordStart_ && insideWordAt(stream_, position_, !wordCut_.empty())
                          ? wordEndInStream(stream_, position_, wordCut_)
                          : position_;
    // A quote that closes the point's last word is that word's; one behind a blank, a line break
    // or the separator opens the next word.
    const auto sep = static_cast<std::int64_t>(quoteOpensBehind_.size());
    if (to > stream_.first() &&
        (stream_.blankOrBreakAt(to - 1) > 0 || (sep > 0 && to - sep >= stream_.first() &&
                                                stream_.look(to - sep, quoteOpensBehind_.size()) == quoteOpensBehind_)))
      return to;
    while (stream_.has(to) && stream_[to] == '"') ++to;
    return to;
  };
  switch (code) {
    case kPointRead:
    case kOutsideSkipped:
      noteUpTo(taken(), WordFate::InPoint);
      break;
    case kReadError:
      noteUpTo(taken(), WordFate::Refused);
      break;
    case kSourceEnd:
      // The run ends with a failed read named: what was read and not yet noted goes with it. Else
      // the rest of the source, blanks and words that make no point, is text.
      if (readFailure_.empty()) {
        noteUpTo(std::max(position_, stream_.end()), WordFate::Text);
      } else {
        noteUpTo(stream_.readTo(), WordFate::Refused);
      }
      break;
    default:
      noteUpTo(position_, WordFate::Text);
      break;
  }
}

int StreamPointReader::pointFailed(std::string& errorLine, int text) { return pointFailed(errorLine, texts_[text]); }

int StreamPointReader::pointFailed(std::string& errorLine, const std::string& why) {
  return pointRefusedAt(points_, texts_, errors_, errorLine, why);
}

BlockReader::BlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts,
                         ErrorSink& errors, Kind kind, std::size_t readBytes)
    : StreamPointReader(
          file, start, readBytes,
          kind == Kind::NumbersBySeparator ? kSeparatorPointReach + kLookPastPoint : TextStream::kLongestSpan, texts,
          errors),
      options_(options),
      kind_(kind),
      values_(options),
      separator_(separatorOrDefault(options.sourceSeparator)),
      lineBreakParts_(lineBreakSeparates(separator_)) {
  asksWordStart_ = false;
  // The readers of tokens look back at nothing: what stands in front of a word is a token before.
  looksBack_ = kind != Kind::NumbersBySeparator && kind != Kind::NotationByWidth;
  if (kind == Kind::NumbersBySeparator) quoteOpensBehind_ = separator_;
  parting_ = separator_ + std::string(kBlankBytes);
  for (const char c : separator_) {
    if (!isBlankByte(c)) joining_ += c;
  }
}

int BlockReader::readPoint(PointValues& point, std::string& errorLine) {
  switch (kind_) {
    case Kind::NumbersBySeparator:
      return numbersBySeparator(point, errorLine);
    case Kind::NumbersByWidth:
      return numbersByWidth(point, errorLine);
    case Kind::NotationBySeparator:
      return notationBySeparator(point, errorLine);
    case Kind::NotationByWidth:
      return notationByWidth(point, errorLine);
  }
  return kSkipped;
}

int BlockReader::pointFailed(std::string& errorLine, FieldRefusal why) {
  return pointFailed(errorLine, refusalText(why, kTextPointNotANumber));
}

bool BlockReader::separatorAt(std::int64_t at) {
  if (!stream_.has(at)) return false;
  const char c = stream_[at];
  // With the blank or the tab as separator a line break parts values as they do.
  if (lineBreakParts_ && isLineBreakByte(c)) return true;
  // With the blank as separator a tab parts values as a blank does.
  if (c == '\t' && separator_.size() == 1 && separator_[0] == ' ') return true;
  return c == separator_[0] && (separator_.size() == 1 || stream_.look(at, separator_.size()) == separator_);
}

std::int64_t BlockReader::partingLength(std::int64_t at) {
  if (const std::size_t n = stream_.blankOrBreakAt(at)) return static_cast<std::int64_t>(n);
  return separatorAt(at) ? static_cast<std::int64_t>(separator_.size()) : 0;
}

std::int64_t BlockReader::pastLongWord(std::int64_t from, bool separator) {
  for (;;) {
    stream_.keep(from);
    from = wordEndInStream(stream_, from, separator ? std::string_view(separator_) : std::string_view());
    if (!stream_.overrun()) return from;
  }
}

std::int64_t BlockReader::pastBlanksOnLine(std::int64_t from) {
  while (const std::size_t blank = blankOnLineAt(stream_, from)) from += static_cast<std::int64_t>(blank);
  return from;
}

template <class WordEndOf>
bool BlockReader::namesDigitsAt(std::int64_t word, std::int64_t end, char decimalMark, WordEndOf wordEndOf) {
  TextStream& t = stream_;
  const auto digitsAlone = [&](std::int64_t from, std::int64_t to) {
    for (std::int64_t k = from; k < to; ++k) {
      if (!isDigitChar(t[k])) return false;
    }
    return to > from;
  };
  // The length of the blank of any width that ends at `at`, 0 where none does.
  const auto blankBefore = [&](std::int64_t at) -> std::int64_t {
    if (at - 1 < t.first()) return 0;
    if (static_cast<unsigned char>(t[at - 1]) < 0x80) return isOneByteBlank(t[at - 1]) ? 1 : 0;
    const std::int64_t back = std::max(t.first(), at - 4);
    return static_cast<std::int64_t>(blankLengthBefore(t.text(back, at), static_cast<std::size_t>(at - back)));
  };
  // The word in front of [from, ...) on its line with blanks alone between: where it begins, -1
  // where none does or the stream no longer holds it.
  const auto wordInFront = [&](std::int64_t from) -> std::int64_t {
    std::int64_t k = from;
    while (const std::int64_t n = blankBefore(k)) k -= n;
    if (k == from || k - 1 < t.first() || isLineBreakByte(t[k - 1])) return -1;
    const auto size = static_cast<std::int64_t>(separator_.size());
    const auto separatorEndsAt = [&](std::int64_t at) {
      return at - size >= t.first() && t.text(at - size, at) == separator_;
    };
    if (separatorEndsAt(k)) return -1;
    std::int64_t begin = k;
    while (begin - 1 >= t.first() && blankBefore(begin) == 0 && !isLineBreakByte(t[begin - 1]) &&
           !separatorEndsAt(begin))
      --begin;
    // At the start of what the stream holds a word begins only where the call began between words.
    if (begin - 1 < t.first() && begin > 0) return begin == callStart_ && callStartsBetweenWords_ ? begin : -1;
    return begin;
  };
  const auto behindName = [&](std::int64_t from, std::int64_t to) {
    if (!digitsAlone(from, to)) return false;
    const std::int64_t name = wordInFront(from);
    if (name < 0) return false;
    std::int64_t nameEnd = from;
    while (const std::int64_t n = blankBefore(nameEnd)) nameEnd -= n;
    return wordKind(t.text(name, nameEnd), {decimalMark, false}) == WordKind::Name;
  };
  if (!behindName(word, end)) return false;
  // Digits behind a name are its own ("Pkt 12") unless the line's values make whole points only
  // with them (integer coordinates behind a code: "GR 612345 5712345").
  std::int64_t lineFrom = word;
  while (lineFrom - 1 >= t.first() && !isLineBreakByte(t[lineFrom - 1])) --lineFrom;
  int others = 0, behindNames = 0;
  for (std::int64_t at = lineFrom; t.has(at) && !isLineBreakByte(t[at]);) {
    if (const std::int64_t n = partingLength(at)) {
      at += n;
      continue;
    }
    const std::int64_t to = std::max(wordEndOf(at), at + 1);
    if (behindName(at, to)) {
      ++behindNames;
    } else if (meantAsValue(wordKind(t.text(at, to), {decimalMark, false}), false)) {
      ++others;
    }
    at = to;
  }
  const int count = options_.threeD ? 3 : 2;
  const bool names = others % count == 0 || (others + behindNames) % count != 0;
  if (names) keepWord(word, end);
  return names;
}

template <class WordEndOf>
bool BlockReader::meantAsValueAt(std::int64_t word, std::int64_t end, char decimalMark, WordEndOf wordEndOf) {
  const WordKind kind = wordKind(stream_.text(word, end), {decimalMark, false});
  if (kind == WordKind::Number) return !namesDigitsAt(word, end, decimalMark, wordEndOf);
  if (kind != WordKind::LoneMark) return meantAsValue(kind);
  // A sign or mark alone is a sign parted from its digits only with a value right behind it.
  const std::int64_t next = pastBlanksOnLine(end);
  if (!stream_.has(next) || isLineBreakByte(stream_[next]) || (separatorAt(next) && !isBlankByte(stream_[next])))
    return false;
  const std::int64_t nextEnd = wordEndOf(next);
  return nextEnd > next && meantAsValue(wordKind(stream_.text(next, nextEnd), {decimalMark, false}), false);
}

template <class WordEndOf>
BlockReader::LineOfWord BlockReader::lineOfWord(std::int64_t lineFrom, std::int64_t word, char decimalMark,
                                                WordEndOf wordEndOf) {
  TextStream& t = stream_;
  LineOfWord line;
  // Anything in front of `lineFrom` on its line: where the stream no longer holds it, what stood in
  // front of the call's start.
  for (std::int64_t at = std::min(lineFrom, word) - 1;; --at) {
    if (at < t.first()) {
      line.inFront = wordsInFrontOnLine_;
      break;
    }
    if (isLineBreakByte(t[at])) break;
    if (!isOneByteBlank(t[at])) {
      line.inFront = true;
      break;
    }
  }
  for (std::int64_t at = std::max(lineFrom, t.mark()); t.has(at) && !isLineBreakByte(t[at]);) {
    if (const auto n = static_cast<std::int64_t>(partingAt(at, decimalMark))) {
      at += n;
      continue;
    }
    std::int64_t end = std::max(wordEndOf(at), at + 1);
    if (!meantAsValueAt(at, end, decimalMark, wordEndOf)) {
      line.text = true;
      at = end;
      continue;
    }
    const bool number = wordKind(t.text(at, end), {decimalMark, false}) != WordKind::NumberLike;
    if (at >= word) {
      ++line.values;
      if (number) ++line.numbers;
      line.likeBehindNumber = line.likeBehindNumber || (!number && line.numbers > 0);
    } else {
      line.inFront = true;
    }
    at = end;
  }
  return line;
}

BlockReader::DamagedWord BlockReader::damagedWord(const LineOfWord& line) const {
  // A word that could be a damaged value takes its partners only where the values from it to its
  // line's end make whole points: elsewhere it is no value of theirs (a date or a floor in front
  // of a point's values), and the pairs behind keep theirs. Alone on its line it may still have
  // been a value of a point spread over lines: its protocol line says that the pairs behind may
  // have moved.
  const int count = options_.threeD ? 3 : 2;
  if (!line.text && line.values % count == 0 && (line.numbers > 0 || !line.inFront)) return DamagedWord::TakesPartners;
  return line.values == 1 && !line.text && !line.inFront ? DamagedWord::AloneOnLine : DamagedWord::Alone;
}

int BlockReader::numbersBySeparator(PointValues& point, std::string& errorLine) {
  const char d = options_.decimalCommaSource ? ',' : '.';
  if (!lexer_) {
    LexRules rules;
    rules.separator = separator_;
    rules.words = {d, false};
    lexer_ = std::make_unique<StreamLexer>(stream_, position_, rules);
    assembler_ = std::make_unique<Assembler>(options_.threeD ? 3 : 2, lineBreakParts_, kSeparatorPointReach);
  }
  const auto notePassed = [&] {
    for (const PassedWord& w : assembler_->passed()) noteWords(w.from, w.to, w.kept ? WordFate::Kept : WordFate::Text);
    assembler_->passed().clear();
  };
  while (!assembler_->ready()) {
    if (lexerEnded_) return kSourceEnd;
    const Token t = lexer_->next();
    if (t.type == TokenType::End) {
      assembler_->end();
      lexerEnded_ = true;
    } else {
      assembler_->add(assemblyItem(t, lexer_->text(t), d));
    }
    notePassed();
    // A long way without a point ends the call behind a line break, so that a run shows its
    // progress.
    if (t.type == TokenType::LineEnd && assembler_->idle() && t.to - position_ >= kLongestWay) {
      position_ = t.to;
      return kSkipped;
    }
  }
  const Assembled& a = assembler_->next();
  // A point is answered in front of the words refused alone between its values: the call moves on
  // all the same.
  position_ = std::max(position_ + 1, a.to);
  const bool read = a.is == Assembled::Is::Point;
  const auto* words = assembler_->words(a);
  for (std::size_t k = 0; k < a.wordCount; ++k)
    noteWords(words[k].first, words[k].second, read ? WordFate::InPoint : WordFate::Refused);
  if (!read) {
    return a.text != 0 ? pointFailed(errorLine, separatorNamed(texts_[a.text], separator_))
                       : pointFailed(errorLine, a.why);
  }
  point.x = options_.swappedSource ? a.values[1] : a.values[0];
  point.y = options_.swappedSource ? a.values[0] : a.values[1];
  point.h = options_.threeD ? a.values[2] : 0.0;
  point.notation.clear();
  if (values_.outside(point.x, true) || values_.outside(point.y, false)) return kOutsideSkipped;
  return kPointRead;
}

std::size_t BlockReader::partingAt(std::int64_t at, char decimalMark) {
  TextStream& t = stream_;
  const char c = t[at];
  // The blanks and line breaks of one byte, most of what parts values.
  if (isOneByteBlank(c) || isLineBreakByte(c)) return 1;
  if (c == ',' && decimalMark != ',') return !t.has(at + 1) || !isDigitChar(t[at + 1]) ? 1 : 0;
  return c == ';' ? 1 : t.blankOrBreakAt(at);
}

std::int64_t BlockReader::widthWordEnd(std::int64_t from, std::size_t limit, char decimalMark) {
  // A width counts characters: a minus sign U+2212 is one. Most characters of a value, a digit, a
  // letter or a point, are one byte and part nothing: they are taken without a look at partingAt().
  std::int64_t end = from;
  for (std::size_t k = 0; stream_.has(end); ++k) {
    if (limit == 0 || k < limit) {
      // A stretch of them in the bytes the stream holds already, in one go.
      const std::string_view held = stream_.held(end);
      const std::size_t most = limit == 0 ? held.size() : std::min(held.size(), limit - k);
      std::size_t n = 0;
      while (n < most && (isAlnumChar(held[n]) || held[n] == '.')) ++n;
      if (n > 0) {
        end += static_cast<std::int64_t>(n);
        k += n - 1;
        continue;
      }
    }
    const char c = stream_[end];
    const bool plain = isAlnumChar(c) || c == '.';
    if ((!plain && partingAt(end, decimalMark) != 0) || (limit != 0 && k >= limit)) break;
    end += plain ? 1 : static_cast<std::int64_t>(stream_.characterAt(end));
  }
  return end;
}

// By width the bytes of a line in front of a word that stay held, so that a name in front of its
// digits is seen.
constexpr std::int64_t kNameLookBack = 4096;

int BlockReader::numbersByWidth(PointValues& point, std::string& errorLine) {
  TextStream& t = stream_;
  const char d = options_.decimalCommaSource ? ',' : '.';
  const std::size_t count = options_.threeD ? 3 : 2;
  const int widths[3] = {options_.widthX, options_.widthY, options_.widthH};
  // Each width's word is read whole, as the classifier reads it: a mark glued to its digits
  // ("(12)", "12%") makes it no number, never one read in part.
  const FieldRules rules{d, {}, false, false};
  // The point's values in order: each word is a value, a value refused (anything meant as one), or
  // a text passed over. A sign alone is refused with the word behind it. The point's values begin
  // within kWidthValuesWithinBytes of its first.
  std::optional<double> values[3];
  bool refused = false;
  FieldRefusal why = FieldRefusal::None;
  bool afterSign = false;
  bool beyond = false;
  std::size_t taken = 0;
  std::int64_t first = -1;
  std::int64_t i = position_;
  // Where the line of the word looked at begins, as far as this call sees it.
  std::int64_t lineFrom = position_;
  const auto widthWord = [&](std::int64_t from) { return widthWordEnd(from, 0, d); };
  // Words between the point's values that it takes with it.
  std::size_t between = 0;
  while (taken < count + between || afterSign) {
    while (t.has(i)) {
      const std::size_t b = partingAt(i, d);
      if (b == 0) break;
      if (isLineBreakByte(t[i])) lineFrom = i + 1;
      i += static_cast<std::int64_t>(b);
    }
    if (first < 0) {
      // The line in front stays held where it is short, its line break too: a name's digits are
      // told by the word in front of them.
      t.keep(i - lineFrom > kNameLookBack ? i : lineFrom > position_ ? lineFrom - 1 : lineFrom);
      if (i - position_ >= kLongestWay) {
        position_ = i;
        return kSkipped;
      }
    }
    if (!t.has(i)) {
      beyond = t.overrun();
      break;
    }
    if (first >= 0 && i - first >= static_cast<std::int64_t>(kWidthValuesWithinBytes)) {
      beyond = true;
      break;
    }
    const std::size_t limit =
        afterSign || taken >= count || widths[taken] <= 0 ? 0 : static_cast<std::size_t>(widths[taken]);
    const std::int64_t e = widthWordEnd(i, limit, d);
    if (t.overrun()) {
      // A word longer than the stream's reach is no value; a point it belongs to is refused. One
      // meant as a value that opens no point is named as the number rule reads its head, as by
      // separator (digits that long are beyond a double); other text passes.
      constexpr std::int64_t kHead = 4096;
      const std::string head(t.text(i, std::min(e, i + kHead)));
      position_ = pastLongWord(e, false);
      if (first < 0) {
        if (!meantAsValue(wordKind(head, {d, false}))) return kSkipped;
        const FieldNumber n = readFieldNumber(head, {d, {}, false, false});
        return pointFailed(errorLine, n ? FieldRefusal::NotANumber : n.refusal);
      }
      return pointFailed(errorLine, FieldRefusal::NotANumber);
    }
    const FieldNumber n = readFieldNumber(t.text(i, e), rules);
    const std::int64_t word = std::exchange(i, e);
    // The word behind a sign alone goes with it; a text that is no value is passed over.
    if (std::exchange(afterSign, false) ||
        !(n ? !namesDigitsAt(word, e, d, widthWord) : meantAsValueAt(word, e, d, widthWord)))
      continue;
    // Looked at again: the look behind it may have moved the stream's text.
    const std::string_view token = t.text(word, e);
    if (first < 0) first = word;
    if (n) {
      if (taken < count) values[taken] = n.value;
    } else {
      afterSign = onlySigns(token);
      if (!afterSign && taken == 0) {
        // A word that starts like a number but is none goes with the values behind it only where
        // it is one of them (damagedWord()).
        LineOfWord line = lineOfWord(lineFrom, word, d, widthWord);
        if (const DamagedWord damaged = damagedWord(line); damaged != DamagedWord::TakesPartners) {
          passText(word);
          position_ = e;
          return damaged == DamagedWord::AloneOnLine ? pointFailed(errorLine, kTextValueAloneMayShift)
                                                     : pointFailed(errorLine, n.refusal);
        }
      }
      if (!refused) why = afterSign ? FieldRefusal::Sign : n.refusal;
      refused = true;
      // Such a word in a later value's place, on a line whose values from x on make no whole
      // points, stands between the point's values (a date between x and y): the refused point
      // takes the word behind it as well, so that the pairs behind keep theirs.
      if (!afterSign && taken > 0 && wordKind(t.text(word, e), {d, false}) == WordKind::NumberLike &&
          lineOfWord(lineFrom, first, d, widthWord).values % static_cast<int>(count) != 0)
        ++between;
    }
    ++taken;
  }
  if (first < 0) {
    position_ = std::max(i, position_ + 1);
    return kSkipped;
  }
  // The point's values and whatever was passed over up to them go; a point that is not whole where
  // its values are looked for is refused.
  passText(first);
  position_ = std::max(i, position_ + 1);
  if (refused) return pointFailed(errorLine, why);
  if (taken < count) {
    // A value missing, the source going on behind where the point's values are looked for: the
    // next value may be this point's, parted from it by a long gap, or the next point's. It is read
    // as the next point's (a lone stray value shifts nothing), and the protocol says that the
    // pairing may have moved.
    return pointFailed(errorLine, beyond ? kTextValueMissingShift : kTextValueMissing);
  }
  point.x = options_.swappedSource ? *values[1] : *values[0];
  point.y = options_.swappedSource ? *values[0] : *values[1];
  if (values_.outside(point.x, true) || values_.outside(point.y, false)) return kOutsideSkipped;
  point.h = options_.threeD ? *values[2] : 0.0;
  point.notation.clear();
  return kPointRead;
}

int BlockReader::notationBySeparator(PointValues& point, std::string& errorLine) {
  TextStream& t = stream_;
  const std::string_view sep = separator_;
  const char d = options_.decimalCommaSource ? ',' : '.';
  const auto failed = [&](int reason) { return pointFailed(errorLine, reason); };
  // A number passed over stands in no point, and a notation there has no separator of its own:
  // each is named alone, position_ behind it.
  const auto named = [&](const WordSpan& n) {
    if (n.begin < 0) return kNoNotationHere;
    position_ = n.end;
    return n.notation ? pointFailed(errorLine, separatorNamed(texts_[kTextNotationWithoutSeparator], sep))
                      : pointFailed(errorLine, kTextNumberApart);
  };
  const auto found = [&](std::int64_t from, std::int64_t s, std::int64_t behind, LineEnd lineEnd,
                         std::int64_t field) -> int {
    // A notation of letters and digits, at least one of each and three in all, in front of the
    // separator; blanks (no line break) and quotes between.
    const NotationSpan span = compactNotationLeftOf(t.text(from, s), static_cast<std::size_t>(s - from));
    const auto apart = [&](std::int64_t to) {
      return named(numberPassedOver(t, field, to, false, d, sep, true, true, nameDigits()));
    };
    bool withHeight = options_.threeD;
    if (lineEnd.is) {
      const std::optional<int> code = stepAtLineEnd(
          t, from, s, lineEnd.fieldFrom, span, compactNotationAt, position_, withHeight,
          [&] { return pointFailed(errorLine, separatorNamed(texts_[kTextNotationWithoutSeparator], sep)); });
      if (code) return *code == kNoNotationHere ? apart(s) : *code;
    }
    if (!span.found) {
      // What a number may start with glued to a notation's end (`32UMV1234512345-7.5`): its word
      // begins in its field, never in front of the separator that opens it (`x;32UMV1234512345"5";`).
      const std::int64_t start = gluedCompactNotationAt(t, field, s, sep, d);
      if (start < 0) return apart(s);
      const auto apartThenText = [&](std::int64_t to) {
        const int code = apart(to);
        if (code == kNoNotationHere) passText(to);
        return code;
      };
      return gluedNotationRefused(t, start, s, behind, withHeight, options_, sep, compactNotationStartsAt, position_,
                                  point, apartThenText, failed);
    }
    if (const int code = apart(from + static_cast<std::int64_t>(span.start)); code != kNoNotationHere) return code;
    passText(from + static_cast<std::int64_t>(span.start));
    if (s - (from + static_cast<std::int64_t>(span.start)) >= static_cast<std::int64_t>(kNotationSpanBytes)) {
      // Only blanks part it from a separator too far behind it to be its own: it has none, and is
      // named rather than passed over.
      position_ = behind;
      return pointFailed(errorLine, separatorNamed(texts_[kTextNotationWithoutSeparator], sep));
    }
    return notationPointBySeparator(t, from + static_cast<std::int64_t>(span.start),
                                    from + static_cast<std::int64_t>(span.end), s, behind, withHeight, options_, sep,
                                    compactNotationStartsAt, {}, position_, point, failed);
  };
  // Text too far in front of a separator to hold its notation, looked at once.
  const auto passed = [&](std::int64_t from, std::int64_t to, bool inWord) {
    WordSpan n = numberPassedOver(t, from, to, inWord, d, sep, false, true, nameDigits());
    // A word that runs on past the stream's reach is named once, whole however long.
    if (n.begin >= 0 && n.end >= t.reach()) n.end = pastLongWord(n.end, true);
    return named(n);
  };
  return walkNotationSeparators(t, sep, position_, found, passed, &stopAhead_);
}

// The words of a source of notations found by width, one token of the lexer at a time. A notation
// (letters and digits, both among them, three or more) opens a point; in 3D its height is the
// first word behind it on its line that starts like a number, read whole by the grammar of numbers.
// Every other word's fate is the notation table's (notationcells.h) for its role and its place: no
// point open on its line (alone, or in front of a notation), between a notation and the height
// sought, or behind the point. A refused point takes every word behind the one it was refused for,
// up to the next notation or its line's end; so does a point refused for glued text. A point in
// 3D with text behind it and no height up to there is refused for its height and takes that text.
// Each word's fate is noted whole: text at once, a point's words with its answer.
class WidthNotations {
 public:
  using Span = std::pair<std::int64_t, std::int64_t>;
  // A point's words: its notation, its height, and what else it took (or a piece's word alone).
  struct Spans {
    std::array<Span, 4> at{};
    std::size_t count = 0;
    void push_back(Span s) { at[count++] = s; }
    const Span* begin() const { return at.data(); }
    const Span* end() const { return at.data() + count; }
  };
  struct Answer {
    bool read = false;
    int why = 0;
    std::string notation;
    double h = 0.0;
    Spans words;  // noted with the answer's fate
  };
  struct Note {
    std::int64_t from, to;
    WordFate fate;
  };

  WidthNotations(bool threeD, int widthX, char decimalMark)
      : threeD_(threeD), width_(std::max(0, widthX)), d_(decimalMark) {}

  void add(const Token& t, std::string_view text);
  bool ready() const { return count_ > 0; }
  // The first answer waiting, valid up to pop().
  Answer& front() { return answers_[first_]; }
  void pop() {
    first_ = (first_ + 1) & mask_;
    --count_;
  }
  // Words noted at once, text or a name's digits; the caller clears it. Without a ledger to note
  // them in none are.
  std::vector<Note>& notes() { return notes_; }
  void keepNotes(bool keep) { noting_ = keep; }
  // No word waits for what comes behind it.
  bool idle() const { return !open_.is && sign_.first < 0; }
  // A word of notations glued together that a width cuts into pieces, each read a call: the next
  // piece's offset in the stream, which holds the word until the last piece is read.
  bool piecesLeft() const { return pieces_.at >= 0; }
  std::int64_t pieceAt() const { return pieces_.at; }
  void nextPiece(TextStream& t);

 private:
  enum class Seek { Height, Behind, Taking };
  struct Open {
    bool is = false;
    Seek seek = Seek::Behind;
    double h = 0.0;
    int why = 0;
    Spans words;            // the notation and its height
    Span text{-1, -1};      // the words between the notation and the height sought
    bool signSeen = false;  // a sign with no value behind it among them
    // Digits behind a name there (`BM 7`): the height, unless a word that may be a number follows.
    Span digits{-1, -1};
    double digitsValue = 0.0;
    Span taken{-1, -1};  // what a refused point took behind its notation
  };
  struct Pieces {
    std::int64_t at = -1, end = -1, wordTo = -1;
  };
  // A word as the table sees it: its role, and whether it is a notation, which opens a point, or
  // digits alone behind a name's word (`Pkt 12`), the name's.
  struct Word {
    NotationRole role = NotationRole::Code;
    bool notation = false;
    bool nameDigits = false;
    bool hasValue = false;
    double value = 0.0;
    std::size_t letters = 0;  // a notation's letters and digits at the word's start; 0: the word's
  };

  Word wordOf(const Token& t, std::string_view text) const;
  void wordAt(const Token& t, std::string_view text, const Word& w, Span sign);
  void heightAt(const Token& t, std::string_view text, const Word& w, Span sign);
  void open(const Token& t, std::string_view text, const Word& w);
  void close();
  void refuse(int why, std::int64_t from, std::int64_t to) {
    open_.seek = Seek::Taking;
    open_.why = why;
    open_.taken = {from, to};
  }
  static void extend(Span& s, std::int64_t from, std::int64_t to) {
    if (s.first < 0) s.first = from;
    s.second = to;
  }
  [[gnu::always_inline]] void note(Span s, WordFate fate) {
    if (noting_ && s.first >= 0) notes_.push_back({s.first, s.second, fate});
  }
  // A lone mark waiting for the word behind it, if any, is no value's sign.
  void signAsText(Span sign) {
    if (sign.first >= 0) markAsText(sign);
  }
  void markAsText(Span sign);
  // A new point open.
  void restart() {
    open_.is = true;
    open_.seek = Seek::Behind;
    open_.h = 0.0;
    open_.why = 0;
    open_.words.count = 0;
    open_.text = open_.digits = open_.taken = {-1, -1};
    open_.signSeen = false;
    open_.digitsValue = 0.0;
  }
  // The name's digits in front of the height sought are the height.
  void heightFromDigits() {
    note(std::exchange(open_.text, Span{-1, -1}), WordFate::Text);
    open_.h = open_.digitsValue;
    open_.words.push_back(std::exchange(open_.digits, Span{-1, -1}));
    open_.seek = Seek::Behind;
  }
  // The offset in `word` of its first piece of the width, from `from` on, that has a notation's
  // shape; its size where none has.
  std::size_t notationPiece(std::string_view word, std::size_t from) const {
    const auto w = static_cast<std::size_t>(width_);
    for (std::size_t k = from; k < word.size(); k += w) {
      if (notationRun(word.substr(k, w))) return k;
    }
    return word.size();
  }

  bool threeD_;
  int width_;
  char d_;
  Open open_;
  Span sign_{-1, -1};        // a lone mark whose fate the word behind it decides
  bool behindName_ = false;  // the last token was a name's word on the line
  Pieces pieces_;
  // The answers waiting, a ring from first_ on (its size a power of two): a few at most, their
  // room kept.
  std::vector<Answer> answers_ = std::vector<Answer>(4);
  std::size_t mask_ = 3;  // the ring's size less one
  std::size_t first_ = 0, count_ = 0;
  // The room of the next answer, behind those waiting. The open point's notation is written there
  // at once, so that its answer holds it without a copy: no other answer comes in front of the open
  // point's, and a pop leaves the room where it is.
  Answer& nextAnswer() {
    if (count_ > mask_) grow();
    return answers_[(first_ + count_) & mask_];
  }
  void grow() {
    std::rotate(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(first_), answers_.end());
    first_ = 0;
    answers_.resize(answers_.size() * 2);
    mask_ = answers_.size() - 1;
  }
  std::string& openNotation() { return nextAnswer().notation; }
  // The next answer, its notation the open point's (if it is read).
  Answer& pushAnswer() {
    Answer& a = nextAnswer();
    ++count_;
    a.read = false;
    a.why = 0;
    a.h = 0.0;
    a.words.count = 0;
    return a;
  }
  std::vector<Note> notes_;
  bool noting_ = true;
};

// By width a word with no point open on its line fares alike alone and in front of a notation:
// the reader decides its fate without a look ahead.
constexpr bool sameAloneAndInFront() {
  for (int role = 0; role < kNotationRoles; ++role) {
    const NotationCell& alone =
        notationCell(NotationFinding::Found, static_cast<NotationRole>(role), NotationPlace::Alone);
    const NotationCell& inFront =
        notationCell(NotationFinding::Found, static_cast<NotationRole>(role), NotationPlace::InFront);
    if (alone.outcome != inFront.outcome || alone.why != inFront.why) return false;
  }
  return true;
}
static_assert(sameAloneAndInFront());

// Asked of every word: inlined.
[[gnu::always_inline]] inline WidthNotations::Word WidthNotations::wordOf(const Token& t, std::string_view text) const {
  Word w;
  // A quoted word is one word, whatever it holds; quoted, a notation or a number is read as one.
  if (t.quoted && (t.kind == WordKind::Name || t.kind == WordKind::Text)) {
    w.role = NotationRole::Quoted;
    return w;
  }
  switch (t.kind) {
    case WordKind::Notation:
      w.notation = true;
      return w;
    case WordKind::GluedNotation:
      w.role = NotationRole::Glued;
      return w;
    case WordKind::Number: {
      w.role = NotationRole::Number;
      if (t.overlong) {
        w.role = NotationRole::NumberLike;
      } else if (t.hasValue) {
        w.value = t.value;
        w.hasValue = true;
      }
      const bool digits = !t.overlong && !text.empty() && std::all_of(text.begin(), text.end(), isDigitChar);
      w.nameDigits = behindName_ && t.blankInFront && digits;
      if (w.nameDigits) w.role = NotationRole::Name;
      return w;
    }
    case WordKind::NumberLike:
      w.role = NotationRole::NumberLike;
      return w;
    case WordKind::LoneMark:
      w.role = NotationRole::Sign;
      return w;
    case WordKind::Name:
      w.role = NotationRole::Name;
      return w;
    case WordKind::Text:
      break;
  }
  // A notation with other punctuation glued to it in front of digits (`32UMV1234512345/12.5`,
  // `32UMV1234512345(12.5)`): the digits may be its height, the notation has two readings. With
  // punctuation alone behind it (`32UMV1234512345:`) it is a notation, the punctuation parting it
  // from what follows.
  w.role = NotationRole::Remark;
  if (t.overlong || text.empty()) return w;
  bool notation = false;
  const std::size_t run = notationRunAt(text, 0, notation);
  if (!notation) return w;
  const std::string_view behind = text.substr(run);
  if (std::any_of(behind.begin(), behind.end(), isDigitChar)) {
    w.role = NotationRole::Glued;
  } else if (std::all_of(behind.begin(), behind.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    w.notation = true;
    w.letters = run;
  }
  return w;
}

void WidthNotations::markAsText(Span sign) {
  if (open_.is && open_.seek == Seek::Height) {
    open_.signSeen = true;
    extend(open_.text, sign.first, sign.second);
  } else if (open_.is && open_.seek == Seek::Taking) {
    extend(open_.taken, sign.first, sign.second);
  } else {
    note(sign, WordFate::Text);
  }
}

void WidthNotations::add(const Token& t, std::string_view text) {
  if (t.type == TokenType::Separator) {
    // A semicolon parts words as a blank does, and a name from digits behind it.
    behindName_ = false;
    return;
  }
  const Span sign = std::exchange(sign_, Span{-1, -1});
  if (t.type != TokenType::Word) {
    signAsText(sign);
    close();
    behindName_ = false;
    return;
  }
  const Word w = wordOf(t, text);
  behindName_ = t.kind == WordKind::Name && !t.overlong;
  // A lone mark with a value right behind it is that value's sign, parted from its digits: the two
  // are one word of the table, the sign's. Else it is a lone mark with no value behind it.
  const bool value = !w.nameDigits && (w.role == NotationRole::Number || w.role == NotationRole::NumberLike);
  if (!value) signAsText(sign);
  if (w.notation) {
    close();
    open(t, text, w);
    return;
  }
  wordAt(t, text, w, value ? sign : Span{-1, -1});
}

void WidthNotations::wordAt(const Token& t, std::string_view text, const Word& w, Span sign) {
  if (open_.is && open_.seek == Seek::Taking) {
    if (w.role == NotationRole::Glued) {
      close();
      open(t, text, w);
    } else {
      extend(open_.taken, t.from, t.to);
    }
    return;
  }
  if (open_.is && open_.seek == Seek::Height) return heightAt(t, text, w, sign);
  if (w.role == NotationRole::Sign && sign.first < 0) {
    // Its fate waits for the word behind it.
    sign_ = {t.from, t.to};
    return;
  }
  const NotationPlace place = open_.is ? NotationPlace::Behind : NotationPlace::Alone;
  const NotationRole role = sign.first >= 0 ? NotationRole::Sign : w.role;
  const NotationCell& cell = notationCell(NotationFinding::Found, role, place);
  const std::int64_t from = sign.first >= 0 ? sign.first : t.from;
  switch (cell.outcome) {
    case NotationOutcome::Text:
      note({from, t.to}, w.nameDigits ? WordFate::Kept : WordFate::Text);
      return;
    case NotationOutcome::RefusedWithPoint:
      refuse(notationWhy(cell, threeD_), from, t.to);
      return;
    case NotationOutcome::RefusedAlone:
      close();
      // A notation with text glued to it is a point of its own, refused; it takes its line up to
      // the next notation as every refused point does.
      if (w.role == NotationRole::Glued) return open(t, text, w);
      Answer& a = pushAnswer();
      a.why = notationWhy(cell, threeD_);
      a.words.push_back({from, t.to});
      return;
  }
}

void WidthNotations::heightAt(const Token& t, std::string_view text, const Word& w, Span sign) {
  const bool value = !w.nameDigits && (w.role == NotationRole::Number || w.role == NotationRole::NumberLike);
  if (w.nameDigits) {
    if (open_.digits.first >= 0) extend(open_.text, open_.digits.first, open_.digits.second);
    open_.digits = {t.from, t.to};
    open_.digitsValue = w.value;
    return;
  }
  if (open_.digits.first >= 0 && !value) {
    // A word behind a name's digits that may be no number: the digits were the height, and the
    // word stands behind it.
    heightFromDigits();
    return wordAt(t, text, w, sign);
  }
  if (w.role == NotationRole::Sign) {
    sign_ = {t.from, t.to};
    return;
  }
  if (open_.digits.first >= 0) extend(open_.text, open_.digits.first, open_.digits.second);
  open_.digits = {-1, -1};
  if (!value) {
    const NotationCell& cell = notationCell(NotationFinding::Found, w.role, NotationPlace::Between);
    if (cell.outcome == NotationOutcome::Text) {
      extend(open_.text, t.from, t.to);
    } else {
      note(std::exchange(open_.text, Span{-1, -1}), WordFate::Text);
      refuse(notationWhy(cell, threeD_), t.from, t.to);
    }
    return;
  }
  // The first word that starts like a number is the height; the text in front of it passes.
  note(std::exchange(open_.text, Span{-1, -1}), WordFate::Text);
  if (sign.first >= 0) {
    const NotationCell& cell = notationCell(NotationFinding::Found, NotationRole::Sign, NotationPlace::Between);
    refuse(notationWhy(cell, threeD_), sign.first, t.to);
    return;
  }
  // Read whole by the grammar of numbers, which names why it is none.
  NotationHeight h;
  h.is = NotationHeight::Is::Read;
  h.value = w.value;
  if (!w.hasValue && !t.overlong) h = heightOfField(text, {HeightMode::InLines, d_, {}, 0});
  if (t.overlong || h.is != NotationHeight::Is::Read) {
    refuse(t.overlong || h.reason == 0 ? kTextHeightNotANumber : h.reason, t.from, t.to);
    return;
  }
  open_.h = h.value;
  open_.words.push_back({t.from, t.to});
  open_.seek = Seek::Behind;
}

void WidthNotations::open(const Token& t, std::string_view text, const Word& w) {
  restart();
  open_.words.push_back({t.from, t.to});
  // A word longer than the stream holds, a width that cuts every notation to none, and a notation
  // with text glued to it are points refused; each takes its line up to the next notation.
  if (t.overlong || (width_ > 0 && width_ < 3)) return refuse(kTextPointNotANumber, -1, -1);
  if (!w.notation) {
    const NotationCell& cell = notationCell(NotationFinding::Found, w.role, NotationPlace::Alone);
    return refuse(notationWhy(cell, threeD_), -1, -1);
  }
  const std::size_t quote = text[0] == '"' ? 1 : 0;
  const std::string_view letters =
      w.letters > 0 ? std::string_view(text.data(), w.letters)
                    : std::string_view(text.data() + quote, text.size() - quote - (t.quoted ? 1 : 0));
  open_.seek = threeD_ ? Seek::Height : Seek::Behind;
  if (width_ == 0 || letters.size() <= static_cast<std::size_t>(width_)) {
    openNotation().assign(letters);
    return;
  }
  // A width shorter than the word: in 3D what stands behind the cut goes on the notation's word and
  // is no height; in 2D the word is notations glued together, read a width at a time, a piece
  // without a notation's shape going with the one in front of it.
  if (threeD_) return refuse(kTextHeightNotANumber, -1, -1);
  openNotation().assign(letters.substr(0, static_cast<std::size_t>(width_)));
  const std::size_t next = notationPiece(letters, static_cast<std::size_t>(width_));
  if (next == letters.size()) return;
  const std::int64_t base = t.from + static_cast<std::int64_t>(quote);
  open_.words.count = 0;
  open_.words.push_back({t.from, base + static_cast<std::int64_t>(next)});
  close();
  pieces_ = {base + static_cast<std::int64_t>(next), base + static_cast<std::int64_t>(letters.size()), t.to};
}

void WidthNotations::nextPiece(TextStream& t) {
  const std::int64_t at = pieces_.at;
  const std::string_view word = t.text(at, pieces_.end);
  const auto w = static_cast<std::size_t>(width_);
  const std::size_t next = notationPiece(word, w);
  restart();
  open_.seek = Seek::Behind;
  openNotation().assign(word.substr(0, w));
  if (next == word.size()) {
    // The last piece: what stands behind the word on its line is its point's.
    open_.words.push_back({at, pieces_.wordTo});
    pieces_ = {};
    return;
  }
  open_.words.push_back({at, at + static_cast<std::int64_t>(next)});
  pieces_.at = at + static_cast<std::int64_t>(next);
  close();
}

void WidthNotations::close() {
  if (!open_.is) return;
  open_.is = false;
  Answer& a = pushAnswer();
  a.words = open_.words;
  switch (open_.seek) {
    case Seek::Taking:
      a.why = open_.why;
      if (open_.taken.first >= 0) a.words.push_back(open_.taken);
      return;
    case Seek::Height:
      if (open_.digits.first >= 0) {
        note(std::exchange(open_.text, Span{-1, -1}), WordFate::Text);
        open_.h = open_.digitsValue;
        a.words.push_back(open_.digits);
        break;
      }
      // Text and no height up to the line's end or the next notation: the text may stand where
      // its height was, and the point is refused with it; only blanks there leave it without one.
      if (open_.text.first >= 0) {
        a.why = open_.signSeen ? kTextValueSign : kTextHeightNotANumber;
        a.words.push_back(open_.text);
        return;
      }
      break;
    case Seek::Behind:
      break;
  }
  a.read = true;
  a.h = open_.h;
}

BlockReader::~BlockReader() = default;

bool BlockReader::answersWaiting() const {
  // By width the tokens behind the stream's last byte (its last line's end) may close a point.
  return (assembler_ != nullptr && assembler_->ready()) ||
         (widthNotations_ != nullptr && (widthNotations_->ready() || !lexerEnded_));
}

int BlockReader::notationByWidth(PointValues& point, std::string& errorLine) {
  if (!lexer_) {
    LexRules rules;
    // A semicolon ends a word as a blank does.
    rules.separator = ";";
    rules.words = {options_.decimalCommaSource ? ',' : '.', true};
    lexer_ = std::make_unique<StreamLexer>(stream_, position_, rules);
    widthNotations_ =
        std::make_unique<WidthNotations>(options_.threeD, options_.widthX, options_.decimalCommaSource ? ',' : '.');
  }
  WidthNotations& w = *widthNotations_;
  const bool noting = ledger_ != nullptr;
  w.keepNotes(noting);
  const std::int64_t before = position_;
  // Where the reader goes on: the next piece of a cut word, or the lexer's next token.
  const auto at = [&] { return w.piecesLeft() ? w.pieceAt() : lexer_->position(); };
  // An answer waiting is given once the call has moved on.
  while (!w.ready() || (at() <= before && !lexerEnded_)) {
    if (w.piecesLeft()) {
      w.nextPiece(stream_);
      continue;
    }
    if (lexerEnded_) break;
    const Token t = lexer_->next();
    if (t.type == TokenType::End) lexerEnded_ = true;
    w.add(t, t.type == TokenType::Word ? lexer_->text(t) : std::string_view());
    if (noting) {
      for (const WidthNotations::Note& n : w.notes()) noteWords(n.from, n.to, n.fate);
      w.notes().clear();
    }
    // A long way without a point ends the call behind a line break, so that a run shows its
    // progress.
    if (t.type == TokenType::LineEnd && w.idle() && !w.ready() && t.to - before >= kLongestWay) {
      position_ = t.to;
      return kSkipped;
    }
  }
  if (!w.ready()) return kSourceEnd;
  position_ = lexerEnded_ ? std::max(before + 1, at()) : at();
  const WidthNotations::Answer& a = w.front();
  if (noting) {
    for (const WidthNotations::Span& s : a.words)
      noteWords(s.first, s.second, a.read ? WordFate::InPoint : WordFate::Refused);
  }
  int code = kPointRead;
  if (a.read) {
    point.notation.assign(a.notation);
    point.h = a.h;
    point.x = point.y = 0.0;
  } else {
    code = pointFailed(errorLine, a.why);
  }
  w.pop();
  return code;
}

}  // namespace vdm::filetrans
