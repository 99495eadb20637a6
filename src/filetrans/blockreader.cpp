// Block text readers: one point per call from a byte position in the source.
#include "filetrans/blockreader.h"

#include <algorithm>

#include "filetrans/runfiles.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

namespace {

std::string_view rightTrimmed(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool isSign(char c) { return c == '+' || c == '-'; }

// A value read forwards from `i`: blanks while nothing is taken, a sign in front, digits and the
// first point; an exponent right behind belongs to it. With `limit` (0: none) at most that many
// positions are passed. Sets `end` behind it; false when nothing but blanks was taken, when a
// letter, second point or comma before a digit continues it, or when a sign or point stands alone.
bool valueForwards(std::string_view text, std::size_t i, std::size_t limit, std::string_view separator,
                   std::string& value, std::size_t& end) {
  value.clear();
  bool point = false;
  const std::size_t stop = limit == 0 ? text.size() : std::min(text.size(), i + limit);
  for (; i < stop; ++i) {
    const char c = text[i];
    if (c == ' ' && value.empty()) continue;
    if (isDigitChar(c) || (c == '.' && !point) || (isSign(c) && value.empty())) {
      point = point || c == '.';
      value += c;
    } else {
      break;
    }
  }
  end = i;
  if (value.empty()) return false;
  if (i != stop || limit == 0) {  // else cut by the field's width
    if (const std::size_t n = exponentLength(text, end); n > 0) {
      value.append(text.substr(end, n));
      end += n;
    }
    if (garbageAt(text, end, separator)) return false;
  }
  // A sign or point alone is no number.
  return numberField(value).has_value();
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
  const bool inside =
      start_ >= 0 && position >= start_ &&
      (position + static_cast<std::int64_t>(count) <= start_ + static_cast<std::int64_t>(bytes_.size()) ||
       (endOfFile_ && position <= start_ + static_cast<std::int64_t>(bytes_.size())));
  if (!inside) {
    bytes_.assign(std::max(kWindowBytes, count), '\0');
    long got = -1;
    if (FSEEKLARGE(file_, position, 0)) got = FREADLARGE(file_, bytes_.data(), bytes_.size());
    if (got < 0) {
      error_ = file_.error();
      bytes_.clear();
      start_ = -1;
      return {};
    }
    bytes_.resize(static_cast<std::size_t>(got));
    start_ = position;
    endOfFile_ = bytes_.size() < std::max(kWindowBytes, count);
  }
  const auto offset = static_cast<std::size_t>(position - start_);
  return std::string_view(bytes_).substr(offset, count);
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
  const std::string_view bytes = look(position_, kBlockChunkBytes);
  if (bytes.empty()) return kSourceEnd;
  const std::string_view chunk = rightTrimmed(bytes);
  int code = kSkipped;
  switch (kind_) {
    case Kind::NumbersBySeparator:
      code = numbersBySeparator(chunk, bytes.size(), point, errorLine);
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
  if (code == kPointRead) ++pointsRead_;
  return code;
}

int BlockReader::nothingFound(std::size_t bytesRead) {
  position_ += static_cast<std::int64_t>(bytesRead < kBlockChunkBytes ? bytesRead : bytesRead - kBlockValueBytes);
  return kSkipped;
}

int BlockReader::pointFailed(std::string& errorLine) {
  errorLine = texts_[kTextPoint] + " " + std::to_string(pointsRead_ + 1) + ": " + texts_[kTextNotANumber];
  errors_.errorLine(errorLine);
  return kReadError;
}

int BlockReader::numbersBySeparator(std::string_view chunk, std::size_t bytesRead, PointValues& point,
                                    std::string& errorLine) {
  const std::string_view sep =
      options_.sourceSeparator.empty() ? std::string_view(";") : std::string_view(options_.sourceSeparator);
  const char d = options_.decimalCommaSource ? ',' : '.';
  // The separator between x and y: a digit on both sides past blanks, signs and points.
  std::size_t s = 0;
  for (std::size_t from = 0;; from = s + 1) {
    s = chunk.find(sep, from);
    if (s == std::string_view::npos) return nothingFound(bytesRead);
    std::size_t i = inFrontOfSeparator(chunk, s);
    while (i > 0 && (chunk[i - 1] == ' ' || chunk[i - 1] == d)) --i;
    if (i == 0 || !isDigitChar(chunk[i - 1])) continue;
    std::size_t j = behindSeparator(chunk, s + sep.size() - 1);
    while (j < chunk.size() && (chunk[j] == ' ' || isSign(chunk[j]) || chunk[j] == d)) ++j;
    if (j < chunk.size() && isDigitChar(chunk[j])) break;
  }
  const std::size_t x = valueBackwards(chunk, inFrontOfSeparator(chunk, s), d);
  if (x == std::string_view::npos) {
    position_ += static_cast<std::int64_t>(s + sep.size());
    return pointFailed(errorLine);
  }
  position_ += static_cast<std::int64_t>(x);

  std::string text(rightTrimmed(look(position_, kBlockValueBytes)));
  if (text.empty()) return kSourceEnd;
  if (options_.decimalCommaSource) std::replace(text.begin(), text.end(), ',', '.');
  const std::size_t s2 = text.find(sep);
  const std::size_t x2 = (s2 == std::string::npos || s2 == 0) ? std::string::npos
                                                              : valueBackwards(text, inFrontOfSeparator(text, s2), '.');
  if (x2 == std::string::npos) {
    position_ += static_cast<std::int64_t>(s2 == std::string::npos ? text.size() : s2 + sep.size());
    return pointFailed(errorLine);
  }
  std::string first, second, height;
  for (std::size_t k = x2; k < inFrontOfSeparator(text, s2); ++k) {
    if (text[k] != ' ') first += text[k];
  }
  const std::size_t behind = s2 + sep.size();
  if (!numberField(first)) {
    position_ += static_cast<std::int64_t>(behind);
    return pointFailed(errorLine);
  }
  if (values_.outside(valueOf(first), !options_.swappedSource)) {
    position_ += static_cast<std::int64_t>(behind);
    return kOutsideSkipped;
  }
  std::size_t end = 0;
  if (!valueForwards(text, behindSeparator(text, behind - 1), 0, sep, second, end)) {
    position_ += static_cast<std::int64_t>(behind);
    return pointFailed(errorLine);
  }
  // The character right behind the last value goes with the point.
  std::size_t consumed = end + 1;
  if (values_.outside(valueOf(second), options_.swappedSource)) {
    position_ += static_cast<std::int64_t>(consumed);
    return kOutsideSkipped;
  }
  if (options_.threeD) {
    const std::size_t s3 = text.find(sep, end);
    const std::size_t from = s3 == std::string::npos ? end : behindSeparator(text, s3 + sep.size() - 1);
    if (!valueForwards(text, from, 0, sep, height, end)) {
      position_ += static_cast<std::int64_t>(behind);
      return pointFailed(errorLine);
    }
    consumed = end + 1;
  }
  position_ += static_cast<std::int64_t>(consumed);
  const double a = valueOf(first);
  const double b = valueOf(second);
  point.x = options_.swappedSource ? b : a;
  point.y = options_.swappedSource ? a : b;
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.notation.clear();
  return kPointRead;
}

int BlockReader::numbersByWidth(std::string_view chunk, std::size_t bytesRead, PointValues& point,
                                std::string& errorLine) {
  const auto digit = std::find_if(chunk.begin(), chunk.end(), isDigitChar);
  if (digit == chunk.end()) return nothingFound(bytesRead);
  std::size_t start = static_cast<std::size_t>(digit - chunk.begin());
  if (start > 0 && (isSign(chunk[start - 1]) || chunk[start - 1] == '.')) --start;
  while (start > 0 && chunk[start - 1] == ' ') --start;
  position_ += static_cast<std::int64_t>(start);

  const std::string_view bytes = look(position_, kBlockValueBytes);
  if (bytes.size() <= 1 && rightTrimmed(bytes).find_first_of("0123456789") == std::string_view::npos) {
    return kSourceEnd;
  }
  std::string text(rightTrimmed(bytes));
  if (options_.decimalCommaSource) std::replace(text.begin(), text.end(), ',', '.');
  std::size_t consumed = 0;
  // Passes over what stands before the next field: anything up to a digit, a sign or point
  // glued to it belonging to the field.
  const auto toField = [&]() {
    if (consumed >= text.size()) return false;
    const std::size_t from = consumed;
    const auto next = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), isDigitChar);
    if (next == text.end()) return false;
    std::size_t i = static_cast<std::size_t>(next - text.begin());
    if (i > from && (isSign(text[i - 1]) || text[i - 1] == '.')) --i;
    consumed = i;
    return true;
  };
  const auto field = [&](int width, std::string& value) {
    std::size_t end = 0;
    if (!valueForwards(text, consumed, static_cast<std::size_t>(std::max(0, width)), {}, value, end)) return false;
    consumed = end;
    return true;
  };
  std::string first, second, height;
  if (!field(options_.widthX, first)) {
    position_ += static_cast<std::int64_t>(text.empty() ? bytes.size() : std::max<std::size_t>(consumed, 1));
    return pointFailed(errorLine);
  }
  if (values_.outside(valueOf(first), !options_.swappedSource)) {
    position_ += static_cast<std::int64_t>(consumed);
    return kOutsideSkipped;
  }
  if (!toField() || !field(options_.widthY, second)) {
    position_ += static_cast<std::int64_t>(std::max<std::size_t>(consumed, 1));
    return pointFailed(errorLine);
  }
  if (values_.outside(valueOf(second), options_.swappedSource)) {
    position_ += static_cast<std::int64_t>(consumed);
    return kOutsideSkipped;
  }
  if (options_.threeD && (!toField() || !field(options_.widthH, height))) {
    position_ += static_cast<std::int64_t>(consumed);
    return pointFailed(errorLine);
  }
  position_ += static_cast<std::int64_t>(consumed);
  const double a = valueOf(first);
  const double b = valueOf(second);
  point.x = options_.swappedSource ? b : a;
  point.y = options_.swappedSource ? a : b;
  point.h = options_.threeD ? valueOf(height) : 0.0;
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
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '"')) --i;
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
  std::string height;
  if (options_.threeD && n >= 3) {
    std::size_t k = n;
    while (k < bytes.size() && !isDigitChar(bytes[k]) && bytes[k] != '.' && !isSign(bytes[k])) ++k;
    std::size_t end = 0;
    if (valueForwards(bytes, k, 0, {}, height, end)) {
      consumed = end + 1;
    } else {
      height.clear();
      consumed = bytes.size();
    }
  }
  position_ += static_cast<std::int64_t>(std::max<std::size_t>(consumed, 1));
  if (n < 3) return kSkipped;
  point.notation.assign(bytes.substr(0, n));
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.x = point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
