/*
 * Checks reading lines from a LargeFile and seeking in it, with many buffer sizes, line ends and
 * lengths. Each read returns a string and leaves its outcome in the file object, so callers must
 * look at error() and lineTooLong() after a read and before the next one. Seeks count from the
 * position the caller has read up to, whatever the buffer holds.
 */
#include "helpers/linereader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

namespace vdm {
namespace {

std::vector<std::string> readLines(const std::string& path, std::size_t bufferBytes, std::size_t maxLength) {
    LargeFile file;
    EXPECT_TRUE(file.open(path, bufferBytes));
    std::vector<std::string> lines;
    for (;;) {
        std::string line = FREADLINELARGE(file, maxLength);
        // The error decides, not the text: an empty line and the end of the file both return "".
        // For "a\n\n" the second read is a line and the third is the end.
        if (file.error() == kFileErrorEndOfFile) break;
        EXPECT_EQ(file.error(), 0);
        lines.push_back(line);
        // Stops a reader that does not report the end; the checks after the loop then fail instead
        // of the test hanging.
        if (lines.size() > 1000) break;
    }
    EXPECT_EQ(FREADLINELARGE(file, maxLength), "");
    EXPECT_EQ(file.error(), kFileErrorEndOfFile);
    return lines;
}

TEST(LineReader, LineEndsAtEveryBufferSplit) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A CR directly followed by an LF is one line end, any other CR or LF is one of its own:
    // "a\r\r\nb" has an empty line between CR and CR LF. A line end at the very end of the file
    // opens no further line.
    const std::vector<Case> cases{
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"abc\r\ndef\r\n", {"abc", "def"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"", {}},
        {"no line end", {"no line end"}},
        {"mixed\rends\nin\r\none file\r", {"mixed", "ends", "in", "one file"}},
        // Line ends far into a read: a CR found before an LF that stands much further on.
        {std::string(300, 'x') + "\r" + std::string(600, 'y') + "\n", {std::string(256, 'x'), std::string(256, 'y')}},
        {std::string(200, 'x') + "\r" + std::string(100, 'y') + "\rz\n",
         {std::string(200, 'x'), std::string(100, 'y'), "z"}},
    };
    test::ScratchFolder scratch;
    // Small buffers put every CR LF of the table across two reads at least once.
    for (std::size_t bufferBytes : {1u, 2u, 3u, 4u, 5u, 7u, 65536u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.bytes) + " buffer " + std::to_string(bufferBytes));
            EXPECT_EQ(readLines(scratch.write("lines.txt", c.bytes), bufferBytes, 256), c.lines);
        }
    }
}

// The rest of a cut line is skipped, so the next read starts at "next" and not at character 1002.
// Cutting is no error; only lineTooLong() tells, and it speaks of the latest read alone.
TEST(LineReader, OverLongLineIsOneCutRecord) {
    test::ScratchFolder scratch;
    const std::string big(1024 * 1024, 'x');
    const std::string path = scratch.write("big.txt", "first\r\n" + big + "\r\nnext\n");
    for (std::size_t bufferBytes : {4096u, 65536u}) {
        SCOPED_TRACE(bufferBytes);
        LargeFile file;
        ASSERT_TRUE(file.open(path, bufferBytes));
        EXPECT_EQ(FREADLINELARGE(file, 1001), "first");
        EXPECT_FALSE(file.lineTooLong());
        EXPECT_EQ(FREADLINELARGE(file, 1001), big.substr(0, 1001));
        EXPECT_TRUE(file.lineTooLong());
        EXPECT_EQ(file.error(), 0);
        EXPECT_EQ(FREADLINELARGE(file, 1001), "next");
        EXPECT_FALSE(file.lineTooLong());
        EXPECT_EQ(FREADLINELARGE(file, 1001), "");
        EXPECT_EQ(file.error(), kFileErrorEndOfFile);
    }
    EXPECT_EQ(readLines(path, 65536, 2 * big.size()), (std::vector<std::string>{"first", big, "next"}));
}

// Reaching the limit of 3 must not set the flag; a fourth character must. With 2 bytes per read,
// the LF after "abc" arrives in a later read than its CR.
TEST(LineReader, LineOfExactlyTheMaximumIsNotTooLong) {
    test::ScratchFolder scratch;
    LargeFile file;
    ASSERT_TRUE(file.open(scratch.write("exact.txt", "abc\r\nabcd\r\n"), 2));
    EXPECT_EQ(FREADLINELARGE(file, 3), "abc");
    EXPECT_FALSE(file.lineTooLong());
    EXPECT_EQ(FREADLINELARGE(file, 3), "abc");
    EXPECT_TRUE(file.lineTooLong());
    EXPECT_EQ(FREADLINELARGE(file, 3), "");
    EXPECT_EQ(file.error(), kFileErrorEndOfFile);
}

TEST(LineReader, SeeksBeyondFourGibibytes) {
    test::ScratchFolder scratch;
    const std::string path = scratch.path() + "sparse.bin";
    // 5,368,709,120 lies above 2^32; an offset kept in 32 bits would wrap to 1,073,741,824.
    const std::int64_t far = 5LL * 1024 * 1024 * 1024;
    test::writeAll(path, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(far));  // sparse: no disk space used
    {
        // Opening with in and out keeps the resized file, where out alone would empty it. The
        // block closes the stream, so the bytes are written before LargeFile opens the path.
        std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
        patch.seekp(far);
        patch << "far\nend\n";
        ASSERT_TRUE(patch.good());
    }
    LargeFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(FSEEKLARGE(file, far), far);
    EXPECT_EQ(FREADLINELARGE(file), "far");
    EXPECT_EQ(FSEEKLARGE(file, 0, 1), far + 4);  // the position read, not the one of the buffered bytes
    EXPECT_EQ(FSEEKLARGE(file, -4, 1), far);
    EXPECT_EQ(FREADLINELARGE(file), "far");
    EXPECT_EQ(FSEEKLARGE(file, -4, 2), far + 4);
    EXPECT_EQ(FREADLINELARGE(file), "end");

    // The position was far + 8 after "end\n", so 10 back lands on two zero bytes before "far",
    // which the last read returns as ordinary characters.
    EXPECT_EQ(FSEEKLARGE(file, -10, 1), far - 2);
    EXPECT_EQ(FSEEKLARGE(file, -1, 0), std::nullopt);
    EXPECT_EQ(file.error(), EINVAL);
    EXPECT_EQ(FSEEKLARGE(file, 0, 7), std::nullopt);
    // Counted from the end, this target exceeds the 64-bit range and must be refused, not wrapped.
    EXPECT_EQ(FSEEKLARGE(file, INT64_MAX, 2), std::nullopt);
    EXPECT_EQ(file.position(), far - 2);  // failed seeks leave the position alone
    EXPECT_EQ(FREADLINELARGE(file), std::string(2, '\0') + "far");
}

TEST(LineReader, ReportsFilesThatCannotBeRead) {
    test::ScratchFolder scratch;
    LargeFile file;
    EXPECT_FALSE(file.open(scratch.path() + "missing.txt"));
    EXPECT_EQ(file.error(), ENOENT);
    EXPECT_EQ(FREADLINELARGE(file), "");
    // Reading without an open file reports EBADF, not the end of the file, so a loop that waits
    // only for the end would not stop.
    EXPECT_EQ(file.error(), EBADF);
    EXPECT_EQ(FSEEKLARGE(file, 0), std::nullopt);

    EXPECT_FALSE(file.open(scratch.path()));  // a folder is refused before anything is read
    EXPECT_EQ(file.error(), kErrorNotRegularFile);
    EXPECT_EQ(FREADLINELARGE(file), "");
    EXPECT_EQ(file.error(), EBADF);
}

}  // namespace
}  // namespace vdm
