// The longest line a line reader takes counts characters, not bytes: lines of 999, 1,000 and 1,001
// letters of two, three and four bytes, a point at their end, in every line reader of numbers.
#include "reader_fixture.h"

#include <memory>

#include "../support/reader_factory.h"

namespace vdm::filetrans {
namespace {

class LineLengthTest : public ReaderTest {};

TEST_F(LineLengthTest, ALineIsMeasuredInCharactersOfAnyWidth) {
  // The point closes each line; the letters in front of it make the line's length.
  const std::string point = " 612345.678;5712345.25";
  const std::string letters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"};  // é, €, U+1D11E
  using test::ReaderKind;
  for (const ReaderKind kind : {ReaderKind::ValuesLineSeparator, ReaderKind::ValuesLineColumn, ReaderKind::ValuesCsv}) {
    for (const std::string& letter : letters) {
      SCOPED_TRACE(testing::Message() << test::nameOf(kind) << ", letter of " << letter.size() << " bytes");
      std::string text;
      const std::size_t lengths[] = {999, 1000, 1001};
      for (const std::size_t length : lengths) {
        for (std::size_t i = point.size(); i < length; ++i) text += letter;
        // CSV reads the point from its own fields: the letters stand in a first field of their own.
        text += (test::csv(kind) ? std::string(";") + point.substr(1) : point) + "\r\n";
      }
      FileOptions o;
      if (test::csv(kind)) o.readPosition = 2;
      SourceFile source;
      ASSERT_NO_FATAL_FAILURE(openSource(source, "long.txt", text));
      RecordTexts record;
      ErrorLines sink;
      const std::unique_ptr<PointReader> reader =
          test::makeReader(kind, source.file(), source.startPosition(), o, texts_, record, sink);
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
