// Window images written as files: GIF87a with our own 9-bit LZW coder and the halftone colour
// table, and uncompressed 24-bit BMP. Owns the file layouts and the colour reduction; knows
// nothing of which windows are saved or of the dialogs that ask for it.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vdm::gui {
class Window;
}

namespace vdm::graphics {

// A picture of colour-table indices, rows from the top, one byte per pixel, no padding.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<QRgb, 256> colours{};
};

// The 256-entry halftone table: the 20 colours of the system palette, the 6 x 6 x 6 colour cube
// (components 0, 51 ... 255, red slowest), then black.
const std::array<QRgb, 256>& halftoneColours();
// An 8-bit picture keeps its own table; any other is reduced to the nearest halftone colour
// (smallest squared RGB distance, the lower index on a tie).
IndexedImage indexedImageOf(const QImage& image);

// The complete GIF87a file of `image` (at most 65535 pixels each way).
std::vector<std::uint8_t> encodeGif(const IndexedImage& image);
// The complete BMP file: 40-byte header, 24 bits per pixel, rows bottom-up padded to 4 bytes.
std::vector<std::uint8_t> encodeBmp(const QImage& image);

// The bytes as the file's whole new content, replacing it only once all are written; false with
// the file named in `error` when that fails.
bool writeImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

// Write the file anew; false with the file named in `error` when it cannot be written completely.
bool SAVEIMAGEGIF(const std::string& path, const QImage& image, std::string* error = nullptr);
bool SAVEIMAGEBMP(const std::string& path, const QImage& image, std::string* error = nullptr);

// The window as it looks on screen: with its frame (`wholeWindow`) or only its client area.
QImage windowImage(const gui::Window& window, bool wholeWindow);
bool SAVEWIN2GIF(const gui::Window& window, const std::string& path, bool wholeWindow = false,
                 std::string* error = nullptr);
bool SAVEWIN2BMP(const gui::Window& window, const std::string& path, bool wholeWindow = false,
                 std::string* error = nullptr);

}  // namespace vdm::graphics
