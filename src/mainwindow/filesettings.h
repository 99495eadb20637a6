// The file parameters as one value: what the file dialog shows and hands back to the main window,
// which keeps them for the file runs and the settings file. Knows nothing of windows.
#pragma once

#include <array>
#include <string>

namespace vdm::mainwindow {

// Words that drop (filter) or keep (select) source lines: up to three, `count` of them in use,
// a line matching all of them (`all`) or any of them.
struct LineWords {
  bool active = false;
  int count = 0;
  bool all = false;
  std::array<std::string, 3> words;
};

// The source and target file of the file mode, full path names ("" none). They are chosen through
// the main window's ACTIVATEDATEIQ and ACTIVATEDATEIZ, which check them.
struct FileNames {
  std::string source;
  std::string target;
};

struct FileSettings {
  std::string sourceFormat = "TXT";  // "TXT", "CSV", "DBF", "SHP" or "GEN"
  std::string targetFormat = "TXT";  // those, "KML" or "GPX"
  // Source
  LineWords filterWords;
  LineWords selectWords;
  bool acrossLines = false;  // a point's values may run over several lines
  int readPosition = 0;
  int pointNamePosition = 0;
  int pointDescriptionPosition = 0;
  int widthX = 0, widthY = 0, widthH = 0;  // characters by column
  int headerLines = 0;
  bool sourceBySeparator = false;
  std::string sourceSeparator;
  bool leadingBlanksInField = false;
  bool decimalCommaSource = false;
  bool swappedSource = false;
  bool dropEmptyLines = false;
  bool valueWindow = false;
  std::string xMin, xMax, yMin, yMax;
  // Target
  int decimals = 0;
  bool decimalsAuto = false;
  bool decimalsMax = false;
  bool targetBySeparator = false;
  std::string targetSeparator;
  bool extendTarget = false;
  bool leadingZeros = false;
  bool sourceAndTarget = false;
  bool errorsIntoTarget = false;
  bool textTakeOver = false;
  bool filterTakeOver = false;
  bool fieldTakeOver = false;
  bool decimalCommaTarget = false;
  bool swappedTarget = false;
  std::string shapeObject;  // "P" points, "L" lines, "Y" polygons, "" as the source has them
  std::string comment;
};

}  // namespace vdm::mainwindow
