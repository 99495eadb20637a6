// The block readers of numbers, values across lines by separator and by width, on any bytes opened
// as a run opens a text source, under the options the first six bytes pick (flags, the widths of
// x, y and the height from 0 to 99, the separator, from every kind the file dialog lets a user
// type, with either decimal mark, and the bytes the reader reads at a time; with flag 32 the control bytes 0x10 to 0x1F
// stand for the pieces numbers are written with, and with flag 64 each control byte 0x01 to 0x0F for a run of that many
// times 64 bytes of a description, blanks or line ends, so that a short input makes a long source):
// they must step through a source of any length as the independent model of that stream
// (tests/support/field_oracle.h) does, call by call: what they pass over between points, each
// point's values the only readings of their own words, a point that has none refused and named,
// wherever the reader's reads of the file end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "memory_source.h"
#include "reader_oracle.h"

namespace {

// The source with the bytes 0x10 to 0x1F written as the pieces numbers are written with: digit
// runs, marks, signs, a quote, a name, the separator and a line break, so that the fuzzer builds
// points of them in a few steps.
std::string withPieces(std::string_view bytes, const std::string& separator) {
  const std::string pieces[] = {"5", "12", "345",          "6789", " ",   ".",       ",",  "'",
                                "-", "+",  "\xE2\x88\x92", "\"",   "Pkt", separator, "\n", "\xC2\xA0"};
  std::string source;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x10 && b < 0x20) {
      source += pieces[b - 0x10];
    } else {
      source += c;
    }
  }
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 6) return 0;
  const unsigned flags = data[0];
  FileOptions o;
  o.threeD = flags & 1;
  o.decimalCommaSource = flags & 2;
  o.swappedSource = flags & 4;
  o.valueWindow = flags & 8;
  o.xMin = "0";
  o.yMax = "1e6";
  const bool bySeparator = flags & 16;
  o.widthX = data[1] % 100;
  o.widthY = data[2] % 100;
  o.widthH = data[3] % 100;
  o.sourceSeparator = fuzzsource::kSeparators[data[4] % std::size(fuzzsource::kSeparators)];
  const std::string_view raw(reinterpret_cast<const char*>(data + 6), size - 6);
  std::string source = (flags & 32) ? withPieces(raw, o.sourceSeparator) : std::string(raw);
  if (flags & 64) source = fuzzsource::withRuns(source);
  const std::string_view bytes = source;
  const std::string& path = fuzzsource::holding(bytes);
  RunTexts texts;
  fuzzsource::NoSink sink;
  SourceFile opened;
  const std::int64_t start = fuzzsource::openAsARun(opened, path, bytes);
  if (start < 0) return 0;
  vdm::LargeFile& file = opened.file();
  const oracle::Settings settings = fuzzsource::oracleSettingsOf(o);
  // A refused setting reads no line: the run refuses it before it starts.
  const bool refused = oracle::settingRefused(settings);
  fuzzsource::require(refused ==
                      (separatorRefusal(o.sourceSeparator, o.decimalCommaSource, false) != SeparatorRefusal::None));
  // The sixth byte: the bytes the reader reads from the file at a time, 1 to 255, or as a run does.
  BlockReader reader(file, opened.startPosition(), o, texts, sink,
                     bySeparator ? BlockReader::Kind::NumbersBySeparator : BlockReader::Kind::NumbersByWidth,
                     data[5] == 0 ? TextStream::kReadBytes : data[5]);
  PointValues point;
  std::string error;
  const std::string_view stream = bytes.substr(static_cast<std::size_t>(start));
  const auto read = [&](PointValues& p) {
    error.clear();
    return reader.read(p, error, 1);
  };
  if (!(bySeparator && refused)) {
    fuzzsource::everyStep(
        bySeparator ? oracle::acrossLinesBySeparator(stream, settings) : oracle::acrossLinesByWidth(stream, settings),
        read);
    return 0;
  }
  // Every call moves on by at least one byte, so the calls end within the source's size.
  for (std::size_t call = 0; call <= bytes.size() + 1; ++call) {
    if (reader.read(point, error, 1) == kSourceEnd) return 0;
  }
  std::abort();
}
