// The text target writer.
#include "filetrans/textwriter.h"
#include "filetrans/writtennumbers.h"

#include "helpers/numbers.h"

namespace vdm::filetrans {

namespace {

// Without the early return a text of blanks alone would reach substr with npos and throw.
// Otherwise the blanks inside stay: in " A 1\t" the first kept byte is 1 and the last is 3, so
// three bytes, "A 1", come back.
std::string trimmedSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// An empty text counts as blank too, since nothing but blanks is found in either.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A separator of several bytes ("¦" in UTF-8) is dropped whole or not at all.
void dropLast(std::string& text, const std::string& sep) {
  // At most one separator goes: with ";" the text "A;;" becomes "A;", so an empty field the source
  // held there survives.
  if (!sep.empty() && text.ends_with(sep)) text.resize(text.size() - sep.size());
}

void dropFirst(std::string& text, const std::string& sep) {
  if (!sep.empty() && text.starts_with(sep)) text.erase(0, sep.size());
}

// Packed angles are rounded with the carry of 60 seconds or minutes before they are written.
double sexagesimal(double value, int system, int decimals) {
  // The decimals must be the count the value is then written with; rounded to another count,
  // formatting could round once more and bring back a 60.
  if (system == kSystemPackedSeconds) return GRADROUNDG(value, decimals);
  if (system == kSystemPackedMinutes) return GRADROUNDN(value, decimals);
  return value;
}

}  // namespace

// The file, the options and the record are held by reference and must outlive the writer. The
// record is read anew for each point, so whoever fills it does so before the point is written. The
// separator is converted once here, so later comparisons and joins work on the target's own bytes.
TextTargetWriter::TextTargetWriter(TargetFile& file, const FileOptions& options, RecordTexts& record, TargetText text)
    : file_(file), options_(options), record_(record), text_(text), separator_(text.own(options.targetSeparator)) {}

// With automatic decimals a value keeps its own count at the base width; otherwise the width
// shifts by the difference between the two counts.
TextTargetWriter::Format TextTargetWriter::format(int ownDecimals) const {
  if (options_.decimalsAuto) return {kBaseWidth, ownDecimals};
  const int n = runDecimals(options_, ownDecimals);
  // The width keeps the places in front of the point that the automatic width gives them.
  int width = kBaseWidth + n - ownDecimals;
  // Without decimals the point goes as well. With 3 own decimals, 1 decimal gives kBaseWidth - 2
  // and 0 decimals give kBaseWidth - 4, both with kBaseWidth - 4 places in front of the point.
  if (n == 0) --width;
  return {width, n};
}

void TextTargetWriter::appendNumber(std::string& out, double value, Format f) const {
  // Every value keeps the decimals asked for, however large: a wider value takes more room.
  const char fill = options_.leadingZeros ? '0' : options_.targetBySeparator ? '\0' : ' ';
  // Leading zeros take precedence over the separator setting when the fill is chosen.
  appendFixed(out, value, f.width, f.decimals, options_.decimalCommaTarget, fill);
}

std::string TextTargetWriter::number(double value, Format f) const {
  std::string text;
  appendNumber(text, value, f);
  return text;
}

// The width is counted in bytes, and a notation longer than kNotationWidth is never cut.
std::string TextTargetWriter::notation(const std::string& text) const {
  std::string t = trimmedSpaces(text);
  if (options_.targetBySeparator && !options_.leadingZeros) return t;
  // Where numbers are filled with zeros a notation is filled with asterisks, as zeros in front
  // would read as part of it.
  if (t.size() < kNotationWidth) t.insert(0, kNotationWidth - t.size(), options_.leadingZeros ? '*' : ' ');
  return t;
}

// With text carried over this changes the record as appendPointLine does, so it is no mere preview
// of a line.
std::string TextTargetWriter::pointLine(const PointValues& q, const PointValues& z) {
  std::string line;
  appendPointLine(q, z, line);
  return line;
}

// Without text carried over, the values go straight into the line: each formatted once, no
// text of its own (the file run writes millions of them).
void TextTargetWriter::appendPlainLine(const PointValues& q, const PointValues& z, std::string& line) const {
  const bool threeD = options_.threeD;
  // A view of the member, so that no separator is copied per point.
  const std::string_view join = options_.targetBySeparator ? std::string_view(separator_) : " ";
  if (options_.sourceAndTarget) {
    if (options_.notationSource == 0) {
      const Format fx = format(options_.ownDecimalsXQ);
      const Format fy = format(options_.ownDecimalsYQ);
      const int system = options_.sourceSelection.system;
      appendNumber(line, sexagesimal(q.x, system, fx.decimals), fx);
      line += join;
      appendNumber(line, sexagesimal(q.y, system, fy.decimals), fy);
    } else {
      line += notation(text_.convertsSource() ? text_.fromSource(q.notation) : q.notation);
    }
    // Each source value brings the join behind it, while the target values take theirs in between,
    // so the line ends without one.
    line += join;
    if (threeD) {
      appendNumber(line, q.h, format(options_.ownDecimalsHQ));
      line += join;
    }
  }
  if (options_.notationTarget == 0) {
    const Format fx = format(options_.ownDecimalsXZ);
    const Format fy = format(options_.ownDecimalsYZ);
    const int system = options_.targetSelection.system;
    const double x = sexagesimal(z.x, system, fx.decimals);
    const double y = sexagesimal(z.y, system, fy.decimals);
    // Swapped, the northing comes first but each value keeps its own format.
    if (options_.swappedTarget) {
      appendNumber(line, y, fy);
      line += join;
      appendNumber(line, x, fx);
    } else {
      appendNumber(line, x, fx);
      line += join;
      appendNumber(line, y, fy);
    }
  } else {
    // Unlike the source's notation this one does not pass through fromSource, which is for text
    // read from the source.
    line += notation(z.notation);
  }
  if (threeD) {
    line += join;
    appendNumber(line, z.h, format(options_.ownDecimalsHZ));
  }
}

// Appends without clearing, so the caller decides what stands in front. When text is carried over,
// the record's pieces are changed in place and must be filled again before the next point.
void TextTargetWriter::appendPointLine(const PointValues& q, const PointValues& z, std::string& line) {
  if (!options_.textTakeOver) {
    appendPlainLine(q, z, line);
    return;
  }
  const bool threeD = options_.threeD;
  const bool numericQ = options_.notationSource == 0;
  const bool numericZ = options_.notationTarget == 0;
  const std::string& s = separator_;
  const bool separated = options_.targetBySeparator;
  // Conversion comes before any trimming or dropping, because the separator is compared in the
  // target's encoding. A second call on the same record would convert text already converted.
  if (text_.convertsSource()) {
    for (std::string* piece : {&record_.before, &record_.between1, &record_.between2, &record_.after}) {
      *piece = text_.fromSource(*piece);
    }
  }

  std::string xq, yq, hq, xz, yz, hz, textq, textz;
  if (options_.sourceAndTarget) {
    if (numericQ) {
      const Format fx = format(options_.ownDecimalsXQ);
      const Format fy = format(options_.ownDecimalsYQ);
      const int system = options_.sourceSelection.system;
      xq = number(sexagesimal(q.x, system, fx.decimals), fx);
      yq = number(sexagesimal(q.y, system, fy.decimals), fy);
    } else {
      textq = notation(text_.convertsSource() ? text_.fromSource(q.notation) : q.notation);
    }
    if (threeD) hq = number(q.h, format(options_.ownDecimalsHQ));
  }
  if (numericZ) {
    const Format fx = format(options_.ownDecimalsXZ);
    const Format fy = format(options_.ownDecimalsYZ);
    const int system = options_.targetSelection.system;
    xz = number(sexagesimal(z.x, system, fx.decimals), fx);
    yz = number(sexagesimal(z.y, system, fy.decimals), fy);
    // Swapped as finished texts, so each value keeps the decimals and width of its own axis.
    if (options_.swappedTarget) std::swap(xz, yz);
  } else {
    textz = notation(z.notation);
  }
  if (threeD) hz = number(z.h, format(options_.ownDecimalsHZ));

  const std::string join = separated ? s : std::string(" ");
  if (options_.sourceAndTarget) {
    if (numericQ) {
      line += xq + join + yq + join;
    } else {
      line += textq + join;
    }
    if (threeD) line += hq + join;
  }

  if (separated) {
    std::string& vor = record_.before;
    std::string& zw1 = record_.between1;
    std::string& zw2 = record_.between2;
    std::string& nach = record_.after;
    // Trimming first brings a separator to the very edge, where dropLast and dropFirst can find
    // it. With ";" the piece " ; A ; " becomes "; A ;" and then " A ", and is not doubled when the
    // joins are added below.
    vor = trimmedSpaces(vor);
    dropLast(vor, s);
    zw1 = trimmedSpaces(zw1);
    dropLast(zw1, s);
    dropFirst(zw1, s);
    // In two dimensions the second piece between the values is neither tidied nor written in this
    // branch.
    if (threeD) {
      zw2 = trimmedSpaces(zw2);
      dropLast(zw2, s);
      dropFirst(zw2, s);
    }
    nach = trimmedSpaces(nach);
    dropFirst(nach, s);
    // A blank piece writes no field at all, so the number of fields in a line follows the text its
    // record holds.
    if (!blank(vor)) line += vor + s;
    if (numericZ) {
      line += xz + s;
      if (!blank(zw1)) line += zw1 + s;
      line += yz;
    } else {
      line += textz;
    }
    if (threeD) {
      if (!blank(zw2)) line += s + zw2;
      line += s + hz;
    }
    if (!blank(nach)) line += s + nach;
  } else {
    const RecordTexts& r = record_;
    line += r.before;
    if (numericZ) {
      // In fixed columns the source's text stands as it was, its blanks included; a blank or empty
      // piece becomes one space, so that neighbouring values cannot run together.
      line += xz + (blank(r.between1) ? std::string(" ") : r.between1) + yz;
      if (threeD) line += (blank(r.between2) ? std::string(" ") : r.between2) + hz;
    } else {
      line += textz + (blank(r.between2) ? std::string(" ") : r.between2);
      if (threeD) line += hz;
    }
    line += r.after;
  }
}

// The line's buffer is a member so that its memory serves every point. The result of the write is
// not looked at here; failures are asked of the same file through writeFailure() and finish().
void TextTargetWriter::writePoint(const PointValues& source, const PointValues& target, long /*n*/) {
  line_.clear();
  appendPointLine(source, target, line_);
  line_ += "\r\n";
  file_.write(line_);
}

// The line comes without its line end, which is added here in the form writePoint uses.
void TextTargetWriter::copyLine(std::string_view line) {
  file_.write(text_.convertsSource() ? text_.fromSource(line) : line);
  file_.write("\r\n");
}

// The line is converted with own, as the separator is, and not with fromSource as a copied source
// line is.
void TextTargetWriter::errorLine(std::string_view line) {
  if (!options_.errorsIntoTarget) return;
  file_.write(text_.own(line));
  file_.write("\r\n");
}

}  // namespace vdm::filetrans
