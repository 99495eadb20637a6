// Compares a rendered picture with a kept one. Font rasterising differs a little between
// machines, so pixels may differ slightly and a few may differ fully.
#pragma once

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../support/kept_picture.h"

namespace vdm::graphics::drawtest {

inline constexpr int kChannelTolerance = 40;
inline constexpr double kDifferingPixelBudget = 0.02;

inline bool closeEnough(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance && std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

// `name` is a file in tests/fixtures/graphics; VELDOMAR_UPDATE_GOLDEN=1 rewrites it from `actual`,
// VDM_KEEP_PICTURES keeps the rendered picture as "graphics_<name>" for comparing by eye.
inline void expectMatchesGolden(const QImage& actual, const QString& name) {
  const std::string rendered = "graphics_" + name.toStdString();
  ::vdm::test::keepPicture(actual, rendered);
  const QString golden = QStringLiteral(VELDOMAR_FIXTURES_DIR "/graphics/") + name;
  if (std::getenv("VELDOMAR_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(golden)) << golden.toStdString();
  }
  QImage expected(golden);
  ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
  expected = expected.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), actual.size());
  long differing = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (!closeEnough(actual.pixel(x, y), expected.pixel(x, y))) ++differing;
    }
  }
  const long budget = static_cast<long>(kDifferingPixelBudget * actual.width() * actual.height());
  EXPECT_LE(differing, budget) << "compare " << rendered << " (VDM_KEEP_PICTURES) with " << golden.toStdString();
}

}  // namespace vdm::graphics::drawtest
