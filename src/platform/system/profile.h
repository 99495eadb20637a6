// Private-profile (ini) files: read and write keys of "[section]" / "key=value" text files.
// Owns the parsing, editing and the atomic rewrite of one ini file; callers see names and values only.
// Knows nothing of what a value means, of language files or of the program's own sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdm {

// Outcome of a change to an ini file; `error` names the file when `ok` is false, `reason` says
// what went wrong without the file's name.
struct ProfileStatus {
    bool ok = false;
    std::string error;
    std::string reason;
    explicit operator bool() const { return ok; }
};

// How an ini text is stored. UTF-16 texts (as some editors save them) are held as UTF-8 and
// written back in their own form; every other text is taken byte for byte.
enum class ProfileEncoding { Bytes, Utf8Bom, Utf16Le, Utf16Be };

// One ini text held as its lines, so that an edit keeps order, comments and blank lines.
// Section and key names match without regard to ASCII case; the first of duplicates wins.
// Lines starting with ";" or "#" are comments. Any bytes are accepted. Lines end in LF, CR LF or
// a lone CR; each line keeps its own ending.
class ProfileDocument {
public:
    ProfileDocument() = default;
    static ProfileDocument parse(std::string_view text);
    std::string text() const;
    ProfileEncoding encoding() const { return encoding_; }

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
        std::string end;   // "\n", "\r\n", "\r", or "" for a last line without one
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
    void eraseLines(std::size_t first, std::size_t end);

    std::vector<Line> lines_;
    std::vector<std::size_t> headers_;  // indices of the "[name]" lines, ascending
    std::string lineEnd_ = "\n";        // for new lines: the first line's ending
    ProfileEncoding encoding_ = ProfileEncoding::Bytes;
    // The bytes of a UTF-16 text as read, kept until the first edit: a document nobody changed is
    // written back exactly as it was, even where its UTF-16 was damaged or had no byte-order mark.
    std::string untouched_;
};

// File level. Each call reads the file afresh; a missing or unreadable file reads as empty.
// A caller that looks up many keys of one file (language texts) reads the document once.
ProfileDocument readProfileDocument(const std::string& path);
std::optional<std::string> readProfileString(const std::string& path, std::string_view section, std::string_view key);
std::optional<std::vector<std::string>> readProfileSection(const std::string& path, std::string_view section);
std::vector<std::string> readProfileSectionNames(const std::string& path);

// Changes are written to a temporary file in the same folder and renamed over the file, so a
// failure at any point leaves the previous file whole. The file is created when missing.
ProfileStatus writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                                 std::string_view value);
ProfileStatus deleteProfileKey(const std::string& path, std::string_view section, std::string_view key);
ProfileStatus deleteProfileSection(const std::string& path, std::string_view section);

// A file read once for a series of lookups and edits. `readable` is false (and `status` names
// the file and the cause) when the file exists but cannot be read; a missing file reads as empty.
struct ProfileFileRead {
    ProfileDocument document;
    std::string bytes;  // the file as read, to tell whether an edit changed it
    bool exists = false;
    bool readable = true;
    ProfileStatus status;
};
ProfileFileRead readProfileFile(const std::string& path);

// Writes the edited document back when its text differs from what was read: one replacement of
// the file however many edits were made. A file that exists but could not be read is never
// rewritten, since that would lose its settings.
ProfileStatus writeProfileFile(const std::string& path, const ProfileFileRead& read);

// Replaces the file's content atomically: a temporary file in the same folder, flushed, renamed
// over the file, then the folder flushed so that the rename itself survives a power cut.
ProfileStatus replaceFileAtomically(const std::string& path, std::string_view content);

// How many files replaceFileAtomically has replaced in this process; tests count the writes of a
// save with it.
std::uint64_t profileReplacementCount();

// Removes the temporary files "<name>.tmp<pid>_<n>" that a save killed before its rename left
// beside the file (or beside the file a symbolic link names). A temporary file of a process that
// still runs is kept unless it is older than an hour, so that the save of another running instance
// is not disturbed. Returns the paths removed.
std::vector<std::string> removeStaleProfileTemps(const std::string& path);

// Test seam: while set, writing the temporary file fails after `bytes` bytes, as a full disk would.
void failProfileWritesAfterForTesting(std::optional<std::size_t> bytes);

}  // namespace vdm
