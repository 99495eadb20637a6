// Block text readers: one point per call from a byte position in the source.
#include "filetrans/blockreader.h"
#include "filetrans/textparts.h"

#include <algorithm>

#include "filetrans/runfiles.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// Bytes passed over without a point after which a call ends, so that a run shows its progress and
// can be stopped in a long stretch of text.
constexpr std::int64_t kLongestWay = std::int64_t{1} << 20;

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isWhite(char c) { return c == ' ' || c == '\t' || isLineBreak(c); }

// True when a full-width digit stands at `at`.
bool wideDigitAt(std::string_view text, std::size_t at) {
  return at + 2 < text.size() && text[at] == '\xEF' && text[at + 1] == '\xBC' &&
         static_cast<unsigned char>(text[at + 2]) >= 0x90 && static_cast<unsigned char>(text[at + 2]) <= 0x99;
}

// True when the token is meant as a value, whether or not it is one: it starts like a number (a
// digit, sign, dash or point), is "nan" or "inf", or holds a digit outside a word that starts with
// a letter ("P1" is a name, "2bad" a broken value).
bool valueLike(std::string_view token, char d) {
  if (token.empty()) return false;
  if (isDigitChar(token[0]) || token[0] == '.' || token[0] == d || signLength(token, 0) > 0 || wideDigitAt(token, 0)) {
    return true;
  }
  const auto named = [&](std::string_view name) {
    if (token.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = token[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) return false;
    }
    return true;
  };
  if (named("nan") || named("inf") || named("infinity")) return true;
  bool letterWord = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const bool alnum = isAlnumChar(token[i]) || token[i] == '_';
    if (!alnum) continue;
    if (i == 0 || !(isAlnumChar(token[i - 1]) || token[i - 1] == '_')) letterWord = isLetterChar(token[i]);
    if (isDigitChar(token[i]) && !letterWord) return true;
  }
  return false;
}

// End of the value in front of a separator at `s`, past a double quote.
std::size_t inFrontOfSeparator(std::string_view text, std::size_t s) {
  return (s > 0 && text[s - 1] == '"') ? s - 1 : s;
}

}  // namespace

std::string_view ByteWindow::at(std::int64_t position, std::size_t count) {
  const bool inside = start_ >= 0 && position >= start_ &&
                      (position + static_cast<std::int64_t>(count) <= start_ + static_cast<std::int64_t>(size_) ||
                       (endOfFile_ && position <= start_ + static_cast<std::int64_t>(size_)));
  if (!inside) {
    // The window's room is kept from read to read and never cleared: only the bytes read count.
    const std::size_t room = std::max(kWindowBytes, count);
    if (room > capacity_) {
      bytes_ = std::make_unique_for_overwrite<char[]>(room);
      capacity_ = room;
    }
    long got = -1;
    if (FSEEKLARGE(file_, position, 0)) got = FREADLARGE(file_, bytes_.get(), room);
    if (got < 0) {
      error_ = file_.error();
      size_ = 0;
      start_ = -1;
      return {};
    }
    size_ = static_cast<std::size_t>(got);
    start_ = position;
    endOfFile_ = size_ < room;
  }
  const auto offset = static_cast<std::size_t>(position - start_);
  return std::string_view(bytes_.get(), size_).substr(offset, count);
}

BlockReader::BlockReader(LargeFile& file, std::int64_t start, const FileOptions& options, const RunTexts& texts,
                         ErrorSink& errors, Kind kind, std::size_t readBytes)
    : stream_(file, start, readBytes),
      position_(start),
      options_(options),
      texts_(texts),
      errors_(errors),
      kind_(kind),
      values_(options),
      separator_(options.sourceSeparator.empty() ? std::string(";") : options.sourceSeparator) {
  parting_ = separator_ + " \t";
  for (const char c : separator_) {
    if (c != ' ' && c != '\t') joining_ += c;
  }
}

std::string_view BlockReader::look(std::int64_t position, std::size_t count) {
  stream_.keep(position);
  return stream_.look(position, count);
}

int BlockReader::read(PointValues& point, std::string& errorLine, long /*counter*/) {
  stream_.keep(position_);
  int code = kSkipped;
  if (!stream_.has(position_)) {
    code = kSourceEnd;
  } else {
    switch (kind_) {
      case Kind::NumbersBySeparator:
        code = numbersBySeparator(point, errorLine);
        break;
      case Kind::NumbersByWidth:
        code = numbersByWidth(point, errorLine);
        break;
      case Kind::NotationBySeparator:
      case Kind::NotationByWidth: {
        const std::string_view bytes = look(position_, kBlockChunkBytes);
        const std::string_view chunk = rightTrimmed(bytes);
        code = kind_ == Kind::NotationBySeparator ? notationBySeparator(chunk, bytes.size(), point)
                                                  : notationByWidth(chunk, bytes.size(), point);
        break;
      }
    }
  }
  if (stream_.error() != 0 && readFailure_.empty()) readFailure_ = systemErrorText(stream_.error());
  if (!readFailure_.empty()) return kSourceEnd;
  if (code == kPointRead || code == kOutsideSkipped) ++points_;
  return code;
}

int BlockReader::nothingFound(std::size_t bytesRead) {
  position_ += static_cast<std::int64_t>(bytesRead < kBlockChunkBytes ? bytesRead : bytesRead - kBlockValueBytes);
  return kSkipped;
}

int BlockReader::pointFailed(std::string& errorLine, FieldRefusal why) {
  return pointFailed(errorLine, refusalText(why, kTextPointNotANumber));
}

int BlockReader::pointFailed(std::string& errorLine, int text) {
  // Refused points count: the name tells the point's place in the source.
  errorLine = texts_[kTextPoint] + " " + std::to_string(++points_) + ": " + texts_[text];
  errors_.errorLine(errorLine);
  return kReadError;
}

bool BlockReader::separatorAt(std::int64_t at) {
  return stream_.has(at) && stream_[at] == separator_[0] &&
         (separator_.size() == 1 || stream_.look(at, separator_.size()) == separator_);
}

std::int64_t BlockReader::wordEnd(std::int64_t from) {
  while (stream_.has(from) && stream_.blankAt(from) == 0 && !separatorAt(from)) {
    from += static_cast<std::int64_t>(stream_.characterAt(from));
  }
  return from;
}

std::int64_t BlockReader::nextSeparator(std::int64_t from) {
  while (stream_.has(from) && !separatorAt(from)) ++from;
  return stream_.has(from) ? from : -1;
}

std::int64_t BlockReader::pastLongWord(std::int64_t from, bool separator) {
  for (;;) {
    stream_.keep(from);
    while (stream_.has(from) && stream_.blankAt(from) == 0 && !(separator && separatorAt(from))) {
      from += static_cast<std::int64_t>(stream_.characterAt(from));
    }
    if (!stream_.overrun()) return from;
  }
}

std::string_view BlockReader::field(std::int64_t from, std::int64_t to, std::int64_t* last, std::int64_t* lastEnd) {
  TextStream& t = stream_;
  // A blank that would run on behind the field is no blank of it.
  const auto blankIn = [&](std::int64_t at) {
    const auto n = static_cast<std::int64_t>(t.blankAt(at));
    return at + n <= to ? n : 0;
  };
  std::int64_t wordFrom = from, wordTo = from, first = -1;
  bool plain = true;  // no blank in it but the blank and the tab
  for (std::int64_t at = from; at < to;) {
    if (const std::int64_t n = blankIn(at)) {
      plain = plain && (t[at] == ' ' || t[at] == '\t');
      at += n;
      continue;
    }
    wordFrom = at;
    if (first < 0) first = at;
    while (at < to && blankIn(at) == 0) at = std::min(to, at + static_cast<std::int64_t>(t.characterAt(at)));
    wordTo = at;
  }
  if (last != nullptr) *last = wordFrom;
  if (lastEnd != nullptr) *lastEnd = wordTo;
  if (first < 0) return {};
  if (plain) return t.text(first, wordTo);
  scratch_.clear();
  for (std::int64_t at = first; at < wordTo;) {
    if (const std::int64_t n = blankIn(at)) {
      scratch_ += t[at] == '\t' ? '\t' : ' ';
      at += n;
    } else {
      const std::int64_t c = std::min(wordTo - at, static_cast<std::int64_t>(t.characterAt(at)));
      scratch_.append(t.text(at, at + c));
      at += c;
    }
  }
  return scratch_;
}

int BlockReader::numbersBySeparator(PointValues& point, std::string& errorLine) {
  TextStream& t = stream_;
  const std::string_view sep = separator_;
  const auto n = static_cast<std::int64_t>(sep.size());
  const char d = options_.decimalCommaSource ? ',' : '.';
  const std::int64_t p = position_;
  const auto lineBreakAt = [&](std::int64_t at) { return t.has(at) && (t[at] == '\n' || t[at] == '\r'); };
  // Behind a separator at `at`, past a double quote.
  const auto behind = [&](std::int64_t at) { return at + n + (t.has(at + n) && t[at + n] == '"' ? 1 : 0); };
  // The separator between x and y: one with a value (or what is meant as one) on either side.
  // The x field goes from the line's start, the previous separator or where the call started (the
  // end of the point before) up to the separator, and a text may stand in front of its number; the
  // y field goes behind the separator (and any blanks and line breaks) up to the next blank, line
  // break or separator, as several points may share a line.
  std::int64_t s = 0, x = 0, y = 0;
  std::int64_t lineFrom = p;  // behind the last line break passed, or where the call started
  for (std::int64_t from = p;; from = s + 1) {
    // No x field of a later separator begins in front of a line break passed on the way: the lines
    // in front of it go. A long way without a point ends the call at a line's start, where the
    // next call reads on as this one would.
    for (s = from; t.has(s) && !separatorAt(s); ++s) {
      if (t[s] != '\n' && t[s] != '\r') continue;
      lineFrom = s + 1;
      t.keep(lineFrom);
      if (s + 1 - p >= kLongestWay) {
        position_ = s + 1;
        return kSkipped;
      }
    }
    if (!t.has(s)) {
      // No point: all that was looked through is passed over. A line that runs on without a
      // separator further than the stream's reach is passed over up to its next blank there.
      position_ = t.overrun() ? pastLongWord(t.reach(), true) : std::max(t.end(), p + 1);
      return kSkipped;
    }
    const std::int64_t q = s > lineFrom && t[s - 1] == '"' ? s - 1 : s;
    x = lineFrom;
    for (std::int64_t k = q; k > lineFrom; --k) {
      if (k - n >= lineFrom && separatorAt(k - n)) {
        x = k;
        break;
      }
    }
    // No later separator's x field begins in front of this one's.
    t.keep(x);
    std::int64_t last = x, lastEnd = x;
    field(x, q, &last, &lastEnd);
    y = t.pastBlanks(behind(s));
    const std::int64_t yWordEnd = wordEnd(y);
    if (valueLike(t.text(last, lastEnd), d) || valueLike(t.text(y, yWordEnd), d)) break;
  }
  const std::int64_t yEnd = wordEnd(y);
  std::int64_t last = yEnd;
  std::int64_t h = 0;
  // In 3D the height stands behind the next separator, however far.
  if (options_.threeD) {
    const std::int64_t s3 = nextSeparator(yEnd);
    h = t.pastBlanks(s3 < 0 ? yEnd : behind(s3));
    last = wordEnd(h);
  }
  // A blank could also group the digits behind y into it ("5 450 000"): two readings, no point.
  // The refused point has then taken the longest of them, and its height behind that, so that no
  // part of its y is read again as a new point. A number grouped by blanks has at most a few
  // groups; a longer run of words is no number.
  constexpr int kMaxGroups = 8;
  std::int64_t longest = 0;
  for (std::int64_t end = yEnd, group = 0;
       group < kMaxGroups && t.has(end + 1) && t[end] == ' ' && isDigitChar(t[end + 1]); ++group) {
    // A group word ends at the run's own separator, as at a blank or a line break.
    const std::int64_t next = wordEnd(end + 1);
    // A longer number with more than one reading is still a reading of y.
    const FieldNumber joined = readFieldNumber(t.text(y, next), {d, joining_, false, false});
    if (joined || joined.refusal == FieldRefusal::Ambiguous) longest = next;
    end = next;
  }
  std::int64_t taken = std::max(last, longest);
  if (longest != 0 && options_.threeD) {
    const std::int64_t s3 = nextSeparator(longest);
    taken = std::max(taken, wordEnd(t.pastBlanks(s3 < 0 ? longest : behind(s3))));
  }
  // Digits behind the last value on its line are a part of no point, unless they start the next
  // point (a value in front of a separator): "5 827473.090" is no 5.
  std::int64_t next = taken;
  while (const std::size_t b = t.blankAt(next)) {
    if (lineBreakAt(next)) break;
    next += static_cast<std::int64_t>(b);
  }
  const std::int64_t nextEnd = wordEnd(next);
  bool startsNext = true;
  if (nextEnd > next && valueLike(t.text(next, nextEnd), d)) {
    std::int64_t k = nextEnd;
    while (t.has(k) && (t[k] == ' ' || t[k] == '"')) ++k;
    startsNext = separatorAt(k);
  }
  if (t.overrun()) {
    // The point's words run on further than the stream's reach: no point.
    position_ = pastLongWord(t.reach(), true);
    return pointFailed(errorLine, FieldRefusal::Empty);
  }
  // A blank ends a point's y and starts the next point on the line: it groups no digits here.
  const FieldRules front{d, parting_, true, false};
  const FieldRules rulesBehind{d, parting_, false, true};
  // Quotes around a value are the grammar's to read: one that a field opens is closed in it.
  const FieldNumber a = readFieldNumber(field(x, s), front);
  const std::int64_t yQuote = t.has(s + n) && t[s + n] == '"' ? s + n : y;
  FieldNumber b = readFieldNumber(field(yQuote, yEnd), rulesBehind);
  const bool yRead = b && longest == 0;
  if (longest != 0 || (!startsNext && b)) {
    b = FieldNumber{};
    b.refusal = FieldRefusal::Ambiguous;
  }
  FieldNumber c;
  if (options_.threeD) c = readFieldNumber(field(h, last), rulesBehind);
  // A sign alone, its digits behind a blank or on the next line: a sign parted from its digits.
  if (!b && onlySigns(t.text(y, yEnd))) b.refusal = FieldRefusal::Sign;
  if (options_.threeD && !c && onlySigns(t.text(h, last))) c.refusal = FieldRefusal::Sign;
  // The point goes up to its last value and the character behind it, read or refused.
  position_ = t.has(taken) ? taken + 1 : taken;
  if (!a || !b || (options_.threeD && !c)) {
    // A height that is a sign alone, its digits behind it on the line, says so: those digits are
    // what made y read two ways.
    const bool loneSignHeight = a && yRead && options_.threeD && c.refusal == FieldRefusal::Sign;
    return pointFailed(errorLine, loneSignHeight ? FieldRefusal::Sign : !a ? a.refusal : !b ? b.refusal : c.refusal);
  }
  point.x = options_.swappedSource ? b.value : a.value;
  point.y = options_.swappedSource ? a.value : b.value;
  if (values_.outside(point.x, true) || values_.outside(point.y, false)) return kOutsideSkipped;
  point.h = options_.threeD ? c.value : 0.0;
  point.notation.clear();
  return kPointRead;
}

int BlockReader::numbersByWidth(PointValues& point, std::string& errorLine) {
  TextStream& t = stream_;
  const char d = options_.decimalCommaSource ? ',' : '.';
  const std::size_t count = options_.threeD ? 3 : 2;
  const int widths[3] = {options_.widthX, options_.widthY, options_.widthH};
  const FieldRules rules{d, {}, true, true};
  // Values are parted by blanks, tabs, line breaks, no-break and thin spaces, semicolons, and
  // commas not glued to a digit: the length of such a character at `at`, 0 when none stands there.
  const auto parts = [&](std::int64_t at) -> std::size_t {
    const char c = t[at];
    if (c == ',' && d != ',') return !t.has(at + 1) || !isDigitChar(t[at + 1]) ? 1 : 0;
    return c == ';' ? 1 : t.blankAt(at);
  };
  // The point's values in order: each word is a value, a value refused (anything meant as one), or
  // a text passed over. A sign alone is refused with the word behind it. The point's values begin
  // within kBlockChunkBytes of its first.
  std::optional<double> values[3];
  bool refused = false;
  FieldRefusal why = FieldRefusal::None;
  bool afterSign = false;
  bool beyond = false;
  std::size_t taken = 0;
  std::int64_t first = -1;
  std::int64_t i = position_;
  while (taken < count || afterSign) {
    while (t.has(i)) {
      const std::size_t b = parts(i);
      if (b == 0) break;
      i += static_cast<std::int64_t>(b);
    }
    if (first < 0) {
      t.keep(i);
      if (i - position_ >= kLongestWay) {
        position_ = i;
        return kSkipped;
      }
    }
    if (!t.has(i)) {
      beyond = t.overrun();
      break;
    }
    if (first >= 0 && i - first >= static_cast<std::int64_t>(kBlockChunkBytes)) {
      beyond = true;
      break;
    }
    const std::size_t limit = afterSign || widths[taken] <= 0 ? 0 : static_cast<std::size_t>(widths[taken]);
    // A width counts characters: a minus sign U+2212 is one.
    std::int64_t e = i;
    for (std::size_t k = 0; t.has(e) && parts(e) == 0 && (limit == 0 || k < limit); ++k) {
      e += static_cast<std::int64_t>(t.characterAt(e));
    }
    if (t.overrun()) {
      // A word longer than the stream's reach is no value; a point it belongs to is refused.
      position_ = pastLongWord(e, false);
      if (first < 0) return kSkipped;
      return pointFailed(errorLine, FieldRefusal::NotANumber);
    }
    const std::string_view token = t.text(i, e);
    const FieldNumber n = readFieldNumber(token, rules);
    const bool value = n || valueLike(token, d);
    if (afterSign) {
      afterSign = false;
      if (value) {
        i = e;
        continue;
      }
    }
    if (!value) {
      i = e;
      continue;
    }
    if (first < 0) first = i;
    if (n) {
      values[taken] = n.value;
    } else {
      afterSign = onlySigns(token);
      if (!refused) why = afterSign ? FieldRefusal::Sign : n.refusal;
      refused = true;
    }
    ++taken;
    i = e;
  }
  if (first < 0) {
    position_ = std::max(i, position_ + 1);
    return kSkipped;
  }
  // The point's values and whatever was passed over up to them go; a point that is not whole where
  // its values are looked for is refused.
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

int BlockReader::notationBySeparator(std::string_view chunk, std::size_t bytesRead, PointValues& point) {
  const std::string_view sep =
      options_.sourceSeparator.empty() ? std::string_view(";") : std::string_view(options_.sourceSeparator);
  std::string text(chunk);
  // A last notation of the file needs no closing separator.
  if (!options_.threeD && bytesRead < kBlockChunkBytes) text += sep;
  for (std::size_t from = 0;;) {
    const std::size_t s = text.find(sep, from);
    if (s == std::string::npos) return nothingFound(bytesRead);
    from = s + sep.size();
    std::size_t i = inFrontOfSeparator(text, s);
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == '"')) --i;
    std::size_t start = i;
    bool letter = false, digit = false;
    while (start > 0 && isAlnumChar(text[start - 1])) {
      (isDigitChar(text[start - 1]) ? digit : letter) = true;
      --start;
    }
    if (!letter || !digit || i - start < 3) continue;
    std::string height;
    if (options_.threeD) {
      // The height follows the separator directly; it may lie behind the chunk.
      std::string after(look(position_ + static_cast<std::int64_t>(from), kBlockValueBytes));
      if (options_.decimalCommaSource) std::replace(after.begin(), after.end(), ',', '.');
      bool point = false;
      std::size_t k = 0;
      for (; k < after.size(); ++k) {
        const char c = after[k];
        if (!(isDigitChar(c) || (c == '.' && !point) || (isSign(c) && k == 0))) break;
        point = point || c == '.';
      }
      if (k == 0 || garbageAt(after, k, sep)) continue;
      height.assign(after, 0, k);
    }
    position_ += static_cast<std::int64_t>(from);
    point.notation.assign(text, start, i - start);
    point.h = options_.threeD ? valueOf(height) : 0.0;
    point.x = point.y = 0.0;
    return kPointRead;
  }
}

int BlockReader::notationByWidth(std::string_view chunk, std::size_t bytesRead, PointValues& point) {
  const auto digit = std::find_if(chunk.begin(), chunk.end(), isDigitChar);
  if (digit == chunk.end()) return nothingFound(bytesRead);
  std::size_t i = static_cast<std::size_t>(digit - chunk.begin());
  std::size_t j = i + 1;
  bool letter = false;
  for (; j < chunk.size() && isAlnumChar(chunk[j]); ++j) letter = letter || isLetterChar(chunk[j]);
  while (i > 0 && isLetterChar(chunk[i - 1])) {
    letter = true;
    --i;
  }
  if (!letter) {
    // A run of digits without letters is passed over with the character behind it; one that
    // touches the end of a full chunk is looked at again with what follows it.
    const bool cut = j >= bytesRead && bytesRead == kBlockChunkBytes && i > 0;
    position_ += static_cast<std::int64_t>(cut ? i : j + 1);
    return kSkipped;
  }
  position_ += static_cast<std::int64_t>(i);
  const std::string_view bytes = look(position_, kBlockValueBytes);
  if (bytes.size() <= 1) return kSourceEnd;
  const auto width = static_cast<std::size_t>(std::max(0, options_.widthX));
  std::size_t n = 0;
  while (n < bytes.size() && isAlnumChar(bytes[n]) && (width == 0 || n < width)) ++n;
  std::size_t consumed = n;
  double height = 0.0;
  if (options_.threeD && n >= 3) {
    std::size_t k = n;
    while (k < bytes.size() && !isDigitChar(bytes[k]) && bytes[k] != '.' && signLength(bytes, k) == 0) ++k;
    std::size_t end = k;
    while (end < bytes.size() && !isWhite(bytes[end])) ++end;
    if (const FieldNumber h = readFieldNumber(bytes.substr(k, end - k), {'.', {}, false, true}); h && k < end) {
      height = h.value;
      consumed = k + h.end + 1;
    } else {
      consumed = bytes.size();
    }
  }
  position_ += static_cast<std::int64_t>(std::max<std::size_t>(consumed, 1));
  if (n < 3) return kSkipped;
  point.notation.assign(bytes.substr(0, n));
  point.h = height;
  point.x = point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
