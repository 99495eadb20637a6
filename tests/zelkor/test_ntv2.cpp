/*
 * Tests the reading, conversion and use of NTv2 grids, which hold datum shifts in seconds at the
 * nodes of nested sub-grids. A small grid with a parent and a child is built in memory from linear
 * formulas, written as ASCII or binary, then read back, converted, damaged or handed to PROJ, with
 * the formulas giving the expected shifts. Grids installed with PROJ serve as samples from other
 * producers. The last part activates grids for coordinate transformations; the active grid and the
 * language are state of the library that outlasts a call, so a fixture sets them up and puts them
 * back.
 */
#include "platform/zelkor/ntv2_api.h"
#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/ntv2grid.h"
#include "../support/required.h"
#include "test_support.h"
#include "../support/file_bytes.h"
#include "../support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. runProgram passes it on, so the child inherits the
// environment.
extern char** environ;

namespace fs = std::filesystem;
using zelkor::Ntv2Error;
using zelkor::Ntv2Grid;
using zelkor::Ntv2Node;
using zelkor::Ntv2Read;

namespace {

using zelkor_test::lastError;

// ---- a small grid of our own: a parent over 50..51 N, 8..10 E and a child inside it --------

// Shifts in seconds, longitude shift positive west; linear in the position, so bilinear
// interpolation reproduces them exactly between the nodes.
struct ShiftModel {
    // Positions are in seconds too. For the parent model at 50 N, 8 E, which is 180000 and -28800,
    // latShift is -1.5 + 1.8 - 0.0864 = 0.2136 and lonShift is 3.0 - 0.576 - 1.8 = 0.624. Each
    // shift depends on both coordinates, so swapped axes give a wrong result.
    double latBase, latPerSecond, lonBase, lonPerSecond;
    double latShift(double latSec, double lonWestSec) const {
        return latBase + latPerSecond * latSec + 0.3 * latPerSecond * lonWestSec;
    }
    double lonShift(double latSec, double lonWestSec) const {
        return lonBase + lonPerSecond * lonWestSec - 0.5 * lonPerSecond * latSec;
    }
};

// The two models differ widely, so a result shows which sub-grid it came from: at 50.45 N, 8.6 E
// the latitude shift is about 0.223 seconds by the parent and about -2.647 by the child.
const ShiftModel kParentModel{-1.5, 1e-5, 3.0, 2e-5};
const ShiftModel kChildModel{0.8, -2e-5, -1.0, 1e-5};

// Fills a sub-grid row by row from the south, and within a row from eLong towards west, which is
// the order of the nodes in the file. The row and column numbers that later tests expect in
// messages follow from it.
zelkor::Ntv2SubGrid makeSubGrid(const char* name, const char* parent, double sLat, double nLat, double eLong,
                                double wLong, double latInc, double longInc, const ShiftModel& model) {
    zelkor::Ntv2SubGrid sub;
    // The node count is 0 until rows and columns are known.
    sub.header = {name, parent, "20240115", "", sLat, nLat, eLong, wLong, latInc, longInc, 0};
    // Both limits are nodes, hence the + 1: the parent has 3600 / 900 + 1 = 5 rows and 7200 / 1800
    // + 1 = 5 columns. Rounding keeps a quotient just below a whole number from losing a row.
    const int rows = static_cast<int>(std::lround((nLat - sLat) / latInc)) + 1;
    const int columns = static_cast<int>(std::lround((wLong - eLong) / longInc)) + 1;
    sub.header.gsCount = rows * columns;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double lat = sLat + r * latInc;
            const double lon = eLong + c * longInc;
            // The shifts are rounded to float here, as the file stores them, so a grid read back
            // can be compared for equality. The accuracies encode row and column, which reveals
            // nodes in the wrong order.
            sub.nodes.push_back({static_cast<float>(model.latShift(lat, lon)),
                                 static_cast<float>(model.lonShift(lat, lon)), 0.01f * static_cast<float>(r),
                                 0.02f * static_cast<float>(c)});
        }
    }
    return sub;
}

Ntv2Grid makeTestGrid() {
    // The two counts of 11 are the records in the overview and in each sub-grid header. At 16
    // bytes a record, either header takes 176 bytes.
    Ntv2Grid grid;
    grid.overview = {11,      11,          2,           "SECONDS", "NTv2.0",         "TESTF",
                     "TESTT", 6377397.155, 6356078.963, 6378137.0, 6356752.314140356};
    // Longitudes positive west: 8 E is -28800 s, 10 E is -36000 s.
    grid.subGrids.push_back(makeSubGrid("PARENT01", "NONE", 180000, 183600, -36000, -28800, 900, 1800, kParentModel));
    // The child covers 50.25 to 50.5 N and 8.5 to 9 E with half the parent's steps, so it has 3 by
    // 3 nodes and its limits fall inside the parent.
    grid.subGrids.push_back(makeSubGrid("CHILD001", "PARENT01", 180900, 181800, -32400, -30600, 450, 900, kChildModel));
    return grid;
}

// to_chars writes the fewest digits that read back as the same value, with a point in any locale.
// That makes the ASCII round trip exact.
std::string shortest(double v) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// A separate overload for float is needed: widened to double, 0.01f would be written as
// 0.009999999776482582.
std::string shortest(float v) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// The ASCII form as producers write it; SYSTEM_F shows a value that touches its label.
std::string asciiText(const Ntv2Grid& g) {
    const auto& o = g.overview;
    // The overview's last line ends in CR LF and the others in LF, so the parser meets both in one
    // text.
    std::string t = "NUM_OREC " + std::to_string(o.numOrec) + "\nNUM_SREC " + std::to_string(o.numSrec) +
                    "\nNUM_FILE " + std::to_string(o.numFile) + "\nGS_TYPE  " + o.gsType + "\nVERSION  " + o.version +
                    "\nSYSTEM_F" + o.systemF + "\nSYSTEM_T " + o.systemT + "\nMAJOR_F  " + shortest(o.majorF) +
                    "\nMINOR_F  " + shortest(o.minorF) + "\nMAJOR_T  " + shortest(o.majorT) + "\nMINOR_T  " +
                    shortest(o.minorT) + "\r\n";
    for (const auto& sub : g.subGrids) {
        const auto& h = sub.header;
        // UPDATED is empty in the test grid, so the parser also meets a label without a value.
        t += "SUB_NAME " + h.subName + "\nPARENT   " + h.parent + "\nCREATED  " + h.created + "\nUPDATED  " +
             h.updated + "\nS_LAT    " + shortest(h.sLat) + "\nN_LAT    " + shortest(h.nLat) + "\nE_LONG   " +
             shortest(h.eLong) + "\nW_LONG   " + shortest(h.wLong) + "\nLAT_INC  " + shortest(h.latInc) +
             "\nLONG_INC " + shortest(h.longInc) + "\nGS_COUNT " + std::to_string(h.gsCount) + "\n";
        // One node a line, with latitude shift, longitude shift and their two accuracies in that
        // order. The damage tests count lines by this layout.
        for (const Ntv2Node& n : sub.nodes) {
            t += "  " + shortest(n.latShift) + "  " + shortest(n.lonShift) + "  " + shortest(n.latAccuracy) + "  " +
                 shortest(n.lonAccuracy) + "\n";
        }
    }
    return t + "END\n";
}

// Serves as the source of sound bytes for the damage tests; a failed serialisation is recorded
// with its English text.
std::vector<unsigned char> binaryOf(const Ntv2Grid& grid) {
    std::vector<unsigned char> bytes;
    Ntv2Error error;
    EXPECT_TRUE(zelkor::serializeNtv2Binary(grid, bytes, error)) << error.en;
    return bytes;
}

// ---- files and programs ----------------------------------------------------------------------

using TempDir = ::vdm::test::ScratchFolder;

using ::vdm::test::readAll;
using ::vdm::test::writeAll;

// Returns the first executable match in PATH order, or an empty string when there is none or PATH
// is unset. The full path is needed because posix_spawn, unlike posix_spawnp, does not search.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Runs a program with an argument list and returns its standard output.
bool runProgram(const std::vector<std::string>& args, std::string& output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These run in the child: its standard output becomes the pipe's write end, and the read end,
    // which belongs to the parent, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    // posix_spawn wants pointers to non-const characters. They point into args, which outlives the
    // call, and the list must end in a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    // After this the parent closes its own write end. While that stayed open, the read loop below
    // would never see the end of the output and would wait for ever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    char buffer[4096];
    // Reads to the end before waiting for the child. A pipe holds a limited amount, so a child
    // with much output would block on it while the parent waited for its exit.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // Waiting also frees the child's process entry. A child ended by a signal counts as failed,
    // just as one with an exit code other than 0.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- conversion and read-back ------------------------------------------------------------------

TEST(Ntv2Ascii, ParsesEveryHeaderFieldAndNode) {
    // The equality at the end covers headers and nodes exactly, which works because asciiText
    // writes digits that lose nothing.
    const Ntv2Grid expected = makeTestGrid();
    Ntv2Grid grid;
    Ntv2Error error;
    ASSERT_TRUE(zelkor::parseNtv2Ascii(asciiText(expected), Ntv2Read::WithNodes, grid, error)) << error.en;
    EXPECT_EQ(grid, expected);
}

// Converts a file through the library call, then compares the binary result with the grid in
// memory and not with the ASCII text, so that an error made by both readers is not missed.
TEST(Ntv2Convert, BinaryReadsBackWithTheAsciiHeadersAndNodes) {
    TempDir dir;
    const Ntv2Grid expected = makeTestGrid();
    writeAll(dir.file("grid.gsa"), asciiText(expected));
    ASSERT_TRUE(convntvascii2bin(dir.file("grid.gsa"), dir.file("grid.gsb"))) << lastError();

    Ntv2Grid grid;
    Ntv2Error error;
    ASSERT_TRUE(zelkor::readNtv2BinaryFile(dir.file("grid.gsb"), Ntv2Read::WithNodes, grid, error)) << error.en;
    EXPECT_EQ(grid, expected);
    // Three headers of 176 bytes, 25 + 9 nodes of four floats, and a closing record of 16: 528 +
    // 544 + 16 = 1088 bytes.
    EXPECT_EQ(fs::file_size(dir.file("grid.gsb")), 176u * 3 + 16u * (25 + 9) + 16u);

    // Both forms give the caller the same header texts.
    for (int subGrid : {0, 1, 2}) {
        // Sub-grids are numbered from 1; 2 is the child. The number 0 is accepted as well, and 3
        // is refused for this grid, as a later test shows.
        SCOPED_TRACE(subGrid);
        std::string fromAscii, fromBinary;
        ASSERT_TRUE(getntvheader(dir.file("grid.gsa"), kNtvFormatAscii, fromAscii));
        ASSERT_TRUE(getntvheader(dir.file("grid.gsb"), kNtvFormatBinary, fromBinary));
        EXPECT_EQ(fromAscii, fromBinary);
        ASSERT_TRUE(getntvgridheader(dir.file("grid.gsa"), kNtvFormatAscii, subGrid, fromAscii));
        ASSERT_TRUE(getntvgridheader(dir.file("grid.gsb"), kNtvFormatBinary, subGrid, fromBinary));
        EXPECT_EQ(fromAscii, fromBinary);
    }
    // Only the binary file is left beside the source: the temporary file was renamed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Lets PROJ's cct apply the converted file, so the byte layout and the signs of the shifts are
// judged by another reader than the library's own. A machine without cct fails the test.
TEST(Ntv2Convert, ProjAppliesTheConvertedShifts) {
    const std::string cct = findProgram("cct");
    ASSERT_FALSE(cct.empty()) << vdm::test::missingPackage("cct", "proj-bin");
    TempDir dir;
    writeAll(dir.file("grid.gsa"), asciiText(makeTestGrid()));
    ASSERT_TRUE(convntvascii2bin(dir.file("grid.gsa"), dir.file("grid.gsb"))) << lastError();

    struct Point {
        double lonDeg, latDeg;
        // The model of the sub-grid that should answer: the child where it covers the point, else
        // the parent.
        const ShiftModel* model;
    };
    const Point points[] = {
        {8.0, 50.0, &kParentModel},                                 // south-east corner node
        {10.0, 51.0, &kParentModel},                                // north-west corner node
        {8.3, 50.1, &kParentModel},                                 // between parent nodes
        {9.7, 50.93, &kParentModel}, {8.75, 50.375, &kChildModel},  // inside the child grid
        {8.6, 50.45, &kChildModel},
    };
    std::string input;
    // cct reads longitude, latitude, height and time from each line; the last two are zero.
    for (const Point& p : points) input += shortest(p.lonDeg) + " " + shortest(p.latDeg) + " 0 0\n";
    writeAll(dir.file("points.txt"), input);
    std::string output;
    // Twelve decimals keep the rounding of the printed output well below the tolerance of 1e-9
    // degrees.
    ASSERT_TRUE(runProgram(
        {cct, "-d", "12", "+proj=hgridshift", "+grids=" + dir.file("grid.gsb"), dir.file("points.txt")}, output));

    std::istringstream lines(output);
    // The stream must read a decimal point even if the global locale uses a comma.
    lines.imbue(std::locale::classic());
    for (const Point& p : points) {
        SCOPED_TRACE(shortest(p.lonDeg) + " " + shortest(p.latDeg));
        double lon = 0, lat = 0, h = 0, t = 0;
        ASSERT_TRUE(lines >> lon >> lat >> h >> t);
        // The models take longitude positive west, so 8.3 E becomes -29880 seconds.
        const double latSec = p.latDeg * 3600, lonWestSec = -p.lonDeg * 3600;
        // At 50.1 N, 8.3 E the latitude shift is -1.5 + 1.8036 - 0.08964 = 0.21396 seconds, added
        // to the latitude. The longitude shift of 0.5988 seconds counts positive west and is
        // therefore subtracted from an east longitude.
        EXPECT_NEAR(lat, p.latDeg + p.model->latShift(latSec, lonWestSec) / 3600, 1e-9);
        EXPECT_NEAR(lon, p.lonDeg - p.model->lonShift(latSec, lonWestSec) / 3600, 1e-9);
    }
}

// First tries the source under four names as target, then conversions that fail for other reasons,
// and at the end counts the files to find leftovers.
TEST(Ntv2Convert, NeverOverwritesItsSourceNorLeavesHalfWrittenFiles) {
    TempDir dir;
    const std::string source = dir.file("grid.gsa");
    const std::string text = asciiText(makeTestGrid());
    writeAll(source, text);
    // A hard link has its own path, and resolving paths does not lead from it to the source; it
    // has to be recognised as the same file. The symbolic link below does resolve to the source.
    fs::create_hard_link(source, dir.file("twin.gsb"));
    fs::create_symlink(source, dir.file("link.gsb"));

    const std::string sameFile[] = {source, dir.file("./grid.gsa"), dir.file("twin.gsb"), dir.file("link.gsb")};
    for (const std::string& target : sameFile) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(convntvascii2bin(source, target));
        EXPECT_NE(lastError().find("source"), std::string::npos) << lastError();
        // Opening the target for writing would already have emptied the source, so the content is
        // compared after each attempt.
        EXPECT_EQ(readAll(source), text);
    }

    // A refused conversion leaves an existing target as it was and no temporary file behind.
    writeAll(dir.file("bad.gsa"), "NUM_OREC 11\nNUM_SREC 11\nNUM_FILE x\n");
    // The old content lets the test tell an untouched target from one that was emptied or removed.
    writeAll(dir.file("old.gsb"), "previous");
    EXPECT_FALSE(convntvascii2bin(dir.file("bad.gsa"), dir.file("old.gsb")));
    EXPECT_EQ(readAll(dir.file("old.gsb")), "previous");

    // The folder does not exist, so the target cannot be created; the message must name the target
    // and not the source.
    EXPECT_FALSE(convntvascii2bin(source, dir.file("missing/grid.gsb")));
    EXPECT_NE(lastError().find("missing/grid.gsb"), std::string::npos) << lastError();
    EXPECT_FALSE(convntvascii2bin(dir.file("absent.gsa"), dir.file("new.gsb")));
    EXPECT_FALSE(fs::exists(dir.file("new.gsb")));
    // The five are grid.gsa, twin.gsb, link.gsb, bad.gsa and old.gsb; a sixth would be a leftover
    // of a failed conversion.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5);
}

// ---- published grids ----------------------------------------------------------------------------

// The same grid with every value in big-endian byte order.
std::vector<unsigned char> toBigEndian(std::vector<unsigned char> bytes) {
    // Reverses one value in place. The width must match the type stored there; texts have no byte
    // order and are left alone.
    auto swap = [&](std::size_t at, std::size_t width) {
        std::reverse(bytes.begin() + at, bytes.begin() + at + width);
    };
    // Reads in the byte order of the machine, so a count must be taken before it is swapped.
    // memcpy avoids reading through a misaligned pointer.
    auto int32At = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Taken from the third record ahead of the swaps below, as it drives the loop over the
    // sub-grids.
    const int numFile = int32At(2 * 16 + 8);
    // Records 0 to 2 hold counts of four bytes and 7 to 10 the axes as doubles. Records 3 to 6
    // between them are texts.
    for (std::size_t r : {0u, 1u, 2u}) swap(r * 16 + 8, 4);
    for (std::size_t r = 7; r < 11; ++r) swap(r * 16 + 8, 8);
    std::size_t offset = 176;
    for (int s = 0; s < numFile; ++s) {
        // In a sub-grid header records 0 to 3 are texts, 4 to 9 the limits and steps, and 10 the
        // node count.
        for (std::size_t r = 4; r < 10; ++r) swap(offset + r * 16 + 8, 8);
        // Read before its swap in the next line; the other way round the loop over the nodes would
        // run by a reversed number.
        const auto count = static_cast<std::size_t>(int32At(offset + 10 * 16 + 8));
        swap(offset + 10 * 16 + 8, 4);
        offset += 176;
        // Four floats a node. The offset then moves 16 bytes a node, to the next header or the
        // closing record.
        for (std::size_t n = 0; n < count * 4; ++n) swap(offset + n * 4, 4);
        offset += count * 16;
    }
    return bytes;
}

// Reads each grid as installed, then a byte-swapped copy of it from memory, and requires both
// results to be equal. The expected header values are written out, so a reader that misreads both
// forms alike is noticed too.
TEST(Ntv2Binary, ReadsPublishedGridsInBothByteOrders) {
    struct Case {
        const char* file;
        const char* systemF;
        const char* systemT;
        const char* version;
        double majorF;
        std::int32_t gsCount;
    };
    const Case cases[] = {
        {"BETA2007.gsb", "DHDN90", "ETRS89", "NTv2.0", 6377397.155, 5208},
        {"ntf_r93.gsb", "NTF", "RGF93", "IGN07_01", 6378249.2, 17316},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("/usr/share/proj/") + c.file;
        const auto installed = vdm::test::installedFile(path, "proj-data");
        EXPECT_TRUE(installed);
        // A grid that is not installed fails the test, but the remaining one is still checked.
        if (!installed) continue;
        Ntv2Grid grid;
        Ntv2Error error;
        ASSERT_TRUE(zelkor::readNtv2BinaryFile(path, Ntv2Read::WithNodes, grid, error)) << error.en;
        EXPECT_EQ(grid.overview.gsType, "SECONDS");
        EXPECT_EQ(grid.overview.systemF, c.systemF);
        EXPECT_EQ(grid.overview.systemT, c.systemT);
        EXPECT_EQ(grid.overview.version, c.version);
        EXPECT_NEAR(grid.overview.majorF, c.majorF, 1e-3);
        EXPECT_NEAR(grid.overview.majorT, 6378137.0, 1e-3);
        ASSERT_EQ(grid.subGrids.size(), 1u);
        EXPECT_EQ(grid.subGrids[0].header.parent, "NONE");
        EXPECT_EQ(grid.subGrids[0].header.gsCount, c.gsCount);
        ASSERT_EQ(grid.subGrids[0].nodes.size(), static_cast<std::size_t>(c.gsCount));
        for (const Ntv2Node& node : grid.subGrids[0].nodes) {
            // Datum shifts of a few seconds at most in these countries.
            ASSERT_LT(std::fabs(node.latShift), 20.0f);
            ASSERT_LT(std::fabs(node.lonShift), 20.0f);
        }

        const std::string raw = readAll(path);
        const auto big = toBigEndian({raw.begin(), raw.end()});
        Ntv2Grid bigGrid;
        ASSERT_TRUE(zelkor::parseNtv2Binary(big, Ntv2Read::WithNodes, bigGrid, error)) << error.en;
        EXPECT_EQ(bigGrid, grid);

        std::string text;
        ASSERT_TRUE(getntvheader(path, kNtvFormatBinary, text));
        // The CR LF in the searched text closes the value, so a longer name that merely begins
        // with the expected one does not match. The same holds for the count below.
        EXPECT_NE(text.find(std::string("SYSTEM_F ") + c.systemF + "\r\n"), std::string::npos) << text;
        ASSERT_TRUE(getntvgridheader(path, kNtvFormatBinary, 0, text));
        EXPECT_NE(text.find("GS_COUNT " + std::to_string(c.gsCount) + "\r\n"), std::string::npos) << text;
    }
}

TEST(Ntv2Header, TextsUseThePointWhateverTheLocale) {
    TempDir dir;
    // The function is called on the spot. It keeps the bytes in one variable because the begin and
    // end iterators must come from the same vector.
    writeAll(dir.file("grid.gsb"), [] {
        const auto bytes = binaryOf(makeTestGrid());
        return std::string(bytes.begin(), bytes.end());
    }());
    // Copied into a string, since the text behind the returned pointer may be overwritten by later
    // setlocale calls.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(vdm::test::switchToGermanLocale());
    // The C locale governs printf-style output and the C++ locale newly made streams, so both are
    // set to German to cover either way of formatting.
    std::locale::global(std::locale("de_DE.UTF-8"));
    std::string overview, subGrids;
    // The results are kept and asserted further down. An ASSERT at this point could leave the test
    // before the locales are restored and carry the German one into later tests.
    const bool ok = getntvheader(dir.file("grid.gsb"), kNtvFormatBinary, overview) &&
                    getntvgridheader(dir.file("grid.gsb"), kNtvFormatBinary, 2, subGrids);
    // This order matters: setting the global C++ locale to classic also sets the C locale to "C",
    // so the previous C locale has to be restored after it.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(ok);
    // Axes are shown with three decimals, so 6356752.314140356 ends in .314, and values stand in
    // the tenth column.
    EXPECT_EQ(overview,
              "NUM_OREC 11\r\nNUM_SREC 11\r\nNUM_FILE 2\r\nGS_TYPE  SECONDS\r\nVERSION  NTv2.0\r\n"
              "SYSTEM_F TESTF\r\nSYSTEM_T TESTT\r\nMAJOR_F  6377397.155\r\nMINOR_F  6356078.963\r\n"
              "MAJOR_T  6378137.000\r\nMINOR_T  6356752.314\r\n");
    // Limits and steps are shown in seconds as stored, with six decimals and longitudes still
    // positive west. An empty date leaves its label and blanks in place.
    EXPECT_EQ(subGrids,
              "SUB_NAME CHILD001\r\nPARENT   PARENT01\r\nCREATED  20240115\r\nUPDATED  \r\n"
              "S_LAT    180900.000000\r\nN_LAT    181800.000000\r\nE_LONG   -32400.000000\r\n"
              "W_LONG   -30600.000000\r\nLAT_INC  450.000000\r\nLONG_INC 900.000000\r\nGS_COUNT 9\r\n");
}

// Covers the refusals of both header calls, by format, number and file. All of them share one
// text, which must come out unchanged.
TEST(Ntv2Header, RefusesUnknownFormatSubGridAndMissingFile) {
    TempDir dir;
    writeAll(dir.file("grid.gsa"), asciiText(makeTestGrid()));
    std::string text = "unchanged";
    // 2 is neither of the two format constants.
    EXPECT_FALSE(getntvheader(dir.file("grid.gsa"), 2, text));
    EXPECT_FALSE(getntvgridheader(dir.file("grid.gsa"), kNtvFormatAscii, 3, text));
    EXPECT_FALSE(getntvgridheader(dir.file("grid.gsa"), kNtvFormatAscii, -1, text));
    EXPECT_FALSE(getntvheader(dir.file("grid.gsa"), kNtvFormatBinary, text));  // ASCII is no binary grid
    EXPECT_FALSE(getntvheader(dir.file("none.gsb"), kNtvFormatBinary, text));
    EXPECT_FALSE(getntvheader(dir.path(), kNtvFormatBinary, text));  // a folder
    EXPECT_EQ(text, "unchanged");
}

// ---- damaged grids --------------------------------------------------------------------------------

template <class T>
void put(std::vector<unsigned char>& bytes, std::size_t at, T value) {
    // The calls name T explicitly, so that a literal is written in the width of the field, 4 or 8
    // bytes. The bytes go in machine order, and the caller must keep the offset within the vector.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Each case damages a copy of sound bytes, and the parser must refuse it with a text in both
// languages. A value sits at header start + record * 16 + 8, so the first sub-grid's GS_COUNT is
// at 176 + 160 + 8 = 344.
TEST(Ntv2Binary, RefusesDamagedGridsWithText) {
    const std::vector<unsigned char> good = binaryOf(makeTestGrid());
    constexpr std::size_t kSub1 = 176;                  // first sub-grid header
    // The overview, the first header and its 25 nodes come before it: 176 + 176 + 400 = 752.
    constexpr std::size_t kSub2 = 176 + 176 + 25 * 16;  // second sub-grid header
    constexpr std::size_t kValue = 8;                   // value within a record
    using Bytes = std::vector<unsigned char>;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // The huge counts would overflow a 32-bit product with the record size or ask for gigabytes,
    // so they have to be refused against the length of the data. GS_COUNT 24 contradicts the 5 by
    // 5 nodes that limits and steps give. The step 1e-300 makes the number of columns far too
    // large for an integer.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut in the overview", [](Bytes& b) { b.resize(100); }},
        {"cut after the overview", [](Bytes& b) { b.resize(176); }},
        {"cut in a sub-grid header", [](Bytes& b) { b.resize(kSub1 + 90); }},
        {"cut in the nodes", [](Bytes& b) { b.resize(kSub1 + 176 + 10 * 16 + 3); }},
        {"cut in the last sub-grid's nodes", [](Bytes& b) { b.resize(b.size() - 16 - 4); }},
        {"not NTv2", [](Bytes& b) { std::memcpy(b.data(), "XUM_OREC", 8); }},
        {"NUM_OREC 12", [](Bytes& b) { put<std::int32_t>(b, 0 * 16 + kValue, 12); }},
        {"NUM_SREC 10", [](Bytes& b) { put<std::int32_t>(b, 1 * 16 + kValue, 10); }},
        {"NUM_FILE 0", [](Bytes& b) { put<std::int32_t>(b, 2 * 16 + kValue, 0); }},
        {"NUM_FILE negative", [](Bytes& b) { put<std::int32_t>(b, 2 * 16 + kValue, -5); }},
        {"NUM_FILE 3", [](Bytes& b) { put<std::int32_t>(b, 2 * 16 + kValue, 3); }},
        {"NUM_FILE huge", [](Bytes& b) { put<std::int32_t>(b, 2 * 16 + kValue, 0x7fffffff); }},
        {"overview label", [](Bytes& b) { std::memcpy(b.data() + 7 * 16, "MAJOR_X ", 8); }},
        {"sub-grid label", [](Bytes& b) { std::memcpy(b.data() + kSub2 + 4 * 16, "N_LAT   ", 8); }},
        {"GS_COUNT too small", [](Bytes& b) { put<std::int32_t>(b, kSub1 + 10 * 16 + kValue, 24); }},
        {"GS_COUNT huge", [](Bytes& b) { put<std::int32_t>(b, kSub1 + 10 * 16 + kValue, 0x7fffffff); }},
        {"GS_COUNT negative", [](Bytes& b) { put<std::int32_t>(b, kSub2 + 10 * 16 + kValue, -9); }},
        {"LAT_INC zero", [](Bytes& b) { put<double>(b, kSub1 + 8 * 16 + kValue, 0.0); }},
        {"LONG_INC tiny", [](Bytes& b) { put<double>(b, kSub1 + 9 * 16 + kValue, 1e-300); }},
        {"S_LAT not a number",
         [](Bytes& b) { put<double>(b, kSub1 + 4 * 16 + kValue, std::numeric_limits<double>::quiet_NaN()); }},
        {"W_LONG infinite",
         [](Bytes& b) { put<double>(b, kSub2 + 7 * 16 + kValue, std::numeric_limits<double>::infinity()); }},
        {"N_LAT south of S_LAT", [](Bytes& b) { put<double>(b, kSub1 + 5 * 16 + kValue, 170000.0); }},
        {"data after the grid", [](Bytes& b) { b.insert(b.end(), 100, 0x41); }},
        {"END record replaced", [](Bytes& b) { std::memcpy(b.data() + b.size() - 16, "XYZ", 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        // Reading the headers alone must refuse the same damage, including a file that is cut
        // within the nodes.
        for (Ntv2Read what : {Ntv2Read::HeadersOnly, Ntv2Read::WithNodes}) {
            Ntv2Grid grid;
            Ntv2Error error;
            EXPECT_FALSE(zelkor::parseNtv2Binary(bytes, what, grid, error));
            EXPECT_FALSE(error.en.empty());
            EXPECT_FALSE(error.de.empty());
        }
    }

    // The same refusal reaches the caller of the library through its last error.
    TempDir dir;
    // Keeps 90 bytes of the second header. Asking for sub-grid 0 still meets the fault, though the
    // first sub-grid is whole.
    writeAll(dir.file("cut.gsb"), std::string(good.begin(), good.begin() + kSub2 + 90));
    std::string text;
    EXPECT_FALSE(getntvgridheader(dir.file("cut.gsb"), kNtvFormatBinary, 0, text));
    // Compares the complete English text; the sub-grid is counted from 1.
    EXPECT_EQ(lastError(), "sub-grid 2: file truncated in the header");
}

// The last 16 bytes are the closing record. Without them the data ends exactly after the last
// node, which is accepted, whereas the cases above show that a cut or overwritten record is not.
TEST(Ntv2Binary, AcceptsAGridWithoutEndRecord) {
    std::vector<unsigned char> bytes = binaryOf(makeTestGrid());
    bytes.resize(bytes.size() - 16);
    Ntv2Grid grid;
    Ntv2Error error;
    EXPECT_TRUE(zelkor::parseNtv2Binary(bytes, Ntv2Read::WithNodes, grid, error)) << error.en;
    EXPECT_EQ(grid, makeTestGrid());
}

// Damages the text form, mostly by one replacement each, and checks that the English message names
// the line or the field at fault. The German text only has to be present.
TEST(Ntv2Ascii, RefusesDamagedGridsWithLineNumber) {
    const std::string good = asciiText(makeTestGrid());
    // Replaces the first match in a copy of the sound text and records a failure if there is none,
    // as the case would then test an undamaged grid.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Ends before the line feed that closes the last parent node, so that the search for a line
    // feed in the next line finds the start of that node and drops it. The case adds a node of two
    // values in its place.
    const std::string beforeChild = good.substr(0, good.find("SUB_NAME CHILD001") - 1);
    const std::string lastParentNodeCut = beforeChild.substr(0, beforeChild.rfind('\n') + 1);
    // A node's message names the line of the value: its number in the text, counted from 1.
    auto nodeLine = [&](const std::string& text, const std::string& value) {
        const auto before =
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find(value)), '\n');
        return "line " + std::to_string(before + 1) + ": invalid node value";
    };
    // The first place with these accuracies is the parent's second row, first column, the sixth
    // node. The replacements up to beyondFloat all change its latitude accuracy.
    const std::string twoSigns = replaced("0.01  0", "+-0.01  0");
    const std::string twoPoints = replaced("0.01  0", "0.0.1  0");
    const std::string lettersBehind = replaced("0.01  0", "0.01abc  0");
    const std::string notANumber = replaced("0.01  0", "x.01  0");
    // The largest float is about 3.4e38, so 1e39 is a proper number that does not fit a node
    // value.
    const std::string beyondFloat = replaced("0.01  0", "1e39  0");
    struct Case {
        const char* name;
        std::string text;
        std::string line;  // the line the message names
    };
    const Case cases[] = {
        {"empty", "", "line 1:"},
        {"cut in the overview", good.substr(0, good.find("MAJOR_T")), "line 10:"},
        {"label missing", replaced("NUM_SREC 11\n", ""), "line 2:"},
        {"number with comma", replaced("MAJOR_F  6377397.155", "MAJOR_F  6377397,155"), "line 8:"},
        {"number with two signs", replaced("MAJOR_F  6377397.155", "MAJOR_F  +-6377397.155"), "line 8:"},
        {"number with two points", replaced("MAJOR_F  6377397.155", "MAJOR_F  6377397.1.55"), "line 8:"},
        {"number parted by a blank", replaced("MAJOR_F  6377397.155", "MAJOR_F  6 377 397.155"), "line 8:"},
        {"count not whole", replaced("NUM_OREC 11", "NUM_OREC 11.5"), "line 1:"},
        {"text longer than 8", replaced("SUB_NAME CHILD001", "SUB_NAME CHILD0001"), "line 48:"},
        {"NUM_FILE huge", replaced("NUM_FILE 2", "NUM_FILE 2000000000"), "NUM_FILE"},
        {"GS_COUNT mismatch", replaced("GS_COUNT 25", "GS_COUNT 26"), "GS_COUNT 26"},
        {"node value missing", lastParentNodeCut + "1 2\n", "nodes missing"},
        {"node value not a number", notANumber, nodeLine(notANumber, "x.01")},
        {"node value beyond float", beyondFloat, nodeLine(beyondFloat, "1e39")},
        {"node value with two signs", twoSigns, nodeLine(twoSigns, "+-0.01")},
        {"node value with two points", twoPoints, nodeLine(twoPoints, "0.0.1")},
        {"node value with letters behind", lettersBehind, nodeLine(lettersBehind, "0.01abc")},
        {"too many values", replaced("0.01  0\n", "0.01  0  7\n"), "too many values"},
        {"garbage instead of END", replaced("END\n", "MORE\n"), "END expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ntv2Grid grid;
        Ntv2Error error;
        EXPECT_FALSE(zelkor::parseNtv2Ascii(c.text, Ntv2Read::WithNodes, grid, error));
        EXPECT_NE(error.en.find(c.line), std::string::npos) << error.en;
        EXPECT_FALSE(error.de.empty());
    }
}

// A pipe, folder or device named as a grid is refused at once, not waited on nor read as a short file.
TEST(Ntv2Files, OnlyRegularFilesAreOpened) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.gsb");
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
    // reader that opens before it checks the kind of file would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, dir.path(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        zelkor::Ntv2Grid grid;
        zelkor::Ntv2Error error;
        // Both readers are tried on each path and must give the same text, so neither gets as far
        // as judging the content.
        EXPECT_FALSE(zelkor::readNtv2BinaryFile(path, Ntv2Read::HeadersOnly, grid, error));
        EXPECT_EQ(error.en, "not a regular file: " + path);
        EXPECT_FALSE(zelkor::readNtv2AsciiFile(path, Ntv2Read::HeadersOnly, grid, error));
        EXPECT_EQ(error.en, "not a regular file: " + path);
    }
}

}  // namespace

// ---- activation for transformations --------------------------------------------------------------

namespace activation {

// Gives each test loaded tables, English messages and a scratch folder, and offers a
// transformation that shows which grid is active.
class Ntv2Activation : public ::testing::Test {
protected:
    // The tables come first: the transformations look up their reference systems by number in
    // them.
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
    }
    // Runs after a failed assertion as well, so a grid or language set by one test is not carried
    // into the next.
    void TearDown() override {
        setntvbinautofile("");
        setlanguage(2);
    }
    // Transforms a point with system 6 on both ends, so that the reference systems are the one
    // difference and the change in position is the datum shift. Returns false on a refusal, with
    // the reason in lastError.
    static bool shift(double lon, double lat, int fromRef, int toRef, double& lon2, double& lat2) {
        std::string text;
        return coordtransex(lon, lat, {}, 6, fromRef, 1000, 1000, false, lon2, lat2, text, 6, toRef, 1000, 1000, false);
    }
    // GoogleTest makes a new fixture object for each test, so the tests do not see each other's
    // files.
    TempDir dir;
};

// Activation asks more of a grid than reading its headers does. Each case is refused in both
// languages with the file and the fault named, and a sound grid activated beforehand has to
// survive them all.
TEST_F(Ntv2Activation, RefusesWhatTheTransformationCannotUseNamingFileAndFault) {
    const std::vector<unsigned char> good = binaryOf(makeTestGrid());
    constexpr std::size_t kSub1 = 176;
    // Nodes take 16 bytes, the latitude shift first and the longitude shift 4 bytes on. In the
    // parent's rows of five, node 12 counted from 0 is row 3, column 3, as 12 = 2 * 5 + 2. The
    // child's nodes begin 25 * 16 + 176 bytes further, and its node 8 in rows of three is again
    // row 3, column 3.
    constexpr std::size_t kNodes1 = 176 + 176;
    constexpr std::size_t kValue = 8;
    using Bytes = std::vector<unsigned char>;
    struct Case {
        // Not just a label: the header check in the loop below looks for the words "case" and
        // "truncated" in it, so a new name can change what is expected.
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* en;  // part of the English text
        const char* de;  // part of the German text
    };
    // The axes have to be finite and from 6000000 to 6700000 m, the minor one no larger than the
    // major one. The shift 3e38 is a valid float and shows that a check for NaN and infinity alone
    // is not enough, as values are accepted up to 3600 seconds.
    const Case cases[] = {
        {"overview label in lower case", [](Bytes& b) { std::memcpy(b.data() + 3 * 16, "gs_type ", 8); },
         "label GS_TYPE must be in upper case", "Kennung GS_TYPE muss groß"},
        {"sub-grid label in lower case", [](Bytes& b) { std::memcpy(b.data() + kSub1 + 4 * 16, "s_lat   ", 8); },
         "sub-grid 1: label S_LAT must be in upper case", "Teilgitter 1: Kennung S_LAT"},
        {"GS_TYPE MINUTES", [](Bytes& b) { std::memcpy(b.data() + 3 * 16 + kValue, "MINUTES ", 8); },
         "GS_TYPE MINUTES: transformations need SECONDS", "Transformationen brauchen SECONDS"},
        {"MAJOR_F infinite", [](Bytes& b) { put<double>(b, 7 * 16 + kValue, std::numeric_limits<double>::infinity()); },
         "MAJOR_F inf does not lie from 6000000 to 6700000 m", "MAJOR_F inf liegt nicht"},
        {"MINOR_T not a number",
         [](Bytes& b) { put<double>(b, 10 * 16 + kValue, std::numeric_limits<double>::quiet_NaN()); }, "MINOR_T nan",
         "MINOR_T nan"},
        {"MAJOR_T zero", [](Bytes& b) { put<double>(b, 9 * 16 + kValue, 0.0); }, "MAJOR_T 0.000", "MAJOR_T 0.000"},
        {"MINOR_F above MAJOR_F", [](Bytes& b) { put<double>(b, 8 * 16 + kValue, 6377397.156); },
         "MINOR_F or MINOR_T larger", "MINOR_F oder MINOR_T größer"},
        {"latitude shift not a number",
         [](Bytes& b) { put<float>(b, kNodes1 + 12 * 16, std::numeric_limits<float>::quiet_NaN()); },
         "sub-grid 1: row 3, column 3: latitude shift nan", "Teilgitter 1: Zeile 3, Spalte 3: Breitenverschiebung nan"},
        {"longitude shift infinite",
         [](Bytes& b) { put<float>(b, kNodes1 + 24 * 16 + 4, -std::numeric_limits<float>::infinity()); },
         "row 5, column 5: longitude shift -inf", "Längenverschiebung -inf"},
        {"shift 3e38 in the child", [](Bytes& b) { put<float>(b, kNodes1 + 25 * 16 + 176 + 8 * 16, 3e38f); },
         "sub-grid 2: row 3, column 3: latitude shift 3e+38 is no value up to 3600 seconds", "3e+38"},
        {"truncated in the nodes", [](Bytes& b) { b.resize(kNodes1 + 10 * 16); },
         "sub-grid 1: file truncated in the nodes", "Datei abgeschnitten in den Knoten"},
        {"truncated in the overview", [](Bytes& b) { b.resize(100); }, "file truncated in the overview header",
         "Datei abgeschnitten im Übersichtskopf"},
    };
    const std::string intact = dir.file("intact.gsb");
    writeAll(intact, std::string(good.begin(), good.end()));
    // Must be active before the first damaged grid is tried, as the end of the test relies on it.
    ASSERT_TRUE(setntvbinaryfile(intact)) << lastError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        const std::string file = dir.file("damaged.gsb");
        writeAll(file, std::string(bytes.begin(), bytes.end()));
        // 2 is English and 1 German. The file is activated anew for each language, since the text
        // is taken from the latest refusal.
        for (int language : {2, 1}) {
            ASSERT_TRUE(setlanguage(language));
            EXPECT_FALSE(setntvbinaryfile(file));
            const std::string text = lastError();
            EXPECT_NE(text.find(file), std::string::npos) << text;
            EXPECT_NE(text.find(language == 2 ? c.en : c.de), std::string::npos) << text;
        }
        setlanguage(2);
        // The header display still shows a grid whose layout is sound.
        std::string header;
        // Labels in lower case and cut files are refused by the header display too; for those the
        // right side is false. Bad axes, shifts or units do not stop the display.
        EXPECT_EQ(getntvheader(file, kNtvFormatBinary, header),
                  std::string_view(c.name).find("case") == std::string_view::npos &&
                      std::string_view(c.name).find("truncated") == std::string_view::npos);
    }
    // The intact grid stays active through every refusal.
    double lon = 0, lat = 0;
    // References 208 and 209 are the pair that takes its shift from the active grid. At this point
    // the parent gives 0.21396 seconds, a value that no shift would miss by far more than the
    // tolerance.
    ASSERT_TRUE(shift(8.3, 50.1, 208, 209, lon, lat)) << lastError();
    EXPECT_NEAR(lat, 50.1 + kParentModel.latShift(50.1 * 3600, -8.3 * 3600) / 3600, 1e-9);
}

// A grid too large to check whole is checked where points need it: a damaged node refuses the
// points of its cells in both directions and no others.
TEST_F(Ntv2Activation, LargeGridIsCheckedWhereAPointNeedsIt) {
    // 2049 x 2049 nodes of one second over 50..50.57 N, 8..8.57 E: more node bytes than the
    // whole-file check takes, as a sparse file of zero shifts with one NaN at row 1001, column 1001
    // (counted from the south-east).
    constexpr std::int32_t kSide = 2049;
    // 2049 * 2049 * 16 = 67174416 bytes. The first factor is widened so that the product is formed
    // in 64 bits.
    constexpr std::uint64_t kNodeBytes = std::uint64_t{kSide} * kSide * 16;
    // If the limit is ever raised above this size, the test stops compiling instead of quietly
    // testing the whole-file check; kSide must then grow.
    static_assert(kNodeBytes > zelkor::Ntv2ShiftCheck::kWholeCheckBytes);
    Ntv2Grid one = makeTestGrid();
    one.overview.numFile = 1;
    // The number of sub-grids has to agree with numFile set just above.
    one.subGrids.resize(1);
    std::vector<unsigned char> headers = binaryOf(one);
    // Keeps the overview and one sub-grid header, 176 bytes each, and drops the small grid's nodes
    // and closing record.
    headers.resize(352);
    constexpr std::size_t kSub1 = 176, kValue = 8;
    // Limits, steps and count have to fit together: 2048 seconds in steps of one give 2049 rows
    // and as many columns. The east limit is the smaller number, as longitudes are positive west.
    put<double>(headers, kSub1 + 4 * 16 + kValue, 180000.0);
    put<double>(headers, kSub1 + 5 * 16 + kValue, 180000.0 + kSide - 1);
    put<double>(headers, kSub1 + 6 * 16 + kValue, -28800.0 - (kSide - 1));
    put<double>(headers, kSub1 + 7 * 16 + kValue, -28800.0);
    put<double>(headers, kSub1 + 8 * 16 + kValue, 1.0);
    put<double>(headers, kSub1 + 9 * 16 + kValue, 1.0);
    put<std::int32_t>(headers, kSub1 + 10 * 16 + kValue, kSide * kSide);
    const std::string file = dir.file("large.gsb");
    writeAll(file, std::string(headers.begin(), headers.end()));
    // The file grows by zero bytes, which read as shifts of 0.0. There is no closing record, which
    // the reader accepts.
    fs::resize_file(file, headers.size() + kNodeBytes);
    {
        // Opened for reading and writing, because writing alone would empty the file. The braces
        // close the stream, so the value is on file before the grid is activated.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // Row 1001 and column 1001 are index 1000 each, so the node lies (1000 * 2049 + 1000) * 16
        // = 32800000 bytes behind the headers. Its first float is the latitude shift.
        out.seekp(static_cast<std::streamoff>(headers.size() + (1000u * kSide + 1000u) * 16));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        out.write(reinterpret_cast<const char*>(&nan), sizeof nan);
        ASSERT_TRUE(out.good());
    }
    // Activation succeeds although one node is damaged, because a grid of this size is not checked
    // whole.
    ASSERT_TRUE(setntvbinaryfile(file)) << lastError();

    // Column 1001 lies 1000 seconds west of the east limit (8.57 E), row 1001 1000 seconds north.
    const double nearLon = (28800 + 2048 - 1000.5) / 3600.0;
    // Half a step beyond the damaged node in both directions, so that this node is one corner of
    // the cell around the point.
    const double nearLat = (180000 + 1000.5) / 3600.0;
    struct Point {
        double lon, lat;
        bool usable;
    };
    // The third point lies 0.01 degrees or 36 columns away and is usable. The fourth lies 1.5
    // seconds further south, at 999 steps from the limit: the row next to the damaged one, whose
    // cell still has the damaged node as a corner.
    const Point points[] = {{8.01, 50.01, true},
                            {nearLon, nearLat, false},
                            {nearLon - 0.01, nearLat, true},
                            {nearLon, nearLat - 1.5 / 3600, false}};
    for (const Point& p : points) {
        SCOPED_TRACE(shortest(p.lon) + " " + shortest(p.lat));
        // From 209 to 208 the shift is undone, and that direction has to check the nodes it uses
        // just as well.
        for (auto [from, to] : {std::pair{208, 209}, std::pair{209, 208}}) {
            double lon = 0, lat = 0;
            EXPECT_EQ(shift(p.lon, p.lat, from, to, lon, lat), p.usable) << lastError();
            if (p.usable) {
                // The other nodes shift by zero, so a usable point comes back where it was.
                EXPECT_NEAR(lon, p.lon, 1e-12);
                EXPECT_NEAR(lat, p.lat, 1e-12);
            } else {
                // The refusal comes from the transformation and not from activation, yet it still
                // names the file and the node, counted from 1.
                EXPECT_NE(
                    lastError().find(file + " cannot be used: sub-grid 1: row 1001, column 1001: latitude shift nan"),
                    std::string::npos)
                    << lastError();
            }
        }
    }
}

}  // namespace activation
