// A geodetic library stand-in that knows a fixed list of unit names and records the language.
#pragma once

#include <string>
#include <vector>

#include "catalogue/geodetic_names.h"

namespace vdm::catalogue::testing {

class FakeGeodeticNames : public GeodeticNames {
public:
    // units[u] is the name of unit u; an empty name means the library does not know it.
    std::vector<std::string> units{"", "metre", "kilometre", "foot"};
    std::vector<int> languages;
    std::vector<int> askedUnits;

    bool setlanguage(int language) override {
        languages.push_back(language);
        return true;
    }
    bool getunitname(std::uint16_t unit, std::string& name) override {
        askedUnits.push_back(unit);
        if (unit >= units.size() || units[unit].empty()) {
            return false;
        }
        name = units[unit] + (!languages.empty() && languages.back() == 1 ? " (de)" : " (en)");
        return true;
    }
};

}  // namespace vdm::catalogue::testing
