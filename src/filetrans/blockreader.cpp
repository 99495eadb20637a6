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
  if (!refusedBehind_.empty()) {
    // A word refused alone among the last point's values is named by the call behind it: that
    // point took its bytes, and this call takes none.
    const int code = pointFailed(errorLine, refusedBehind_);
    refusedBehind_.clear();
    return code;
  }
  stream_.keep(keptFrom());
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
    : StreamPointReader(file, start, readBytes,
                        kind == Kind::NumbersBySeparator || kind == Kind::NumbersByWidth
                            ? kSeparatorPointReach + kLookPastPoint
                            : TextStream::kLongestSpan,
                        texts, errors),
      options_(options),
      kind_(kind),
      values_(options),
      separator_(separatorOrDefault(options.sourceSeparator)),
      lineBreakParts_(lineBreakSeparates(separator_)) {
  asksWordStart_ = kind == Kind::NotationByWidth;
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
    case Kind::NumbersByWidth:
      return numbersAcrossLines(point, errorLine);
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

std::int64_t BlockReader::pastLongWord(std::int64_t from, bool separator) {
  for (;;) {
    stream_.keep(from);
    from = wordEndInStream(stream_, from, separator ? std::string_view(separator_) : std::string_view());
    if (!stream_.overrun()) return from;
  }
}

int BlockReader::numbersAcrossLines(PointValues& point, std::string& errorLine) {
  const char d = options_.decimalCommaSource ? ',' : '.';
  const bool byWidth = kind_ == Kind::NumbersByWidth;
  if (!lexer_) {
    LexRules rules;
    // By width blanks and line ends part values; a semicolon or a comma is cut out of a word below.
    if (!byWidth) rules.separator = separator_;
    rules.words = {d, false};
    lexer_ = std::make_unique<StreamLexer>(stream_, position_, rules);
    assembler_ = std::make_unique<Assembler>(options_.threeD ? 3 : 2, byWidth || lineBreakParts_, kSeparatorPointReach,
                                             byWidth ? static_cast<std::int64_t>(kWidthValuesWithinBytes) : 0);
  }
  const auto notePassed = [&] {
    for (const PassedWord& w : assembler_->passed()) noteWords(w.from, w.to, w.kept ? WordFate::Kept : WordFate::Text);
    assembler_->passed().clear();
  };
  while (!assembler_->ready()) {
    if (lexerEnded_) return kSourceEnd;
    const Token t = lexer_->next();
    lexedTo_ = t.to;
    if (t.type == TokenType::End) {
      assembler_->end();
      lexerEnded_ = true;
    } else if (byWidth) {
      addByWidth(t, d);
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
    if (a.text == 0) return pointFailed(errorLine, a.why);
    return byWidth ? pointFailed(errorLine, a.text)
                   : pointFailed(errorLine, separatorNamed(texts_[a.text], separator_));
  }
  point.x = options_.swappedSource ? a.values[1] : a.values[0];
  point.y = options_.swappedSource ? a.values[0] : a.values[1];
  point.h = options_.threeD ? a.values[2] : 0.0;
  point.notation.clear();
  if (values_.outside(point.x, true) || values_.outside(point.y, false)) return kOutsideSkipped;
  return kPointRead;
}

namespace {

// By width a semicolon, and a comma that no digit follows where it is no decimal mark, part values
// as a blank does: where the next one stands in `text` from `at` on, its size where none does.
std::size_t widthPartingFrom(std::string_view text, std::size_t at, char decimalMark) {
  for (std::size_t k = at; k < text.size(); ++k) {
    const char c = text[k];
    if (c == ';' || (c == ',' && decimalMark != ',' && (k + 1 == text.size() || !isDigitChar(text[k + 1])))) return k;
  }
  return text.size();
}

// A word that a width may cut: one meant as a value's.
bool cutByWidth(WordKind kind) {
  return kind == WordKind::Number || kind == WordKind::NumberLike || kind == WordKind::Notation ||
         kind == WordKind::GluedNotation;
}

bool digitsAlone(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigitChar); }

}  // namespace

void BlockReader::addByWidth(const Token& t, char decimalMark) {
  const int n = options_.threeD ? 3 : 2;
  const auto widthOf = [&](int value) {
    return value == 0 ? options_.widthX : value == 1 ? options_.widthY : options_.widthH;
  };
  if (t.type != TokenType::Word) {
    if (t.type == TokenType::LineEnd) nameInFront_ = false;
    assembler_->add(assemblyItem(t, {}, decimalMark));
    return;
  }
  // The value a word comes as: numbers count on, but for a name's digits ("Pkt 12").
  const auto counted = [&](const Token& w, std::string_view text) {
    if (w.kind == WordKind::Number && !(nameInFront_ && digitsAlone(text))) widthValue_ = (widthValue_ + 1) % n;
    nameInFront_ = w.kind == WordKind::Name || w.kind == WordKind::Text;
  };
  const std::string_view text = lexer_->text(t);
  const auto size = static_cast<std::int64_t>(text.size());
  // Most words are a number no wider than its width, or a word no width cuts: taken as they are.
  if (t.overlong || t.quoted ||
      (t.hasValue && (widthOf(widthValue_) <= 0 || size <= static_cast<std::int64_t>(widthOf(widthValue_))))) {
    assembler_->add(assemblyItem(t, text, decimalMark));
    counted(t, text);
    return;
  }
  const WordRules rules{decimalMark, false};
  // The word's parts between semicolons and commas, each cut at the width of the value it begins,
  // counted in characters (U+2212 is one); each cut a word of its own, classified as every word is.
  std::size_t at = 0;
  bool first = true;
  bool apart = false;  // a semicolon or a comma stands in front of the next cut
  while (at < text.size()) {
    const std::size_t partEnd = t.hasValue ? text.size() : widthPartingFrom(text, at, decimalMark);
    // A part meant as a value is cut at the widths, each cut behind the one in front of it; its
    // kind is looked at once, so that a long word costs its length.
    const bool cuts =
        at < partEnd &&
        cutByWidth(at == 0 && partEnd == text.size() ? t.kind : wordKind(text.substr(at, partEnd - at), rules));
    while (at < partEnd) {
      std::size_t end = partEnd;
      const int width = widthOf(widthValue_);
      if (cuts && width > 0 && partEnd - at > static_cast<std::size_t>(width)) {
        std::size_t k = at;
        for (int c = 0; c < width && k < partEnd; ++c) k += characterBytes(text, k);
        end = std::min(k, partEnd);
      }
      const std::string_view piece = text.substr(at, end - at);
      Token p = t;
      p.from = t.from + static_cast<std::int64_t>(at);
      p.to = t.from + static_cast<std::int64_t>(end);
      if (!first) {
        // Glued to the cut in front of it: no blank stands between.
        p.blankInFront = p.tabInFront = false;
        p.blanks = 0;
      }
      if (at != 0 || end != text.size()) {
        p.hasValue = readPlainNumber(piece, decimalMark, p.value);
        p.kind = p.hasValue ? WordKind::Number : wordKind(piece, rules);
      }
      AssemblyItem item = assemblyItem(p, piece, decimalMark);
      item.apart = std::exchange(apart, false);
      assembler_->add(item);
      counted(p, piece);
      first = false;
      at = end;
    }
    // The semicolon or comma that parts them passes as text.
    if (at < text.size()) {
      noteWords(t.from + static_cast<std::int64_t>(at), t.from + static_cast<std::int64_t>(at) + 1, WordFate::Text);
      ++at;
      first = false;
      apart = true;
      nameInFront_ = false;
    }
  }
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
