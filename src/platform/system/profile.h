// Private-profile (ini) files: read and write keys of "[section]" / "key=value" text files.
// Owns the parsing, editing and the atomic rewrite of one ini file; callers see names and values only.
// Knows nothing of what a value means, of language files or of the program's own sections.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdm {

// Outcome of a change to an ini file; `error` names the file when `ok` is false.
struct ProfileStatus {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

// One ini text held as its lines, so that an edit keeps order, comments and blank lines.
// Section and key names match without regard to ASCII case; the first of duplicates wins.
// Lines starting with ";" or "#" are comments. Any bytes are accepted.
class ProfileDocument {
public:
    ProfileDocument() = default;
    static ProfileDocument parse(std::string_view text);
    std::string text() const;

    bool hasSection(std::string_view section) const;
    std::vector<std::string> sectionNames() const;
    // The value of the key, blanks and tabs around it removed; nothing when section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Every "key=value" line of the section (trimmed, in file order); nothing when the section is missing.
    std::optional<std::vector<std::string>> sectionLines(std::string_view section) const;

    // Sets the key, adding the key at the end of its section and a new section at the end of the
    // text, behind one blank line when the text already has a section. False (nothing changed) for a
    // name or value that would change the file's structure: empty names, line breaks, a key holding
    // "=" or starting with "[", ";" or "#", a section name holding "]".
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key's line; true when it was there.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes the section's header, its lines and the blank lines that separated it; true when it was there.
    bool removeSection(std::string_view section);

private:
    struct Line {
        std::string text;  // without line end
        std::string end;   // "\n", "\r\n", or "" for a last line without one
    };
    // Index range [header, end) of a section's lines; header is the index of the "[name]" line.
    struct SectionRange {
        std::size_t header;
        std::size_t end;
    };
    std::optional<SectionRange> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const SectionRange& range, std::string_view key) const;

    Line newLine(std::string text);
    void insertLine(std::size_t index, std::string text);

    std::vector<Line> lines_;
    std::string lineEnd_ = "\n";  // for new lines: the first line's ending
    bool bom_ = false;
};

// File level. Each call reads the file afresh; a missing or unreadable file reads as empty.
// A caller that looks up many keys of one file (language texts) reads the document once.
ProfileDocument readProfileDocument(const std::string& path);
std::optional<std::string> readProfileString(const std::string& path, std::string_view section,
                                             std::string_view key);
std::optional<std::vector<std::string>> readProfileSection(const std::string& path,
                                                           std::string_view section);
std::vector<std::string> readProfileSectionNames(const std::string& path);

// Changes are written to a temporary file in the same folder and renamed over the file, so a
// failure at any point leaves the previous file whole. The file is created when missing.
ProfileStatus writeProfileString(const std::string& path, std::string_view section,
                                 std::string_view key, std::string_view value);
ProfileStatus deleteProfileKey(const std::string& path, std::string_view section, std::string_view key);
ProfileStatus deleteProfileSection(const std::string& path, std::string_view section);

// Replaces the file's content atomically (temporary file in the same folder, then rename).
ProfileStatus replaceFileAtomically(const std::string& path, std::string_view content);

// Test seam: while set, writing the temporary file fails after `bytes` bytes, as a full disk would.
void failProfileWritesAfterForTesting(std::optional<std::size_t> bytes);

}  // namespace vdm
