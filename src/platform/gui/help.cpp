#include "platform/gui/help.h"

#include <algorithm>
#include <filesystem>

#include "platform/gui/convert_p.h"
#include "platform/system/shell.h"

namespace vdm::gui {

namespace {

namespace fs = std::filesystem;

// Keywords become file names: letters, digits, "_", "-" and inner dots only, so a keyword can
// never leave the help folder.
bool isPlainName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// `name` in `folder`, the exact spelling first, else any spelling.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code code;
  if (fs::is_regular_file(folder / name, code)) return folder / name;
  const std::string wanted = lowerAscii(name);
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    if (lowerAscii(it->path().filename().string()) == wanted && it->is_regular_file(code)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

HelpDisplay::HelpDisplay(std::string folder, std::string language)
    : folder_(std::move(folder)), language_(std::move(language)) {}

std::optional<std::string> HelpDisplay::PagePath(const std::string& keyword, std::string* error) const {
  if (!isPlainName(keyword) || !isPlainName(language_)) {
    setError(error, "\"" + keyword + "\" is not a help keyword");
    return std::nullopt;
  }
  const std::string page = keyword == kContents ? "index.html"
                           : keyword == kIndex  ? "a_stichwort.html"
                                                : keyword + ".html";
  const fs::path pages = fs::path(folder_) / language_;
  if (const std::optional<fs::path> found = findIgnoringCase(pages, page)) return found->string();
  setError(error, (pages / page).string() + ": no such help page");
  return std::nullopt;
}

bool HelpDisplay::Show(const std::string& keyword, std::string* error) const {
  const std::optional<std::string> page = PagePath(keyword, error);
  return page && vdm::openWithAssociatedProgram(*page, error);
}

}  // namespace vdm::gui
