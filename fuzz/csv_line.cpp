// CSV lines from outside: every reader must stay inside the line, and the fields read from any line,
// written again, must read back unchanged.
#include "helpers/csv.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::string sep(1, static_cast<char>(data[0]));
  const std::string quote(1, static_cast<char>(data[1]));
  const std::string_view line(reinterpret_cast<const char*>(data) + 2, size - 2);

  const auto fields = vdm::FASTTOKENCSVARRAY(line, sep, quote, false);
  (void)vdm::FASTTOKENCSVARRAY(line, sep, quote, true);
  for (std::size_t n = 0; n <= fields.size() + 1; ++n) {
    std::size_t start = 0, end = 0, length = 0;
    if (vdm::FASTFIELDSEPLENCSV(line, sep, quote, n, start, end, length) &&
        (start > line.size() || end > line.size() || length > line.size())) {
      __builtin_trap();
    }
    (void)vdm::FASTTOKENCSVCOUNT(line, sep, quote, n);
  }
  // One empty field is written as an empty line, which holds no field: nothing to compare.
  if (sep == quote || (fields.size() == 1 && std::get<std::string>(fields[0]).empty())) {
    return 0;
  }
  for (const bool alwaysQuote : {false, true}) {
    const auto written = vdm::FASTWRITECSVARRAY(fields, sep, quote, alwaysQuote);
    if (vdm::FASTTOKENCSVARRAY(written, sep, quote, false) != fields) {
      __builtin_trap();
    }
  }
  return 0;
}
