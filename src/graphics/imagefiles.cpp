// GIF and BMP files of window images. The GIF coder keeps every bit of its state on the stack
// of one call, so nested or parallel saves cannot mix two images.
#include "graphics/imagefiles.h"

#include <QSaveFile>
#include <QWidget>

#include <limits>
#include <unordered_map>

#include "platform/gui/window.h"

namespace vdm::graphics {

namespace {

// Turns a picture into the bytes of a GIF or BMP file and puts them on disk. A save first checks
// the picture's size, then builds the whole file in memory, and only then touches the disk, so a
// refused picture leaves an existing file alone. For GIF, the pixels are first reduced to indices
// into a 256-colour table, then coded row by row through one shared bit packer; BMP takes the
// colours directly. The window variants only grab an image and pass it on. Failures come back as
// false, with a text if the caller supplied a string; on success that string is not touched.
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kLastCode = 511;  // the table is emptied here, so every code fits into 9 bits
constexpr int kCodeBits = 9;
constexpr int kMaxSubBlock = 255;
constexpr int kMaxGifSide = 65535;

// Low byte first, as both file formats require: 0x1234 is appended as 34 12.
void putWord(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFu));
}

void putDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
  putWord(out, value & 0xFFFFu);
  putWord(out, value >> 16);
}

// Packs 9-bit codes least significant bit first into data sub-blocks of up to 255 bytes.
class CodePacker {
 public:
  // Holds a reference to the output, so the vector must outlive the packer, and nothing else may
  // append to it between the first put and finish.
  explicit CodePacker(std::vector<std::uint8_t>& out) : out_(out) {}

  void put(int code) {
    for (int bit = 0; bit < kCodeBits; ++bit) {
      // Position 8 means the current byte is full. It is also the starting value, so the first bit
      // creates the first byte.
      if (bitPosition_ == 8) {
        // A full block is written only when one more byte is needed, so finish always has the last
        // bytes left to write and never emits a zero length, which would end the data early.
        if (block_.size() == kMaxSubBlock) flushBlock();
        // The byte starts as zero because only the 1 bits are set afterwards.
        block_.push_back(0);
        bitPosition_ = 0;
      }
      if ((code >> bit) & 1) block_.back() = static_cast<std::uint8_t>(block_.back() | (1u << bitPosition_));
      ++bitPosition_;
    }
  }
  // Writes the last, usually shorter block; unused high bits of its last byte stay 0. No code may
  // be put afterwards: the block is empty, while the bit position may still point into a byte.
  void finish() {
    if (!block_.empty()) flushBlock();
  }

 private:
  void flushBlock() {
    out_.push_back(static_cast<std::uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<std::uint8_t>& out_;
  std::vector<std::uint8_t> block_;
  int bitPosition_ = 8;
};

// One string-table entry: a string is the string of `prefix` (a pixel value below 256, else an
// entry's code) followed by `value`; every string is unique, so matching the pair matches the
// string.
struct TableEntry {
  int prefix;
  std::uint8_t value;
};

// LZW for one row, which must have at least one pixel. `code` stands for the longest known string
// ending at the current pixel and is put only when the next pixel no longer extends it. Example:
// the row 5 5 5 5 gives 256, 5, 258, 5, where 258 is the pair 5 5 entered at the second pixel.
void codeRow(const std::uint8_t* row, int width, CodePacker& packer) {
  std::vector<TableEntry> table;
  table.reserve(kLastCode - kEndCode);
  packer.put(kClearCode);
  int code = row[0];
  for (int x = 1; x < width; ++x) {
    const std::uint8_t value = row[x];
    int found = -1;
    for (std::size_t k = 0; k < table.size(); ++k) {
      if (table[k].prefix == code && table[k].value == value) {
        // Entry k has code k + 258, since 256 and 257 are reserved; codes are therefore implied by
        // the order of insertion.
        found = static_cast<int>(k) + kEndCode + 1;
        break;
      }
    }
    if (found >= 0) {
      code = found;
      continue;
    }
    table.push_back({code, value});
    packer.put(code);
    code = value;
    // True at 254 entries, the last of them being code 511. One more would need 10 bits, so a
    // decoder is told to start over too. The pending `code` is a plain pixel value here and stays
    // valid without the table.
    if (static_cast<int>(table.size()) + kEndCode == kLastCode) {
      packer.put(kClearCode);
      table.clear();
    }
  }
  // The string still pending at the row's end; for a row of one pixel it is the only data code.
  packer.put(code);
}

bool imageFits(const QImage& image, int maxSide, const std::string& path, std::string* error) {
  if (image.isNull() || image.width() < 1 || image.height() < 1) {
    if (error != nullptr) *error = path + ": there is no picture to write";
    return false;
  }
  if (image.width() > maxSide || image.height() > maxSide) {
    if (error != nullptr) *error = path + ": the picture is too large for the file format";
    return false;
  }
  return true;
}

}  // namespace

// An empty vector is not refused and would produce an empty file, so callers must sort out failed
// encodings beforehand.
bool writeImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = path + ": " + why;
    return false;
  };
  if (path.empty()) return fail("no file name");
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly))
    return fail("cannot create the file (" + file.errorString().toStdString() + ")");
  const auto size = static_cast<qint64>(bytes.size());
  // Returning before the commit makes QSaveFile drop its temporary file, so the previous content
  // of the target survives a short write.
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size)
    return fail("cannot write the file (" + file.errorString().toStdString() + ")");
  if (!file.commit()) return fail("cannot write the file (" + file.errorString().toStdString() + ")");
  return true;
}

// Built once on first use and shared afterwards. Cube colour (r, g, b) in steps of 51 sits at 20 +
// 36r + 6g + b, so (51, 102, 0) is entry 68. The cube ends at entry 235; the rest keep the black
// fill.
const std::array<QRgb, 256>& halftoneColours() {
  static const std::array<QRgb, 256> table = [] {
    // The system palette's twenty reserved colours in their palette order.
    constexpr std::array<QRgb, 20> kSystem = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                              0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                              0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::array<QRgb, 256> colours{};
    colours.fill(qRgb(0, 0, 0));
    std::size_t i = 0;
    for (QRgb rgb : kSystem) colours[i++] = 0xFF000000u | rgb;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6 && i < colours.size(); ++b) colours[i++] = qRgb(r * 51, g * 51, b * 51);
    return colours;
  }();
  return table;
}

IndexedImage indexedImageOf(const QImage& image) {
  IndexedImage out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  if (image.format() == QImage::Format_Indexed8) {
    // The picture's table may be shorter than 256 entries; the remainder must still be defined
    // because the whole table is written to the file.
    out.colours.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < table.size() && i < 256; ++i) out.colours[static_cast<std::size_t>(i)] = table[i];
    for (int y = 0; y < out.height; ++y) {
      const uchar* line = image.constScanLine(y);
      // Copied line by line because QImage pads its scan lines to 4 bytes, while `pixels` has no
      // gaps.
      std::copy(line, line + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
  }
  out.colours = halftoneColours();
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  // Remembers the answer for each distinct colour, so the search through 256 entries runs once per
  // colour and not once per pixel.
  std::unordered_map<QRgb, std::uint8_t> nearest;
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < out.width; ++x) {
      // The top byte is forced to one value so that equal colours always give the same map key.
      const QRgb pixel = line[x] | 0xFF000000u;
      auto it = nearest.find(pixel);
      if (it == nearest.end()) {
        int best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (int i = 0; i < 256; ++i) {
          const QRgb c = out.colours[static_cast<std::size_t>(i)];
          const long dr = qRed(pixel) - qRed(c), dg = qGreen(pixel) - qGreen(c), db = qBlue(pixel) - qBlue(c);
          const long distance = dr * dr + dg * dg + db * db;
          // Strictly smaller, so the first of equal entries wins: black becomes 0 although it also
          // occurs at 20 and from 236 on. A grey of 60, 60, 60 lands on 51, 51, 51 (distance 243),
          // entry 63.
          if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
          }
        }
        it = nearest.emplace(pixel, static_cast<std::uint8_t>(best)).first;
      }
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = it->second;
    }
  }
  return out;
}

// Returns no bytes when a side is out of range or the pixel count does not match the size; the row
// pointers below rely on that check.
std::vector<std::uint8_t> encodeGif(const IndexedImage& image) {
  std::vector<std::uint8_t> out;
  if (image.width < 1 || image.height < 1 || image.width > kMaxGifSide || image.height > kMaxGifSide ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return out;
  for (char c : std::string("GIF87a")) out.push_back(static_cast<std::uint8_t>(c));
  putWord(out, static_cast<unsigned>(image.width));
  putWord(out, static_cast<unsigned>(image.height));
  out.push_back(0xF7);  // global table of 256 colours, 8-bit resolution
  out.push_back(0);
  out.push_back(0);
  for (QRgb c : image.colours) {
    out.push_back(static_cast<std::uint8_t>(qRed(c)));
    out.push_back(static_cast<std::uint8_t>(qGreen(c)));
    out.push_back(static_cast<std::uint8_t>(qBlue(c)));
  }
  out.push_back(0x2C);
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, static_cast<unsigned>(image.width));
  putWord(out, static_cast<unsigned>(image.height));
  out.push_back(7);
  out.push_back(8);  // LZW minimum code size
  CodePacker packer(out);
  // Each row starts with a clear code and its own table, but the packer runs on, so rows are not
  // aligned to bytes.
  for (int y = 0; y < image.height; ++y)
    codeRow(image.pixels.data() + static_cast<std::size_t>(y) * image.width, image.width, packer);
  packer.put(kEndCode);
  packer.finish();
  // A sub-block of length zero ends the picture data; the byte after it ends the file.
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// Returns no bytes for a null picture or one whose file size does not fit the format's 32-bit size
// field.
std::vector<std::uint8_t> encodeBmp(const QImage& image) {
  std::vector<std::uint8_t> out;
  if (image.isNull()) return out;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const auto width = static_cast<std::uint64_t>(rgb.width());
  const auto height = static_cast<std::uint64_t>(rgb.height());
  // Rounds up to a multiple of 4: width 5 gives 15 bytes of colour and a row of 16. The 64-bit
  // types keep the products from wrapping before the limit is tested.
  const std::uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint64_t imageBytes = rowBytes * height;
  constexpr std::uint32_t kHeaders = 14 + 40;
  if (imageBytes + kHeaders > std::numeric_limits<std::uint32_t>::max()) return out;
  out.reserve(kHeaders + imageBytes);
  out.push_back('B');
  out.push_back('M');
  putDword(out, static_cast<std::uint32_t>(kHeaders + imageBytes));
  putDword(out, 0);
  putDword(out, kHeaders);
  putDword(out, 40);
  putDword(out, static_cast<std::uint32_t>(width));
  putDword(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
  putWord(out, 1);
  putWord(out, 24);
  putDword(out, 0);  // uncompressed
  putDword(out, static_cast<std::uint32_t>(imageBytes));
  putDword(out, 0);
  putDword(out, 0);
  putDword(out, 0);
  putDword(out, 0);
  // Tests before decrementing, so the unsigned counter visits height - 1 down to 0 and an image's
  // last row is written first.
  for (std::uint64_t row = height; row-- > 0;) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(row)));
    for (std::uint64_t x = 0; x < width; ++x) {
      out.push_back(static_cast<std::uint8_t>(qBlue(line[x])));
      out.push_back(static_cast<std::uint8_t>(qGreen(line[x])));
      out.push_back(static_cast<std::uint8_t>(qRed(line[x])));
    }
    out.insert(out.end(), rowBytes - width * 3, 0);
  }
  return out;
}

bool SAVEIMAGEGIF(const std::string& path, const QImage& image, std::string* error) {
  if (!imageFits(image, kMaxGifSide, path, error)) return false;
  // The size check above matches the encoder's own limits, so the encoding cannot come back empty
  // here.
  return writeImageFile(path, encodeGif(indexedImageOf(image)), error);
}

bool SAVEIMAGEBMP(const std::string& path, const QImage& image, std::string* error) {
  // The side limit excludes nothing; whether the picture is too large shows only in the empty
  // result of the encoder.
  if (!imageFits(image, std::numeric_limits<int>::max(), path, error)) return false;
  const std::vector<std::uint8_t> bytes = encodeBmp(image);
  if (bytes.empty()) {
    if (error != nullptr) *error = path + ": the picture is too large for the file format";
    return false;
  }
  return writeImageFile(path, bytes, error);
}

// Without a canvas the result is a null image, which the save functions report as having no
// picture to write.
QImage windowImage(const gui::Window& window, bool wholeWindow) {
  if (wholeWindow) return window.Grab();
  QWidget* canvas = window.Canvas();
  return canvas != nullptr ? canvas->grab().toImage() : QImage();
}

bool SAVEWIN2GIF(const gui::Window& window, const std::string& path, bool wholeWindow, std::string* error) {
  return SAVEIMAGEGIF(path, windowImage(window, wholeWindow), error);
}

bool SAVEWIN2BMP(const gui::Window& window, const std::string& path, bool wholeWindow, std::string* error) {
  return SAVEIMAGEBMP(path, windowImage(window, wholeWindow), error);
}

}  // namespace vdm::graphics
