// The file run driver.
#include "filetrans/filerun.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "filetrans/csvwriter.h"
#include "filetrans/dbasereader.h"
#include "filetrans/dbasewriter.h"
#include "filetrans/gpxwriter.h"
#include "filetrans/kmlwriter.h"
#include "filetrans/linefilter.h"
#include "filetrans/objectpoints.h"
#include "filetrans/protocollines.h"
#include "filetrans/readerchoice.h"
#include "filetrans/runfiles.h"
#include "filetrans/shaperun.h"
#include "filetrans/targettext.h"
#include "filetrans/textwriter.h"
#include "filetrans/valueorder.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "objectfiles/generatesource.h"
#include "objectfiles/objecttargets.h"
#include "objectfiles/shapesource.h"
#include "objectfiles/shapetarget.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::filetrans {

namespace {

// Records between two looks at the clock: cheap enough per record, fine enough for 40 ms.
constexpr long kRecordsPerClockLook = 64;
// Records read ahead and transformed together; a few thousand keep PROJ's array call busy and
// the memory of a run flat.
constexpr std::size_t kRecordsPerBlock = 4096;
constexpr int kGeographicSystem = 6;
constexpr int kWgs84Reference = 10;

bool gRunActive = false;

bool isObjectFormat(SourceFormat f) { return f == SourceFormat::Shape || f == SourceFormat::Generate; }
bool isObjectFormat(TargetFormat f) { return f == TargetFormat::Shape || f == TargetFormat::Generate; }

// Error lines go to the protocol and, when asked, into a text target. While records are read
// ahead, their readers' lines wait in `deferred` until the record's turn comes.
class RunErrors : public ErrorSink {
 public:
  RunErrors(ProtocolFile& protocol, bool protocolOpen) : protocol_(protocol), protocolOpen_(protocolOpen) {}
  void errorLine(const std::string& line) override {
    if (deferred != nullptr) {
      deferred->push_back(line);
      return;
    }
    deliver(line);
  }
  void deliver(const std::string& line) {
    if (writer != nullptr) writer->errorLine(line);
    if (protocolOpen_) protocol_.writeLine(line);
  }
  PointWriter* writer = nullptr;
  std::vector<std::string>* deferred = nullptr;

 private:
  ProtocolFile& protocol_;
  bool protocolOpen_;
};

// One record read ahead of its transformation and writing: what the loop needs to handle it later
// exactly as if it had just been read.
struct AheadRecord {
  enum class Kind { Record, Stop, End } kind = Kind::Record;
  int code = kPointRead;
  long line = 0;       // the line counter its reader was given
  PointValues point;   // as read: the easting, then the northing
  PointValues scaled;  // in the library's order, after the source factors and summands
  struct {
    double x = 0.0, y = 0.0, h = 0.0;
  } result;  // the block transformation's, when done
  bool done = false;
  std::string errorText;
  RecordTexts record;
  std::size_t firstError = 0;  // its reader's error lines in the deferred lines
  std::size_t endError = 0;
};

// A point copied from record to record: its notation only where one side holds one, as no point
// of a numeric run does (a string's assignment costs more than the three numbers).
void copyPoint(const PointValues& from, PointValues& to) {
  to.x = from.x;
  to.y = from.y;
  to.h = from.h;
  if (!from.notation.empty() || !to.notation.empty()) to.notation = from.notation;
}

bool withoutTexts(const RecordTexts& r) {
  return r.before.empty() && r.between1.empty() && r.between2.empty() && r.after.empty() && r.pointName.empty() &&
         r.pointDescription.empty();
}

class Run {
 public:
  Run(FileOptions& options, const RunTexts& texts, const RunFolders& folders, RunHost& host, const LineFilter& filter)
      : o_(options),
        t_(texts),
        folders_(folders),
        host_(host),
        filter_(filter),
        typedSeparator_(options.sourceSeparator) {}
  // The caller's options keep the separator as it was typed, and know no source's code page.
  ~Run() {
    o_.sourceSeparator = typedSeparator_;
    o_.eightBitSource = false;
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  RunResult go();

 private:
  bool openSource();
  bool openTarget();
  bool appendingText(TargetText& text);
  void failOpening(const std::string& path, int text, const std::string& reason = {});
  void endEarly();
  void finishTarget();
  void loop();
  void showRunError(const std::string& text);
  std::string progress(long counter) const;
  void showProgress();
  bool transform(const PointValues& in, PointValues& out);
  std::size_t readAhead(std::size_t limit, long& pass, PointValues& point);
  void transformAhead(std::size_t count);
  bool handle(AheadRecord& a, PointValues& transformed);
  void tick();
  bool objectsIn();
  bool objectsOut();
  bool objectTextOut(objectfiles::ConversionHost& host);
  void objectFailure(const objectfiles::Conversion& c, const std::string& path);
  bool targetProtected();
  void checkSourceUnchanged();
  void closeProtocol();

  FileOptions& o_;
  const RunTexts& t_;
  const RunFolders& folders_;
  RunHost& host_;
  const LineFilter& filter_;
  const std::string typedSeparator_;
  RunResult result_;

  ProtocolFile protocol_;
  bool protocolOpen_ = false;
  FileStamp sourceStamp_;
  SourceFile source_;
  TargetFile target_;
  TemporaryObjectFile temporary_;
  RecordTexts record_;
  std::unique_ptr<RunErrors> errors_;
  std::unique_ptr<PointReader> reader_;
  std::unique_ptr<PointWriter> writer_;
  ObjectCursor cursor_;
  std::unique_ptr<objectfiles::ShapeTarget> shapeTarget_;
  bool objectTextTarget_ = false;  // a Generate, KML or GPX target written from the objects

  bool objectMode_ = false;
  bool settingRefused_ = false;  // a setting was refused before the run
  bool directKmlGpx_ = false;
  bool lineBased_ = true;
  std::string label_;
  long pointCounter_ = 0;
  // Points read so far, refused and outside the value window too: a refused point's place in a
  // source whose points do not stand one a line, counted as its reader counts them.
  long placeCounter_ = 0;
  long lineCounter_ = 0;
  long errorCount_ = 0;
  bool headerWritten_ = false;
  bool displayDue_ = true;
  bool extraShown_ = false;
  std::string pending_;
  std::string failure_;  // a file that could not be read or written ends the run with this
  PointValues asRead_;
  PointValues target_point_;
  bool transformedAny_ = false;  // target_point_ holds a computed point
  // Scaling of both sides, read once per run.
  RunScaling scaling_;
  // Both sides' order of values in the library, read once per run.
  ValueOrder sourceOrder_, targetOrder_;
  std::vector<AheadRecord> ahead_;
  std::vector<std::string> deferredErrors_;
  std::vector<double> blockX_, blockY_, blockH_;
  std::vector<unsigned char> blockDone_;
  std::vector<std::size_t> blockIndex_;
  BlockRequest blockRequest_;  // both sides' selections, filled once per run
  BlockWorkspace blockWorkspace_;
  RunClock clock_;
};

void Run::failOpening(const std::string& path, int text, const std::string& reason) {
  std::string message = path + (text == kTextDBaseExtension ? " " : ": ") + t_[text];
  if (!reason.empty()) message += " (" + reason + ")";
  host_.showError(message, {});
}

bool Run::openSource() {
  const std::string& path = o_.sourcePath;
  switch (o_.source) {
    case SourceFormat::None:
      return true;
    case SourceFormat::Shape:
    case SourceFormat::Generate:
      if (lowerExtension(path) != (o_.source == SourceFormat::Shape ? ".shp" : ".gen")) {
        failOpening(path, o_.source == SourceFormat::Shape ? kTextShapeExtension : kTextGenerateExtension);
        return false;
      }
      break;
    case SourceFormat::DBase:
      if (lowerExtension(path) != ".dbf") {
        failOpening(path, kTextDBaseExtension);
        return false;
      }
      break;
    default:
      break;
  }
  if (o_.target != TargetFormat::None && sameFile(path, o_.targetPath)) {
    // A link or another spelling of the target must never let the target empty its source.
    host_.showError(t_[kTextSameFile], {});
    return false;
  }
  if (o_.source == SourceFormat::DBase) {
    std::string message;
    reader_ = openDBaseSource(o_, t_, record_, *errors_, message);
    if (!reader_) host_.showError(message, {});
    return reader_ != nullptr;
  }
  const bool textSource = o_.source == SourceFormat::Text || o_.source == SourceFormat::Csv;
  if (!textSource && !isObjectFormat(o_.source)) {
    failOpening(path, kTextFormatNotAvailable);
    return false;
  }
  std::string reason;
  switch (source_.open(path, textSource, reason)) {
    case SourceFile::Open::Ok:
      break;
    case SourceFile::Open::NotRegular:
      failOpening(path, kTextNotRegularFile);
      return false;
    case SourceFile::Open::Empty:
      failOpening(path, kTextEmptyFile);
      return false;
    case SourceFile::Open::WideText: {
      std::string text = t_[kTextWideTextSource];
      if (const auto mark = text.find('#'); mark != std::string::npos) text.replace(mark, 1, reason);
      host_.showError(path + ": " + text, {});
      return false;
    }
    case SourceFile::Open::CannotOpen:
      failOpening(path, kTextCannotOpen, reason);
      return false;
  }
  // The separator is typed in UTF-8; every reader, and a CSV target that copies the source's
  // fields, meets it in an 8-bit source as that source's code page holds it. The readers cut such a
  // source a byte a character, its 0xA0 a blank.
  o_.eightBitSource = source_.eightBit();
  if (o_.eightBitSource) o_.sourceSeparator = separatorInAnsi(o_.sourceSeparator);
  if (isObjectFormat(o_.source)) {
    // Read through the temporary object file once it exists (objectsIn).
    reader_ = std::make_unique<TempPointReader>(cursor_, o_, record_);
    return true;
  }
  // Without a filter of the caller's own the run filters by its options.
  const LineFilter filter = filter_ ? filter_ : makeLineFilter(o_, record_);
  reader_ = makePointReader(o_, source_.file(), source_.startPosition(), t_, record_, *errors_, filter);
  return true;
}

bool Run::openTarget() {
  const std::string& path = o_.targetPath;
  const std::string ext = lowerExtension(path);
  if (o_.target != TargetFormat::None && targetProtected()) return false;
  switch (o_.target) {
    case TargetFormat::None:
      return true;
    case TargetFormat::Shape:
    case TargetFormat::Generate:
    case TargetFormat::Kml:
    case TargetFormat::Gpx: {
      static constexpr struct {
        TargetFormat format;
        const char* extension;
        int text;
      } kObjectTargets[] = {{TargetFormat::Shape, ".shp", kTextShapeExtension},
                            {TargetFormat::Generate, ".gen", kTextGenerateExtension},
                            {TargetFormat::Kml, ".kml", kTextKmlExtension},
                            {TargetFormat::Gpx, ".gpx", kTextGpxExtension}};
      for (const auto& row : kObjectTargets) {
        if (row.format == o_.target && ext != row.extension) {
          failOpening(path, row.text);
          return false;
        }
      }
      break;
    }
    case TargetFormat::DBase:
      if (ext != ".dbf") {
        failOpening(path, kTextDBaseExtension);
        return false;
      }
      break;
    default:
      break;
  }
  if (o_.target == TargetFormat::Shape) {
    shapeTarget_ = std::make_unique<objectfiles::ShapeTarget>(path);
    writer_ = std::make_unique<TempPointWriter>(cursor_, o_);
    return true;
  }
  if (objectMode_ && o_.target != TargetFormat::Text && o_.target != TargetFormat::Csv &&
      o_.target != TargetFormat::DBase) {
    // Written from the transformed objects once the point loop is through. A table takes the
    // points of an object source through its own writer, as text and CSV do: appending them to
    // the objects being read would never reach their end.
    if (!target_.open(path, false)) {
      failOpening(path, kTextCannotOpen, target_.failure());
      return false;
    }
    objectTextTarget_ = true;
    writer_ = std::make_unique<TempPointWriter>(cursor_, o_);
    return true;
  }
  if (o_.target == TargetFormat::DBase) {
    std::string message;
    writer_ = openDBaseTarget(o_, t_, dynamic_cast<const DBaseReader*>(reader_.get()), message);
    if (!writer_) host_.showError(message, {});
    errors_->writer = writer_.get();
    return writer_ != nullptr;
  }
  const bool xmlTarget = directKmlGpx_;
  if (o_.target != TargetFormat::Text && o_.target != TargetFormat::Csv && !xmlTarget) {
    failOpening(path, kTextFormatNotAvailable);
    return false;
  }
  TargetText text(o_, source_.eightBit());
  if (o_.extendTarget && !xmlTarget && !appendingText(text)) return false;
  // A KML or GPX document is whole or nothing: it is never extended by a second document.
  if (!target_.open(path, o_.extendTarget && !xmlTarget)) {
    failOpening(path, kTextCannotOpen, target_.failure());
    return false;
  }
  if (o_.target == TargetFormat::Kml && xmlTarget) {
    writer_ = std::make_unique<KmlPointWriter>(target_, o_, record_, gSprache == "ger");
  } else if (xmlTarget) {
    writer_ = std::make_unique<GpxPointWriter>(target_, o_, record_, gSprache == "ger");
  } else if (o_.target == TargetFormat::Csv) {
    writer_ = std::make_unique<CsvTargetWriter>(target_, o_, record_, text);
  } else {
    writer_ = std::make_unique<TextTargetWriter>(target_, o_, record_, text);
  }
  errors_->writer = writer_.get();
  return true;
}

// A text or CSV target that is appended to stays in the one encoding it has: `text` becomes its
// encoding, or the run is refused, naming why, and the target left as it was.
bool Run::appendingText(TargetText& text) {
  std::string wide;
  const TargetBytes existing = existingTargetBytes(o_.targetPath, wide);
  if (existing == TargetBytes::None) return true;
  if (existing == TargetBytes::Wide) {
    host_.showError(o_.targetPath + ": " + withArgument(t_[kTextAppendWideTarget], wide), {});
    return false;
  }
  text = TargetText(o_, source_.eightBit(), source_.beyondAscii(), existing == TargetBytes::Utf8);
  switch (text.refusal()) {
    case TargetText::Refusal::None:
      return true;
    case TargetText::Refusal::SourceText:
      failOpening(o_.targetPath, kTextAppendUtf8Text);
      return false;
    case TargetText::Refusal::Separator:
      host_.showError(o_.targetPath + ": " + withArgument(t_[kTextAppendSeparator], o_.targetSeparator), {});
      return false;
  }
  return false;
}

// A run read through: the target gets its end, and the run's count of points and errors is shown
// and kept in the protocol; a target that cannot be finished leaves the run a failure.
void Run::finishTarget() {
  if (directKmlGpx_ && headerWritten_) writer_->trailer();
  showProgress();
  if (!writer_->finish()) {
    failure_ = o_.targetPath + ": " + t_[kTextWriteFailed] + " (" + writer_->writeFailure() + ")";
    return;
  }
  std::string message = endMessage(t_, pointCounter_);
  if (errorCount_ > 0) {
    message += ", " + std::to_string(errorCount_) + " " + t_[errorCount_ == 1 ? kTextOneError : kTextErrors];
    host_.showError(message, {});
  } else if (pointCounter_ == 0) {
    // A run that found no point at all is no success, even without an error line.
    host_.showError(message, {});
  } else {
    host_.showSuccess(message);
  }
  if (protocolOpen_) protocol_.writeLine(message);
  result_.message = message;
}

// A run whose files did not all open: the protocol keeps the reason, nothing else is touched.
void Run::endEarly() {
  if (protocolOpen_) {
    if (protocol_.size() > 0) protocol_.write("\r\n");
    // A setting refused before the run names the pair it was refused for, as a run's block
    // does: in a batch of several pairs the user sees which one to mend.
    if (settingRefused_) {
      const std::string block = host_.protocolHeader();
      protocol_.write(block.empty() ? protocolFilePair(o_.sourcePath, o_.targetPath) : block);
    }
    protocol_.writeLine(host_.lastError());
  }
  const std::string reason = host_.lastError();
  closeProtocol();
  source_.close();
  if (writer_) writer_->abandon();
  target_.discard();
  temporary_.close();
  result_.failed = true;
  result_.message = reason;
}

// A protocol that could not be opened or written is said, naming it: the run's error lines
// would otherwise be lost without a word.
void Run::closeProtocol() { closeRunProtocol(protocol_, protocolOpen_, host_, t_, folders_.protocol); }

// An existing target (or a side file a shapefile target replaces) that the user may not write
// is left alone: the run would otherwise replace it by renaming its own file over it.
bool Run::targetProtected() {
  const std::vector<const char*> sides =
      o_.target == TargetFormat::Shape ? std::vector<const char*>{".shx", ".dbf"} : std::vector<const char*>{};
  // A link is never written through, to replace or to extend: it is refused naming it.
  if (const std::string link = linkedTarget(o_.targetPath, sides); !link.empty()) {
    host_.showError(linkRefused(t_, link), {});
    return true;
  }
  const std::string file = writeProtectedTarget(o_.targetPath, sides);
  if (!file.empty()) failOpening(file, kTextTargetWriteProtected);
  return !file.empty();
}

// A source cut, extended or rewritten while the run read it gave a target of a file that no
// longer is: the run fails rather than keep it.
void Run::checkSourceUnchanged() {
  if (!failure_.empty() || result_.stopped || o_.source == SourceFormat::None) return;
  if (stampOf(o_.sourcePath) != sourceStamp_) failure_ = o_.sourcePath + ": " + t_[kTextSourceChanged];
}

// The fields show a point only once one has been computed: before that the progress alone, so that
// a run that transforms nothing leaves them empty rather than showing zeros as if computed.
void Run::showProgress() {
  const std::string text = progress(lineBased_ ? lineCounter_ : pointCounter_);
  if (transformedAny_) {
    host_.display(asRead_, target_point_, text);
  } else {
    host_.displayProgress(text);
  }
}

std::string Run::progress(long counter) const {
  return label_ + ": " + std::to_string(counter) + "\n" + t_[kTextErrors] + ": " + std::to_string(errorCount_);
}

// Called before the error is counted: the run's first error is shown at once, later ones at most
// one per display tick.
void Run::showRunError(const std::string& text) {
  if (errorCount_ == 0) {
    host_.showError(text, kSoundHand);
  } else if (displayDue_) {
    displayDue_ = false;
    if (!pending_.empty()) {
      host_.showError(pending_, {});
      pending_.clear();
      showProgress();
    }
  } else {
    pending_ = text;
  }
}

void Run::tick() {
  if (clock_.tick(host_)) displayDue_ = true;
}

bool Run::transform(const PointValues& in, PointValues& out) {
  const Selection& q = o_.sourceSelection;
  const Selection& z = o_.targetSelection;
  out.notation.clear();
  if (o_.threeD) {
    return coordtrans3dex(in.x, in.y, in.notation, in.h, q.system, q.reference, q.unit, q.strip, q.withoutStrip, out.x,
                          out.y, out.notation, out.h, z.system, z.reference, z.unit, z.strip, z.withoutStrip);
  }
  return coordtransex(in.x, in.y, in.notation, q.system, q.reference, q.unit, q.strip, q.withoutStrip, out.x, out.y,
                      out.notation, z.system, z.reference, z.unit, z.strip, z.withoutStrip);
}

// Reads up to `limit` records ahead: the clock and the stop request are looked at on the same
// passes as ever; a stop or the source's end is the last record of the block.
std::size_t Run::readAhead(std::size_t limit, long& pass, PointValues& point) {
  long line = lineCounter_;
  deferredErrors_.clear();
  errors_->deferred = &deferredErrors_;
  std::size_t n = 0;
  while (n < limit) {
    // Records are made as a block first needs them and kept for the next blocks: a run of a few
    // points makes a few, not a whole block's.
    if (n == ahead_.size()) ahead_.emplace_back();
    AheadRecord& a = ahead_[n++];
    a.line = ++line;
    a.done = false;
    if (pass++ % kRecordsPerClockLook == 0) {
      tick();
      if (host_.stopRequested()) {
        a.kind = AheadRecord::Kind::Stop;
        break;
      }
    }
    a.errorText.clear();
    a.firstError = deferredErrors_.size();
    // The point lives on from record to record: a reader sets only what it reads.
    a.code = reader_->read(point, a.errorText, line);
    a.endError = deferredErrors_.size();
    if (a.code == kSourceEnd) {
      a.kind = AheadRecord::Kind::End;
      break;
    }
    a.kind = AheadRecord::Kind::Record;
    // Most records of a file run carry no texts: then there is nothing to copy.
    if (!withoutTexts(record_) || !withoutTexts(a.record)) a.record = record_;
    if (a.code != kPointRead) continue;
    copyPoint(point, a.point);
    copyPoint(point, a.scaled);
    sourceOrder_.toShown(a.scaled.x, a.scaled.y);
    scaling_.source.apply(a.scaled.x, a.scaled.y);
  }
  errors_->deferred = nullptr;
  return n;
}

// The points of the block that the library takes all at once; the others are transformed one by
// one when their turn comes, and refused there with their own text.
void Run::transformAhead(std::size_t count) {
  if (o_.notationSource != 0 || o_.notationTarget != 0) return;
  // Sized once for the longest block: the run fills them by index, without a check per value.
  if (blockX_.size() < count) {
    blockX_.resize(count);
    blockY_.resize(count);
    blockH_.resize(count);
    blockIndex_.resize(count);
    blockDone_.resize(count);
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const AheadRecord& a = ahead_[i];
    if (a.kind != AheadRecord::Kind::Record || a.code != kPointRead) continue;
    blockX_[n] = a.scaled.x;
    blockY_[n] = a.scaled.y;
    blockH_[n] = a.scaled.h;
    blockIndex_[n++] = i;
  }
  if (n == 0) return;
  coordtransblock(blockRequest_, n, blockX_.data(), blockY_.data(), o_.threeD ? blockH_.data() : nullptr,
                  blockDone_.data(), blockWorkspace_);
  for (std::size_t k = 0; k < n; ++k) {
    if (blockDone_[k] == 0) continue;
    AheadRecord& a = ahead_[blockIndex_[k]];
    a.done = true;
    a.result = {blockX_[k], blockY_[k], o_.threeD ? blockH_[k] : 0.0};
  }
}

// One record in its turn, as the loop has always handled a record just read; false ends the loop.
bool Run::handle(AheadRecord& a, PointValues& transformed) {
  ++pointCounter_;
  lineCounter_ = a.line;
  if (a.kind == AheadRecord::Kind::Stop) {
    const std::string line = label_ + " " + std::to_string(pointCounter_) + ": " + t_[kTextCancelled];
    errors_->errorLine(line);
    ++errorCount_;
    --pointCounter_;
    result_.stopped = true;
    return false;
  }
  for (std::size_t k = a.firstError; k < a.endError; ++k) errors_->deliver(deferredErrors_[k]);
  if (!a.errorText.empty()) showRunError(a.errorText);
  if (a.kind == AheadRecord::Kind::End) {
    --pointCounter_;
    --lineCounter_;
    if (!reader_->readFailure().empty()) {
      failure_ = o_.sourcePath + ": " + t_[kTextReadFailed] + " (" + reader_->readFailure() + ")";
    }
    return false;
  }
  if (a.code == kPointRead || a.code == kReadError || a.code == kErrorCopied || a.code == kOutsideCopied ||
      a.code == kOutsideSkipped)
    ++placeCounter_;
  // The record's texts are not read again once it is handled: they move to the writers (when there
  // are any on either side).
  if (!withoutTexts(a.record) || !withoutTexts(record_)) record_ = std::move(a.record);
  switch (a.code) {
    case kPointRead:
      break;
    case kReadError:
    case kErrorCopied:
      if (a.code == kErrorCopied) writer_->copyRefusedLine(record_.before);
      ++errorCount_;
      --pointCounter_;
      return true;
    case kFilteredCopied:
    case kOutsideCopied:
      writer_->copyLine(record_.before);
      --pointCounter_;
      return true;
    default:  // skipped, dropped, outside and not copied
      --pointCounter_;
      return true;
  }
  copyPoint(a.point, asRead_);
  sourceOrder_.toShown(asRead_.x, asRead_.y);
  // The extra parameters cost time on every point: they are computed for the displayed one only
  // (through the one-point call, whatever the block gave), and stay on until the report has read them.
  const bool extraTick = extraShown_ && displayDue_;
  if (extraTick) setcalcextra(1);
  if (a.done && !extraTick) {
    transformed.x = a.result.x;
    transformed.y = a.result.y;
    transformed.h = a.result.h;
    transformed.notation.clear();
  } else if (!transform(a.scaled, transformed)) {
    if (extraTick) setcalcextra(0);
    std::string reason;
    geterrorcode(reason);
    reason = withOrderHint(std::move(reason), o_, t_, a.point, a.scaled);
    const std::string line = label_ + " " + std::to_string(lineBased_ ? lineCounter_ : placeCounter_) + ": " + reason;
    errors_->errorLine(line);
    showRunError(line);
    ++errorCount_;
    --pointCounter_;
    return true;
  }
  if (o_.notationTarget == 0) {
    transformed.notation.clear();
    scaling_.target.apply(transformed.x, transformed.y);
  } else {
    transformed.x = 0.0;
    transformed.y = 0.0;
  }
  if (!o_.threeD) transformed.h = 0.0;
  copyPoint(transformed, target_point_);
  transformedAny_ = true;
  if (displayDue_) {
    displayDue_ = false;
    showProgress();
    if (extraTick) host_.refreshExtraParameters();
  }
  if (extraTick) setcalcextra(0);
  if (!headerWritten_) {
    if (directKmlGpx_) writer_->header();
    headerWritten_ = true;
  }
  // The writers take both sides' values as files hold them.
  sourceOrder_.toFile(a.scaled.x, a.scaled.y);
  targetOrder_.toFile(transformed.x, transformed.y);
  writer_->writePoint(a.scaled, transformed, pointCounter_);
  if (!writer_->writeFailure().empty()) {
    failure_ = o_.targetPath + ": " + t_[kTextWriteFailed] + " (" + writer_->writeFailure() + ")";
    return false;
  }
  return true;
}

void Run::loop() {
  const bool numericSource = o_.notationSource == 0;
  const bool numericTarget = o_.notationTarget == 0;
  scaling_ = runScaling(o_, t_, numericSource, numericTarget);
  const auto sideOf = [](const Selection& s) {
    return SideSelection{s.system, s.reference, s.unit, s.strip, s.withoutStrip};
  };
  blockRequest_ = {sideOf(o_.sourceSelection), sideOf(o_.targetSelection)};
  sourceOrder_ = ValueOrder(o_.sourceSelection);
  targetOrder_ = ValueOrder(o_.targetSelection);
  if (!scaling_.note.empty()) {
    errors_->errorLine(scaling_.note);
    host_.showError(scaling_.note, {});
  }

  // A dBase target reads the fields of the source record being written, and an object run writes
  // each point where its reader stands: those records are read one at a time.
  const bool oneByOne = objectMode_ || o_.source == SourceFormat::DBase || o_.target == TargetFormat::DBase;
  const std::size_t limit = oneByOne ? 1 : kRecordsPerBlock;
  PointValues point, transformed;
  long pass = 0;
  for (;;) {
    const std::size_t count = readAhead(limit, pass, point);
    transformAhead(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!handle(ahead_[i], transformed)) return;
    }
  }
}

// A converter's end as the run's failure: its text, what stands in the text's "#", the file.
void Run::objectFailure(const objectfiles::Conversion& c, const std::string& path) {
  std::string text = t_[c.text];
  const auto mark = text.find('#');
  if (mark != std::string::npos) {
    failure_ = (c.file.empty() ? path : c.file) + ": " + text.replace(mark, 1, c.detail);
  } else {
    failure_ = c.detail.empty() ? text : text + ": " + c.detail;
  }
}

// Bridges the object converters to the run's host: events on the run's clock, hints, protocol lines.
class ObjectHost : public objectfiles::ConversionHost {
 public:
  ObjectHost(RunHost& host, const RunTexts& texts, ProtocolFile* protocol, const std::function<void()>& tick)
      : host_(host), t_(texts), protocol_(protocol), tick_(tick) {}
  bool stopRequested() override {
    if (++calls_ % 64 == 0) tick_();
    return host_.stopRequested();
  }
  void hint(int text) override { host_.showError(t_[text], {}); }
  void sideFile(int text, const std::string& path) override {
    if (protocol_ != nullptr) protocol_->writeLine(t_[text] + ": " + path);
  }
  void progress(long) override {}

 private:
  RunHost& host_;
  const RunTexts& t_;
  ProtocolFile* protocol_;
  const std::function<void()>& tick_;
  long calls_ = 0;
};

// An object source is flattened into the temporary object file before the point loop.
bool Run::objectsIn() {
  if (!isObjectFormat(o_.source)) return true;
  source_.close();
  const std::function<void()> tick = [this] { this->tick(); };
  ObjectHost host(host_, t_, protocolOpen_ ? &protocol_ : nullptr, tick);
  const objectfiles::Conversion c =
      o_.source == SourceFormat::Shape ? objectfiles::convertShapeToTemp(o_.sourcePath, cursor_.fd, o_.threeD, host)
                                       : objectfiles::convertGenerateToTemp(o_.sourcePath, cursor_.fd, o_.threeD, host);
  if (c.text == objectfiles::kTextCancelled) {
    result_.stopped = true;
    errorCount_ = 1;
    const std::string line = label_ + " 1: " + t_[kTextCancelled];
    errors_->errorLine(line);
    return false;
  }
  if (!c.ok()) objectFailure(c, o_.sourcePath);
  return c.ok();
}

// An object target is built from the temporary object file after the point loop, under
// temporary names that take the real ones only when all of it was written.
bool Run::objectsOut() {
  if (!shapeTarget_ && !objectTextTarget_) return true;
  if (!writer_->finish()) {
    failure_ = o_.targetPath + ": " + t_[kTextWriteFailed] + " (" + writer_->writeFailure() + ")";
    return false;
  }
  const std::function<void()> tick = [this] { this->tick(); };
  ObjectHost host(host_, t_, protocolOpen_ ? &protocol_ : nullptr, tick);
  if (objectTextTarget_) return objectTextOut(host);
  objectfiles::Conversion c = shapeTarget_->convert(cursor_.fd, o_.threeD, host);
  if (c.ok()) c = shapeTarget_->commit();
  if (c.text == objectfiles::kTextCancelled) {
    shapeTarget_->discard();
    result_.stopped = true;
    ++errorCount_;
    errors_->errorLine(label_ + " " + std::to_string(pointCounter_) + ": " + t_[kTextCancelled]);
    return false;
  }
  if (!c.ok()) {
    shapeTarget_->discard();
    objectFailure(c, o_.targetPath);
  }
  return c.ok();
}

// Writes the Generate, KML or GPX target from the objects; it takes its name only when whole.
bool Run::objectTextOut(objectfiles::ConversionHost& host) {
  struct Output : objectfiles::TextOutput {
    explicit Output(TargetFile& f) : file(f) {}
    bool write(std::string_view text) override { return file.write(text); }
    TargetFile& file;
  } out(target_);
  const bool german = gSprache == "ger";
  objectfiles::Conversion c;
  if (o_.target == TargetFormat::Generate) {
    c = objectfiles::convertTempToGenerate(cursor_.fd, o_.threeD, out, host);
  } else if (o_.target == TargetFormat::Kml) {
    c = convertTempToKml(cursor_.fd, german, out, host);
  } else {
    c = convertTempToGpx(cursor_.fd, o_.threeD, german, out, host);
  }
  if (c.ok() && !target_.commit()) c = {objectfiles::kTextWriteFailed, {}};
  if (c.ok()) return true;
  target_.discard();
  if (c.text == objectfiles::kTextCancelled) {
    result_.stopped = true;
    ++errorCount_;
    errors_->errorLine(label_ + " " + std::to_string(pointCounter_) + ": " + t_[kTextCancelled]);
  } else if (c.text == objectfiles::kTextWriteFailed) {
    failure_ = o_.targetPath + ": " + t_[kTextWriteFailed] + " (" + target_.failure() + ")";
  } else {
    objectFailure(c, o_.targetPath);
  }
  return false;
}

RunResult Run::go() {
  objectMode_ = isObjectFormat(o_.source) || isObjectFormat(o_.target);
  directKmlGpx_ = !objectMode_ && (o_.target == TargetFormat::Kml || o_.target == TargetFormat::Gpx);
  bool goOn =
      !((o_.notationSource != 0 && isObjectFormat(o_.source)) || (o_.notationTarget != 0 && isObjectFormat(o_.target)));
  if (!goOn) host_.showError(t_[kTextNotationWithShape], {});
  // A separator that could cut a value is refused before anything is read or written.
  if (const SeparatorRefusal why = sourceSeparatorRefusal(o_); goOn && why != SeparatorRefusal::None) {
    const int text = why == SeparatorRefusal::Digit ? kTextSeparatorHoldsDigit : kTextSeparatorIsDecimalMark;
    host_.showError(separatorNamed(t_[text], o_.sourceSeparator), {});
    goOn = false;
  }
  settingRefused_ = !goOn;
  protocolOpen_ = protocol_.open(folders_.protocol);
  errors_ = std::make_unique<RunErrors>(protocol_, protocolOpen_);
  // Taken before the source is opened: any change from here on is a change under the run.
  sourceStamp_ = stampOf(o_.sourcePath);
  if (goOn) goOn = openSource();
  if (goOn) goOn = openTarget();
  if (goOn && objectMode_) {
    goOn = temporary_.create(folders_.user);
    if (!goOn)
      failOpening(temporary_.path().empty() ? folders_.user : temporary_.path(), kTextCannotOpen,
                  systemErrorText(errno));
    cursor_.fd = temporary_.descriptor();
    cursor_.inPlace = isObjectFormat(o_.source) && o_.target != TargetFormat::Text && o_.target != TargetFormat::Csv &&
                      o_.target != TargetFormat::DBase;
  }
  if (!goOn) {
    endEarly();
    return result_;
  }

  result_.started = true;
  host_.access(false);
  extraShown_ = host_.extraParametersShown();

  if ((o_.target == TargetFormat::Kml || o_.target == TargetFormat::Gpx) &&
      (o_.targetSelection.system != kGeographicSystem || o_.targetSelection.reference != kWgs84Reference)) {
    if (host_.askGeographicTarget(o_) == RunHost::Answer::Cancel) {
      host_.showError(t_[kTextCancelled], {});
      goOn = false;
    }
  }
  // After the question, so that the block names the target system the run writes.
  if (protocolOpen_) {
    // Runs in one protocol are set apart by an empty line.
    if (protocol_.size() > 0) protocol_.write("\r\n");
    protocol_.write(host_.protocolHeader());
    if (!goOn) protocol_.writeLine(t_[kTextCancelled]);
  }

  if (goOn) {
    lineBased_ = (o_.source == SourceFormat::Text && !o_.acrossLines) || o_.source == SourceFormat::Csv ||
                 o_.source == SourceFormat::DBase;
    label_ = t_[lineBased_ ? kTextLine : kTextPoint];
    if (objectsIn()) {
      loop();
      checkSourceUnchanged();
      if (failure_.empty() && !result_.stopped) objectsOut();
    }
    if (failure_.empty()) finishTarget();
    if (!failure_.empty()) {
      // A source or target that failed ends the run as a failure; the target stays as it was.
      writer_->abandon();
      target_.discard();
      host_.showError(failure_, kSoundHand);
      if (protocolOpen_) protocol_.writeLine(failure_);
      result_.failed = true;
      result_.message = failure_;
    }
  } else {
    // A cancelled run writes nothing: an existing target keeps what it held.
    writer_->abandon();
    target_.discard();
  }
  result_.points = pointCounter_;
  result_.errors = errorCount_;
  if (goOn && errorCount_ == 0 && pointCounter_ > 0 && failure_.empty()) host_.sound(kSoundAsterisk);
  host_.access(true);
  closeProtocol();
  source_.close();
  temporary_.close();
  return result_;
}

}  // namespace

bool runActive() { return gRunActive; }

void loadRunOwnTexts(RunTexts& texts) {
  const NumberedTexts own = GETSPRACHFILETEXT("DTAKOORDTRANS", "RUN");
  for (int n = 1; n <= kRunOwnTextCount; ++n) {
    texts.text[static_cast<std::size_t>(kRunOwnTextsFrom - 1 + n)] = own[n];
  }
}

RunResult runFile(FileOptions& options, const RunTexts& texts, const RunFolders& folders, RunHost& host,
                  const LineFilter& filter) {
  if (gRunActive) return RunResult{.failed = true, .message = texts[kTextRunWhileRunning]};
  gRunActive = true;
  removeLeftovers(options.targetPath, folders.user);
  // A shapefile into a shapefile is copied record by record, without the temporary object file.
  RunResult result = options.source == SourceFormat::Shape && options.target == TargetFormat::Shape
                         ? runShapeToShape(options, texts, folders, host)
                         : Run(options, texts, folders, host, filter).go();
  gRunActive = false;
  return result;
}

}  // namespace vdm::filetrans
