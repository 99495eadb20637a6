// GPRINTER, the base of graphic printouts: a print job of the GUI layer with a GRAPHICS engine bound
// to an area of the printed page given in percent of the page; each page runs PAINT. Output is
// clipped to the area, and the area to the page. Owns the engine; the printing device belongs to the
// caller.
#pragma once

#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"
#include "platform/gui/printer.h"

#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <string>

namespace vdm::graphics {

// A printout area in device pixels: left edge and lower edge measured from the page's left and
// lower edges, width and height.
struct PrintArea {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
  friend bool operator==(const PrintArea&, const PrintArea&) = default;
};

// The area that the four percentages give on a page. A negative left percentage takes the lower
// margin, a negative height the width; missing or non-positive sizes mean the whole page. The
// result never reaches beyond the page.
PrintArea printAreaFromPercent(QSize page, std::optional<double> percentX, std::optional<double> percentY,
                               std::optional<double> percentWidth, std::optional<double> percentHeight);

class PrintAreaDevice;

// A print job of the GUI layer whose pages are drawn through a GRAPHICS engine. The engine's area
// is fixed when the job is made, from the page of the printing device at that time.
class GPRINTER : public gui::Printer {
 public:
  // Without a device the desktop's default printer serves, as for every print job.
  GPRINTER(const std::string& jobName, gui::PrintingDevice* device, std::optional<double> percentX = std::nullopt,
           std::optional<double> percentY = std::nullopt, std::optional<double> percentWidth = std::nullopt,
           std::optional<double> percentHeight = std::nullopt);
  ~GPRINTER() override;

  // Prepares the engine for the current page and runs PAINT; nothing below 11 pixels.
  void PAINTNEW();
  // Draws the page through the printer's engine. The base draws nothing.
  virtual void PAINT(GRAPHICS& /*graphics*/) {}
  // One page: PAINTNEW, and no page after it.
  bool PRINTEREXPOSE(const gui::PrinterExposeEvent& event) override;
  void DESTROY();

  GRAPHICS& graphics() { return *OGRAPHICS_; }
  const PrintArea& area() const { return area_; }

  const long NDEVICETYP_ = kDevicePrinter;

 private:
  PrintArea area_;
  std::unique_ptr<PrintAreaDevice> device_;
  std::unique_ptr<GRAPHICS> OGRAPHICS_;
};

}  // namespace vdm::graphics
