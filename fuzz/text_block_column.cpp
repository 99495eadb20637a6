// The column and block text readers on any bytes, under every combination of the options the
// first byte picks: they must end at the source's end without a crash, a hang or a bad read, and
// (without field widths) every value of a point must be the whole number of a field.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textcolumnreader.h"
#include "strict_number.h"

namespace {

class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

// Every value of the point is the number of a whole field of `text` (a name in front of it passed
// over, and with `behind` a text behind it): the fields lie between blanks, tabs, semicolons
// and commas (and line breaks and `sep`), or only between `sep` and line breaks.
void checkPoint(std::string text, const vdm::filetrans::FileOptions& o, const vdm::filetrans::PointValues& p,
                std::string_view sep, bool behind) {
  if (o.decimalCommaSource) std::replace(text.begin(), text.end(), ',', '.');
  const std::string parts = std::string(" \t;,\r\n") + std::string(sep);
  std::vector<std::string_view> fields = strict::split(text, parts);
  if (!sep.empty()) {
    for (const std::string_view f : strict::split(text, std::string(sep) + "\r\n")) fields.push_back(f);
  }
  const std::string_view marks = sep.empty() ? std::string_view(" \t;,") : sep;
  strict::require(strict::readingOfAny(fields, p.x, marks, true, behind));
  strict::require(strict::readingOfAny(fields, p.y, marks, true, behind));
  if (o.threeD) strict::require(strict::readingOfAny(fields, p.h, marks, true, behind));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 2) return 0;
  const unsigned flags = data[0];
  const unsigned widths = data[1];
  static const std::string path = "/tmp/vdm_fuzz_text_" + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  FileOptions o;
  o.threeD = flags & 1;
  o.decimalCommaSource = flags & 2;
  o.leadingBlanksInField = flags & 4;
  o.textTakeOver = flags & 8;
  o.notationSource = (flags & 16) ? 1 : 0;
  o.swappedSource = flags & 32;
  o.valueWindow = flags & 64;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = true;
  o.pointNamePosition = 2;
  o.readPosition = static_cast<int>(widths & 3);
  o.widthX = static_cast<int>(widths >> 4);
  o.widthY = static_cast<int>((widths >> 2) & 3) * 3;
  o.widthH = static_cast<int>(widths & 7);
  RunTexts texts;
  RecordTexts record;
  NoSink sink;
  SourceFile source;
  std::string reason;
  if (source.open(path, true, reason) != SourceFile::Open::Ok) return 0;
  PointValues point;
  std::string error;
  if (flags & 128) {
    using Kind = BlockReader::Kind;
    const Kind kind = o.notationSource != 0 ? ((widths & 8) ? Kind::NotationBySeparator : Kind::NotationByWidth)
                                            : ((widths & 8) ? Kind::NumbersBySeparator : Kind::NumbersByWidth);
    BlockReader reader(source.file(), source.startPosition(), o, texts, sink, kind);
    const bool cut = o.widthX != 0 || o.widthY != 0 || (o.threeD && o.widthH != 0);
    const bool check = kind == Kind::NumbersBySeparator || (kind == Kind::NumbersByWidth && !cut);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    // Every call moves on by at least one byte, so the calls end within the source's size.
    for (std::size_t call = 0; call <= size + 1; ++call) {
      const int code = reader.read(point, error, 1);
      if (code == kSourceEnd) return 0;
      if (code == kPointRead && check) {
        checkPoint(text, o, point, kind == Kind::NumbersBySeparator ? ";" : "", true);
      }
    }
    std::abort();
  }
  TextLineColumnReader reader(source.file(), o, texts, record, sink, o.notationSource != 0);
  const std::vector<std::string> lines =
      strict::linesOf(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  const bool cut = o.widthX != 0 || o.widthY != 0 || (o.threeD && o.widthH != 0);
  for (long line = 1;; ++line) {
    const int code = reader.read(point, error, line);
    if (code == kSourceEnd) return 0;
    if (code == kPointRead && o.notationSource == 0 && !cut) {
      strict::require(static_cast<std::size_t>(line) <= lines.size());
      const std::string& text = lines[static_cast<std::size_t>(line - 1)];
      const std::size_t skip = std::min(text.size(), static_cast<std::size_t>(std::max(0, o.readPosition - 1)));
      checkPoint(text.substr(skip), o, point, "", false);
    }
  }
}
