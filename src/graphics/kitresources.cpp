#include "graphics/kitresources.h"

#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace vdm::graphics {

namespace {

// The hand, row by row from the top: B black outline, G grey shade, W white, anything else clear.
// Row 1, column 12 is the fingertip, the cursor's hot spot.
constexpr const char* kHandRows[] = {
    "",
    "...........BBB",
    "..........BWWWB",
    "..........BWWWB",
    "..........BWWWB",
    "..........BWWWB",
    "..........BWWWB",
    "..........BWWWB",
    "..........BWWWB",
    "..........BWWWBBB",
    "..........BWWWBWWBBB",
    "..........BWWWBWWBWWBB",
    "......BBB.BWWWBWWBWWBWWB",
    ".....BWWWBBWWWWWWWWWWWWB",
    ".....BWWWWBWWWWWWWWWWWWB",
    "......BWWWWWWWWWWWWWWWWB",
    "......BWWWWWWWWWWWWWWWWB",
    ".......BWWWWWWWWWWWWWWGB",
    ".......BWWWWWWWWWWWWWWGB",
    "........BWWWWWWWWWWWWGB",
    "........BWWWWWWWWWWWWGB",
    ".........BWWWWWWWWWWGB",
    ".........BWWWWWWWWWWGB",
    ".........BBBBBBBBBBBB",
};

QImage drawHand() {
  QImage image(kHandCursorSizePx, kHandCursorSizePx, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  int y = 0;
  for (const char* row : kHandRows) {
    const int length = static_cast<int>(std::min<std::size_t>(std::strlen(row), kHandCursorSizePx));
    for (int x = 0; x < length; ++x) {
      switch (row[x]) {
        case 'B':
          image.setPixel(x, y, qRgb(0, 0, 0));
          break;
        case 'G':
          image.setPixel(x, y, qRgb(128, 128, 128));
          break;
        case 'W':
          image.setPixel(x, y, qRgb(255, 255, 255));
          break;
        default:
          break;
      }
    }
    ++y;
  }
  return image;
}

}  // namespace

const QImage& GCURHAND::picture() {
  static const QImage hand = drawHand();
  return hand;
}

GCURHAND::GCURHAND() : QCursor(QPixmap::fromImage(picture()), kHandHotSpotX, kHandHotSpotY) {}

LOGFONTA GETLOGFONTSTRUCT(const FontSettings& font) {
  LOGFONTA record;
  record.lfHeight = font.height;
  record.lfWidth = font.width;
  record.lfEscapement = static_cast<std::int32_t>(font.escapement);
  record.lfOrientation = static_cast<std::int32_t>(font.orientation);
  record.lfWeight = static_cast<std::int32_t>(font.weight);
  record.lfItalic = font.italic;
  record.lfUnderline = font.underline;
  record.lfStrikeOut = font.strikeOut;
  record.lfCharSet = font.charSet;
  record.lfOutPrecision = font.outPrecision;
  record.lfClipPrecision = font.clipPrecision;
  record.lfQuality = font.quality;
  record.lfPitchAndFamily = font.pitchAndFamily;
  // A longer name would overwrite what follows the record; it is cut so the zero byte fits.
  const std::size_t length = std::min(font.faceName.size(), kFaceNameBytes - 1);
  std::memcpy(record.lfFaceName.data(), font.faceName.data(), length);
  record.lfFaceName[length] = '\0';
  return record;
}

BMPFROMFILE::BMPFROMFILE(const std::string& path) {
  // Only the BMP format counts, whatever the file's name or contents suggest.
  if (!image_.load(QString::fromStdString(path), "BMP")) image_ = QImage();
}

}  // namespace vdm::graphics
