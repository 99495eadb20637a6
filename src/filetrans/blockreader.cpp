// Block text readers: one point per call from a byte position in the source.
#include "filetrans/blockreader.h"
#include "filetrans/textparts.h"

#include <algorithm>

#include "filetrans/runfiles.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

namespace {

// A code of numbersBySeparator to read(), never returned further: the chunk is too short.
constexpr int kChunkTooShort = -1;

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
  std::string word;
  for (const char c : token) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (word == "nan" || word == "inf" || word == "infinity") return true;
  bool letterWord = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const bool alnum = isAlnumChar(token[i]) || token[i] == '_';
    if (!alnum) continue;
    if (i == 0 || !(isAlnumChar(token[i - 1]) || token[i - 1] == '_')) letterWord = isLetterChar(token[i]);
    if (isDigitChar(token[i]) && !letterWord) return true;
  }
  return false;
}

// Where a number would end that starts at `begin` and whose field ends at a blank at `end`: when
// the words behind that blank are digit groups that, joined by blanks, make the field a longer
// number ("5 450 000"), the end of the longest such number, else 0.
std::size_t blankGroupsEnd(std::string_view text, std::size_t begin, std::size_t end, char decimalMark,
                           std::string_view separator) {
  // A number grouped by blanks has at most a few groups; a longer run of words is no number.
  constexpr int kMaxGroups = 8;
  // The separator's characters part groups; a blank in it may still be the grouping mark.
  std::string joining;
  for (const char c : separator) {
    if (c != ' ' && c != '\t') joining += c;
  }
  std::size_t longest = 0;
  for (int group = 0; group < kMaxGroups && end + 1 < text.size() && text[end] == ' ' && isDigitChar(text[end + 1]);
       ++group) {
    std::size_t next = end + 1;
    // A group word ends at the run's own separator, as at a blank or a line break.
    while (next < text.size() && text[next] != ' ' && text[next] != '\t' && !isLineBreak(text[next]) &&
           text.substr(next, separator.size()) != separator) {
      ++next;
    }
    // A longer number with more than one reading is still a reading of y.
    const FieldNumber joined = readFieldNumber(text.substr(begin, next - begin), {decimalMark, joining, false, false});
    if (joined || joined.refusal == FieldRefusal::Ambiguous) longest = next;
    end = next;
  }
  return longest;
}

// Text behind a separator at `s`, past a double quote.
std::size_t behindSeparator(std::string_view text, std::size_t s) {
  std::size_t j = s + 1;
  if (j < text.size() && text[j] == '"') ++j;
  return j;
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
                         ErrorSink& errors, Kind kind)
    : window_(file),
      position_(start),
      options_(options),
      texts_(texts),
      errors_(errors),
      kind_(kind),
      values_(options) {}

std::string_view BlockReader::look(std::int64_t position, std::size_t count) {
  const std::string_view bytes = window_.at(position, count);
  if (window_.error() != 0 && readFailure_.empty()) readFailure_ = systemErrorText(window_.error());
  return bytes;
}

int BlockReader::read(PointValues& point, std::string& errorLine, long /*counter*/) {
  std::size_t asked = kBlockChunkBytes;
  std::string_view bytes = look(position_, asked);
  if (bytes.empty()) return kSourceEnd;
  std::string_view chunk = rightTrimmed(bytes);
  int code = kSkipped;
  switch (kind_) {
    case Kind::NumbersBySeparator:
      // A point that starts the chunk and runs on behind it is looked at again in a longer chunk
      // from the same place: there is no later place to start it from.
      while ((code = numbersBySeparator(chunk, bytes.size(), asked, point, errorLine)) == kChunkTooShort) {
        asked *= 2;
        bytes = look(position_, asked);
        chunk = rightTrimmed(bytes);
      }
      break;
    case Kind::NumbersByWidth:
      code = numbersByWidth(chunk, bytes.size(), point, errorLine);
      break;
    case Kind::NotationBySeparator:
      code = notationBySeparator(chunk, bytes.size(), point);
      break;
    case Kind::NotationByWidth:
      code = notationByWidth(chunk, bytes.size(), point);
      break;
  }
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

int BlockReader::numbersBySeparator(std::string_view chunk, std::size_t bytesRead, std::size_t asked,
                                    PointValues& point, std::string& errorLine) {
  const std::string_view sep =
      options_.sourceSeparator.empty() ? std::string_view(";") : std::string_view(options_.sourceSeparator);
  const char d = options_.decimalCommaSource ? ',' : '.';
  // More follows the chunk, be it blanks: a point that reaches the chunk's end may run on.
  const bool full = bytesRead == asked;
  const auto tokenEnd = [&](std::size_t from) {
    std::size_t e = from;
    while (e < chunk.size() && !isWhite(chunk[e]) && chunk.substr(e, sep.size()) != sep) ++e;
    return e;
  };
  // The separator between x and y: one with a value (or what is meant as one) on either side.
  // The x field goes from the line's start, the previous separator or the chunk's start (the end
  // of the point before) up to the separator, and a text may stand in front of its number; the y
  // field goes behind the separator (and any blanks and line breaks) up to the next blank, line
  // break or separator, as several points may share a line.
  std::size_t s = 0, x = 0, y = 0;
  bool cut = false;
  for (std::size_t from = 0;; from = s + 1) {
    s = chunk.find(sep, from);
    if (s == std::string_view::npos) {
      // Keep the last line, which may go on behind the chunk; one that starts the chunk is looked
      // at again in a longer chunk, as a point's x field may take all of it.
      const std::size_t keep = chunk.find_last_of("\r\n");
      if (full && keep != std::string_view::npos) {
        position_ += static_cast<std::int64_t>(keep + 1);
        return kSkipped;
      }
      if (full && asked < kBlockLongestChunk) return kChunkTooShort;
      return nothingFound(bytesRead);
    }
    x = 0;
    for (std::size_t k = inFrontOfSeparator(chunk, s); k > 0; --k) {
      if (isLineBreak(chunk[k - 1]) || (k >= sep.size() && chunk.substr(k - sep.size(), sep.size()) == sep)) {
        x = k;
        break;
      }
    }
    std::size_t lastEnd = inFrontOfSeparator(chunk, s);
    while (lastEnd > x && isWhite(chunk[lastEnd - 1])) --lastEnd;
    std::size_t last = lastEnd;
    while (last > x && !isWhite(chunk[last - 1])) --last;
    y = behindSeparator(chunk, s + sep.size() - 1);
    while (y < chunk.size() && isWhite(chunk[y])) ++y;
    // A word behind the separator that reaches the chunk's end may be meant as a value only with
    // what follows it: the point is cut.
    const std::size_t yWordEnd = tokenEnd(y);
    cut = full && yWordEnd >= chunk.size();
    if (cut || valueLike(chunk.substr(last, lastEnd - last), d) || valueLike(chunk.substr(y, yWordEnd - y), d)) break;
  }
  std::size_t yEnd = tokenEnd(y);
  std::size_t last = yEnd;
  std::size_t h = 0;
  // In 3D the height's separator may lie behind the chunk, however far: the point is cut.
  if (options_.threeD) {
    const std::size_t s3 = chunk.find(sep, yEnd);
    cut = cut || s3 == std::string_view::npos;
    h = s3 == std::string_view::npos ? yEnd : behindSeparator(chunk, s3 + sep.size() - 1);
    while (h < chunk.size() && isWhite(chunk[h])) ++h;
    last = tokenEnd(h);
  }
  // A blank could also group the digits behind y into it ("5 450 000"): two readings, no point.
  // The refused point has then taken the longest of them, and its height behind that, so that
  // no part of its y is read again as a new point.
  const std::size_t longest = blankGroupsEnd(chunk, y, yEnd, d, sep);
  std::size_t taken = std::max(last, longest);
  if (longest != 0 && options_.threeD) {
    const std::size_t s3 = chunk.find(sep, longest);
    cut = cut || s3 == std::string_view::npos;
    std::size_t h2 = s3 == std::string_view::npos ? longest : behindSeparator(chunk, s3 + sep.size() - 1);
    while (h2 < chunk.size() && isWhite(chunk[h2])) ++h2;
    taken = std::max(taken, tokenEnd(h2));
  }
  // Digits behind the last value on its line are a part of no point, unless they start the next
  // point (a value in front of a separator): "5 827473.090" is no 5. The word looked at, and what
  // follows it up to a separator, is a part of the point for the chunk's end as its values are.
  std::size_t next = taken;
  while (next < chunk.size() && (chunk[next] == ' ' || chunk[next] == '\t')) ++next;
  const std::size_t nextEnd = tokenEnd(next);
  bool startsNext = true;
  if (nextEnd > next && valueLike(chunk.substr(next, nextEnd - next), d)) {
    std::size_t k = nextEnd;
    while (k < chunk.size() && (chunk[k] == ' ' || chunk[k] == '"')) ++k;
    startsNext = chunk.substr(k, sep.size()) == sep;
    cut = cut || k + sep.size() > chunk.size();
  }
  // A point cut by the chunk's end is read again from its line's start; one whose line starts
  // the chunk is read from a longer chunk. A point longer than the longest chunk is no point.
  if (full && (cut || taken >= chunk.size() || nextEnd >= chunk.size())) {
    if (x > 0) {
      position_ += static_cast<std::int64_t>(x);
      return kSkipped;
    }
    if (asked < kBlockLongestChunk) return kChunkTooShort;
    position_ += static_cast<std::int64_t>(bytesRead);
    return pointFailed(errorLine, FieldRefusal::Empty);
  }
  // A blank ends a point's y and starts the next point on the line: it groups no digits here.
  const std::string parting = std::string(sep) + " \t";
  const FieldRules front{d, parting, true, false};
  const FieldRules behind{d, parting, false, true};
  // Quotes around a value are the grammar's to read: one that a field opens is closed in it.
  const FieldNumber a = readFieldNumber(chunk.substr(x, s - x), front);
  const std::size_t yQuote = chunk.substr(s + sep.size(), 1) == "\"" ? s + sep.size() : y;
  FieldNumber b = readFieldNumber(chunk.substr(yQuote, yEnd - yQuote), behind);
  if (longest != 0 || (!startsNext && b)) {
    b = FieldNumber{};
    b.refusal = FieldRefusal::Ambiguous;
  }
  FieldNumber c;
  if (options_.threeD) c = readFieldNumber(chunk.substr(h, last - h), behind);
  // A sign alone, its digits behind a blank or on the next line: a sign parted from its digits.
  if (!b && onlySigns(chunk.substr(y, yEnd - y))) b.refusal = FieldRefusal::Sign;
  if (options_.threeD && !c && onlySigns(chunk.substr(h, last - h))) c.refusal = FieldRefusal::Sign;
  // The point goes up to its last value and the character behind it, read or refused.
  position_ += static_cast<std::int64_t>(std::min(taken + 1, std::max<std::size_t>(bytesRead, 1)));
  if (!a || !b || (options_.threeD && !c)) {
    return pointFailed(errorLine, !a ? a.refusal : !b ? b.refusal : c.refusal);
  }
  point.x = options_.swappedSource ? b.value : a.value;
  point.y = options_.swappedSource ? a.value : b.value;
  if (values_.outside(point.x, true) || values_.outside(point.y, false)) return kOutsideSkipped;
  point.h = options_.threeD ? c.value : 0.0;
  point.notation.clear();
  return kPointRead;
}

int BlockReader::numbersByWidth(std::string_view chunk, std::size_t bytesRead, PointValues& point,
                                std::string& errorLine) {
  const char d = options_.decimalCommaSource ? ',' : '.';
  const bool full = bytesRead == kBlockChunkBytes && chunk.size() == bytesRead;
  const std::size_t count = options_.threeD ? 3 : 2;
  const int widths[3] = {options_.widthX, options_.widthY, options_.widthH};
  const FieldRules rules{d, {}, true, true};
  // Values are parted by blanks, tabs, line breaks, semicolons and commas not glued to a digit.
  const auto parts = [&](std::size_t at) {
    const char c = chunk[at];
    if (c == ',' && d != ',') return at + 1 >= chunk.size() || !isDigitChar(chunk[at + 1]);
    return isWhite(c) || c == ';';
  };
  // The point's values in order: each token is a value, a value refused (anything meant as one),
  // or a text passed over. A sign alone is refused with the token behind it.
  std::optional<double> values[3];
  bool refused = false;
  FieldRefusal why = FieldRefusal::None;
  bool afterSign = false;
  std::size_t taken = 0;
  std::size_t first = std::string_view::npos;
  std::size_t i = 0;
  while (taken < count || afterSign) {
    while (i < chunk.size() && parts(i)) ++i;
    if (i >= chunk.size()) break;
    const std::size_t limit = afterSign || widths[taken] <= 0 ? 0 : static_cast<std::size_t>(widths[taken]);
    // A width counts characters: a minus sign U+2212 or a no-break space is one.
    std::size_t e = i;
    for (std::size_t taken = 0; e < chunk.size() && !parts(e) && (limit == 0 || taken < limit); ++taken) {
      e += characterBytes(chunk, e);
    }
    if (full && e >= chunk.size()) {
      // A token cut by the chunk's end is read again with what follows it.
      const std::size_t from = first == std::string_view::npos ? i : first;
      if (from > 0) {
        position_ += static_cast<std::int64_t>(from);
        return kSkipped;
      }
    }
    const std::string_view token = chunk.substr(i, e - i);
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
    if (first == std::string_view::npos) first = i;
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
  if (first == std::string_view::npos) return nothingFound(bytesRead);
  // The point's values and whatever was passed over up to them go; a point that is not whole at
  // the source's end is refused.
  position_ += static_cast<std::int64_t>(std::max<std::size_t>(i, 1));
  if (refused) return pointFailed(errorLine, why);
  if (taken < count) {
    // A value missing from a chunk that the source goes on behind: the next value may be this
    // point's, parted from it by a long gap, or the next point's. It is read as the next point's
    // (a lone stray value shifts nothing), and the protocol says that the pairing may have moved.
    return pointFailed(errorLine, bytesRead == kBlockChunkBytes ? kTextValueMissingShift : kTextValueMissing);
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
