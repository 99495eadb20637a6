// The program's printouts on the shared printing device: a window's screen image on one page, a
// graphic window drawn again into a square of the page, and a text of any length over as many
// pages as it needs. Owns the page layout, headings and page numbers; knows windows only as the
// GUI layer's windows and the drawing kit's window bases.
#pragma once

#include <string>

#include "graphics/printerbase.h"
#include "platform/gui/printer.h"

namespace vdm::gui {
class Window;
}

namespace vdm::app {

// The lines of a page in device units, y upward from the bottom of the printable area.
struct PageGeometry {
  long topMargin = 0;     // T0
  long bottomMargin = 0;  // B0
  long lineHeight = 0;    // D
  long topLine = 0;       // T = T0 + D
  long bottomLine = 0;    // B = B0 + D
  long left = 0;          // X0
  long printWidth = 0;    // P
};
// Landscape pages (orientation 2) hold 46 lines, all others 66. `rounded` turns fractions into
// units by rounding (window printouts), otherwise by cutting toward zero (text printouts).
PageGeometry pageGeometry(long width, long height, int orientation, bool rounded);

// "- 12 -": the page number in full, however many digits it has.
std::string pageNumberText(int pageNo);

// The fonts of the printouts by their number: 13 heading, 12 window caption, 9 foot and page
// number, 1 the fixed-pitch text lines.
QFont printFont(int number, bool bold);

// A window's current screen image, scaled in its proportions onto one page under its caption.
class PRNFENSTER : public gui::Printer {
 public:
  PRNFENSTER(gui::Window& window, gui::PrintingDevice* device);
  bool PRINTEREXPOSE(const gui::PrinterExposeEvent& event) override;

 private:
  gui::Window& window_;
};

// A graphic window's whole graphic drawn again through the drawing kit into a square area of the
// page. A window that is no kit window prints its screen image there instead.
class PRNGRAPHIK : public graphics::GPRINTER {
 public:
  PRNGRAPHIK(gui::Window& window, gui::PrintingDevice* device);
  bool PRINTEREXPOSE(const gui::PrinterExposeEvent& event) override;
  void PAINT(graphics::GRAPHICS& engine) override;

 private:
  gui::Window& window_;
};

// A text of lines ended by CR LF (a lone LF ends a line too), with a heading on the first page, a
// page number on every page and the shell's caption at the foot. The text is used up as it prints.
class PRNSTRING : public gui::Printer {
 public:
  PRNSTRING(std::string title, std::string text, gui::PrintingDevice* device);
  bool PRINTEREXPOSE(const gui::PrinterExposeEvent& event) override;

 private:
  std::string title_;
  std::string text_;
};

// Prints a text after the printer set-up (a cancelled set-up has told its own hint) and tells the
// outcome through the message lines: the shell's printed text, or its no-printer text, with the
// reason when a printout could not be written. True when the printout was written.
bool printTextAfterSetup(const std::string& title, std::string text);

}  // namespace vdm::app
