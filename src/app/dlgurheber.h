// The about box: title and version, the folders the program works with, the versions of the
// geodetic library and the graphics kit, the system, the memory and the library's disclaimer,
// with links to the product's web site and a mail to the author. Owns only its text.
#pragma once

#include <string>
#include <string_view>

#include "helpers/language.h"
#include "platform/gui/window.h"

namespace vdm::app {

// What the about box reports of the program and the machine, gathered when it opens.
struct AboutFacts {
  std::string programFolder;
  std::string userFolder;  // ends in "/"
  std::string protocolFolder;
  std::string libraryVersion;
  std::string kitVersion;  // version number, runtime tag and generation
  std::string system;
  double totalBytes = 0;
  double availableBytes = 0;
  double loadPercent = 0;
};

AboutFacts gatherAboutFacts();
// The information text: a heading line and a tab-indented value line per entry, then an empty
// line and the disclaimer.
std::string aboutText(const NumberedTexts& texts, const AboutFacts& facts, std::string_view disclaimer);
// The library's disclaimer as the box shows it: its first line dropped, its second kept as it is,
// the rest naming this program and wrapped below 50 characters. A text with fewer than two line
// breaks is shown whole, wrapped the same way.
std::string disclaimerForBox(std::string_view disclaimer);

class DLGURHEBER : public gui::DialogWindow {
 public:
  explicit DLGURHEBER(gui::Window* owner);

  void SPRACHE();
  void URHEBEROK();
  void URHEBERINTERNET();
  void URHEBERURL();
  void URHEBEREMAIL();
  // Return closes the box wherever the focus stands that does not take the key itself.
  void KEYDOWN(const gui::KeyEvent& key) override;

  const NumberedTexts& texts() const { return ATEXTE_; }

 private:
  NumberedTexts ATEXTE_;
};

}  // namespace vdm::app
