// The dBase list view over a table of a million records: `make FILE N` writes a table of N point
// records; `show FILE` opens it, shows the view's first page and prints the time that took and the
// process's peak memory; `idle` prints the peak memory of the same window with no table, the
// baseline the table's cost is measured against.
#include <sys/resource.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include "controls/datalistview2.h"
#include "platform/gui/app.h"
#include "platform/gui/window.h"
#include "platform/table/table.h"

namespace {

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int make(const std::string& file, long records) {
  if (!vdm::table::createTable(
          file, {{"NAME", 'C', 12, 0}, {"EASTING", 'N', 12, 3}, {"NORTHING", 'N', 12, 3}, {"HEIGHT", 'N', 8, 2}},
          "BENCH")) {
    std::fprintf(stderr, "cannot create %s\n", file.c_str());
    return 1;
  }
  vdm::table::WorkArea* area = vdm::table::workArea("BENCH");
  for (long i = 1; i <= records; ++i) {
    if (!area->appendBlank() || !area->fieldPut(1, "P" + std::to_string(i)) ||
        !area->fieldPut(2, 3456789.123 + static_cast<double>(i)) ||
        !area->fieldPut(3, 5678901.456 + static_cast<double>(i)) || !area->fieldPut(4, 123.45)) {
      std::fprintf(stderr, "cannot write record %ld: %s\n", i, area->lastError().c_str());
      return 1;
    }
  }
  return vdm::table::closeArea("BENCH") ? 0 : 1;
}

int show(const std::string& file) {
  vdm::gui::TopAppWindow owner;
  owner.SetSize({800, 600});
  owner.Show();
  QApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  if (!file.empty() && !vdm::table::DBUSEUNIVERSAL(file, "BENCH", true, true)) {
    std::fprintf(stderr, "cannot open %s\n", file.c_str());
    return 1;
  }
  vdm::DATALISTVIEW2 view(&owner, "DLVDBASE", {0, 0}, {780, 560});
  view.show();
  if (!file.empty()) view.SetServer(vdm::table::workArea("BENCH"));
  QApplication::processEvents();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("rows shown %d, first page %.1f ms, peak memory %ld KiB\n", view.RowCount(), ms, peakKilobytes());
  view.SetServer(nullptr);
  vdm::table::closeAllAreas();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 4) return make(argv[2], std::stol(argv[3]));
  if (mode == "show" && argc == 3) {
    vdm::gui::App app(argc, argv);
    return show(argv[2]);
  }
  if (mode == "idle") {
    vdm::gui::App app(argc, argv);
    return show("");
  }
  std::fprintf(stderr, "usage: %s make FILE RECORDS | show FILE | idle\n", argv[0]);
  return 2;
}
