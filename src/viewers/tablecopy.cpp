/*
 * Claims an unused file name by creating an empty file under it, and fills a table with the
 * leading records of another. The copy runs through two work areas under fixed aliases, one
 * reading and one appending.
 */
#include "viewers/tablecopy.h"

#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include <filesystem>

#include "platform/table/table.h"

namespace vdm::viewers {

namespace {

constexpr const char* kViewedAlias = "HSTEMP";
constexpr const char* kCopyAlias = "HSTEMPCOPY";
constexpr int kMaxNameTries = 1000;

// Creates the file only when no file of that name exists.
bool createFresh(const std::string& path) {
  // O_EXCL makes the test and the creation one step, so a file that appears in between is not
  // taken over.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::string reserveTempTable(const std::string& viewed, const std::string& stem) {
  const std::filesystem::path path(viewed);
  const std::filesystem::path folder = path.parent_path();
  const std::string extension = path.extension().string();
  for (int n = 1; n <= kMaxNameTries; ++n) {
    // With stem "T" and a viewed "a.dbf" the tries run T.dbf, T_2.dbf, T_3.dbf.
    const std::string name = n == 1 ? stem + extension : stem + "_" + std::to_string(n) + extension;
    const std::string candidate = (folder / name).string();
    if (createFresh(candidate)) return candidate;
    // Only a taken name is worth another number; errno is still that of the failed open.
    if (errno != EEXIST) return {};
  }
  return {};
}

bool copyFirstRecords(const std::string& viewed, const std::string& temp, long limit, long& recordCount,
                      std::string* error) {
  recordCount = 0;
  if (!table::DBUSEUNIVERSAL(viewed, kViewedAlias, true, true, error)) return false;
  table::WorkArea* source = table::workArea(kViewedAlias);
  // Counts the whole viewed table, even when limit stops the copy earlier.
  recordCount = source->recordCount();
  bool ok = table::createTable(temp, source->fields(), kCopyAlias, error);
  if (ok) {
    table::WorkArea* copy = table::workArea(kCopyAlias);
    source->goTop();
    for (long n = 0; ok && n < limit && !source->eof(); ++n, source->skip()) {
      ok = copy->appendBlank();
      // A field the copy cannot take stays empty; a failed write shows at the close.
      for (int field = 1; ok && field <= source->fieldCount(); ++field)
        copy->fieldPut(field, source->fieldStored(field));
    }
    if (!ok && error != nullptr) *error = copy->lastError();
    // The close comes first in the expression so that it also runs after a failed append, and then
    // gets no error pointer, which keeps the text set above.
    ok = table::closeArea(kCopyAlias, ok ? error : nullptr) && ok;
  }
  table::closeArea(kViewedAlias);
  return ok;
}

}  // namespace vdm::viewers
