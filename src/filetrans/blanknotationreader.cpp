// Readers of notation texts that may hold one blank inside.
#include "filetrans/blanknotationreader.h"
#include "filetrans/textparts.h"

#include <algorithm>

#include "filetrans/runfiles.h"
#include "platform/system/numberfield.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

// A height read from `i`: blanks while nothing is taken (only with `blanksInFront`), a sign as its
// first character, digits and the first point; at most `width` characters taken (0: no limit).
// Returns the position behind it; `height` is empty when no number was taken.
std::size_t heightAt(std::string_view text, std::size_t i, int width, bool blanksInFront, std::string& height) {
  height.clear();
  bool point = false;
  const auto limit = static_cast<std::size_t>(std::max(0, width));
  for (; i < text.size() && (limit == 0 || height.size() < limit); ++i) {
    const char c = text[i];
    if (c == ' ' && blanksInFront && height.empty()) continue;
    if (!(isDigitChar(c) || (c == '.' && !point) || (isSign(c) && height.empty()))) break;
    point = point || c == '.';
    height += c;
  }
  // A sign or point alone is no height.
  if (!readFieldNumber(height)) height.clear();
  return i;
}

std::string_view separatorOf(const FileOptions& options) {
  return options.sourceSeparator.empty() ? std::string_view(";") : std::string_view(options.sourceSeparator);
}

}  // namespace

NotationSpan notationLeftOf(std::string_view text, std::size_t s, bool countPassedBlanks) {
  std::size_t i = std::min(s, text.size());
  if (i > 0 && text[i - 1] == '"') --i;
  std::size_t passed = 0;
  // A tab between the notation and its separator is a blank as much as a space is.
  while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) {
    --i;
    ++passed;
  }
  const std::size_t end = i;
  bool inner = false;
  bool lastWasBlank = false;
  while (i > 0) {
    const char c = text[i - 1];
    if (isAlnumChar(c)) {
      lastWasBlank = false;
    } else if (c == ' ' && !inner && i < end) {
      inner = lastWasBlank = true;
    } else {
      break;
    }
    --i;
  }
  NotationSpan span{false, i, end};
  span.found = end > i && !lastWasBlank && (end - i) + (countPassedBlanks ? passed : 0) >= 3;
  return span;
}

NotationSpan notationRightOf(std::string_view text, std::size_t start, int width, bool closedByLetterOrDigit) {
  const auto limit = static_cast<std::size_t>(std::max(0, width));
  std::size_t i = start;
  bool blank = false;
  while (i < text.size() && (limit == 0 || i - start < limit)) {
    const char c = text[i];
    if (c == ' ' && i > start && !blank) {
      blank = true;
    } else if (!isAlnumChar(c)) {
      break;
    }
    ++i;
  }
  NotationSpan span{false, start, i};
  span.found = i - start >= 3 && !(closedByLetterOrDigit && text[i - 1] == ' ');
  return span;
}

BlankNotationLineReader::BlankNotationLineReader(LargeFile& file, const FileOptions& options, const RunTexts& texts,
                                                 RecordTexts& record, ErrorSink& errors, bool bySeparator,
                                                 LineFilter filter)
    : LineReaderBase(file, options, texts, record, errors, std::move(filter)), bySeparator_(bySeparator) {}

int BlankNotationLineReader::read(PointValues& point, std::string& errorLine, long counter) {
  if (const int code = frame(options_.textTakeOver, errorLine, counter); code >= 0) return code;
  // A blank in front of the first field, the blank the separator: read, it would move the
  // notation's field one on.
  if (bySeparator_ && beginsWithBlankSeparator(line_, separatorOf(options_))) {
    return refuseLine(kTextLineBeginsWithBlank, errorLine, counter);
  }
  std::string notation, height;
  if (!(bySeparator_ ? bySeparator(notation, height) : byBlank(notation, height))) {
    return notAPoint(errorLine, counter);
  }
  if (options_.pointTexts) pointTexts();
  point.notation = std::move(notation);
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.x = point.y = 0.0;
  return kPointRead;
}

bool BlankNotationLineReader::bySeparator(std::string& notation, std::string& height) {
  const bool pieces = options_.textTakeOver;
  const std::string_view sep = separatorOf(options_);
  // Read from the line with the blanks beside its fields made spaces; the pieces as written.
  std::string_view text = blankedLine(sep);
  std::string_view written = line_;
  if (options_.readPosition > 1) {
    // Separators are counted whole and without overlap.
    std::size_t at = 0;
    std::size_t from = 0;
    for (int n = 1; n < options_.readPosition && at != std::string_view::npos; ++n) {
      at = text.find(sep, from);
      from = at + sep.size();
    }
    const std::size_t cut = at == std::string_view::npos ? text.size() : from;
    if (pieces) record_.before.append(written.substr(0, cut));
    text = text.substr(cut);
    written = written.substr(cut);
  }
  std::size_t s = text.find(sep);
  if (s == std::string_view::npos) {
    // A notation that ends the line needs no separator behind it.
    if (text.size() < 3) return false;
    s = text.size();
  }
  const NotationSpan span = notationLeftOf(text, s, false);
  if (!span.found) return false;
  const std::size_t behind = std::min(text.size(), s + sep.size());
  std::size_t tail = behind;
  if (options_.threeD) {
    // The height follows the separator directly.
    tail = heightAt(text, behind, 0, false, height);
    if (height.empty() || garbageAt(text, tail, sep)) return false;
  }
  notation.assign(text.substr(span.start, span.end - span.start));
  if (pieces) {
    std::size_t q = span.start;
    if (q > 0 && text[q - 1] == '"') --q;
    record_.before.append(written.substr(0, q));
    record_.after.assign(written.substr(tail));
  }
  return true;
}

bool BlankNotationLineReader::byBlank(std::string& notation, std::string& height) {
  const bool pieces = options_.textTakeOver;
  std::string_view text = line_;
  if (options_.readPosition > 1) {
    const std::size_t cut = std::min(text.size(), static_cast<std::size_t>(options_.readPosition - 1));
    if (pieces) record_.before.assign(text.substr(0, cut));
    text = text.substr(cut);
  }
  // The first blank behind a letter or digit, and the run of letters and digits in front of it.
  std::size_t blank = std::string_view::npos;
  bool seen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isAlnumChar(text[i])) {
      seen = true;
    } else if (text[i] == ' ' && seen) {
      blank = i;
      break;
    }
  }
  if (blank == std::string_view::npos) return false;
  std::size_t start = blank;
  while (start > 0 && isAlnumChar(text[start - 1])) --start;
  const NotationSpan span = notationRightOf(text, start, options_.widthX, true);
  if (!span.found) return false;
  std::size_t tail = span.end;
  std::string between;
  if (options_.threeD) {
    const auto digit = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(tail), text.end(), isDigitChar);
    if (digit == text.end()) return false;
    std::size_t field = static_cast<std::size_t>(digit - text.begin());
    if (field > tail && (isSign(text[field - 1]) || text[field - 1] == '.')) --field;
    while (field > tail && text[field - 1] == ' ') --field;
    // A sign parted from the height's digits is no part of the text between ("32U 123 - 5.5").
    if (endsInLoneSign(text.substr(tail, field - tail))) {
      refused(FieldRefusal::Sign);
      return false;
    }
    between.assign(text.substr(tail, field - tail));
    tail = heightAt(text, field, options_.widthH, true, height);
    if (height.empty() || garbageAt(text, tail)) return false;
  }
  notation.assign(text.substr(span.start, span.end - span.start));
  if (pieces) {
    record_.before.append(text.substr(0, span.start));
    record_.between2 = std::move(between);
    record_.after.assign(text.substr(tail));
  }
  return true;
}

void BlankNotationLineReader::pointTexts() {
  const std::string_view sep = separatorOf(options_);
  const auto word = [&](int position) {
    if (bySeparator_) return trimmedText(FASTTOKENWHITECOUNT3(line_, sep, static_cast<std::size_t>(position)));
    std::size_t first = 0, last = 0;
    return trimmedText(FASTTOKENWHITEPOS(line_, kWordDelimiters, static_cast<std::size_t>(position), first, last));
  };
  if (options_.pointNamePosition > 0) record_.pointName = word(options_.pointNamePosition);
  if (options_.pointDescriptionPosition > 0) record_.pointDescription = word(options_.pointDescriptionPosition);
}

BlankNotationBlockReader::BlankNotationBlockReader(LargeFile& file, std::int64_t start, const FileOptions& options,
                                                   bool bySeparator)
    : window_(file), position_(start), options_(options), bySeparator_(bySeparator) {}

std::string_view BlankNotationBlockReader::look(std::int64_t position, std::size_t count) {
  const std::string_view bytes = window_.at(position, count);
  if (window_.error() != 0 && readFailure_.empty()) readFailure_ = systemErrorText(window_.error());
  return bytes;
}

int BlankNotationBlockReader::read(PointValues& point, std::string& /*errorLine*/, long /*counter*/) {
  const std::string_view bytes = look(position_, kBlockChunkBytes);
  if (bytes.empty()) return kSourceEnd;
  const std::string_view chunk = rightTrimmed(bytes);
  const int code = bySeparator_ ? bySeparator(chunk, bytes.size(), point) : byBlank(chunk, bytes.size(), point);
  return readFailure_.empty() ? code : kSourceEnd;
}

int BlankNotationBlockReader::nothingFound(std::size_t bytesRead) {
  // A full chunk keeps its last bytes for the next call, so that a notation cut by the chunk's
  // end is read whole; every call still moves on.
  position_ += static_cast<std::int64_t>(bytesRead < kBlockChunkBytes ? bytesRead : bytesRead - kBlockValueBytes);
  return kSkipped;
}

int BlankNotationBlockReader::bySeparator(std::string_view chunk, std::size_t bytesRead, PointValues& point) {
  const std::string_view sep = separatorOf(options_);
  std::string text(chunk);
  // A last notation of the file needs no closing separator.
  if (!options_.threeD && bytesRead < kBlockChunkBytes) text += sep;
  for (std::size_t from = 0;;) {
    const std::size_t s = text.find(sep, from);
    if (s == std::string::npos) return nothingFound(bytesRead);
    from = s + sep.size();
    const NotationSpan span = notationLeftOf(text, s, true);
    if (!span.found) continue;
    std::string height;
    if (options_.threeD) {
      // The height follows the separator directly; it may lie behind the chunk.
      std::string after(look(position_ + static_cast<std::int64_t>(from), kBlockValueBytes));
      if (options_.decimalCommaSource) std::replace(after.begin(), after.end(), ',', '.');
      heightAt(after, 0, 0, false, height);
      if (height.empty()) continue;
    }
    position_ += static_cast<std::int64_t>(from);
    point.notation.assign(rightTrimmed(std::string_view(text).substr(span.start, span.end - span.start)));
    point.h = options_.threeD ? valueOf(height) : 0.0;
    point.x = point.y = 0.0;
    return kPointRead;
  }
}

int BlankNotationBlockReader::byBlank(std::string_view chunk, std::size_t bytesRead, PointValues& point) {
  std::size_t blank = std::string_view::npos;
  bool seen = false;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    if (isAlnumChar(chunk[i])) {
      seen = true;
    } else if (chunk[i] == ' ' && seen) {
      blank = i;
      break;
    }
  }
  if (blank == std::string_view::npos) return nothingFound(bytesRead);
  std::size_t j = blank + 1;
  while (j < chunk.size() && isAlnumChar(chunk[j])) ++j;
  std::size_t i = blank;
  while (i > 0 && isAlnumChar(chunk[i - 1])) --i;
  if (i == blank && j == blank + 1) {
    position_ += static_cast<std::int64_t>(j);
    return kSkipped;
  }
  position_ += static_cast<std::int64_t>(i);
  const std::string_view bytes = look(position_, kBlockValueBytes);
  if (bytes.size() <= 1) return kSourceEnd;
  const NotationSpan span = notationRightOf(bytes, 0, options_.widthX, false);
  std::size_t consumed = span.end;
  std::string height;
  if (options_.threeD && span.found) {
    // Whatever stands between the notation and the next number is passed over.
    std::size_t k = span.end;
    while (k < bytes.size() && !isDigitChar(bytes[k]) && bytes[k] != '.' && !isSign(bytes[k])) ++k;
    const std::size_t end = heightAt(bytes, k, 0, false, height);
    consumed = height.empty() ? bytes.size() : end + 1;
  }
  position_ += static_cast<std::int64_t>(std::max<std::size_t>(consumed, 1));
  if (!span.found) return kSkipped;
  point.notation.assign(bytes.substr(0, span.end));
  point.h = options_.threeD ? valueOf(height) : 0.0;
  point.x = point.y = 0.0;
  return kPointRead;
}

}  // namespace vdm::filetrans
