// The dBase target writer.
#include "filetrans/dbasewriter.h"
#include "filetrans/writtennumbers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "filetrans/runfiles.h"
#include "helpers/files.h"
#include "helpers/numbers.h"
#include "helpers/tokens.h"

namespace vdm::filetrans {

namespace {

// The width coordinate fields have always had: a table written before still takes values that fit.
constexpr int kCoordinateFieldWidth = 17;
// Places in front of the point that hold every value a coordinate system gives: world-wide
// projections reach 20,037,508 m, some 65,700,000 feet, and geocentric systems stay below that.
constexpr int kIntegerPlaces = 9;

double packedRounded(double value, int system, int decimals) {
  if (system == kSystemPackedSeconds) return GRADROUNDG(value, decimals);
  if (system == kSystemPackedMinutes) return GRADROUNDN(value, decimals);
  return value;
}

// Cuts a table back to `records` records: the count in its header, its length, the end mark.
bool cutBack(const std::string& path, long records) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<unsigned char, 12> head{};
  bool ok = ::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
  if (ok) {
    const long headerBytes = head[8] | (head[9] << 8);
    const long recordBytes = head[10] | (head[11] << 8);
    const std::array<unsigned char, 4> count = {
        static_cast<unsigned char>(records & 0xFF), static_cast<unsigned char>((records >> 8) & 0xFF),
        static_cast<unsigned char>((records >> 16) & 0xFF), static_cast<unsigned char>((records >> 24) & 0xFF)};
    const off_t end = static_cast<off_t>(headerBytes) + static_cast<off_t>(records) * recordBytes;
    const char endMark = 0x1A;
    ok = ::pwrite(fd, count.data(), count.size(), 4) == static_cast<ssize_t>(count.size()) &&
         ::ftruncate(fd, end) == 0 && ::pwrite(fd, &endMark, 1, end) == 1 && ::fsync(fd) == 0;
  }
  return ::close(fd) == 0 && ok;
}

// A sign, the integer places and the decimals with their point; never narrower than before.
int numberWidth(int decimals) {
  return std::max(kCoordinateFieldWidth, 1 + kIntegerPlaces + (decimals > 0 ? 1 + decimals : 0));
}

}  // namespace

std::vector<table::FieldInfo> dBaseTargetFields(const FileOptions& o, const DBaseReader* source, bool least) {
  std::vector<table::FieldInfo> fields;
  const auto number = [&](const char* name, int ownDecimals) {
    fields.push_back({name, 'C', least ? kCoordinateFieldWidth : numberWidth(runDecimals(o, ownDecimals)), 0});
  };
  if (source != nullptr) fields = source->fieldsBefore();
  if (o.sourceAndTarget) {
    if (o.notationSource != 0) {
      fields.push_back({"KOORDQ", 'C', kNotationWidth, 0});
    } else {
      number("KOORDXQ", o.ownDecimalsXQ);
      number("KOORDYQ", o.ownDecimalsYQ);
    }
    if (o.threeD) number("ELLHGTQ", o.ownDecimalsHQ);
  }
  if (o.notationTarget != 0) {
    fields.push_back({"KOORDZ", 'C', kNotationWidth, 0});
  } else {
    // The first field holds y when the target is swapped, with x's decimals.
    number("KOORDXZ", o.ownDecimalsXZ);
    number("KOORDYZ", o.ownDecimalsYZ);
  }
  if (o.threeD) number("ELLHGTZ", o.ownDecimalsHZ);
  if (source != nullptr) fields.insert(fields.end(), source->fieldsAfter().begin(), source->fieldsAfter().end());
  return fields;
}

DBaseWriter::DBaseWriter(table::WorkArea& area, const FileOptions& options, const RunTexts& texts,
                         const DBaseReader* source)
    : area_(&area), options_(options), texts_(texts), source_(source) {}

DBaseWriter::~DBaseWriter() {
  if (open_) abandon();
}

bool DBaseWriter::put(int fieldNo, const table::FieldValue& value) {
  if (!failure_.empty()) return false;
  if (!area_->fieldPut(fieldNo, value)) failure_ = area_->lastError();
  return failure_.empty();
}

std::vector<std::string> DBaseWriter::coordinateTexts(const PointValues& q, const PointValues& z, int firstField) {
  const FileOptions& o = options_;
  struct Item {
    std::string text;
    bool number;
  };
  std::vector<Item> items;
  const auto number = [&](double value, int ownDecimals) {
    // The run's decimals, however large the value: a text the field cannot hold is refused.
    const int decimals = runDecimals(o, ownDecimals);
    std::string text;
    appendFixed(text, value, 0, decimals, false, '\0');
    if (o.decimalCommaTarget) std::replace(text.begin(), text.end(), '.', ',');
    items.push_back({std::move(text), true});
  };
  const auto notation = [&](const std::string& text) { items.push_back({FASTALLTRIMCHAR(text, "\t"), false}); };
  if (o.sourceAndTarget) {
    if (o.notationSource == 0) {
      const int system = o.sourceSelection.system;
      number(packedRounded(q.x, system, runDecimals(o, o.ownDecimalsXQ)), o.ownDecimalsXQ);
      number(packedRounded(q.y, system, runDecimals(o, o.ownDecimalsYQ)), o.ownDecimalsYQ);
    } else {
      notation(q.notation);
    }
    if (o.threeD) number(q.h, o.ownDecimalsHQ);
  }
  if (o.notationTarget == 0) {
    // The swap comes first: the first field keeps x's decimals whatever it holds.
    const double first = o.swappedTarget ? z.y : z.x;
    const double second = o.swappedTarget ? z.x : z.y;
    const int system = o.targetSelection.system;
    number(packedRounded(first, system, runDecimals(o, o.ownDecimalsXZ)), o.ownDecimalsXZ);
    number(packedRounded(second, system, runDecimals(o, o.ownDecimalsYZ)), o.ownDecimalsYZ);
  } else {
    notation(z.notation);
  }
  if (o.threeD) number(z.h, o.ownDecimalsHZ);

  std::vector<std::string> texts;
  int fieldNo = firstField;
  for (Item& item : items) {
    const auto width = static_cast<std::size_t>(area_->fieldLength(fieldNo++));
    std::string& t = item.text;
    if (t.size() < width) {
      const std::size_t fill = width - t.size();
      if (o.leadingZeros) {
        t.insert(t.starts_with('-') ? 1 : 0, fill, '0');
      } else {
        t.insert(0, fill, ' ');
      }
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

void DBaseWriter::writePoint(const PointValues& source, const PointValues& target, long /*n*/) {
  if (!failure_.empty()) return;
  if (!area_->appendBlank()) {
    failure_ = area_->lastError();
    return;
  }
  int fieldNo = 1;
  if (source_ != nullptr) {
    for (const auto& value : source_->valuesBefore()) put(fieldNo++, value);
  }
  for (const std::string& text : coordinateTexts(source, target, fieldNo)) {
    // A text the field cannot hold would be cut without a word: the run stops instead.
    if (static_cast<int>(text.size()) > area_->fieldLength(fieldNo) && failure_.empty()) {
      failure_ = area_->field(fieldNo)->name + ": " + texts_[kTextLongerThanField] + " (" + text + ")";
    }
    put(fieldNo++, text);
  }
  if (source_ != nullptr) {
    for (const auto& value : source_->valuesAfter()) put(fieldNo++, value);
  }
}

bool DBaseWriter::finish() {
  if (!open_) return failure_.empty();
  std::string reason;
  const bool closed = table::closeArea(kTargetAlias, &reason);
  open_ = false;
  if (failure_.empty() && !closed) failure_ = reason.empty() ? std::string("cannot write the table") : reason;
  if (failure_.empty() && !temporary_.empty()) {
    // The table reaches the disk before it takes the name of the target.
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
      failure_ = systemErrorText(error);
    } else if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
      failure_ = systemErrorText(errno);
    }
  }
  if (!failure_.empty()) {
    open_ = true;  // closed already; abandon only removes or cuts back
    abandon();
    return false;
  }
  return true;
}

void DBaseWriter::abandon() {
  table::closeArea(kTargetAlias);
  if (open_) {
    open_ = false;
    if (!temporary_.empty()) {
      std::error_code ec;
      std::filesystem::remove(temporary_, ec);
    } else {
      cutBack(path_, oldRecords_);
    }
  }
}

std::unique_ptr<DBaseWriter> openDBaseTarget(const FileOptions& options, const RunTexts& texts,
                                             const DBaseReader* source, std::string& message) {
  const std::string& path = options.targetPath;
  const DBaseReader* takeOver = options.fieldTakeOver ? source : nullptr;
  const std::vector<table::FieldInfo> fields = dBaseTargetFields(options, takeOver);
  table::closeArea(kTargetAlias);
  std::error_code ec;
  std::string reason;
  if (options.extendTarget && std::filesystem::exists(path, ec)) {
    if (!std::filesystem::is_regular_file(path, ec)) {
      message = path + ": " + texts[kTextNotRegularFile];
      return nullptr;
    }
    if (!table::DBUSEUNIVERSAL(path, kTargetAlias, true, false, &reason)) {
      message = path + ": " + texts[kTextCannotOpen] + " (" + reason + ")";
      return nullptr;
    }
    table::WorkArea& area = *table::workArea(kTargetAlias);
    // A table written with fewer decimals takes the values that still fit; one that does not stops the run.
    const std::vector<table::FieldInfo> least = dBaseTargetFields(options, takeOver, true);
    int text = 0;
    if (area.fieldCount() < static_cast<int>(least.size())) {
      text = kTextTargetTooFewFields;
    } else {
      for (std::size_t i = 0; i < least.size() && text == 0; ++i) {
        const table::FieldInfo& have = area.fields()[i];
        if (have.type != least[i].type || have.width < least[i].width) text = kTextTargetFieldsDiffer;
      }
    }
    if (text != 0) {
      table::closeArea(kTargetAlias);
      message = path + ": " + texts[text];
      return nullptr;
    }
    std::unique_ptr<DBaseWriter> writer(new DBaseWriter(area, options, texts, takeOver));
    writer->path_ = path;
    writer->oldRecords_ = area.recordCount();
    return writer;
  }

  // A new table takes its real name only when the run has written it whole.
  const std::string temporary =
      stemForAppending(path, kTableTemporaryTailBytes) + ".vdm" + std::to_string(::getpid()) + ".dbf";
  table::TableSettings& settings = table::tableSettings();
  const table::CharSet kept = settings.charSet;
  if (source != nullptr) settings.charSet = source->charSet();
  const bool created = table::createTable(temporary, fields, kTargetAlias, &reason);
  settings.charSet = kept;
  if (!created) {
    std::filesystem::remove(temporary, ec);
    message = path + ": " + texts[kTextCannotOpen] + " (" + reason + ")";
    return nullptr;
  }
  std::unique_ptr<DBaseWriter> writer(new DBaseWriter(*table::workArea(kTargetAlias), options, texts, takeOver));
  writer->path_ = path;
  writer->temporary_ = temporary;
  return writer;
}

}  // namespace vdm::filetrans
