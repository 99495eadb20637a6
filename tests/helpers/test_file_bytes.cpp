// The tests' one file writer: a write that fails fails the test that asked for it, naming the file.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

namespace vdm {
namespace {

TEST(WriteAll, WritesTheBytesWholeAndFailsTheTestNamingAFileItCannotWrite) {
    test::ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string nested = scratch.file("made/on/the/way.bin");
    test::writeAll(nested, std::string("a\0b\r\n", 5));
    EXPECT_EQ(test::readAll(nested), std::string("a\0b\r\n", 5));

    const std::string underAFile = nested + "/inside.txt";
    EXPECT_NONFATAL_FAILURE(test::writeAll(underAFile, "bytes"), "could not write " + underAFile);
}

}  // namespace
}  // namespace vdm
