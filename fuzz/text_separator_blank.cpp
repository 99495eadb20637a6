// The separator line readers and the readers of notations with blanks on any bytes, under every
// combination of the options the first two bytes pick: they must end at the source's end without
// a crash, a hang or a bad read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "filetrans/blanknotationreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textlinereader.h"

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
  const unsigned more = data[1];
  static const std::string path = "/tmp/vdm_fuzz_sepblank_" + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  static const char* const kSeparators[] = {";", " ", "\t", ",", "::", "; "};
  FileOptions o;
  o.threeD = flags & 1;
  o.decimalCommaSource = flags & 2;
  o.textTakeOver = flags & 4;
  o.valueTakeOver = flags & 8;
  o.swappedSource = flags & 16;
  o.valueWindow = flags & 32;
  o.xMin = "0";
  o.yMax = "1e6";
  o.pointTexts = true;
  o.pointNamePosition = static_cast<int>(more & 7);
  o.pointDescriptionPosition = 3;
  o.sourceSeparator = kSeparators[(more >> 3) % 6];
  o.readPosition = static_cast<int>((more >> 6) & 3);
  o.widthX = static_cast<int>((flags >> 6) * 4);
  o.widthH = static_cast<int>(more & 7);
  RunTexts texts;
  RecordTexts record;
  NoSink sink;
  SourceFile source;
  std::string reason;
  if (source.open(path, true, reason) != SourceFile::Open::Ok) return 0;
  PointValues point;
  std::string error;
  const unsigned reader = (flags >> 6) & 3;
  if ((more & 0x80) && reader < 2) {
    BlankNotationBlockReader blocks(source.file(), source.startPosition(), o, reader == 0);
    // Every call moves on by at least one byte, so the calls end within the source's size.
    for (std::size_t call = 0; call <= size + 1; ++call) {
      if (blocks.read(point, error, 1) == kSourceEnd) return 0;
    }
    std::abort();
  }
  std::unique_ptr<PointReader> lines;
  if (reader < 2) {
    lines = std::make_unique<BlankNotationLineReader>(source.file(), o, texts, record, sink, reader == 0);
  } else {
    lines = std::make_unique<TextLineSeparatorReader>(source.file(), o, texts, record, sink, reader == 3);
  }
  for (long line = 1; line <= static_cast<long>(size) + 2; ++line) {
    if (lines->read(point, error, line) == kSourceEnd) return 0;
  }
  std::abort();
}
