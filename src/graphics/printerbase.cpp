#include "graphics/printerbase.h"

#include <algorithm>

namespace vdm::graphics {

namespace {

long percentOf(long length, double percent) { return whole(static_cast<double>(length) * percent / 100.0); }

}  // namespace

// The page the job is printing, seen through the printout area: every draw pass is clipped to the area.
// Between pages the job has no painter, and the device cannot draw.
class PrintAreaDevice : public GraphicsDevice {
 public:
  PrintAreaDevice(gui::Printer& job, const PrintArea& area) : GraphicsDevice(kDevicePrinter), job_(job), area_(area) {}
  QSize CanvasArea() const override {
    const gui::BoundingBox page = job_.CanvasArea();
    return {page.Width(), page.Height()};
  }
  std::unique_ptr<DrawContext> passOneContext() override {
    if (job_.Painter() == nullptr) return nullptr;
    auto context = std::make_unique<DrawContext>(job_.Painter(), CanvasArea().height());
    const int top = context->qtY(area_.y + area_.height - 1);
    context->painter().setClipRect(
        QRect(static_cast<int>(area_.x), top, static_cast<int>(area_.width), static_cast<int>(area_.height)));
    return context;
  }

 private:
  gui::Printer& job_;
  PrintArea area_;
};

PrintArea printAreaFromPercent(QSize page, std::optional<double> percentX, std::optional<double> percentY,
                               std::optional<double> percentWidth, std::optional<double> percentHeight) {
  const long pageWidth = std::max(0, page.width());
  const long pageHeight = std::max(0, page.height());
  PrintArea area;
  if (percentX && *percentX >= 0) {
    area.x = percentOf(pageWidth, *percentX);
  } else if (percentX && percentY && *percentY > 0) {
    area.x = percentOf(pageHeight, *percentY);
  } else {
    area.x = -1;
  }
  if (percentY && *percentY >= 0) {
    area.y = percentOf(pageHeight, *percentY);
  } else {
    area.y = percentY ? area.x : -1;
  }
  area.x = std::max(area.x, 0L);
  area.y = std::max(area.y, 0L);
  if (percentWidth && *percentWidth >= 0) {
    area.width = percentOf(pageWidth, *percentWidth);
  } else if (percentWidth && percentHeight && *percentHeight > 0) {
    area.width = percentOf(pageHeight, *percentHeight);
  } else {
    area.width = -1;
  }
  if (percentHeight && *percentHeight >= 0) {
    area.height = percentOf(pageHeight, *percentHeight);
  } else {
    area.height = percentHeight ? area.width : -1;
  }
  if (area.width <= 0) area.width = pageWidth;
  if (area.height <= 0) area.height = pageHeight;
  // Margins and sizes beyond the page would print off the paper: keep the area on the page.
  area.x = std::min(area.x, pageWidth);
  area.y = std::min(area.y, pageHeight);
  area.width = std::min(area.width, pageWidth - area.x);
  area.height = std::min(area.height, pageHeight - area.y);
  return area;
}

GPRINTER::GPRINTER(const std::string& jobName, gui::PrintingDevice* device, std::optional<double> percentX,
                   std::optional<double> percentY, std::optional<double> percentWidth,
                   std::optional<double> percentHeight)
    : gui::Printer(jobName, device) {
  const gui::BoundingBox page = CanvasArea();
  area_ = printAreaFromPercent(QSize(page.Width(), page.Height()), percentX, percentY, percentWidth, percentHeight);
  device_ = std::make_unique<PrintAreaDevice>(*this, area_);
  OGRAPHICS_ = std::make_unique<GRAPHICS>(*device_, static_cast<unsigned long>(area_.x),
                                          static_cast<unsigned long>(area_.y), area_.width, area_.height);
}

GPRINTER::~GPRINTER() = default;

void GPRINTER::PAINTNEW() {
  if (!OGRAPHICS_ || OGRAPHICS_->ODEVICE_ == nullptr || Painter() == nullptr) return;
  OGRAPHICS_->INTERNSETDEVPAR();
  if (area_.width < kMinDrawablePixels || area_.height < kMinDrawablePixels) return;
  // Output stays inside the printout area, whatever the last PAINT clipped to.
  OGRAPHICS_->SETCLIPREGION(double(OGRAPHICS_->OORIGIN_.x()), double(OGRAPHICS_->OORIGIN_.y()),
                            double(OGRAPHICS_->ODIM_.width()), double(OGRAPHICS_->ODIM_.height()), 0, 0);
  PAINT(*OGRAPHICS_);
}

bool GPRINTER::PRINTEREXPOSE(const gui::PrinterExposeEvent& /*event*/) {
  PAINTNEW();
  return false;
}

void GPRINTER::DESTROY() {
  if (OGRAPHICS_) OGRAPHICS_->DESTROY();
}

}  // namespace vdm::graphics
