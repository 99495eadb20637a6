// What the text and protocol viewers make of arbitrary bytes: head and tail, whole or cut, in every
// 8-bit choice. The text never holds a NUL (the edit would end there) and never has more units than
// bytes were read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewers/textload.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkText(const vdm::viewers::ViewText& view, std::size_t bytes) {
  check(view.opened);
  check(view.text.find(u'\0') == std::u16string::npos);
  check(view.text.size() <= bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int selector = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool partial = (selector & 1) != 0;
  const vdm::viewers::EightBitChoice choice{(selector & 2) != 0, (selector & 4) != 0 ? 1251 : selector * 37};
  const vdm::viewers::ViewText head = vdm::viewers::headOf(bytes, partial, choice);
  checkText(head, bytes.size());
  checkText(vdm::viewers::tailOf(bytes, partial, selector % 8), bytes.size());
  return 0;
}
