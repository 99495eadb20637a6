// Language files: the table of installed languages and the texts of windows, controls, menus and lists,
// current language first and English second, always as UTF-8. Owns gSprache, gSprachTab and the cache of
// parsed language files; knows nothing of widgets (the window forms are templates over any window type).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/ini.h"
#include "platform/system/profile.h"

namespace vdm {

// One installed language.
struct SprachRow {
    std::string code;     // lower-case three-letter code
    int group = 2;        // 1 for German, 2 for every other language
    std::string path;     // the language file
    std::string name;     // shown in the language choice, never empty
    int codePage = 0;     // the file's declared code page when it differs from the ANSI one, else 0
    bool warning = true;  // the language needs another ANSI code page than the system's
    bool operator==(const SprachRow&) const = default;
};

// The current language code; "eng" until the settings choose another.
extern std::string gSprache;
// The installed languages; see loadLanguageTable.
extern std::vector<SprachRow> gSprachTab;

// The languages of the files "vdm_???.lng" in `folder` (ending in "/"), names matched without regard to case,
// in name order. A file without "LANG_TEXT" is left out. Without any usable file the table holds the single
// row {"???", 2, folder + "vdm_???.lng", "No language files found", 0, false}.
std::vector<SprachRow> readLanguageTable(const std::string& folder);
// gSprachTab := readLanguageTable(programDataFolder()).
void loadLanguageTable();

// Queries on gSprachTab; codes compare exactly. "" and 0 when the code is not in the table.
std::string GETSPRACHPFAD(std::string_view code);
int GETSPRACHCODEPAGE(std::string_view code);
bool ISSPRACHE(std::string_view code);

// One language file, parsed once and converted to UTF-8 from the code page its "LANGUAGE" section
// declares ("LANG_CODEPAGE_FILE"; an undeclared or unknown one means the ANSI code page; a UTF-8
// byte-order mark means UTF-8). Any bytes are accepted.
class LanguageFile {
public:
    static constexpr std::size_t kMaxTextChars = 999;

    static LanguageFile parse(std::string_view bytes);

    // The code page the texts were converted from.
    int codePage() const { return codePage_; }
    // The trimmed value, at most kMaxTextChars characters; nothing when the key is missing or empty.
    std::optional<std::string> text(std::string_view section, std::string_view key) const;
    // Every "key=value" line of the section as {value, key}, in file order.
    std::vector<IniPair> list(std::string_view section) const;
    // Every section's name, in file order.
    std::vector<std::string> sections() const { return document_.sectionNames(); }

private:
    ProfileDocument document_;
    int codePage_ = 0;
};

// The parsed file at `path` from the cache; it is parsed again when its size or time changed. Null when the
// file cannot be read.
std::shared_ptr<const LanguageFile> cachedLanguageFile(const std::string& path);
// Forgets every parsed file, so that the next look-up reads the files again.
void reloadLanguageFiles();
// The English texts built into the program: texts come from them when the English file is missing or damaged.
std::shared_ptr<const LanguageFile> builtInEnglishFile();
// True for a language that may be kept in the settings: an installed one, or English, which is built in.
bool isStorableLanguage(std::string_view code);

// Caption and description of one control; "" where neither file holds the text.
struct ControlText {
    std::string caption;      // "<LF>" became CR LF
    std::string description;  // "<LF>" became LF
    bool operator==(const ControlText&) const = default;
};

// The 100 numbered texts of a window, numbered from 1; text 1 is the window's caption.
class NumberedTexts {
public:
    static constexpr int kCount = 100;
    NumberedTexts() { texts_.fill("-"); }
    // "-" for a number outside 1 to 100 or a text that neither file holds.
    const std::string& operator[](int number) const;
    void set(int number, std::string text);

private:
    std::array<std::string, kCount> texts_;
};

// A menu item's texts: caption "-" without description when the caption is missing; the description
// only when both exist. Both kept as written ("<LF>" and "<#>" unchanged).
struct MenuText {
    std::string caption;
    std::optional<std::string> description;
    bool operator==(const MenuText&) const = default;
};

// Section className + "_CONTROL", keys name + "_C" and name + "_D": one row per control name, in order.
std::vector<ControlText> GETSPRACHFILECONTROL(std::string_view className, const std::vector<std::string>& controlNames);
// Section className + "_" + list, keys "STRING_001" to "STRING_100"; "<LF>" becomes CR LF and "<#>" "#".
// Every number is looked up, so a gap in the numbering hides nothing behind it.
NumberedTexts GETSPRACHFILETEXT(std::string_view className, std::string_view list = "STRING");
// A description (a control's or a menu item's, keys ending in "_D") said again in the current language:
// `text` as the language `from` shows it (its file, else English) names the key, and the current language's
// text of that key is the answer, with line ends as `text` has them. Nothing when no description reads so.
std::optional<std::string> descriptionInCurrentLanguage(std::string_view text, std::string_view from);
// A numbered text with its first "#" replaced by the argument; unchanged when it has none.
std::string withArgument(std::string text, std::string_view argument);
// Section className + "_MENUE", keys symbol + "_C" and symbol + "_D": one row per item symbol.
std::vector<MenuText> GETSPRACHFILEMENUE(std::string_view className, const std::vector<std::string>& itemSymbols);
// Section className + "_" + list as {text, key} rows of the current file, or of the English file when the
// current one has none; {{"-", "-"}} when neither has the list.
std::vector<IniPair> GETSPRACHFILELIST(std::string_view className, std::string_view list = "LIST");

// Window form: `children` receives the window's controls (GetAllChildren, in creation order), and the result
// holds one row per control, looked up by the control's Name().
template <class Window, class Control>
std::vector<ControlText> GETSPRACHFILECONTROL(std::string_view className, const Window& window,
                                              std::vector<Control*>& children) {
    children = window.GetAllChildren();
    std::vector<std::string> names;
    names.reserve(children.size());
    for (const auto* child : children) names.push_back(child != nullptr ? child->Name() : std::string());
    return GETSPRACHFILECONTROL(className, names);
}

// Gives each control its non-empty caption and description; a control without texts keeps its own.
template <class Control>
void applyControlTexts(const std::vector<ControlText>& rows, const std::vector<Control*>& children) {
    for (std::size_t i = 0; i < rows.size() && i < children.size(); ++i) {
        if (children[i] == nullptr) continue;
        if (!rows[i].caption.empty()) children[i]->SetCaption(rows[i].caption);
        if (!rows[i].description.empty()) children[i]->SetDescription(rows[i].description);
    }
}

}  // namespace vdm
