#include "catalogue/zelkor_names.h"

#include "platform/zelkor/zelkor.h"

namespace vdm::catalogue {

bool ZelkorNames::setlanguage(int language) { return ::setlanguage(language); }

bool ZelkorNames::getunitname(std::uint16_t unit, std::string& name) { return ::getunitname(unit, name); }

}  // namespace vdm::catalogue
