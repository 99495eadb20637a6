// GIF and BMP writers: byte layouts against small golden files, the coded stream at its edges
// (rows, table clears, sub-block boundaries), pictures read back by independent readers, and
// failed writes reported with the file's name.
#include "graphics/imagefiles.h"
#include "../support/required.h"
#include "../support/scratch_folder.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vdm::graphics {
namespace {

using ::vdm::test::ScratchFolder;

// The folder's path comes in at compile time through the VELDOMAR_FIXTURES_DIR macro, so the tests
// find the golden files whatever the working directory is.
const std::string kImages = std::string(VELDOMAR_FIXTURES_DIR) + "/graphics/images/";

// A file that cannot be opened gives an empty vector instead of an error, so a missing golden file
// shows up as a failed comparison with the encoder's non-empty output.
std::vector<std::uint8_t> readBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

// The sum is 13 bytes of header and screen record, 768 for 256 colours of three bytes, 10 for the
// image record and 1 for the code size: 13 + 768 + 10 + 1 = 792.
constexpr std::size_t kImageDataStart = 792;  // after header, colour table, image record and code size

// The sub-block counts and the 9-bit codes of a GIF written by encodeGif.
struct CodedStream {
  std::vector<int> blockSizes;
  std::vector<int> codes;
  std::size_t end = 0;  // offset of the block terminator
};

// Joins the payloads of the sub-blocks first and cuts them into codes afterwards, because a code
// may straddle a block boundary. The fixed width of 9 bits holds only while the encoder clears its
// table before a code needs 10 bits.
CodedStream readStream(const std::vector<std::uint8_t>& gif) {
  CodedStream stream;
  std::vector<std::uint8_t> data;
  std::size_t pos = kImageDataStart;
  // A count of zero is the block terminator; each other count says how many data bytes follow it.
  while (pos < gif.size() && gif[pos] != 0) {
    const int count = gif[pos];
    stream.blockSizes.push_back(count);
    data.insert(data.end(), gif.begin() + static_cast<std::ptrdiff_t>(pos) + 1,
                gif.begin() + static_cast<std::ptrdiff_t>(pos) + 1 + count);
    pos += static_cast<std::size_t>(count) + 1;
  }
  stream.end = pos;
  // Stops when fewer than 9 bits are left, so the padding of the last byte is dropped.
  for (std::size_t bit = 0; bit + 9 <= data.size() * 8; bit += 9) {
    int code = 0;
    // Codes are packed lowest bit first. The bytes 0x00 0x13 begin with code 256 (only bit 8 set),
    // and the following bits 9 to 12 start code 9.
    for (int i = 0; i < 9; ++i) code |= ((data[(bit + i) / 8] >> ((bit + i) % 8)) & 1) << i;
    stream.codes.push_back(code);
  }
  return stream;
}

// The pixels are table indices, row after row, and the caller must pass width * height of them;
// nothing here checks it.
IndexedImage indexed(int width, int height, std::vector<std::uint8_t> pixels) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  image.colours = halftoneColours();
  return image;
}

// A picture that is neither symmetric nor of few colours, so that flips and colour errors show.
QImage testPicture() {
  // Red fills the top left corner and blue the bottom right one, so a flip in either direction
  // moves them. Every colour used must be in the halftone table, or the GIF could not read back
  // unchanged.
  QImage image(37, 23, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  QPainter painter(&image);
  painter.fillRect(0, 0, 10, 5, QColor(255, 0, 0));
  painter.fillRect(30, 18, 7, 5, QColor(0, 0, 255));
  painter.fillRect(12, 2, 3, 19, QColor(0, 128, 0));
  // The painter has to finish before the image is changed directly and returned.
  painter.end();
  // The largest index is 36 * 7 = 252, which stays inside the 256 table entries.
  for (int x = 0; x < image.width(); ++x) image.setPixel(x, 10, halftoneColours()[static_cast<std::size_t>(x * 7)]);
  return image;
}

TEST(GifWriter, MatchesGoldenFileOfOneColourRows) {
  QImage image(6, 2, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  table[5] = qRgb(255, 0, 0);
  image.setColorTable(table);
  image.fill(5);
  EXPECT_EQ(encodeGif(indexedImageOf(image)), readBytes(kImages + "row6x2.gif"));
}

TEST(GifWriter, HeaderRecordsHoldWhateverThePicture) {
  // A width above 255 needs both bytes of the little-endian field: 300 is stored as 44 and 1, and
  // 44 | 1 << 8 gives 300 again.
  const std::vector<std::uint8_t> gif = encodeGif(indexed(300, 2, std::vector<std::uint8_t>(600, 9)));
  ASSERT_GT(gif.size(), kImageDataStart);
  EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
  EXPECT_EQ(gif[6] | gif[7] << 8, 300);
  EXPECT_EQ(gif[8] | gif[9] << 8, 2);
  EXPECT_EQ(gif[10], 0xF7);
  // The image record starts right after the colour table, at 13 + 768 = 781, and its width follows
  // five bytes later at 786.
  EXPECT_EQ(gif[781], 0x2C);
  EXPECT_EQ(gif[786] | gif[787] << 8, 300);
  EXPECT_EQ(gif[790], 7);
  EXPECT_EQ(gif[791], 8);
  EXPECT_EQ(gif[gif.size() - 2], 0);
  EXPECT_EQ(gif.back(), 0x3B);
}

TEST(GifWriter, CodedStreamAtItsEdges) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<int> expectedCodes;  // empty: not checked
    std::vector<int> expectedBlocks;
  };
  // Each row starts with a clear (256), and the end code (257) comes once. In the row of six, 9
  // stands for one pixel, 258 for two and 259 for three, together 6; five codes take 45 bits,
  // hence 6 bytes.
  const std::vector<Case> cases = {
      {"one pixel wide: clear and the pixel per row", 1, 3, {256, 9, 256, 9, 256, 9, 257}, {8}},
      {"one colour row of six", 6, 1, {256, 9, 258, 259, 257}, {6}},
      // Two different pixels per row give three codes; 75 rows and the end code fill 255 bytes.
      {"exactly one full sub-block", 2, 75, {}, {255}},
      {"one byte over a sub-block", 2, 76, {}, {255, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height), 9);
    // Alternating 9 and 10 leaves no repeated string within a row, so a row costs exactly clear,
    // 9, 10. With 75 rows that is 226 codes or 2034 bits, rounded up to 255 bytes; 76 rows give
    // 229 codes, 2061 bits and 258 bytes.
    if (c.width == 2)
      for (std::size_t i = 1; i < pixels.size(); i += 2) pixels[i] = 10;
    const std::vector<std::uint8_t> gif = encodeGif(indexed(c.width, c.height, pixels));
    const CodedStream stream = readStream(gif);
    if (!c.expectedCodes.empty()) {
      std::vector<int> codes = stream.codes;
      // A stream that is too short is filled up with zeros here and still fails, as the expected
      // list ends in 257.
      codes.resize(c.expectedCodes.size());  // the last byte's unused bits may read as a stray code
      EXPECT_EQ(codes, c.expectedCodes);
    }
    EXPECT_EQ(stream.blockSizes, c.expectedBlocks);
    // Only the block terminator and the trailer byte may follow the last sub-block.
    EXPECT_EQ(stream.end + 2, gif.size());
  }
}

TEST(GifWriter, FullTableIsClearedWithinTheRowAndDecodes) {
  // 1200 random pixels of 4 values add far more than 254 strings to a row's table.
  std::mt19937 random(7);
  std::vector<std::uint8_t> pixels(1200);
  for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % 4);
  const std::vector<std::uint8_t> gif = encodeGif(indexed(1200, 1, pixels));
  const CodedStream stream = readStream(gif);
  ASSERT_FALSE(stream.codes.empty());
  EXPECT_EQ(stream.codes.front(), 256);
  int clears = 0;
  int highest = 0;
  for (int code : stream.codes) {
    clears += code == 256;
    if (code != 257) highest = std::max(highest, code);
  }
  // The picture has a single row, so one clear belongs to the row start and a second can only come
  // from the table filling up.
  EXPECT_GE(clears, 2);
  // Codes up to 511 fit in 9 bits; a higher one would need a wider code and readStream would cut
  // the rest of the stream wrongly.
  EXPECT_LE(highest, 510);

  const QImage decoded =
      QImage::fromData(QByteArray(reinterpret_cast<const char*>(gif.data()), static_cast<int>(gif.size())));
  ASSERT_FALSE(decoded.isNull());
  for (int x = 0; x < 1200; ++x)
    ASSERT_EQ(decoded.pixel(x, 0), halftoneColours()[pixels[static_cast<std::size_t>(x)]]) << x;
}

// After the 20 system colours comes a 6 x 6 x 6 cube in steps of 51 with blue running fastest,
// from entry 20 to 20 + 215 = 235.
TEST(GifWriter, TrueColourPictureIsReducedToTheHalftoneTable) {
  const auto& table = halftoneColours();
  EXPECT_EQ(table[0], qRgb(0, 0, 0));
  EXPECT_EQ(table[19], qRgb(255, 255, 255));
  EXPECT_EQ(table[20], qRgb(0, 0, 0));
  EXPECT_EQ(table[21], qRgb(0, 0, 51));
  EXPECT_EQ(table[235], qRgb(255, 255, 255));
  EXPECT_EQ(table[236], qRgb(0, 0, 0));
  QImage image(3, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(250, 2, 3));     // nearest: pure red, first in the system colours
  // Per channel, 100 lies closest to 102, 160 to 153 and 40 to 51.
  image.setPixel(1, 0, qRgb(100, 160, 40));  // nearest: cube (102, 153, 51)
  // This grey is no multiple of 51, so an exact match must come from an entry outside the cube.
  image.setPixel(2, 0, qRgb(128, 128, 128));
  const IndexedImage reduced = indexedImageOf(image);
  // Colours are compared and not indices, because black and white occur more than once in the
  // table.
  EXPECT_EQ(reduced.colours[reduced.pixels[0]], qRgb(255, 0, 0));
  EXPECT_EQ(reduced.colours[reduced.pixels[1]], qRgb(102, 153, 51));
  EXPECT_EQ(reduced.colours[reduced.pixels[2]], qRgb(128, 128, 128));
}

TEST(BmpWriter, MatchesGoldenFileRowsBottomUp) {
  // All six pixels differ, so rows, columns or colour channels in the wrong order change the
  // bytes.
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(2, 0, qRgb(0, 0, 255));
  image.setPixel(0, 1, qRgb(255, 255, 255));
  image.setPixel(1, 1, qRgb(0, 0, 0));
  image.setPixel(2, 1, qRgb(128, 128, 128));
  EXPECT_EQ(encodeBmp(image), readBytes(kImages + "rgb3x2.bmp"));
}

// Both writers read back upright and unchanged by Qt's readers and by ImageMagick.
TEST(ImageFiles, PicturesReadBackUprightByIndependentReaders) {
  ScratchFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const QImage picture = testPicture();
  const std::string source = dir.file("source.png");
  // PNG is lossless, so this file can serve as the reference for the exact comparison below.
  ASSERT_TRUE(picture.save(QString::fromStdString(source)));
  ASSERT_TRUE(::vdm::test::installed({"compare"}, "imagemagick"));
  struct Writer {
    const char* file;
    bool (*save)(const std::string&, const QImage&, std::string*);
  };
  for (const Writer& writer : {Writer{"picture.gif", &SAVEIMAGEGIF}, Writer{"picture.bmp", &SAVEIMAGEBMP}}) {
    SCOPED_TRACE(writer.file);
    const std::string path = dir.file(writer.file);
    std::string error;
    ASSERT_TRUE(writer.save(path, picture, &error)) << error;
    // Readers may return another pixel format; converting to RGB32 gives both pictures opaque
    // pixels that compare directly.
    const QImage back = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) ASSERT_EQ(back.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    QProcess compare;
    // The AE metric counts differing pixels and is printed on standard error; "null:" discards the
    // difference picture.
    compare.start("compare", {"-metric", "AE", QString::fromStdString(source), QString::fromStdString(path), "null:"});
    // Waits without a time limit, and is false when the program could not be started.
    ASSERT_TRUE(compare.waitForFinished(-1));
    EXPECT_EQ(compare.readAllStandardError().trimmed(), "0");
  }
}

TEST(ImageFiles, FailedWriteNamesTheFile) {
  ScratchFolder dir;
  ASSERT_FALSE(dir.path().empty());
  // The parent folder is never created, so opening the file fails whatever rights the user has.
  const std::string missing = dir.file("no-such-folder/vdm_MainWin");
  for (const std::string& path : {missing + ".gif", missing + ".bmp"}) {
    SCOPED_TRACE(path);
    std::string error;
    const bool gif = path.ends_with(".gif");
    EXPECT_FALSE(gif ? SAVEIMAGEGIF(path, testPicture(), &error) : SAVEIMAGEBMP(path, testPicture(), &error));
    // With start position 0, rfind can match only at the beginning, so the message must start with
    // the path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    std::string emptyError;
    // Here the folder exists and the picture is null, so the failure comes from the picture alone;
    // the message may be any non-empty text.
    EXPECT_FALSE(gif ? SAVEIMAGEGIF(dir.file("x.gif"), QImage(), &emptyError)
                     : SAVEIMAGEBMP(dir.file("x.bmp"), QImage(), &emptyError));
    EXPECT_FALSE(emptyError.empty());
  }
}

}  // namespace
}  // namespace vdm::graphics
