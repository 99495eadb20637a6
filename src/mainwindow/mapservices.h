// The addresses and the placemark file through which the main window shows a point on the map
// services: built from WGS84 longitude and latitude in degrees, numbers always with ".".
// Knows nothing of windows, the browser or the settings file.
#pragma once

#include <string>
#include <string_view>

namespace vdm::mainwindow {

inline constexpr int kMapDecimals = 6;
inline constexpr int kMapTestDecimals = 8;
inline constexpr const char* kOsmSite = "https://www.openstreetmap.org/";
inline constexpr const char* kGoogleMapsSite = "https://maps.google.com/";
inline constexpr const char* kGoogleSite = "https://www.google.com/";
inline constexpr const char* kPlacemarkFile = "veldomar.kml";

// A coordinate with exactly `decimals` decimals, "-" before a negative one, no blanks.
std::string mapNumber(double value, int decimals = kMapDecimals);

std::string osmAddress(double longitude, double latitude, int decimals = kMapDecimals);
// `label` goes into the address as it is (the program's labels hold no characters to escape).
std::string googleMapsAddress(double longitude, double latitude, std::string_view label, int decimals = kMapDecimals);
// The label of the point in Google Maps for the program language.
std::string googleMapsLabel(std::string_view language);

// The terms pages of both services in the program language.
std::string osmTermsAddress(std::string_view language);
std::string googleTermsAddress(std::string_view language);

// The placemark file's lines, each ending in CR LF; the names are escaped here. Without
// `description` the description line is left out.
std::string placemarkKml(std::string_view folderName, std::string_view placemarkName, bool description,
                         double longitude, double latitude, int decimals = kMapDecimals);

}  // namespace vdm::mainwindow
