/*
 * Shows program name, version, system facts and the disclaimer, with buttons that open the web
 * pages and the mail program. The constructor loads the texts, then gatherAboutFacts reads
 * folders, versions and memory into an AboutFacts, and aboutText turns these into the text of the
 * read-only field. disclaimerForBox supplies its last part, rewrapped for the field.
 */
#include "app/dlgurheber.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>

#include "app/appglobals.h"
#include "app/dialogtexts.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "controls/pictures.h"
#include "graphics/graphics.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "platform/gui/placement_qt.h"
#include "helpers/sysquery.h"
#include "helpers/tokens.h"
#include "platform/gui/controls.h"
#include "platform/gui/layout.h"
#include "platform/system/shell.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::app {

namespace {

using K = gui::ControlKind;

// Positions in ATEXTE_, which aboutText receives as texts; they follow the numbering of the
// DLGURHEBER texts.
constexpr int kTextVersionWord = 2;
constexpr int kTextComponentHeading = 4;
constexpr int kTextSystem = 5;
constexpr int kTextAvailableMemory = 6;
constexpr int kTextMemoryLoad = 15;
constexpr int kTextProgramFolder = 16;
constexpr int kTextUserFolder = 17;
constexpr int kTextUserDataFolder = 18;
constexpr int kTextPhysicalMemory = 19;
constexpr int kTextProtocolFolder = 21;
constexpr std::size_t kDisclaimerWidth = 50;
constexpr double kBytesPerKilobyte = 1024.0;

// The product information page, German and English.
constexpr const char* kInfoPageGerman = "produkt.de.htm";
constexpr const char* kInfoPageEnglish = "product.en.htm";

const gui::DialogLayout& urheberLayout() {
  static const gui::DialogLayout layout = {
      "MS Shell Dlg",
      8,
      201,
      277,
      {
          {K::FixedText, "TEXT1", "PROGRAMM", 2, 0, 196, 19},
          {K::FixedText, "TEXT2", "Version", 2, 19, 198, 15},
          {K::MultiLineEdit, "MULTILINEEDIT", "", 2, 36, 198, 124},
          {K::GroupBox, "GROUPBOX1", "Urheber", 2, 162, 152, 64},
          {K::FixedText, "TEXT5", "Anschrift", 10, 172, 139, 52},
          {K::PushButton, "URHEBERURL", "", 162, 182, 27, 24},
          {K::PushButton, "URHEBERINTERNET", "www.veldomar.example", 2, 260, 72, 13},
          {K::PushButton, "URHEBEREMAIL", "Email", 77, 260, 27, 13},
          {K::PushButton, "URHEBEROK", "Weiter", 162, 260, 38, 13},
      }};
  return layout;
}

// The search goes on behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// Whole number without separators or blanks.
std::string wholeNumber(double value) {
  constexpr int kWideEnough = 24;
  // A negative value is shown as 0. The width leaves ample room, and the trim removes the blanks
  // that fill it.
  return FASTALLTRIMCHAR(fixedNumber(value < 0 ? 0 : value, kWideEnough, 0), " ");
}

// The end of the line starting at `from` (its break included), npos when there is no break.
std::size_t afterLineBreak(std::string_view text, std::size_t from) {
  // For "ab\ncd" from 0 the break is at 2 and the result 3. If the break ends the text, the result
  // equals the text's length, which substr still accepts.
  const std::size_t lf = text.find('\n', from);
  return lf == std::string_view::npos ? lf : lf + 1;
}

// The name is exchanged before the wrapping because the new one may differ in length and move the
// line ends. Afterwards the breaks are brought to a plain "\n".
std::string wrapped(std::string_view text) {
  const std::string lines = FASTMAKELINES(replaceAll(std::string(text), "Zelkor", gProgTitel), kDisclaimerWidth, "");
  return replaceAll(lines, "\r\n", "\n");
}

}  // namespace

// Leaves out the first line, keeps the second as a line of its own and rewraps the rest. For
// "A\nB\nlong text", second is 2 and rest is 4, so "B\n" is kept and "long text" wrapped. A text
// with fewer than two line breaks is wrapped whole, its first line included.
std::string disclaimerForBox(std::string_view disclaimer) {
  const std::size_t second = afterLineBreak(disclaimer, 0);
  const std::size_t rest = second == std::string_view::npos ? second : afterLineBreak(disclaimer, second);
  if (rest == std::string_view::npos) return wrapped(disclaimer);
  std::string kept(disclaimer.substr(second, rest - second));
  kept = replaceAll(kept, "\r\n", "\n");
  return kept + wrapped(disclaimer.substr(rest));
}

// Does all the reading of the surroundings, so that aboutText can build its text from what it is
// given.
AboutFacts gatherAboutFacts() {
  AboutFacts facts;
  facts.programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
  facts.userFolder = gPfadUser;
  facts.protocolFolder = gDateiPfadP;
  getdllversion(facts.libraryVersion);
  const long generation = graphics::GETVOVERSION();
  // The kit version gets two decimals and the generation at least two digits, so generation 6
  // reads "Qt 06".
  facts.kitVersion = FASTALLTRIMCHAR(fixedNumber(graphics::GETGRAPHICSVERSION(), 5, 2), " ") + " Qt " +
                     (generation < 10 ? "0" : "") + std::to_string(generation);
  facts.system = (QSysInfo::prettyProductName() + QStringLiteral(" ") + QSysInfo::kernelType() + QStringLiteral(" ") +
                  QSysInfo::kernelVersion())
                     .toStdString();
  facts.totalBytes = MEMORYEX(kMemoryTotalBytes);
  facts.availableBytes = MEMORYEX(kMemoryAvailableBytes);
  facts.loadPercent = MEMORYEX(kMemoryLoadPercent);
  return facts;
}

std::string aboutText(const NumberedTexts& texts, const AboutFacts& facts, std::string_view disclaimer) {
  std::string text;
  // Each fact takes two lines: the heading with a colon, then the value behind a tab.
  auto entry = [&text](const std::string& heading, const std::string& value) {
    text += heading + ":\n\t" + value + "\n";
  };
  const std::string& component = texts[kTextComponentHeading];
  entry(texts[kTextProgramFolder], facts.programFolder);
  entry(texts[kTextUserFolder], facts.userFolder);
  // The name is joined without a separator, so userFolder has to bring its own closing slash.
  entry(texts[kTextUserDataFolder], facts.userFolder + kSampleTargetName);
  entry(texts[kTextProtocolFolder], facts.protocolFolder);
  // The component heading is one pattern for both versions; "#" marks the place of the name.
  entry(replaceAll(component, "#", "Zelkor"), facts.libraryVersion);
  entry(replaceAll(component, "#", "Ravelune"), facts.kitVersion);
  entry(texts[kTextSystem], facts.system);
  // Bytes to kilobytes: 8589934592 / 1024 is shown as 8388608 KB.
  entry(texts[kTextPhysicalMemory], wholeNumber(facts.totalBytes / kBytesPerKilobyte) + " KB");
  entry(texts[kTextAvailableMemory], wholeNumber(facts.availableBytes / kBytesPerKilobyte) + " KB");
  entry(texts[kTextMemoryLoad], wholeNumber(facts.loadPercent) + "%");
  text += "\n";
  text += disclaimerForBox(disclaimer);
  return text;
}

DLGURHEBER::DLGURHEBER(gui::Window* owner) : gui::DialogWindow(owner, true) {
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, urheberLayout());
  // The common font comes first; the lines below then replace it for single controls.
  for (gui::Control* control : controls) control->SetFont(gui::makeFont("Arial", 8, true));
  FindControl("TEXT1")->SetFont(gui::makeFont("Arial", 24, true));
  FindControl("TEXT2")->SetFont(gui::makeFont("Arial", 12, true));
  FindControl("MULTILINEEDIT")->SetFont(gui::makeFont("Arial", 8));
  for (const char* name : {"TEXT1", "TEXT2"}) {
    if (auto* label = dynamic_cast<QLabel*>(FindControl(name)->Widget())) label->setAlignment(Qt::AlignCenter);
  }
  // Flat and underlined, these two buttons look like links.
  for (const char* name : {"URHEBERINTERNET", "URHEBEREMAIL"}) {
    gui::Control* control = FindControl(name);
    QFont font = control->Font();
    font.setUnderline(true);
    control->SetFont(font);
    if (auto* button = dynamic_cast<QPushButton*>(control->Widget())) button->setFlat(true);
  }
  if (auto* button = dynamic_cast<gui::PushButton*>(FindControl("URHEBERURL"))) {
    button->SetImage(controls::ICOAPP_VO().pixmap(32, 32));
  }
  if (auto* edit = dynamic_cast<QPlainTextEdit*>(FindControl("MULTILINEEDIT")->Widget())) edit->setReadOnly(true);
  SetIcon(controls::ICOAPP_VO());
  registerCommand("URHEBEROK", [this] { URHEBEROK(); });
  registerCommand("URHEBERINTERNET", [this] { URHEBERINTERNET(); });
  registerCommand("URHEBERURL", [this] { URHEBERURL(); });
  registerCommand("URHEBEREMAIL", [this] { URHEBEREMAIL(); });
  FENZENTRIEREN(*this);
  // Fills ATEXTE_, which the version line and the about text below need.
  SPRACHE();
  FindControl("TEXT1")->SetCaption(gProgTitel);
  FindControl("TEXT2")->SetCaption(ATEXTE_[kTextVersionWord] + " " + gVersion);
  std::string disclaimer;
  getdisclaimer(disclaimer);
  // The facts are gathered once on opening, so the memory figures do not change while the dialog
  // is shown.
  FindControl("MULTILINEEDIT")->SetTextValue(aboutText(ATEXTE_, gatherAboutFacts(), disclaimer));
  FindControl("URHEBEROK")->SetFocus();
}

void DLGURHEBER::SPRACHE() { ATEXTE_ = refreshDialogTexts(*this, "DLGURHEBER"); }

void DLGURHEBER::URHEBEROK() { EndDialog(0); }

// Return closes the dialog only without a modifier key; other keys have no effect here.
void DLGURHEBER::KEYDOWN(const gui::KeyEvent& key) {
  if (key.keyCode == gui::kKeyReturn && key.modifiers == gui::kModNone) URHEBEROK();
}

void DLGURHEBER::URHEBERINTERNET() {
  FindControl("URHEBERINTERNET")->SetFocus();
  // Without a shell the click only moves the focus; URHEBERURL behaves the same.
  if (gShell != nullptr) gShell->OPENURL(homePageAddress());
}

void DLGURHEBER::URHEBERURL() {
  FindControl("URHEBERURL")->SetFocus();
  // "ger" gets the German page, every other language code the English one.
  if (gShell != nullptr)
    gShell->OPENURL(std::string(kWebSiteAddress) + (gSprache == "ger" ? kInfoPageGerman : kInfoPageEnglish));
}

// The mail goes to the desktop's mail program directly, not through the shell's web opening.
void DLGURHEBER::URHEBEREMAIL() {
  FindControl("URHEBEREMAIL")->SetFocus();
  openWebAddress(kAuthorMail);
}

}  // namespace vdm::app
