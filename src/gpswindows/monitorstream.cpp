#include "gpswindows/monitorstream.h"

namespace vdm::gpswindows {

MonitorStream::Step MonitorStream::take(unsigned char c) {
  Step step;
  if (!active_) return step;
  if (lineDone_ || columns_ >= kLineColumns) {
    line_ += "\r\n";
    crRead_ = false;
    lineDone_ = false;
    columns_ = 0;
    if (shown_.size() >= kTrimChars) {
      shown_ = trimmed(shown_);
      step.kind = Step::Kind::Replace;
    } else {
      step.kind = Step::Kind::Append;
    }
    shown_ += line_;
    step.text = step.kind == Step::Kind::Replace ? shown_ : line_;
    line_.clear();
  }
  if (c != '\n') crRead_ = false;
  if (c < 32) {
    line_ += '[';
    line_ += static_cast<char>('0' + c / 10);
    line_ += static_cast<char>('0' + c % 10);
    line_ += ']';
    columns_ += kControlColumns;
    if (c == '\n' && crRead_) {
      lineDone_ = true;
    } else if (c == '\r') {
      crRead_ = true;
    }
  } else {
    line_ += static_cast<char>(c);
    columns_ += 1;
  }
  return step;
}

void MonitorStream::start() {
  active_ = true;
  line_.clear();
  columns_ = 0;
  shown_.clear();
}

std::string MonitorStream::trimmed(const std::string& text) {
  if (text.size() <= kKeepFromChar) return {};
  const std::size_t at = text.find("\r\n", kKeepFromChar);
  return at == std::string::npos ? std::string() : text.substr(at + 2);
}

}  // namespace vdm::gpswindows
