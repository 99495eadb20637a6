// SHAPEFILE, the kit's display reader of one shapefile bound to one drawing engine: the header
// check, the record index built by the first pass (drawing as it reads when asked), the later
// passes over the index, the colour, selection and extraction settings, and the coordinate and
// box queries. The reading half has no Qt in it, so the fuzz target builds it alone; the half
// that paints through GRAPHICS lives in shapedraw.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vdm::graphics {

class GRAPHICS;
class SHAPEHANDLE;

// Folded figure types of the index.
enum : long {
  kShapeNull = 0,
  kShapePoint = 1,
  kShapePolyline = 3,
  kShapePolygon = 5,
  kShapeMultipoint = 8,
  kShapeMultipatch = 31
};

struct SHAPEINDEXENTRY {
  long RECNO = 0;
  long TYPE = 0;
  std::uint64_t OFFSET = 0;
  std::uint64_t LENGTH = 0;
  double XMIN = 0.0, YMIN = 0.0, XMAX = 0.0, YMAX = 0.0;
  std::uint32_t COLOR = 0;
  long PARTS = 0;
};

// Query results: a box is {{Xmin, Ymin}, {Xmax, Ymax}} or empty; coordinates are a point,
// a list of points (multipoint) or a list of parts, or nothing (null figures and failures).
using ShapePoint = std::array<double, 2>;
using ShapePart = std::vector<ShapePoint>;
using ShapeBox = std::vector<ShapePoint>;
using ShapeCoords = std::variant<std::monostate, ShapePoint, ShapePart, std::vector<ShapePart>>;

// A figure's data decoded and checked against its length: part sizes that add up to the
// point count, and the points. Damaged data (counts beyond the bytes, part starts out of
// order or out of range) decodes to nothing.
struct DecodedFigure {
  std::vector<long> partSizes;
  std::vector<long> partTypes;  // multipatch only
  std::vector<ShapePoint> points;
};
bool decodeFigure(long type, std::span<const std::uint8_t> data, DecodedFigure& out);

// Where the reader sends a figure to draw; the painting half supplies one for the pass.
class ShapeFigureSink {
 public:
  virtual ~ShapeFigureSink() = default;
  // `color` is the figure's own colour, or kNoFigureColor when per-figure colours are off.
  virtual void drawFigure(long type, std::uint32_t color, std::span<const std::uint8_t> data) = 0;
};
constexpr std::uint32_t kNoFigureColor = 0xFFFFFFFFu;

class SHAPEFILE {
 public:
  // INIT: the target area starts as the engine's whole drawing area, passed in by the creator.
  SHAPEFILE(std::string key, SHAPEHANDLE* handle, GRAPHICS* graphics, std::string file, long areaWidth,
            long areaHeight);
  ~SHAPEFILE();
  SHAPEFILE(const SHAPEFILE&) = delete;
  SHAPEFILE& operator=(const SHAPEFILE&) = delete;

  bool READFILEHEADER();
  bool RUNSHAPEFIRST(bool draw, ShapeFigureSink* sink = nullptr);
  bool RUNSHAPEARRAY(ShapeFigureSink& sink);
  void DESTROY();

  // ---- drawing (shapedraw.cpp)
  bool PAINTSHAPEFIGURES();

  // ---- settings
  SHAPEFILE& SETSHAPESELECTBOX(double xMin, double yMin, double xMax, double yMax);
  SHAPEFILE& SETSHAPEUNSELECTBOX();
  bool TESTSELECTION(double xMin, double yMin, double xMax, double yMax) const;
  SHAPEFILE& SETSHAPESELECTAREA(double x, double y, double width, double height);
  SHAPEFILE& SETSHAPEUNSELECTAREA();
  SHAPEFILE& SETSHAPECOLORNORMAL();
  SHAPEFILE& SETSHAPECOLORTRANS();
  SHAPEFILE& SETSHAPECOLORRANDOM();
  SHAPEFILE& SETSHAPECOLORARRAY(const std::vector<std::uint32_t>& colors);
  std::uint32_t GETSHAPECOLOR(long position);
  SHAPEFILE& SETSHAPEEXTRACTREC(const std::vector<long>& positions, bool exclude = false);
  SHAPEFILE& SETSHAPEUNEXTRACTREC();
  bool TESTEXTRACTION(long position) const;

  // ---- queries
  SHAPEFILE& GETSHAPEFILEBOX(long& records, ShapeBox& box);
  SHAPEFILE& GETSHAPEFIGCOORDREC(long position, long& recNo, long& type, ShapeCoords& coords);
  SHAPEFILE& GETSHAPEFIGCOORDID(long recNo, long& position, long& type, ShapeCoords& coords);
  SHAPEFILE& GETSHAPEFIGBOXREC(long position, long& recNo, long& type, ShapeBox& box, long& parts);
  SHAPEFILE& GETSHAPEFIGBOXID(long recNo, long& position, long& type, ShapeBox& box, long& parts);

  const std::vector<SHAPEINDEXENTRY>& index() const { return index_; }
  // Where the last first pass found the main file damaged: the byte at which the record it could
  // not read whole begins. Nothing while that pass read the file to its end or has not run.
  std::optional<std::uint64_t> damagedAt() const { return damagedAt_; }
  // The index file the first pass would use: the main file's name with a trailing ".shp" of
  // any case turned into ".shx", looked up without regard to case; empty when there is none.
  static std::string indexFileFor(const std::string& shpPath);

  GRAPHICS* OGRAPHICS_ = nullptr;
  SHAPEHANDLE* OSHAPEHANDLE_ = nullptr;
  std::FILE* PFILEHANDLE_ = nullptr;
  long NSHAPETYPE_ = 0;
  std::uint64_t NRECORDS_ = 0;
  std::uint64_t NFILELENGTH_ = 0;
  int WFILL_ = 0;
  int WCOLORMODE_ = 0;
  std::string CKEY_;
  std::string CFILE_;
  double FAREAX_ = 0.0, FAREAY_ = 0.0, FAREAWIDTH_ = 0.0, FAREAHEIGHT_ = 0.0;
  bool LBOXSET_ = false;
  bool LSELECT_ = false;
  bool LEXTRACT_ = false;
  bool LEXTRACTEXCLUDE_ = false;
  bool LAREASET_ = false;
  bool LFIGURECOLOR_ = false;
  double R8VIEWXMIN_ = 0.0, R8VIEWYMIN_ = 0.0, R8VIEWXMAX_ = 0.0, R8VIEWYMAX_ = 0.0;
  double R8FILEXMIN_ = 0.0, R8FILEYMIN_ = 0.0, R8FILEXMAX_ = 0.0, R8FILEYMAX_ = 0.0;
  std::vector<std::uint32_t> ACOLORS_;
  std::vector<long> AEXTRACT_;

 private:
  bool readAt(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out);
  bool ensureIndex();
  bool findByPosition(long position) const { return position >= 1 && std::uint64_t(position) <= NRECORDS_; }
  long findByRecNo(long recNo) const;
  bool readFigure(const SHAPEINDEXENTRY& entry, std::vector<std::uint8_t>& data);
  bool readCoords(const SHAPEINDEXENTRY& entry, ShapeCoords& coords);
  bool drawEntry(long position, SHAPEINDEXENTRY& entry, std::span<const std::uint8_t> data, ShapeFigureSink& sink);
  std::uint64_t realSize_ = 0;
  std::vector<SHAPEINDEXENTRY> index_;
  std::optional<std::uint64_t> damagedAt_;
};

// Seeds the generator of random shape colours. Without a call, the first random colour seeds it
// from the time of day, so each run of the program colours a drawing differently.
void seedShapeColors(std::uint32_t seed);
// Width and height of a main file's header box; true when both differ from 0.
bool GETSHAPESIZE(const std::string& file, double& width, double& height);
// True when the file starts with a whole main-file header, whatever it holds after it.
bool ISSHAPEFILE(const std::string& file);

// How a view box lies on a target area of `width` x `height` pixels: pixels per world unit in x
// and y, and the world point on the area's lower-left pixel.
struct ViewMapping {
  double factorX = 0.0;
  double factorY = 0.0;
  double originX = 0.0;
  double originY = 0.0;
};
// A box with extent both ways fills the area, x and y scaled on their own. A box without height
// takes the scale of its width and lies across the middle of the area, one without width likewise
// upright; a single point lies in the middle, a pixel a world unit. Nothing for a box with a
// negative extent or a value that is not finite.
std::optional<ViewMapping> mapViewBox(double xMin, double yMin, double xMax, double yMax, double width, double height);
// The first four bytes as a big-endian signed 32-bit number; 0 when fewer are given.
long GCHBIGENDTOL(std::span<const std::uint8_t> bytes);
long GCHBIGENDTOL(const std::string& bytes);
// Coordinates of a decoded figure in the shape the queries return.
ShapeCoords coordsOf(long type, const DecodedFigure& figure);

}  // namespace vdm::graphics
