// Platform resources of the kit's owner-drawn controls: the hand cursor, a font's settings as the
// 60-byte LOGFONTA record a control builds a variant font from, and a bitmap loaded from a .BMP file.
// Owns the cursor picture; knows nothing of windows, engines or controls.
#pragma once

#include <QCursor>
#include <QImage>

#include <array>
#include <cstdint>
#include <string>

namespace vdm::graphics {

constexpr int kHandCursorSizePx = 32;
constexpr int kHandHotSpotX = 12;  // the fingertip, counted from the top-left corner
constexpr int kHandHotSpotY = 1;

// The hand with the pointing index finger that the owner-drawn push buttons show.
class GCURHAND : public QCursor {
 public:
  GCURHAND();
  // The cursor's picture (32 x 32, 16 colours, transparent outside the hand).
  static const QImage& picture();
};

// A font's settings in the order the record keeps them. Escapement, orientation and weight are
// 16-bit values; escapement and orientation in tenths of a degree.
struct FontSettings {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::uint16_t escapement = 0;
  std::uint16_t orientation = 0;
  std::uint16_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // code-page bytes
};

constexpr std::size_t kFaceNameBytes = 32;

struct LOGFONTA {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  std::array<char, kFaceNameBytes> lfFaceName{};
};
static_assert(sizeof(LOGFONTA) == 60, "the record is exchanged byte for byte");

// The record of the font's settings. A face name longer than the record holds is cut to its
// first 31 bytes, so the name always ends with a zero byte.
LOGFONTA GETLOGFONTSTRUCT(const FontSettings& font);

// A bitmap read from a .BMP file at the file's own size; the image is null when the file is
// missing or not a readable BMP. Nothing is reported.
class BMPFROMFILE {
 public:
  explicit BMPFROMFILE(const std::string& path);
  const QImage& Handle() const { return image_; }
  bool isEmpty() const { return image_.isNull(); }

 private:
  QImage image_;
};

}  // namespace vdm::graphics
