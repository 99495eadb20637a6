// The quick paths of the readers across lines against their full reading. A source of a plain line
// and of every line one byte away from it (each printable ASCII byte, the tab, a line break and a
// few characters beyond ASCII put in at each place, put in place of each byte, or each byte left
// out), each behind and in front of the plain line, is read twice: as the reader reads it, and with
// every line read from the lexer's tokens. Both readings must give the same codes, points and
// error lines, and note the same words with the same fates, call by call; with either decimal mark,
// every line end, no line end behind the last line, and reads of the file that end inside lines.
#include <cstdio>
#include <memory>

#include "filetrans/blanknotationreader.h"
#include "filetrans/blockreader.h"
#include "reader_fixture.h"

namespace vdm::filetrans {
namespace {

struct QuickNote {
  long call;
  std::int64_t from, to;
  WordFate fate;
  bool operator==(const QuickNote&) const = default;
};

// Each note with the call it came in.
class QuickLedger : public WordLedger {
 public:
  void note(std::int64_t from, std::int64_t to, WordFate fate) override { notes.push_back({call, from, to, fate}); }
  long call = 0;
  std::vector<QuickNote> notes;
};

// What a reader gave, call by call: each call's code, point and error line, and the words noted.
struct QuickReading {
  std::vector<std::string> answers;
  std::vector<QuickNote> notes;
  long plainLines = 0;
};

enum class Finds { ValuesByWidth, NotationsByWidth, NotationsBySeparator, SheetsBySeparator };

struct QuickSetting {
  const char* what;
  Finds finds;
  std::string plain;  // the plain line, without its line end
  FileOptions options;
};

// The bytes put in: every printable ASCII byte, the tab, both line breaks, and beyond ASCII an e
// with an acute accent, a degree sign and a no-break space in UTF-8, a no-break space of code page
// 1252 and a byte that begins no UTF-8 character.
std::vector<std::string> marksPutIn() {
  std::vector<std::string> m;
  for (char c = 0x20; c < 0x7F; ++c) m.emplace_back(1, c);
  for (const char* beyond : {"\t", "\n", "\r", "\xC3\xA9", "\xC2\xB0", "\xC2\xA0", "\xA0", "\x80"})
    m.emplace_back(beyond);
  return m;
}

// The plain line and every line one byte away from it.
std::vector<std::string> linesOneByteAway(const std::string& plain) {
  std::vector<std::string> lines = {plain};
  const std::vector<std::string> put = marksPutIn();
  for (std::size_t k = 0; k <= plain.size(); ++k) {
    for (const std::string& m : put) {
      lines.push_back(plain.substr(0, k) + m + plain.substr(k));
      if (k < plain.size()) lines.push_back(plain.substr(0, k) + m + plain.substr(k + 1));
    }
    if (k < plain.size()) lines.push_back(plain.substr(0, k) + plain.substr(k + 1));
  }
  return lines;
}

std::string callText(int code, const PointValues& p, const std::string& error) {
  char values[128];
  std::snprintf(values, sizeof values, "%a %a %a", p.x, p.y, p.h);
  return std::to_string(code) + " " + values + " [" + p.notation + "] " + error;
}

class QuickLinesTest : public ReaderTest {
 protected:
  std::unique_ptr<StreamPointReader> readerOf(const QuickSetting& s, SourceFile& source, ErrorSink& sink,
                                              std::size_t readBytes) {
    using K = BlockReader::Kind;
    const auto block = [&](K kind) {
      return std::make_unique<BlockReader>(source.file(), source.startPosition(), s.options, texts_, sink, kind,
                                           readBytes);
    };
    switch (s.finds) {
      case Finds::ValuesByWidth:
        return block(K::NumbersByWidth);
      case Finds::NotationsByWidth:
        return block(K::NotationByWidth);
      case Finds::NotationsBySeparator:
        return block(K::NotationBySeparator);
      case Finds::SheetsBySeparator:
        break;
    }
    return std::make_unique<BlankNotationBlockReader>(source.file(), source.startPosition(), s.options, texts_, sink,
                                                      true, readBytes);
  }

  QuickReading read(const QuickSetting& s, const std::string& text, bool full, std::size_t readBytes) {
    QuickReading r;
    SourceFile source;
    openSource(source, full ? "full.txt" : "quick.txt", text);
    ErrorLines sink;
    const std::unique_ptr<StreamPointReader> reader = readerOf(s, source, sink, readBytes);
    if (full) reader->readEveryLineInFull();
    QuickLedger ledger;
    EXPECT_TRUE(reader->keepLedger(&ledger));
    for (long call = 1; call < 1000000; ++call) {
      ledger.call = call;
      PointValues p;
      std::string error;
      const int code = reader->read(p, error, call);
      r.answers.push_back(callText(code, p, error));
      if (code == kSourceEnd) break;
    }
    r.notes = std::move(ledger.notes);
    r.plainLines = reader->plainLinesRead();
    return r;
  }

  // Both readings of `text` alike; where they differ, the first difference and the source around it.
  void agree(const QuickSetting& s, const std::string& text, std::size_t readBytes) {
    const QuickReading quick = read(s, text, false, readBytes);
    const QuickReading full = read(s, text, true, readBytes);
    EXPECT_EQ(full.plainLines, 0);
    std::size_t k = 0;
    while (k < quick.answers.size() && k < full.answers.size() && quick.answers[k] == full.answers[k]) ++k;
    std::size_t j = 0;
    while (j < quick.notes.size() && j < full.notes.size() && quick.notes[j] == full.notes[j]) ++j;
    if (k == quick.answers.size() && k == full.answers.size() && j == quick.notes.size() && j == full.notes.size())
      return;
    // The source around the last word both noted alike.
    const std::int64_t at = j > 0 ? quick.notes[j - 1].to : 0;
    const std::size_t from = static_cast<std::size_t>(std::max<std::int64_t>(0, at - 60));
    const auto noteText = [](const std::vector<QuickNote>& notes, std::size_t i) {
      if (i >= notes.size()) return std::string("none");
      const QuickNote& n = notes[i];
      return "call " + std::to_string(n.call) + " [" + std::to_string(n.from) + ", " + std::to_string(n.to) +
             ") fate " + std::to_string(static_cast<int>(n.fate));
    };
    ADD_FAILURE() << "answer " << k << ": quick " << (k < quick.answers.size() ? quick.answers[k] : std::string("none"))
                  << " / full " << (k < full.answers.size() ? full.answers[k] : std::string("none")) << "\nnote " << j
                  << ": quick " << noteText(quick.notes, j) << " / full " << noteText(full.notes, j)
                  << "\nsource from byte " << from << ": " << testing::PrintToString(text.substr(from, 160));
  }

  void check(const std::vector<QuickSetting>& settings) {
    for (const QuickSetting& s : settings) {
      SCOPED_TRACE(s.what);
      // The plain line is the quick path's: every such line is read by it.
      EXPECT_EQ(
          read(s, s.plain + "\r\n" + s.plain + "\n" + s.plain + "\r" + s.plain + "\r\n", false, TextStream::kReadBytes)
              .plainLines,
          4);
      const std::vector<std::string> lines = linesOneByteAway(s.plain);
      for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (const std::string& line : lines) text += line + end + s.plain + end;
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        agree(s, text, TextStream::kReadBytes);
        if (std::string(end) != "\r\n") continue;
        // No line end behind the last line, and reads that end inside lines.
        agree(s, text.substr(0, text.size() - 2), TextStream::kReadBytes);
        agree(s, text, 61);
      }
    }
  }
};

FileOptions valueOptions(int dimensions, char mark, int width = 0, bool eightBit = false) {
  return with([&](FileOptions& o) {
    o.threeD = dimensions == 3;
    o.decimalCommaSource = mark == ',';
    o.widthX = o.widthY = width;
    o.widthH = width > 0 ? 7 : 0;
    o.eightBitSource = eightBit;
  });
}

FileOptions notationOptions(int dimensions, char mark, const char* separator, int width = 0) {
  return with([&](FileOptions& o) {
    o.notationSource = 1;
    o.threeD = dimensions == 3;
    o.decimalCommaSource = mark == ',';
    o.sourceSeparator = separator;
    o.widthX = width;
  });
}

TEST_F(QuickLinesTest, ValuesByWidthReadAsTheirTokens) {
  check({
      {"2D", Finds::ValuesByWidth, "3400173.219 5300071.357", valueOptions(2, '.')},
      {"3D", Finds::ValuesByWidth, "3400173.219 5300071.357 312.456", valueOptions(3, '.')},
      {"2D, decimal comma", Finds::ValuesByWidth, "3400173,219 5300071,357", valueOptions(2, ',')},
      {"2D, widths of the words", Finds::ValuesByWidth, "3400173.219 5300071.357", valueOptions(2, '.', 11)},
      {"3D, decimal comma, widths of the words", Finds::ValuesByWidth, "3400173,219\t5300071,357 312,456",
       valueOptions(3, ',', 11)},
      {"2D, code page 1252", Finds::ValuesByWidth, " 3400173.219  5300071.357", valueOptions(2, '.', 0, true)},
  });
}

TEST_F(QuickLinesTest, NotationsByWidthReadAsTheirTokens) {
  check({
      {"2D, a name in front", Finds::NotationsByWidth, "Pt 32UMV1234512345;", notationOptions(2, '.', ";", 99)},
      {"2D, alone", Finds::NotationsByWidth, "32UMV1234512345", notationOptions(2, '.', ";")},
      {"2D, the width of the notation", Finds::NotationsByWidth, "Pt 32UMV1234512345",
       notationOptions(2, '.', ";", 15)},
      {"3D", Finds::NotationsByWidth, "Pt 32UMV1234512345 312.456;", notationOptions(3, '.', ";", 99)},
      {"3D, decimal comma", Finds::NotationsByWidth, "32UMV1234512345\t312,456", notationOptions(3, ',', ";")},
  });
}

TEST_F(QuickLinesTest, NotationsBySeparatorReadAsTheirTokens) {
  check({
      {"MGRS 2D, a name in front", Finds::NotationsBySeparator, "Pt 32UMV1234512345;", notationOptions(2, '.', ";")},
      {"MGRS 3D", Finds::NotationsBySeparator, "Pt 32UMV1234512345;312.456", notationOptions(3, '.', ";")},
      {"MGRS 2D at the comma", Finds::NotationsBySeparator, "32UMV1234512345 ,", notationOptions(2, '.', ",")},
      {"TK25 2D", Finds::SheetsBySeparator, "1010 NW1;", notationOptions(2, '.', ";")},
      {"TK25 3D, decimal comma", Finds::SheetsBySeparator, "3546 so34; 312,456;", notationOptions(3, ',', ";")},
      {"TK25 2D at the bar", Finds::SheetsBySeparator, "3546\tSE|", notationOptions(2, '.', "|")},
  });
}

}  // namespace
}  // namespace vdm::filetrans
