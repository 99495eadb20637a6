// The longest line a line reader takes counts characters, not bytes: lines of 999, 1,000 and 1,001
// letters of two, three and four bytes, a point at their end, in every line reader of numbers.
#include "reader_fixture.h"
#include "filetrans/csvreader.h"
#include "filetrans/textcolumnreader.h"
#include "filetrans/textlinereader.h"

namespace vdm::filetrans {
namespace {

class LineLengthTest : public ReaderTest {};

TEST_F(LineLengthTest, ALineIsMeasuredInCharactersOfAnyWidth) {
  // The point closes each line; the letters in front of it make the line's length.
  const std::string point = " 612345.678;5712345.25";
  const std::string letters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"};  // é, €, U+1D11E
  enum class Kind { Separator, Columns, Csv };
  for (const Kind kind : {Kind::Separator, Kind::Columns, Kind::Csv}) {
    for (const std::string& letter : letters) {
      SCOPED_TRACE(testing::Message() << "reader " << int(kind) << ", letter of " << letter.size() << " bytes");
      std::string text;
      const std::size_t lengths[] = {999, 1000, 1001};
      for (const std::size_t length : lengths) {
        for (std::size_t i = point.size(); i < length; ++i) text += letter;
        // CSV reads the point from its own fields: the letters stand in a first field of their own.
        text += (kind == Kind::Csv ? std::string(";") + point.substr(1) : point) + "\r\n";
      }
      FileOptions o;
      o.bySeparator = kind != Kind::Columns;
      SourceFile source;
      ASSERT_NO_FATAL_FAILURE(openSource(source, "long.txt", text));
      RecordTexts record;
      ErrorLines sink;
      std::unique_ptr<PointReader> reader;
      if (kind == Kind::Separator) {
        reader = std::make_unique<TextLineSeparatorReader>(source.file(), o, texts_, record, sink, false);
      } else if (kind == Kind::Columns) {
        reader = std::make_unique<TextLineColumnReader>(source.file(), o, texts_, record, sink, false);
      } else {
        o.source = SourceFormat::Csv;
        o.readPosition = 2;
        reader = std::make_unique<CsvPointReader>(source.file(), o, texts_, record, sink, false);
      }
      for (long line = 1; line <= 3; ++line) {
        SCOPED_TRACE(line);
        PointValues p;
        std::string error;
        const int code = reader->read(p, error, line);
        if (line < 3) {
          EXPECT_EQ(code, kPointRead) << error;
          EXPECT_DOUBLE_EQ(p.x, 612345.678);
          EXPECT_DOUBLE_EQ(p.y, 5712345.25);
        } else {
          EXPECT_EQ(code, kReadError);
          EXPECT_EQ(error, texts_[kTextLine] + " 3: " + texts_[kTextLineTooLong]);
        }
      }
      PointValues p;
      std::string error;
      EXPECT_EQ(reader->read(p, error, 4), kSourceEnd);
    }
  }
}

}  // namespace
}  // namespace vdm::filetrans
