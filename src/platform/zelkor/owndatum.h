// Conversions bound to a datum of their own. A definition may name the ellipsoid it projects on
// (+a= and +rf= in metres) and its datum's link to WGS 84 (+towgs84=tx,ty,tz,rx,ry,rz,ds: metres,
// arc-seconds, ppm, position vector rotations). Such a conversion is computed on that ellipsoid
// whatever reference the user chooses: on a reference of another ellipsoid the side takes the
// conversion's own datum, and the usual datum change leads on to the chosen reference.
#pragma once

#include <optional>
#include <string>

#include "platform/zelkor/zelkortables.h"

namespace zelkor {

struct OwnDatum {
    RefSystem ref;
    Ellipsoid ell;
};

// The datum definition is bound to; nullopt when it names no link or no complete ellipsoid.
std::optional<OwnDatum> ownDatumOf(const std::string& definition);
// The definition without its link to WGS 84, which is no parameter of a conversion step.
std::string withoutDatumLink(std::string definition);
// Whether ellipsoids a and b have the same axes.
bool sameEllipsoid(const Ellipsoid& a, const Ellipsoid& b);

}  // namespace zelkor
