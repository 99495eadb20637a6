#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "fake_geodetic_names.h"

namespace vdm::catalogue {
namespace {

using testing::FakeGeodeticNames;

class StripTest : public ::testing::Test {
protected:
    FakeGeodeticNames names;
    Catalogue catalogue{names};
    UserStripSettings user;

    void SetUp() override { catalogue.setMeldungen({"Zone", "Automatic", "deg", "none"}); }
};

TEST_F(StripTest, ZoneLayoutsGiveTheirRowsAndLabels) {
    struct Case {
        int system;
        std::size_t rows;
        std::vector<StripRow> samples;
    };
    const Case cases[] = {
        {2,
         121,
         {{"Zone 1 (3 deg E)", 1},
          {"Zone 60 (180 deg E)", 60},
          {"Zone 61 (177 deg W)", 61},
          {"Zone 120 (0 deg W)", 120}}},
        {3,
         61,
         {{"Zone 1 (177 deg W)", 1},
          {"Zone 30 (3 deg W)", 30},
          {"Zone 31 (3 deg E)", 31},
          {"Zone 60 (177 deg E)", 60}}},
        {60, 61, {{"Zone 30 (3 deg W)", 30}}},
        {535, 61, {{"Zone 31 (3 deg E)", 31}}},
        {1007, 61, {{"Zone 60 (177 deg E)", 60}}},
        {4,
         61,
         {{"Zone 1 (3 deg E)", 1},
          {"Zone 30 (177 deg E)", 30},
          {"Zone 31 (177 deg W)", 31},
          {"Zone 60 (3 deg W)", 60}}},
        {971,
         59,
         {{"Zone 7 (21 deg E)", 7},
          {"Zone 60 (180 deg E)", 60},
          {"Zone 61 (177 deg W)", 61},
          {"Zone 64 (168 deg W)", 64}}},
        {470, 5, {{"Zone 30 (3 deg W)", 30}, {"Zone 31 (3 deg E)", 31}, {"Zone 33 (15 deg E)", 33}}},
        {472, 5, {{"Zone 30 (3 deg W)", 30}}},
        {637, 2, {{"Zone 32 (9 deg E)", 32}}},
        {485, 3, {{"Zone 2 (9 deg E)", 2}, {"Zone 3 (15 deg E)", 3}}},
        {579, 8, {{"Zone 1 (72 deg W)", 1}, {"Zone 7 (54 deg W)", 7}}},
        {523,
         7,
         {{"Zone 34/481 (102 deg E)", 34},
          {"Zone 35/482 (105 deg E)", 35},
          {"Zone 36/491 (108 deg E)", 36},
          {"Zone 39/502 (117 deg E)", 39}}},
        {591, 8, {{"Zone 54/2[1] (141 deg E)", 1}, {"Zone 55/3[5] (149 deg E)", 5}, {"Zone 56/2[7] (153 deg E)", 7}}},
        {655, 22, {{"Zone 25 - CM75E (75 deg E)", 25}, {"Zone 45 - CM135E (135 deg E)", 45}}},
        {656, 12, {{"Zone 13 - CM75E (75 deg E)", 13}, {"Zone 23 - CM135E (135 deg E)", 23}}},
        {751, 8, {{"Zone 7 - 3GK 21E (21 deg E)", 7}, {"Zone 13 - 3GK 39E (39 deg E)", 13}}},
        {38, 7, {{"Zone 4 (12 deg E)", 4}, {"Zone 9 (27 deg E)", 9}}},
        {88, 6, {{"Zone 1 (21 deg E)", 1}, {"Zone 5 (33 deg E)", 5}}},
        {89, 14, {{"Zone 19 (19 deg E)", 19}, {"Zone 31 (31 deg E)", 31}}},
        {97, 5, {{"Zone 2 (9 deg E)", 2}}},
        {100, 5, {{"Zone 6 (33 deg E)", 6}}},
        {524, 4, {{"Zone 48 (105 deg E)", 48}, {"Zone 50 (117 deg E)", 50}}},
        {584, 10, {{"Zone 1 (116 deg E)", 1}, {"Zone 9 (156 deg E)", 9}}},
        {902, 13, {{"Zone 47 (99 deg E)", 47}, {"Zone 58 (165 deg E)", 58}}},
        {486, 5, {{"Zone 3 (9 deg E)", 3}}},
        {494, 7, {{"Zone 6 (18 deg E)", 6}}},
        {625, 5, {{"Zone 8 (24 deg E)", 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        const auto strips = catalogue.DATENSTREIFEN(c.system, user);
        ASSERT_EQ(strips.size(), c.rows);
        EXPECT_EQ(strips.front(), (StripRow{"Automatic", 0}));
        for (std::size_t i = 2; i < strips.size(); ++i) {
            EXPECT_EQ(strips[i].zone, strips[i - 1].zone + 1);
        }
        for (const StripRow& sample : c.samples) {
            const auto it = std::find_if(strips.begin(), strips.end(),
                                         [&](const StripRow& row) { return row.zone == sample.zone; });
            ASSERT_NE(it, strips.end()) << sample.zone;
            EXPECT_EQ(*it, sample);
        }
    }
}

TEST_F(StripTest, MeridiansZeroEastAndHundredEightyWestNeverOccur) {
    for (int system : {2, 3, 4, 971, 470, 579, 591, 655}) {
        SCOPED_TRACE(system);
        for (const StripRow& row : catalogue.DATENSTREIFEN(system, user)) {
            EXPECT_EQ(row.label.find("(0 deg E)"), std::string::npos);
            EXPECT_EQ(row.label.find("(180 deg W)"), std::string::npos);
        }
    }
}

TEST_F(StripTest, SystemsWithoutLayoutGiveNoRows) {
    for (int system : {0, 1, 5, 6, 32, 500, 999, 1001, 65535}) {
        SCOPED_TRACE(system);
        EXPECT_TRUE(catalogue.DATENSTREIFEN(system, user).empty());
    }
}

TEST_F(StripTest, UserSystemZonesFollowTheirWidth) {
    struct Case {
        const char* label;
        int system;
        int type1;
        double width1;
        int type2;
        double width2;
        std::size_t rows;  // 0: empty list
        double widthAfter;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"width 6", 1000, 2, 6, 3, 1, 61, 6},
        {"width 0 becomes 6", 1000, 2, 0, 2, 1, 61, 6},
        {"width 7", 1000, 2, 7, 2, 1, 52, 7},
        {"width 360", 1000, 2, 360, 2, 1, 2, 360},
        {"width 400", 1000, 2, 400, 2, 1, 1, 400},
        {"width -6", 1000, 2, -6, 2, 1, 1, -6},
        {"width 3.5 truncated", 1000, 2, 3.5, 2, 1, 103, 3.5},
        {"type 3", 1000, 3, 6, 2, 6, 0, 6},
        {"type 0", 1000, 0, 6, 2, 6, 0, 6},
        {"second system only", 1100, 3, 0, 2, 30, 13, 30},
        {"second system type 1", 1100, 2, 6, 1, 6, 0, 6},
        {"width not a number", 1000, 2, nan, 2, 1, 1, nan},
        {"infinite width", 1000, 2, inf, 2, 1, 1, inf},
        {"tiny width limited", 1000, 2, 1e-9, 2, 1, 32768, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        user = {c.type1, c.type2, c.width1, c.width2};
        const auto strips = catalogue.DATENSTREIFEN(c.system, user);
        ASSERT_EQ(strips.size(), c.rows);
        const double after = c.system == 1000 ? user.NPAR12_ : user.NPAR22_;
        if (std::isnan(c.widthAfter)) {
            EXPECT_TRUE(std::isnan(after));
        } else {
            EXPECT_EQ(after, c.widthAfter);
        }
        if (c.system == 1100) {
            EXPECT_EQ(user.NPAR12_, c.width1);  // the other system's width stays
        }
        if (c.rows > 0) {
            EXPECT_EQ(strips.front(), (StripRow{"Automatic", 0}));
        }
        if (c.rows > 1) {
            EXPECT_EQ(strips[1], (StripRow{"Zone 1", 1}));
            EXPECT_EQ(strips.back().zone, static_cast<int>(c.rows) - 1);
            EXPECT_EQ(strips.back().label, "Zone " + std::to_string(c.rows - 1));
        }
    }
}

TEST_F(StripTest, LabelsUseTheTextsInForceAndNoLocale) {
    catalogue.setMeldungen({"Streifen", "Automatisch", "Grad"});
    const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    const auto strips = catalogue.DATENSTREIFEN(751, user);
    std::setlocale(LC_ALL, "C");
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(strips[0].label, "Automatisch");
    EXPECT_EQ(strips[7].label, "Streifen 13 - 3GK 39E (39 Grad E)");
    catalogue.setMeldungen({});
    EXPECT_EQ(catalogue.DATENSTREIFEN(637, user)[1].label, "- 32 (9 - E)");
}

}  // namespace
}  // namespace vdm::catalogue
