// The shell's settings in section "Config" and the language of its own texts.
#include <QLocale>

#include <algorithm>

#include "app/appglobals.h"
#include "app/startpaths.h"
#include "app/winshell.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placement_qt.h"

namespace vdm::app {

namespace {

// Loads the shell's window position, language, colours, folders and switches from the settings
// file into shared globals, and writes them back from there. SPRACHENLADEN has to fill the
// language table before PROFILLADEN chooses a language from it, and SPRACHE then loads the texts
// of that choice. A language problem found while loading is only remembered, since the texts to
// report it with come later. PROFILSICHERN also stores the keys of the open dialogs, which
// FENSTEROEFFNEN reads at its next run.
constexpr char kSection[] = "Config";
constexpr int kDefaultOriginPx = 50;
// Each colour takes nine characters, three per component, so 45 characters hold five colours. A
// shorter text is rejected as a whole.
constexpr int kColourTextChars = 45;
constexpr double kDefaultGradient = 15.0;
constexpr int kDefaultGradientDirection = 7;
constexpr double kMaxGradient = 20.0;
constexpr double kMaxGradientDirection = 7.0;
// The numbers from here on are indexes into ASPR_, so SPRACHE must have filled it before one of
// these texts is shown.
constexpr int kTextSettingsNotSaved = 40;
constexpr int kTextLanguageUnusable = 30;
constexpr int kTextNoLanguageFiles = 31;
constexpr int kTextSettingsUnreadable = 41;
constexpr int kTextSettingsWithoutVersion = 42;
constexpr int kTextSettingsOfOldVersion = 43;
constexpr int kTextSettingsKeptIn = 44;

// A missing key counts as on: these switches are true until the file holds something other than
// "T".
bool readLogic(const std::string& value) { return value.empty() || value == "T"; }
std::string logicText(bool value) { return value ? "T" : "F"; }

// The digits of a whole number with leading zeros, a minus sign first.
std::string zeroPadded(double value, int width) { return FORMNUMZERO(value, width, 0); }

// A stored folder that has since been deleted or unplugged is replaced by the sample folder under
// the user's data. The next save then writes that replacement over the old entry.
std::string folderOrUserData(const std::string& value) {
  if (!value.empty() && ISDIR(value)) return withTrailingSlash(value);
  return gPfadUser + kSampleTargetName;
}

// Reads three characters and limits them to a byte: "300" gives 255 and "-20" gives 0, so QColor
// gets components in its range.
int colourComponent(const std::string& text, std::size_t start) {
  return std::clamp(static_cast<int>(textValue(std::string_view(text).substr(start, 3))), 0, 255);
}

}  // namespace

void WINSHELL::placeShell() {
  FENAUFFENPOSITIONIEREN(*this, geometry_.x, geometry_.y, geometry_.width, geometry_.height);
}

std::string WINSHELL::settingsFile() const { return gPfadUser + kIniFileName; }

// Every value gets a usable fallback here, so an empty or absent file still gives a complete set
// of settings. The order matters in two places: geometry_ is set before placeShell uses it, and
// gSprache is settled before SPRACHE loads texts for it.
void WINSHELL::PROFILLADEN() {
  const std::string file = settingsFile();
  const IniGroup load(file);
  const auto read = [&file](const char* key) { return GETINISTRING(kSection, key, file); };

  const std::string view = read("Ansicht");
  if (view.empty()) {
    geometry_ = {kDefaultOriginPx, kDefaultOriginPx, kStandardWidth, kStandardHeight};
  } else {
    const auto field = [&view](int n) { return geometryValue(view, n); };
    // A size that is not positive cannot be a window's: the standard size takes its place, and
    // placeShell pulls the whole window onto the screens.
    const int width = field(2);
    const int height = field(3);
    geometry_ = {field(0), field(1), width > 0 ? width : kStandardWidth, height > 0 ? height : kStandardHeight};
  }
  placeShell();

  // A stored language whose file is missing or damaged gives way to English, and the user is told
  // which file could not be used.
  const std::string language = read("Sprache");
  const bool installed = ISSPRACHE(language) && isStorableLanguage(language);
  // The replacement is not fixed to English: SPRACHEZUWEISEN first tries the language of the
  // system locale and takes English when that is not installed.
  gSprache = installed ? language : SPRACHEZUWEISEN();
  languageNote_ = 0;
  // Having no usable language table outranks a single unusable language, so only one note is kept
  // and it names the folder instead of a file.
  if (!isStorableLanguage(gSprachTab.empty() ? std::string() : gSprachTab.front().code)) {
    languageNote_ = kTextNoLanguageFiles;
    languageNoteFile_ = gPfadProgData;
  } else if (!language.empty() && !installed) {
    std::string shown = language;
    // The stored code may hold anything after a hand edit. Control characters and slashes become
    // question marks, so the name stays on one line and does not read as a path into another
    // folder.
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '/') c = '?';
    }
    languageNote_ = kTextLanguageUnusable;
    languageNoteFile_ = gPfadProgData + "vdm_" + shown + ".lng";
  }

  gFarbenStandard = defaultWindowColours();
  const std::string colours = read("Farben");
  for (int n = 0; n < kWindowColourCount; ++n) {
    if (colours.size() < static_cast<std::size_t>(kColourTextChars)) {
      gFarben[n] = gFarbenStandard[n];
    } else {
      // Colour n starts at character 9 * n: the third colour (n = 2) has its red at 18, green at
      // 21 and blue at 24.
      const std::size_t start = static_cast<std::size_t>(9 * n);
      gFarben[n] = QColor(colourComponent(colours, start), colourComponent(colours, start + 3),
                          colourComponent(colours, start + 6));
    }
    gPinsel[n] = QBrush(gFarben[n]);
  }
  // The text is kept as read, even when it was too short and the defaults are in use, because
  // PROFILSICHERN writes this text and not the colours in gFarben.
  gFarbenText = colours;

  // Out-of-range values (a hand-edited file) fall back to the defaults, so that no later save can
  // write a value its field cannot hold.
  const std::string gradient = read("Gradient");
  const double strength = gradient.empty() ? kDefaultGradient : textValue(gradient);
  gGradient = strength >= 0.0 && strength <= kMaxGradient ? strength : kDefaultGradient;
  const std::string direction = read("GradDir");
  const double code = direction.empty() ? kDefaultGradientDirection : textValue(direction);
  // The cast drops decimals, so 6.5 becomes direction 6. The range is tested first, while the
  // value is still a double, so a huge number never reaches the cast.
  gGradRichtung = code >= 0.0 && code <= kMaxGradientDirection ? static_cast<int>(code) : kDefaultGradientDirection;

  gTooltip = readLogic(read("Tooltip"));
  gBegruessung = readLogic(read("Begruessung"));
  gEndeNachfrage = readLogic(read("EndeNachfrage"));
  gDateiNachfrage = readLogic(read("DateiNachfrage"));

  gDateiPfadQ = folderOrUserData(read("DateiPfadQ"));
  gDateiPfadZ = folderOrUserData(read("DateiPfadZ"));
  gDateiPfadG = folderOrUserData(read("DateiPfadG"));
  gDateiPfadN = folderOrUserData(read("DateiPfadN"));
  gDateiPfadP = folderOrUserData(read("DateiPfadP"));
  gDateiPfadB = folderOrUserData(read("DateiPfadB"));
  gPfadKonf = folderOrUserData(read("DateiPfadK"));

  gTextIntern = readLogic(read("TextIntern"));
  gDBaseIntern = readLogic(read("dBaseIntern"));
  gTextEditor = read("TextEditor");
  gDBaseEditor = read("dBaseEditor");
}

// Returns true only if the file was written and no single value was refused. Call it while the
// child windows are still registered: after FENFENSTERSCHLIESSEN the list is empty and no window
// would be stored for reopening.
bool WINSHELL::PROFILSICHERN() {
  const std::string file = settingsFile();
  IniGroup save(file);
  // A file deleted while the program ran comes back whole, so that the next start keeps it.
  if (GETINISTRING("Copyright", "Version", file).empty()) writeSettingsHeader(file, gProgTitel, gVersion);
  std::string refusedKeys;
  // A refused value does not stop the saving. Its key is collected, separated by commas, and the
  // remaining keys are still written.
  const auto write = [&file, &refusedKeys](const char* key, const std::string& value) {
    if (!WRITEINISTRING(kSection, key, value, file))
      refusedKeys += (refusedKeys.empty() ? "" : ", ") + std::string(key);
  };
  write("Farben", gFarbenText);
  write("Gradient", zeroPadded(gGradient, 3));
  write("GradDir", zeroPadded(gGradRichtung, 3));
  // A minimised shell has no useful position or size, so the entry from the last save stays in the
  // file.
  if (!IsIconic()) {
    const gui::Point origin = Origin();
    const gui::Dimension size = Size();
    write("Ansicht", geometryText({origin.x, origin.y, size.width, size.height}));
  }
  if (isStorableLanguage(gSprache)) write("Sprache", gSprache);
  write("Tooltip", logicText(gTooltip));
  write("Begruessung", logicText(gBegruessung));
  write("EndeNachfrage", logicText(gEndeNachfrage));
  write("DateiNachfrage", logicText(gDateiNachfrage));
  write("DateiPfadQ", gDateiPfadQ);
  write("DateiPfadZ", gDateiPfadZ);
  write("DateiPfadG", gDateiPfadG);
  write("DateiPfadN", gDateiPfadN);
  write("DateiPfadP", gDateiPfadP);
  write("DateiPfadK", gPfadKonf);
  write("DateiPfadB", gDateiPfadB);

  // Only dialogs that are not minimised are listed, separated by single spaces because
  // FENSTEROEFFNEN splits the text at spaces. With none open an empty text is written, which
  // clears the previous list.
  std::string open;
  for (const ChildRow& row : gChildList) {
    if (row.kind == kChildDialog && row.window != nullptr && !row.window->IsIconic()) {
      open += (open.empty() ? "" : " ") + row.key;
    }
  }
  write("FensOffen", open);
  write("TextIntern", logicText(gTextIntern));
  write("dBaseIntern", logicText(gDBaseIntern));
  write("TextEditor", gTextEditor);
  write("dBaseEditor", gDBaseEditor);
  const bool written = save.finish();
  if (!written || !refusedKeys.empty()) {
    // The keys a value with a line break could not be written to are named; the others are saved.
    const std::string reason = !written ? save.error() : "Config: " + refusedKeys;
    gui::ErrorBox(this, ASPR_[kTextSettingsNotSaved] + "\n" + file + "\n" + reason, gProgTitel);
  }
  return written && refusedKeys.empty();
}

// Shows one message per notice. A notice that is not about an unreadable file also names the
// backup; its detail decides between the two lead texts and takes the place of the first '#' in
// the chosen one.
void WINSHELL::reportSettingsNotices(const std::vector<SettingsNotice>& notices) {
  for (const SettingsNotice& notice : notices) {
    std::string text;
    if (notice.kind == SettingsNotice::Kind::Unreadable) {
      text = ASPR_[kTextSettingsUnreadable] + "\n" + notice.file + "\n" + notice.detail;
    } else {
      std::string lead = notice.detail.empty() ? ASPR_[kTextSettingsWithoutVersion] : ASPR_[kTextSettingsOfOldVersion];
      if (const auto hash = lead.find('#'); hash != std::string::npos) lead.replace(hash, 1, notice.detail);
      text = lead + "\n" + notice.file + "\n" + ASPR_[kTextSettingsKeptIn] + "\n" + notice.backup;
    }
    gui::InfoBox(this, gProgTitel, text);
  }
}

void WINSHELL::SPRACHENLADEN() { gSprachTab = readLanguageTable(gPfadProgData); }

namespace {

// Locale languages and the program's codes; the first row of a code is its locale language.
constexpr std::pair<const char*, const char*> kLocaleCodes[] = {
    {"de", "ger"}, {"fr", "fra"}, {"pt", "prt"}, {"es", "spa"}, {"ca", "spa"}, {"eu", "spa"},
    {"it", "ita"}, {"el", "ell"}, {"sl", "slv"}, {"hr", "bos"}, {"sr", "bos"}, {"bs", "bos"}};

}  // namespace

// Cuts the locale name at the first separator and looks up the rest: "de_AT" gives "de" and so
// "ger". A name without a separator is compared whole, and a language not in the table gives
// "eng".
std::string languageCodeForLocale(const std::string& localeName) {
  const std::string language = localeName.substr(0, localeName.find_first_of("_.@-"));
  for (const auto& [iso, code] : kLocaleCodes) {
    if (language == iso) return code;
  }
  return "eng";
}

// The reverse lookup takes the first row with the code, so "spa" gives "es" and not "ca", and
// "bos" gives "hr". Reordering the rows changes this result. "eng" has no row and gives an empty
// text.
std::string localeLanguageOfCode(const std::string& code) {
  for (const auto& [iso, known] : kLocaleCodes) {
    if (code == known) return iso;
  }
  return {};
}

// Tries the locale's language, then English, then the first row of the language table. It changes
// nothing itself; PROFILLADEN stores the result.
std::string WINSHELL::SPRACHEZUWEISEN() const {
  const std::string code = languageCodeForLocale(QLocale::system().name().toStdString());
  if (ISSPRACHE(code)) return code;
  if (ISSPRACHE("eng")) return "eng";
  // Without any installed language the built-in English texts are used.
  return !gSprachTab.empty() && isStorableLanguage(gSprachTab.front().code) ? gSprachTab.front().code : "eng";
}

// Run this again after each change of gSprache, since caption, menu, help and toolkit texts are
// all set from it here. ASPR_ comes first because the pending language note below is taken from
// it.
void WINSHELL::SPRACHE() {
  ASPR_ = GETSPRACHFILETEXT("WINSHELL");
  SetCaption(std::string(gProgTitel) + " " + gVersion);
  if (menu_ != nullptr) menu_->SPRACHEARRAY(GETSPRACHFILEMENUE("WINSHELL", menu_->CommandSymbols()));
  // Help is chosen between German and English only; every other language gets the English folder.
  help_ = std::make_unique<gui::HelpDisplay>(gPfadUser + kHelpFolderName, gSprache == "ger" ? "ger" : "eng");
  // The toolkit's own buttons and labels (message boxes, the file dialog) speak the language too.
  gui::useToolkitLanguage(localeLanguageOfCode(gSprache));
  // The note waits until the message display exists and is cleared once shown, so later language
  // changes do not repeat it.
  if (languageNote_ != 0 && controls::gMeldung != nullptr) {
    std::string note = ASPR_[languageNote_];
    if (const std::size_t mark = note.find('#'); mark != std::string::npos) note.replace(mark, 1, languageNoteFile_);
    controls::gMeldung->MELDUNGFEHLER(note);
    languageNote_ = 0;
  }
  Repaint();
}

}  // namespace vdm::app
