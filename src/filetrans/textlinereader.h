// Readers of text sources with one point per line and the values divided by a separator: two
// numbers (and a height in 3D), or one notation text (and a height).
// Reads through the run's source file; knows nothing of targets or of the transformation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filetrans/linereaderbase.h"

namespace vdm::filetrans {

class TextLineSeparatorReader : public LineReaderBase {
 public:
  // `notation` reads one notation text per line instead of two numbers.
  TextLineSeparatorReader(LargeFile& file, const FileOptions& options, const RunTexts& texts, RecordTexts& record,
                          ErrorSink& errors, bool notation, LineFilter filter = {});
  int read(PointValues& point, std::string& errorLine, long counter) override;

 private:
  int readNumbers(PointValues& point, std::string& errorLine, long counter);
  int readNotation(PointValues& point, std::string& errorLine, long counter);

  // The steps of readNumbers().
  enum class Failure { None, NotANumber, Outside };
  struct LineValues {
    std::optional<double> x, y, height;  // as the line holds them (swapped or not)
    std::size_t end = 0;                 // behind the last value read
  };
  // Where the fields from the read position on begin in `line`.
  std::size_t fieldsFromReadPosition(std::string_view line) const;
  // Keeps why the fields on either side of the separator at `s` are no values.
  void refusedAroundSeparator(std::string_view rest, std::size_t s, char mark);
  // The values of `rest` (its copy `work` and the text as written, `written`, for the text pieces),
  // whose first separator stands at `s`, into `values`.
  Failure readValues(std::string_view rest, std::string_view work, std::string_view written, std::size_t s, char mark,
                     LineValues& values);
  // The value of the field behind a separator, from `from` on; `end` gets where its number ends.
  bool valueBehind(std::string_view rest, std::size_t from, char mark, std::optional<double>& value, std::size_t& end);
  // y and the height from the one field at `yField` that holds both, parted by a blank.
  Failure splitYAndHeight(std::string_view rest, std::size_t yField, char mark, LineValues& values);
  // The point's name and description from their fields.
  void takePointTexts();
  // The whole line as the text in front of a point, the other pieces empty.
  void lineAsTextInFront();

  bool notation_;
  ValueWindow window_;
  std::string work_;         // the working text
  std::string writtenWork_;  // the working text as written, for the text pieces
};

}  // namespace vdm::filetrans
