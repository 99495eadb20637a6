// The shapefile-to-shapefile copy.
#include "objectfiles/shapecopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "objectfiles/shapelibhooks.h"
#include "objectfiles/shaperecords.h"
#include "objectfiles/tempobject.h"

namespace vdm::objectfiles {

namespace {

constexpr std::size_t kCopyBufferBytes = 1 << 20;

void writeLeDouble(char* p, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int k = 0; k < 8; ++k) p[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
}

void writeBe32(char* p, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) p[k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return text;
}

// Where a record's coordinates lie: byte offsets into its content.
struct Layout {
  bool box = false;
  std::int64_t pairs = 0, count = 0;  // first X, number of points
  std::int64_t zRange = -1;           // Zmin (Zmax 8 further), -1 without
  std::int64_t heights = -1;          // first height, -1 without
};

// False when the content does not hold what its type and counts say.
bool layoutOf(std::int32_t type, const std::vector<char>& c, Layout& l) {
  const auto size = static_cast<std::int64_t>(c.size());
  const char* b = c.data();
  switch (type) {
    case 0:
      return true;
    case 1:
    case 11:
    case 21:
      l.pairs = 4;
      l.count = 1;
      if (type == 11) l.heights = 20;
      return size >= (type == 11 ? 28 : 20);
    case 8:
    case 18:
    case 28: {
      if (size < 40) return false;
      l.box = true;
      l.count = readLe32(b + 36);
      l.pairs = 40;
      break;
    }
    case 3:
    case 5:
    case 13:
    case 15:
    case 23:
    case 25:
    case 31: {
      if (size < 44) return false;
      l.box = true;
      const std::int64_t parts = readLe32(b + 36);
      l.count = readLe32(b + 40);
      if (parts < 0 || (parts == 0 && l.count > 0)) return false;
      l.pairs = 44 + (type == 31 ? 8 : 4) * parts;
      if (l.pairs > size) return false;
      // Part starts rise within the points.
      std::int64_t previous = 0;
      for (std::int64_t q = 0; q < parts; ++q) {
        const std::int64_t start = readLe32(b + 44 + 4 * q);
        if (start < previous || start > l.count) return false;
        previous = start;
      }
      break;
    }
    default:
      return false;
  }
  if (l.count < 0 || l.pairs + 16 * l.count > size) return false;
  if (shapeTypeHasZ(type)) {
    l.zRange = l.pairs + 16 * l.count;
    l.heights = l.zRange + 16;
    if (l.heights + 8 * l.count > size) return false;
  }
  return true;
}

}  // namespace

void ShapeBox::add(double x, double y) {
  if (empty) {
    xMin = xMax = x;
    yMin = yMax = y;
    empty = false;
    return;
  }
  xMin = std::min(xMin, x);
  xMax = std::max(xMax, x);
  yMin = std::min(yMin, y);
  yMax = std::max(yMax, y);
}

void ShapeBox::addZ(double z) {
  if (zEmpty) {
    zMin = zMax = z;
    zEmpty = false;
    return;
  }
  zMin = std::min(zMin, z);
  zMax = std::max(zMax, z);
}

void ShapeBox::widen(const ShapeBox& other) {
  if (!other.empty) {
    add(other.xMin, other.yMin);
    add(other.xMax, other.yMax);
  }
  if (!other.zEmpty) {
    addZ(other.zMin);
    addZ(other.zMax);
  }
}

bool shapeTypeHasZ(std::int32_t type) { return (type >= 11 && type <= 18) || type == 31; }

RecordEdit transformRecord(std::vector<char>& content, const PointEdit& edit, ShapeBox& box) {
  box = ShapeBox{};
  if (content.size() < 4) return RecordEdit::Damaged;
  const std::int32_t type = readLe32(content.data());
  if (!knownShapeType(type)) return RecordEdit::UnknownType;
  Layout l;
  if (!layoutOf(type, content, l)) return RecordEdit::Damaged;
  char* b = content.data();
  for (std::int64_t k = 0; k < l.count; ++k) {
    char* xy = b + l.pairs + 16 * k;
    double x = readLeDouble(xy), y = readLeDouble(xy + 8);
    double z = l.heights >= 0 ? readLeDouble(b + l.heights + 8 * k) : 0.0;
    if (!edit(x, y, z, l.heights >= 0)) return RecordEdit::Refused;
    writeLeDouble(xy, x);
    writeLeDouble(xy + 8, y);
    box.add(x, y);
    if (l.heights >= 0) {
      writeLeDouble(b + l.heights + 8 * k, z);
      box.addZ(z);
    }
  }
  // A shape without points gets an empty box rather than one of source coordinates.
  if (l.box) {
    writeLeDouble(b + 4, box.xMin);
    writeLeDouble(b + 12, box.yMin);
    writeLeDouble(b + 20, box.xMax);
    writeLeDouble(b + 28, box.yMax);
  }
  if (l.zRange >= 0) {
    writeLeDouble(b + l.zRange, box.zMin);
    writeLeDouble(b + l.zRange + 8, box.zMax);
  }
  return RecordEdit::Done;
}

ShapeCopyTarget::ShapeCopyTarget(std::string shpPath) {
  const bool hasExtension = shpPath.size() >= 4;
  base_ = hasExtension ? shpPath.substr(0, shpPath.size() - 4) : shpPath;
  shpExtension_ = hasExtension ? shpPath.substr(shpPath.size() - 4) : ".shp";
  temporaryBase_ = shapeTemporaryBase(base_);
}

std::string ShapeCopyTarget::finalName(const std::string& suffix) const {
  // The main file's own side files follow its case; companions keep theirs.
  const std::string low = lowered(suffix);
  if (low == ".shp" || low == ".shx" || low == ".dbf" || low == ".prj") {
    return shpExtension_ == ".SHP" ? base_ + std::string(".") + static_cast<char>(low[1] - 32) +
                                         static_cast<char>(low[2] - 32) + static_cast<char>(low[3] - 32)
                                   : base_ + low;
  }
  return base_ + suffix;
}

std::vector<std::pair<std::string, std::string>> ShapeCopyTarget::companions(const std::string& shpPath) {
  std::vector<std::pair<std::string, std::string>> list;
  const std::filesystem::path path(shpPath);
  const std::string name = path.filename().string();
  if (name.size() < 4) return list;
  const std::string stem = name.substr(0, name.size() - 4);
  std::error_code ec;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string other = entry.path().filename().string();
    if (other.size() <= stem.size() + 1 || other.compare(0, stem.size(), stem) != 0 || other[stem.size()] != '.')
      continue;
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string suffix = other.substr(stem.size());
    // Only the shapefile's own files travel, never another file that happens to share its stem (a
    // note "pts.txt" must not replace the user's "a.txt"). The index and projection are written
    // anew, and spatial and geocoding indexes and the metadata describe the source's coordinates.
    static const char* const kCarried[] = {".dbf", ".cpg", ".ain", ".aih", ".atx"};
    const std::string low = lowered(suffix);
    if (std::none_of(std::begin(kCarried), std::end(kCarried), [&](const char* s) { return low == s; })) continue;
    list.emplace_back(entry.path().string(), suffix);
  }
  std::sort(list.begin(), list.end());
  return list;
}

Conversion ShapeCopyTarget::writeFailed(const std::string& suffix, int error) {
  if (failure_.ok())
    failure_ = {kTextWriteFailed, finalName(suffix) + " (" + std::strerror(error != 0 ? error : EIO) + ")"};
  return failure_;
}

bool ShapeCopyTarget::flush(int fd, std::string& buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  buffer.clear();
  return true;
}

bool ShapeCopyTarget::put(int fd, std::string& buffer, const char* data, std::size_t size, const std::string& suffix) {
  buffer.append(data, size);
  if (buffer.size() >= kCopyBufferBytes && !flush(fd, buffer)) {
    writeFailed(suffix, errno);
    return false;
  }
  return true;
}

Conversion ShapeCopyTarget::open(const char* header, bool newTable) {
  std::memcpy(header_, header, sizeof header_);
  zHeader_ = shapeTypeHasZ(readLe32(header_ + 32));
  for (const char* suffix : {".shp", ".shx"}) {
    const int fd = ::open((temporaryBase_ + suffix).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return writeFailed(suffix, errno);
    suffixes_.push_back(suffix);
    (suffix[3] == 'p' ? shp_ : shx_) = fd;
  }
  if (!put(shp_, shpBuffer_, header_, sizeof header_, ".shp") ||
      !put(shx_, shxBuffer_, header_, sizeof header_, ".shx"))
    return failure_;
  shpLength_ = shxLength_ = sizeof header_;
  if (newTable) {
    shapelibWriteError() = 0;
    SAHooks hooks = writeHooks();
    DBFHandle table = DBFCreateLL((temporaryBase_ + ".dbf").c_str(), "LDID/87", &hooks);
    if (table == nullptr) return writeFailed(".dbf", shapelibWriteError());
    suffixes_.push_back(".dbf");
    table_ = table;
    ridField_ = DBFAddField(table, "RID", FTInteger, 12, 0);
    if (ridField_ < 0) return writeFailed(".dbf", shapelibWriteError());
  }
  return {};
}

Conversion ShapeCopyTarget::append(std::int32_t number, const std::vector<char>& content) {
  if (!failure_.ok()) return failure_;
  // A record of length 0 holds no shape type: it is written as a null shape, so that the
  // records, the index entries and the table rows stay one to one.
  static const std::vector<char> kNullShape(4, '\0');
  const std::vector<char>& bytes = content.empty() ? kNullShape : content;
  char head[8];
  writeBe32(head, number);
  writeBe32(head + 4, static_cast<std::int64_t>(bytes.size() / 2));
  char entry[8];
  writeBe32(entry, shpLength_ / 2);
  writeBe32(entry + 4, static_cast<std::int64_t>(bytes.size() / 2));
  if (!put(shp_, shpBuffer_, head, sizeof head, ".shp") || !put(shp_, shpBuffer_, bytes.data(), bytes.size(), ".shp") ||
      !put(shx_, shxBuffer_, entry, sizeof entry, ".shx"))
    return failure_;
  shpLength_ += 8 + static_cast<std::int64_t>(bytes.size());
  shxLength_ += 8;
  if (table_ != nullptr) {
    if (!DBFWriteIntegerAttribute(static_cast<DBFHandle>(table_), rows_, ridField_, number) ||
        shapelibWriteError() != 0)
      return writeFailed(".dbf", shapelibWriteError());
    ++rows_;
  }
  return {};
}

Conversion ShapeCopyTarget::finish(const ShapeBox& box) {
  if (!failure_.ok()) return failure_;
  writeLeDouble(header_ + 36, box.xMin);
  writeLeDouble(header_ + 44, box.yMin);
  writeLeDouble(header_ + 52, box.xMax);
  writeLeDouble(header_ + 60, box.yMax);
  if (zHeader_) {
    writeLeDouble(header_ + 68, box.zMin);
    writeLeDouble(header_ + 76, box.zMax);
  }
  for (int k = 0; k < 2; ++k) {
    int& fd = k == 0 ? shp_ : shx_;
    std::string& buffer = k == 0 ? shpBuffer_ : shxBuffer_;
    const char* suffix = k == 0 ? ".shp" : ".shx";
    writeBe32(header_ + 24, (k == 0 ? shpLength_ : shxLength_) / 2);
    if (!flush(fd, buffer) || ::pwrite(fd, header_, sizeof header_, 0) != static_cast<ssize_t>(sizeof header_) ||
        ::fsync(fd) != 0) {
      const int error = errno;
      ::close(fd);
      fd = -1;
      return writeFailed(suffix, error);
    }
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0) return writeFailed(suffix, errno);
  }
  if (table_ != nullptr) {
    DBFClose(static_cast<DBFHandle>(table_));
    table_ = nullptr;
    if (shapelibWriteError() != 0) return writeFailed(".dbf", shapelibWriteError());
  }
  return {};
}

Conversion ShapeCopyTarget::copyCompanion(const std::string& from, const std::string& suffix) {
  if (!failure_.ok()) return failure_;
  std::error_code ec;
  suffixes_.push_back(suffix);
  if (!std::filesystem::copy_file(from, temporaryBase_ + suffix, std::filesystem::copy_options::overwrite_existing, ec))
    return writeFailed(suffix, ec.value());
  return {};
}

Conversion ShapeCopyTarget::writeProjection(const std::string& wkt) {
  if (!failure_.ok()) return failure_;
  suffixes_.push_back(".prj");
  std::FILE* file = std::fopen((temporaryBase_ + ".prj").c_str(), "wb");
  if (file == nullptr) return writeFailed(".prj", errno);
  const bool written = std::fwrite(wkt.data(), 1, wkt.size(), file) == wkt.size() && std::fflush(file) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !written) return writeFailed(".prj", written ? errno : error);
  return {};
}

Conversion ShapeCopyTarget::commit() {
  if (!failure_.ok()) return failure_;
  // The main file last: until it takes its name, no reader takes the new files for a shapefile.
  std::vector<std::string> order = suffixes_;
  std::stable_partition(order.begin(), order.end(), [](const std::string& s) { return s != ".shp"; });
  // Files the target had that would describe its old contents go.
  const bool projection = std::find(order.begin(), order.end(), ".prj") != order.end();
  for (const char* stale : {".sbn", ".sbx", ".qix", ".SBN", ".SBX", ".QIX", ".prj", ".PRJ"}) {
    if (lowered(stale) == ".prj" && projection) continue;
    ::unlink((base_ + stale).c_str());
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (std::rename((temporaryBase_ + order[k]).c_str(), finalName(order[k]).c_str()) != 0) {
      const int error = errno;
      suffixes_.assign(order.begin() + static_cast<std::ptrdiff_t>(k), order.end());
      const Conversion failed = writeFailed(order[k], error);
      discard();
      return failed;
    }
  }
  suffixes_.clear();
  return {};
}

void ShapeCopyTarget::discard() {
  if (shp_ >= 0) ::close(shp_);
  if (shx_ >= 0) ::close(shx_);
  shp_ = shx_ = -1;
  if (table_ != nullptr) DBFClose(static_cast<DBFHandle>(table_));
  table_ = nullptr;
  for (const std::string& suffix : suffixes_) ::unlink((temporaryBase_ + suffix).c_str());
  suffixes_.clear();
}

}  // namespace vdm::objectfiles
