// Printing: the printing device (a printer and its settings, or a PDF file) and the print job
// that calls its page handler once per page with a painter open on the page.
// Owns the Qt printer; knows nothing of what is printed or of the program's drawing engine.
#pragma once

#include <QFont>
#include <algorithm>
#include <memory>
#include <string>

#include "platform/gui/geometry.h"

class QPainter;
class QPrinter;

namespace vdm::gui {

class Window;

// Paper numbers as printer settings number them; other sizes read as kPaperCustom.
enum PaperSize : int {
  kPaperLetter = 1,
  kPaperLegal = 5,
  kPaperA3 = 8,
  kPaperA4 = 9,
  kPaperA5 = 11,
  kPaperCustom = 256
};
enum Orientation : int { kOrientationPortrait = 1, kOrientationLandscape = 2 };

class PrintingDevice {
 public:
  PrintingDevice();  // the desktop's default printer
  // "device,driver,port": the printer named `device` (the other two parts are kept for the
  // caller; the desktop's print system needs only the name).
  explicit PrintingDevice(const std::string& deviceDriverPort);
  ~PrintingDevice();
  PrintingDevice(const PrintingDevice&) = delete;
  PrintingDevice& operator=(const PrintingDevice&) = delete;

  // The name jobs report their failures with: the output file, else the printer.
  std::string Target() const;
  // A printer the desktop knows, or a PDF file.
  bool IsValid() const;
  // The printer set-up dialog (through the dialog provider); true when the user confirmed it.
  bool Setup(Window* owner = nullptr);

  std::string Device() const;
  std::string Driver() const { return driver_; }
  std::string Port() const { return port_; }
  int Copies() const;
  void SetCopies(int copies);
  int Orientation() const;  // kOrientationPortrait or kOrientationLandscape
  void SetOrientation(int orientation);
  // Paper in tenths of a millimetre, portrait way round.
  int PaperWidth() const;
  int PaperHeight() const;
  void SetPaperExtent(int widthTenthMm, int heightTenthMm);
  int PaperSize() const;
  void SetPaperSize(int paperSize);

  // Prints into a PDF file instead of the printer; "" goes back to the printer.
  void SetOutputFile(const std::string& pdfPath);
  std::string OutputFile() const;

  QPrinter& QtPrinter() const { return *printer_; }

  // Collects the jobs started until EndDocument into one document, each after the pages of the one
  // before: a file would otherwise keep only the last job's pages. False with the file or printer
  // named in `error` when the document cannot be opened or written.
  bool BeginDocument(std::string* error = nullptr);
  bool EndDocument(std::string* error = nullptr);
  // The painter of the open document; nullptr without one.
  QPainter* DocumentPainter() const { return document_.get(); }
  // A job of the open document printed its first page.
  bool DocumentHasPages() const { return documentHasPages_; }
  void SetDocumentHasPages() { documentHasPages_ = true; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> document_;
  bool documentHasPages_ = false;
  std::string driver_;
  std::string port_;
};

struct PrinterExposeEvent {
  int pageNo = 1;           // from 1
  BoundingBox exposedArea;  // the printable area of the page, at 0/0, in device pixels
};

// A print job. Start opens the device and calls PRINTEREXPOSE for page 1, 2 ... until it returns
// false. Page coordinates count from the lower-left corner of the printable area, y upward.
class Printer {
 public:
  static constexpr int kMaxPages = 10000;  // the page limit of a new job

  // Without a device the desktop's default printer serves.
  Printer(const std::string& jobName, PrintingDevice* device = nullptr);
  virtual ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  bool IsValid() const { return device_->IsValid(); }
  // Runs the job; false with the reason (the file or printer named) when it could not print.
  bool Start(std::string* error = nullptr);
  // Draws page `event.pageNo`; true when another page follows.
  virtual bool PRINTEREXPOSE(const PrinterExposeEvent& event);

  // A job that asks for more pages than this is stopped there as failed.
  void SetPageLimit(int pages) { pageLimit_ = std::max(1, pages); }
  int PageLimit() const { return pageLimit_; }

  const std::string& JobName() const { return jobName_; }
  PrintingDevice& Device() const { return *device_; }
  // The printable area of a page in device pixels, at 0/0.
  BoundingBox CanvasArea() const;
  // Device pixels per inch.
  int Resolution() const;
  // The painter of the page being printed; nullptr outside Start.
  QPainter* Painter() const { return painter_; }
  int PageNo() const { return pageNo_; }

  QFont Font() const { return font_; }
  void SetFont(const QFont& font);
  Dimension SizeText(const std::string& text) const;
  // Prints `text` with the lower-left corner of its box at `point`.
  void TextPrint(const std::string& text, Point point);

 private:
  std::string jobName_;
  std::unique_ptr<PrintingDevice> ownDevice_;
  PrintingDevice* device_;
  QPainter* painter_ = nullptr;
  int pageNo_ = 0;
  int pageLimit_ = kMaxPages;
  QFont font_;
};

}  // namespace vdm::gui
