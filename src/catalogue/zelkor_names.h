// The catalogue's view of the geodetic library: language and unit names, forwarded to it.
// Owns nothing; knows nothing of the library's tables.
#pragma once

#include "catalogue/geodetic_names.h"

namespace vdm::catalogue {

class ZelkorNames : public GeodeticNames {
public:
    bool setlanguage(int language) override;
    bool getunitname(std::uint16_t unit, std::string& name) override;
};

}  // namespace vdm::catalogue
