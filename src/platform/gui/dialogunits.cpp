#include "platform/gui/dialogunits.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace vdm::gui {

namespace {

constexpr int kScreenDotsPerInch = 96;
constexpr int kPointsPerInch = 72;

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string mapFontFamily(std::string_view family) {
  struct Mapping {
    std::string_view from;
    std::string_view to;
  };
  static constexpr std::array<Mapping, 7> kMappings{{
      {"Arial", "Liberation Sans"},
      {"MS Shell Dlg", "Liberation Sans"},
      {"MS Shell Dlg 2", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
  }};
  for (const Mapping& mapping : kMappings) {
    if (equalsNoCase(family, mapping.from)) return std::string(mapping.to);
  }
  return std::string(family);
}

QFont makeFont(std::string_view family, int points, bool bold, bool italic) {
  QFont font(QString::fromStdString(mapFontFamily(family)));
  font.setPixelSize(std::max(1, mulDivRound(points, kScreenDotsPerInch, kPointsPerInch)));
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::PreferMatch);
  return font;
}

int mulDivRound(int value, int numerator, int denominator) {
  if (denominator == 0) return 0;
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

DialogBaseUnits baseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(width / 26 + 1) / 2, metrics.height()};
}

int dialogUnitsToPixelsX(int units, const DialogBaseUnits& base) { return mulDivRound(units, base.x, 4); }

int dialogUnitsToPixelsY(int units, const DialogBaseUnits& base) { return mulDivRound(units, base.y, 8); }

QRect dialogRectToPixels(int x, int y, int width, int height, const DialogBaseUnits& base) {
  return {dialogUnitsToPixelsX(x, base), dialogUnitsToPixelsY(y, base), dialogUnitsToPixelsX(width, base),
          dialogUnitsToPixelsY(height, base)};
}

}  // namespace vdm::gui
