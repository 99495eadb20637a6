// The separator line readers and the readers of notations with blanks on any bytes, under every
// combination of the options the first two bytes pick: they must end at the source's end without
// a crash, a hang or a bad read, and every value the number reader gives must be the whole number
// of a field of its line.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filetrans/blanknotationreader.h"
#include "filetrans/runfiles.h"
#include "filetrans/textlinereader.h"
#include "strict_number.h"

namespace {

class NoSink : public vdm::filetrans::ErrorSink {
 public:
  void errorLine(const std::string&) override {}
};

// The pieces of the text between the separators.
std::vector<std::string_view> fieldsOf(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> fields;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep)) {
    fields.push_back(text.substr(0, at));
    text.remove_prefix(at + sep.size());
  }
  fields.push_back(text);
  return fields;
}

// Every value of a point read from `line` is the number of a whole field from the read position
// on, a name in front of it or a text behind it passed over; a height may share the second
// value's field behind a blank.
void checkPoint(std::string line, const vdm::filetrans::FileOptions& o, const vdm::filetrans::PointValues& p) {
  std::string_view work = line;
  for (int skip = 1; skip < o.readPosition; ++skip) {
    const std::size_t at = work.find(o.sourceSeparator);
    strict::require(at != std::string_view::npos);
    work.remove_prefix(at + o.sourceSeparator.size());
  }
  std::string text(work);
  if (o.decimalCommaSource) std::replace(text.begin(), text.end(), ',', '.');
  std::vector<std::string_view> fields = fieldsOf(text, o.sourceSeparator);
  const std::vector<std::string_view> whole = fields;
  if (o.threeD) {
    // The height may share the second value's field behind a blank: the field's pieces at every
    // blank, and its head and tail around each blank, are readings too.
    for (const std::string_view f : whole) {
      for (const std::string_view part : strict::split(f, " ")) fields.push_back(part);
      for (std::size_t at = f.find(' '); at != std::string_view::npos; at = f.find(' ', at + 1)) {
        fields.push_back(f.substr(0, at));
        fields.push_back(f.substr(at + 1));
      }
    }
  }
  const std::string_view sep = o.sourceSeparator;
  // Swapped, x is the second value, which may share its field with the height.
  strict::require(strict::readingOfAny(o.swappedSource ? fields : whole, p.x, sep, true, true));
  strict::require(strict::readingOfAny(fields, p.y, sep, true, true));
  if (o.threeD) strict::require(strict::readingOfAny(fields, p.h, sep, true, true));
}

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
  const std::vector<std::string> sourceLines =
      strict::linesOf(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  std::unique_ptr<PointReader> lines;
  if (reader < 2) {
    lines = std::make_unique<BlankNotationLineReader>(source.file(), o, texts, record, sink, reader == 0);
  } else {
    lines = std::make_unique<TextLineSeparatorReader>(source.file(), o, texts, record, sink, reader == 3);
  }
  for (long line = 1; line <= static_cast<long>(size) + 2; ++line) {
    const int code = lines->read(point, error, line);
    if (code == kSourceEnd) return 0;
    // The separator reader of numbers reads one line a call.
    if (code == kPointRead && reader == 2) {
      strict::require(static_cast<std::size_t>(line) <= sourceLines.size());
      checkPoint(sourceLines[static_cast<std::size_t>(line - 1)], o, point);
    }
  }
  std::abort();
}
