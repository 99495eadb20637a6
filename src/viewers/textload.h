// Reading what the text and protocol viewers show: the head or the tail of a file, at most
// kViewBytes of it, cut to whole lines and decoded to UTF-16 from 8-bit, UTF-8 or UTF-16 text.
// Owns no window; reads the file in one bounded read, however large the file is.
#pragma once

#include <cstddef>
#include <string>

namespace vdm::viewers {

inline constexpr std::size_t kViewBytes = 0x20000;  // bytes shown at most

// How 8-bit text is read: in the OEM code page, or in a typed code page (the data files' ANSI
// code page when the number names none).
struct EightBitChoice {
  bool oem = false;
  int codePage = 0;
};

struct ViewText {
  bool opened = false;   // false: the file could not be opened; nothing else is set
  bool partial = false;  // the file holds more than is shown
  int kind = 0;          // the encoding kind of the bytes read (codepages.h); 0 when none were read
  std::u16string text;   // whole lines, without the line end of the last one; NUL shown as blank
};

// The first kViewBytes of the file; a longer one ends with the last line that ends within them.
ViewText loadHead(const std::string& file, const EightBitChoice& choice, std::size_t limit = kViewBytes);
// The last kViewBytes of the file, starting with the first whole line among them and ending with
// the last line that has a line end. 8-bit text is read in the ANSI code page.
ViewText loadTail(const std::string& file, std::size_t limit = kViewBytes);

// The same on bytes already read: `partial` tells that the file holds more than `bytes`; for the
// tail, `kind` is the kind found from the file's start (0: found from the bytes).
ViewText headOf(const std::string& bytes, bool partial, const EightBitChoice& choice);
ViewText tailOf(const std::string& bytes, bool partial, int kind);

// The label of a kind: "---", "OEM", "ANSI", "UTF8" or "UTF16".
std::string charsetLabel(int kind, bool oem);

// Decodes a sample of bytes of a kind (a byte-order mark is dropped) to UTF-16.
std::u16string decodeBytes(const std::string& bytes, int kind, const EightBitChoice& choice);

}  // namespace vdm::viewers
