// Cell codes on longitude/latitude that textnotation.cpp dispatches to: the German TK25 map sheet
// numbering, the Natural Area Code, GeoHex and the H3 cell index.
// Owns the cell arithmetic of each code; knows nothing of datums, PROJ or the library's tables.
//
// Every decoder gives the centre of the cell its text names (longitude x, latitude y in degrees,
// longitude -180..180) and returns false for a text that names no cell. Every encoder takes a
// normalised longitude (-180..180) and a latitude (-90..90) and returns false for a point outside
// the code's area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelkor {

// Index of the cell of n equal cells over [min, min + span) that holds v; the upper edge falls
// into the last cell, values beyond the edges into the first or last cell.
std::int64_t cellIndex(double v, double min, double span, std::int64_t n);
// Centre of cell i of n equal cells over [min, min + span).
double cellCentre(std::int64_t i, std::int64_t n, double min, double span);

// ---- TK25 map sheets ---------------------------------------------------------------------
// Sheet "RRCC": row RR (01..99) of 6' counted southward from 55 deg 54' N, column CC (01..99) of 10'
// counted eastward from 5 deg 50' E. A quadrant halves the sheet each way: NW, NO, SW, SO (NE and
// SE are read as well); up to three digits 1..4 after it (in the same order, after an optional
// blank) halve the cell again each. withBlank writes "3546 NW", otherwise "3546NW"; both forms
// are read, and a sheet number alone names the whole sheet.
bool decodeTk25(std::string_view text, double& lonDeg, double& latDeg);
bool encodeTk25(double lonDeg, double latDeg, bool withBlank, std::string& text);

// ---- Natural Area Code -------------------------------------------------------------------
// Longitude part and latitude part in base 30 (digits and the consonants but Y), each a fraction
// of 360 or 180 degrees; the parts have equal length (1..kNacMaxChars) and may be separated by
// one blank. Written with kNacWriteChars characters per part and no blank.
inline constexpr int kNacMaxChars = 10;
inline constexpr int kNacWriteChars = 5;
bool decodeNac(std::string_view text, double& lonDeg, double& latDeg);
bool encodeNac(double lonDeg, double latDeg, int charsPerPart, std::string& text);

// ---- GeoHex (version 3) ------------------------------------------------------------------
// Hexagons on the spherical Web Mercator plane; the level 0..kGeoHexMaxLevel is the text's length
// minus 2. Written at kGeoHexWriteLevel.
inline constexpr int kGeoHexMaxLevel = 15;
inline constexpr int kGeoHexWriteLevel = 15;
bool decodeGeoHex(std::string_view text, double& lonDeg, double& latDeg);
bool encodeGeoHex(double lonDeg, double latDeg, int level, std::string& text);

}  // namespace zelkor
