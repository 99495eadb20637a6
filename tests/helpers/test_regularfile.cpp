// Readers of files the user names take regular files only: a FIFO, folder or device in the file's place is
// refused at once with its own error instead of hanging or reading as empty, and a symbolic link to a regular
// file reads as the file. Every reader that takes a user's path goes through the same check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "helpers/language.h"
#include "helpers/linereader.h"
#include "platform/system/profile.h"
#include "platform/system/regularfile.h"
#include "../support/scratch_folder.h"

namespace vdm {
namespace {

namespace fs = std::filesystem;

constexpr char kContent[] = "[LANGUAGE]\r\nLANG_TEXT=Test\r\n";

struct FileKind {
    const char* what;
    std::function<std::string(const test::ScratchFolder&)> make;  // the path to read
    int error;                                                    // 0: the content reads
};

const FileKind kKinds[] = {
    {"regular file", [](const test::ScratchFolder& s) { return s.write("plain.lng", kContent); }, 0},
    {"symbolic link to a regular file",
     [](const test::ScratchFolder& s) {
         const std::string target = s.write("target.lng", kContent);
         fs::create_symlink(target, s.path() + "link.lng");
         return s.path() + "link.lng";
     },
     0},
    {"FIFO without a writer",
     [](const test::ScratchFolder& s) {
         const std::string path = s.path() + "pipe.lng";
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     kErrorNotRegularFile},
    {"folder",
     [](const test::ScratchFolder& s) {
         fs::create_directory(s.path() + "folder.lng");
         return s.path() + "folder.lng";
     },
     kErrorNotRegularFile},
    {"character device", [](const test::ScratchFolder&) { return std::string("/dev/null"); }, kErrorNotRegularFile},
    {"missing file", [](const test::ScratchFolder& s) { return s.path() + "missing.lng"; }, ENOENT},
};

TEST(RegularFiles, EveryReaderTakesRegularFilesOnlyAndNamesWhatIsWrong) {
    for (const FileKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        test::ScratchFolder scratch;
        const std::string path = kind.make(scratch);
        const bool readable = kind.error == 0;

        int error = -1;
        const auto content = readRegularFile(path, error);
        EXPECT_EQ(error, kind.error);
        EXPECT_EQ(content.value_or("(none)"), readable ? kContent : "(none)");

        LargeFile large;
        EXPECT_EQ(large.open(path), readable);
        EXPECT_EQ(large.error(), kind.error);

        EXPECT_EQ(readProfileString(path, "LANGUAGE", "LANG_TEXT").value_or(""), readable ? "Test" : "");
        EXPECT_EQ(cachedLanguageFile(path) != nullptr, readable);

        // Writing a setting reads the file first: a FIFO or device is neither waited on nor replaced.
        if (kind.error == kErrorNotRegularFile) {
            const ProfileStatus written = writeProfileString(path, "LANGUAGE", "LANG_TEXT", "x");
            EXPECT_FALSE(written.ok);
            EXPECT_NE(written.error.find(path), std::string::npos) << written.error;
            EXPECT_NE(written.error.find("not a regular file"), std::string::npos) << written.error;
        }
    }
}

TEST(RegularFiles, AFileLargerThanTheLimitIsRefused) {
    test::ScratchFolder scratch;
    const std::string path = scratch.write("big.txt", std::string(70000, 'x'));
    int error = 0;
    EXPECT_FALSE(readRegularFile(path, error, 69999).has_value());
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readRegularFile(path, error, 70000).value_or("").size(), 70000u);
    EXPECT_EQ(fileErrorText(EFBIG), std::string(std::strerror(EFBIG)));
}

}  // namespace
}  // namespace vdm
