#include "helpers/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vdm {
namespace {

namespace fs = std::filesystem;

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vdm_ini_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = (dir_ / "veldomar.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }
    std::string get() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string file_;
};

TEST_F(IniFile, GetIniStringTrimsAndNeverCuts) {
    const std::string longValue(3000, 'w');
    put("[Lang]\nTwo =  value  \nEmpty=\nLong=" + longValue + "\n");
    const struct {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Lang", "Two", "value"}, {"lang", "TWO", "value"}, {"Lang", "Empty", ""},
        {"Lang", "Missing", ""},  {"Other", "Two", ""},     {"Lang", "Long", longValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GETINISTRING(c.section, c.key, file_), c.expected);
    }
    EXPECT_EQ(GETINISTRING("Lang", "Long", file_, 1000), longValue);
    EXPECT_EQ(GETINISTRING("Lang", "Two", (dir_ / "none.ini").string()), "");
}

TEST_F(IniFile, WriteIniStringKeepsSectionsApart) {
    EXPECT_TRUE(WRITEINISTRING("ProgrammFen", "Pos", "10", file_));
    EXPECT_TRUE(WRITEINISTRING("Fen", "Pos", "20", file_));
    EXPECT_TRUE(WRITEINISTRING("Fen", "Size", "30", file_));
    EXPECT_TRUE(WRITEINISTRING("programmfen", "Pos", "11", file_));
    EXPECT_EQ(get(), "[ProgrammFen]\nPos=11\n\n[Fen]\nPos=20\nSize=30\n");
    EXPECT_EQ(GETINISTRING("ProgrammFen", "Pos", file_), "11");
    EXPECT_EQ(GETINISTRING("Fen", "Pos", file_), "20");
    EXPECT_FALSE(WRITEINISTRING("Fen", "Pos", "1", (dir_ / "no" / "such.ini").string()));
}

TEST_F(IniFile, GetIniSectionGivesValueKeyRows) {
    std::string many = "[Many]\n";
    for (int i = 1; i <= 120; ++i) {
        many += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    put("[Mixed]\nA = x\nB=\n; a comment\nno equals sign\nC=1=2\n\n[Bare]\njust text\n" + many);

    EXPECT_EQ(GETINISECTION("mixed", file_),
              (std::vector<IniPair>{{"x", "A"}, {"", "B"}, {"1=2", "C"}}));
    EXPECT_TRUE(GETINISECTION("Bare", file_).empty());
    EXPECT_TRUE(GETINISECTION("Missing", file_).empty());
    const auto rows = GETINISECTION("Many", file_);
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows.back(), (IniPair{"120", "K120"}));
}

}  // namespace
}  // namespace vdm
