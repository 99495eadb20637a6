// The quick paths of the readers across lines: the plain line of a big file, read forward from its
// bytes where nothing of the reading waits, giving what the lexer's tokens, the assembler and the
// notation table would give it. A line of any other shape, or one whose bytes the stream does not
// hold yet, is left to the lexer's tokens. No quick path decides a word's kind: it recognises where
// words stand and asks the number rule, the notation shape and the classifier what they are.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "filetrans/assembler.h"
#include "filetrans/blockreader.h"
#include "filetrans/lexer.h"
#include "filetrans/notationcells.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// What a byte is to the quick cut: the marks of a notation's letters and digits
// (notationRunMark()), another byte of a word of ASCII, a byte that ends a word (a blank, a line
// break, the separator `stop`; a line feed: none), a byte beyond ASCII.
constexpr unsigned kOtherByte = 8u, kEndByte = 16u, kWideByte = 32u;
template <char Stop>
constexpr std::array<unsigned char, 256> quickBytes() {
  std::array<unsigned char, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    unsigned kind = notationRunMark(b);
    if (c >= 0x80) {
      kind = kWideByte;
    } else if (b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == Stop) {
      kind = kEndByte;
    } else if (kind == 0) {
      kind = kOtherByte;
    }
    bytes[static_cast<std::size_t>(c)] = static_cast<unsigned char>(kind);
  }
  return bytes;
}
constexpr std::array<unsigned char, 256> kQuickBytes = quickBytes<'\n'>();
constexpr std::array<unsigned char, 256> kQuickBytesSemicolon = quickBytes<';'>();
constexpr std::array<unsigned char, 256> kQuickBytesComma = quickBytes<','>();
constexpr std::array<unsigned char, 256> kQuickBytesBar = quickBytes<'|'>();

// The bytes held from a line's start, cut as the lexer cuts a line of ASCII words: a word ends at
// a space, a tab, a line break or the separator (the bytes `ends` marks kEndByte). Only a short line
// is looked at, one whose bytes hold a line break with a byte behind it, so that every look ends at
// that line break, in front of the bytes' end.
class HeldLine {
 public:
  // The bytes a plain line spans at most.
  static constexpr std::size_t kLongest = 256;
  HeldLine(std::string_view bytes, const std::array<unsigned char, 256>& ends)
      : first_(bytes.data()), p_(first_), ends_(ends) {
    const std::size_t n = std::min(bytes.size(), kLongest);
    lineBreak_ = static_cast<const char*>(std::memchr(first_, '\n', n));
    if (lineBreak_ == nullptr) {
      const auto* cr = static_cast<const char*>(std::memchr(first_, '\r', n));
      if (cr != nullptr && cr + 1 < first_ + bytes.size()) lineBreak_ = cr;
    }
  }
  // False where no line break stands near enough: the lexer's tokens read the line.
  bool held() const { return lineBreak_ != nullptr; }
  std::size_t at() const { return static_cast<std::size_t>(p_ - first_); }
  // Past the spaces and tabs at the cut's place: how many.
  std::size_t blanks() {
    const char* const from = p_;
    while (*p_ == ' ' || *p_ == '\t') ++p_;
    return static_cast<std::size_t>(p_ - from);
  }
  // The word at the cut's place, and in `marks` what its bytes are (kQuickBytes, or-ed); empty
  // where none stands there, where it opens with a quote or holds a byte beyond ASCII (words only
  // the whole cut cuts).
  std::string_view word(unsigned& marks) {
    const char* const from = p_;
    if (*p_ == '"') return {};
    unsigned m = 0, k = 0;
    while (((k = ends_[static_cast<unsigned char>(*p_)]) & (kEndByte | kWideByte)) == 0) {
      m |= k;
      ++p_;
    }
    if ((k & kWideByte) != 0) return {};
    marks = m;
    return {from, static_cast<std::size_t>(p_ - from)};
  }
  std::string_view word() {
    unsigned marks = 0;
    return word(marks);
  }
  // The byte `c` at the cut's place, passed.
  bool byte(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }
  // The line's end at the cut's place, passed: LF, CR LF, or CR with another byte behind it.
  bool lineEnd() {
    if (*p_ == '\n') {
      ++p_;
      return true;
    }
    if (*p_ != '\r') return false;
    // At or in front of the line break held, with a byte behind it.
    p_ += p_[1] == '\n' ? 2 : 1;
    return true;
  }

 private:
  const char* first_;
  const char* p_;
  const char* lineBreak_ = nullptr;
  const std::array<unsigned char, 256>& ends_;
};

// True where a word whose bytes are `marks` is a whole notation: letters and digits of a
// notation's shape, nothing else.
bool wholeNotation(std::string_view word, unsigned marks) { return (marks & ~7u) == 0 && notationShape(word, marks); }

// True where the word in front of a notation on its line passes as text without a look at what
// follows it, as the notation table has a name's word or a code alone: neither a notation nor a
// word meant as a value, nor a lone mark, whose fate the word behind it decides. The classifier is
// asked once for the word `seen` last.
bool passesInFront(std::string_view word, const WordRules& rules, NotationFinding finding, FrontWordSeen& seen) {
  if (word.size() == seen.size) {
    std::size_t k = 0;
    while (k < word.size() && word[k] == seen.bytes[k]) ++k;
    if (k == word.size()) return seen.passes;
  }
  const WordKind kind = wordKind(word, rules);
  bool passes = false;
  if (kind != WordKind::Notation && kind != WordKind::GluedNotation && kind != WordKind::LoneMark) {
    const NotationRole role = notationRole(kind, false, false, [] { return false; });
    passes = notationCell(finding, role, NotationPlace::Alone).outcome == NotationOutcome::Text;
  }
  if (word.size() <= sizeof seen.bytes) {
    std::memcpy(seen.bytes, word.data(), word.size());
    seen.size = word.size();
    seen.passes = passes;
  }
  return passes;
}

}  // namespace

int BlockReader::plainValuesByWidth(PointValues& point) {
  const std::int64_t from = lexer_->position();
  if (!stream_.has(from)) return kNotPlain;
  HeldLine line(stream_.held(from), kQuickBytes);
  if (!line.held()) return kNotPlain;
  const int n = options_.threeD ? 3 : 2;
  const char d = options_.decimalCommaSource ? ',' : '.';
  double values[3];
  std::int64_t wordFrom[3], wordTo[3];
  line.blanks();
  for (int k = 0; k < n; ++k) {
    if (k > 0 && line.blanks() == 0) return kNotPlain;
    const std::string_view w = line.word();
    // A number the number rule reads plainly, that its width does not cut.
    const int width = (widthValue_ + k) % n == 0   ? options_.widthX
                      : (widthValue_ + k) % n == 1 ? options_.widthY
                                                   : options_.widthH;
    if (w.empty() || (width > 0 && w.size() > static_cast<std::size_t>(width)) || !readPlainNumber(w, d, values[k]))
      return kNotPlain;
    wordTo[k] = from + static_cast<std::int64_t>(line.at());
    wordFrom[k] = wordTo[k] - static_cast<std::int64_t>(w.size());
    // Digits that may lead digit groups, in front of another value on the line: the assembler
    // decides whether the groups go on with it.
    if (k + 1 < n) {
      Token t;
      t.type = TokenType::Word;
      t.kind = WordKind::Number;
      t.hasValue = true;
      t.value = values[k];
      if (assemblyItem(t, w, d).groupLead) return kNotPlain;
    }
  }
  line.blanks();
  // All of the point's values begin within the bytes a point by width spans.
  if (!line.lineEnd() || wordFrom[n - 1] - wordFrom[0] >= static_cast<std::int64_t>(kWidthValuesWithinBytes))
    return kNotPlain;
  const std::int64_t next = from + static_cast<std::int64_t>(line.at());
  lexer_->restartAt(next);
  lexedTo_ = next;
  // As an answer of the assembler: behind its last word.
  position_ = std::max(position_ + 1, wordTo[n - 1]);
  for (int k = 0; k < n; ++k) noteWords(wordFrom[k], wordTo[k], WordFate::InPoint);
  ++plainLinesRead_;
  return valuesRead(point, values);
}

int BlockReader::plainNotationByWidth(PointValues& point) {
  const std::int64_t from = lexer_->position();
  const int width = std::max(0, options_.widthX);
  // A width that cuts every notation to none refuses them.
  if ((width > 0 && width < 3) || !stream_.has(from)) return kNotPlain;
  HeldLine line(stream_.held(from), kQuickBytesSemicolon);
  if (!line.held()) return kNotPlain;
  const WordRules rules{options_.decimalCommaSource ? ',' : '.', true};
  line.blanks();
  std::size_t at = line.at();
  unsigned marks = 0;
  std::string_view notation = line.word(marks);
  // A name's word or a code in front of the notation passes as text.
  std::size_t nameFrom = 0, nameTo = 0;
  if (!notation.empty() && !wholeNotation(notation, marks)) {
    if (!passesInFront(notation, rules, NotationFinding::Found, frontWord_) || line.blanks() == 0) return kNotPlain;
    nameFrom = at;
    nameTo = at + notation.size();
    at = line.at();
    notation = line.word(marks);
  }
  if (notation.empty() || !wholeNotation(notation, marks) ||
      (width > 0 && notation.size() > static_cast<std::size_t>(width)))
    return kNotPlain;
  const std::size_t notationFrom = at;
  // In 3D the height, a number the number rule reads plainly, behind the notation.
  double h = 0.0;
  std::size_t heightFrom = 0, heightTo = 0;
  if (options_.threeD) {
    if (line.blanks() == 0) return kNotPlain;
    heightFrom = line.at();
    const std::string_view height = line.word();
    if (height.empty() || !readPlainNumber(height, rules.decimalMark, h)) return kNotPlain;
    heightTo = line.at();
  }
  line.blanks();
  if (line.byte(';')) line.blanks();
  if (!line.lineEnd()) return kNotPlain;
  const std::int64_t next = from + static_cast<std::int64_t>(line.at());
  lexer_->restartAt(next);
  position_ = next;
  const auto offset = [&](std::size_t k) { return from + static_cast<std::int64_t>(k); };
  if (nameTo > nameFrom) noteWords(offset(nameFrom), offset(nameTo), WordFate::Text);
  noteWords(offset(notationFrom), offset(notationFrom + notation.size()), WordFate::InPoint);
  if (heightTo > heightFrom) noteWords(offset(heightFrom), offset(heightTo), WordFate::InPoint);
  point.notation.assign(notation.data(), notation.size());
  point.h = h;
  point.x = point.y = 0.0;
  ++plainLinesRead_;
  return kPointRead;
}

int StreamPointReader::plainSeparatedNotation(PointValues& point, StreamLexer& lexer, std::string_view separator,
                                              const FileOptions& options, bool sheets) {
  // A separator of one byte that parts no words but fields.
  if (separator.size() != 1 || (separator[0] != ';' && separator[0] != ',' && separator[0] != '|')) return kNotPlain;
  const char sep = separator[0];
  const std::int64_t from = lexer.position();
  if (!stream_.has(from)) return kNotPlain;
  HeldLine line(stream_.held(from), sep == ';' ? kQuickBytesSemicolon : sep == ',' ? kQuickBytesComma : kQuickBytesBar);
  if (!line.held()) return kNotPlain;
  const WordRules rules{options.decimalCommaSource ? ',' : '.', true};
  line.blanks();
  std::size_t at = line.at();
  unsigned marks = 0;
  std::string_view first = line.word(marks);
  if (first.empty()) return kNotPlain;
  std::size_t nameFrom = 0, nameTo = 0, notationFrom = at, notationTo = 0;
  std::string_view quadrant;
  if (sheets) {
    // A sheet's four digits and its quadrant behind blanks: one notation.
    // Digits alone: their marks are the digit's.
    if (first.size() != 4 || marks != 1u || line.blanks() == 0) return kNotPlain;
    const std::size_t quadrantFrom = line.at();
    quadrant = line.word(marks);
    if (quadrant.empty() || quadrantRun(quadrant) != quadrant.size()) return kNotPlain;
    // Joined to the sheet where the classifier makes it a notation or a name.
    if (!wholeNotation(quadrant, marks) && wordKind(quadrant, rules) != WordKind::Name) return kNotPlain;
    notationTo = quadrantFrom + quadrant.size();
  } else {
    if (!wholeNotation(first, marks)) {
      // A name's word or a code in front of the notation in its field passes as text.
      if (!passesInFront(first, rules, NotationFinding::BySeparator, frontWord_) || line.blanks() == 0)
        return kNotPlain;
      nameFrom = at;
      nameTo = at + first.size();
      notationFrom = line.at();
      first = line.word(marks);
      if (first.empty() || !wholeNotation(first, marks)) return kNotPlain;
    }
    notationTo = notationFrom + first.size();
  }
  line.blanks();
  // The notation's separator, near enough behind it to be its own.
  if (line.at() - notationFrom >= kNotationSpanBytes || !line.byte(sep)) return kNotPlain;
  double h = 0.0;
  std::size_t to = notationTo;
  if (options.threeD) {
    // The height: the word behind the separator, a number the number rule reads plainly.
    line.blanks();
    const std::string_view height = line.word();
    if (height.empty() || !readPlainNumber(height, rules.decimalMark, h)) return kNotPlain;
    to = line.at();
    line.blanks();
    if (line.byte(sep)) line.blanks();
  } else {
    line.blanks();
  }
  if (!line.lineEnd()) return kNotPlain;
  lexer.restartAt(from + static_cast<std::int64_t>(line.at()));
  const auto offset = [&](std::size_t k) { return from + static_cast<std::int64_t>(k); };
  // As the answer of the notations' tokens: behind the point's last word.
  position_ = std::max(position_ + 1, offset(to));
  if (nameTo > nameFrom) noteWords(offset(nameFrom), offset(nameTo), WordFate::Text);
  noteWords(offset(notationFrom), offset(to), WordFate::InPoint);
  if (!sheets || notationTo - notationFrom == first.size() + 1 + quadrant.size()) {
    // As it stands: a sheet and its quadrant behind one blank, which the notation holds as a space.
    point.notation.assign(first.data(), notationTo - notationFrom);
    if (sheets) point.notation[first.size()] = ' ';
  } else {
    point.notation.assign(first.data(), first.size());
    point.notation += ' ';
    point.notation.append(quadrant.data(), quadrant.size());
  }
  point.h = h;
  point.x = point.y = 0.0;
  ++plainLinesRead_;
  return kPointRead;
}

}  // namespace vdm::filetrans
