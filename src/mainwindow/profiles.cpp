// Profile files of the main window: a header line and one "key padded to 20, value" line per
// profile pair, saved and loaded on the user's demand; and the links to the shell that the
// main window's settings need.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/dlgmsg.h"
#include "helpers/codepages.h"
#include "helpers/files.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogs.h"
#include "platform/system/regularfile.h"

namespace vdm::mainwindow {

namespace {

constexpr std::string_view kHeader = "VELDOMAR KNA";
constexpr std::size_t kKeyWidth = 20;
// A profile file holds some 30 short lines; anything far larger is not one.
constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr int kTextNotOpened = 27;
constexpr int kTextLoadCaption = 48;
constexpr int kTextProfileFilter = 49;
constexpr int kTextAllFilter = 50;
constexpr int kTextNotProfile = 52;
constexpr int kTextSaveCaption = 53;
constexpr int kTextNotWritten = 90;
constexpr int kTextNotRegular = 95;

bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t follow = 0;
    if (c >= 0x80) {
      if ((c >> 5) == 0x6) follow = 1;
      else if ((c >> 4) == 0xE) follow = 2;
      else if ((c >> 3) == 0x1E) follow = 3;
      else return false;
    }
    for (std::size_t k = 1; k <= follow; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    }
    i += follow + 1;
  }
  return true;
}

// A value stays on its line: line breaks inside it become blanks.
std::string oneLine(std::string value) {
  std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return value;
}

void showError(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}


}  // namespace

DTAKOORDTRANS::ShellLinks& DTAKOORDTRANS::shellLinks() {
  static ShellLinks links;
  return links;
}

std::string DTAKOORDTRANS::profileFileText(const std::vector<ProfilePair>& pairs) {
  std::string text(kHeader);
  text += "\r\n";
  for (const auto& [key, value] : pairs) {
    text += key;
    if (key.size() < kKeyWidth) text.append(kKeyWidth - key.size(), ' ');
    text += oneLine(value);
    text += "\r\n";
  }
  return text;
}

std::optional<std::vector<ProfilePair>> DTAKOORDTRANS::profileFilePairs(std::string_view raw) {
  std::string converted;
  if (!isUtf8(raw)) {
    converted = CONVANSI2UTF8(raw);
    raw = converted;
  }
  if (raw.substr(0, kUtf8Bom.size()) == kUtf8Bom) raw.remove_prefix(kUtf8Bom.size());
  std::vector<std::string_view> lines;
  while (!raw.empty()) {
    const std::size_t end = raw.find('\n');
    std::string_view line = raw.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    raw.remove_prefix(end == std::string_view::npos ? raw.size() : end + 1);
  }
  if (lines.empty() || lines.front() != kHeader) return std::nullopt;
  std::vector<ProfilePair> pairs;
  for (auto line = std::next(lines.begin()); line != lines.end(); ++line) {
    std::string key(line->substr(0, kKeyWidth));
    key.erase(key.find_last_not_of(' ') + 1);
    pairs.emplace_back(std::move(key), line->size() > kKeyWidth ? std::string(line->substr(kKeyWidth)) : std::string());
  }
  return pairs;
}

std::string DTAKOORDTRANS::PROKONFLADEN(const std::string& given) {
  ShellLinks& links = shellLinks();
  std::string path = given;
  if (path.empty()) {
    gui::StandardFileDialog dialog(this, links.konfFolder + "*.kna", true);
    dialog.SetStyle(gui::kOfnHideReadOnly, true);
    dialog.SetCaption(std::string(gProgTitel) + " -- " + meldung(kTextLoadCaption));
    dialog.SetFilter({"*.kna", "*.*"}, {meldung(kTextProfileFilter), meldung(kTextAllFilter)}, 1);
    dialog.SetInitialDirectory(links.konfFolder);
    dialog.Show();
    path = dialog.FileName();
  }
  if (path.empty()) return CHKOM_;
  links.konfFolder = GETPATHALONE(path);

  int error = 0;
  const std::optional<std::string> text = readRegularFile(path, error, kMaxProfileBytes);
  if (!text && error != EFBIG) {
    showError(path + ": " + meldung(error == kErrorNotRegularFile ? kTextNotRegular : kTextNotOpened));
    return CHKOM_;
  }
  const std::optional<std::vector<ProfilePair>> pairs = text ? profileFilePairs(*text) : std::nullopt;
  if (!pairs) {
    showError(path + ": " + meldung(kTextNotProfile));
    return CHKOM_;
  }
  // A damaged profile is not applied at all: half of one would mix with the settings in place.
  if (const std::string damage = profileFileDamage(*text, *pairs); !damage.empty()) {
    showError(path + ": " + damage);
    return CHKOM_;
  }
  PROFILARRAY2PRG(*pairs);
  reportReplacedProfileValues(path);
  if (links.dialogsTakeOver) links.dialogsTakeOver();
  return CHKOM_;
}

DTAKOORDTRANS& DTAKOORDTRANS::PROKONFSICHERN(const std::string& description) {
  ShellLinks& links = shellLinks();
  gui::StandardFileDialog dialog(this, links.konfFolder + "*.kna", false);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + meldung(kTextSaveCaption));
  dialog.SetFilter({"*.kna", "*.*"}, {meldung(kTextProfileFilter), meldung(kTextAllFilter)}, 1);
  dialog.SetInitialDirectory(links.konfFolder);
  dialog.Show();
  const std::string path = dialog.FileName();
  if (path.empty()) return *this;
  links.konfFolder = GETPATHALONE(path);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    showError(path + ": " + meldung(kTextNotOpened));
    return *this;
  }
  const std::string previous = CHKOM_;
  CHKOM_ = description;
  const std::string text = profileFileText(PROFILPRG2ARRAY());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    // A half-written profile would load as a different one: it is removed, the comment restored.
    CHKOM_ = previous;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    showError(path + ": " + meldung(kTextNotWritten));
  }
  return *this;
}

}  // namespace vdm::mainwindow
