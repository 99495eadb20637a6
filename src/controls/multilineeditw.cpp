#include "controls/multilineeditw.h"

#include <QTextDocument>

namespace vdm {

namespace {

constexpr char16_t kParagraphSeparator = 0x2029;

}  // namespace

std::u16string_view MULTILINEEDITW::SETTEXTW(std::u16string_view text) {
  const std::u16string_view shown = text.substr(0, text.find(u'\0'));
  QString qtText;
  qtText.reserve(static_cast<qsizetype>(shown.size()));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char16_t unit = shown[i];
    if (unit == u'\r') {
      if (i + 1 < shown.size() && shown[i + 1] == u'\n') ++i;
      qtText.append(QChar(u'\n'));
    } else {
      qtText.append(QChar(unit));
    }
  }
  setPlainText(qtText);
  return text;
}

std::u16string MULTILINEEDITW::GETTEXTW() const {
  // The raw text keeps characters such as non-breaking spaces that the plain-text form would change;
  // its paragraph separators are the line ends.
  const QString raw = document()->toRawText();
  std::u16string text;
  text.reserve(static_cast<std::size_t>(raw.size()) + 16);
  for (const QChar c : raw) {
    if (c.unicode() == kParagraphSeparator || c.unicode() == u'\n') {
      text += u"\r\n";
    } else {
      text += static_cast<char16_t>(c.unicode());
    }
  }
  return text;
}

}  // namespace vdm
