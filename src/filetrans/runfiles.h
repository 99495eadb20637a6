// The files of a file run: the source opened for reading (byte-order mark skipped), the target
// written under a temporary name beside it (or extended and cut back on failure), the program's
// protocol file, the temporary object file of runs through the object formats, and a path's extension.
// Owns the descriptors and the output buffers; knows nothing of the records they carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/linereader.h"

namespace vdm::filetrans {

inline constexpr const char* kProtocolFileName = "protocol_vdm.log";
// What a new table target's temporary name appends to the target's name at most: ".vdm", a process
// number of up to ten digits and ".dbf".
inline constexpr std::size_t kTableTemporaryTailBytes = 4 + 10 + 4;

// The last four characters of a path (its extension with the dot), in lower case.
inline std::string lowerExtension(const std::string& path) {
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return tail;
}

// The system's text for an error number, for messages that name a file.
std::string systemErrorText(int error);

// Two names of one file (hard or symbolic links, other spellings); false when either is missing.
bool sameFile(const std::string& a, const std::string& b);

// An existing file the user may not write (no write permission at all, or none for this user):
// a run refuses it as a target rather than replace it under its protection.
bool writeProtected(const std::string& path);
// The first of a target's files that is write-protected, empty when none is; a shapefile target
// also replaces the side files of the given extensions (".shx", ".dbf" ...).
std::string writeProtectedTarget(const std::string& path, const std::vector<const char*>& sideFiles = {});

// A symbolic link: a run never writes through one, whatever it points to.
bool isSymbolicLink(const std::string& path);
// The first of a target's files that is a symbolic link, empty when none is; a shapefile target
// also writes the side files of the given extensions.
std::string linkedTarget(const std::string& path, const std::vector<const char*>& sideFiles = {});

// Size and modification time of a file, to tell whether it changed while a run read it.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp stampOf(const std::string& path);

// Removes what runs killed before their end left behind: the temporary names of the target
// `targetPath` (its text, table and shapefile targets) and the temporary object files in the
// user-data folder `userFolder`. Only names of this program's own pattern whose process is gone.
void removeLeftovers(const std::string& targetPath, const std::string& userFolder);

// The source of a text, CSV, shapefile or Generate run.
class SourceFile {
 public:
  enum class Open { Ok, CannotOpen, NotRegular, Empty, WideText };
  // Opens for reading; a text source skips a UTF-8 byte-order mark, and one in UTF-16 (found as the
  // text viewer finds it) or UTF-32 is refused: its zero bytes would make every line no number.
  // `error` gets the system's reason when the file cannot be opened, and the name of the encoding
  // found ("UTF-16 LE", "UTF-32 BE" ...) when it is refused for its encoding. `bufferBytes` is the
  // read buffer's size; a run's is a megabyte.
  Open open(const std::string& path, bool textSource, std::string& error, std::size_t bufferBytes = 1 << 20);
  LargeFile& file() { return file_; }
  // Byte position at which reading starts: 3 behind a byte-order mark, else 0.
  std::int64_t startPosition() const { return start_; }
  // A text source in the data files' 8-bit code page: from its first byte beyond ASCII on, however
  // far into the file that stands, its bytes are no UTF-8. A text of ASCII alone, or one with a
  // byte-order mark, is UTF-8.
  bool eightBit() const { return eightBit_; }
  // A text source holding a byte beyond ASCII (in UTF-8 or in the 8-bit code page).
  bool beyondAscii() const { return beyondAscii_; }
  void close() { file_.close(); }

 private:
  LargeFile file_;
  std::int64_t start_ = 0;
  bool eightBit_ = false;
  bool beyondAscii_ = false;
};

// What an existing text target that a run would append to is written in, decided as a text
// source's encoding is: a UTF-8 byte-order mark or well-formed UTF-8 beyond ASCII is UTF-8, other
// bytes beyond ASCII are the 8-bit code page, UTF-16 and UTF-32 are wide (`wide` gets the
// encoding's name). None for a file of ASCII alone, an empty or a missing one: it reads the same
// in either encoding.
enum class TargetBytes { None, Utf8, EightBit, Wide };
TargetBytes existingTargetBytes(const std::string& path, std::string& wide);

// The target of a run. A new target is written under a temporary name in its own folder and
// takes its real name only at commit(), so a failed run never leaves half a file behind; an
// extended target is appended to and cut back to its old length by discard().
class TargetFile {
 public:
  TargetFile() = default;
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Creates (or, with `extend` and an existing file, opens for appending) the target; false
  // with the system's reason in failure().
  bool open(const std::string& path, bool extend);
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Appends bytes through the output buffer; false once any write has failed.
  bool write(std::string_view bytes);
  bool failed() const { return !failure_.empty(); }
  // The system's reason of the first failure, empty while all went well.
  const std::string& failure() const { return failure_; }
  // Bytes written so far by this run (the extended file's old length not counted).
  std::int64_t bytesWritten() const { return written_; }
  // Writes what is buffered, syncs, closes and gives the file its name; false (and the file
  // discarded) when any of it fails.
  bool commit();
  // Leaves the target as it was before the run: the temporary file removed, an extended file
  // cut back to its old length.
  void discard();

 private:
  bool flush();
  void fail(int error);

  int fd_ = -1;
  std::string path_;
  std::string temporary_;  // empty when the target itself is extended
  bool extended_ = false;  // an existing target is being appended to
  std::int64_t oldLength_ = 0;
  std::int64_t written_ = 0;
  std::string buffer_;
  std::string failure_;
};

// The protocol file "protocol_vdm.log". The first successful opening of a program run starts a
// new protocol; every later one appends, also after a failed opening in between.
class ProtocolFile {
 public:
  ProtocolFile() = default;
  ~ProtocolFile();
  ProtocolFile(const ProtocolFile&) = delete;
  ProtocolFile& operator=(const ProtocolFile&) = delete;

  static std::string pathIn(const std::string& folder) { return folder + kProtocolFileName; }
  // Opens the protocol in `folder` (ending in "/"), creating the folder when needed; a protocol
  // that is a symbolic link is refused.
  bool open(const std::string& folder);
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Size of the open protocol in bytes.
  std::int64_t size() const;
  // Appends UTF-8 text, converted to the ANSI code page, as it stands (no line end added).
  bool write(std::string_view text);
  // Appends one line and CR LF.
  bool writeLine(std::string_view line);
  bool failed() const { return failed_; }
  // Closes; false when a write or the close failed since the opening.
  bool close();
  // Whether this program run has opened a protocol yet (tests start from a fresh program).
  static bool openedBefore();
  static void forgetOpenedBefore();

 private:
  int fd_ = -1;
  std::string path_;
  bool failed_ = false;
};

// The temporary object file of a run through the object formats: a name of its own per run and
// program instance, in the user-data folder, removed when closed.
class TemporaryObjectFile {
 public:
  TemporaryObjectFile() = default;
  ~TemporaryObjectFile() { close(); }
  TemporaryObjectFile(const TemporaryObjectFile&) = delete;
  TemporaryObjectFile& operator=(const TemporaryObjectFile&) = delete;

  bool create(const std::string& folder);
  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  const std::string& path() const { return path_; }
  void close();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace vdm::filetrans
