// Bytes from a receiver through the raw-data monitor: whatever arrives, a line never grows past 83
// columns, the shown text stays bounded, and every Replace step hands over the whole shown text.
#include "gpswindows/monitorstream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vdm::gpswindows::MonitorStream;
  MonitorStream stream;
  for (std::size_t i = 0; i < size; ++i) {
    // Repeat the input so the text reaches the trimming limit even for short inputs.
    for (int round = 0; round < 8; ++round) {
      const MonitorStream::Step step = stream.take(data[i]);
      if (step.kind == MonitorStream::Step::Kind::Replace && step.text != stream.shown()) __builtin_trap();
      if (stream.columns() > MonitorStream::kLineColumns + MonitorStream::kControlColumns - 1) __builtin_trap();
      if (stream.shown().size() > MonitorStream::kTrimChars + 2 * MonitorStream::kLineColumns) __builtin_trap();
    }
    if (data[i] == 0xFF) stream.stop();
    if (data[i] == 0xFE) stream.start();
  }
  return 0;
}
