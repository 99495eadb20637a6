// The two report windows as the started program offers them: the current parameters of the
// selected transformation (refreshed after each change, printable, backward Helmert parameters
// that undo the forward ones) and the extra parameters reported after each transformed point,
// checked against PROJ's factors.
#include <gtest/gtest.h>
#include "../support/file_bytes.h"
#include "../support/pdf_text.h"

#include <QScrollBar>
#include <proj.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/menuextra.h"
#include "controls/waitbox.h"
#include "helpers/ini.h"
#include "mainwindow/koordtrans.h"
#include "platform/zelkor/zelkor.h"
#include "started_program.h"
#include "usersystems/dlgaktpar.h"
#include "usersystems/dlgextrapar.h"
#include "../support/proj_handle.h"
#include "../support/run_until.h"

namespace vdm::usersystems {
namespace {

using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

namespace fs = std::filesystem;

using Pj = vdm::test::Pj;

// The seven Helmert values of the first "tx=… ty=… tz=… m" and "rx=… ry=… rz=…" ds=… ppm" lines
// at or after `from`; the convention follows from the line's end.
struct Helmert {
  double p[7] = {};
  bool coordinateFrame = false;
  bool found = false;
};
Helmert helmertAfter(const std::string& text, std::size_t from) {
  static const std::regex line(
      R"re(tx=(-?[0-9.]+) ty=(-?[0-9.]+) tz=(-?[0-9.]+) m\s+rx=(-?[0-9.]+) ry=(-?[0-9.]+) rz=(-?[0-9.]+)" )re"
      R"re(ds=(-?[0-9.]+) ppm( \(coordinate frame)?)re");
  Helmert h;
  std::smatch m;
  const std::string rest = text.substr(std::min(from, text.size()));
  if (!std::regex_search(rest, m, line)) return h;
  for (int i = 0; i < 7; ++i) h.p[i] = std::stod(m[i + 1].str());
  h.coordinateFrame = m[8].matched;
  h.found = true;
  return h;
}

std::string helmertStep(const Helmert& h, bool coordinateFrame) {
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "+proj=helmert +x=%.10f +y=%.10f +z=%.10f +rx=%.10f +ry=%.10f +rz=%.10f +s=%.10f "
                "+convention=%s",
                h.p[0], h.p[1], h.p[2], h.p[3], h.p[4], h.p[5], h.p[6],
                coordinateFrame ? "coordinate_frame" : "position_vector");
  return buf;
}

class ParameterWindows : public program::test::StartedProgram {
 protected:
  static DLGAKTPAR* current() { return dynamic_cast<DLGAKTPAR*>(app::gShell->WINGET(DLGAKTPAR::kKey)); }
  static DLGEXTRAPAR* extra() { return dynamic_cast<DLGEXTRAPAR*>(app::gShell->WINGET(DLGEXTRAPAR::kKey)); }

  static void selectEpsg(int source, int target) {
    main().ODCSLEEPSGQ->SetTextValue(std::to_string(source));
    main().BUTEPSGQ();
    main().ODCSLEEPSGZ->SetTextValue(std::to_string(target));
    main().BUTEPSGZ();
  }
  static std::string successLine() {
    const controls::WAITBOX* box = controls::gMeldung->Box(controls::DLGMSG::Kind::Success);
    return box != nullptr && box->TextControl() != nullptr && box->IsVisible() ? box->TextControl()->Caption() : "";
  }
  static void transform(const char* x, const char* y) {
    main().ODCKOORDQX->SetTextValue(x);
    main().ODCKOORDQY->SetTextValue(y);
    main().BERECHNENWERT();
  }
};

TEST_F(ParameterWindows, CurrentParametersFollowEveryChangeOfTheSelectionAndKeepTheirOptions) {
  selectEpsg(31467, 25832);
  app::gShell->invokeCommand("PROAKTUELLEPARAMETER");
  ASSERT_TRUE(runUntil([] { return current() != nullptr && current()->IsVisible(); }));
  DLGAKTPAR& w = *current();
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_2")));
  EXPECT_EQ(w.Caption(), "Current parameters");

  const int kq = mainwindow::DTAKOORDTRANS::comboValue(main().ODCCOMKOORDQ);
  const int kz = mainwindow::DTAKOORDTRANS::comboValue(main().ODCCOMKOORDZ);
  std::string sourceText, targetText;
  ASSERT_TRUE(getcoordsys(kq, sourceText));
  ASSERT_TRUE(getcoordsys(kz, targetText));
  const std::string left = w.AKTPAR1->TextValue();
  EXPECT_EQ(left, shownText("Source Coordinate System:\r\n" + sourceText + "\r\n\r\nTarget Coordinate System:\r\n" +
                            targetText + "\r\n"));
  const std::string right = w.AKTPAR2->TextValue();
  EXPECT_NE(right.find("\n\nGeodetic Reference Systems:\n"), std::string::npos) << right;
  EXPECT_NE(right.back(), '\n');

  // An unchanged selection is not described again; a new target list choice is.
  const int before = w.descriptions();
  w.AKTUALISIEREN();
  EXPECT_EQ(w.descriptions(), before);
  main().ODCSLEEPSGZ->SetTextValue("4326");
  main().BUTEPSGZ();
  EXPECT_EQ(w.descriptions(), before + 1);
  EXPECT_NE(w.AKTPAR1->TextValue(), left);
  ASSERT_GE(main().ODCCOMKOORDZ->ItemCount(), 2);
  gui::chooseComboItem(*main().ODCCOMKOORDZ, main().ODCCOMKOORDZ->CurrentItemNo() == 1 ? 2 : 1);
  gui::deliverQueuedEvents();
  EXPECT_EQ(w.descriptions(), before + 2);
  w.BUTAKTUAL();
  EXPECT_EQ(w.descriptions(), before + 3);

  // The library's numbers follow the box at once, and the box stays as it was across a restart.
  gui::clickWidget(w.CHECKZELKOR);
  EXPECT_TRUE(w.zelkorNumbers());
  const int bq = mainwindow::DTAKOORDTRANS::comboValue(main().ODCCOMBEZQ);
  const int bz = mainwindow::DTAKOORDTRANS::comboValue(main().ODCCOMBEZZ);
  EXPECT_NE(w.AKTPAR1->TextValue().find("Source Coordinate System:\nZelkor " + std::to_string(kq) + "\n"),
            std::string::npos);
  EXPECT_NE(w.AKTPAR2->TextValue().find("Zelkor " + std::to_string(bq) + " / " + std::to_string(bz) + "\n"),
            std::string::npos);

  // German headings for "ger" only; the numbered texts come from the language's file.
  gSprache = "ger";
  w.SPRACHE();
  gSprache = "eng";
  EXPECT_EQ(w.AKTPAR1->TextValue().rfind("Quellkoordinatensystem:\n", 0), 0u) << w.AKTPAR1->TextValue();
  EXPECT_NE(w.AKTPAR2->TextValue().find("Geod\xC3\xA4tische Bezugssysteme:\n"), std::string::npos);
  w.SPRACHE();
  EXPECT_EQ(w.AKTPAR1->TextValue().rfind("Source Coordinate System:\n", 0), 0u);

  // Too low springs back to 400 pixels.
  w.SetSize({w.Size().width, 150});
  gui::deliverQueuedEvents();
  EXPECT_GE(w.Size().height, 400);

  gui::clickWidget(main().OCCBUTAKTUELLEPARAMETER);
  EXPECT_TRUE(runUntil([] { return current() == nullptr; }));
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_2")));
  EXPECT_EQ(GETINISTRING("AktuellParamFenster", "ZelkorNr", ini()), "T");
  EXPECT_EQ(GETINISTRING("AktuellParamFenster", "VorRueck", ini()), "F");
  EXPECT_EQ(GETINISTRING("AktuellParamFenster", "Ansicht", ini()).size(), 20u);
  app::gShell->invokeCommand("PROAKTUELLEPARAMETER");
  ASSERT_TRUE(runUntil([] { return current() != nullptr; }));
  EXPECT_TRUE(current()->CHECKZELKOR->Checked());
  EXPECT_FALSE(current()->CHECKVORRUECK->Checked());
}

TEST_F(ParameterWindows, BackwardHelmertParametersUndoTheForwardOnesWithinAMillimetre) {
  selectEpsg(31467, 25832);
  app::gShell->invokeCommand("PROAKTUELLEPARAMETER");
  ASSERT_TRUE(runUntil([] { return current() != nullptr; }));
  DLGAKTPAR& w = *current();
  gui::clickWidget(w.CHECKVORRUECK);
  ASSERT_TRUE(w.bothDirections());
  const std::string right = w.AKTPAR2->TextValue();
  const std::size_t backward = right.find("Backward (from WGS84):");
  ASSERT_NE(backward, std::string::npos) << right;
  const Helmert forward = helmertAfter(right, 0);
  const Helmert inverse = helmertAfter(right, backward);
  ASSERT_TRUE(forward.found) << right;
  ASSERT_TRUE(inverse.found) << right;
  // Shifts, turns and scale all take part, so the product of scale and shift is tested too.
  EXPECT_NE(forward.p[0], 0.0);
  EXPECT_NE(forward.p[6], 0.0);

  // Forward then backward through PROJ, on points across Germany at the ellipsoid's surface. Each
  // step on its own, so that PROJ cannot fold two steps that look inverse to each other.
  Pj cart(proj_create(PJ_DEFAULT_CTX, "+proj=cart +ellps=bessel"));
  Pj there(proj_create(PJ_DEFAULT_CTX, helmertStep(forward, forward.coordinateFrame).c_str()));
  Pj back(proj_create(PJ_DEFAULT_CTX, helmertStep(inverse, forward.coordinateFrame).c_str()));
  ASSERT_NE(there, nullptr);
  ASSERT_NE(back, nullptr);
  for (const auto& [lon, lat] : {std::pair{6.0, 47.5}, std::pair{12.0, 50.0}, std::pair{14.5, 54.5}}) {
    const PJ_COORD start = proj_trans(cart.get(), PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 100.0, 0));
    const PJ_COORD moved = proj_trans(there.get(), PJ_FWD, start);
    const PJ_COORD end = proj_trans(back.get(), PJ_FWD, moved);
    EXPECT_GT(std::hypot(moved.xyz.x - start.xyz.x, moved.xyz.y - start.xyz.y, moved.xyz.z - start.xyz.z), 100.0);
    const double distance = std::hypot(end.xyz.x - start.xyz.x, end.xyz.y - start.xyz.y, end.xyz.z - start.xyz.z);
    EXPECT_LT(distance, 0.001) << lon << " " << lat;
  }
}

TEST_F(ParameterWindows, PrintoutHoldsBothPanes) {
  selectEpsg(31467, 25832);
  app::gShell->invokeCommand("PROAKTUELLEPARAMETER");
  ASSERT_TRUE(runUntil([] { return current() != nullptr; }));
  DLGAKTPAR& w = *current();
  const std::string pdf = root_ + "parameters.pdf";
  app::gDrucker->SetOutputFile(pdf);
  dialogs_.printerAnswers.push_back([](QPrinter&) { return true; });
  w.BUTDRUCKEN();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 500u);
  EXPECT_NE(successLine().find(app::gShell->texts()[app::kShellTextPrinted]), std::string::npos) << successLine();
  const std::optional<QString> read = ::vdm::test::pdfText(pdf);
  ASSERT_TRUE(read.has_value()) << pdf;
  const std::string text = read->toStdString();
  for (const char* expected : {"Current parameters", "Source Coordinate System:", "Target Coordinate System:",
                               "Geodetic Reference Systems:"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }

  // A printout that cannot be written is an error, never a success.
  app::gDrucker->SetOutputFile(root_ + "no-such-folder/parameters.pdf");
  dialogs_.printerAnswers.push_back([](QPrinter&) { return true; });
  controls::gMeldung->HIDEERFOLG();
  controls::gMeldung->HIDEFEHLER();
  w.BUTDRUCKEN();
  EXPECT_TRUE(successLine().empty());
  EXPECT_NE(controls::gMeldung->GETFEHLER().find(app::gShell->texts()[app::kShellTextNoPrinter]), std::string::npos);
}

TEST_F(ParameterWindows, ExtraParametersReportEachPointLikeProjAndSwitchOffOnClose) {
  selectEpsg(4258, 25832);
  controls::gMeldung->STATUSFEHLER(false);
  gui::clickWidget(main().OCCBUTEXTRAPARAMETER);
  ASSERT_TRUE(runUntil([] { return extra() != nullptr && extra()->IsVisible(); }));
  DLGEXTRAPAR& w = *extra();
  EXPECT_EQ(gExtraParFenster, &w);
  EXPECT_TRUE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_14")));
  // Nothing to report yet, and no complaint about it.
  EXPECT_TRUE(w.reports().empty());
  EXPECT_FALSE(controls::gMeldung->STATUSFEHLER());
  double v[8] = {};

  transform("12", "50");
  const std::string first = w.reports();
  ASSERT_FALSE(first.empty());
  // The report's lines are wider than the pane; it shows them from their start, where the values stand.
  QScrollBar* sideways = w.EXTRAPAR->horizontalScrollBar();
  ASSERT_TRUE(runUntil([sideways] { return sideways->maximum() > 0; }));
  EXPECT_EQ(sideways->value(), 0);
  EXPECT_EQ(first.rfind("Extra Parameters of the source Coordinate System:\r\n", 0), 0u) << first;
  EXPECT_NE(first.substr(first.size() - 2), "\r\n");

  Pj utm(proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=32 +ellps=GRS80"));
  const PJ_FACTORS f = proj_factors(utm.get(), proj_coord(proj_torad(12), proj_torad(50), 0, 0));
  auto valueBefore = [&first](const std::string& text) {
    const std::size_t at = first.find(text);
    EXPECT_NE(at, std::string::npos) << text << "\n" << first;
    const std::size_t lineStart = first.rfind("\r\n", at);
    return std::stod(first.substr(lineStart + 2, at - lineStart - 2));
  };
  EXPECT_NEAR(valueBefore(" Meridian of Origin Center of the target coordinate system"), 9.0, 1e-9);
  EXPECT_NEAR(valueBefore(" Meridian Convergence at the target coordinate"), proj_todeg(f.meridian_convergence), 6e-6);
  EXPECT_NEAR(valueBefore(" Longitude of the Geographical Point at the target coordinate"), 12.0, 6e-6);
  EXPECT_NEAR(valueBefore(" Latitude of the Geographical Point at the source coordinate"), 50.0, 6e-6);
  // A geographic source has no central meridian; its geographic point is still reported.
  EXPECT_EQ(first.find("Meridian of Origin Center of the source"), std::string::npos);
  EXPECT_EQ(first.find("is not possible"), std::string::npos);

  // The next point follows two empty lines; the refresh button reports the current point again.
  transform("12.5", "50");
  EXPECT_EQ(w.reports().substr(0, first.size() + 6), first + "\r\n\r\n\r\n");
  const std::string second = w.reports().substr(first.size() + 6);
  gui::clickWidget(w.OCCBUTAKTUAL);
  EXPECT_EQ(w.reports(), first + kReportSeparator + second + kReportSeparator + second);
  EXPECT_EQ(w.EXTRAPAR->TextValue(), shownText(w.reports()));

  // A GPS point is reported as a typed one; a language change reports the point again in it.
  std::string gx, gy, gh;
  std::size_t reports = w.reports().size();
  main().BERECHNENWERTGPS(13.0, 51.0, 0.0, gx, gy, gh);
  EXPECT_GT(w.reports().size(), reports);
  EXPECT_NE(w.reports().find("13", reports), std::string::npos);
  gSprache = "ger";
  reports = w.reports().size();
  w.SPRACHE();
  gSprache = "eng";
  EXPECT_NE(w.reports().find("Extra-Parameter des Quellkoordinatensystems:", reports), std::string::npos);

  // A file run computes the extra parameters only for the point of each display tick, the first
  // point among them, reports each such point as it is shown and its last point again at its end.
  const std::string source = root_ + "points.txt";
  writeAll(source, "12.25;50.25\r\n12.75;50.75\r\n");
  main().ACTIVATEDATEIQ(source);
  main().ACTIVATEDATEIZ(root_ + "points_out.txt");
  changeFileSettings([](mainwindow::FileSettings& s) {
    s.sourceFormat = "TXT";
    s.sourceBySeparator = true;
    s.sourceSeparator = ";";
    s.targetFormat = "TXT";
  });
  reports = w.reports().size();
  main().BERECHNENDATEI();
  ASSERT_EQ(main().lastRun().points, 2) << main().lastRun().message;
  const std::string runReports = w.reports().substr(reports);
  const std::size_t firstPoint = runReports.find("12.25");
  ASSERT_NE(firstPoint, std::string::npos) << runReports;
  EXPECT_NE(runReports.find("12.75", firstPoint), std::string::npos) << runReports;
  EXPECT_TRUE(coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));

  gui::clickWidget(main().OCCBUTEXTRAPARAMETER);
  EXPECT_TRUE(runUntil([] { return extra() == nullptr; }));
  EXPECT_EQ(gExtraParFenster, nullptr);
  EXPECT_FALSE(app::gShell->menu()->ISCHECKED(std::string("MENUE1_3_14")));
  transform("12", "50");
  EXPECT_FALSE(coordcalcextra(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));

  // Opened with a point in the main window, it reports that point at once.
  app::gShell->invokeCommand("PROEXTRAPARAMETER");
  ASSERT_TRUE(runUntil([] { return extra() != nullptr; }));
  EXPECT_EQ(extra()->reports().find("Extra Parameters of the source Coordinate System:"), 0u);
}

// A report with every value on both sides, as the user reads it in each language: the two
// headings spelt alike, told apart only by their side, and no word written twice in a row.
TEST_F(ParameterWindows, ExtraParametersReportReadsRightInEitherLanguage) {
  selectEpsg(31467, 25832);
  app::gShell->invokeCommand("PROEXTRAPARAMETER");
  ASSERT_TRUE(runUntil([] { return extra() != nullptr && extra()->IsVisible(); }));
  transform("3500000", "5540000");
  const struct {
    const char* code;
    std::string sourceHeading;
    std::string targetHeading;
    std::string sourceConvergence;
  } languages[] = {
      {"ger", "Extra-Parameter des Quellkoordinatensystems:", "Extra-Parameter des Zielkoordinatensystems:",
       " Meridiankonvergenz an der Quellkoordinate"},
      {"eng", "Extra Parameters of the source Coordinate System:", "Extra Parameters of the target Coordinate System:",
       " Meridian Convergence at the source coordinate"},
  };
  static const QRegularExpression doubled(
      R"((?<!\w)(\w+) \1(?!\w))",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  const struct KeptHook {
    decltype(app::ShellDialogs::chooseLanguage) hook = app::shellDialogs().chooseLanguage;
    ~KeptHook() { app::shellDialogs().chooseLanguage = hook; }
  } kept;
  for (const auto& language : languages) {
    SCOPED_TRACE(language.code);
    app::shellDialogs().chooseLanguage = [&](app::WINSHELL&) { return std::optional<std::string>(language.code); };
    ASSERT_TRUE(app::gShell->invokeCommand("PROSPRACHE"));
    ASSERT_EQ(gSprache, language.code);
    // The switch reports the current point again, in the new language, at the end of the pane.
    const std::string all = extra()->reports();
    const std::size_t last = all.rfind(language.sourceHeading);
    ASSERT_NE(last, std::string::npos) << all;
    const std::string report = all.substr(last);
    EXPECT_NE(report.find("\r\n\r\n" + language.targetHeading + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find(language.sourceConvergence + "\r\n"), std::string::npos) << report;
    // Each side has its heading, two coordinate lines and four values; an empty line parts them.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 14) << report;
    const QRegularExpressionMatch match = doubled.match(QString::fromStdString(report));
    EXPECT_FALSE(match.hasMatch()) << match.captured(0).toStdString() << "\n" << report;
  }
}

TEST(ExtraReport, LinesFollowLabelsAndMissingValues) {
  ExtraReportInput in;
  in.values = {kNoExtraValue, 50.0, 9.0, kNoExtraValue, kNoExtraValue, kNoExtraValue, kNoExtraValue, kNoExtraValue};
  in.sourceX = "123456789012345678901";
  in.sourceY = "5540000";
  in.targetX = "N 50 E 12";
  in.label1 = "Rechtswert";
  in.label2 = "2. Achse";
  in.label3 = "L\xC3\xA4nge";
  in.label4 = "";
  const std::string r = extraReport(in, true);
  EXPECT_EQ(r,
            "Extra-Parameter des Quellkoordinatensystems:\r\n"
            "12345678901234567 Rechtswert-Wert der Quellkoordinate\r\n"
            "5540000           2. Achse der Quellkoordinate\r\n"
            "9.00000           Zentralmeridian des Quellkoordinatensystems\r\n"
            "\r\n"
            "Extra-Parameter des Zielkoordinatensystems:\r\n"
            "N 50 E 12         L\xC3\xA4nge der Zielkoordinate\r\n"
            "F\xC3\xBCr dieses System k\xC3\xB6nnen keine Extra-Parameter berechnet werden!");
  // The marker test is case-sensitive.
  in.label3 = "l\xC3\xA4nge";
  EXPECT_NE(extraReport(in, true).find("l\xC3\xA4nge-Wert der Zielkoordinate"), std::string::npos);
  EXPECT_NE(extraReport(in, false).find("For this system the calculation of Extra Parameters is not possible!"),
            std::string::npos);
}

TEST(ExtraReport, FullPaneDropsWholeOldReports) {
  const std::string report = "Extra Parameters of the source Coordinate System:\r\n" + std::string(950, 'x');
  std::string pane = report;
  while (pane.size() + 6 + report.size() <= kExtraPaneLimit) pane += kReportSeparator + report;
  EXPECT_EQ(trimmedPane(pane, kExtraPaneLimit - pane.size()), pane);
  const std::string kept = trimmedPane(pane, 6 + report.size());
  EXPECT_LT(kept.size() + 6 + report.size(), kExtraPaneLimit);
  EXPECT_GE(pane.size() - kept.size(), kExtraPaneTrim);
  EXPECT_EQ(kept.rfind("Extra Parameters of the source", 0), 0u);
}

}  // namespace
}  // namespace vdm::usersystems
