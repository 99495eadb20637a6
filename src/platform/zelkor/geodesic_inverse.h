// Inverse geodetic problem on an ellipsoid (distance and azimuths between two points), solved
// with PROJ's geodesic routines. Owns no state; takes the ellipsoid of a reference system from the
// library's tables and knows nothing of coordinate systems or notations.
#pragma once

namespace zelkor {

struct GeodesicInverse {
    double distanceM = 0;           // along the shortest geodesic, metres
    double forwardAzimuthDeg = 0;   // at point 1 towards point 2, clockwise from north, [0, 360)
    double backwardAzimuthDeg = 0;  // at point 2 towards point 1, clockwise from north, [0, 360)
};

// Ellipsoid by semi-major axis semiMajorM (metres, > 0) and flattening (0 <= f < 1). Longitudes in
// decimal degrees (any finite value), latitudes in decimal degrees in [-90, 90]. Nearly antipodal
// points and coincident points are solved too (coincident: distance 0, the azimuths are PROJ's
// convention). False for arguments outside these ranges.
bool solveGeodesicInverse(double semiMajorM, double flattening, double lon1Deg, double lat1Deg, double lon2Deg,
                          double lat2Deg, GeodesicInverse& result);

}  // namespace zelkor

// Reference system of the GPS receiver (WGS84), the one the callers pass.
inline constexpr int kZelkorRefSysGps = 10;

// Distance in metres and forward and backward azimuth in degrees [0, 360) between point 1
// (lon1, lat1) and point 2 (lon2, lat2), decimal degrees, on the ellipsoid of referenceSystem.
// FALSE, with the library's last error set, before setdllinit, for a latitude outside [-90, 90],
// a value that is not a number, or a reference system without a known ellipsoid (the coupled
// and user reference systems among them).
bool vincentyinverse(double lon1, double lat1, double lon2, double lat2, double& distance, double& forwardAzimuth,
                     double& backwardAzimuth, int referenceSystem);
