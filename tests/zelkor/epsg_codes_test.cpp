// EPSG codes whose systems the geodetic library expresses map to them; the others are refused
// with a text that says why.
#include <gtest/gtest.h>

#include <string>

#include "platform/zelkor/zelkor.h"
#include "test_support.h"

namespace {

using zelkor_test::lastError;

class EpsgCodes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(setdllinit()) << lastError();
        ASSERT_TRUE(setlanguage(2));
    }
};

TEST_F(EpsgCodes, ExpressibleCodesMapToTheLibrarysSystems) {
    struct Expect {
        int code, system, ref, strip, unit;
        const char* country;
    };
    const Expect cases[] = {
        {2056, 36, 8, 1000, 1, "CH"},       // CH1903+ / LV95 (oblique Mercator as PROJ writes it)
        {21781, 7, 214, 1000, 1, "CH"},     // CH1903 / LV03, with the set PROJ uses
        {27572, 9, 23, 1000, 1, "FR"},      // NTF (Paris) / Lambert II étendu, longitudes from Paris
        {5514, 95, 25, 1000, 1, "CZ"},      // S-JTSK / Krovak East North
        {28402, 4, 435, 2, 1, "#M"},        // Pulkovo 1942 / Gauss-Kruger zone 2 (deprecated code)
        {3857, 952, 10, 1000, 1, ""},       // WGS 84 / Pseudo-Mercator
        {4807, 996, 23, 1000, 1000, "FR"},  // NTF (Paris) geographic in gon from Paris
        {3677, 380, 465, 1000, 4, "##"},    // a State Plane system in US survey feet on NSRS2007, which Utah lacks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country;
        ASSERT_TRUE(getepsg2zelkor(c.code, system, ref, strip, withoutStrip, threeD, unit, continent, country))
            << lastError();
        EXPECT_EQ(system, c.system);
        EXPECT_EQ(ref, c.ref);
        EXPECT_EQ(strip, c.strip);
        EXPECT_EQ(unit, c.unit);
        if (*c.country) {
            EXPECT_EQ(country, c.country);
        }
    }
}

// The datum shift is a set that stays within the accuracy of the operation PROJ uses for a user's
// point wherever the code is used on land in its country (its country's own set, or one of its
// regional sets that serves all of it), or for a code over several countries the datum's most
// general one where that is closer than the set at the centre of the area.
TEST_F(EpsgCodes, ReferenceFollowsTheOperationUsedWhereTheCodeIsUsed) {
    struct Expect {
        int code, ref;
        const char *continent, *country, *why;
    };
    const Expect cases[] = {
        {23030, 2, "EU", "##", "ED50 / UTM 30N: British Isles to Spain and Algeria, ED50 to WGS 84 (1), EPSG:1133"},
        {21894, 3370, "SA", "CO", "Bogota 1975 / Colombia East: region 8's set, EPSG:15729, not the national mean"},
        {26722, 3341, "NA", "CA-NL", "NAD27 / UTM 22N: Newfoundland's eastern provinces set, EPSG:1181"},
        {2938, 3373, "AS", "AZ", "Pulkovo 1942 / CS63 zone A4: Azerbaijan's coast, EPSG:1809"},
        {31467, 671, "EU", "DE", "DHDN / GK zone 3: BeTA2007 grid, EPSG:15949"},
        {25832, 4, "EU", "#M", "ETRS89 / UTM 32N: centre of 6-12E, 38-84N lies in Norway"},
        {26917, 72, "NA", "CA-#M", "NAD83 / UTM 17N: centre in Ontario"},
        {21420, 340, "AS", "CN", "Beijing 1954 / GK zone 20: the Pearl River basin's set fits Bei Bu and Shenzhen"},
        {24879, 716, "SA", "CL", "PSAD56 / UTM 19S: southern Chile's set, within 17 m wherever PROJ uses it"},
        {26719, 166, "NA", "CA-QC",
         "NAD27 / UTM 19N: Canada's set (20 m) is within in every place its area names; Quebec's own lies 26 m from "
         "PROJ in Nunavut"},
        {32098, 3355, "NA", "CA-QC", "NAD27 / Quebec Lambert: Quebec's own set"},
        {3370, 3384, "NA", "US-AK", "NAD27 / UTM 59N: its land is Attu, the western Aleutians' set, EPSG:1250"},
        {27038, 3385, "NO", "AE",
         "Nahrwan 1967 / UTM 38N: PROJ has only a ballpark on Iraq's and Kuwait's land and EPSG no set of the datum "
         "for them; Saudi Arabia's coastal set lies nearest, not the UAE's"},
        {22192, 259, "SA", "AR",
         "Campo Inchauspe / Argentina 2: EPSG's set for mainland Argentina (9 m) lies within its accuracy of "
         "Neuquen's Auca Mahuida set (0.5 m) there"},
        {2401, 338, "AS", "CN",
         "Beijing 1954 / 3-degree GK zone 25: no counted point in Xinjiang; the Tarim basin's set lies nearest"},
        {2414, 340, "AS", "CN",
         "Beijing 1954 / 3-degree GK zone 38: of the sets within everywhere the Pearl River basin's lies nearest "
         "PROJ (0.0 m on the Guangdong coast), not the Tarim basin's (7.7 m there)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int system = 0, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country;
        ASSERT_TRUE(getepsg2zelkor(c.code, system, ref, strip, withoutStrip, threeD, unit, continent, country))
            << lastError();
        EXPECT_EQ(ref, c.ref);
        EXPECT_EQ(continent, c.continent);
        EXPECT_EQ(country, c.country);
    }
}

TEST_F(EpsgCodes, InexpressibleCodesAreRefusedWithTheReason) {
    struct Expect {
        int code;
        const char* textPart;
        const char* why;
    };
    const Expect cases[] = {
        {4801, "prime meridian other than Greenwich", "Bern 1898 (Bern): degrees from Bern"},
        {4802, "prime meridian other than Greenwich", "Bogota 1975 (Bogota)"},
        {4803, "prime meridian other than Greenwich", "Lisbon (Lisbon)"},
        {4805, "prime meridian other than Greenwich", "MGI (Ferro)"},
        {4806, "prime meridian other than Greenwich", "Monte Mario (Rome)"},
        {4815, "prime meridian other than Greenwich", "Greek (Athens)"},
        {4817, "prime meridian other than Greenwich", "NGO 1948 (Oslo)"},
        {2009, "knows no coordinate system", "NAD27(CGQ77): a datum without a reference system"},
        {2000, "knows no coordinate system", "British West Indies Grid: a projection without a system"},
        {24370, "knows no coordinate system", "India zone 0 in Indian yards (1962): a unit without a number"},
        {70000, "knows no coordinate system", "beyond 16 bits"},
        {4414, "offers reference system 446 (", "NAD83(HARN) / Guam Map Grid: Guam's entry and the Pacific lack HARN"},
        {4437, "in US-PR", "NAD83(NSRS2007) / Puerto Rico: Puerto Rico's entry lacks NSRS2007"},
        {23029, "in ES spans regions with datum shifts of their own",
         "ED50 / UTM 29N: Spain's northwest and southwest sets lie further apart than their accuracy"},
        {21891, "in CO spans regions with datum shifts of their own",
         "Bogota 1975 / Colombia West zone: Colombia's regional sets, up to 7.9 m from the closest"},
        {2412, "in CN spans regions with datum shifts of their own",
         "Beijing 1954 / 3-degree GK zone 36: the Ordos basin's and Bei Bu's sets, no one serves both"},
        {4214, "in CN spans regions with datum shifts of their own",
         "Beijing 1954: China's regional sets from the Tarim basin to the Yellow Sea"},
        {21418, "in CN spans regions with datum shifts of their own",
         "Beijing 1954 / GK zone 18: the Ordos basin's set and Bei Bu's on the Guangxi coast, no one serves both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int system = 77, ref = 0, strip = 0, unit = 0;
        bool withoutStrip = false, threeD = false;
        std::string continent, country, name = "kept";
        EXPECT_FALSE(getepsg2zelkor(c.code, system, ref, strip, withoutStrip, threeD, unit, continent, country));
        EXPECT_NE(lastError().find(c.textPart), std::string::npos) << lastError();
        EXPECT_EQ(system, 77);
        EXPECT_FALSE(getepsgcrsname(c.code, name));
        EXPECT_EQ(name, "kept");
    }
}

}  // namespace
