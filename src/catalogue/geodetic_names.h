// What the catalogue needs of the geodetic library: the language of its texts and the unit names.
// Owns nothing; the real adapter over the library and the test fakes implement it.
// Knows nothing of the library's tables or of any window.
#pragma once

#include <cstdint>
#include <string>

namespace vdm::catalogue {

class GeodeticNames {
public:
    virtual ~GeodeticNames() = default;
    // language 1 = German, 2 = every other language; later texts of the library follow it.
    virtual bool setlanguage(int language) = 0;
    // The name of a unit number; false when the library does not know the unit.
    virtual bool getunitname(std::uint16_t unit, std::string& name) = 0;
};

}  // namespace vdm::catalogue
