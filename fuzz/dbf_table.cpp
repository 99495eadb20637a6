// A dBase table from outside: opening it for reading and for writing, reading every field of every
// record, appending and writing must never crash or read out of bounds.
#include "platform/table/table.h"
#include "private_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The table and what its opening writes beside it stand in the process's own folder.
const std::string& tablePath() {
  static const std::string path = fuzzsource::privateFolder("vdm-fuzz-dbf") + "input.dbf";
  return path;
}

bool writeInput(const std::uint8_t* data, std::size_t size) {
  if (fuzzsource::privateFolder("vdm-fuzz-dbf").empty()) return false;
  FILE* file = std::fopen(tablePath().c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

void readAll(vdm::table::WorkArea& area) {
  for (area.goTop(); !area.eof(); area.skip()) {
    for (int i = 0; i <= area.fieldCount() + 1; ++i) {
      (void)area.fieldGet(i);
      (void)area.fieldText(i);
      (void)area.fieldStored(i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vdm::table;
  if (!writeInput(data, size)) return 0;
  tableSettings().hideDeleted = size % 2 == 0;
  (void)checkTable(tablePath());
  if (DBUSEUNIVERSAL(tablePath(), "QUELL", true, true)) {
    readAll(*workArea("QUELL"));
    closeArea("QUELL");
  }
  if (DBUSEUNIVERSAL(tablePath(), "ZIEL", true, false)) {
    WorkArea& area = *workArea("ZIEL");
    if (area.appendBlank()) {
      for (int i = 1; i <= area.fieldCount(); ++i) {
        (void)area.fieldPut(i, std::string("M\xC3\xBChle 12.5"));
        (void)area.fieldPut(i, -12.345);
        (void)area.fieldPut(i, area.fieldStored(i));
        (void)area.fieldPut(i, vdm::table::StoredText{"-12.5"});
      }
    }
    readAll(area);
    closeArea("ZIEL");
  }
  return 0;
}
