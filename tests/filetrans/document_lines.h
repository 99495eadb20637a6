// The fixed lines of the KML and GPX documents file runs write, with their English texts, and a
// document joined from pieces of lines: for tests that compare a whole document with its layout.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace vdm::filetrans::documentlines {

using Lines = std::vector<std::string>;

inline const Lines kKmlHead = {R"(<?xml version="1.0" encoding="UTF-8"?>)",
                               R"(<kml xmlns="http://www.opengis.net/kml/2.2">)", " <Folder>",
                               "  <name>With HobrakSoft VELDOMARpro generated KML file</name>"};
inline const Lines kKmlLineStyle = {R"(  <Style id="HS_LineStyle">)", "   <LineStyle>",  "    <width>3</width>",
                                    "    <color>ff7f7f7f</color>",    "   </LineStyle>", "  </Style>"};
inline const Lines kKmlTail = {" </Folder>", "</kml>"};
inline const Lines kGpxHead = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<gpx version="1.1" creator="HobrakSoft VELDOMARpro" xmlns="http://www.topografix.com/GPX/1/1")",
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"( xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">)",
    " <metadata>",
    "  <name>With HobrakSoft VELDOMARpro generated GPX file</name>",
    R"(  <link href="https://veldomar.example/en/"><text>VELDOMARpro Website</text></link>)",
    " </metadata>"};

// The pieces one after the other.
inline Lines joinedLines(std::initializer_list<Lines> pieces) {
  Lines all;
  for (const Lines& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

}  // namespace vdm::filetrans::documentlines
