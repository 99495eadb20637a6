// Strip and zone lists: the fixed zone layouts and the zones of the user coordinate systems.
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "catalogue/catalogue.h"

namespace vdm::catalogue {
namespace {

constexpr int kUserZoneType = 2;  // the one user-system type with zones
constexpr double kDefaultWidthDegrees = 6.0;
constexpr int kMaxUserZones = 32767;  // zone numbers are held as 16-bit numbers

enum class LabelForm { Standard, WithPartner, WithDesignation, WithCentralMeridian, WithThreeDegreeGk };

// Central meridian of zone n: factor * n + offset degrees, east or west of Greenwich.
struct Meridian {
    int factor;
    int offset;
    char letter;
};

// One zone layout. Zones up to `threshold` use `low`, zones above it `high`.
struct Layout {
    std::array<int, 6> systems;  // unused places are 0
    int firstZone;
    int lastZone;
    int threshold;
    Meridian low;
    Meridian high;
    LabelForm form = LabelForm::Standard;
};

constexpr Meridian kThreeEast{3, 0, 'E'};
constexpr Meridian kUtmWest{-6, 183, 'W'};
constexpr Meridian kUtmEast{6, -183, 'E'};
constexpr Meridian kSixEast{6, -3, 'E'};

constexpr std::array<Layout, 28> kLayouts{{
    {{2}, 1, 120, 60, kThreeEast, {-3, 360, 'W'}},
    {{3, 60, 535, 1007}, 1, 60, 30, kUtmWest, kUtmEast},
    {{4}, 1, 60, 30, kSixEast, {-6, 363, 'W'}},
    {{38, 96}, 4, 9, 9, kThreeEast, kThreeEast},
    {{88}, 1, 5, 5, {3, 18, 'E'}, {3, 18, 'E'}},
    {{89}, 19, 31, 31, {1, 0, 'E'}, {1, 0, 'E'}},
    {{97}, 2, 5, 5, kSixEast, kSixEast},
    {{100}, 3, 6, 6, kSixEast, kSixEast},
    {{466}, 1, 4, 4, kThreeEast, kThreeEast},
    {{583}, 2, 4, 4, kThreeEast, kThreeEast},
    {{638}, 3, 4, 4, kThreeEast, kThreeEast},
    {{468, 494}, 1, 6, 6, kThreeEast, kThreeEast},
    {{478, 479, 480, 481, 484, 486}, 3, 6, 6, kThreeEast, kThreeEast},
    {{470, 472}, 30, 33, 30, kUtmWest, kUtmEast},
    {{637}, 32, 32, 32, kUtmEast, kUtmEast},
    {{485}, 2, 3, 3, kSixEast, kSixEast},
    {{523}, 34, 39, 39, kThreeEast, kThreeEast, LabelForm::WithPartner},
    {{524}, 48, 50, 50, kUtmEast, kUtmEast},
    {{534, 625}, 5, 8, 8, kThreeEast, kThreeEast},
    {{575}, 5, 6, 6, kThreeEast, kThreeEast},
    {{579}, 1, 7, 7, {-3, 75, 'W'}, {-3, 75, 'W'}},
    {{584, 585}, 1, 9, 9, {5, 111, 'E'}, {5, 111, 'E'}},
    {{587, 588, 902}, 47, 58, 58, kUtmEast, kUtmEast},
    {{591}, 1, 7, 7, {2, 139, 'E'}, {2, 139, 'E'}, LabelForm::WithDesignation},
    {{655}, 25, 45, 45, kThreeEast, kThreeEast, LabelForm::WithCentralMeridian},
    {{656}, 13, 23, 23, kSixEast, kSixEast, LabelForm::WithCentralMeridian},
    {{751}, 7, 13, 13, kThreeEast, kThreeEast, LabelForm::WithThreeDegreeGk},
    {{971}, 7, 64, 60, kThreeEast, {-3, 360, 'W'}},
}};

constexpr std::array<std::string_view, 7> kDesignations591{"54/2[1]", "54/3[2]", "55/1[3]", "55/2[4]",
                                                           "55/3[5]", "56/1[6]", "56/2[7]"};

const Layout* findLayout(int system) {
    for (const Layout& layout : kLayouts) {
        for (int candidate : layout.systems) {
            if (candidate != 0 && candidate == system) {
                return &layout;
            }
        }
    }
    return nullptr;
}

std::string number(int value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Zone numbers 34..39 pair with the numbers 481, 482, 491, 492, 501, 502.
int partnerNumber(int zone) { return (zone / 2 + 31) * 10 + zone % 2 + 1; }

std::string zoneLabel(const Layout& layout, int zone, std::string_view zoneWord, std::string_view degreeWord) {
    const Meridian& meridian = zone <= layout.threshold ? layout.low : layout.high;
    const std::string m = number(meridian.factor * zone + meridian.offset);
    const std::string letter(1, meridian.letter);
    std::string label(zoneWord);
    label += ' ';
    switch (layout.form) {
        case LabelForm::Standard:
            label += number(zone);
            break;
        case LabelForm::WithPartner:
            label += number(zone) + "/" + number(partnerNumber(zone));
            break;
        case LabelForm::WithDesignation:
            label += kDesignations591.at(static_cast<std::size_t>(zone - layout.firstZone));
            break;
        case LabelForm::WithCentralMeridian:
            label += number(zone) + " - CM" + m + letter;
            break;
        case LabelForm::WithThreeDegreeGk:
            label += number(zone) + " - 3GK " + m + letter;
            break;
    }
    label += " (" + m + " ";
    label += degreeWord;
    label += " " + letter + ")";
    return label;
}

// Zones of a user system of the zone type; a width of exactly 0 becomes the default in place.
// Widths that are not finite or give less than one zone give none; tiny widths are limited to
// the largest zone number that can be held.
int userZoneCount(double& widthDegrees) {
    if (widthDegrees == 0.0) {
        widthDegrees = kDefaultWidthDegrees;
    }
    const double zones = std::trunc(360.0 / widthDegrees);
    if (!std::isfinite(zones) || zones < 1.0) {
        return 0;
    }
    return zones > kMaxUserZones ? kMaxUserZones : static_cast<int>(zones);
}

}  // namespace

std::vector<StripRow> Catalogue::DATENSTREIFEN(int nSystem, UserStripSettings& user) const {
    std::vector<StripRow> strips;
    if (nSystem == kUserSystem1 || nSystem == kUserSystem2) {
        const bool first = nSystem == kUserSystem1;
        if ((first ? user.NKOORD1_ : user.NKOORD2_) != kUserZoneType) {
            return strips;
        }
        const int zones = userZoneCount(first ? user.NPAR12_ : user.NPAR22_);
        strips.push_back({meldung(2), 0});
        for (int zone = 1; zone <= zones; ++zone) {
            strips.push_back({meldung(1) + " " + number(zone), zone});
        }
        return strips;
    }
    const Layout* layout = findLayout(nSystem);
    if (layout == nullptr) {
        return strips;
    }
    const std::string zoneWord = meldung(1);
    const std::string degreeWord = meldung(3);
    strips.push_back({meldung(2), 0});
    for (int zone = layout->firstZone; zone <= layout->lastZone; ++zone) {
        strips.push_back({zoneLabel(*layout, zone, zoneWord, degreeWord), zone});
    }
    return strips;
}

}  // namespace vdm::catalogue
