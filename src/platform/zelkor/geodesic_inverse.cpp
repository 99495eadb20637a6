#include "platform/zelkor/geodesic_inverse.h"

#include "platform/zelkor/zelkorinternal.h"
#include "platform/zelkor/zelkortables.h"

#include <cmath>
#include <string>

#include <geodesic.h>

namespace zelkor {
namespace {

double normalizedAzimuth(double deg) {
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360.0;
    // fmod of a tiny negative value plus 360 rounds to 360 itself.
    return a >= 360.0 ? 0.0 : a;
}

}  // namespace

bool solveGeodesicInverse(double semiMajorM, double flattening, double lon1Deg, double lat1Deg, double lon2Deg,
                          double lat2Deg, GeodesicInverse& result) {
    if (!(semiMajorM > 0) || !std::isfinite(semiMajorM) || !(flattening >= 0 && flattening < 1)) return false;
    for (double lon : {lon1Deg, lon2Deg}) {
        if (!std::isfinite(lon)) return false;
    }
    for (double lat : {lat1Deg, lat2Deg}) {
        if (!(lat >= -90.0 && lat <= 90.0)) return false;
    }
    geod_geodesic geodesic{};
    geod_init(&geodesic, semiMajorM, flattening);
    double distance = 0;
    double azimuth1 = 0;
    double azimuth2 = 0;
    geod_inverse(&geodesic, lat1Deg, lon1Deg, lat2Deg, lon2Deg, &distance, &azimuth1, &azimuth2);
    // PROJ gives the azimuth at point 2 in the direction of travel; the way back is opposite.
    result = {distance, normalizedAzimuth(azimuth1), normalizedAzimuth(azimuth2 + 180.0)};
    return true;
}

}  // namespace zelkor

bool vincentyinverse(double lon1, double lat1, double lon2, double lat2, double& distance, double& forwardAzimuth,
                     double& backwardAzimuth, int referenceSystem) {
    const zelkor::Tables* tables = zelkor::loadedTables();
    const zelkor::RefSystem* ref = tables ? tables->ref(referenceSystem) : nullptr;
    const zelkor::Ellipsoid* ellipsoid = ref ? tables->ellipsoid(ref->ellipsoid) : nullptr;
    if (!tables) {
        zelkor::setLastError("Die Geodäsie-Bibliothek ist nicht initialisiert.",
                             "The geodetic library is not initialised.");
        return false;
    }
    if (!ellipsoid || ellipsoid->aM <= 0) {
        const std::string number = std::to_string(referenceSystem);
        zelkor::setLastError("Bezugssystem " + number + " hat kein bekanntes Ellipsoid.",
                             "Reference system " + number + " has no known ellipsoid.");
        return false;
    }
    const double flattening = (ellipsoid->aM - ellipsoid->semiMinor()) / ellipsoid->aM;
    zelkor::GeodesicInverse result;
    if (!zelkor::solveGeodesicInverse(ellipsoid->aM, flattening, lon1, lat1, lon2, lat2, result)) {
        zelkor::setLastError("Koordinaten außerhalb des gültigen Bereichs", "coordinates out of range");
        return false;
    }
    distance = result.distanceM;
    forwardAzimuth = result.forwardAzimuthDeg;
    backwardAzimuth = result.backwardAzimuthDeg;
    return true;
}
