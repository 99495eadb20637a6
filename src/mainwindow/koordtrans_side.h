// The controls and members of one side of the main window, so that each source/target pair of
// methods is one function over a side. Internal to the main window's sources.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "mainwindow/koordtrans.h"

namespace vdm::mainwindow {

// Characters of one side's selection in the record of both sides (systemString()).
inline constexpr std::size_t kSideRecordLength = 25;

struct DTAKOORDTRANS::SideRefs {
  catalogue::Side side;
  gui::ComboBox* kont;
  gui::ComboBox* land;
  gui::ComboBox* koord;
  gui::ComboBox* bez;
  gui::ComboBox* einh;
  gui::ComboBox* str;
  gui::CheckBox* ohneStr;
  gui::SingleLineEdit* x;
  gui::SingleLineEdit* y;
  gui::SingleLineEdit* h;
  gui::SingleLineEdit* epsg;
  gui::FixedText* axisX;
  gui::FixedText* axisY;
  gui::FixedText* axisH;
  gui::FixedText* notation;
  gui::FixedText* epsgName;
  int& nkoordTyp;
  int& nksMaxX;
  int& nksMaxY;
  int& nksMax;
  int& nksMaxH;
  int& nks;
  bool& streifen;
  std::vector<catalogue::PairList>& paare;
  std::vector<catalogue::ReferenceList>& bezug;
  std::vector<catalogue::Pair>& koordRows;
  int& epsgActive;
};

// A field of a selection record: 0 to 9999 as four digits with leading zeros.
std::string fourDigits(int value);
// The number of a numeric profile field, read with the program's one number grammar (blanks
// around it allowed); nothing when the field holds no number, or not only one.
std::optional<double> profileNumber(std::string_view field);
// The whole number in the four characters of a selection record from `from`, read as every
// numeric profile field is read; nothing when they hold anything else or the record ends before.
std::optional<int> selectionNumber(std::string_view record, std::size_t from);

}  // namespace vdm::mainwindow
