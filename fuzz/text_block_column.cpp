// The column and block text readers on any bytes, under every combination of the options the
// first byte picks: they must end at the source's end without a crash, a hang or a bad read, and
// the column reader of numbers (without field widths) must read each line as the independent
// statement of a field's meaning (tests/support/field_oracle.h) does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textcolumnreader.h"
#include "memory_source.h"
#include "reader_oracle.h"

namespace {

class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::filetrans;
  if (size < 2) return 0;
  const unsigned flags = data[0];
  const unsigned widths = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string& path = fuzzsource::holding(bytes);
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
  // Opened as a run opens a text source, with a small read buffer: behind a byte-order mark.
  vdm::LargeFile file;
  if (!file.open(path, 4096)) std::abort();
  const std::int64_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  if (start > 0) FSEEKLARGE(file, start, 0);
  PointValues point;
  std::string error;
  if (flags & 128) {
    using Kind = BlockReader::Kind;
    const Kind kind = o.notationSource != 0 ? ((widths & 8) ? Kind::NotationBySeparator : Kind::NotationByWidth)
                                            : ((widths & 8) ? Kind::NumbersBySeparator : Kind::NumbersByWidth);
    BlockReader reader(file, start, o, texts, sink, kind);
    // Every call moves on by at least one byte, so the calls end within the source's size.
    for (std::size_t call = 0; call <= size + 1; ++call) {
      if (reader.read(point, error, 1) == kSourceEnd) return 0;
    }
    std::abort();
  }
  TextLineColumnReader reader(file, o, texts, record, sink, o.notationSource != 0);
  const bool cut = o.widthX != 0 || o.widthY != 0 || (o.threeD && o.widthH != 0);
  const oracle::Settings settings = fuzzsource::oracleSettingsOf(o);
  std::int64_t from = file.position();
  for (long line = 1;; ++line) {
    error.clear();
    const int code = reader.read(point, error, line);
    if (code == kSourceEnd) return 0;
    const std::int64_t to = file.position();
    const std::string text = fuzzsource::recordBetween(bytes, from, to);
    from = to;
    if (o.notationSource != 0 || cut || o.leadingBlanksInField || text.size() > kMaxLineChars) continue;
    const oracle::Point expected = oracle::columnLine(text, settings);
    if (code == kPointRead) {
      fuzzsource::require(expected.read && point.x == expected.x && point.y == expected.y && point.h == expected.h);
    } else if (code == kReadError || code == kErrorCopied) {
      fuzzsource::require(!expected.read && !error.empty());
    }
  }
}
