/*
 * Checks the helpers for paths, folders and file searches. Path surgery works on the text alone,
 * while the other tests build real files in a scratch folder of their own and compare what the
 * helpers report. The searches differ in how they treat case, hidden files and folders, and the
 * tables set those differences side by side.
 */
#include "helpers/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/drives.h"
#include "../support/scratch_folder.h"

namespace vdm {
namespace {

TEST(Files, PathSurgery) {
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
        std::string extension;
    };
    // The folder keeps its last slash and the extension its dot, so folder, name and extension
    // joined give the path again. The extension starts at the last dot behind the last slash:
    // points.tar.gz gives .gz, and the dot in /data.d/ does not count.
    const std::vector<Case> cases{
        {"/data/grids/BETA2007.gsa", "/data/grids/", "BETA2007", ".gsa"},
        {"relative/points.tar.gz", "relative/", "points.tar", ".gz"},
        {"points", "", "points", ""},
        {"/data/folder/", "/data/folder/", "", ""},
        {"/data.d/noext", "/data.d/", "noext", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PathComponents parts = GETPATHCOMPONENTS(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
        EXPECT_EQ(GETPATHALONE(c.path), c.folder);
        EXPECT_EQ(GETFILEALONE(c.path), c.name + c.extension);
    }
    // The new extension may come with or without its dot and keeps its case; a path without an
    // extension gets it appended.
    EXPECT_EQ(CHANGEFILEEXTENSION("/d/Grid.gsa", "gsb"), "/d/Grid.gsb");
    EXPECT_EQ(CHANGEFILEEXTENSION("/d/Grid.gsa", ".GSB"), "/d/Grid.GSB");
    EXPECT_EQ(CHANGEFILEEXTENSION("/d/Grid", "gsb"), "/d/Grid.gsb");
    EXPECT_EQ(CHANGEFILENAME("/d/points.shp", "target"), "/d/target.shp");
    // The old extension is kept if there is one, and none is invented here.
    EXPECT_EQ(CHANGEFILENAME("points", "target"), "target");
    EXPECT_EQ(withTrailingSlash("/a"), "/a/");
    EXPECT_EQ(withTrailingSlash("/a/"), "/a/");
    EXPECT_EQ(withTrailingSlash(""), "");
}

TEST(Files, CreatesFolders) {
    test::ScratchFolder scratch;
    // The path ends in a slash, so names are appended to it directly.
    const std::string base = scratch.path();
    EXPECT_TRUE(DIRMAKEPATH(base + "one/two"));
    EXPECT_TRUE(ISDIR(base + "one"));
    EXPECT_TRUE(ISDIR(base + "one/two/"));
    EXPECT_TRUE(DIRMAKEPATH(base + "one/two/"));  // exists already
    EXPECT_TRUE(DIRMAKEEX(base + "one/three/"));
    // DIRMAKEEX creates one level and fails if the parent is missing, without creating the parent;
    // DIRMAKEPATH creates the missing levels on the way.
    EXPECT_FALSE(DIRMAKEEX(base + "missing/child"));
    EXPECT_FALSE(ISDIR(base + "missing"));
    scratch.write("file", "x");
    EXPECT_FALSE(DIRMAKEPATH(base + "file/below"));  // a file stands in the way
    EXPECT_FALSE(ISDIR(base + "file"));
    EXPECT_FALSE(ISDIR(""));
}

TEST(Files, FindsFilesAndFoldersByMask) {
    test::ScratchFolder scratch;
    const std::string base = scratch.path();
    scratch.write("Points.TXT", "1");
    scratch.write("b.csv", "22");
    scratch.write("noext", "");
    // A leading dot hides the file. The row .hidden* shows the effect: FFILE does not report it,
    // FFILEDIR does.
    scratch.write(".hidden.txt", "");
    std::filesystem::create_directory(base + "sub");
    struct Case {
        std::string mask;
        bool file;
        bool fileOrFolder;
    };
    // The mask *.* also takes names without a dot, and noext.* matches noext, so the dot before a
    // final star need not be present in the name.
    const std::vector<Case> cases{
        {"Points.TXT", true, true},    {"points.txt", false, false},  // an exact name keeps its case
        {"*.txt", true, true},                                        // a mask does not
        {"P?ints.*", true, true},      {"*.csv", true, true},        {"*.*", true, true},
        {"noext.*", true, true},       {"sub*", false, true},  // only a folder matches
        {"sub", false, true},          {".hidden*", false, true},    {"x*.dat", false, false},
        {"sub/*.*", false, true},  // an empty folder still exists
        {"missing/*.*", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FFILE(base + c.mask), c.file);
        EXPECT_EQ(FFILEDIR(base + c.mask), c.fileOrFolder);
    }
}

TEST(Files, FindsCompanionFilesWithoutRegardToCase) {
    test::ScratchFolder scratch;
    const std::string base = scratch.path();
    scratch.write("roads.shx", "");
    scratch.write("roads.DBF", "");
    // Two names that differ only in case, which needs a file system that tells them apart.
    scratch.write("roads.dbf", "");
    EXPECT_EQ(findFileIgnoringCase(base + "roads.SHX"), base + "roads.shx");
    EXPECT_EQ(findFileIgnoringCase(base + "roads.dbf"), base + "roads.dbf");
    // Both spellings match and neither is exact. The expected one comes first in byte order, as D
    // sorts before d; an exact match, as in the line above, takes precedence.
    EXPECT_EQ(findFileIgnoringCase(base + "ROADS.Dbf"), base + "roads.DBF");
    EXPECT_EQ(findFileIgnoringCase(base + "roads.prj"), "");
    // A missing folder gives the same empty result as a missing file.
    EXPECT_EQ(findFileIgnoringCase(base + "nofolder/roads.shx"), "");
}

TEST(Files, ListsSeveralMasksInMaskOrder) {
    test::ScratchFolder scratch;
    const std::string base = scratch.path();
    scratch.write("help/b.html", "bb");
    scratch.write("help/a.html", "a");
    scratch.write("help/.x.html", "");
    scratch.write("help/c.txt", "");
    scratch.write("samples/z.csv", "zzz");
    // A folder whose name fits the mask; it must not appear among the rows.
    std::filesystem::create_directory(base + "samples/dir.csv");
    const std::vector<DirectoryRow> rows = DIRECTORYA({base + "samples/*.csv", base + "help/*.html"});
    // Three rows remain once the folder, the hidden .x.html and c.txt are left out. Rows follow
    // the order of the masks, so samples comes before help, and within one mask they are sorted by
    // name: a.html precedes b.html although it was written later.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "z.csv");
    EXPECT_EQ(rows[0].size, 3u);
    EXPECT_EQ(rows[0].folder, base + "samples/");
    EXPECT_EQ(rows[1].name, "a.html");
    EXPECT_EQ(rows[2].name, "b.html");
    EXPECT_EQ(rows[2].folder, base + "help/");
    EXPECT_TRUE(DIRECTORYA({base + "none/*.*"}).empty());
}

TEST(Files, DriveKindOfAFolderNotYetCreatedIsThatOfItsParent) {
    test::ScratchFolder scratch;
    const int kind = GETDRIVETYPDATEI(scratch.path());
    // The kind depends on the machine that runs the test, so only its range can be checked here.
    EXPECT_GE(kind, kDriveRemovable);
    EXPECT_LE(kind, kDriveRamDisk);
    // Three levels are missing, so the search has to climb until it meets a folder that exists.
    EXPECT_EQ(GETDRIVETYPDATEI(scratch.path() + "not/yet/made/"), kind);
}

}  // namespace
}  // namespace vdm
