// What the object converters ask of the run that calls them, and how they end.
// Plain interface; knows nothing of windows or of the run's formats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vdm::objectfiles {

// Numbers of the run's texts the converters use (the main window's numbered texts).
inline constexpr int kTextCancelled = 6;
inline constexpr int kTextNoRecords = 23;
inline constexpr int kTextSideFile = 66;
inline constexpr int kTextNoHeights = 67;
inline constexpr int kTextDamagedShape = 77;
inline constexpr int kTextUnusableShapeType = 78;
inline constexpr int kTextWriteFailed = 90;
inline constexpr int kTextReadFailed = 93;
inline constexpr int kTextGenerateFormat = 63;
inline constexpr int kTextGenerateEmpty = 64;

class ConversionHost {
 public:
  virtual ~ConversionHost() = default;
  // Lets waiting events run when it is time to; true when the user asked the run to stop.
  virtual bool stopRequested() = 0;
  // A hint that does not end the conversion.
  virtual void hint(int text) = 0;
  // A side file read or written, for the protocol.
  virtual void sideFile(int text, const std::string& path) = 0;
  // The count of objects converted so far, for the progress display.
  virtual void progress(long count) = 0;
};

// Where an object target writes its text; false once a write has failed.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual bool write(std::string_view text) = 0;
};

// The end of a conversion: text 0 when it succeeded; otherwise the text's number and what
// stands in its "#" (a byte offset, a shape type) or behind it (a file and the system's reason).
struct Conversion {
  Conversion() = default;
  Conversion(int text, std::string detail, std::string file = {})
      : text(text), detail(std::move(detail)), file(std::move(file)) {}
  int text = 0;
  std::string detail;
  std::string file;  // the file the failure is in, when not the one the caller passed (a side file)
  bool ok() const { return text == 0; }
};

// The name of a shapefile's side file: the path with its last four characters replaced by the
// extension, in the case of the main file's own extension.
std::string sideFileName(const std::string& shpPath, const char* lowerExtension);
// What the temporary files of a shapefile target append to the target's stem at most: "_vdmtmp", a
// process number and "_" and a run number of up to ten digits each, and a suffix such as ".shx".
inline constexpr std::size_t kShapeTemporaryTailBytes = 7 + 10 + 1 + 10 + 4;
// "<stem>_vdmtmp<pid>_<n>" for the target's path without ".shp", beside it so that the renames stay
// within one file system; a stem too long to take the tail gives up its end.
std::string shapeTemporaryBase(const std::string& base);

}  // namespace vdm::objectfiles
