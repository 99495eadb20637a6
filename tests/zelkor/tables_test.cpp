// The geodetic library's table loader: sound tables load, and a damaged table (a missing column,
// a short row, a value out of its range or naming nothing) is refused with its file, line and
// column, in German and English, by setdllinit as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/zelkor/zelkor.h"
#include "platform/zelkor/zelkortables.h"
#include "test_support.h"
#include "../support/scratch_folder.h"
#include "../support/file_bytes.h"

namespace {

using ::vdm::test::writeAll;

namespace fs = std::filesystem;
using zelkor::Names;
using zelkor::TableFiles;

// The smallest tables that name each other soundly.
TableFiles soundTables() {
    TableFiles f;
    // Unit 1000 has an empty length and still loads, so an empty metres field is accepted while a
    // negative one is refused further down.
    f.units = {"units.csv", "number,name_de,name_en,metres\n1,Meter,Metre,1.0\n1000,keine Einheit,no unit,\n"};
    // The three rows cover the accepted shapes: a_m with inv_f, a_m with b_m, and no dimensions at
    // all. The rule that exactly one of inv_f and b_m is given therefore does not touch row 1000,
    // which has no a_m either.
    f.ellipsoids = {"ellipsoids.csv",
                    "number,name_de,name_en,a_m,inv_f,b_m,epsg\n"
                    "1,Bessel,Bessel,6377397.155,299.1528128,,7004\n"
                    "81,Kugel,Sphere,6370997.0,,6370997.0,\n"
                    "1000,Benutzer,User,,,,\n"};
    // Reference 1 carries seven Helmert values, 10 needs none, and 208 and 209 work by grid and
    // name each other in ntv_partner. The two grid rows leave the ellipsoid empty, which is
    // refused for row 10 in the damage cases. The 5000 in ntv_equiv names no row here and the
    // table loads all the same.
    f.refs = {"refsystems.csv",
              "number,name_de,name_en,ellipsoid,method,tx_m,ty_m,tz_m,rx_sec,ry_sec,rz_sec,ds_ppm,convention,grid,"
              "grid_inverse,dlat_sec,dlon_sec,prime_meridian_deg,ntv_partner,ntv_equiv,epsg_datum,epsg_op\n"
              "1,DHDN,DHDN,1,helmert,582.0,105.0,414.0,-1.04,-0.35,3.08,8.3,coordinate_frame,,,,,,,,6314,1673\n"
              "10,WGS84,WGS84,81,none,,,,,,,,,,,,,,,,6326,\n"
              "208,Gitter,Grid,,grid,,,,,,,,,,,,,,209,5000,,\n"
              "209,Gitterziel,Grid target,,grid,,,,,,,,,,,,,,208,,,\n"};
    // One row has a strip range and one has none. Each row has 18 fields, counting the empty
    // remark after the last comma; the short-row case relies on that number.
    f.coords = {"coordsystems.csv",
                "number,kind,name_de,name_en,proj,strips,std_unit,unit_fixed,no_unit_choice,std_ref,fixed_ref,axes_de,"
                "axes_en,form_de,form_en,notation_type,epsg,remark\n"
                "2,family,GK,GK,+proj=tmerc,1-120,1,0,0,1,0,R|H|h,E|N|h,RR|HH|h,EE|NN|h,0,31467,\n"
                "6,notation,Geo,Geo,+proj=longlat,,1000,1,1,10,0,L|B|h,L|B|h,G|G|h,D|D|h,0,4326,\n"};
    // This table is optional and is reached through * and ->. The area table is left unset here,
    // and the set loads without it. The codes must stand in ascending order, so a new row has to
    // go in at its place.
    f.epsg = zelkor::TableFile{"epsg.csv",
                               "epsg,name,system,ref,strip,without_strip,three_d,unit,continent,country,refused\n"
                               "4326,WGS 84,6,10,1000,0,0,1000,,##,\n31467,DHDN / GK 3,2,1,3,0,0,1,EU,DE,\n"};
    return f;
}

// Replaces the first match and no other, so callers pass enough of the neighbouring fields to hit
// the intended row. The function returns void because ASSERT_NE leaves by a plain return; that
// ends the helper alone, and the calling test goes on with the text unchanged but is marked as
// failed.
void replaceIn(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Parses the same tables twice, first with bare line feeds, then with a byte order mark and CR LF,
// and looks up one value from each of four tables. Each lookup asserts the pointer first, since an
// unknown number gives null.
TEST(Tables, SoundTablesLoadWhateverTheLineEnds) {
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf);
        TableFiles f = soundTables();
        if (crlf) {
            // The list holds pointers so that the loop changes the tables inside f and not copies
            // of them.
            for (zelkor::TableFile* file : {&f.units, &f.ellipsoids, &f.refs, &f.coords, &*f.epsg}) {
                std::string text;
                // A carriage return left in place would end up in the last field of a row, turning
                // an operation code 1673 into a text that is no number.
                for (char c : file->text) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
                // The mark stands before the first header name. A reader that kept it would not
                // find the column number in any of the tables.
                file->text = "\xEF\xBB\xBF" + text;
            }
        }
        zelkor::Tables t;
        Names error;
        // Messages come in two languages: index 0 is German, index 1 English.
        ASSERT_TRUE(t.parse(f, error)) << error[1];
        ASSERT_NE(t.ellipsoid(1), nullptr);
        // The row gives no b_m, so the value is derived from the flattening: 6377397.155 * (1 - 1
        // / 299.1528128) is about 6356078.963. The tolerance is one millimetre.
        EXPECT_NEAR(t.ellipsoid(1)->semiMinor(), 6356078.963, 1e-3);
        ASSERT_NE(t.coord(2), nullptr);
        // The strips field "1-120" is split into its two ends; this is the upper one.
        EXPECT_EQ(t.coord(2)->stripLast, 120);
        ASSERT_NE(t.ref(1), nullptr);
        // The parameters are stored in column order, three translations, three rotations, then the
        // scale, so index 6 is ds_ppm.
        EXPECT_DOUBLE_EQ(t.ref(1)->helmert[6], 8.3);
        ASSERT_NE(t.epsg(31467), nullptr);
        EXPECT_EQ(t.epsg(31467)->strip, 3);
    }
}

// The areas of the EPSG codes bound their systems: a strip by the codes that name it, else by all
// codes of its system; an area without bounds, or one across 180 degrees, bounds no longitude.
TEST(Tables, EpsgAreasBoundTheSystemsTheirCodesName) {
    TableFiles f = soundTables();
    // Replaces the whole table by one with an added area column. Codes 5000 and 31466 both name
    // strip 2 of system 2, but the area of 5000, number 1628, has no bounds.
    f.epsg->text =
        "epsg,name,system,ref,strip,without_strip,three_d,unit,continent,country,refused,area\n"
        "4326,WGS 84,6,10,1000,0,0,1000,,##,,1262\n"
        "5000,GK 2,2,1,2,0,0,1,EU,DE,,1628\n"
        "31466,GK 2,2,1,2,0,0,1,EU,DE,,1624\n"
        "31467,DHDN / GK 3,2,1,3,0,0,1,EU,DE,,1625\n"
        "31468,DHDN / GK 4,2,1,4,0,0,1,EU,DE,,1626\n";
    // Area 1626 runs from 170 to -170: a west bound greater than the east bound is how a row says
    // that it crosses 180 degrees. Area 1628 leaves all four bounds empty, which is allowed.
    f.epsgAreas = zelkor::TableFile{"epsg_areas.csv",
                                    "area,name,south,north,west,east,places,continents\n"
                                    "1262,World,-90.0,90.0,-180.0,180.0,,\n"
                                    "1624,Germany 6-7.5,49.11,53.81,5.86,7.5,DE,EU\n"
                                    "1625,Germany 7.5-10.5,47.27,55.09,7.5,10.51,DE,EU\n"
                                    "1626,Pacific,40.0,50.0,170.0,-170.0,DE,EU\n"
                                    "1628,Germany west of 4.5,,,,,DE,EU\n"};
    zelkor::Tables t;
    Names error;
    ASSERT_TRUE(t.parse(f, error)) << error[1];
    // For strip 5 the expected box is the union over strips 2, 3 and 4: the south is the least of
    // 49.11, 47.27 and 40.0, the north the greatest of 53.81, 55.09 and 50.0. Because strip 4
    // crosses 180 degrees, the union counts as crossing too.
    const struct {
        int system, strip;
        double south, north, west, east;
        bool across;
    } cases[] = {
        // The code without bounds adds nothing to strip 2.
        {2, 2, 49.11, 53.81, 5.86, 7.5, false},
        {2, 3, 47.27, 55.09, 7.5, 10.51, false},
        // Across 180 degrees.
        {2, 4, 40.0, 50.0, 170.0, -170.0, true},
        // No code names strip 5: all of the system's codes.
        {2, 5, 40.0, 55.09, 5.86, 10.51, true},
        {6, 1000, -90.0, 90.0, -180.0, 180.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + " strip " + std::to_string(c.strip));
        const zelkor::SystemArea* area = t.area(c.system, c.strip);
        ASSERT_NE(area, nullptr);
        // The bounds are compared exactly, as the expected numbers are written with the same
        // decimals as in the table.
        EXPECT_EQ(area->south, c.south);
        EXPECT_EQ(area->north, c.north);
        EXPECT_EQ(area->acrossAntimeridian, c.across);
        // An area across 180 degrees bounds no longitude, so the west and east given for those
        // cases are not compared.
        if (!c.across) {
            EXPECT_EQ(area->west, c.west);
            EXPECT_EQ(area->east, c.east);
        }
    }
    // No code names system 7, and a system without codes has no area at all.
    EXPECT_EQ(t.area(7, 1000), nullptr);

    replaceIn(f.epsgAreas->text, "47.27,55.09", "47.27,north");
    // Parses into the tables that are already filled. The checks after it show that a refused
    // parse does not replace or clear what was loaded before.
    EXPECT_FALSE(t.parse(f, error));
    EXPECT_NE(error[1].find("epsg_areas.csv: line 4, column north: \"north\" is not a number"), std::string::npos)
        << error[1];
    // The tables stay as they were.
    ASSERT_NE(t.area(2, 3), nullptr);
    EXPECT_EQ(t.area(2, 3)->north, 55.09);
}

// Each case applies one damage to a fresh sound set, parses it into empty tables and looks for a
// part of the message in both languages. The parts name file, line and column, so an inserted row
// or column in soundTables shifts the expected texts.
TEST(Tables, DamagedTablesAreRefusedNamingFileLineAndColumn) {
    struct Case {
        const char* name;
        std::function<void(TableFiles&)> damage;
        // Searched for in error[1], and de in error[0]; a part of the message is enough, so a case
        // can leave out the file name or the end of the sentence.
        const char* en;
        const char* de;
    };
    const Case cases[] = {
        {"short row after a blank line",
         [](TableFiles& f) {
             // Takes two of the 18 fields away. The comma before them stays, so the row still ends
             // in an empty field and counts 16.
             replaceIn(f.coords.text, "0,31467,\n", "\n");
             replaceIn(f.coords.text, "\n2,", "\n\n2,");
         },
         "coordsystems.csv: line 3: 16 fields where the header has 18", "coordsystems.csv: Zeile 3: 16 Felder"},
        {"column proj missing",
         [](TableFiles& f) {
             // The column goes from the header and from both rows, so the field counts still agree
             // and the absent name is the one fault to report.
             replaceIn(f.coords.text, "name_en,proj,", "name_en,");
             replaceIn(f.coords.text, "GK,+proj=tmerc,", "GK,");
             replaceIn(f.coords.text, "Geo,+proj=longlat,", "Geo,");
         },
         "coordsystems.csv: line 1: column \"proj\" is missing in the header", "Spalte \"proj\" fehlt"},
        {"column ellipsoid missing", [](TableFiles& f) { replaceIn(f.refs.text, ",ellipsoid,", ",ellipsoyd,"); },
         "refsystems.csv: line 1: column \"ellipsoid\" is missing", "refsystems.csv: Zeile 1: Spalte \"ellipsoid\""},
        {"column given twice", [](TableFiles& f) { replaceIn(f.units.text, ",metres", ",name_de"); },
         "units.csv: line 1: column \"name_de\" given twice", "doppelt"},
        {"empty file", [](TableFiles& f) { f.units.text.clear(); }, "units.csv: the file is empty",
         "units.csv: die Datei ist leer"},
        {"header only", [](TableFiles& f) { f.coords.text.resize(f.coords.text.find('\n') + 1); },
         "coordsystems.csv: the table has no rows", "coordsystems.csv: die Tabelle hat keine Zeilen"},
        {"huge semi-axis and flattening below 1",
         [](TableFiles& f) { replaceIn(f.ellipsoids.text, "6377397.155,299.1528128", "1e308,0.5"); },
         "ellipsoids.csv: line 2, column a_m: 1e308 lies outside 6000000 to 6700000",
         "ellipsoids.csv: Zeile 2, Spalte a_m: 1e308 liegt nicht zwischen 6000000 und 6700000"},
        {"flattening below 1", [](TableFiles& f) { replaceIn(f.ellipsoids.text, "299.1528128", "0.5"); },
         "line 2, column inv_f: 0.5 lies outside 100 to 1000", "Spalte inv_f"},
        {"semi-axis not a number", [](TableFiles& f) { replaceIn(f.ellipsoids.text, "6377397.155", "nan"); },
         "line 2, column a_m: \"nan\" is not a number", "\"nan\" ist keine Zahl"},
        {"both flattening and minor axis",
         [](TableFiles& f) { replaceIn(f.ellipsoids.text, "299.1528128,", "299.1528128,6356078.963"); },
         "line 2, column inv_f: exactly one of inv_f and b_m must be given", "genau eines"},
        {"minor axis above major", [](TableFiles& f) { replaceIn(f.ellipsoids.text, ",,6370997.0,", ",,6370998.0,"); },
         "line 3, column b_m: larger than a_m", "größer als a_m"},
        {"unit length negative", [](TableFiles& f) { replaceIn(f.units.text, "Metre,1.0", "Metre,-1"); },
         "units.csv: line 2, column metres: -1 lies outside", "Spalte metres"},
        {"number twice", [](TableFiles& f) { replaceIn(f.units.text, "1000,keine", "1,keine"); },
         "units.csv: line 3, column number: number 1 given twice", "Nummer 1 doppelt"},
        {"number beyond a word", [](TableFiles& f) { replaceIn(f.coords.text, "\n6,notation", "\n70000,notation"); },
         "coordsystems.csv: line 3, column number: 70000 lies outside 1 to 65535", "liegt nicht zwischen 1 und 65535"},
        {"standard unit not a number", [](TableFiles& f) { replaceIn(f.coords.text, "1-120,1,", "1-120,x1,"); },
         "coordsystems.csv: line 2, column std_unit: \"x1\" is not a whole number", "ist keine ganze Zahl"},
        {"standard unit empty", [](TableFiles& f) { replaceIn(f.coords.text, "1-120,1,", "1-120,,"); },
         "line 2, column std_unit: is empty", "Spalte std_unit: ist leer"},
        {"standard reference unknown",
         [](TableFiles& f) { replaceIn(f.coords.text, "1000,1,1,10,", "1000,1,1,4711,"); },
         "line 3, column std_ref: reference system 4711 does not exist", "Bezugssystem 4711 gibt es nicht"},
        {"strips beyond 360", [](TableFiles& f) { replaceIn(f.coords.text, "1-120", "1-400"); },
         "line 2, column strips: \"1-400\" is no range within 1 to 360", "kein Bereich"},
        {"unknown kind", [](TableFiles& f) { replaceIn(f.coords.text, "2,family", "2,round"); },
         "line 2, column kind: \"round\" is none of", "ist keiner der Werte"},
        {"flag 2", [](TableFiles& f) { replaceIn(f.coords.text, "1000,1,1,10,0", "1000,1,1,10,2"); },
         "line 3, column fixed_ref: 2 lies outside 0 to 1", "Spalte fixed_ref"},
        {"unknown method", [](TableFiles& f) { replaceIn(f.refs.text, "81,none", "81,magic"); },
         "refsystems.csv: line 3, column method", "Spalte method"},
        {"ellipsoid unknown", [](TableFiles& f) { replaceIn(f.refs.text, "10,WGS84,WGS84,81,", "10,WGS84,WGS84,82,"); },
         "line 3, column ellipsoid: ellipsoid 82 does not exist", "Ellipsoid 82 gibt es nicht"},
        {"ellipsoid missing", [](TableFiles& f) { replaceIn(f.refs.text, "10,WGS84,WGS84,81,", "10,WGS84,WGS84,,"); },
         "line 3, column ellipsoid: is empty", "ist leer"},
        {"translation of a million metres", [](TableFiles& f) { replaceIn(f.refs.text, "582.0", "1e6"); },
         "line 2, column tx_m: 1e6 lies outside -10000 to 10000", "Spalte tx_m"},
        {"rotation missing", [](TableFiles& f) { replaceIn(f.refs.text, "-0.35,", ","); },
         "line 2, column ry_sec: is empty", "Spalte ry_sec"},
        {"rotation infinite", [](TableFiles& f) { replaceIn(f.refs.text, "-0.35,", "inf,"); },
         "line 2, column ry_sec: \"inf\" is not a number", "Spalte ry_sec"},
        {"partner unknown", [](TableFiles& f) { replaceIn(f.refs.text, ",,,,209,", ",,,,210,"); },
         "refsystems.csv: line 4, column ntv_partner: reference system 210 does not exist", "Spalte ntv_partner"},
        {"EPSG system unknown", [](TableFiles& f) { replaceIn(f.epsg->text, "GK 3,2,", "GK 3,3,"); },
         "epsg.csv: line 3, column system: coordinate system 3 does not exist", "Koordinatensystem 3 gibt es nicht"},
        {"EPSG strip 361", [](TableFiles& f) { replaceIn(f.epsg->text, "GK 3,2,1,3,", "GK 3,2,1,361,"); },
         "epsg.csv: line 3, column strip: strip 361 does not exist", "Streifen 361"},
        {"EPSG codes out of order", [](TableFiles& f) { replaceIn(f.epsg->text, "31467,", "4000,"); },
         "epsg.csv: line 3, column epsg: not in ascending order", "nicht aufsteigend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one damage cannot hide or cause the message of the
        // next.
        TableFiles f = soundTables();
        c.damage(f);
        zelkor::Tables t;
        Names error;
        EXPECT_FALSE(t.parse(f, error));
        EXPECT_NE(error[1].find(c.en), std::string::npos) << error[1];
        EXPECT_NE(error[0].find(c.de), std::string::npos) << error[0];
        // A refusal must not leave the tables read before the damaged one behind.
        EXPECT_TRUE(t.empty());
    }
}

// The program's start-up loads the tables through setdllinit: a truncated row of the shipped
// coordinate systems is refused there with its file and line, and a sound folder loads again.
TEST(Tables, SetdllinitRefusesATruncatedRowOfTheShippedTables) {
    const fs::path shipped = fs::path(VELDOMAR_DATA_DIR) / "zelkor";
    const vdm::test::ScratchFolder scratch;
    const fs::path folder = scratch.dir();
    // The damage is done to a copy. Without the recursive option fs::copy takes the files of the
    // folder but not its subfolders.
    fs::copy(shipped, folder);
    std::string text = vdm::test::readAll((folder / "coordsystems.csv").string());
    // The line feed before the number ties the match to the start of a row; without it the digits
    // could match inside another field.
    const std::size_t row = text.find("\n3291,");
    ASSERT_NE(row, std::string::npos);
    const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + row, '\n')) + 2;
    const std::size_t cut = text.find("+x_0=", row);
    ASSERT_NE(cut, std::string::npos);
    // Erases from inside the proj field to the end of the row but keeps the line feed, so the next
    // row is not joined on. What is left is number, kind, both names and the start of proj: the
    // five fields the message below must report.
    text.erase(cut, text.find('\n', cut) - cut);
    writeAll(folder / "coordsystems.csv", text);

    // 2 is English and 1 German. The folder is set before setdllinit, which reads the tables from
    // it.
    for (int language : {2, 1}) {
        ASSERT_TRUE(setlanguage(language));
        setDataFolder(folder);
        EXPECT_FALSE(setdllinit());
        const std::string error = zelkor_test::lastError();
        EXPECT_NE(error.find((folder / "coordsystems.csv").string() + (language == 2 ? ": line " : ": Zeile ") +
                             std::to_string(line) + ": 5"),
                  std::string::npos)
            << error;
    }
    // The language and the data folder outlast this test, so both are set back. The last call also
    // shows that a refused start does not prevent a later one.
    setlanguage(2);
    setDataFolder(shipped);
    EXPECT_TRUE(setdllinit()) << zelkor_test::lastError();
}

}  // namespace
