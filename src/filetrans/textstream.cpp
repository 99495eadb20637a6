// The stream of a source read across lines.
#include "filetrans/textstream.h"

#include <algorithm>
#include <cstring>

#include "filetrans/textparts.h"
#include "platform/system/numberfield.h"

namespace vdm::filetrans {

TextStream::TextStream(LargeFile& file, std::int64_t start, std::size_t readBytes, std::int64_t span)
    : file_(file),
      readBytes_(std::max<std::size_t>(readBytes, 1)),
      span_(span),
      base_(start),
      end_(start),
      stop_(start),
      mark_(start) {}

std::string_view TextStream::look(std::int64_t offset, std::size_t count) {
  std::size_t n = 0;
  while (n < count && has(offset + static_cast<std::int64_t>(n))) {
    // Whole reads at a time: what stands already counts at once.
    n = std::min(count, static_cast<std::size_t>(stop_ - offset));
  }
  if (n == 0) return {};
  return text(offset, offset + static_cast<std::int64_t>(n));
}

std::size_t TextStream::wideBlankAt(std::int64_t offset) {
  // A look at the bytes of a character that the reach cuts is no look behind it.
  const bool overrun = overrun_;
  const std::size_t n = blankLength(look(offset, 3), 0);
  overrun_ = overrun;
  return n;
}

std::size_t TextStream::wideCharacterAt(std::int64_t offset) {
  const bool overrun = overrun_;
  const std::size_t n = fieldCharacterLength(look(offset, 4), 0);
  overrun_ = overrun;
  return n;
}

bool TextStream::more(std::int64_t offset) {
  if (offset >= reach()) {
    overrun_ = true;
    return false;
  }
  while (offset >= end_ && !endOfFile_ && error_ == 0) {
    // The bytes in front of the mark go; the rest moves to the front of the room.
    const std::int64_t held = std::min(mark_, std::max(hold_, mark_ - kHeldLineBytes));
    const std::int64_t from = std::max(base_, std::min(held, end_));
    const auto kept = static_cast<std::size_t>(end_ - from);
    if (kept + readBytes_ > capacity_) {
      const std::size_t room = std::max(2 * capacity_, kept + readBytes_);
      auto grown = std::make_unique_for_overwrite<char[]>(room);
      if (kept > 0) std::memcpy(grown.get(), bytes_.get() + (from - base_), kept);
      bytes_ = std::move(grown);
      capacity_ = room;
    } else if (from > base_ && kept > 0) {
      std::memmove(bytes_.get(), bytes_.get() + (from - base_), kept);
    }
    base_ = from;
    long got = -1;
    // The file is read on from where the last read ended: one seek, at the first read.
    if (positioned_ || FSEEKLARGE(file_, end_, 0)) got = FREADLARGE(file_, bytes_.get() + kept, readBytes_);
    positioned_ = got >= 0;
    if (got < 0) {
      error_ = file_.error();
      break;
    }
    if (got == 0) endOfFile_ = true;
    end_ += got;
  }
  stop_ = std::min(end_, reach());
  return offset < stop_;
}

}  // namespace vdm::filetrans
