/*
 * Checks the readers of RMC and GGA sentences and the checksum functions against tables of good,
 * void and damaged input. Each row calls a reader with outputs preset to sentinels, so it shows
 * the return code and also which outputs were left untouched. The readers return 2 for a usable
 * position, 1 when the sentence itself reports none, and 0 when it is cut short or damaged. Many
 * rows carry no checksum and are still read: verifying it is a separate call, tested at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "gps/nmea/nmea.h"

namespace vdm::nmea {
namespace {

// The checksum covers only the text between "$" and "*", so the body is passed without either.
// Rows built this way test that checksumValid agrees with CHECKSUM; the literal rows pin the value
// itself.
std::string withChecksum(const std::string& body) { return "$" + body + "*" + CHECKSUM(body); }

struct RmcCase {
    const char* name;
    std::string sentence;
    int result;
    double lon, lat, time, speed, direction;  // expected (sentinel 9 = unchanged)
};

TEST(NmeaRmc, TableOfSentences) {
    // Coordinates stay in the sentence's degrees-and-minutes form: 4735.5634 means 47 degrees
    // 35.5634 minutes. S and W make them negative, but only as capitals. An empty field counts as
    // 0 as long as another follows it; an empty course at the very end is a truncated sentence.
    // After a restart, reading begins at the second "$".
    const RmcCase cases[] = {
        {"valid", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,084.4,230394,003.1,W*68", 2, 739.3538, 4735.5634,
         191410, 22.4, 84.4},
        {"other talker", "$GNRMC,191410,A,4735.5634,S,00739.3538,W,022.4,084.4,230394,,", 2, -739.3538, -4735.5634,
         191410, 22.4, 84.4},
        {"void status", "$GPRMC,191410,V,4735.5634,N,00739.3538,E,022.4,084.4,230394", 1, 9, 9, 9, 9, 9},
        {"status with blank", "$GPRMC,191410,A ,4735.5634,N,00739.3538,E,022.4,084.4,230394", 1, 9, 9, 9, 9, 9},
        {"cut after speed", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4", 0, 9, 9, 9, 9, 9},
        {"ends with separator", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,", 0, 9, 9, 9, 9, 9},
        {"empty course", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,,230394", 2, 739.3538, 4735.5634, 191410, 22.4,
         0},
        {"empty fields", "$GPRMC,,A,,,,,,,", 2, 0, 0, 0, 0, 0},
        {"lower-case s", "$GPRMC,1,A,4735.5,s,00739.3,w,0,0,x", 2, 739.3, 4735.5, 1, 0, 0},
        // A field that is not wholly a number is damaged, never read up to its first odd character.
        {"garbage numbers", "$GPRMC,x1,A,-,N,1e400,E,.,nan,x", 0, 9, 9, 9, 9, 9},
        {"latitude with letters behind", "$GPRMC,191410,A,4735.5634x,N,00739.3538,E,022.4,084.4", 0, 9, 9, 9, 9, 9},
        {"longitude of two points", "$GPRMC,191410,A,4735.5634,N,00739.35.38,E,022.4,084.4", 0, 9, 9, 9, 9, 9},
        {"course with two signs", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,+-84.4", 0, 9, 9, 9, 9, 9},
        {"restarted sentence", "$GPRM$GPRMC,191410,A,4735.5634,N,00739.3538,E,1,2,3", 2, 739.3538, 4735.5634, 191410, 1,
         2},
        {"empty", "", 0, 9, 9, 9, 9, 9},
    };
    for (const RmcCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No successful row expects 9, so a 9 afterwards proves that the reader did not write.
        // Damaged rows thus also check that no fields read before the fault leak out.
        double lon = 9, lat = 9, time = 9, speed = 9, direction = 9;
        EXPECT_EQ(LESERMC(c.sentence, lon, lat, time, speed, direction), c.result);
        EXPECT_DOUBLE_EQ(lon, c.lon);
        EXPECT_DOUBLE_EQ(lat, c.lat);
        EXPECT_DOUBLE_EQ(time, c.time);
        EXPECT_DOUBLE_EQ(speed, c.speed);
        EXPECT_DOUBLE_EQ(direction, c.direction);
    }
}

struct GgaCase {
    const char* name;
    std::string sentence;
    int result;
    double lon, lat, ellipsoidal, normal, time;
    // Written even without a fix, as the row with 5 satellites shows, and limited to the largest
    // short: 99999999 becomes 32767.
    short satellites;
};

TEST(NmeaGga, TableOfSentences) {
    // The ellipsoidal height is altitude plus separation, 545.4 + 48.0 = 593.4. Without a
    // separation the altitude alone is given as the ellipsoidal height and the normal height is 0.
    const GgaCase cases[] = {
        {"valid", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,545.4,M,48.0,M,,*4B", 2, 739.3538, 4735.5634, 593.4,
         545.4, 191410, 8},
        {"west", "$GNGGA,191410,4735.5634,N,00739.3538,W,1,08,4.4,545.4,M,48.0,M", 2, -739.3538, 4735.5634, 593.4,
         545.4, 191410, 8},
        {"no fix", "$GPGGA,191410,4735.5634,N,00739.3538,E,0,05,4.4,545.4,M,48.0,M", 1, 9, 9, 9, 9, 9, 5},
        {"no separation", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,545.4,M,,M", 2, 739.3538, 4735.5634, 545.4,
         0, 191410, 8},
        {"altitude in feet", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,545.4,F,48.0,M", 2, 739.3538, 4735.5634,
         0, 48.0, 191410, 8},
        {"blank altitude", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,   ,M,,M", 2, 739.3538, 4735.5634, 0, 0,
         191410, 8},
        {"truncated", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08", 0, 9, 9, 9, 9, 9, 7},
        {"huge satellite count", "$GPGGA,1,1,N,1,E,0,99999999,,,,,,", 1, 9, 9, 9, 9, 9, 32767},
        {"damaged altitude", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,545.4.1,M,48.0,M", 0, 9, 9, 9, 9, 9, 7},
        {"damaged latitude", "$GPGGA,191410,4735.5634x,N,00739.3538,E,1,08,4.4,545.4,M,48.0,M", 0, 9, 9, 9, 9, 9, 7},
    };
    for (const GgaCase& c : cases) {
        SCOPED_TRACE(c.name);
        double lon = 9, lat = 9, ellipsoidal = 9, normal = 9, time = 9;
        // 7 occurs in no sentence, so it marks an untouched count in the truncated and damaged
        // rows.
        short satellites = 7;
        EXPECT_EQ(LESEGGA(c.sentence, lon, lat, ellipsoidal, normal, time, satellites), c.result);
        EXPECT_DOUBLE_EQ(lon, c.lon);
        EXPECT_DOUBLE_EQ(lat, c.lat);
        // Compared with a tolerance of a few units in the last place, because the sum of two
        // decimal fractions need not equal the literal 593.4 bit for bit.
        EXPECT_DOUBLE_EQ(ellipsoidal, c.ellipsoidal);
        EXPECT_DOUBLE_EQ(normal, c.normal);
        EXPECT_DOUBLE_EQ(time, c.time);
        EXPECT_EQ(satellites, c.satellites);
    }
}

TEST(NmeaChecksum, ComputesAndVerifies) {
    // No characters leave the start value 0, still written as two digits.
    EXPECT_EQ(CHECKSUM(""), "00");
    EXPECT_EQ(CHECKSUM("GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,545.4,M,48.0,M,,"), "4B");
    // A single character gives its own code, which shows the leading zero and the capital digits.
    EXPECT_EQ(CHECKSUM("\x0A"), "0A");
    // A line end behind the checksum and lower-case digits are accepted. The joined sentence is
    // invalid here, although LESERMC reads a position from a restarted one.
    const struct {
        const char* name;
        std::string sentence;
        bool valid;
    } cases[] = {
        {"valid", withChecksum("GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,084.4,230394,003.1,W"), true},
        {"valid with CR LF", withChecksum("GNGGA,1,2") + "\r\n", true},
        {"lower-case digits", "$GPGGA,191410,4735.5634,N,00739.3538,E,1,08,4.4,545.4,M,48.0,M,,*4b", true},
        {"one digit changed", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,084.4,230394,003.1,W*69", false},
        {"damaged body", "$GPRMC,191410,A,4735.5634,N,00739.3539,E,022.4,084.4,230394,003.1,W*68", false},
        {"no checksum", "$GPRMC,191410,A,4735.5634,N,00739.3538,E,022.4,084.4,230394,003.1,W", false},
        {"not hex", "$GPGGA*G1", false},
        {"two sentences joined", "$GPRM" + withChecksum("GPRMC,1"), false},
        {"truncated", "$GPRMC,191410,A*", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checksumValid(c.sentence), c.valid);
    }
}

}  // namespace
}  // namespace vdm::nmea
