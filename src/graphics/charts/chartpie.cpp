// The pie chart: slices by whole degrees of their share, pulled-out slices, and labels turned
// along each slice with its percentage or value filled in. Needs no chart frame.
#include "graphics/charts/charts.h"
#include "graphics/charts/chartparts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace vdm::graphics {

namespace {

constexpr long kPieFontFace = 32;  // the sans-serif pitch-and-family number
constexpr double kFullCircleDeg = 360.0;
constexpr double kExplodeShare = 5.0;       // a pulled-out slice moves by r / this
constexpr double kTemplateDistance = 1.25;  // a bare "%" or "#" sits at r / this from the centre
constexpr double kLabelDistance = 1.05;     // any other label at r / this
constexpr double kFontShare = 20.0;         // character width r / this, height 1.5 times that
constexpr double kFontAspect = 1.5;

enum class PieTemplate { kNone, kPercent, kValue };

std::string numberText(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

// A whole value without decimals, any other with two.
std::string valueText(double value) { return numberText(value, value == std::trunc(value) ? 0 : 2); }

std::string replaceAll(const std::string& label, char mark, const std::string& by) {
  std::string out;
  for (char c : label) {
    if (c == mark) {
      out += by;
    } else {
      out += c;
    }
  }
  return out;
}

// The kind found first, going through the labels in order; "%" before "#" within one label.
PieTemplate templateOf(const std::vector<PieSlice>& slices) {
  for (const PieSlice& s : slices) {
    if (s.label.find('%') != std::string::npos) return PieTemplate::kPercent;
    if (s.label.find('#') != std::string::npos) return PieTemplate::kValue;
  }
  return PieTemplate::kNone;
}

}  // namespace

GRAPHICS& PAINTCHARTPIE(GRAPHICS& g, double x, double y, double radius, std::vector<PieSlice>& slices,
                        std::optional<double> border, std::optional<KitColor> textColor) {
  const bool ownOutline = !(border && *border >= 0.0 && *border <= 1.0 && whole(*border) == 1);
  for (PieSlice& s : slices) {
    if (!s.color) s.color = KitColor(g.CHANGERGB2COLOR(g.NFILLCOLOR_));
  }
  double total = 0.0;
  for (const PieSlice& s : slices) total += s.value;
  // Without a total there are no shares to draw.
  if (slices.empty() || total == 0.0 || !std::isfinite(total)) return g;

  const PieTemplate active = templateOf(slices);
  const std::size_t n = slices.size();
  std::vector<long> starts(n), ends(n), percents(n, 0);
  long angle = 0;
  long percentSum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    starts[i] = angle;
    ends[i] = angle + whole(slices[i].value / total * kFullCircleDeg);
    angle = ends[i];
    if (i + 1 < n) {
      percents[i] = whole(slices[i].value / total * 100.0);
      percentSum += percents[i];
    }
  }
  ends[n - 1] = static_cast<long>(kFullCircleDeg);
  percents[n - 1] = 100 - percentSum;

  const std::uint32_t keptText = g.NTEXTCOLOR_;
  const std::uint32_t keptFill = g.NFILLCOLOR_;
  const std::uint32_t keptLine = g.NLINECOLOR_;
  const std::optional<QFont> keptFont = g.PFONT_;

  const double w = g.ODIM_.width();
  const double h = g.ODIM_.height();
  // The direction of a slice's mid angle on an area that is not square; none on an empty area.
  const bool turnable = w > 0.0 && h > 0.0;
  const double aspect = turnable ? GATAN2(w, h) : 0.0;
  const double charWidth = radius / kFontShare;
  const double charHeight = kFontAspect * radius / kFontShare;

  for (std::size_t i = 0; i < n; ++i) {
    const PieSlice& s = slices[i];
    if (starts[i] >= ends[i]) continue;
    g.SETFILLCOLOR(*s.color);
    if (ownOutline) g.SETLINECOLOR(*s.color);
    const bool labelled = !chartparts::blank(s.label);
    double theta = 0.0;
    if (turnable && (s.exploded || labelled)) {
      const double m = (starts[i] + ends[i]) / 2.0 / (180.0 / std::numbers::pi);
      theta = GATAN2(std::sin(m) / std::sin(aspect), std::cos(m) / std::cos(aspect));
    }
    double cx = x;
    double cy = y;
    if (s.exploded && turnable) {
      cx += radius / kExplodeShare * std::sin(theta);
      cy += radius / kExplodeShare * std::cos(theta);
    }
    g.PAINTELLIPSESECTOR(cx, cy, radius, radius, static_cast<double>(starts[i]), static_cast<double>(ends[i]), 1,
                         kAlignCentre);
    if (!labelled || !turnable) continue;

    const bool templateOnly =
        (active == PieTemplate::kPercent && s.label == "%") || (active == PieTemplate::kValue && s.label == "#");
    const double d = radius / (templateOnly ? kTemplateDistance : kLabelDistance);
    const double px = cx + d * std::sin(theta);
    const double py = cy + d * std::cos(theta);
    double t = (starts[i] + ends[i]) / 2.0 - 90.0;
    if (t < 0.0) t += 360.0;
    long align = kAlignRightMiddle;
    if (templateOnly) {
      t = 0.0;
      align = kAlignCentre;
    } else if (t > 90.0 && t < 270.0) {
      t = std::fmod(t + 180.0, 360.0);
      align = kAlignLeftMiddle;
    }
    std::string text = s.label;
    if (active == PieTemplate::kPercent) {
      text = replaceAll(text, '%', numberText(static_cast<double>(percents[i]), 0) + "%");
    } else if (active == PieTemplate::kValue) {
      text = replaceAll(text, '#', valueText(s.value));
    }
    if (textColor) {
      g.NTEXTCOLOR_ = g.toRgb(*textColor);
    } else {
      g.NTEXTCOLOR_ = g.CHANGERGB2INVERT(g.NFILLCOLOR_);
    }
    g.SETSTRINGFONT(FontFace{kPieFontFace}, charWidth, charHeight, 0L, 1L, -t);
    g.PAINTSTRING(px, py, text, align);
  }

  g.NTEXTCOLOR_ = keptText;
  g.NFILLCOLOR_ = keptFill;
  g.NLINECOLOR_ = keptLine;
  // The caller's font object comes back; the font settings stay those of the last label.
  g.PFONT_ = keptFont;
  return g;
}

}  // namespace vdm::graphics
