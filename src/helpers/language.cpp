/*
 * Finds the installed language files, parses them into UTF-8 documents and looks up the texts of
 * windows, controls, menus and lists. loadLanguageTable fills gSprachTab, which maps the code in
 * gSprache to a path; cachedLanguageFile turns that path into a parsed file. Each look-up function
 * takes one TextSources snapshot and asks the current language, then English, then the built-in
 * texts. Before the table is loaded no code has a path, so the built-in English texts answer
 * alone.
 */
#include "helpers/language.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "helpers/codepages.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/paths.h"
#include "platform/system/codepage_iconv.h"
#include "platform/system/regularfile.h"

namespace vdm {

std::string_view builtInEnglishBytes();  // generated from the English language file

std::string gSprache = "eng";
std::vector<SprachRow> gSprachTab;

std::shared_ptr<const LanguageFile> builtInEnglishFile() {
    // Parsed on the first call and shared from then on; the static pointer keeps it alive for the
    // whole run, whatever happens to the cache.
    static const auto file = std::make_shared<const LanguageFile>(LanguageFile::parse(builtInEnglishBytes()));
    return file;
}

namespace {

constexpr std::string_view kLanguageSection = "LANGUAGE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr int kUtf8CodePage = 65001;

// Changes only A to Z, so bytes of multi-byte characters pass through untouched and the result
// does not depend on the locale.
std::string asciiLowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The whole number of a value, as the settings read numbers: 0 when it holds none.
int wholeNumber(std::string_view text) {
    const double value = textValue(text);
    // The range is tested before the cast because converting a double outside int is undefined;
    // the negated form also sends a NaN to 0. Fractions are cut towards zero.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int>(value);
}

bool isConvertibleCodePage(int codePage) { return codePage > 0 && !iconvNameOfCodePage(codePage).empty(); }

// At most `maxChars` UTF-8 characters of `text`, never cutting one in two.
void cutToCharacters(std::string& text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. With a limit of 2,
        // "aäb" is cut at byte 3, where the third character starts, leaving "aä" whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars) {
            text.resize(i);
            return;
        }
    }
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would find a
    // match at every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Language files are small; anything larger than this is not one and is not read into memory.
constexpr std::size_t kMaxLanguageFileBytes = 64u << 20;

std::optional<std::string> readWholeFile(const std::string& path) {
    int error = 0;
    return readRegularFile(path, error, kMaxLanguageFileBytes);
}

struct CacheEntry {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    int ansiCodePage = 0;  // a file without a declared code page depends on it
    std::shared_ptr<const LanguageFile> file;
};

// Guards gCache only; gSprache and gSprachTab are read without it.
std::mutex gCacheMutex;
std::map<std::string, CacheEntry> gCache;

// The current language's file, the English one and the built-in English texts; texts come from the first
// that holds them, each converted from its own file's code page.
struct TextSources {
    std::shared_ptr<const LanguageFile> current;
    std::shared_ptr<const LanguageFile> english;
    std::shared_ptr<const LanguageFile> builtIn = builtInEnglishFile();

    static TextSources now() {
        TextSources sources;
        const std::string currentPath = GETSPRACHPFAD(gSprache);
        const std::string englishPath = GETSPRACHPFAD("eng");
        sources.current = cachedLanguageFile(currentPath);
        // With English as the current language this stays null, so the same file is not asked
        // twice. An unknown code has an empty path, which gives a null file that the look-ups pass
        // over.
        if (englishPath != currentPath) sources.english = cachedLanguageFile(englishPath);
        return sources;
    }

    std::optional<std::string> text(std::string_view section, std::string_view key) const {
        for (const auto* file : {&current, &english, &builtIn}) {
            if (*file) {
                // LanguageFile::text reports an empty value as missing, so a key left blank in the
                // current language falls through to the English text.
                if (auto found = (*file)->text(section, key)) return found;
            }
        }
        return std::nullopt;
    }

    std::vector<IniPair> list(std::string_view section) const {
        for (const auto* file : {&current, &english, &builtIn}) {
            if (*file) {
                // Lists are taken whole from one file and never mixed: a single row in the current
                // language hides the entire English list.
                if (auto rows = (*file)->list(section); !rows.empty()) return rows;
            }
        }
        return {};
    }
};

std::string sectionName(std::string_view className, std::string_view suffix) {
    std::string name(className);
    name += suffix;
    return name;
}

// The first row wins when two files declare the same code. The pointer is into gSprachTab and is
// good only until the table is next replaced.
const SprachRow* findRow(std::string_view code) {
    for (const auto& row : gSprachTab) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

bool isLanguageFileName(const std::string& name) {
    const std::string lower = asciiLowerCopy(name);
    // The length is 4 for "vdm_", 3 for the code and 4 for ".lng"; readLanguageTable relies on it
    // when it cuts the code out of the name.
    return lower.size() == 11 && lower.starts_with("vdm_") && lower.ends_with(".lng");
}

}  // namespace

// --- One file -------------------------------------------------------------------------------------------

LanguageFile LanguageFile::parse(std::string_view bytes) {
    LanguageFile file;
    if (bytes.starts_with(kUtf8Bom)) {
        // The mark settles the code page, so a declaration in the file is not looked at, and it is
        // cut off to keep it out of the first line.
        bytes.remove_prefix(kUtf8Bom.size());
        file.codePage_ = kUtf8CodePage;
    } else {
        // The declaration and everything around it is ASCII, so the raw bytes tell the code page.
        const auto declared = ProfileDocument::parse(bytes).value(kLanguageSection, "LANG_CODEPAGE_FILE");
        const int number = declared ? wholeNumber(*declared) : 0;
        file.codePage_ = isConvertibleCodePage(number) ? number : ansiCodePage();
    }
    // Converting before parsing keeps the bytes of a multi-byte code page from being read as brackets.
    file.document_ = ProfileDocument::parse(CONVANSI2UTF8(bytes, file.codePage_));
    return file;
}

std::optional<std::string> LanguageFile::text(std::string_view section, std::string_view key) const {
    auto value = document_.value(section, key);
    if (!value || value->empty()) return std::nullopt;
    // The limit counts characters, not bytes, and so has to be applied after the conversion to
    // UTF-8.
    cutToCharacters(*value, kMaxTextChars);
    return value;
}

std::vector<IniPair> LanguageFile::list(std::string_view section) const {
    std::vector<IniPair> rows;
    const auto lines = document_.sectionLines(section);
    if (!lines) return rows;
    for (const auto& line : *lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view text(line);
        // Unlike text(), this neither shortens values nor leaves out empty ones.
        rows.push_back(
            IniPair{std::string(trimBlanks(text.substr(eq + 1))), std::string(trimBlanks(text.substr(0, eq)))});
    }
    return rows;
}

std::shared_ptr<const LanguageFile> cachedLanguageFile(const std::string& path) {
    if (path.empty()) return nullptr;
    std::error_code ec;
    // Time and size are taken before the file is read. If it changes in between, the entry carries
    // the older stamp and the next call parses the file again, instead of keeping old content
    // under a new stamp.
    const auto time = std::filesystem::last_write_time(path, ec);
    // The size is asked only after the time succeeded, because a second successful call would
    // clear the first error.
    const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
    std::lock_guard lock(gCacheMutex);
    if (ec) {
        gCache.erase(path);
        return nullptr;
    }
    const int ansi = ansiCodePage();
    if (auto it = gCache.find(path); it != gCache.end()) {
        if (it->second.time == time && it->second.size == size && it->second.ansiCodePage == ansi) {
            return it->second.file;
        }
    }
    // Reading and parsing happen under the lock, so two threads asking for the same file do not
    // both parse it.
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        gCache.erase(path);
        return nullptr;
    }
    auto file = std::make_shared<const LanguageFile>(LanguageFile::parse(*bytes));
    gCache[path] = CacheEntry{time, size, ansi, file};
    return file;
}

bool isStorableLanguage(std::string_view code) { return code == "eng" || (ISSPRACHE(code) && code != "???"); }

void reloadLanguageFiles() {
    std::lock_guard lock(gCacheMutex);
    gCache.clear();
}

// --- The table of languages -----------------------------------------------------------------------------

std::vector<SprachRow> readLanguageTable(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened, or an error on the way, ends the loop with the names found
    // so far. The type test has its own error code so that one unreadable entry does not stop the
    // search.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (isLanguageFileName(name) && it->is_regular_file(typeError)) names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the table, and the winner among duplicate
    // codes, repeatable. The comparison is by bytes, so upper-case names come before lower-case
    // ones.
    std::sort(names.begin(), names.end());

    std::vector<SprachRow> table;
    const int ansi = ansiCodePage();
    for (const auto& name : names) {
        SprachRow row;
        row.path = folder + name;
        const auto file = cachedLanguageFile(row.path);
        if (!file) continue;
        const auto display = file->text(kLanguageSection, "LANG_TEXT");
        if (!display) continue;
        row.name = *display;
        // Without "LANG_ISO" the code comes from the file name: "vdm_ger.lng" gives "ger". It is
        // lowered because look-ups compare codes exactly.
        row.code = asciiLowerCopy(file->text(kLanguageSection, "LANG_ISO").value_or(name.substr(4, 3)));
        row.group = row.code == "ger" ? 1 : 2;
        const int declared = wholeNumber(file->text(kLanguageSection, "LANG_CODEPAGE_FILE").value_or(""));
        // With an ANSI code page of 1252, a declared 1250 is kept, while 1252, a missing number or
        // one that iconv has no name for gives 0.
        row.codePage = isConvertibleCodePage(declared) && declared != ansi ? declared : 0;
        const int needed = wholeNumber(file->text(kLanguageSection, "LANG_CODEPAGE_COMP").value_or(""));
        // A file that does not declare the code page it needs is warned about too, since the
        // missing value reads as 0.
        row.warning = !(needed > 0 && needed == ansi);
        table.push_back(std::move(row));
    }
    if (table.empty()) {
        table.push_back(SprachRow{"???", 2, folder + "vdm_???.lng", "No language files found", 0, false});
    }
    return table;
}

// Replaces every row, so row pointers taken before do not survive this call.
void loadLanguageTable() { gSprachTab = readLanguageTable(programDataFolder()); }

std::string GETSPRACHPFAD(std::string_view code) {
    const SprachRow* row = findRow(code);
    return row != nullptr ? row->path : std::string();
}

int GETSPRACHCODEPAGE(std::string_view code) {
    const SprachRow* row = findRow(code);
    return row != nullptr ? row->codePage : 0;
}

bool ISSPRACHE(std::string_view code) { return !code.empty() && findRow(code) != nullptr; }

// --- Texts ----------------------------------------------------------------------------------------------

const std::string& NumberedTexts::operator[](int number) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::string missing = "-";
    if (number < 1 || number > kCount) return missing;
    return texts_[static_cast<std::size_t>(number - 1)];
}

void NumberedTexts::set(int number, std::string text) {
    if (number >= 1 && number <= kCount) texts_[static_cast<std::size_t>(number - 1)] = std::move(text);
}

std::vector<ControlText> GETSPRACHFILECONTROL(std::string_view className,
                                              const std::vector<std::string>& controlNames) {
    // One snapshot serves all names, so the files are checked for changes once per call and not
    // once per key.
    const auto sources = TextSources::now();
    const std::string section = sectionName(className, "_CONTROL");
    std::vector<ControlText> rows;
    rows.reserve(controlNames.size());
    for (const auto& name : controlNames) {
        ControlText row;
        if (auto caption = sources.text(section, name + "_C")) {
            replaceAll(*caption, "<LF>", "\r\n");
            row.caption = std::move(*caption);
        }
        if (auto description = sources.text(section, name + "_D")) {
            replaceAll(*description, "<LF>", "\n");
            row.description = std::move(*description);
        }
        // A row is added even when both texts are missing, because applyControlTexts pairs rows
        // and controls by position.
        rows.push_back(std::move(row));
    }
    return rows;
}

NumberedTexts GETSPRACHFILETEXT(std::string_view className, std::string_view list) {
    const auto sources = TextSources::now();
    const std::string section = sectionName(className, "_" + std::string(list));
    NumberedTexts texts;
    for (int n = 1; n <= NumberedTexts::kCount; ++n) {
        char key[] = "STRING_000";
        // Writes the three digits over the zeros at places 7 to 9: 42 gives "STRING_042" and 100
        // gives "STRING_100".
        key[7] = static_cast<char>('0' + n / 100);
        key[8] = static_cast<char>('0' + n / 10 % 10);
        key[9] = static_cast<char>('0' + n % 10);
        auto text = sources.text(section, key);
        // A skipped number keeps the "-" that the NumberedTexts constructor put there.
        if (!text) continue;
        replaceAll(*text, "<LF>", "\r\n");
        replaceAll(*text, "<#>", "#");
        texts.set(n, std::move(*text));
    }
    return texts;
}

std::vector<MenuText> GETSPRACHFILEMENUE(std::string_view className, const std::vector<std::string>& itemSymbols) {
    const auto sources = TextSources::now();
    const std::string section = sectionName(className, "_MENUE");
    std::vector<MenuText> rows;
    rows.reserve(itemSymbols.size());
    for (const auto& symbol : itemSymbols) {
        auto caption = sources.text(section, symbol + "_C");
        if (!caption) {
            // The placeholder keeps the rows in step with itemSymbols; a description without a
            // caption is not looked up.
            rows.push_back(MenuText{"-", std::nullopt});
            continue;
        }
        rows.push_back(MenuText{std::move(*caption), sources.text(section, symbol + "_D")});
    }
    return rows;
}

std::vector<IniPair> GETSPRACHFILELIST(std::string_view className, std::string_view list) {
    const auto sources = TextSources::now();
    const std::string section = sectionName(className, "_" + std::string(list));
    std::vector<IniPair> rows = sources.list(section);
    if (rows.empty()) rows.push_back(IniPair{"-", "-"});
    return rows;
}

std::optional<std::string> descriptionInCurrentLanguage(std::string_view text, std::string_view from) {
    // Controls show "<LF>" as a line end, menus as written.
    const auto asShown = [](std::string value, bool lineEnds) {
        if (lineEnds) replaceAll(value, "<LF>", "\n");
        return value;
    };
    const std::string fromPath = GETSPRACHPFAD(from);
    const std::string englishPath = GETSPRACHPFAD("eng");
    // The text is searched for in the order in which it could have been shown: the old language's
    // file, the English file, the built-in texts. An unknown code adds a null entry, which the
    // loop skips.
    std::vector<std::shared_ptr<const LanguageFile>> files{cachedLanguageFile(fromPath)};
    if (englishPath != fromPath) files.push_back(cachedLanguageFile(englishPath));
    files.push_back(builtInEnglishFile());
    for (const auto& file : files) {
        if (!file) continue;
        for (const std::string& section : file->sections()) {
            for (const IniPair& row : file->list(section)) {
                // The length test comes first because size() - 2 would wrap around for a shorter
                // key.
                if (row.key.size() < 2 || row.key.compare(row.key.size() - 2, 2, "_D") != 0) continue;
                // Each value is compared as written and then with line ends. For "a<LF>b" the text
                // "a<LF>b" matches in the first round and one with a real line feed in the second;
                // the round that matched also decides the form of the answer.
                for (const bool lineEnds : {false, true}) {
                    if (asShown(row.value, lineEnds) != text) continue;
                    const auto now = TextSources::now().text(section, row.key);
                    // The first match ends the search, even if another key holds the same text.
                    // The answer may itself fall back to English; there is none only when no
                    // source has the key.
                    if (!now) return std::nullopt;
                    return asShown(*now, lineEnds);
                }
            }
        }
    }
    return std::nullopt;
}

std::string withArgument(std::string text, std::string_view argument) {
    // One call fills one mark: "# of #" with "3" becomes "3 of #", and a second call fills the
    // next one, provided the first argument held no "#" itself.
    if (const std::size_t mark = text.find('#'); mark != std::string::npos) text.replace(mark, 1, argument);
    return text;
}

}  // namespace vdm
