// The raw-data monitor's line making: received bytes become display lines, control characters
// their code in brackets, a line ending after CR LF or after 80 columns, and the shown text is
// kept below 16 KB by dropping whole lines from its front. Owns the pending line and a copy of the
// shown text; knows nothing of widgets (the window applies what each byte asks for).
#pragma once

#include <cstddef>
#include <string>

namespace vdm::gpswindows {

class MonitorStream {
 public:
  static constexpr int kLineColumns = 80;
  static constexpr int kControlColumns = 4;  // "[", two digits, "]"
  static constexpr std::size_t kTrimChars = 16384;
  static constexpr std::size_t kKeepFromChar = 4096;  // the kept text starts behind a CR LF after this

  // What the display has to do after one byte.
  struct Step {
    enum class Kind { None, Append, Replace } kind = Kind::None;
    std::string text;  // the line to append (ending in CR LF), or the whole new text (bytes, cp1252)
  };

  // Takes one byte; a pending line is shown only when the byte after it arrives.
  Step take(unsigned char c);
  // Stopped: bytes are ignored, the pending line and the shown text stay.
  void stop() { active_ = false; }
  // Started again: the pending line and the shown text are emptied; the line flags stay.
  void start();

  bool active() const { return active_; }
  const std::string& pending() const { return line_; }
  int columns() const { return columns_; }
  // The text as the display holds it, lines ending in CR LF.
  const std::string& shown() const { return shown_; }

  // The text without its oldest lines: everything behind the first CR LF that starts at or after
  // kKeepFromChar; empty when there is none.
  static std::string trimmed(const std::string& text);

 private:
  bool lineDone_ = false;
  bool crRead_ = false;
  bool active_ = true;
  std::string line_;
  int columns_ = 0;
  std::string shown_;
};

}  // namespace vdm::gpswindows
