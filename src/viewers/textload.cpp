#include "viewers/textload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "helpers/codepages.h"

namespace vdm::viewers {

namespace {

// Reads up to `count` bytes at `offset`; false when the file cannot be opened or read.
bool readSpan(const std::string& file, bool fromEnd, std::size_t limit, std::string& bytes, bool& partial) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  partial = size >= limit;
  off_t offset = 0;
  std::size_t count = std::min(size, limit);
  if (fromEnd && size > limit) {
    offset = static_cast<off_t>(size - limit);
    // An even start keeps the 16-bit units of UTF-16 text whole.
    if (offset % 2 != 0) {
      ++offset;
      --count;
    }
  }
  bytes.resize(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, bytes.data() + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  ::close(fd);
  return true;
}

// Ends the text before its last line feed (and the carriage return in front of it), which drops
// a part line behind it; a text without a line feed stays whole.
void cutAfterLastLine(std::u16string& text) {
  const std::size_t lf = text.rfind(u'\n');
  if (lf == std::u16string::npos) return;
  std::size_t end = lf;
  if (end > 0 && text[end - 1] == u'\r') --end;
  text.resize(end);
}

// Starts the text after its first line feed, which drops the part line in front of it.
void cutBeforeFirstLine(std::u16string& text) {
  const std::size_t lf = text.find(u'\n');
  if (lf != std::u16string::npos) text.erase(0, lf + 1);
}

// The kind of the file from its first bytes when they carry a byte-order mark, else of the sample.
int kindOf(const std::string& file, const std::string& sample) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char start[3] = {};
    const ssize_t got = ::pread(fd, start, sizeof start, 0);
    ::close(fd);
    if (got > 0) {
      const std::string_view head(start, static_cast<std::size_t>(got));
      if (head.substr(0, 3) == "\xEF\xBB\xBF") return kTextUtf8Bom;
      if (head.substr(0, 2) == "\xFF\xFE") return kTextUtf16LeBom;
      if (head.substr(0, 2) == "\xFE\xFF") return kTextUtf16BeBom;
    }
  }
  return TESTCODETYP(sample);
}

}  // namespace

std::u16string decodeBytes(const std::string& bytes, int kind, const EightBitChoice& choice) {
  std::u16string text;
  switch (kind) {
    case kTextUtf8Bom:
      text = CONVUTF82UNICODE(std::string_view(bytes).substr(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0));
      break;
    case kTextUtf8:
      text = CONVUTF82UNICODE(bytes);
      break;
    case kTextUtf16Le:
    case kTextUtf16LeBom:
    case kTextUtf16Be:
    case kTextUtf16BeBom: {
      const bool big = kind == kTextUtf16Be || kind == kTextUtf16BeBom;
      text = utf16FromBytes(bytes, big);
      const char16_t mark = 0xFEFF;
      if ((kind == kTextUtf16LeBom || kind == kTextUtf16BeBom) && !text.empty() && text.front() == mark) {
        text.erase(0, 1);
      }
      break;
    }
    default:
      if (choice.oem) {
        text = CONVOEM2UNICODE(bytes);
      } else if (choice.codePage <= kCodePageUtf8 || !CONVMULTIBYTE2UNICODE(bytes, choice.codePage, text)) {
        // The numbers 0 to 2 name the program's own choices, no code page of a file.
        text = CONVANSI2UNICODE(bytes);
      }
      break;
  }
  // A NUL would end the text in the edit; it is shown as a blank, whatever the encoding.
  std::replace(text.begin(), text.end(), u'\0', u' ');
  return text;
}

ViewText headOf(const std::string& bytes, bool partial, const EightBitChoice& choice) {
  ViewText view;
  view.opened = true;
  view.partial = partial;
  if (bytes.empty()) return view;
  view.kind = TESTCODETYP(bytes);
  // The cut works on decoded text, so that it never splits a UTF-16 unit or a line end.
  view.text = decodeBytes(bytes, view.kind, choice);
  if (view.partial) cutAfterLastLine(view.text);
  return view;
}

ViewText tailOf(const std::string& bytes, bool partial, int kind) {
  ViewText view;
  view.opened = true;
  view.partial = partial;
  if (bytes.empty()) return view;
  view.kind = kind != kTextNone ? kind : TESTCODETYP(bytes);
  view.text = decodeBytes(bytes, view.kind, EightBitChoice{});
  if (view.partial) cutBeforeFirstLine(view.text);
  cutAfterLastLine(view.text);
  return view;
}

ViewText loadHead(const std::string& file, const EightBitChoice& choice, std::size_t limit) {
  std::string bytes;
  bool partial = false;
  if (!readSpan(file, false, limit, bytes, partial)) return {};
  return headOf(bytes, partial, choice);
}

ViewText loadTail(const std::string& file, std::size_t limit) {
  std::string bytes;
  bool partial = false;
  if (!readSpan(file, true, limit, bytes, partial)) return {};
  // A byte-order mark counts from the file's start; decoding drops it only where it stands.
  return tailOf(bytes, partial, bytes.empty() ? kTextNone : kindOf(file, bytes));
}

std::string charsetLabel(int kind, bool oem) {
  switch (kind) {
    case kText8Bit:
      return oem ? "OEM" : "ANSI";
    case kTextUtf8:
    case kTextUtf8Bom:
      return "UTF8";
    case kTextUtf16Le:
    case kTextUtf16LeBom:
    case kTextUtf16Be:
    case kTextUtf16BeBom:
      return "UTF16";
    default:
      return "---";
  }
}

}  // namespace vdm::viewers
