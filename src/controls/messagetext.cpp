#include "controls/messagetext.h"

#include <QString>
#include <algorithm>

#include "helpers/tokens.h"

namespace vdm::controls {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string trimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isEmptyWord(const std::string& word) { return word.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::string WrappedText::shown() const {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> splitMessageLines(std::string text) {
  replaceAll(text, "\r\n", "\n");
  replaceAll(text, "<LF>", "\n");
  replaceAll(text, "<lf>", "\n");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(trimBlanks(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string shortenWord(const std::string& word, int width, const MeasureText& measure) {
  // Characters, not bytes: a cut never splits a UTF-8 sequence.
  const QString whole = QString::fromStdString(word);
  QString head = whole.left(whole.size() / 2);
  QString tail = whole.mid(whole.size() / 2);
  do {
    if (head.isEmpty() && tail.isEmpty()) break;  // nothing left to take away
    if (!head.isEmpty()) head.chop(1);
    if (!tail.isEmpty()) tail.remove(0, 1);
  } while (measure((head + ",.," + tail).toStdString()).width > width);
  return (head + "..." + tail).toStdString();
}

WrappedText wrapMessageText(const std::vector<std::string>& inputLines, int width, const MeasureText& measure,
                            const std::string& indent) {
  WrappedText result;
  for (const std::string& line : inputLines) {
    std::string pending;
    for (std::size_t n = 1;; ++n) {
      const std::string word = FASTTOKENWHITECOUNT3(line, " ", n);
      if (isEmptyWord(word)) {
        result.lines.push_back(pending);
        break;
      }
      for (;;) {
        if (measure(pending + word).width <= width) {
          // A continuation line starts with the indent; the first word of a line never does.
          if (pending.empty() && n > 1 && !indent.empty()) pending = indent;
          pending += word + " ";
          break;
        }
        if (!pending.empty()) {
          result.lines.push_back(pending);
          pending.clear();
          continue;
        }
        result.lines.push_back(shortenWord(word, width, measure));
        break;
      }
    }
  }
  if (!result.lines.empty()) result.lineHeight = measure(result.lines.front()).height;
  for (const std::string& line : result.lines) result.naturalWidth = std::max(result.naturalWidth, measure(line).width);
  return result;
}

}  // namespace vdm::controls
