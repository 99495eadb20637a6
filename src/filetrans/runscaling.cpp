// The factors and summands of a run, read once from the texts the window keeps.
#include <optional>
#include <string>
#include <utility>

#include "filetrans/fileoptions.h"
#include "helpers/numbers.h"

namespace vdm::filetrans {

RunScaling runScaling(const FileOptions& options, const RunTexts& texts, bool sourceNumeric, bool targetNumeric) {
  RunScaling r;
  std::string named;
  const auto factors = [&](const Scaling& s, const char* key, double& x, double& y) {
    std::string unusable;
    for (const auto& [text, value] : {std::pair{&s.xFactor, &x}, std::pair{&s.yFactor, &y}}) {
      const std::optional<double> factor = multiplierField(*text);
      *value = factor.value_or(1.0);
      if (!factor) unusable += " \"" + *text + "\"";
    }
    if (!unusable.empty()) named += (named.empty() ? "" : ", ") + std::string(key) + unusable;
  };
  if (sourceNumeric && options.sourceScaling.multiply) factors(options.sourceScaling, "ParaMultiplikQuell", r.xq, r.yq);
  if (targetNumeric && options.targetScaling.multiply) factors(options.targetScaling, "ParaMultiplikZiel", r.xz, r.yz);
  if (sourceNumeric && options.sourceScaling.add) {
    r.aq = readNumber(options.sourceScaling.xSummand);
    r.bq = readNumber(options.sourceScaling.ySummand);
  }
  if (targetNumeric && options.targetScaling.add) {
    r.az = readNumber(options.targetScaling.xSummand);
    r.bz = readNumber(options.targetScaling.ySummand);
  }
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
