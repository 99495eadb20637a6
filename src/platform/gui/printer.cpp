#include "platform/gui/printer.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtGlobal>

#include <string>

#include "platform/gui/convert_p.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/window.h"

namespace vdm::gui {

namespace {

const struct {
  int number;
  QPageSize::PageSizeId qt;
} kPapers[] = {
    {kPaperLetter, QPageSize::Letter}, {kPaperLegal, QPageSize::Legal}, {kPaperA3, QPageSize::A3},
    {kPaperA4, QPageSize::A4},         {kPaperA5, QPageSize::A5},
};

int toTenthMm(qreal millimetres) { return static_cast<int>(millimetres * 10.0 + 0.5); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// PrintingDevice

PrintingDevice::PrintingDevice() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
  if (!standard.isNull()) printer_->setPrinterName(standard.printerName());
}

PrintingDevice::PrintingDevice(const std::string& deviceDriverPort) : PrintingDevice() {
  const std::size_t first = deviceDriverPort.find(',');
  const std::size_t second = first == std::string::npos ? std::string::npos : deviceDriverPort.find(',', first + 1);
  const std::string device = deviceDriverPort.substr(0, first);
  if (first != std::string::npos) driver_ = deviceDriverPort.substr(first + 1, second - first - 1);
  if (second != std::string::npos) port_ = deviceDriverPort.substr(second + 1);
  if (!device.empty()) printer_->setPrinterName(QString::fromStdString(device));
}

PrintingDevice::~PrintingDevice() {
  // A document still open here has no caller left to hear that it could not be finished; the
  // failure goes to the error output, naming the file or printer, rather than being lost.
  std::string error;
  if (!EndDocument(&error)) qWarning("%s", error.c_str());
}

std::string PrintingDevice::Target() const { return OutputFile().empty() ? Device() : OutputFile(); }

bool PrintingDevice::BeginDocument(std::string* error) {
  if (document_) return true;
  if (!IsValid()) {
    setError(error, Target().empty() ? std::string("no printer is set up") : Target() + ": not a usable printer");
    return false;
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer_.get())) {
    setError(error, Target() + ": cannot print there");
    return false;
  }
  document_ = std::move(painter);
  documentHasPages_ = false;
  return true;
}

bool PrintingDevice::EndDocument(std::string* error) {
  if (!document_) return true;
  const bool ended = document_->end();
  document_.reset();
  documentHasPages_ = false;
  if (!ended) setError(error, Target() + ": the print job could not be finished");
  return ended;
}

bool PrintingDevice::IsValid() const {
  if (!printer_->outputFileName().isEmpty()) return true;
  // Without printers Qt quietly turns to PDF output, which without a file prints nowhere.
  const QString name = printer_->printerName();
  return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

bool PrintingDevice::Setup(Window* owner) {
  return dialogProvider().setupPrinter(*printer_, owner != nullptr ? owner->TopWidget() : nullptr);
}

std::string PrintingDevice::Device() const { return printer_->printerName().toStdString(); }

int PrintingDevice::Copies() const { return printer_->copyCount(); }

void PrintingDevice::SetCopies(int copies) { printer_->setCopyCount(std::max(1, copies)); }

int PrintingDevice::Orientation() const {
  return printer_->pageLayout().orientation() == QPageLayout::Landscape ? kOrientationLandscape : kOrientationPortrait;
}

void PrintingDevice::SetOrientation(int orientation) {
  printer_->setPageOrientation(orientation == kOrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrintingDevice::PaperWidth() const {
  return toTenthMm(printer_->pageLayout().pageSize().size(QPageSize::Millimeter).width());
}

int PrintingDevice::PaperHeight() const {
  return toTenthMm(printer_->pageLayout().pageSize().size(QPageSize::Millimeter).height());
}

void PrintingDevice::SetPaperExtent(int widthTenthMm, int heightTenthMm) {
  if (widthTenthMm <= 0 || heightTenthMm <= 0) return;
  printer_->setPageSize(QPageSize(QSizeF(widthTenthMm / 10.0, heightTenthMm / 10.0), QPageSize::Millimeter));
}

int PrintingDevice::PaperSize() const {
  const QPageSize::PageSizeId id = printer_->pageLayout().pageSize().id();
  for (const auto& paper : kPapers) {
    if (paper.qt == id) return paper.number;
  }
  return kPaperCustom;
}

void PrintingDevice::SetPaperSize(int paperSize) {
  for (const auto& paper : kPapers) {
    if (paper.number == paperSize) printer_->setPageSize(QPageSize(paper.qt));
  }
}

void PrintingDevice::SetOutputFile(const std::string& pdfPath) {
  printer_->setOutputFileName(QString::fromStdString(pdfPath));
  printer_->setOutputFormat(pdfPath.empty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
}

std::string PrintingDevice::OutputFile() const { return printer_->outputFileName().toStdString(); }

// ---------------------------------------------------------------------------------------------
// Printer

Printer::Printer(const std::string& jobName, PrintingDevice* device) : jobName_(jobName), device_(device) {
  if (device_ == nullptr) {
    ownDevice_ = std::make_unique<PrintingDevice>();
    device_ = ownDevice_.get();
  }
}

Printer::~Printer() = default;

bool Printer::PRINTEREXPOSE(const PrinterExposeEvent&) { return false; }

BoundingBox Printer::CanvasArea() const {
  const QPrinter& printer = device_->QtPrinter();
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  return {0, 0, area.width(), area.height()};
}

int Printer::Resolution() const { return device_->QtPrinter().resolution(); }

void Printer::SetFont(const QFont& font) {
  font_ = font;
  if (painter_ != nullptr) painter_->setFont(font_);
}

Dimension Printer::SizeText(const std::string& text) const {
  const QFontMetrics metrics(font_, &device_->QtPrinter());
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void Printer::TextPrint(const std::string& text, Point point) {
  if (painter_ == nullptr) return;
  painter_->setFont(font_);
  const QFontMetrics metrics(font_, &device_->QtPrinter());
  const int baseline = CanvasArea().Height() - point.y - metrics.descent();
  painter_->drawText(QPoint(point.x, baseline), QString::fromStdString(text));
}

bool Printer::Start(std::string* error) {
  QPrinter& printer = device_->QtPrinter();
  const std::string target = device_->Target();
  if (!IsValid()) {
    setError(error, target.empty() ? std::string("no printer is set up") : target + ": not a usable printer");
    return false;
  }
  if (painter_ != nullptr) {
    setError(error, jobName_ + ": the job is already printing");
    return false;
  }
  // Inside an open document the job continues it on a new page; otherwise it is a document of its own.
  QPainter own;
  QPainter* painter = device_->DocumentPainter();
  if (painter != nullptr) {
    if (device_->DocumentHasPages() && !printer.newPage()) {
      setError(error, target + ": cannot start a page");
      return false;
    }
  } else {
    printer.setDocName(QString::fromStdString(jobName_));
    if (!own.begin(&printer)) {
      setError(error, target + ": cannot print there");
      return false;
    }
    painter = &own;
  }
  painter_ = painter;
  painter->setFont(font_);
  bool ok = true;
  for (pageNo_ = 1;; ++pageNo_) {
    if (pageNo_ > pageLimit_) {
      setError(error, jobName_ + ": more than " + std::to_string(pageLimit_) + " pages");
      ok = false;
      break;
    }
    const bool more = PRINTEREXPOSE({pageNo_, CanvasArea()});
    device_->SetDocumentHasPages();
    if (!more) break;
    if (!printer.newPage()) {
      setError(error, target + ": cannot start page " + std::to_string(pageNo_ + 1));
      ok = false;
      break;
    }
  }
  painter_ = nullptr;
  if (own.isActive() && !own.end() && ok) {
    setError(error, target + ": the print job could not be finished");
    ok = false;
  }
  return ok;
}

}  // namespace vdm::gui
