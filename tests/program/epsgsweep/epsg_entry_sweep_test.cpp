// Every EPSG code the geodetic library maps, typed into the source and into the target field of
// the started program and applied with Enter: the side shows the library's system, unit, strip and
// flag in the catalogue's continent and country of the code, and names the code; none is turned
// away as not available. Codes the library refuses are refused by the window with the library's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "platform/zelkor/zelkor.h"
#include "started_program.h"
#include "sweepsample.h"

namespace vdm::program::test {
namespace {

using mainwindow::DTAKOORDTRANS;

struct Mapping {
  int code = 0, system = 0, reference = 0, strip = 0, unit = 0;
  bool withoutStrip = false, threeD = false;
  std::string continent, country;
};

std::string fourDigits(int value) {
  const std::string digits = std::to_string(value);
  return std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits;
}

std::vector<Mapping> mappedCodes(std::vector<int>& refused) {
  std::vector<Mapping> codes;
  for (int code = 1; code <= 65535; ++code) {
    Mapping m;
    m.code = code;
    if (getepsg2zelkor(code, m.system, m.reference, m.strip, m.withoutStrip, m.threeD, m.unit, m.continent,
                       m.country)) {
      codes.push_back(m);
    } else if (refused.size() < 50) {
      std::string name;
      if (getepsgcrsname(code, name)) refused.push_back(code);  // named, but not expressible
    }
  }
  return codes;
}

class EpsgEntrySweep : public StartedProgram {};

TEST_F(EpsgEntrySweep, EveryMappedCodeSelectsItsSystemOnBothSides) {
  DTAKOORDTRANS& w = main();
  std::vector<int> refused;
  const std::vector<Mapping> all = mappedCodes(refused);
  ASSERT_GT(all.size(), 3000u);
  const std::vector<Mapping> codes = vdm::test::sweepSample(all);
  int failures = 0;
  for (const bool source : {true, false}) {
    gui::SingleLineEdit* field = source ? w.ODCSLEEPSGQ : w.ODCSLEEPSGZ;
    gui::ComboBox* kont = source ? w.ODCCOMKONTQ : w.ODCCOMKONTZ;
    gui::ComboBox* land = source ? w.ODCCOMLANDQ : w.ODCCOMLANDZ;
    gui::FixedText* caption = source ? w.ODCTEXT11 : w.ODCTEXT12;
    for (const Mapping& m : codes) {
      controls::gMeldung->MELDUNGFEHLER("-", std::string());
      field->setText(QString::number(m.code));
      gui::pressKey(field, Qt::Key_Return);
      const std::string record = w.systemString().substr(source ? 0 : 25, 25);
      const std::string expected =
          fourDigits(m.system) + fourDigits(m.unit) + fourDigits(m.strip) + (m.withoutStrip ? 'T' : 'F');
      const std::string got = record.substr(8, 4) + record.substr(16, 8) + record.substr(24, 1);
      const int continent = w.SETDATENKONT(m.continent);
      const int country = DTAKOORDTRANS::comboValue(land);
      const bool placed = DTAKOORDTRANS::comboValue(kont) == continent && country >= 1 &&
                          static_cast<std::size_t>(country) <= w.katalog().ALANDCODES_.size() &&
                          w.katalog().ALANDCODES_[country - 1] == m.country;
      const bool named = caption->Caption().rfind("EPSG " + std::to_string(m.code) + ": ", 0) == 0;
      const std::string error = controls::gMeldung->GETFEHLER();
      if (got != expected || !placed || !named || error != "-") {
        if (++failures <= 20) {
          ADD_FAILURE() << (source ? "source " : "target ") << m.code << ": record " << record << " expected "
                        << expected << " in " << m.continent << "/" << m.country << ", caption " << caption->Caption()
                        << ", error " << error;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
  std::cout << codes.size() << " codes on each side\n";

  // A code the library names but cannot express is refused with the library's own text.
  for (const int code : vdm::test::sweepSample(refused)) {
    SCOPED_TRACE(code);
    controls::gMeldung->MELDUNGFEHLER("-", std::string());
    w.ODCSLEEPSGQ->setText(QString::number(code));
    gui::pressKey(w.ODCSLEEPSGQ, Qt::Key_Return);
    EXPECT_NE(controls::gMeldung->GETFEHLER(), "-");
    EXPECT_EQ(w.ODCTEXT11->Caption(), w.meldung(83));
  }
}

}  // namespace
}  // namespace vdm::program::test
