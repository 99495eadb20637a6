/*
 * Reads a shapefile through an in-memory index of its records and answers drawing passes and
 * queries from it. READFILEHEADER has to run first, because the stated length and the file box it
 * stores limit the later work. RUNSHAPEFIRST then scans the records, preferring the .shx offsets,
 * and can draw as it goes; RUNSHAPEARRAY and the queries reread only the figure bytes an index
 * entry points to. decodeFigure checks those bytes before points are taken from them. The settings
 * for box, area, colour and extraction are shared state that the drawing passes consult for each
 * record.
 */
#include "graphics/shapefile.h"

#include "graphics/colortable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>

namespace vdm::graphics {

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr long kFileCode = 9994;
constexpr std::uint64_t kEntrySize = 56;
constexpr std::uint64_t kMinCapacity = 10000;

// Builds the value from the highest byte down, so the result does not depend on the machine's byte
// order. The caller must make sure four bytes exist at the position.
std::int32_t littleLong(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return static_cast<std::int32_t>(v);
}

double littleDouble(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  double d = 0.0;
  // The bits are copied rather than cast through a pointer, which would break the aliasing rules.
  std::memcpy(&d, &v, sizeof d);
  return d;
}

std::uint32_t bigUnsigned(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
         std::uint32_t(b[at + 3]);
}

std::uint64_t fileSizeOf(std::FILE* file) {
  struct stat st {};
  // A failed size query counts as an empty file, so RUNSHAPEFIRST then refuses to read any record
  // contents.
  if (::fstat(::fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

// Succeeds only if all requested bytes arrive. After a short read the buffer is cut to what came
// and got tells how much, which lets the caller tell a plain end of file from a record cut in the
// middle.
bool readExact(std::FILE* file, std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out,
               std::size_t& got) {
  out.assign(count, 0);
  got = 0;
  // An offset too large for off_t would turn negative in the cast below.
  if (offset > std::uint64_t(std::numeric_limits<off_t>::max())) return count == 0;
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return count == 0;
  got = count == 0 ? 0 : std::fread(out.data(), 1, count, file);
  out.resize(got);
  return got == count;
}

// Capacity of the first pass: a quarter of the free memory in index entries, at least 10,000.
std::uint64_t indexCapacity() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kMinCapacity;
  const std::uint64_t available = std::uint64_t(pages) * std::uint64_t(pageSize);
  // One GiB of free memory gives 1073741824 / 4 / 56 = 4,793,490 entries.
  return std::max(available / 4 / kEntrySize, kMinCapacity);
}

// Folded type, start of the figure data and whether a box and part count follow the type.
struct Fold {
  long type;
  std::size_t dataStart;
};
// Variants of a type share one drawing type, since only their x and y values are used. Figure data
// starts after the 4-byte type, and for types with a box after another 32 bytes, hence 36. Unknown
// types become null figures.
Fold foldType(std::int32_t recordType) {
  switch (recordType) {
    case 1:
    case 11:
    case 21:
      return {kShapePoint, 4};
    case 8:
    case 18:
    case 28:
      return {kShapeMultipoint, 36};
    case 3:
    case 13:
    case 23:
      return {kShapePolyline, 36};
    case 5:
    case 15:
    case 25:
      return {kShapePolygon, 36};
    case 31:
      return {kShapeMultipatch, 36};
    default:
      return {kShapeNull, 0};
  }
}

// Part sizes from P stored starts over n points: the parts follow one another from the first
// point on; the starts must not run backward nor beyond the points.
bool partSizes(std::span<const std::uint8_t> data, std::size_t startsAt, long parts, long points,
               std::vector<long>& sizes) {
  sizes.clear();
  // With a single part the stored start is not looked at; the part takes all the points.
  if (parts == 1) {
    sizes.push_back(points);
    return true;
  }
  std::vector<long> starts(static_cast<std::size_t>(parts));
  for (long k = 0; k < parts; ++k) starts[std::size_t(k)] = littleLong(data, startsAt + 4 * std::size_t(k));
  if (starts.front() < 0) return false;
  for (long k = 0; k + 1 < parts; ++k) {
    if (starts[std::size_t(k + 1)] < starts[std::size_t(k)]) return false;
    // Each size is the distance to the next start, and the last part runs to the end: starts 0, 4
    // and 9 over 12 points give sizes 4, 5 and 3. Equal neighbouring starts give an empty part.
    sizes.push_back(starts[std::size_t(k + 1)] - starts[std::size_t(k)]);
  }
  if (starts.back() > points) return false;
  sizes.push_back(points - starts.back());
  return true;
}

std::mt19937& colorGenerator() {
  static std::mt19937 generator;
  return generator;
}
long gShapeColorRows = 0;
bool gShapeColorsSeeded = false;

}  // namespace

long GCHBIGENDTOL(std::span<const std::uint8_t> bytes) {
  // Fewer than four bytes yield 0, so a short buffer cannot match the file code.
  if (bytes.size() < 4) return 0;
  return static_cast<std::int32_t>(bigUnsigned(bytes, 0));
}

long GCHBIGENDTOL(const std::string& bytes) {
  return GCHBIGENDTOL(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Each count is checked against the bytes present before anything is reserved or read, in 64-bit
// arithmetic so that large counts cannot wrap. Bytes beyond the x and y points are ignored. On
// failure the output may be partly filled and must not be used.
bool decodeFigure(long type, std::span<const std::uint8_t> data, DecodedFigure& out) {
  out = {};
  const std::uint64_t size = data.size();
  auto readPoints = [&](std::size_t at, long n) {
    out.points.reserve(static_cast<std::size_t>(n));
    for (long j = 0; j < n; ++j) {
      const std::size_t p = at + 16 * std::size_t(j);
      out.points.push_back({littleDouble(data, p), littleDouble(data, p + 8)});
    }
  };
  switch (type) {
    case kShapePoint:
      if (size < 16) return false;
      readPoints(0, 1);
      return true;
    case kShapeMultipoint: {
      if (size < 4) return false;
      const long n = littleLong(data, 0);
      if (n < 0 || 4 + 16 * std::uint64_t(n) > size) return false;
      readPoints(4, n);
      return true;
    }
    case kShapePolyline:
    case kShapePolygon:
    case kShapeMultipatch: {
      if (size < 8) return false;
      const long parts = littleLong(data, 0);
      const long n = littleLong(data, 4);
      if (parts < 0 || n < 0) return false;
      const std::uint64_t typesBytes = type == kShapeMultipatch ? 4 * std::uint64_t(parts) : 0;
      // One part with five points puts the points at 8 + 4 = 12 and needs 12 + 80 = 92 bytes. A
      // multipatch has a second table of the same length for the part types, which moves the
      // points further back.
      const std::uint64_t pointsAt = 8 + 4 * std::uint64_t(parts) + typesBytes;
      if (pointsAt + 16 * std::uint64_t(n) > size) return false;
      if (parts == 0) return true;
      if (!partSizes(data, 8, parts, n, out.partSizes)) return false;
      if (type == kShapeMultipatch) {
        for (long k = 0; k < parts; ++k) out.partTypes.push_back(littleLong(data, 8 + 4 * std::size_t(parts + k)));
      }
      // The sizes can add up to less than the point count when the first start is above zero; only
      // as many points as the parts use are read.
      long used = 0;
      for (long s : out.partSizes) used += s;
      readPoints(static_cast<std::size_t>(pointsAt), used);
      return true;
    }
    default:
      return false;
  }
}

// Cuts the flat point list into one list per part. It expects a figure that decodeFigure accepted,
// since the part sizes are used as iterator distances without a check.
ShapeCoords coordsOf(long type, const DecodedFigure& figure) {
  switch (type) {
    case kShapePoint:
      return figure.points.empty() ? ShapeCoords{} : ShapeCoords{figure.points.front()};
    case kShapeMultipoint:
      return ShapeCoords{figure.points};
    case kShapePolyline:
    case kShapePolygon:
    case kShapeMultipatch: {
      std::vector<ShapePart> parts;
      std::size_t next = 0;
      for (long s : figure.partSizes) {
        ShapePart part(figure.points.begin() + static_cast<std::ptrdiff_t>(next),
                       figure.points.begin() + static_cast<std::ptrdiff_t>(next + std::size_t(s)));
        next += std::size_t(s);
        parts.push_back(std::move(part));
      }
      return ShapeCoords{std::move(parts)};
    }
    default:
      return {};
  }
}

// Finds the index file beside the .shp file, or returns an empty name if the extension differs or
// nothing is found. The two usual spellings are tried first to spare a walk through the folder.
std::string SHAPEFILE::indexFileFor(const std::string& shpPath) {
  namespace fs = std::filesystem;
  if (shpPath.size() < 4) return {};
  std::string tail = shpPath.substr(shpPath.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (tail != ".shp") return {};
  const std::string stem = shpPath.substr(0, shpPath.size() - 4);
  std::error_code ec;
  for (const char* ext : {".shx", ".SHX"}) {
    if (fs::is_regular_file(stem + ext, ec)) return stem + ext;
  }
  // Any other spelling: compare the names in the folder without regard to case.
  const fs::path wanted = fs::path(stem + ".shx");
  // A bare file name has no parent path, so the current folder is searched.
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  const std::string name = lower(wanted.filename().string());
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == name && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

// A file that cannot be opened leaves the handle null, and the reading methods test for that.
SHAPEFILE::SHAPEFILE(std::string key, SHAPEHANDLE* handle, GRAPHICS* graphics, std::string file, long areaWidth,
                     long areaHeight)
    : OGRAPHICS_(graphics), OSHAPEHANDLE_(handle), CKEY_(std::move(key)), CFILE_(std::move(file)) {
  FAREAWIDTH_ = double(areaWidth);
  FAREAHEIGHT_ = double(areaHeight);
  PFILEHANDLE_ = std::fopen(CFILE_.c_str(), "rb");
  if (PFILEHANDLE_) realSize_ = fileSizeOf(PFILEHANDLE_);
}

SHAPEFILE::~SHAPEFILE() { DESTROY(); }

// Can be called more than once, as by hand and then by the destructor, because the handle is
// cleared after closing. The graphics and handle objects are only let go, not deleted. A paint
// afterwards returns false for want of a graphics object.
void SHAPEFILE::DESTROY() {
  if (PFILEHANDLE_) std::fclose(PFILEHANDLE_);
  PFILEHANDLE_ = nullptr;
  index_.clear();
  index_.shrink_to_fit();
  NRECORDS_ = 0;
  OGRAPHICS_ = nullptr;
  OSHAPEHANDLE_ = nullptr;
  ACOLORS_.clear();
}

bool SHAPEFILE::readAt(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out) {
  std::size_t got = 0;
  return PFILEHANDLE_ && readExact(PFILEHANDLE_, offset, count, out, got);
}

// The byte order is mixed: file code and length are big-endian, type and box little-endian. The
// length is counted in 16-bit words, so it is doubled to bytes. The view box starts out equal to
// the file box, which makes an unrestricted paint show everything.
bool SHAPEFILE::READFILEHEADER() {
  if (!PFILEHANDLE_) return false;
  std::vector<std::uint8_t> h;
  if (!readAt(0, kHeaderSize, h)) return false;
  if (GCHBIGENDTOL(h) != kFileCode) return false;
  NFILELENGTH_ = std::uint64_t(bigUnsigned(h, 24)) * 2;
  NSHAPETYPE_ = littleLong(h, 32);
  R8FILEXMIN_ = R8VIEWXMIN_ = littleDouble(h, 36);
  R8FILEYMIN_ = R8VIEWYMIN_ = littleDouble(h, 44);
  R8FILEXMAX_ = R8VIEWXMAX_ = littleDouble(h, 52);
  R8FILEYMAX_ = R8VIEWYMAX_ = littleDouble(h, 60);
  // A box without width or height is that of one point or of points on one line; the comparisons
  // turn away boxes upside down and boxes with a NaN in them.
  return R8FILEXMIN_ <= R8FILEXMAX_ && R8FILEYMIN_ <= R8FILEYMAX_;
}

// Applies the box and extraction filters during the first pass; RUNSHAPEARRAY repeats the same
// tests in the same order, so a change to one belongs in the other.
bool SHAPEFILE::drawEntry(long position, SHAPEINDEXENTRY& entry, std::span<const std::uint8_t> data,
                          ShapeFigureSink& sink) {
  if (LSELECT_ && !TESTSELECTION(entry.XMIN, entry.YMIN, entry.XMAX, entry.YMAX)) return false;
  if (LEXTRACT_ && !TESTEXTRACTION(position)) return false;
  sink.drawFigure(entry.TYPE, LFIGURECOLOR_ ? entry.COLOR : kNoFigureColor, data);
  return true;
}

// Builds the index, starting at byte 100 and taking each record's place from the .shx file if
// there is one, otherwise by stepping over the previous record. New entries gather in a temporary
// list that replaces the index only on success. With drawing on, figures ahead of a damaged record
// have already been painted when false is returned.
bool SHAPEFILE::RUNSHAPEFIRST(bool draw, ShapeFigureSink* sink) {
  const std::uint64_t capacity = indexCapacity();
  if (!PFILEHANDLE_) return false;
  std::FILE* shx = nullptr;
  const std::string shxName = indexFileFor(CFILE_);
  if (!shxName.empty()) shx = std::fopen(shxName.c_str(), "rb");
  if (shx && ::fseeko(shx, static_cast<off_t>(kHeaderSize), SEEK_SET) != 0) {
    std::fclose(shx);
    shx = nullptr;
  }
  // Lengths are counted in 16-bit words; the stated file length bounds every record, and the
  // real size bounds every read, whatever the header claims.
  const std::uint64_t lengthWords = NFILELENGTH_ / 2;
  std::vector<SHAPEINDEXENTRY> temp;
  std::vector<std::uint8_t> bytes;
  std::uint64_t p = kHeaderSize;
  std::uint64_t damaged = 0;
  bool ok = true;
  damagedAt_.reset();
  for (std::uint64_t i = 1; i <= capacity; ++i) {
    std::int64_t indexLength = 0;
    if (shx) {
      std::uint8_t entry[8];
      const std::size_t got = std::fread(entry, 1, 8, shx);
      if (got < 8) break;  // no entry, or a cut-off last one: the index ends here
      // Offsets are in words too: an entry of 50 means byte 100, directly after the file header.
      p = std::uint64_t(bigUnsigned(entry, 0)) * 2;
      indexLength = static_cast<std::int32_t>(bigUnsigned(entry, 4));
    }
    if (p >= NFILELENGTH_) break;
    // A record that cannot be read whole names the file damaged from its header on.
    damaged = p;
    std::size_t got = 0;
    if (!readExact(PFILEHANDLE_, p, 8, bytes, got)) {
      // No bytes at all at this place is a normal end of file; one to seven bytes are a record
      // header cut short.
      ok = got == 0;
      break;
    }
    p += 8;
    SHAPEINDEXENTRY entry;
    entry.RECNO = static_cast<std::int32_t>(bigUnsigned(bytes, 0));
    std::int64_t words = static_cast<std::int32_t>(bigUnsigned(bytes, 4));
    // Compares in words from the start of the contents, with negative lengths turned away before
    // the unsigned conversion.
    const auto fits = [&](std::int64_t w) { return w >= 0 && p / 2 + std::uint64_t(w) <= lengthWords; };
    // If index and record header disagree on the length, the index wins as long as its value stays
    // inside the file. Otherwise the record's own length is used, and if that does not fit either,
    // the file counts as damaged.
    if (shx && indexLength != words && fits(indexLength)) {
      words = indexLength;
    } else if (!fits(words)) {
      ok = false;
      break;
    }
    const std::uint64_t length = std::uint64_t(words) * 2;
    if (length == 0) {
      // Empty records still get an entry, because a record's position in the list is the number
      // callers use.
      temp.push_back(SHAPEINDEXENTRY{});
      continue;
    }
    entry.COLOR = kNoFigureColor;
    if (length < 4) {
      temp.push_back(entry);
      p += length;
      continue;
    }
    // Contents beyond the real end of the file cannot be read in full.
    if (p > realSize_ || length > realSize_ - p || !readExact(PFILEHANDLE_, p, std::size_t(length), bytes, got)) {
      ok = false;
      break;
    }
    const std::span<const std::uint8_t> contents(bytes);
    const Fold fold = foldType(littleLong(contents, 0));
    bool usable = fold.type != kShapeNull;
    // A point needs 4 + 16 = 20 bytes, the other types 4 for the type, 32 for the box and 4 for
    // the first count, 40 in all.
    if (fold.type == kShapePoint && length < 20) usable = false;
    if (fold.type != kShapePoint && usable && length < 40) usable = false;
    if (!usable) {
      // A record too short for its type's fixed fields is kept as a null figure.
      entry.TYPE = kShapeNull;
      temp.push_back(entry);
      p += length;
      continue;
    }
    entry.TYPE = fold.type;
    if (fold.type == kShapePoint) {
      // A point has no stored box, so its own coordinates serve as a box without extent and the
      // selection test works unchanged.
      entry.XMIN = entry.XMAX = littleDouble(contents, 4);
      entry.YMIN = entry.YMAX = littleDouble(contents, 12);
    } else {
      entry.XMIN = littleDouble(contents, 4);
      entry.YMIN = littleDouble(contents, 12);
      entry.XMAX = littleDouble(contents, 20);
      entry.YMAX = littleDouble(contents, 28);
      if (fold.type != kShapeMultipoint) entry.PARTS = littleLong(contents, 36);
    }
    // The entry points past type and box to the part that decodeFigure reads. For a polygon with
    // its contents at byte 108 and 128 bytes long, the offset is 144 and the length 92.
    entry.OFFSET = p + fold.dataStart;
    entry.LENGTH = length - fold.dataStart;
    if (LFIGURECOLOR_) entry.COLOR = GETSHAPECOLOR(long(i));
    if (draw && sink) drawEntry(long(i), entry, contents.subspan(fold.dataStart), *sink);
    temp.push_back(entry);
    p += length;
  }
  if (shx) std::fclose(shx);
  if (!ok) {
    // Reports where the failing record's header starts; the earlier index and record count stay in
    // force.
    damagedAt_ = damaged;
    return false;
  }
  index_ = std::move(temp);
  index_.shrink_to_fit();
  NRECORDS_ = index_.size();
  return true;
}

bool SHAPEFILE::readFigure(const SHAPEINDEXENTRY& entry, std::vector<std::uint8_t>& data) {
  // Turns away an impossible length before memory is allocated for it.
  if (entry.LENGTH > realSize_) return false;
  return readAt(entry.OFFSET, std::size_t(entry.LENGTH), data);
}

// Draws from the index, reading a figure's bytes only after it has passed the filters. It stops at
// the first figure that cannot be read, with the earlier ones already drawn.
bool SHAPEFILE::RUNSHAPEARRAY(ShapeFigureSink& sink) {
  if (!PFILEHANDLE_) return false;
  std::vector<std::uint8_t> data;
  for (std::uint64_t i = 1; i <= NRECORDS_; ++i) {
    SHAPEINDEXENTRY& entry = index_[i - 1];
    if (entry.TYPE == kShapeNull) continue;
    if (LSELECT_ && !TESTSELECTION(entry.XMIN, entry.YMIN, entry.XMAX, entry.YMAX)) continue;
    if (LEXTRACT_ && !TESTEXTRACTION(long(i))) continue;
    // Colours are picked on first need and kept in the entry, so a repaint shows a random figure
    // in the same colour. SETSHAPECOLORNORMAL clears them.
    if (LFIGURECOLOR_ && entry.COLOR == kNoFigureColor) entry.COLOR = GETSHAPECOLOR(long(i));
    if (!readFigure(entry, data)) return false;
    sink.drawFigure(entry.TYPE, LFIGURECOLOR_ ? entry.COLOR : kNoFigureColor, data);
  }
  return true;
}

// ---------------------------------------------------------------- settings

SHAPEFILE& SHAPEFILE::SETSHAPESELECTBOX(double xMin, double yMin, double xMax, double yMax) {
  R8VIEWXMIN_ = xMin;
  R8VIEWYMIN_ = yMin;
  R8VIEWXMAX_ = xMax;
  R8VIEWYMAX_ = yMax;
  LBOXSET_ = true;
  // Filtering is switched on only if the file box reaches outside the chosen box; otherwise the
  // test on each record would let everything through anyway. This relies on the file box, so the
  // header must have been read.
  if (R8FILEXMAX_ > xMax || R8FILEXMIN_ < xMin || R8FILEYMAX_ > yMax || R8FILEYMIN_ < yMin) LSELECT_ = true;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPEUNSELECTBOX() {
  R8VIEWXMIN_ = R8FILEXMIN_;
  R8VIEWYMIN_ = R8FILEYMIN_;
  R8VIEWXMAX_ = R8FILEXMAX_;
  R8VIEWYMAX_ = R8FILEYMAX_;
  LBOXSET_ = false;
  LSELECT_ = false;
  return *this;
}

bool SHAPEFILE::TESTSELECTION(double xMin, double yMin, double xMax, double yMax) const {
  // Keeps whatever overlaps the view box, touching edges included. With a view from 0 to 10, a
  // figure from 10 to 20 passes and one from 11 to 20 does not.
  return !(xMax < R8VIEWXMIN_ || xMin > R8VIEWXMAX_ || yMax < R8VIEWYMIN_ || yMin > R8VIEWYMAX_);
}

SHAPEFILE& SHAPEFILE::SETSHAPESELECTAREA(double x, double y, double width, double height) {
  FAREAX_ = x;
  FAREAY_ = y;
  FAREAWIDTH_ = width;
  FAREAHEIGHT_ = height;
  LAREASET_ = true;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPEUNSELECTAREA() {
  LAREASET_ = false;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPECOLORNORMAL() {
  WCOLORMODE_ = 0;
  LFIGURECOLOR_ = false;
  WFILL_ = 1;
  for (SHAPEINDEXENTRY& e : index_) e.COLOR = kNoFigureColor;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPECOLORTRANS() {
  WCOLORMODE_ = 0;
  LFIGURECOLOR_ = false;
  WFILL_ = 0;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPECOLORRANDOM() {
  WCOLORMODE_ = 2;
  LFIGURECOLOR_ = true;
  WFILL_ = 1;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPECOLORARRAY(const std::vector<std::uint32_t>& colors) {
  WCOLORMODE_ = 1;
  LFIGURECOLOR_ = true;
  WFILL_ = 1;
  ACOLORS_ = colors;
  return *this;
}

// Calling this before the first random colour is drawn gives a repeatable sequence, because the
// seeding from the clock is then left out.
void seedShapeColors(std::uint32_t seed) {
  colorGenerator().seed(seed);
  gShapeColorsSeeded = true;
}

// Positions count from 1. A position beyond the colour list gives 0, as does a mode without figure
// colours.
std::uint32_t SHAPEFILE::GETSHAPECOLOR(long position) {
  if (WCOLORMODE_ == 1) {
    if (position >= 1 && std::size_t(position) <= ACOLORS_.size()) return ACOLORS_[std::size_t(position - 1)];
    return 0;
  }
  if (WCOLORMODE_ != 2) return 0;
  if (gShapeColorRows == 0) {
    // The table size is taken once, when first found to be zero, so a table that grows later does
    // not widen the choice.
    gShapeColorRows = static_cast<long>(gColorArray.size());
    if (!gShapeColorsSeeded) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      ::localtime_r(&now, &local);
      // The seed is the number of seconds since local midnight; 01:02:03 gives 3723.
      seedShapeColors(static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec));
    }
  }
  // Some libraries' canonical draw can round up to 1.0; the row must stay below the count.
  const double r = std::min(std::generate_canonical<double, 53>(colorGenerator()), std::nextafter(1.0, 0.0));
  // With ten rows, a draw of 0.95 gives 8.5, which is cut to 8 and becomes row 9.
  const long row = static_cast<long>(std::trunc(r * double(gShapeColorRows) - 1.0)) + 1;
  const ColorRow c = colorRow(row);
  // The first component goes into the lowest byte: 10, 20, 30 becomes 0x1E140A.
  return static_cast<std::uint32_t>((c[0] & 255) | ((c[1] & 255) << 8) | ((c[2] & 255) << 16));
}

SHAPEFILE& SHAPEFILE::SETSHAPEEXTRACTREC(const std::vector<long>& positions, bool exclude) {
  AEXTRACT_ = positions;
  LEXTRACT_ = true;
  LEXTRACTEXCLUDE_ = exclude;
  return *this;
}

SHAPEFILE& SHAPEFILE::SETSHAPEUNEXTRACTREC() {
  AEXTRACT_.clear();
  LEXTRACT_ = false;
  LEXTRACTEXCLUDE_ = false;
  return *this;
}

// An empty list lets nothing through when it names the records to keep, and everything when it
// names those to leave out. The search is linear and runs for each record tested.
bool SHAPEFILE::TESTEXTRACTION(long position) const {
  const bool listed = std::find(AEXTRACT_.begin(), AEXTRACT_.end(), position) != AEXTRACT_.end();
  return LEXTRACTEXCLUDE_ ? !listed : listed;
}

// ---------------------------------------------------------------- queries

bool SHAPEFILE::ensureIndex() {
  // Builds the index without drawing if a query comes before the first paint. A readable file
  // without records also returns false, so the queries that use this answer as for a record not
  // found.
  if (!PFILEHANDLE_) return false;
  if (NRECORDS_ == 0 && !RUNSHAPEFIRST(false)) return false;
  return NRECORDS_ > 0;
}

// Returns a position counted from 1, or 0 if the number is absent. If a record number occurs
// twice, the first one is found.
long SHAPEFILE::findByRecNo(long recNo) const {
  for (std::uint64_t i = 0; i < NRECORDS_; ++i) {
    if (index_[i].RECNO == recNo) return long(i + 1);
  }
  return 0;
}

SHAPEFILE& SHAPEFILE::GETSHAPEFILEBOX(long& records, ShapeBox& box) {
  // Does not go through ensureIndex, so that a readable file with no records still reports its box
  // along with a count of 0.
  if (!PFILEHANDLE_ || (NRECORDS_ == 0 && !RUNSHAPEFIRST(false))) {
    records = 0;
    box.clear();
    return *this;
  }
  records = long(NRECORDS_);
  box = {{R8FILEXMIN_, R8FILEYMIN_}, {R8FILEXMAX_, R8FILEYMAX_}};
  return *this;
}

bool SHAPEFILE::readCoords(const SHAPEINDEXENTRY& entry, ShapeCoords& coords) {
  coords = {};
  // A null figure is a valid answer with no coordinates, not a failure.
  if (entry.TYPE == kShapeNull) return true;
  std::vector<std::uint8_t> data;
  DecodedFigure figure;
  // Counts that point beyond the figure's bytes fail the query like a figure cut off.
  if (!readFigure(entry, data) || !decodeFigure(entry.TYPE, data, figure)) return false;
  coords = coordsOf(entry.TYPE, figure);
  return true;
}

// Reads the figure from the file on each call. Any failure, from a bad position to unreadable
// data, shows as type -1 with record number 0 and empty coordinates.
SHAPEFILE& SHAPEFILE::GETSHAPEFIGCOORDREC(long position, long& recNo, long& type, ShapeCoords& coords) {
  if (!ensureIndex() || !findByPosition(position)) {
    type = -1, recNo = 0, coords = {};
    return *this;
  }
  const SHAPEINDEXENTRY& e = index_[std::size_t(position - 1)];
  recNo = e.RECNO;
  type = e.TYPE;
  if (!readCoords(e, coords)) type = -1, recNo = 0;
  return *this;
}

// Searches by stored record number and hands back the position; on failure the type is -1 and the
// position 0.
SHAPEFILE& SHAPEFILE::GETSHAPEFIGCOORDID(long recNo, long& position, long& type, ShapeCoords& coords) {
  position = 0;
  const long found = ensureIndex() ? findByRecNo(recNo) : 0;
  if (found == 0) {
    type = -1, coords = {};
    return *this;
  }
  const SHAPEINDEXENTRY& e = index_[std::size_t(found - 1)];
  position = found;
  type = e.TYPE;
  if (!readCoords(e, coords)) type = -1, position = 0;
  return *this;
}

// Answers from the index alone, without reading the figure again. When the position is not found,
// parts keeps the caller's value, so type has to be checked first.
SHAPEFILE& SHAPEFILE::GETSHAPEFIGBOXREC(long position, long& recNo, long& type, ShapeBox& box, long& parts) {
  if (!ensureIndex() || !findByPosition(position)) {
    type = -1, recNo = 0, box.clear();
    return *this;
  }
  const SHAPEINDEXENTRY& e = index_[std::size_t(position - 1)];
  recNo = e.RECNO;
  type = e.TYPE;
  parts = e.PARTS;
  box.clear();
  if (e.TYPE != kShapeNull) box = {{e.XMIN, e.YMIN}, {e.XMAX, e.YMAX}};
  return *this;
}

SHAPEFILE& SHAPEFILE::GETSHAPEFIGBOXID(long recNo, long& position, long& type, ShapeBox& box, long& parts) {
  position = 0;
  const long found = ensureIndex() ? findByRecNo(recNo) : 0;
  if (found == 0) {
    type = -1, box.clear();
    return *this;
  }
  const SHAPEINDEXENTRY& e = index_[std::size_t(found - 1)];
  position = found;
  type = e.TYPE;
  box.clear();
  // For a null figure the box stays empty and parts is left untouched.
  if (e.TYPE == kShapeNull) return *this;
  box = {{e.XMIN, e.YMIN}, {e.XMAX, e.YMAX}};
  parts = e.PARTS;
  return *this;
}

// Works on the 100-byte header alone, without a SHAPEFILE object. A box without width or height
// returns false, although READFILEHEADER accepts such a file.
bool GETSHAPESIZE(const std::string& file, double& width, double& height) {
  width = 0.0;
  height = 0.0;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::vector<std::uint8_t> h;
  std::size_t got = 0;
  if (readExact(f, 0, kHeaderSize, h, got) && GCHBIGENDTOL(h) == kFileCode) {
    width = littleDouble(h, 52) - littleDouble(h, 36);
    height = littleDouble(h, 60) - littleDouble(h, 44);
  }
  std::fclose(f);
  return width != 0.0 && height != 0.0;
}

// Checks only that a full header is present and starts with the file code; the records are not
// looked at.
bool ISSHAPEFILE(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::vector<std::uint8_t> h;
  std::size_t got = 0;
  const bool header = readExact(f, 0, kHeaderSize, h, got) && GCHBIGENDTOL(h) == kFileCode;
  std::fclose(f);
  return header;
}

// Computes the scale for each axis on its own, so the box fills the area and proportions may
// change. A box 50 wide on an area 101 pixels wide gives 100 / 50 = 2 pixels per unit.
std::optional<ViewMapping> mapViewBox(double xMin, double yMin, double xMax, double yMax, double width, double height) {
  const double spanX = xMax - xMin;
  const double spanY = yMax - yMin;
  // The spans are tested as well as the corners, because the difference of two finite values can
  // overflow to infinity.
  if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(spanX) || !std::isfinite(spanY) || spanX < 0.0 ||
      spanY < 0.0) {
    return std::nullopt;
  }
  // From the first pixel to the last: a box's corners land on the area's corner pixels.
  const double pixelsX = std::max(width - 1.0, 0.0);
  const double pixelsY = std::max(height - 1.0, 0.0);
  ViewMapping mapping;
  mapping.factorX = spanX > 0.0 ? pixelsX / spanX : 0.0;
  mapping.factorY = spanY > 0.0 ? pixelsY / spanY : 0.0;
  // An axis without extent borrows the other axis's factor, and a box that is a single point uses
  // 1, which avoids dividing by zero.
  if (spanX == 0.0 && spanY == 0.0) {
    mapping.factorX = mapping.factorY = 1.0;
  } else if (spanX == 0.0) {
    mapping.factorX = mapping.factorY;
  } else if (spanY == 0.0) {
    mapping.factorY = mapping.factorX;
  }
  // An extremely small span can push the quotient to infinity.
  if (!std::isfinite(mapping.factorX) || !std::isfinite(mapping.factorY)) return std::nullopt;
  // A direction without extent puts the box's value on the area's middle pixel.
  mapping.originX = spanX == 0.0 && mapping.factorX > 0.0 ? xMin - pixelsX / 2.0 / mapping.factorX : xMin;
  mapping.originY = spanY == 0.0 && mapping.factorY > 0.0 ? yMin - pixelsY / 2.0 / mapping.factorY : yMin;
  return mapping;
}

}  // namespace vdm::graphics
