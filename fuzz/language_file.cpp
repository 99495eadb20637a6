// A language file from outside: parsing in its declared code page, the language table and every kind of
// text look-up must never crash or read out of bounds, and no text may exceed its length limit.
#include "helpers/language.h"
#include "private_folder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The input is the only language file in the process's own folder.
const std::string& fuzzFolder() { return fuzzsource::privateFolder("vdm-fuzz-lng"); }

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto file = vdm::LanguageFile::parse(bytes);
  const auto document = vdm::ProfileDocument::parse(bytes);
  for (const auto& section : document.sectionNames()) {
    for (const auto& row : file.list(section)) {
      if (const auto text = file.text(section, row.key)) {
        if (characters(*text) > vdm::LanguageFile::kMaxTextChars) __builtin_trap();
      }
    }
  }

  if (fuzzFolder().empty()) return 0;
  {
    std::ofstream out(fuzzFolder() + "vdm_fuz.lng", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 0;
  }
  vdm::reloadLanguageFiles();
  vdm::gSprachTab = vdm::readLanguageTable(fuzzFolder());
  if (vdm::gSprachTab.empty()) __builtin_trap();
  vdm::gSprache = vdm::gSprachTab.front().code;
  (void)vdm::GETSPRACHFILECONTROL("DLGTEST", {"PBOK", "FTSTATUS", ""});
  const auto texts = vdm::GETSPRACHFILETEXT("DLGTEST");
  for (int n = 0; n <= vdm::NumberedTexts::kCount + 1; ++n) {
    if (texts[n].empty()) __builtin_trap();
  }
  (void)vdm::GETSPRACHFILEMENUE("DLGTEST", {"MNOPEN", "MNSAVE"});
  if (vdm::GETSPRACHFILELIST("DLGTEST", "FORMATS").empty()) __builtin_trap();
  return 0;
}
