// The block readers of numbers, values across lines by separator and by width, on any bytes opened
// as a run opens a text source, under the options the first six bytes pick (flags, the widths of
// x, y and the height from 0 to 99, and the separator, from every kind the file dialog lets a user
// type, with either decimal mark; with flag 32 the control bytes 0x10 to 0x1F stand for the pieces
// numbers are written with): they must step through a short source as the independent model of
// that stream (tests/support/field_oracle.h) does, call by call: what they pass over between
// points, each point's values the only readings of their own words, a point that has none refused
// and named; a longer source by separator whose points stand close together as the model reads
// it, point by point, however the reader cuts it into pieces to look at (a description of
// many-byte letters in front of a point takes a line to a piece's end); and end at any longer
// source's end without a crash, a hang or a bad read.
#include <algorithm>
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

// Whether a reader that looks at a stream a piece at a time sees each point of it whole in the
// piece that starts at the point's line: on every line the first separator stands within the
// look-ahead of the line's start, each further one and the line's end within a point's value
// bytes of the one in front, with no blank between, in 3D at least two of them, a line without
// one shorter than those bytes, and no gap of blanks and line ends as long. (A
// point whose separator lies beyond that piece is looked for in a later piece, which may start
// within the text in front of it.)
bool pointsClose(std::string_view stream, std::string_view sep, bool threeD) {
  const std::size_t most = notationoracle::kValueBytes;
  std::size_t run = 0;
  for (const char c : stream) {
    run = oracle::white(c) ? run + 1 : 0;
    if (run >= most) return false;
  }
  for (std::size_t begin = 0; begin < stream.size();) {
    const std::size_t end = std::min(stream.size(), stream.find_first_of("\r\n", begin));
    const std::string_view line = stream.substr(begin, end - begin);
    std::size_t last = line.find(sep);
    if (last == std::string_view::npos && line.size() >= most) return false;
    if (last != std::string_view::npos) {
      if (last + sep.size() >= oracle::kStreamLookAhead) return false;
      // Values behind the first separator stand alone in their fields: nothing behind a value on
      // its line that a piece could end in.
      const std::string_view behind = line.substr(last + sep.size());
      if (behind.substr(0, behind.find_last_not_of(" \t") + 1).find_first_of(" \t") != std::string_view::npos) {
        return false;
      }
      // In 3D the height stands on its point's line too.
      if (threeD && behind.find(sep) == std::string_view::npos) return false;
      for (std::size_t at = line.find(sep, last + sep.size()); at != std::string_view::npos;
           at = line.find(sep, at + sep.size())) {
        if (at - last >= most) return false;
        last = at;
      }
      if (line.size() - last >= most) return false;
    }
    begin = end + 1;
  }
  return true;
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
  const std::string source = (flags & 32) ? withPieces(raw, o.sourceSeparator) : std::string(raw);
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
  BlockReader reader(file, opened.startPosition(), o, texts, sink,
                     bySeparator ? BlockReader::Kind::NumbersBySeparator : BlockReader::Kind::NumbersByWidth);
  PointValues point;
  std::string error;
  const std::string_view stream = bytes.substr(static_cast<std::size_t>(start));
  const auto read = [&](PointValues& p) {
    error.clear();
    return reader.read(p, error, 1);
  };
  if (stream.size() < oracle::kStreamLookAhead && !(bySeparator && refused)) {
    fuzzsource::everyStep(
        bySeparator ? oracle::acrossLinesBySeparator(stream, settings) : oracle::acrossLinesByWidth(stream, settings),
        read);
    return 0;
  }
  // A longer stream by separator whose points stand close together: the reader looks at it a
  // piece at a time, but reads every point as the model does, wherever a piece ends.
  const std::string separator = o.sourceSeparator.empty() ? std::string(";") : o.sourceSeparator;
  if (bySeparator && !refused && pointsClose(stream, separator, o.threeD)) {
    fuzzsource::everyPointStep(oracle::acrossLinesBySeparator(stream, settings), stream.size(), read);
    return 0;
  }
  // Every call moves on by at least one byte, so the calls end within the source's size.
  for (std::size_t call = 0; call <= bytes.size() + 1; ++call) {
    if (reader.read(point, error, 1) == kSourceEnd) return 0;
  }
  std::abort();
}
