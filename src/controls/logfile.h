// A line-oriented text log file: opens or creates it, appends text with an optional time and date in front
// and CR LF behind, reads lines, moves in the file and keeps the last operating-system error.
// Owns its file; knows nothing of what is logged.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace vdm {

class GCSLOGFILE {
 public:
  // Opens `fileName` for appending (shared with other processes), or creates it empty when it does not
  // exist or `append` is false. ISOPEN and LASTERROR tell how that went.
  explicit GCSLOGFILE(const std::string& fileName = "Test.log", bool lineEnd = true, bool date = false,
                      bool time = false, bool append = true, std::uint32_t maxLineLength = 256);
  ~GCSLOGFILE();
  GCSLOGFILE(const GCSLOGFILE&) = delete;
  GCSLOGFILE& operator=(const GCSLOGFILE&) = delete;

  // Puts "hh:mm:ss " and/or "yyyymmdd " (time first) in front of the pending text, the text and, with the
  // line-end flag, CR LF behind it, and appends the whole. What cannot be written stays pending for the
  // next WRITE or CLOSE.
  bool WRITE(const std::string& text = {});
  // Appends the text and CR LF, without prefix and without touching the pending text.
  bool WRITELINE(const std::string& text = {});
  // The next line from the current position, at most the maximum line length; the rest of a longer line
  // is passed over.
  std::string READLINE();
  // Lines from the current position to the end; the position is then at the end.
  long LINECOUNT();
  void GOTOP();
  void GOBOTTOM();
  // origin 0 start, 1 current position, 2 end; true unless the new position is at the end.
  bool SEEK(std::int64_t offset, int origin = 1);
  bool EOF_() const;
  std::int64_t SIZE();  // the position is then at the end
  const std::string& FILENAME() const { return fileName_; }
  const std::string& BUFFER() const { return pending_; }
  bool ISOPEN() const { return open_; }
  int LASTERROR() const { return lastError_; }
  // Writes pending text once, flushes to disk and closes; true when closed or not open.
  bool CLOSE();

  // The clock for the time and date prefix; the local time unless a test sets another.
  void setClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }

 private:
  bool writeAtEnd(const std::string& bytes);

  int fd_ = -1;
  std::string fileName_;
  std::string pending_;
  bool lineEnd_;
  bool date_;
  bool time_;
  bool open_ = false;
  int lastError_ = 0;
  std::uint32_t maxLineLength_;
  std::function<std::tm()> clock_;
};

}  // namespace vdm
