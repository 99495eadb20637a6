// GPRINTER, the base of graphic printouts: a GRAPHICS engine bound to an area of the printed page
// given in percent of the page, and a print job that calls PAINT once per page. Output is clipped
// to the area, and the area to the page. Owns the engine; the printing device belongs to the caller.
#pragma once

#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"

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

class GPRINTER {
 public:
  // `device` is the printer to use; without one the printout has nowhere to go and PRINT fails.
  GPRINTER(std::string jobName, PrinterDevice* device, std::optional<double> percentX = std::nullopt,
           std::optional<double> percentY = std::nullopt, std::optional<double> percentWidth = std::nullopt,
           std::optional<double> percentHeight = std::nullopt);
  virtual ~GPRINTER();
  GPRINTER(const GPRINTER&) = delete;
  GPRINTER& operator=(const GPRINTER&) = delete;

  // Prepares the engine for the current page and runs PAINT; nothing below 11 pixels.
  void PAINTNEW();
  // Draws the page through the printer's engine. The base draws nothing.
  virtual void PAINT(GRAPHICS& /*graphics*/) {}
  // Called once per page after the page has started; the base runs PAINTNEW.
  virtual void PRINTEREXPOSE(int /*pageNo*/) { PAINTNEW(); }
  // Runs the job: starts the document, PRINTEREXPOSE for pages 1..pageCount, closes it.
  // false with the reason in `error` when the printer cannot start or the file cannot be written.
  bool PRINT(int pageCount = 1, std::string* error = nullptr);
  void DESTROY();

  GRAPHICS& graphics() { return *OGRAPHICS_; }
  const PrintArea& area() const { return area_; }
  const std::string& jobName() const { return jobName_; }

  const long NDEVICETYP_ = kDevicePrinter;

 private:
  std::string jobName_;
  PrinterDevice* printer_;
  PrintArea area_;
  std::unique_ptr<PrintAreaDevice> device_;
  std::unique_ptr<GRAPHICS> OGRAPHICS_;
};

}  // namespace vdm::graphics
