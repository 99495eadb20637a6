// The single point: the calculate command, the typed point through the geodetic library with the
// summands and multipliers of both sides, the fields written in each side's decimals, the
// carry-correct rounding of packed angles, the notation change and the protocol's value lines.
#include <QLineEdit>

#include <cmath>

#include "controls/dlgmsg.h"
#include "mainwindow/errormessage.h"
#include "mainwindow/fieldrefusal.h"
#include "filetrans/protocollines.h"
#include "filetrans/runfiles.h"
#include "filetrans/writtennumbers.h"
#include "helpers/codepages.h"
#include "helpers/files.h"
#include "helpers/numbers.h"
#include "helpers/paths.h"
#include "helpers/tokens.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/system/numberfield.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// A value field shows at most 17 characters.
constexpr int kFieldWidth = 17;
constexpr double kStripFactor = 1000000.0;
// Reference system that keeps the datum of the old system: only the notation changes.
constexpr int kNeutralReference = 1100;
using filetrans::kSystemPackedMinutes;
using filetrans::kSystemPackedSeconds;
constexpr int kTextValueTooWide = 92;
constexpr int kTextProtocolNotWritten = 89;
constexpr int kTextSymbolicLink = 38;

std::string text(const gui::SingleLineEdit* edit) { return edit->text().toStdString(); }

// A number text fits its field when it is complete and short enough to read back unchanged.
bool fits(const std::string& number) {
  return !number.empty() && number.size() <= static_cast<std::size_t>(kFieldWidth) &&
         number.find('*') == std::string::npos;
}

std::string withName(std::string message, const std::string& name) {
  const auto mark = message.find('#');
  if (mark != std::string::npos) return message.replace(mark, 1, name);
  return message + " " + name;
}

// A field's label as a name: its caption without the colon or blanks behind it.
std::string labelName(const std::string& caption) {
  const std::size_t end = caption.find_last_not_of(": \t");
  return end == std::string::npos ? std::string() : caption.substr(0, end + 1);
}

std::string libraryError() {
  std::string error;
  geterrorcode(error);
  return error;
}

}  // namespace

DTAKOORDTRANS& DTAKOORDTRANS::BUTBERECHNEN() {
  if (controls::gMeldung != nullptr && controls::gMeldung->STATUSFEHLER()) controls::gMeldung->HIDEFEHLER();
  userCalculation();
  return *this;
}

void DTAKOORDTRANS::userCalculation() {
  LBENUTZERRECHNUNG_ = true;
  BERECHNEN();
  LBENUTZERRECHNUNG_ = false;
}

DTAKOORDTRANS& DTAKOORDTRANS::BERECHNEN() {
  if (LDATEIMODUS_ && WLAUFSTATUS_ == 1) WLAUFSTATUS_ = 2;
  if (gDateiLaeuft) return *this;
  if (LDATEIMODUS_) {
    startFileRun();
    return *this;
  }
  if (ODCKOORDQX->text().isEmpty() && ODCKOORDQY->text().isEmpty()) {
    // No source, so no result: what the target showed belonged to a point no longer there.
    LOESCHEZIEL();
    return *this;
  }
  return BERECHNENWERT();
}

filetrans::SideFactors DTAKOORDTRANS::sideFactors(bool sourceSide) {
  filetrans::FileOptions o;
  runSideOptions(o, sourceSide);
  const bool numeric = (sourceSide ? NKOORDTYPQ_ : NKOORDTYPZ_) == 0;
  return sourceSide ? filetrans::sideFactors(o.sourceScaling, o.sourceSelection, numeric)
                    : filetrans::sideFactors(o.targetScaling, o.targetSelection, numeric);
}

double DTAKOORDTRANS::MULTISTRSYSQ(double x, double factor) {
  filetrans::FileOptions o;
  runSideOptions(o, true);
  return filetrans::multiplyEasting(x, factor, o.sourceSelection);
}

double DTAKOORDTRANS::MULTISTRSYSZ(double x, double factor) {
  filetrans::FileOptions o;
  runSideOptions(o, false);
  return filetrans::multiplyEasting(x, factor, o.targetSelection);
}

bool DTAKOORDTRANS::writeSide(SideRefs s, double x, double y, const std::string& notation, double h) {
  const bool source = s.side == catalogue::Side::Source;
  if (source && !gDateiLaeuft && !gGpsTransfer && s.x->text().isEmpty()) {
    s.x->SetFocus();
    return true;
  }
  int d = s.nksMax;
  if (s.nks <= 9) d = std::min(s.nks, d);
  std::string textX;
  std::string textY;
  bool ok = true;
  if (s.nkoordTyp == 0) {
    const int system = comboValue(s.koord);
    if (system == kSystemPackedSeconds) {
      x = GRADROUNDG(x, d);
      y = GRADROUNDG(y, d);
    } else if (system == kSystemPackedMinutes) {
      x = GRADROUNDN(x, d);
      y = GRADROUNDN(y, d);
    }
    textX = s.nks == kNksNormal ? NORMNUM(x, kFieldWidth, true) : FORMNUM(x, kFieldWidth, d);
    textY = s.nks == kNksNormal ? NORMNUM(y, kFieldWidth, true) : FORMNUM(y, kFieldWidth, d);
    ok = fits(textX) && fits(textY);
  } else {
    textX = spaceTrimmed(notation);
  }
  std::string textH;
  if (g3DModus) {
    int dh = s.nksMaxH;
    if (s.nks <= 9) dh = std::min(s.nks, dh);
    textH = s.nks == kNksNormal ? NORMNUM(h, kFieldWidth, true) : FORMNUM(h, kFieldWidth, dh);
    ok = ok && fits(textH);
  }
  if (!ok) {
    // A value the field cannot show would read back as another number: it is an error, and a
    // result that cannot be shown is not shown at all. A source that cannot be shown computes
    // nothing, so the target keeps no result of an earlier point either.
    LOESCHEZIEL();
    showError(meldung(kTextValueTooWide));
    ODCKOORDQX->SetFocus();
    return false;
  }
  s.x->setText(QString::fromStdString(textX));
  s.y->setText(QString::fromStdString(textY));
  if (g3DModus) s.h->setText(QString::fromStdString(textH));
  if (source && !gDateiLaeuft && !gGpsTransfer) s.x->SetFocus();
  return true;
}

bool DTAKOORDTRANS::SCHREIBEQUELL(double x, double y, const std::string& notation, double h) {
  return writeSide(sideRefs(catalogue::Side::Source), x, y, notation, h);
}

bool DTAKOORDTRANS::SCHREIBEZIEL(double x, double y, const std::string& notation, double h) {
  return writeSide(sideRefs(catalogue::Side::Target), x, y, notation, h);
}

bool DTAKOORDTRANS::readSourcePoint(double& x, double& y, std::string& notation, double& h) {
  const SideRefs q = sideRefs(catalogue::Side::Source);
  x = y = h = 0.0;
  notation.clear();
  struct Field {
    gui::SingleLineEdit* edit;
    const gui::FixedText* label;
    double& value;
  };
  std::vector<Field> fields;
  if (NKOORDTYPQ_ == 0) {
    fields.push_back({q.x, q.axisX, x});
    fields.push_back({q.y, q.axisY, y});
  } else {
    notation = spaceTrimmed(text(ODCKOORDQX));
  }
  if (g3DModus) fields.push_back({q.h, q.axisH, h});
  for (const Field& f : fields) {
    const std::string typed = text(f.edit);
    // An empty field is a value nobody typed, 0 as before; any other text is a number as a whole
    // or none, never a part of it or 0 in its place.
    const FieldNumber number = readFieldNumber(typed);
    if (number.refusal == FieldRefusal::Empty) continue;
    if (!number) {
      LOESCHEZIEL();
      showError(refusalMessage(fieldTexts()[kTextFieldNotANumber], labelName(f.label->Caption()), spaceTrimmed(typed),
                               number.refusal));
      f.edit->SetFocus();
      return false;
    }
    f.value = number.value;
  }
  return true;
}

DTAKOORDTRANS& DTAKOORDTRANS::BERECHNENWERT() {
  if (ODCKOORDQX->text().isEmpty()) {
    LOESCHEZIEL();
    ODCKOORDQX->SetFocus();
    return *this;
  }
  const SideRefs q = sideRefs(catalogue::Side::Source);
  const SideRefs z = sideRefs(catalogue::Side::Target);
  double x = 0.0, y = 0.0, h = 0.0;
  std::string notation;
  if (!readSourcePoint(x, y, notation, h)) return *this;
  if (!SCHREIBEQUELL(x, y, notation, h)) return *this;

  sideFactors(true).apply(x, y);

  double x2 = 0.0, y2 = 0.0, h2 = 0.0;
  std::string notation2;
  const int sysQ = comboValue(q.koord), refQ = comboValue(q.bez), unitQ = comboValue(q.einh), strQ = comboValue(q.str);
  const int sysZ = comboValue(z.koord), refZ = comboValue(z.bez), unitZ = comboValue(z.einh), strZ = comboValue(z.str);
  const bool ohneQ = q.ohneStr->Checked();
  const bool ohneZ = z.ohneStr->Checked();
  const bool ok = g3DModus ? coordtrans3dex(x, y, notation, h, sysQ, refQ, unitQ, strQ, ohneQ, x2, y2, notation2, h2,
                                            sysZ, refZ, unitZ, strZ, ohneZ)
                           : coordtransex(x, y, notation, sysQ, refQ, unitQ, strQ, ohneQ, x2, y2, notation2, sysZ, refZ,
                                          unitZ, strZ, ohneZ);
  if (!ok) {
    LOESCHEZIEL();
    showError(libraryError());
    ODCKOORDQX->SetFocus();
    return *this;
  }
  if (NKOORDTYPZ_ == 0) {
    notation2.clear();
    sideFactors(false).apply(x2, y2);
  } else {
    x2 = 0.0;
    y2 = 0.0;
  }
  if (!g3DModus) h2 = 0.0;
  if (!SCHREIBEZIEL(x2, y2, notation2, h2)) return *this;
  if (LBENUTZERRECHNUNG_) SCHREIBEPROTOKOLLWERT(x, y, notation, h, x2, y2, notation2, h2);
  if (shellLinks().refreshExtraParameters) shellLinks().refreshExtraParameters(false);
  return *this;
}

bool DTAKOORDTRANS::NOTATIONWECHSEL(double& x, double& y, int oldSystem, int newSystem) {
  double x2 = x;
  double y2 = y;
  if (!coordtrans4(x, y, oldSystem, kNeutralReference, x2, y2, newSystem, kNeutralReference, 0)) return false;
  x = x2;
  y = y2;
  return true;
}

// ---------------------------------------------------------------- protocol

namespace {

// What one side's lists show, for the protocol's system lines.
filetrans::ProtocolSide protocolSide(const gui::ComboBox* system, const gui::ComboBox* strip,
                                     const gui::ComboBox* reference) {
  auto shown = [](const gui::ComboBox* box) { return box->GetItem(box->CurrentItemNo()); };
  filetrans::ProtocolSide side{.system = shown(system), .strip = shown(strip), .reference = shown(reference)};
  for (int item = 1; item <= strip->ItemCount(); ++item) {
    const gui::ItemValue value = strip->GetItemValue(item);
    if (const auto* number = std::get_if<std::int64_t>(&value); number != nullptr && *number == kNoChoice) {
      side.stripless = true;
    }
  }
  return side;
}

// What the protocol holds of earlier value lines, for the program's whole run: repeats are
// left out, and a header is written only when the systems changed.
constexpr const char* kNoProtocolLineYet = "X";
std::string& lastProtocolHeader() {
  static std::string header = kNoProtocolLineYet;
  return header;
}
std::string& lastProtocolLine() {
  static std::string line = kNoProtocolLineYet;
  return line;
}

}  // namespace

std::string programUserFolder() {
  const std::string& folder = DTAKOORDTRANS::shellLinks().userFolder;
  return folder.empty() ? userDataFolder() : withTrailingSlash(folder);
}

FileTools fileTools() {
  const auto& link = DTAKOORDTRANS::shellLinks().fileTools;
  return link ? link() : FileTools{};
}

std::string protocolFolder() {
  const std::string folder = fileTools().protocolFolder;
  if (!folder.empty()) return withTrailingSlash(folder);
  return programUserFolder() + "UserData/";
}

// The program itself never calls this: tests, which run one main window after the other in a
// single process, start each from the state of a program that has written no value line yet.
void forgetProtocolValueLines() {
  lastProtocolHeader() = kNoProtocolLineYet;
  lastProtocolLine() = kNoProtocolLineYet;
  filetrans::ProtocolFile::forgetOpenedBefore();
}

std::string DTAKOORDTRANS::protocolSystemLines() const {
  return filetrans::protocolSystemLines(protocolSide(ODCCOMKOORDQ, ODCCOMSTRQ, ODCCOMBEZQ),
                                        protocolSide(ODCCOMKOORDZ, ODCCOMSTRZ, ODCCOMBEZZ));
}

bool DTAKOORDTRANS::SCHREIBEPROTOKOLLWERT(double x, double y, const std::string& notation, double h, double x2,
                                          double y2, const std::string& notation2, double h2) {
  const std::string header = filetrans::protocolValueHeader(protocolSystemLines());
  const std::string line = filetrans::protocolValueLine({.notationType = NKOORDTYPQ_,
                                                         .system = comboValue(ODCCOMKOORDQ),
                                                         .decimals = WNKSMAXQ_,
                                                         .x = x,
                                                         .y = y,
                                                         .notation = notation,
                                                         .h = h},
                                                        {.notationType = NKOORDTYPZ_,
                                                         .system = comboValue(ODCCOMKOORDZ),
                                                         .decimals = WNKSMAXZ_,
                                                         .x = x2,
                                                         .y = y2,
                                                         .notation = notation2,
                                                         .h = h2},
                                                        g3DModus);
  if (line == lastProtocolLine()) return true;

  filetrans::ProtocolFile protocol;
  if (!protocol.open(protocolFolder())) {
    const std::string path = filetrans::ProtocolFile::pathIn(protocolFolder());
    showError(withName(meldung(filetrans::isSymbolicLink(path) ? kTextSymbolicLink : kTextProtocolNotWritten), path));
    return false;
  }
  std::string block;
  const bool newHeader = header != lastProtocolHeader();
  if (newHeader) {
    if (protocol.size() > 0) block += kCrLf + std::string(50, '-') + kCrLf;
    block += header;
  }
  block += line + kCrLf;
  protocol.write(block);
  if (!protocol.close()) {
    showError(withName(meldung(kTextProtocolNotWritten), protocol.path()));
    return false;
  }
  if (newHeader) lastProtocolHeader() = header;
  lastProtocolLine() = line;
  return true;
}

}  // namespace vdm::mainwindow
