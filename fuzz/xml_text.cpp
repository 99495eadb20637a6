// Names and descriptions from source records on their way into KML and GPX: any bytes become
// UTF-8 without the control characters XML forbids, escaped text holds no markup, and a CDATA
// inside never ends early.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filetrans/xmltext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = vdm::filetrans::xmlUtf8(bytes);
  if (!vdm::filetrans::isUtf8(utf8)) std::abort();
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') std::abort();
  }
  if (vdm::filetrans::isUtf8(bytes) && utf8.size() > bytes.size()) std::abort();
  const std::string escaped = vdm::filetrans::xmlEscaped(utf8);
  if (escaped.find_first_of("<>\"'\r") != std::string::npos) std::abort();
  const std::string cdata = "<![CDATA[" + vdm::filetrans::cdataSafe(utf8) + "]]>";
  // The only "]]>" that does not open a new section at once is the final one.
  for (auto at = cdata.find("]]>"); at != std::string::npos; at = cdata.find("]]>", at + 1)) {
    if (at + 3 != cdata.size() && cdata.compare(at + 3, 9, "<![CDATA[") != 0) std::abort();
  }
  return 0;
}
