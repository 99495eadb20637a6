// The factors and summands of a run, read once from the texts the window keeps.
#include <optional>
#include <string>
#include <utility>

#include "filetrans/fileoptions.h"
#include "filetrans/valueorder.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

// Fills one side's factors and summands from the texts. What is switched off, or belongs to a side
// whose values are no numbers, keeps the values SideFactors starts with; the factor texts are then
// not read, so none is reported.
SideFactors sideFactors(const Scaling& scaling, const Selection& side, bool numeric, std::string* unusable) {
  SideFactors f;
  f.side = side;
  f.multiply = numeric && scaling.multiply;
  f.add = numeric && scaling.add;
  f.northingFirst = (f.multiply || f.add) && shownNorthingFirst(side);
  if (f.multiply) {
    for (const auto& [text, value] :
         {std::pair{&scaling.xFactor, &f.xFactor}, std::pair{&scaling.yFactor, &f.yFactor}}) {
      // A text that gives no factor counts as 1.0, which leaves the coordinate as it is. It is
      // added in quotes behind a blank, so it can follow the caller's key directly:
      // ParaMultiplikQuell "abc".
      const std::optional<double> factor = multiplierField(*text);
      *value = factor.value_or(1.0);
      if (!factor && unusable != nullptr) *unusable += " \"" + *text + "\"";
    }
  }
  if (f.add) {
    // A summand that holds no number adds nothing, as the window shows it: 0.
    f.xSummand = textValue(scaling.xSummand, DecimalMarks::PointOrComma);
    f.ySummand = textValue(scaling.ySummand, DecimalMarks::PointOrComma);
  }
  return f;
}

RunScaling runScaling(const FileOptions& options, const RunTexts& texts, bool sourceNumeric, bool targetNumeric) {
  RunScaling r;
  std::string named;
  const auto side = [&named](const Scaling& s, const Selection& selection, bool numeric, const char* key) {
    std::string unusable;
    const SideFactors f = sideFactors(s, selection, numeric, &unusable);
    // Both sides share one list, parted by a comma: ParaMultiplikQuell "a" "b", ParaMultiplikZiel
    // "c". A side without rejected factors adds nothing, and an empty list leaves the note empty.
    if (!unusable.empty()) named += (named.empty() ? "" : ", ") + std::string(key) + unusable;
    return f;
  };
  r.source = side(options.sourceScaling, options.sourceSelection, sourceNumeric, "ParaMultiplikQuell");
  r.target = side(options.targetScaling, options.targetSelection, targetNumeric, "ParaMultiplikZiel");
  if (!named.empty()) {
    r.note = texts[kTextValuesReplaced];
    const std::size_t hash = r.note.find('#');
    if (hash == std::string::npos) {
      r.note += " " + named;
    } else {
      r.note.replace(hash, 1, named);
    }
  }
  return r;
}

}  // namespace vdm::filetrans
