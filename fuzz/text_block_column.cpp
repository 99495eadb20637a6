// The column and block text readers on any bytes, under every combination of the options the
// first byte picks: they must end at the source's end without a crash, a hang or a bad read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "filetrans/blockreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textcolumnreader.h"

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
    // Every call moves on by at least one byte, so the calls end within the source's size.
    for (std::size_t call = 0; call <= size + 1; ++call) {
      if (reader.read(point, error, 1) == kSourceEnd) return 0;
    }
    std::abort();
  }
  TextLineColumnReader reader(source.file(), o, texts, record, sink, o.notationSource != 0);
  for (long line = 1; reader.read(point, error, line) != kSourceEnd; ++line) {
  }
  return 0;
}
