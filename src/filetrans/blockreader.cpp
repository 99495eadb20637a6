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
#include "filetrans/shorttext.h"
#include "helpers/fieldseparator.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

int StreamPointReader::read(PointValues& point, std::string& errorLine, long /*counter*/) {
  const std::int64_t before = position_;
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
  return code;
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
      lineBreakParts_(lineBreakSeparates(separator_)) {}

int BlockReader::readPoint(PointValues& point, std::string& errorLine) {
  switch (kind_) {
    case Kind::NumbersBySeparator:
      return numbersAcrossLines<false>(point, errorLine);
    case Kind::NumbersByWidth:
      return numbersAcrossLines<true>(point, errorLine);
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

template <bool byWidth>
int BlockReader::numbersAcrossLines(PointValues& point, std::string& errorLine) {
  const char d = options_.decimalCommaSource ? ',' : '.';
  if (!lexer_) {
    // By width blanks and line ends part values; a semicolon or a comma is cut out of a word below.
    lexer_ = std::make_unique<StreamLexer>(stream_, position_,
                                           lexRulesOf(options_, byWidth ? std::string_view() : separator_, false));
    assembler_ = std::make_unique<Assembler>(options_.threeD ? 3 : 2, byWidth || lineBreakParts_, kSeparatorPointReach,
                                             byWidth ? static_cast<std::int64_t>(kWidthValuesWithinBytes) : 0);
  }
  const auto notePassed = [&] {
    for (const PassedWord& w : assembler_->passed()) noteWords(w.from, w.to, w.kept ? WordFate::Kept : WordFate::Text);
    assembler_->passed().clear();
  };
  // A plain line where nothing waits is read from its bytes, at the call's start or behind the line
  // end of a line that left nothing waiting.
  const bool quick = byWidth && quickLines_;
  if (quick && !lexerEnded_ && assembler_->idle() && lexer_->atLineStart()) {
    if (const int code = plainValuesByWidth(point); code != kNotPlain) return code;
  }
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
    if (t.type == TokenType::LineEnd && assembler_->idle()) {
      if (t.to - position_ >= kLongestWay) {
        position_ = t.to;
        return kSkipped;
      }
      if (quick) {
        if (const int code = plainValuesByWidth(point); code != kNotPlain) return code;
      }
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
  return valuesRead(point, a.values);
}

namespace {

// A word that a width may cut: one meant as a value's.
bool cutByWidth(WordKind kind) {
  return kind == WordKind::Number || kind == WordKind::NumberLike || kind == WordKind::Notation ||
         kind == WordKind::GluedNotation;
}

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
  // The value a word comes as: numbers count on, but for a name's digits ("Pkt 12"), as the
  // assembler takes the word.
  const auto counted = [&](const AssemblyItem& w) {
    if (w.kind == WordKind::Number && !(nameInFront_ && w.digitsOnly)) widthValue_ = (widthValue_ + 1) % n;
    nameInFront_ = w.nameWord;
  };
  const std::string_view text = lexer_->text(t);
  const auto size = static_cast<std::int64_t>(text.size());
  // Most words are a number no wider than its width, or a word no width cuts: taken as they are.
  if (t.overlong || t.quoted ||
      (t.hasValue && (widthOf(widthValue_) <= 0 || size <= static_cast<std::int64_t>(widthOf(widthValue_))))) {
    const AssemblyItem item = assemblyItem(t, text, decimalMark);
    assembler_->add(item);
    counted(item);
    return;
  }
  const WordRules rules{decimalMark, false};
  // The word's parts between semicolons and commas, each cut at the width of the value it begins,
  // counted in characters (U+2212 is one); each cut a word of its own, classified as every word is.
  std::size_t at = 0;
  bool first = true;
  bool apart = false;  // a semicolon or a comma stands in front of the next cut
  while (at < text.size()) {
    const std::size_t partEnd = t.hasValue ? text.size() : valuePartingFrom(text, at, decimalMark);
    // A part meant as a value is cut at the widths, each cut behind the one in front of it; its
    // kind is looked at once, so that a long word costs its length.
    const bool cuts =
        at < partEnd &&
        cutByWidth(at == 0 && partEnd == text.size() ? t.kind : wordKind(text.substr(at, partEnd - at), rules));
    while (at < partEnd) {
      std::size_t end = partEnd;
      const int width = widthOf(widthValue_);
      if (cuts && width > 0 && partEnd - at > static_cast<std::size_t>(width)) end = widthCut(text, at, partEnd, width);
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
      counted(item);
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
    ShortText notation;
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
  ShortText& openNotation() { return nextAnswer().notation; }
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
  // Digits alone right behind a name's word are the name's. A sign's fate waits for the word behind
  // it, with a value there that value's sign, else text.
  w.nameDigits = t.kind == WordKind::Number && behindName_ && t.blankInFront && !t.overlong && !text.empty() &&
                 std::all_of(text.begin(), text.end(), isDigitChar);
  // Whether a value stands behind a sign the word behind it tells: it waits for that word.
  w.role = notationRole(t.kind, t.quoted, w.nameDigits, [&] { return partedSign(text, true); });
  if (t.kind == WordKind::Notation) {
    w.notation = true;
    return w;
  }
  if (t.hasValue) {
    w.value = t.value;
    w.hasValue = true;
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

// Asked of every token: inlined into the read call.
[[gnu::always_inline]] inline void WidthNotations::add(const Token& t, std::string_view text) {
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

// Asked of most words: inlined.
[[gnu::always_inline]] inline void WidthNotations::wordAt(const Token& t, std::string_view text, const Word& w,
                                                          Span sign) {
  if (open_.is && open_.seek == Seek::Taking) {
    // A notation has closed the point before (add()); by width no sheet has a quadrant.
    if (!refusedPointTakes(false, [&] { return w.role == NotationRole::Glued; })) {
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
  // Away from a height a sign passes as the table says, and the value behind it has the fate of
  // its own kind: neither is lost.
  signAsText(sign);
  const NotationPlace place = open_.is ? NotationPlace::Behind : NotationPlace::Alone;
  const NotationCell& cell = notationCell(NotationFinding::Found, w.role, place);
  const std::int64_t from = t.from;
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

// Asked of every notation: inlined.
[[gnu::always_inline]] inline void WidthNotations::open(const Token& t, std::string_view text, const Word& w) {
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
  const std::string_view letters(text.data() + quote, text.size() - quote - (t.quoted ? 1 : 0));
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

// Asked at every line end: inlined.
[[gnu::always_inline]] inline void WidthNotations::close() {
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
  // The tokens behind the stream's last byte (its last line's end, the source's end) may close a
  // point: the calls that gave the answers in front of it, each moving on at least a byte, may have
  // passed that byte before the lexer came to its end.
  return (assembler_ != nullptr && (assembler_->ready() || !lexerEnded_)) || notationAnswersWaiting() ||
         (widthNotations_ != nullptr && (widthNotations_->ready() || !lexerEnded_));
}

int BlockReader::notationByWidth(PointValues& point, std::string& errorLine) {
  if (!lexer_) {
    // A semicolon ends a word as a blank does.
    lexer_ = std::make_unique<StreamLexer>(stream_, position_, lexRulesOf(options_, ";", true));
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
    // A plain line where nothing waits is read from its bytes.
    if (quickLines_ && lineStart_ && !w.ready() && w.idle()) {
      if (const int code = plainNotationByWidth(point); code != kNotPlain) return code;
    }
    const Token t = lexer_->next();
    if (t.type == TokenType::End) lexerEnded_ = true;
    lineStart_ = t.type == TokenType::LineEnd;
    // A word's bytes are the stream's, read here without a call (an over-long word's are not held).
    w.add(t, t.type == TokenType::Word && !t.overlong ? stream_.text(t.from, t.to) : std::string_view());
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
    point.notation.assign(a.notation.view());
    point.h = a.h;
    point.x = point.y = 0.0;
  } else {
    code = pointFailed(errorLine, a.why);
  }
  w.pop();
  return code;
}

}  // namespace vdm::filetrans
