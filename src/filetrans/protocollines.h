// The lines a run and a single-point calculation leave in the protocol: the block that opens a
// file run, the system lines of both sides, and the value line of one calculated point.
// Pure text building from what the window shows; knows nothing of widgets or of the file.
#pragma once

#include <string>

namespace vdm::filetrans {

// What one side's selection lists show.
struct ProtocolSide {
  std::string system;      // shown text of the coordinate-system list
  std::string strip;       // shown text of the strip list
  bool stripless = false;  // the strip list offers "no strip": no strip line
  std::string reference;   // shown text of the reference-system list
};

// The side lines of the source, "   -->", the side lines of the target; each line ends in CR LF.
std::string protocolSystemLines(const ProtocolSide& source, const ProtocolSide& target);

// The pair of files a run reads and writes: 50 dashes, the source, "   -->", the target.
std::string protocolFilePair(const std::string& sourcePath, const std::string& targetPath);

// The block that opens a file run: the two file names and the system lines between dash lines.
// The caller puts an empty line in front when the protocol already holds data.
std::string protocolRunBlock(const std::string& sourcePath, const std::string& targetPath,
                             const std::string& systemLines);

// One side of a value line. `notationType` 0: numbers with `decimals` (packed angles of systems
// 1 and 32 rounded with their carry first); otherwise the notation text. Heights in 3D only.
struct ProtocolValues {
  int notationType = 0;
  int system = 0;
  int decimals = 3;
  double x = 0.0;
  double y = 0.0;
  std::string notation;
  double h = 0.0;
};
std::string protocolValuePart(const ProtocolValues& values, bool threeD);

// The value line: source part, " --> ", target part (without line end).
std::string protocolValueLine(const ProtocolValues& source, const ProtocolValues& target, bool threeD);

// The header a value line carries when the systems changed: the system lines and 20 dashes.
std::string protocolValueHeader(const std::string& systemLines);

}  // namespace vdm::filetrans
