#include "controls/fontsel.h"

#include <QFontMetrics>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "helpers/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dialogunits.h"

namespace vdm {

namespace {

constexpr int kScreenDotsPerInch = 96;
constexpr int kPointsPerInch = 72;
constexpr int kDefaultPoints = 10;
constexpr std::size_t kFaceBytes = 31;  // the platform's face field holds 32 bytes with the terminating zero
constexpr int kLightWeight = 300;
constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;

int pointsToHeight(int points) { return -gui::mulDivRound(points, kScreenDotsPerInch, kPointsPerInch); }

std::string fourDigits(int value) { return FORMNUMZERO(value, 4, 0); }

int readFour(const std::string& text, std::size_t from) {
  if (from >= text.size()) return 0;
  return static_cast<int>(textValue(std::string_view(text).substr(from, 4)));
}

std::string trimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string cutFace(std::string face) {
  if (face.size() > kFaceBytes) {
    std::size_t cut = kFaceBytes;
    while (cut > 0 && (static_cast<unsigned char>(face[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
    face.resize(cut);
  }
  return face;
}

struct FontStringParts {
  int weight = 0;
  int height = 0;
  int width = 0;
  bool italic = false;
  std::string face;  // untrimmed
};

FontStringParts splitFontString(const std::string& text) {
  FontStringParts parts;
  parts.weight = readFour(text, 0);
  parts.height = readFour(text, 4);
  parts.width = readFour(text, 8);
  parts.italic = text.size() > 12 && text[12] == 'T';
  parts.face = text.size() > 13 ? text.substr(13) : std::string();
  return parts;
}

FONT fontFromParts(const FontStringParts& parts, int width, int height) {
  FONT font = FONT::fromDimension(trimRight(parts.face), width, height);
  font.italic = parts.italic;
  font.setWeightClass(parts.weight);
  return font;
}

}  // namespace

FONT FONT::fromPointSize(const std::string& face, int points) {
  FONT font;
  font.faceName = face;
  font.pointSize = points;
  return font;
}

FONT FONT::fromDimension(const std::string& face, int width, int height) {
  FONT font;
  font.faceName = face;
  font.WIDTH2 = width;
  font.HEIGHT2 = height;
  return font;
}

void FONT::setWeightClass(int weight) {
  light = weight <= kLightWeight;
  bold = weight >= kBoldWeight;
  normal = !light && !bold;
}

std::pair<int, int> FONT::CONVPNTTODIM() const { return {0, pointsToHeight(pointSize)}; }

QFont FONT::toQFont() const {
  QFont font(QString::fromStdString(gui::mapFontFamily(faceName)));
  if (pointSize > 0 || HEIGHT2 == 0) {
    font.setPixelSize(std::max(1, -pointsToHeight(pointSize > 0 ? pointSize : kDefaultPoints)));
  } else if (HEIGHT2 < 0) {
    font.setPixelSize(-HEIGHT2);
  } else {
    // A positive height is the whole cell: scale the character height so that the line height matches.
    font.setPixelSize(HEIGHT2);
    const int cell = QFontMetrics(font).height();
    if (cell > 0) font.setPixelSize(std::max(1, HEIGHT2 * HEIGHT2 / cell));
  }
  if (WIDTH2 > 0) {
    const int average = QFontMetrics(font).averageCharWidth();
    if (average > 0) font.setStretch(std::clamp(WIDTH2 * 100 / average, 1, 4000));
  }
  font.setItalic(italic);
  font.setWeight(light ? QFont::Light : bold ? QFont::Bold : QFont::Normal);
  return font;
}

std::string FONTTOSTRING(const FONT* font) {
  if (font == nullptr) return {};
  const int weight = font->light ? kLightWeight : font->normal ? kNormalWeight : kBoldWeight;
  int height = font->HEIGHT2;
  int width = font->WIDTH2;
  if (height == 0 && width == 0 && font->pointSize > 0) std::tie(width, height) = font->CONVPNTTODIM();
  return fourDigits(weight) + fourDigits(height) + fourDigits(width) + (font->italic ? "T" : "F") + font->faceName;
}

FONT STRINGTOFONT(const std::string& text) {
  const FontStringParts parts = splitFontString(text);
  return fontFromParts(parts, parts.width, parts.height);
}

FONT STRINGTOFONT(const std::string& text, int width, int height) {
  return fontFromParts(splitFontString(text), width, height);
}

FONT STRINGTOFONT(const std::string& text, bool defaultSize) {
  return defaultSize ? fontFromParts(splitFontString(text), 0, 0) : STRINGTOFONT(text);
}

DLGFONTSEL::DLGFONTSEL(gui::Window* owner, const std::string& font, std::optional<int> style) : owner_(owner) {
  logFont_.faceName = font.empty() ? "Times New Roman" : font;
  logFont_.height = pointsToHeight(kDefaultPoints);
  if (!font.empty() && std::isdigit(static_cast<unsigned char>(font.front()))) {
    const FontStringParts parts = splitFontString(font);
    logFont_.weight = parts.weight;
    logFont_.height = parts.height;
    logFont_.width = parts.width;
    logFont_.italic = parts.italic;
    logFont_.faceName = parts.face;
  } else if (style) {
    int s = *style;
    if (s >= 10) {
      logFont_.italic = true;
      s -= 10;
    }
    logFont_.weight = s == 1 ? kLightWeight : s == 2 ? kBoldWeight : kNormalWeight;
  }
  logFont_.faceName = cutFace(logFont_.faceName);
}

DLGFONTSEL& DLGFONTSEL::TRUETYPEFONTS() {
  flags_ |= kCfTrueTypeOnly;
  return *this;
}

DLGFONTSEL& DLGFONTSEL::FIXEDPITCHFONTS() {
  flags_ |= kCfFixedPitchOnly;
  logFont_.pitchAndFamily |= 1;
  return *this;
}

DLGFONTSEL& DLGFONTSEL::VARIABLEPITCHFONTS() {
  logFont_.pitchAndFamily |= 2;
  return *this;
}

bool DLGFONTSEL::SHOW() {
  vdm::FONT start = vdm::FONT::fromDimension(logFont_.faceName, logFont_.width, logFont_.height);
  start.italic = logFont_.italic;
  start.setWeightClass(logFont_.weight);
  gui::FontRequest request;
  request.font = start.toQFont();
  if (logFont_.weight > 0) request.font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont_.weight, 1, 1000)));
  request.scalableOnly = (flags_ & kCfTrueTypeOnly) != 0;
  request.fixedPitchOnly = (flags_ & kCfFixedPitchOnly) != 0;
  request.variablePitchOnly = (logFont_.pitchAndFamily & 2) != 0;
  request.minPointSize = kMinPoints;
  request.maxPointSize = kMaxPoints;
  const std::optional<QFont> chosen = gui::chooseFont(owner_, request);
  result_ = chosen.has_value();
  if (!result_) return false;
  logFont_.height = chosen->pixelSize() > 0
                        ? -chosen->pixelSize()
                        : -static_cast<int>(std::lround(chosen->pointSizeF() * kScreenDotsPerInch / kPointsPerInch));
  logFont_.width = 0;
  logFont_.weight = chosen->weight();
  logFont_.italic = chosen->italic();
  logFont_.faceName = cutFace(chosen->family().toStdString());
  return true;
}

std::optional<FONT> DLGFONTSEL::FONT() const {
  if (!result_) return std::nullopt;
  vdm::FONT font = vdm::FONT::fromDimension(FONTNAME(), WIDTH(), HEIGHT());
  font.italic = ITALIC();
  font.setWeightClass(WEIGHT());
  return font;
}

std::string DLGFONTSEL::FONTTOSTRING() const {
  if (!result_) return {};
  return fourDigits(WEIGHT()) + fourDigits(HEIGHT()) + fourDigits(WIDTH()) + (ITALIC() ? "T" : "F") +
         trimRight(FONTNAME());
}

}  // namespace vdm
