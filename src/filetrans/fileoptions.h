// The settings of one file run as the main window holds them: formats, reading and writing
// options, factors and summands, the selections of both sides and the numbered texts.
// Plain data; knows nothing of windows or of how the options were chosen.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "helpers/fieldseparator.h"

namespace vdm::filetrans {

enum class SourceFormat { None, Text, Csv, DBase, Shape, Generate };
enum class TargetFormat { None, Text, Csv, DBase, Shape, Generate, Kml, Gpx };

// One side's choice as the geodetic library takes it.
struct Selection {
  int system = 0;
  int reference = 0;
  int unit = 0;
  int strip = 0;
  bool withoutStrip = false;
  // The system keeps strip numbers in the millions of its easting (a strip list and no
  // without-strip flag): a factor then multiplies only the part below the millions.
  bool stripInEasting = false;
};

// Factors and summands of one side, as the window keeps them (texts with ".").
struct Scaling {
  bool multiply = false;
  std::string xFactor, yFactor;
  bool add = false;
  std::string xSummand, ySummand;
};

struct FileOptions {
  SourceFormat source = SourceFormat::None;
  TargetFormat target = TargetFormat::None;
  std::string sourcePath;  // full path names
  std::string targetPath;

  // Text sources: values of one point across several lines; fields by separator (else columns).
  bool acrossLines = false;
  bool bySeparator = true;
  std::string sourceSeparator{kDefaultSeparator};
  int readPosition = 0;  // field (separator, CSV, dBase) or character position (columns), from 1
  int widthX = 0, widthY = 0, widthH = 0;
  bool leadingBlanksInField = false;
  bool swappedSource = false;
  bool decimalCommaSource = false;
  // The source is in code page 1252 (the run finds it as it opens the source and then holds the
  // separator as that code page does): every byte is a character, 0xA0 a blank.
  bool eightBitSource = false;
  int pointNamePosition = 0;
  int pointDescriptionPosition = 0;
  int headerLines = 0;

  // The line filter of line sources: words held in upper case, counts 0 to 3 (0 switches a test
  // off); a line holding the filter words is dropped, one not holding the selection words too.
  bool dropEmptyLines = false;
  int filterWordCount = 0;
  std::array<std::string, 3> filterWords;
  bool filterWordsAnd = false;
  int selectWordCount = 0;
  std::array<std::string, 3> selectWords;
  bool selectWordsAnd = false;

  // Value window on the source values; an empty (or blank) bound is no bound.
  bool valueWindow = false;
  std::string xMin, xMax, yMin, yMax;

  // Target writing.
  bool targetBySeparator = true;
  std::string targetSeparator{kDefaultSeparator};
  bool swappedTarget = false;
  bool decimalCommaTarget = false;
  bool decimalsAuto = false;
  bool decimalsMax = false;
  int decimals = 3;
  bool leadingZeros = false;
  bool sourceAndTarget = false;
  bool extendTarget = false;
  bool errorsIntoTarget = false;
  std::string shapeObject;  // "L" line, "Y" polygon, else points

  // Derived flags, as the main window computes them before a run.
  bool textTakeOver = false;
  bool fieldTakeOver = false;
  bool filterTakeOver = false;
  bool valueTakeOver = false;
  bool filterActive = false;
  bool pointTexts = false;

  // Coordinate form of each side: 0 numbers, otherwise one notation text.
  int notationSource = 0;
  int notationTarget = 0;
  // Own decimals of x, y and height of each side's system.
  int ownDecimalsXQ = 3, ownDecimalsYQ = 3, ownDecimalsHQ = 3;
  int ownDecimalsXZ = 3, ownDecimalsYZ = 3, ownDecimalsHZ = 3;

  Selection sourceSelection;
  Selection targetSelection;
  Scaling sourceScaling;
  Scaling targetScaling;
  bool threeD = false;
};

// Why a source separator cannot part the values of a point. A separator is always looked for
// before a field's number is read: one that holds the decimal mark would cut every number at its
// decimals ("501111,111,5800000,5" with the decimal comma is two points or one), one that holds a
// digit would cut numbers at that digit. Such a setting is refused before a run starts.
enum class SeparatorRefusal { None, DecimalMark, Digit };

// The refusal of `separator` as the readers use it: a text source read by separator looks for the
// whole text; a CSV source uses its first character only and reads a value in double quotes as a
// whole, so there only a digit refuses it (a line whose values stand unquoted behind a separator
// that is the decimal mark is refused on its own).
inline SeparatorRefusal separatorRefusal(std::string_view separator, bool decimalComma, bool csv) {
  const std::string_view used = csv ? separator.substr(0, 1) : separator;
  if (used.find_first_of("0123456789") != std::string_view::npos) return SeparatorRefusal::Digit;
  if (!csv && used.find(decimalComma ? ',' : '.') != std::string_view::npos) return SeparatorRefusal::DecimalMark;
  return SeparatorRefusal::None;
}

// A refusal's text with the separator in place of its "#", in UTF-8 as every text is, also where
// the readers match it in an 8-bit source's code page.
inline std::string separatorNamed(std::string text, std::string_view separator) {
  if (const auto mark = text.find('#'); mark != std::string::npos) text.replace(mark, 1, separatorAsUtf8(separator));
  return text;
}

// A text with `other` in place of each "%" and the separator in place of its "#".
inline std::string otherSeparatorNamed(std::string text, std::string_view other, std::string_view separator) {
  for (auto mark = text.find('%'); mark != std::string::npos; mark = text.find('%', mark + other.size())) {
    text.replace(mark, 1, other);
  }
  return separatorNamed(std::move(text), separator);
}

// The refusal of the run's source separator; none where the source is not read by a separator.
inline SeparatorRefusal sourceSeparatorRefusal(const FileOptions& o) {
  if (o.source == SourceFormat::Csv) return separatorRefusal(o.sourceSeparator, o.decimalCommaSource, true);
  if (o.source == SourceFormat::Text && o.bySeparator) {
    return separatorRefusal(o.sourceSeparator, o.decimalCommaSource, false);
  }
  return SeparatorRefusal::None;
}

// The most decimals a target value is written with, when the run asks for the maximum.
inline constexpr int kMaxTargetDecimals = 12;

// The decimals a target writes a value with whose system has `ownDecimals`: those with automatic
// decimals, else the run's number or its maximum.
inline int runDecimals(const FileOptions& o, int ownDecimals) {
  if (o.decimalsAuto) return ownDecimals;
  return o.decimalsMax ? kMaxTargetDecimals : o.decimals;
}

// The run's own texts behind the main window's hundred: the reasons a reader gives for a value it
// refuses and the end message's words for one, the language file's list "RUN" from its 1 on.
inline constexpr int kRunOwnTextsFrom = 101;
inline constexpr int kRunOwnTextCount = 29;

// The main window's numbered texts that a run uses, 1-based as the language file numbers them,
// and the run's own texts from kRunOwnTextsFrom on.
struct RunTexts {
  std::array<std::string, kRunOwnTextsFrom + kRunOwnTextCount> text;
  const std::string& operator[](int number) const { return text.at(static_cast<std::size_t>(number)); }
};

// The source system whose notation texts may hold one blank.
inline constexpr int kNotationWithBlanksSystem = 894;

// Numbers of the texts a run uses.
inline constexpr int kTextLine = 5;
inline constexpr int kTextCancelled = 6;
inline constexpr int kTextErrors = 7;
inline constexpr int kTextPointsTransformed = 9;
inline constexpr int kTextShapeExtension = 13;
inline constexpr int kTextGenerateExtension = 14;
inline constexpr int kTextSameFile = 15;
inline constexpr int kTextProtocolAsFile = 16;
inline constexpr int kTextTableCut = 17;
inline constexpr int kTextTableRecordLength = 18;
inline constexpr int kTextSourceChanged = 19;
inline constexpr int kTextLineTooLong = 21;
inline constexpr int kTextEmptyLine = 22;
inline constexpr int kTextNotANumber = 23;
inline constexpr int kTextTargetWriteProtected = 25;
inline constexpr int kTextDBaseExtension = 26;
inline constexpr int kTextCannotOpen = 27;
inline constexpr int kTextEmptyFile = 28;
inline constexpr int kTextTooFewFields = 29;
inline constexpr int kTextUnsuitableField = 30;
inline constexpr int kTextTargetTooFewFields = 31;
inline constexpr int kTextTargetFieldsDiffer = 32;
inline constexpr int kTextPoint = 42;
inline constexpr int kTextNotationWithShape = 46;
inline constexpr int kTextKmlExtension = 56;
inline constexpr int kTextKmlQuestion = 71;
inline constexpr int kTextGpxExtension = 88;
inline constexpr int kTextProtocolNotWritten = 89;
inline constexpr int kTextWriteFailed = 90;
inline constexpr int kTextReadFailed = 93;
inline constexpr int kTextRunWhileRunning = 94;
inline constexpr int kTextNotRegularFile = 95;
inline constexpr int kTextFormatNotAvailable = 100;
inline constexpr int kTextCommaNeedsQuotes = 65;
inline constexpr int kTextSeparatorIsDecimalMark = 40;
inline constexpr int kTextSeparatorHoldsDigit = 44;

// The run's own texts.
inline constexpr int kTextValueSign = 101;
inline constexpr int kTextValueAmbiguous = 102;
inline constexpr int kTextValueRange = 103;
inline constexpr int kTextValueWideDigits = 104;
inline constexpr int kTextQuoteOpen = 105;
inline constexpr int kTextValueMissing = 106;
inline constexpr int kTextPointNotANumber = 107;
inline constexpr int kTextLineTooFewFields = 108;
inline constexpr int kTextOneError = 109;
inline constexpr int kTextOnePointTransformed = 110;
inline constexpr int kTextValueWidePlus = 111;
inline constexpr int kTextQuoteInValue = 112;
inline constexpr int kTextOtherSeparator = 113;
inline constexpr int kTextBlankBeforeQuote = 114;
inline constexpr int kTextValueMissingShift = 115;
inline constexpr int kTextLineBeginsWithBlank = 116;
inline constexpr int kTextHeightNotANumber = 117;
inline constexpr int kTextHeightDecimalMark = 118;
// A notation across lines with text beside it on its line and no separator behind it.
inline constexpr int kTextNotationWithoutSeparator = 122;
// Across lines, values that no separator pairs with another value: they go into no point.
inline constexpr int kTextValueApart = 123;
// Across lines, in a source of notations, a number that stands in no point.
inline constexpr int kTextNumberApart = 124;
// Across lines, a word that starts like a number but is none, refused alone with no value behind
// it on its line: it may have been a value of a point spread over lines.
inline constexpr int kTextValueAloneMayShift = 125;
// Across lines, a word that may be a number behind a notation on its line in 2D, or glued to it: its
// height or a part of it, the notation read two ways.
inline constexpr int kTextNotationValueBehind = 126;
// An existing target a run would append to in another encoding than its own: written in UTF-16 or
// UTF-32 ("#" its name), in the 8-bit code page when the run copies UTF-8 text beyond ASCII, or in
// the 8-bit code page that cannot hold the target separator.
inline constexpr int kTextAppendWideTarget = 127;
inline constexpr int kTextAppendUtf8Text = 128;
inline constexpr int kTextAppendSeparator = 129;
// Behind a refusal whose values the library takes the other way round: with the swap option off,
// with it on, and for a source without the option (its X is the easting).
inline constexpr int kTextOrderSwapOff = 119;
inline constexpr int kTextOrderSwapOn = 120;
inline constexpr int kTextOrderObjects = 121;

inline constexpr int kTextValuesReplaced = 98;
inline constexpr int kTextWideTextSource = 41;
inline constexpr int kTextSymbolicLink = 38;

}  // namespace vdm::filetrans

namespace vdm::filetrans {

// An easting multiplied by `factor`; a strip number held in its millions is kept as it is.
// With strip 0 the strip comes from the easting's own millions.
inline double multiplyEasting(double x, double factor, const Selection& side) {
  constexpr double kStripFactor = 1000000.0;
  if (!side.stripInEasting) return x * factor;
  const double prefix =
      side.strip == 0 ? x - (x - std::floor(x / kStripFactor) * kStripFactor) : side.strip * kStripFactor;
  return prefix + (x - prefix) * factor;
}

// The factors and summands of one side as numbers: the easting and the northing are multiplied
// first (an easting keeps the strip in its millions), then the summands are added. The x factor and
// summand are the easting's, the y ones the northing's, whichever the system shows first. The
// single point, the GPS hand-over and the file runs all scale through this.
struct SideFactors {
  bool multiply = false;
  bool add = false;
  double xFactor = 1, yFactor = 1;
  double xSummand = 0, ySummand = 0;
  Selection side;
  // The side's system shows the northing first (its x is the northing).
  bool northingFirst = false;

  // x and y in the order the side's system shows them.
  void apply(double& x, double& y) const {
    double& easting = northingFirst ? y : x;
    double& northing = northingFirst ? x : y;
    if (multiply) {
      easting = multiplyEasting(easting, xFactor, side);
      northing *= yFactor;
    }
    if (add) {
      easting += xSummand;
      northing += ySummand;
    }
  }
};

// A side's factors from its texts; nothing is applied on a side whose values are not numbers
// (`numeric` false). A factor text that is not a finite number other than 0 counts as 1 and is
// added, quoted, to `unusable`.
SideFactors sideFactors(const Scaling& scaling, const Selection& side, bool numeric, std::string* unusable = nullptr);

// The factors and summands a run applies on each side. `note` names the ini key of a side with
// the factor texts it could not use (text 98), and is empty otherwise.
struct RunScaling {
  SideFactors source, target;
  std::string note;
};
RunScaling runScaling(const FileOptions& options, const RunTexts& texts, bool sourceNumeric, bool targetNumeric);

}  // namespace vdm::filetrans
