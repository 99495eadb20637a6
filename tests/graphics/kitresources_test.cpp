// Kit resources: the hand cursor's size, colours and hot spot, the font record's fields and
// face name, and bitmaps read from .BMP files written by another program.
#include "graphics/kitresources.h"

#include <QColor>
#include <QFile>
#include <QPixmap>

#include <gtest/gtest.h>
#include "../support/scratch_folder.h"

#include <cstring>
#include <set>
#include <string>

namespace vdm::graphics {
namespace {

TEST(HandCursor, FingertipIsTheHotSpotOfA32PixelPicture) {
  const GCURHAND cursor;
  EXPECT_EQ(cursor.hotSpot(), QPoint(12, 1));
  EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));

  const QImage& picture = GCURHAND::picture();
  // The hot spot is on the outline of the fingertip, with nothing of the hand above it.
  EXPECT_EQ(picture.pixelColor(12, 1), QColor(0, 0, 0));
  // The hot spot is in row 1, so the only row above it is row 0 and the loop runs once.
  for (int y = 0; y < 1; ++y) EXPECT_EQ(qAlpha(picture.pixel(12, y)), 0);
  // The set keeps one entry per distinct colour. Fully transparent pixels are skipped below, so
  // their hidden RGB value cannot use up one of the 16 places.
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) != 0) colours.insert(picture.pixel(x, y));
    }
  }
  EXPECT_LE(colours.size(), 16U);
  EXPECT_TRUE(colours.count(qRgb(255, 255, 255)) && colours.count(qRgb(128, 128, 128)) && colours.count(qRgb(0, 0, 0)));
}

std::string faceOf(const LOGFONTA& record) {
  // strnlen stops at the array's size, so a name that filled the whole array without a terminator
  // would not be read past its end.
  return std::string(record.lfFaceName.data(), strnlen(record.lfFaceName.data(), record.lfFaceName.size()));
}

TEST(FontRecord, FieldsAndFaceNames) {
  // Forty letters overrun the face name array; the last case expects the first 31 to survive.
  const std::string longName(40, 'N');
  const struct {
    const char* label;
    FontSettings font;
    std::string face;
  } cases[] = {
      {"Arial", {-16, 7, 900, 900, 700, 1, 0, 1, 0, 3, 2, 4, 34, "Arial"}, "Arial"},
      {"no face", {12, 0, 0, 0, 400, 0, 1, 0, 161, 0, 0, 0, 0, ""}, ""},
      {"16-bit values widen without sign",
       {1, 2, 0xFFFF, 0x8000, 0xF000, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"},
       "Courier New"},
      {"too long for the record", {10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, longName}, std::string(31, 'N')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const LOGFONTA r = GETLOGFONTSTRUCT(c.font);
    EXPECT_EQ(r.lfHeight, c.font.height);
    EXPECT_EQ(r.lfWidth, c.font.width);
    // The 0xFFFF case must arrive as 65535, not -1.
    EXPECT_EQ(r.lfEscapement, static_cast<std::int32_t>(c.font.escapement));
    EXPECT_EQ(r.lfOrientation, static_cast<std::int32_t>(c.font.orientation));
    EXPECT_EQ(r.lfWeight, static_cast<std::int32_t>(c.font.weight));
    // If both sides of the comparisons above were sign-extended they would still agree, so the
    // sign is checked separately.
    EXPECT_GE(r.lfEscapement, 0);
    // Both arrays must list the fields in the same order, because they are compared as plain
    // bytes. The Arial case gives the last four the values 3, 2, 4 and 34, so a swap among them
    // shows.
    const std::uint8_t bytes[] = {r.lfItalic,       r.lfUnderline,     r.lfStrikeOut, r.lfCharSet,
                                  r.lfOutPrecision, r.lfClipPrecision, r.lfQuality,   r.lfPitchAndFamily};
    const std::uint8_t expected[] = {c.font.italic,  c.font.underline,     c.font.strikeOut,
                                     c.font.charSet, c.font.outPrecision,  c.font.clipPrecision,
                                     c.font.quality, c.font.pitchAndFamily};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    EXPECT_EQ(faceOf(r), c.face);
  }
  // The byte layout callers hand on: weight at offset 16, the face name at 28.
  const LOGFONTA arial = GETLOGFONTSTRUCT({-16, 7, 900, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"});
  unsigned char raw[sizeof(LOGFONTA)];
  // Copying the record into raw bytes checks the layout itself, whatever the members are called.
  // Four 4-byte fields put the weight at 16; the weight and eight single bytes then lead to 16 + 4
  // + 8 = 28.
  std::memcpy(raw, &arial, sizeof raw);
  std::int32_t weight = 0;
  std::memcpy(&weight, raw + 16, 4);
  EXPECT_EQ(weight, 700);
  // Six bytes are the five letters and the terminator.
  EXPECT_EQ(0, std::memcmp(raw + 28, "Arial\0", 6));
}

TEST(BitmapFile, ReadsABmpAtItsOwnSizeAndStaysEmptyOtherwise) {
  // Written byte by byte by a small script: 3 x 2 pixels, 24 bits, bottom row first.
  const BMPFROMFILE bitmap(VELDOMAR_FIXTURES_DIR "/graphics/rgb3x2.bmp");
  // This and the size check are assertions that stop the test, since the pixel reads below need an
  // image of at least 3 x 2.
  ASSERT_FALSE(bitmap.isEmpty());
  const QImage& image = bitmap.Handle();
  ASSERT_EQ(image.size(), QSize(3, 2));
  const struct {
    int x, y;
    QColor colour;
  } pixels[] = {{0, 0, QColor(255, 0, 0)}, {1, 0, QColor(0, 255, 0)},     {2, 0, QColor(0, 0, 255)},
                {0, 1, QColor(0, 0, 0)},   {1, 1, QColor(255, 255, 255)}, {2, 1, QColor(128, 64, 32)}};
  // The file stores its bottom row first, so a reader that forgot to flip would find black instead
  // of red at (0, 0). The pixel (128, 64, 32) would expose swapped red and blue.
  for (const auto& p : pixels) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour);
  }

  const ::vdm::test::ScratchFolder folder;
  const std::string notBmp = folder.path() + "picture_in_disguise.bmp";
  {
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    // The explicit format outranks the .bmp suffix, so the file has a bitmap's name but PNG
    // content.
    ASSERT_TRUE(png.save(QString::fromStdString(notBmp), "PNG"));
  }
  const std::string truncated = folder.path() + "truncated.bmp";
  {
    QFile whole(VELDOMAR_FIXTURES_DIR "/graphics/rgb3x2.bmp");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Both files close at the end of this block, so the shortened copy is flushed to disk before
    // it is read below.
    QFile cut(QString::fromStdString(truncated));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A BMP starts with a 14-byte file header, so 20 bytes end six bytes into the info header,
    // before any pixel.
    ASSERT_EQ(cut.write(whole.read(20)), 20);
  }
  for (const std::string& path : {std::string("/nonexistent/none.bmp"), notBmp, truncated}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(BMPFROMFILE(path).isEmpty());
  }
}

}  // namespace
}  // namespace vdm::graphics
