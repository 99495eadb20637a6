// Encoding detection and conversions on arbitrary bytes: the kind is always one of the seven, text found to be
// UTF-8 survives the way through UTF-16, and every conversion to UTF-8 yields well-formed UTF-8 (code page 2 to 2
// would copy the bytes unchanged, so UTF-8 input is taken as 65001).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "helpers/codepages.h"
#include "helpers/letters.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool wellFormedUtf8(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return vdm::ISSTRUTF8(text) != vdm::kTextNone;
  }
  return true;
}

// Bytes of a multi-byte sequence cut off by the end of the text.
std::size_t cutOffTail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if (c >= 0xC0) {
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      return length > back ? back : 0;
    }
    if (c < 0x80) return 0;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const int kind = vdm::TESTCODETYP(bytes);
  check(kind >= vdm::kText8Bit && kind <= vdm::kTextUtf16BeBom);

  if (vdm::ISSTRUTF8(bytes) == vdm::kTextUtf8) {
    const std::string back = vdm::CONVUNICODE2ANSI(vdm::CONVUTF82UNICODE(bytes), vdm::kCodePageUtf8);
    const std::size_t complete = bytes.size() - cutOffTail(bytes);
    check(back.compare(0, complete, bytes.substr(0, complete)) == 0);
  }

  for (const vdm::CodePageArg& codePage :
       {vdm::CodePageArg{1252}, vdm::CodePageArg{1251}, vdm::CodePageArg{vdm::kCodePageOem}, vdm::CodePageArg{932},
        vdm::CodePageArg{65001}, vdm::CodePageArg{std::string("el")}}) {
    check(wellFormedUtf8(vdm::CONVANSI2UTF8(bytes, codePage)));
  }
  for (bool bigEndian : {false, true}) {
    const std::u16string wide = vdm::utf16FromBytes(bytes, bigEndian);
    check(wellFormedUtf8(vdm::CONVUNICODE2ANSI(wide, vdm::kCodePageUtf8)));
    check(vdm::CONVUNICODE2ANSI(wide, 1252).size() <= wide.size());
  }

  if (size >= 4) {
    const std::uint32_t options = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                  (static_cast<std::uint32_t>(data[2]) << 16) |
                                  (static_cast<std::uint32_t>(data[3]) << 24);
    const std::uint32_t known = options & 0x007F1FFF;
    const std::string selected = vdm::FASTANSISELECT(bytes.substr(4), known);
    check(known == 0 || wellFormedUtf8(selected));
  }
  return 0;
}
