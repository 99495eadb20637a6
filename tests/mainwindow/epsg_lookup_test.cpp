// Every EPSG code of the geodetic library's table goes through the look-up of the main window's
// EPSG buttons: it is placed in a catalogue entry, or the library refuses it with its own reason.
// None may end in the window's bare "not available".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/zelkor_names.h"
#include "mainwindow/epsglookup.h"
#include "platform/zelkor/zelkor.h"

namespace {

using vdm::catalogue::Catalogue;
using vdm::catalogue::ZelkorNames;
using vdm::mainwindow::lookUpEpsg;

// The codes of the library's EPSG table: the first field of every line after the header.
std::vector<int> tableCodes() {
  std::ifstream in(std::string(VELDOMAR_DATA_DIR) + "/zelkor/epsg.csv");
  std::vector<int> codes;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty()) codes.push_back(std::stoi(line.substr(0, line.find(','))));
  }
  return codes;
}

TEST(EpsgLookup, EveryTableCodeIsPlacedOrRefusedWithTheLibrarysReason) {
  ASSERT_TRUE(setdllinit());
  ZelkorNames names;
  Catalogue katalog(names);
  const std::vector<int> codes = tableCodes();
  ASSERT_GT(codes.size(), 4000u);
  std::ostringstream unplaced;
  int placed = 0, refused = 0, failed = 0;
  for (int code : codes) {
    const auto found = lookUpEpsg(katalog, code);
    if (found.placement) {
      ++placed;
    } else if (!found.libraryText.empty()) {
      ++refused;
    } else {
      ++failed;
      unplaced << ' ' << code;
    }
  }
  EXPECT_EQ(failed, 0) << "mapped by the library, offered by no entry of its continent and country:" << unplaced.str();
  std::cout << codes.size() << " EPSG codes: " << placed << " placed, " << refused << " refused by the library\n";
}

}  // namespace
