// A text kept beyond the bytes it was read from: a short one in place, a longer one in a string, so
// that the notations and words a reader keeps a point at a time cost no string's assignment.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vdm::filetrans {

class ShortText {
 public:
  std::string_view view() const { return size_ <= kShort ? std::string_view(short_, size_) : std::string_view(long_); }
  operator std::string_view() const { return view(); }
  void assign(std::string_view text) {
    size_ = text.size();
    if (size_ <= kShort) {
      std::memcpy(short_, text.data(), size_);
    } else {
      long_.assign(text);
    }
  }
  // `text` behind one blank.
  void appendBehindBlank(std::string_view text) {
    const std::size_t size = size_ + 1 + text.size();
    if (size <= kShort) {
      short_[size_] = ' ';
      std::memcpy(short_ + size_ + 1, text.data(), text.size());
    } else {
      if (size_ <= kShort) long_.assign(short_, size_);
      long_ += ' ';
      long_ += text;
    }
    size_ = size;
  }

 private:
  static constexpr std::size_t kShort = 32;
  char short_[kShort] = {};
  std::size_t size_ = 0;
  std::string long_;
};

}  // namespace vdm::filetrans
