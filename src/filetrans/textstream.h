// The source of the readers of values across lines as one stream of bytes: a reader asks for the
// bytes at stream offsets and the words that stand there, and the stream reads on, in large reads,
// as far as the reader looks, so that a word is always whole however long it is. Only the bytes
// from a mark the reader moves on are kept; a reader looks at most its span (kLongestSpan unless it
// asks for more) behind its mark, and the stream ends there for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "filetrans/textparts.h"
#include "helpers/linereader.h"

namespace vdm::filetrans {

class TextStream {
 public:
  // Most bytes a reader looks at behind its mark: the longest point, from the start of its first
  // field to its last word, and the longest word or line looked through without a point.
  static constexpr std::int64_t kLongestSpan = std::int64_t{1} << 20;

  // Bytes read from the file at a time.
  static constexpr std::size_t kReadBytes = 256 * 1024;

  // `span`: the bytes a reader may look at behind its mark. A reader whose points reach
  // kLongestSpan asks for a little more, so that it can see where its last word ends and what
  // stands behind a point without a look that goes too far.
  TextStream(LargeFile& file, std::int64_t start, std::size_t readBytes = kReadBytes, std::int64_t span = kLongestSpan);

  // True when a byte stands at `offset` (at or behind the mark) before the source's end and
  // within the span of the mark.
  // Asked of every byte a reader walks: inlined however large the reader's function has grown.
  [[gnu::always_inline]] bool has(std::int64_t offset) { return offset < stop_ || more(offset); }
  // The byte at `offset`; has(offset) must be true.
  char operator[](std::int64_t offset) const { return bytes_[static_cast<std::size_t>(offset - base_)]; }
  // Up to `count` bytes from `offset` (fewer where the stream ends). Valid until the next call
  // that looks further on.
  std::string_view look(std::int64_t offset, std::size_t count);
  // The bytes [from, to); has(to - 1) must have been true.
  std::string_view text(std::int64_t from, std::int64_t to) const {
    return {bytes_.get() + (from - base_), static_cast<std::size_t>(to - from)};
  }

  // The bytes from `offset` on that stand already, without a read; has(offset) must be true.
  std::string_view held(std::int64_t offset) const { return text(offset, stop_); }

  // Bytes in front of `offset` are not looked at again; the reach moves on with it. Asked at every
  // separator a walk passes: inlined.
  [[gnu::always_inline]] void keep(std::int64_t offset) {
    mark_ = std::max(mark_, offset);
    overrun_ = false;
    stop_ = std::min(end_, reach());
  }
  // The bytes from `offset` on stay held in front of the mark too, kHeldLineBytes of them at most,
  // whatever the size of the reads: a reader that looks back to the start of a word's line (a
  // name in front of its digits) sees the same bytes wherever a read of the file ended.
  static constexpr std::int64_t kHeldLineBytes = 4096;
  void hold(std::int64_t offset) { hold_ = offset; }
  // True when a look since the last keep() went further than the span behind the mark.
  bool overrun() const { return overrun_; }
  // The offset in front of which no byte is kept.
  std::int64_t mark() const { return mark_; }
  // The offset of the first byte the stream still holds, the mark or in front of it: a look back
  // from the mark reaches no further.
  std::int64_t first() const { return base_; }
  // The offset behind which nothing can be looked at: the mark plus the span.
  std::int64_t reach() const { return mark_ + span_; }
  // The offset of the source's end, once a look has reached it; else -1.
  std::int64_t end() const { return endOfFile_ ? end_ : -1; }
  // The offset behind the last byte read from the file so far.
  std::int64_t readTo() const { return end_; }
  // The system's error number of a failed read, else 0.
  int error() const { return error_; }

  // Length of the blank at `offset`, the start of a character: a line break, or a blank as the
  // text readers know it (a space, a tab, a no-break, thin or narrow no-break space); 0 when none
  // stands there.
  std::size_t blankOrBreakAt(std::int64_t offset) {
    if (!has(offset)) return 0;
    const char c = (*this)[offset];
    if (isOneByteBlank(c) || isLineBreakByte(c)) return 1;
    if (c != '\xC2' && c != '\xE2') return 0;
    return wideBlankAt(offset);
  }
  // Bytes of the character at `offset` (has(offset) true): a well-formed UTF-8 sequence, else one.
  std::size_t characterAt(std::int64_t offset) {
    return static_cast<unsigned char>((*this)[offset]) < 0x80 ? 1 : wideCharacterAt(offset);
  }
  // The first offset from `from` on that holds neither a blank nor a line break.
  std::int64_t pastBlanksAndBreaks(std::int64_t from) {
    while (const std::size_t n = blankOrBreakAt(from)) from += static_cast<std::int64_t>(n);
    return from;
  }

 private:
  bool more(std::int64_t offset);
  std::size_t wideBlankAt(std::int64_t offset);
  std::size_t wideCharacterAt(std::int64_t offset);

  LargeFile& file_;
  std::size_t readBytes_;
  std::int64_t span_;
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::int64_t base_;  // the stream offset of bytes_[0]
  std::int64_t end_;   // the offset behind the last byte read
  std::int64_t stop_;  // the smaller of end_ and the reach
  std::int64_t mark_;
  std::int64_t hold_ = INT64_MAX;  // hold(): nothing in front of the mark unless asked
  bool endOfFile_ = false;
  bool positioned_ = false;  // the file stands at end_
  bool overrun_ = false;
  int error_ = 0;
};

}  // namespace vdm::filetrans
