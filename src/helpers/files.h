// File and folder helpers: existence tests, folder creation, the drive kind of a path, directory listings over
// several masks, and path surgery. Paths use "/" and keep their case; folder results end in "/".
// Owns nothing; knows nothing of the program's own folders or of what the files hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vdm {

// True when the file exists. A name holding "*" or "?" is a mask: true when at least one ordinary file
// (not a folder, not a hidden dot file) matches it, letters compared without regard to case.
bool FFILE(const std::string& name);
// True when at least one file or folder matches the mask; "folder/*.*" is true for any existing folder.
bool FFILEDIR(const std::string& mask);
// True when the folder exists (one trailing "/" is ignored).
bool ISDIR(const std::string& path);
// Creates one folder whose parent exists; true when the folder exists afterwards.
bool DIRMAKEEX(const std::string& path);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool DIRMAKEPATH(const std::string& path);
// Drive kind (see platform/system/drives.h) of the storage holding the path.
int GETDRIVETYPDATEI(const std::string& path);

// The path of an existing file whose name equals the last component of `path` without regard to case, in the
// folder `path` names (the exact name wins); "" when there is none. Companion files (".SHX" beside ".shp")
// are found this way.
std::string findFileIgnoringCase(const std::string& path);

struct DirectoryRow {
    std::string name;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::string folder;  // folder of the mask, "" for the current folder, else ending in "/"
};

// Ordinary files matching each mask (see FFILE), each mask's rows in name order, the masks' rows in mask order.
std::vector<DirectoryRow> DIRECTORYA(const std::vector<std::string>& masks);

struct PathComponents {
    std::string folder;     // everything up to and including the last "/"
    std::string name;       // the last component without its extension
    std::string extension;  // the last "." of the last component and what follows, or ""
};

PathComponents GETPATHCOMPONENTS(std::string_view path);
// The folder part, ending in "/", or "" for a bare name.
std::string GETPATHALONE(std::string_view path);
// The name with its extension.
std::string GETFILEALONE(std::string_view path);
// Folder and name with the new extension; a "." is put in front of an extension that has none.
std::string CHANGEFILEEXTENSION(std::string_view path, std::string_view extension);
// Folder, the new name and the old extension.
std::string CHANGEFILENAME(std::string_view path, std::string_view name);
// The path with its last component cut, at a UTF-8 character boundary, so that `appended` more bytes still
// give a name of at most kNameMax bytes: the stem of a temporary file beside a target whose own name is legal.
// A name short enough stays as it is, so the same call finds the temporary files of a given target again.
inline constexpr std::size_t kNameMax = 255;
std::string stemForAppending(std::string_view path, std::size_t appended);
// The folder path with one "/" at its end ("" stays "").
std::string withTrailingSlash(std::string folder);

}  // namespace vdm
