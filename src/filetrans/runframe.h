// What every run of the file engine shares, whatever reads and writes its files: the window it
// reports to (RunHost), its folders and result, the clock of its display and events, the sounds and
// messages of its end and of its protocol. The file run and the shapefile run both build on it.
#pragma once

#include <chrono>
#include <string>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"

namespace vdm::filetrans {

// What a run asks of the window that drives it. Every hook has a harmless default, so a batch
// run or a benchmark can drive a run without a window.
class RunHost {
 public:
  enum class Answer { Yes, No, Cancel };
  virtual ~RunHost() = default;
  // Lets waiting events run; called on a clock, not per record.
  virtual void processEvents() {}
  // The user asked the run to stop (read after each processEvents).
  virtual bool stopRequested() const { return false; }
  virtual void showError(const std::string& /*text*/, const std::string& /*sound*/) {}
  virtual void showSuccess(const std::string& /*text*/) {}
  // The text of the last error shown, for the protocol of a run that could not start.
  virtual std::string lastError() const { return {}; }
  // At most every display tick: the source point as read, the target point, the progress text. The
  // values stand in the order each side's system shows them, as the window's fields take them.
  virtual void display(const PointValues& /*source*/, const PointValues& /*target*/, const std::string& /*progress*/) {}
  // The same tick before any point of the run has been transformed: the progress text alone.
  virtual void displayProgress(const std::string& /*progress*/) {}
  // KML and GPX take geographic WGS 84 degrees: may the target side be switched? With Yes the
  // host switches it and updates the target selection and form in `options`.
  virtual Answer askGeographicTarget(FileOptions& /*options*/) { return Answer::No; }
  // Locks (false) and unlocks (true) the window and its tools around the run.
  virtual void access(bool /*allowed*/) {}
  virtual void sound(const std::string& /*alias*/) {}
  // The protocol's head of a run: files and systems.
  virtual std::string protocolHeader() const { return {}; }
  // A report of the library's extra parameters is shown (asked once, when the run starts): the run
  // then computes them for the point of each display tick, and only for it, and calls
  // refreshExtraParameters right after that point's display.
  virtual bool extraParametersShown() const { return false; }
  virtual void refreshExtraParameters() {}
};

struct RunFolders {
  std::string protocol;  // folder of the protocol file, ending in "/"
  std::string user;      // the user-data folder (temporary object file), ending in "/"
};

struct RunResult {
  bool started = false;  // the files opened and the record loop was reached
  bool stopped = false;  // ended by a stop request
  bool failed = false;   // a file could not be opened, read or written
  long points = 0;       // transformed points
  long errors = 0;       // records counted as errors (a stop counts as one)
  std::string message;   // the end message or the failure shown
};

// Seconds between two refreshes of the display, and between two passes of waiting events.
inline constexpr int kDisplayTickMs = 500;
inline constexpr int kEventSliceMs = 40;

// The system sounds of a run: with an error shown, and at a clean end.
inline constexpr const char* kSoundHand = "SystemHand";
inline constexpr const char* kSoundAsterisk = "SystemAsterisk";

// The end message's count of transformed points: "1 point transformed", "2 points transformed".
std::string endMessage(const RunTexts& texts, long points);

// The message of a protocol that could not be opened or written, naming it.
std::string protocolNotWritten(const RunTexts& texts, const std::string& path);
// The refusal of a target file that is a symbolic link, naming it.
std::string linkRefused(const RunTexts& texts, const std::string& path);

class ProtocolFile;
// Closes a run's protocol and marks it closed. One that could not be opened or written is said,
// naming it: the run's error lines would otherwise be lost without a word.
void closeRunProtocol(ProtocolFile& protocol, bool& open, RunHost& host, const RunTexts& texts,
                      const std::string& protocolFolder);

// The clock of a run, looked at every so many records: lets the waiting events run once per event
// slice and says when a display tick has passed.
class RunClock {
 public:
  // True when a display tick has passed since it last said so.
  bool tick(RunHost& host);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastEvents_ = Clock::now();
  Clock::time_point lastDisplay_ = Clock::now();
};

}  // namespace vdm::filetrans
