// The program's help: HTML pages in a folder per language, one page per keyword, opened in the
// desktop's browser. Owns nothing but the folder names; knows nothing of the pages' contents.
#pragma once

#include <optional>
#include <string>

namespace vdm::gui {

class HelpDisplay {
 public:
  static constexpr const char* kContents = "HelpContents";
  static constexpr const char* kIndex = "HelpIndex";

  // Pages in <folder>/<language>/: <keyword>.html, the contents index.html for kContents and the
  // keyword index a_stichwort.html for kIndex.
  HelpDisplay(std::string folder, std::string language);

  const std::string& Folder() const { return folder_; }
  const std::string& Language() const { return language_; }

  // The page file of a keyword, its name found without regard to case; nullopt with the reason
  // when the keyword is not a plain name or the page is missing.
  std::optional<std::string> PagePath(const std::string& keyword, std::string* error = nullptr) const;
  // Opens the page of `keyword` with the desktop's program for HTML files; false with the reason
  // when there is no such page or it cannot be opened.
  bool Show(const std::string& keyword, std::string* error = nullptr) const;

 private:
  std::string folder_;
  std::string language_;
};

}  // namespace vdm::gui
