#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include "../support/pdf_text.h"
#include <filesystem>
#include <unistd.h>

#include "platform/gui/controls.h"
#include "platform/gui/printer.h"
#include "recorder.h"

namespace vdm::gui::testing {
namespace {

// Prints a text of several lines, as many per page as `linesPerPage`.
class TextJob : public Printer {
 public:
  TextJob(PrintingDevice* device, std::vector<std::string> lines, int linesPerPage)
      : Printer("VELDOMARpro-String", device), lines_(std::move(lines)), linesPerPage_(linesPerPage) {}

  bool PRINTEREXPOSE(const PrinterExposeEvent& event) override {
    pages.push_back(event.pageNo);
    areas.push_back(event.exposedArea);
    SetFont(QFont("Liberation Mono", 12));
    const int lineHeight = SizeText("X").height;
    int y = event.exposedArea.Height() - 2 * lineHeight;
    for (int n = 0; n < linesPerPage_ && next_ < lines_.size(); ++n, ++next_, y -= lineHeight) {
      TextPrint(lines_[next_], {event.exposedArea.Width() / 10, y});
    }
    return next_ < lines_.size();
  }

  std::vector<int> pages;
  std::vector<BoundingBox> areas;

 private:
  std::vector<std::string> lines_;
  int linesPerPage_;
  std::size_t next_ = 0;
};

class PrintingTest : public GuiTest {
 protected:
  ~PrintingTest() override { std::filesystem::remove(pdf); }
  std::string pdf =
      (std::filesystem::temp_directory_path() / ("vdm-print-" + std::to_string(::getpid()) + ".pdf")).string();
};

TEST_F(PrintingTest, ATwoPageTextPrintsToPdfWithBothPages) {
  PrintingDevice device;
  device.SetOutputFile(pdf);
  device.SetPaperSize(kPaperA4);
  ASSERT_TRUE(device.IsValid());
  TextJob job(&device, {"Erste Seite 4500000.123", "Zweite Seite 5500000.456"}, 1);
  std::string error;
  ASSERT_TRUE(job.Start(&error)) << error;
  EXPECT_EQ(job.pages, (std::vector<int>{1, 2}));
  EXPECT_EQ(job.Painter(), nullptr);
  ASSERT_FALSE(job.areas.empty());
  EXPECT_GT(job.areas[0].Height(), job.areas[0].Width());  // portrait A4

  const std::optional<QStringList> read = ::vdm::test::pdfPages(pdf);
  ASSERT_TRUE(read.has_value()) << pdf;
  const QStringList& pages = *read;
  ASSERT_GE(pages.size(), 2) << pages.join('\f').toStdString();
  EXPECT_TRUE(pages[0].contains("Erste Seite 4500000.123")) << pages[0].toStdString();
  EXPECT_TRUE(pages[1].contains("Zweite Seite 5500000.456")) << pages[1].toStdString();
  EXPECT_FALSE(pages[0].contains("Zweite"));
}

TEST_F(PrintingTest, FailuresAreReportedWithTheirTarget) {
  {
    PrintingDevice device;
    device.SetOutputFile("/no-such-folder/vdm/out.pdf");
    TextJob job(&device, {"x"}, 1);
    std::string error;
    EXPECT_FALSE(job.Start(&error));
    EXPECT_NE(error.find("/no-such-folder/vdm/out.pdf"), std::string::npos) << error;
  }
  {
    // A job that never says it is done stops at the page limit as a failure.
    struct Endless : Printer {
      using Printer::Printer;
      bool PRINTEREXPOSE(const PrinterExposeEvent&) override { return true; }
    };
    PrintingDevice device;
    device.SetOutputFile(pdf);
    Endless job("endless", &device);
    EXPECT_EQ(job.PageLimit(), Printer::kMaxPages);
    job.SetPageLimit(3);
    std::string error;
    EXPECT_FALSE(job.Start(&error));
    EXPECT_EQ(job.PageNo(), 4);
    EXPECT_NE(error.find("more than 3 pages"), std::string::npos) << error;
  }
}

TEST_F(PrintingTest, DeviceSettingsReadBackAsSet) {
  PrintingDevice device("Büro,CUPS,ipp");
  // The print system keeps only printers it knows; this machine has none called so.
  EXPECT_EQ(device.Device(), "");
  EXPECT_FALSE(device.IsValid());
  EXPECT_EQ(device.Driver(), "CUPS");
  EXPECT_EQ(device.Port(), "ipp");
  device.SetCopies(3);
  device.SetOrientation(kOrientationLandscape);
  device.SetPaperSize(kPaperA4);
  EXPECT_EQ(device.Copies(), 3);
  EXPECT_EQ(device.Orientation(), kOrientationLandscape);
  EXPECT_EQ(device.PaperSize(), kPaperA4);
  EXPECT_EQ(device.PaperWidth(), 2100);
  EXPECT_EQ(device.PaperHeight(), 2970);
  device.SetPaperExtent(1000, 1500);
  EXPECT_EQ(device.PaperSize(), kPaperCustom);
  EXPECT_EQ(device.PaperWidth(), 1000);
  EXPECT_EQ(device.PaperHeight(), 1500);
}

}  // namespace
}  // namespace vdm::gui::testing
