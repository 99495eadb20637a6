// Texts of the program's message windows: line breaks (CR LF, "<LF>", "<lf>"), word wrapping to a
// width in pixels with a caller's measure, and words too wide for a line shortened in the middle.
// Pure text work on UTF-8; knows nothing of windows (the caller measures with its font).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/geometry.h"

namespace vdm::controls {

// Width and height in pixels of a text in the window's font.
using MeasureText = std::function<gui::Dimension(const std::string&)>;

struct WrappedText {
  std::vector<std::string> lines;  // each with the trailing blank of its last word
  int lineHeight = 0;
  int naturalWidth = 0;  // the widest line as measured
  int height() const { return static_cast<int>(lines.size()) * lineHeight; }
  std::string shown() const;  // every line followed by "\n"
};

// The input lines of a message: CR LF, "<LF>" and "<lf>" break it; each line trimmed of blanks.
std::vector<std::string> splitMessageLines(std::string text);

// Wraps each input line to `width` pixels, words separated by blanks. A word wider than the line
// on its own is cut in the middle and joined with "..." on a line of its own. A non-empty `indent`
// starts every continuation line of an input line.
WrappedText wrapMessageText(const std::vector<std::string>& inputLines, int width, const MeasureText& measure,
                            const std::string& indent = {});

// `word` shortened in the middle until it fits into `width` pixels, joined with "...".
std::string shortenWord(const std::string& word, int width, const MeasureText& measure);

}  // namespace vdm::controls
