// The run from a shapefile into a shapefile.
#include "filetrans/shaperun.h"

#include <proj.h>

#include <chrono>

#include "filetrans/dbasereader.h"
#include "filetrans/runfiles.h"
#include "filetrans/valueorder.h"
#include "helpers/numbers.h"
#include "objectfiles/shapecopy.h"
#include "objectfiles/shaperecords.h"
#include "objectfiles/tempobject.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::filetrans {

namespace {

using objectfiles::Conversion;
using objectfiles::ShapeRecords;

// Points transformed between two looks at the clock. The record loop also looks once per record;
// this count keeps the window alive inside a single record with very many points.
constexpr long kPointsPerClockLook = 1024;

std::string withDetail(std::string text, const std::string& detail) {
  const auto mark = text.find('#');
  return mark == std::string::npos ? text + " " + detail : text.replace(mark, 1, detail);
}

// One run, used once: go() opens the files, takes the records through transformPoint into the
// target and then finishes or discards it. Steps report trouble through failure_, and go() alone
// decides from it and result_.stopped how the run ends. The options, texts, folders and host are
// held by reference and must outlive the object.
class ShapeRun {
 public:
  ShapeRun(FileOptions& o, const RunTexts& t, const RunFolders& folders, RunHost& host)
      : o_(o), t_(t), folders_(folders), host_(host), target_(o.targetPath) {}
  RunResult go();

 private:
  bool openFiles();
  void endEarly();
  void closeProtocol();
  void tick();
  bool transformPoint(double& x, double& y, double& z, bool withZ);
  void records();
  bool sourceChanged() const;
  void finishTarget();
  void protocolLine(const std::string& line) {
    if (protocolOpen_) protocol_.writeLine(line);
  }
  // Keeps the first reason only, so a later step that fails as a consequence cannot hide the
  // cause.
  void fail(const std::string& text) {
    if (failure_.empty()) failure_ = text;
  }
  std::string progress() const { return t_[kTextPoint] + ": " + std::to_string(points_); }

  FileOptions& o_;
  const RunTexts& t_;
  const RunFolders& folders_;
  RunHost& host_;
  ProtocolFile protocol_;
  bool protocolOpen_ = false;
  ShapeRecords source_;
  // Taken while the files are opened and compared once the records are through.
  std::vector<std::pair<std::string, FileStamp>> sourceStamps_;  // the main file, its index and companions
  objectfiles::ShapeCopyTarget target_;
  RunResult result_;
  std::string failure_;
  long points_ = 0;
  long record_ = 0;  // the record whose points are transformed, counted from 1 in the file's order
  long sinceClockLook_ = 0;
  // Starts true so that the first transformed point is shown at once, without waiting for a
  // display tick.
  bool displayDue_ = true;
  // Both are kept in the order the systems show their values: the source before its scaling, the
  // target after its own.
  PointValues asRead_, written_;
  RunScaling scaling_;
  ValueOrder sourceOrder_, targetOrder_;
  RunClock clock_;
};

// Makes every check that needs no target file before one is created, so a refusal here leaves an
// existing target alone. Each refusal must go through showError, because endEarly takes the reason
// from the host's lastError.
bool ShapeRun::openFiles() {
  if (o_.notationSource != 0 || o_.notationTarget != 0) {
    host_.showError(t_[kTextNotationWithShape], {});
    return false;
  }
  for (const std::string* path : {&o_.sourcePath, &o_.targetPath}) {
    if (lowerExtension(*path) != ".shp") {
      host_.showError(*path + ": " + t_[kTextShapeExtension], {});
      return false;
    }
  }
  if (sameFile(o_.sourcePath, o_.targetPath)) {
    host_.showError(t_[kTextSameFile], {});
    return false;
  }
  // Pairs of a companion file's path beside the source and the suffix it keeps. Together with
  // target_.finalName the suffix gives the name the copy will have, which is what the checks below
  // must look at.
  const auto companions = objectfiles::ShapeCopyTarget::companions(o_.sourcePath);
  // No file the copy writes may be a link: the copy would replace the link, not what it names.
  std::string link = linkedTarget(o_.targetPath, {".shx", ".dbf", ".prj"});
  for (const auto& [path, suffix] : companions) {
    if (link.empty() && isSymbolicLink(target_.finalName(suffix))) link = target_.finalName(suffix);
  }
  if (!link.empty()) {
    host_.showError(linkRefused(t_, link), {});
    return false;
  }
  // Every file the copy replaces must be one the user may write.
  std::string protectedFile = writeProtectedTarget(o_.targetPath, {".shx", ".dbf", ".prj"});
  for (const auto& [path, suffix] : companions) {
    if (protectedFile.empty() && writeProtected(target_.finalName(suffix))) protectedFile = target_.finalName(suffix);
  }
  if (!protectedFile.empty()) {
    host_.showError(protectedFile + ": " + t_[kTextTargetWriteProtected], {});
    return false;
  }
  const std::string& path = o_.sourcePath;
  // Stamped before the source is opened, so that a change made at any moment after this shows up
  // in sourceChanged. The index can join only after open(), which tells whether one is used.
  sourceStamps_.emplace_back(path, stampOf(path));
  for (const auto& companion : companions) sourceStamps_.emplace_back(companion.first, stampOf(companion.first));
  switch (source_.open(path, true)) {
    case ShapeRecords::Open::Ok:
      break;
    case ShapeRecords::Open::CannotOpen:
      host_.showError(path + ": " + t_[kTextCannotOpen] + " (" + systemErrorText(source_.readError()) + ")", {});
      return false;
    case ShapeRecords::Open::TooShort:
      host_.showError(path + ": " + t_[kTextReadFailed], {});
      return false;
    case ShapeRecords::Open::NotAShapefile:
      host_.showError(path + ": " + withDetail(t_[kTextDamagedShape], "0"), {});
      return false;
    case ShapeRecords::Open::Damaged:
      host_.showError(path + ": " + withDetail(t_[kTextDamagedShape], std::to_string(source_.damagedAt())), {});
      return false;
    case ShapeRecords::Open::IndexDamaged:
      host_.showError(
          source_.indexPath() + ": " + withDetail(t_[kTextDamagedShape], std::to_string(source_.damagedAt())), {});
      return false;
  }
  if (source_.indexed()) sourceStamps_.emplace_back(source_.indexPath(), stampOf(source_.indexPath()));
  // The table is copied as it is: a damaged one would give a target whose records have no rows.
  for (const auto& [table, suffix] : companions) {
    // The suffix is compared in lower case because it keeps the spelling of the file: a ".DBF" is
    // checked as well.
    std::string low = suffix;
    for (char& ch : low) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch);
    if (low != ".dbf") continue;
    // A table that cannot be checked is refused like a damaged one, with a text of its own. For
    // the other outcomes 0 stands for no damage.
    const int damage =
        table::checkTable(table) == table::TableDamage::CannotCheck ? kTextTableRecordLength : tableDamageText(table);
    if (damage != 0) {
      host_.showError(table + ": " + t_[damage], {});
      return false;
    }
  }
  return true;
}

// A file that vanished, appeared, or has another size or modification time counts as changed; its
// content is not compared.
bool ShapeRun::sourceChanged() const {
  for (const auto& [path, stamp] : sourceStamps_) {
    if (stampOf(path) != stamp) return true;
  }
  return false;
}

// A run whose files did not open: the protocol keeps the reason, nothing else is touched.
void ShapeRun::endEarly() {
  // Read before the protocol is closed: closeProtocol may show an error of its own, which could
  // take the place of the reason.
  const std::string reason = host_.lastError();
  if (protocolOpen_) {
    // An empty line sets this run apart from earlier ones in a protocol that is being continued.
    if (protocol_.size() > 0) protocol_.write("\r\n");
    protocol_.writeLine(reason);
  }
  closeProtocol();
  result_.failed = true;
  result_.message = reason;
}

void ShapeRun::closeProtocol() { closeRunProtocol(protocol_, protocolOpen_, host_, t_, folders_.protocol); }

void ShapeRun::tick() {
  // Only ever sets the flag. transformPoint clears it when it displays, so a tick that passes
  // between two points is not lost but serves the next one.
  if (clock_.tick(host_)) displayDue_ = true;
}

// Transforms one point in place. The order is fixed: file order to shown order, source scaling,
// library, target scaling, back to file order. On failure x, y and z keep their values, the reason
// is in failure_, and the false return makes the record count as refused.
bool ShapeRun::transformPoint(double& x, double& y, double& z, bool withZ) {
  if (++sinceClockLook_ >= kPointsPerClockLook) {
    sinceClockLook_ = 0;
    tick();
  }
  const Selection& q = o_.sourceSelection;
  const Selection& s = o_.targetSelection;
  // The shapefile's X is the easting, its Y the northing; the library takes them as the system shows them.
  PointValues in{.x = x, .y = y, .h = withZ ? z : 0.0, .notation = {}};
  // Scaling and display both work in the order the system shows, so the turn comes first. asRead_
  // is taken before the factors are applied, as the display is to show the point as it stands in
  // the file.
  sourceOrder_.toShown(in.x, in.y);
  asRead_ = in;
  scaling_.source.apply(in.x, in.y);
  PointValues out;
  // Records with heights carry them through whatever the mode; others are plane.
  const bool ok =
      withZ ? coordtrans3dex(in.x, in.y, {}, in.h, q.system, q.reference, q.unit, q.strip, q.withoutStrip, out.x, out.y,
                             out.notation, out.h, s.system, s.reference, s.unit, s.strip, s.withoutStrip)
            : coordtransex(in.x, in.y, {}, q.system, q.reference, q.unit, q.strip, q.withoutStrip, out.x, out.y,
                           out.notation, s.system, s.reference, s.unit, s.strip, s.withoutStrip);
  if (!ok) {
    std::string reason;
    geterrorcode(reason);
    // The hint gets the point both ways: as the file holds it, and as the library was given it,
    // turned and scaled.
    const PointValues read{.x = x, .y = y, .h = in.h, .notation = {}};
    reason = withOrderHint(std::move(reason), o_, t_, read, in);
    // Named by its record, as the file counts its points.
    fail(t_[kTextPoint] + " " + std::to_string(record_) + ": " + reason);
    return false;
  }
  // Counted only after the library accepted the point, so the end message never includes the one
  // that failed.
  ++points_;
  scaling_.target.apply(out.x, out.y);
  if (!withZ) out.h = 0.0;
  // Kept before the turn back into file order, since the window's fields take the values as the
  // target system shows them.
  written_ = out;
  targetOrder_.toFile(out.x, out.y);
  x = out.x;
  y = out.y;
  z = out.h;
  if (displayDue_) {
    displayDue_ = false;
    host_.display(asRead_, written_, progress());
  }
  return true;
}

// Copies record by record until the end of the source. An early return leaves its cause in
// failure_ or result_.stopped, and target_.finish is then skipped.
void ShapeRun::records() {
  scaling_ = runScaling(o_, t_, true, true);
  sourceOrder_ = ValueOrder(o_.sourceSelection);
  targetOrder_ = ValueOrder(o_.targetSelection);
  // Factors that were replaced do not stop the run; the note goes to the protocol and the window
  // before the first record.
  if (!scaling_.note.empty()) {
    protocolLine(scaling_.note);
    host_.showError(scaling_.note, {});
  }

  const objectfiles::PointEdit edit = [this](double& x, double& y, double& z, bool withZ) {
    return transformPoint(x, y, z, withZ);
  };
  objectfiles::ShapeBox fileBox, box;
  std::vector<char> content;
  std::int32_t number = 0;
  bool hinted = false;
  for (;;) {
    // Events run inside tick, so the stop request is read right after it. A stop asked for during
    // a record takes effect only when that record is done, because transformPoint looks at the
    // clock but not at the request.
    tick();
    if (host_.stopRequested()) {
      result_.stopped = true;
      return;
    }
    const ShapeRecords::Next next = source_.next(number, content);
    if (next == ShapeRecords::Next::End) break;
    if (next == ShapeRecords::Next::Damaged || next == ShapeRecords::Next::IndexDamaged) {
      const std::string& file = next == ShapeRecords::Next::Damaged ? o_.sourcePath : source_.indexPath();
      fail(file + ": " + withDetail(t_[kTextDamagedShape], std::to_string(source_.damagedAt())));
      return;
    }
    if (next != ShapeRecords::Next::Record) {
      // Shorter than its header says: damaged, not at its end.
      const std::string reason =
          next == ShapeRecords::Next::ReadFailed ? " (" + systemErrorText(source_.readError()) + ")" : "";
      fail(o_.sourcePath + ": " + t_[kTextReadFailed] + reason);
      return;
    }
    // Counts empty records too, so the number in a message is the record's place in the file. It
    // is separate from number, which the reader delivers and the target gets back unchanged.
    ++record_;
    // An empty record has nothing to transform but is still appended below; leaving it out would
    // shift the records against the rows of the table, which is copied as it is.
    if (!content.empty()) {
      // Four bytes are needed to read the type. A shorter record counts as type 0 here, which only
      // keeps the hint about heights away; transformRecord still judges the record itself.
      const std::int32_t type = content.size() >= 4 ? objectfiles::readLe32(content.data()) : 0;
      // Said once per run, at the first record that has a shape but no heights although a 3D run
      // was chosen. The run goes on and treats such records as plane.
      if (!hinted && o_.threeD && type != 0 && !objectfiles::shapeTypeHasZ(type)) {
        hinted = true;
        host_.showError(t_[kTextNoShapeHeights], {});
      }
      switch (objectfiles::transformRecord(content, edit, box)) {
        case objectfiles::RecordEdit::Done:
          break;
        case objectfiles::RecordEdit::Damaged:
          fail(o_.sourcePath + ": " + withDetail(t_[kTextDamagedShape], std::to_string(source_.recordAt())));
          return;
        case objectfiles::RecordEdit::UnknownType:
          fail(o_.sourcePath + ": " + withDetail(t_[kTextUnusableShapeType], std::to_string(type)));
          return;
        // The edit returned false, so transformPoint has already put the reason into failure_.
        case objectfiles::RecordEdit::Refused:
          return;
      }
      // The box of the whole file is known only after the last record, which is why it is gathered
      // here and handed over in finish.
      fileBox.widen(box);
    }
    const Conversion c = target_.append(number, content);
    if (!c.ok()) {
      fail(withDetail(t_[c.text], c.detail));
      return;
    }
  }
  const Conversion c = target_.finish(fileBox);
  if (!c.ok()) fail(t_[c.text] + ": " + c.detail);
}

// Projection and companion files, then the names.
void ShapeRun::finishTarget() {
  // Passes the outcome on and records a failure on the way. The first failed step ends the method,
  // so commit is reached only when everything before it worked.
  auto check = [&](const Conversion& c) {
    if (!c.ok()) fail(t_[c.text] + ": " + c.detail);
    return c.ok();
  };
  const std::string wkt = projectionText(o_.targetSelection);
  // No projection text is no failure: the user and the protocol are told, and the shapefile is
  // finished without writing one.
  if (wkt.empty()) {
    host_.showError(t_[kTextNoProjectionFile], {});
    protocolLine(t_[kTextNoProjectionFile]);
  } else if (!check(target_.writeProjection(wkt))) {
    return;
  }
  for (const auto& [path, suffix] : objectfiles::ShapeCopyTarget::companions(o_.sourcePath)) {
    if (protocolOpen_) {
      protocol_.write(std::string(20, '-') + "\r\n" + path + "\r\n   -->\r\n" + target_.finalName(suffix) + "\r\n");
    }
    if (!check(target_.copyCompanion(path, suffix))) return;
  }
  // Must stay last, as it gives the files their final names. Its result needs no look here, since
  // check has left any failure for go() to find.
  check(target_.commit());
}

// Opens the protocol before the files, so that the reason of a refused start can be written to it.
// A protocol that does not open does not stop the run; closeProtocol reports it at the end.
RunResult ShapeRun::go() {
  protocolOpen_ = protocol_.open(folders_.protocol);
  if (!openFiles()) {
    endEarly();
    return result_;
  }
  result_.started = true;
  // From here on no path may return early: the window is unlocked and the protocol closed only at
  // the end of this method.
  host_.access(false);
  if (protocolOpen_) {
    if (protocol_.size() > 0) protocol_.write("\r\n");
    protocol_.write(host_.protocolHeader());
  }
  if (source_.indexed()) protocolLine(t_[kTextShapeSideFile] + ": " + source_.indexPath());
  // A source table reaches the target later, as a companion in finishTarget. The target is
  // therefore told at opening whether there is none, and a ".dbf" of its own is named in the
  // protocol only then.
  bool sourceTable = false;
  for (const auto& [path, suffix] : objectfiles::ShapeCopyTarget::companions(o_.sourcePath)) {
    std::string low = suffix;
    for (char& ch : low) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch);
    sourceTable = sourceTable || low == ".dbf";
  }
  const Conversion opened = target_.open(source_.header(), !sourceTable);
  if (!opened.ok()) {
    fail(t_[opened.text] + ": " + opened.detail);
  } else {
    protocolLine(t_[kTextShapeSideFile] + ": " + target_.finalName(".shx"));
    if (!sourceTable) protocolLine(t_[kTextShapeSideFile] + ": " + target_.finalName(".dbf"));
    records();
  }
  // Asked after the last record and before finishTarget, so a target built from a source that
  // changed meanwhile is discarded instead of getting its final names.
  if (failure_.empty() && !result_.stopped && sourceChanged()) fail(o_.sourcePath + ": " + t_[kTextSourceChanged]);
  if (failure_.empty() && !result_.stopped) finishTarget();
  // Shown whatever the clock says, so the window ends on the last point and the full count rather
  // than on those of the last tick.
  host_.display(asRead_, written_, progress());
  result_.points = points_;
  std::string message = endMessage(t_, points_);
  // A stop gets a failure text so that it takes the discarding branch below. There failed stays
  // false for it while errors becomes 1, so callers can tell a stopped run from a failed one. The
  // message joins both parts, such as "2 points transformed, " and the reason.
  if (failure_.empty() && result_.stopped) failure_ = t_[kTextCancelled];
  if (failure_.empty() && points_ == 0) {
    // A copy that found no point at all is no success.
    host_.showError(message, {});
  } else if (failure_.empty()) {
    host_.showSuccess(message);
    host_.sound(kSoundAsterisk);
  } else {
    // A stopped or failed run leaves the target as it was before: never half a shapefile.
    target_.discard();
    message += ", " + failure_;
    result_.failed = !result_.stopped;
    result_.errors = 1;
    host_.showError(message, kSoundHand);
  }
  result_.message = message;
  protocolLine(message);
  host_.access(true);
  // Closed after the end message has been written to it. Closing may itself show an error, which
  // leaves the message and result already set untouched.
  closeProtocol();
  return result_;
}

}  // namespace

// The ESRI form of the system's WKT, found through its EPSG code: 4326 is looked up as
// "EPSG:4326". Empty when the system has no code, PROJ does not know it, or it cannot be written
// in that form.
std::string projectionText(const Selection& target) {
  int code = 0;
  if (!getzelkor2epsg(target.system, target.reference, target.unit, target.strip, target.withoutStrip, code)) return {};
  PJ_CONTEXT* ctx = proj_context_create();
  std::string wkt;
  if (PJ* crs = proj_create(ctx, ("EPSG:" + std::to_string(code)).c_str())) {
    // The text belongs to the PROJ object and goes with it, so it is copied before proj_destroy.
    // The context is released last, since the object was created in it.
    if (const char* text = proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, nullptr)) wkt = text;
    proj_destroy(crs);
  }
  proj_context_destroy(ctx);
  return wkt;
}

// The run object lives for this one call, so the references it holds stay valid throughout, and
// its protocol and target objects are gone on return.
RunResult runShapeToShape(FileOptions& options, const RunTexts& texts, const RunFolders& folders, RunHost& host) {
  return ShapeRun(options, texts, folders, host).go();
}

}  // namespace vdm::filetrans
