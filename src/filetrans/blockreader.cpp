// Block text readers: one point per call from a byte position in the source.
#include "filetrans/blockreader.h"
#include "filetrans/textparts.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "filetrans/lexer.h"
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

bool nameInFront(std::string_view front, bool inWord, char decimalMark) {
  // The last word of `front` on its line, cut as every word is (a semicolon ends one).
  std::size_t from = std::string_view::npos, to = 0;
  for (std::size_t k = 0; k < front.size();) {
    if (const std::size_t n = blankLength(front, k)) {
      k += n;
    } else if (isLineBreakByte(front[k]) || front[k] == ';') {
      from = std::string_view::npos;
      ++k;
    } else {
      from = k;
      to = k = std::max(k + 1, wordEndAt(front, k, ";"));
    }
  }
  if (from == std::string_view::npos || to == front.size() || (from == 0 && inWord)) return false;
  return wordKind(front.substr(from, to - from), {decimalMark, false}) == WordKind::Name;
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

int StreamPointReader::numberApart(std::int64_t from, std::int64_t to, bool inWord, char decimalMark,
                                   std::string_view separator, std::string& errorLine, int otherwise,
                                   bool wordsEndAtTo) {
  const WordSpan n = numberPassedOver(stream_, from, to, inWord, decimalMark, separator,
                                      wordsEndAtTo && !separator.empty(), false, nameDigits());
  if (n.begin < 0) return otherwise;
  position_ = n.end;
  return pointFailed(errorLine, kTextNumberApart);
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
  asksWordStart_ = kind == Kind::NotationByWidth;
  looksBack_ = kind != Kind::NumbersBySeparator && kind != Kind::NotationBySeparator;
  if (kind == Kind::NotationByWidth) wordCut_ = ";";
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
  return notationsBySeparator(point, errorLine, options_, false);
}

template <class BeforeRead>
std::int64_t BlockReader::alnumRunEnd(std::int64_t digit, bool& letter, BeforeRead beforeRead) {
  TextStream& t = stream_;
  if (digit >= alnumRun_.from && digit < alnumRun_.end) {
    letter = alnumRun_.lastLetter > digit;
    if (!letter && !t.has(alnumRun_.end - 1)) beforeRead();
    t.has(alnumRun_.end);
    return alnumRun_.end;
  }
  // The bytes held first, without a read; the stream reads on only for a run that goes on past them.
  const std::string_view held = t.held(digit);
  std::int64_t lastLetter = -1;
  std::size_t k = 1;
  for (; k < held.size() && isAlnumChar(held[k]); ++k) {
    if (isLetterChar(held[k])) lastLetter = digit + static_cast<std::int64_t>(k);
  }
  std::int64_t end = digit + static_cast<std::int64_t>(k);
  if (k == held.size()) {
    if (lastLetter < 0) beforeRead();
    for (; t.has(end) && isAlnumChar(t[end]); ++end) {
      if (isLetterChar(t[end])) lastLetter = end;
    }
  }
  letter = lastLetter >= 0;
  // A run cut short by the stream's reach is none to go on from.
  if (!t.overrun()) alnumRun_ = {digit, end, lastLetter};
  return end;
}

int BlockReader::notationByWidth(PointValues& point, std::string& errorLine) {
  TextStream& t = stream_;
  const std::int64_t start = position_;
  const char d = options_.decimalCommaSource ? ',' : '.';
  // What the call passes over in [from, to): a number there is named and the call ends behind
  // it, else it ends with `code`.
  const auto passed = [&](std::int64_t from, std::int64_t to, bool inWord, int code) {
    return numberApart(from, to, inWord, d, wordCut_, errorLine, code, false);
  };
  // The first digit, the run of letters in front of it. Whether a byte that a number may start
  // with was passed on the way: where none was, no number stands in front of the run.
  std::int64_t run = start;
  bool numberByte = false;
  std::int64_t digit = walkToNotation(t, position_, run, [&](std::int64_t at, auto&) {
    const char c = t[at];
    if (isDigitChar(c)) return NotationWalkStep::Start;
    if (isLetterChar(c)) return NotationWalkStep::InRun;
    numberByte = numberByte || mayStartNumberByte(c);
    return NotationWalkStep::Passed;
  });
  if (digit == kWalkLongWay) return passed(start, position_, startsInWord_, kSkipped);
  if (digit < 0) {
    // A line longer than the stream holds is passed over up to its next blank.
    if (t.overrun()) {
      position_ = pastLongWord(t.reach(), false);
      return kSkipped;
    }
    position_ = std::max(t.end(), start + 1);
    return passed(start, t.end(), startsInWord_, kSkipped);
  }
  // What stands in front of the run of letters and digits is passed over.
  if (numberByte) {
    if (const int code = passed(start, run, startsInWord_, kNoNotationHere); code != kNoNotationHere) return code;
  }
  // The run of letters and digits around it, the letters in front from where the call began. The
  // text in front stays held while the run fits in the stream's reach from there: digits alone
  // behind a name are looked at with it.
  t.keep(run);
  bool letter = false;
  // Whether digits alone there are a name's (`Pkt 12`), asked while the stream holds the text in
  // front of them, before a read that may drop it.
  bool nameAsked = false, nameInFrontOfRun = false;
  const auto askName = [&] {
    nameAsked = true;
    nameInFrontOfRun = run > start && start >= t.first() && nameInFront(t.text(start, run), startsInWord_, d);
  };
  const std::int64_t runEnd = alnumRunEnd(digit, letter, askName);
  std::int64_t notationFrom = digit;
  while (notationFrom > run && isLetterChar(t[notationFrom - 1])) {
    letter = true;
    --notationFrom;
  }
  if (t.overrun()) {
    // A word longer than the stream's reach is no notation; one that starts like a number (digits
    // that long are beyond a double) stands in no point and is named, as by separator. So is one
    // of letters and digits (notations glued together): a shorter one is read, and refused, a
    // width at a time.
    constexpr std::int64_t kHead = 4096;
    const bool wordStart = !(run > start ? insideWordAt(t, run, true) : startsInWord_);
    const bool number = wordStart && numberWordAt(t.text(run, std::min(t.reach(), run + kHead)), 0, d, wordCut_);
    const bool notations = letter && runEnd >= t.reach() && runEnd - notationFrom >= 3;
    position_ = pastLongWord(t.reach(), false);
    if (number) return pointFailed(errorLine, kTextNumberApart);
    return notations ? pointFailed(errorLine, kTextPointNotANumber) : kSkipped;
  }
  if (!letter) {
    // Digits alone right behind a name's word on their line are the name's (`Pkt 12`).
    if (!nameAsked) askName();
    if (nameInFrontOfRun && wordEndInStream(t, run, wordCut_) == runEnd) {
      keepWord(run, runEnd);
      position_ = runEnd;
      return kSkipped;
    }
    // A run of digits without letters is passed over with the character behind it, a number
    // named whole.
    position_ = runEnd + 1;
    return passed(run, runEnd, insideWordAt(t, run, true), kSkipped);
  }
  // A word that the number rule reads whole (`1e2`, `5E3`, `1e400`) is a number, no notation: it
  // stands in no point and is named.
  const auto exponentLettersOnly = [&] {
    for (std::int64_t k = notationFrom; k < runEnd; ++k) {
      if (isLetterChar(t[k]) && t[k] != 'e' && t[k] != 'E') return false;
    }
    return true;
  };
  if (exponentLettersOnly() && !insideWordAt(t, notationFrom, true)) {
    const std::int64_t wordTo = wordEndInStream(t, notationFrom, wordCut_);
    if (!t.overrun() && wordKind(t.text(notationFrom, wordTo), {d, true}) == WordKind::Number) {
      position_ = wordTo;
      return pointFailed(errorLine, kTextNumberApart);
    }
  }
  position_ = notationFrom;
  t.keep(notationFrom);
  if (!t.has(notationFrom + 1)) return kSourceEnd;
  // Letters and digits within the width of x: the run, looked through once, cut at the width.
  const auto width = static_cast<std::int64_t>(std::max(0, options_.widthX));
  const std::int64_t length = width == 0 ? runEnd - notationFrom : std::min(width, runEnd - notationFrom);
  passText(notationFrom);
  if (length < 3 && runEnd - notationFrom >= 3) {
    // A width of fewer than three characters cuts every notation to none: it is refused whole,
    // never passed over a byte at a time.
    position_ = wordEndInStream(t, notationFrom, wordCut_);
    // The refused point takes what stands behind it on its line up to the next notation, its height
    // too: one point, one error.
    std::int64_t behind = position_;
    heightBehindNotationInStream(t, position_, d, compactNotationStartsAt, behind);
    position_ = std::max(position_, behind);
    return pointFailed(errorLine, kTextPointNotANumber);
  }
  return notationPointFound(t, notationFrom, notationFrom + length, options_, compactNotationStartsAt, position_, point,
                            [&](int reason) { return pointFailed(errorLine, reason); });
}

}  // namespace vdm::filetrans
