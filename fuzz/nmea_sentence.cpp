// Sentences from a receiver: splitting and checksum must stay inside the text whatever arrives, and a
// sentence that carries its own checksum must verify.
#include "gps/nmea/nmea.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double lon = 0, lat = 0, time = 0, speed = 0, direction = 0, ellipsoidal = 0, normal = 0;
  short satellites = 0;
  (void)vdm::nmea::LESERMC(text, lon, lat, time, speed, direction);
  (void)vdm::nmea::LESEGGA(text, lon, lat, ellipsoidal, normal, time, satellites);
  (void)vdm::nmea::sentenceType(text);
  const bool valid = vdm::nmea::checksumValid(text);
  if (text.find('*') == std::string_view::npos && text.find('\r') == std::string_view::npos &&
      text.find('\n') == std::string_view::npos) {
    const std::string sentence = "$" + std::string(text) + "*" + vdm::nmea::CHECKSUM(text);
    if (!vdm::nmea::checksumValid(sentence)) __builtin_trap();
  }
  (void)valid;
  return 0;
}
