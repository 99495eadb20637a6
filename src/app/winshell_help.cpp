// The shell's help and web commands: help pages by keyword, the about box and the pages of the
// maker's web site in German or English. Owns the table of keywords and page names; knows the
// about box only through its hook.
#include <array>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "platform/system/shell.h"

namespace vdm::app {

namespace {

struct HelpTopic {
  const char* handler;
  const char* keyword;
};
constexpr std::array<HelpTopic, 13> kHelpTopics{{{"HILKOORDTRAFO", "a_koordinatentrafo"},
                                                 {"HILDATEIPARAMETER", "a_dateiparameter"},
                                                 {"HILNTV2", "a_ntv2datei"},
                                                 {"HILSUMMULT", "a_summmulti"},
                                                 {"HILAKTUELLEPARAMETER", "a_systempara"},
                                                 {"HILUSERKOORDSYSTEM", "a_userkoordsystem"},
                                                 {"HILUSERBEZUGSSYSTEM", "a_userbezugssystem"},
                                                 {"HILUSERELLIPSOID", "a_userellipsoid"},
                                                 {"HILGPS", "a_gpsinterface"},
                                                 {"HILEXTRAPARAMETER", "a_extraparameter"},
                                                 {"HILMAPSERVICEHILFE", "a_kartendienst"},
                                                 {"HILGLOSSAR", "a_glossar"},
                                                 {"HILSYSTEMLISTE", "a_systemListe"}}};

// Page names below the web site; the version history is a document in the site's "docs/" folder.
struct WebPage {
  const char* handler;
  const char* german;
  const char* english;
};
constexpr std::array<WebPage, 11> kWebPages{
    {{"WWWONLINEINFO", "veldomar.de.htm", "veldomar.en.htm"},
     {"WWWFAQ", "faq.de.htm#veldomar", "faq.en.htm#veldomar"},
     {"WWWDOWNLOADNTV2", "ntv2.de.htm", "ntv2.en.htm"},
     {"WWWAUSZEICHNUNG", "awards.de.htm", "awards.en.htm"},
     {"WWWREFERENZ1", "reference1.de.htm", "reference1.en.htm"},
     {"WWWREFERENZ2", "reference2.de.htm", "reference2.en.htm"},
     {"WWWREFERENZ3", "reference3.de.htm", "reference3.en.htm"},
     {"WWWREFERENZ4", "reference4.de.htm", "reference4.en.htm"},
     {"WWWREFERENZ5", "reference5.de.htm", "reference5.en.htm"},
     {"WWWPUBLIKATION", "publications.de.htm", "publications.en.htm"},
     {"WWWHISTORIE", "docs/veldomar_history.de.pdf", "docs/veldomar_history.en.pdf"}}};

void showError(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}

// Texts of the failed opening: the lead naming the file or address, and the reason by the
// desktop opener's status (1 to 4), else the status itself, or that there is no opener at all;
// for another program, its name and status, told as a start that could not run the program when
// the status says so.
constexpr int kTextTargetNotOpened = 32;
constexpr int kTextOpenerFirstReason = 33;
constexpr int kTextOpenerStatus = 37;
constexpr int kTextProgramStatus = 38;
constexpr int kTextProgramNotRun = 61;
constexpr int kTextNoOpener = 62;

// `text` with its first "#" replaced by `value`.
std::string replaceMark(std::string text, const std::string& value) {
  if (const std::size_t mark = text.find('#'); mark != std::string::npos) text.replace(mark, 1, value);
  return text;
}

}  // namespace

std::string WINSHELL::openFailureText(const std::string& target, const std::vector<FailedStart>& steps) const {
  std::string reasons;
  for (const FailedStart& step : steps) {
    std::string reason;
    if (step.program != kDesktopOpener) {
      const int text = step.status == kStatusNotRun ? kTextProgramNotRun : kTextProgramStatus;
      reason = replaceMark(replaceMark(ASPR_[text], step.program), std::to_string(step.status));
    } else if (step.status == kStatusNotRun) {
      reason = ASPR_[kTextNoOpener];
    } else if (step.status >= kOpenerBadRequest && step.status <= kOpenerActionFailed) {
      reason = ASPR_[kTextOpenerFirstReason + step.status - kOpenerBadRequest];
    } else {
      reason = replaceMark(ASPR_[kTextOpenerStatus], std::to_string(step.status));
    }
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  return replaceMark(ASPR_[kTextTargetNotOpened], target) + " " + reasons;
}

std::string WINSHELL::webPageAddress(const std::string& handler, const std::string& language) {
  for (const WebPage& page : kWebPages) {
    if (handler == page.handler) return std::string(kWebSiteAddress) + (language == "ger" ? page.german : page.english);
  }
  return {};
}

void WINSHELL::showHelp(const std::string& keyword) {
  if (help_ == nullptr) return;
  std::string error;
  if (!help_->Show(keyword, &error)) showError(error);
}

void WINSHELL::HILHANDBUCHINDEX() { showHelp(gui::HelpDisplay::kContents); }
void WINSHELL::HILSCHLAGWORT() { showHelp(gui::HelpDisplay::kIndex); }

void WINSHELL::HILURHEBERHINWEIS(gui::Window* owner) {
  if (shellDialogs().about) shellDialogs().about(owner != nullptr ? *owner : *this);
}

void WINSHELL::OPENURL(const std::string& address) {
  std::string error;
  if (!openWebAddress(address.empty() ? homePageAddress() : address, &error)) showError(error);
}

void WINSHELL::registerHelpCommands() {
  // F1, the help buttons, the links and the programs started on a file hand their page or file on
  // and go on; when the desktop finds no program for it, or the program fails, the user learns
  // that here, whenever it ends.
  setStartFailureReport([](const std::string& target, const std::vector<FailedStart>& steps) {
    if (gShell != nullptr) showError(gShell->openFailureText(target, steps));
  });
  for (const HelpTopic& topic : kHelpTopics) {
    const std::string keyword = topic.keyword;
    registerCommand(topic.handler, [this, keyword] { showHelp(keyword); });
  }
  registerCommand("HILHANDBUCHINDEX", [this] { HILHANDBUCHINDEX(); });
  registerCommand("HILSCHLAGWORT", [this] { HILSCHLAGWORT(); });
  registerCommand("HILURHEBERHINWEIS", [this] { HILURHEBERHINWEIS(); });
  for (const WebPage& page : kWebPages) {
    const std::string handler = page.handler;
    registerCommand(handler, [this, handler] { OPENURL(webPageAddress(handler, gSprache)); });
  }
}

}  // namespace vdm::app
