// What every run of the file engine shares: the protocol's close, the clock and the end messages.
#include "filetrans/runframe.h"

#include <chrono>

#include "filetrans/runfiles.h"

namespace vdm::filetrans {

namespace {

// A text naming a file: the path in place of its "#", else in front of it.
std::string namingPath(std::string text, const std::string& path) {
  const auto mark = text.find('#');
  return mark == std::string::npos ? path + ": " + text : text.replace(mark, 1, path);
}

}  // namespace

void closeRunProtocol(ProtocolFile& protocol, bool& open, RunHost& host, const RunTexts& texts,
                      const std::string& protocolFolder) {
  const bool written = open && protocol.close();
  open = false;
  if (!written) host.showError(protocolNotWritten(texts, ProtocolFile::pathIn(protocolFolder)), kSoundHand);
}

bool RunClock::tick(RunHost& host) {
  const auto now = Clock::now();
  if (now - lastEvents_ >= std::chrono::milliseconds(kEventSliceMs)) {
    lastEvents_ = now;
    host.processEvents();
  }
  if (now - lastDisplay_ < std::chrono::milliseconds(kDisplayTickMs)) return false;
  lastDisplay_ = now;
  return true;
}

std::string endMessage(const RunTexts& texts, long points) {
  return std::to_string(points) + " " + texts[points == 1 ? kTextOnePointTransformed : kTextPointsTransformed];
}

std::string protocolNotWritten(const RunTexts& texts, const std::string& path) {
  return namingPath(texts[isSymbolicLink(path) ? kTextSymbolicLink : kTextProtocolNotWritten], path);
}

std::string linkRefused(const RunTexts& texts, const std::string& path) {
  return namingPath(texts[kTextSymbolicLink], path);
}

}  // namespace vdm::filetrans
