// The message of a typed field that holds no number.
#include "mainwindow/fieldrefusal.h"

#include "filetrans/filerun.h"
#include "filetrans/refusaltexts.h"

namespace vdm::mainwindow {

NumberedTexts fieldTexts() { return GETSPRACHFILETEXT("DTAKOORDTRANS", "FIELD"); }

std::string refusalReason(FieldRefusal why) {
  if (why == FieldRefusal::Empty) return {};
  const int number = filetrans::refusalText(why, 0);
  if (number == 0) return {};
  filetrans::RunTexts texts;
  filetrans::loadRunOwnTexts(texts);
  return texts[number];
}

std::string refusalMessage(const std::string& message, const std::string& name, const std::string& text,
                           FieldRefusal why) {
  // Both marks are found in the text as written, so that a mark in the name or in the typed text
  // is never taken for one.
  const std::size_t nameAt = message.find('#');
  const std::size_t textAt = message.find('%');
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (i == nameAt) {
      out += name;
    } else if (i == textAt) {
      out += text;
    } else {
      out += message[i];
    }
  }
  const std::string reason = refusalReason(why);
  if (!reason.empty()) out += ". " + reason;
  return out;
}

}  // namespace vdm::mainwindow
