// Printouts of windows and texts. Page coordinates are y-up from the bottom of the printable area,
// as the print job's TextPrint takes them; pictures are placed through the job's painter.
#include "app/printouts.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "graphics/graphics.h"
#include "graphics/graphicsdevice.h"
#include "graphics/imagefiles.h"
#include "graphics/printerbase.h"
#include "graphics/windowbases.h"
#include "platform/gui/window.h"

namespace vdm::app {

namespace {

constexpr int kLandscape = 2;
constexpr const char* kStringJobName = "VELDOMARpro-String";
constexpr const char* kHeadingStart = "VELDOMARpro - ";

// Heights on the page, as shares of the page height from its bottom: the shell's caption at the
// foot, a graphic's title near the top.
constexpr double kFootHeightShare = 0.01;
constexpr double kTitleHeightShare = 0.9;

// A text page: lines per page, and the margins as shares of the page height (top and bottom) and
// width (left and right), by orientation.
struct TextPage {
  long lines;
  double verticalMarginShare;
  double sideMarginShare;
};
constexpr TextPage kTextPortrait{66, 0.07, 0.1};
constexpr TextPage kTextLandscape{46, 0.1, 0.07};

long toUnits(double value, bool rounded) { return static_cast<long>(rounded ? std::lround(value) : std::trunc(value)); }

std::string shellCaption() { return gShell != nullptr ? gShell->Caption() : std::string(); }

// The shell's caption centred over `left`..`left + width` at the foot of the page.
void printFoot(gui::Printer& job, long left, long width, long height) {
  job.SetFont(printFont(9, false));
  const std::string caption = shellCaption();
  job.TextPrint(caption, {static_cast<int>(left + (width - job.SizeText(caption).width) / 2),
                          static_cast<int>(toUnits(height * kFootHeightShare, false))});
}

void printCentred(gui::Printer& job, const std::string& text, long left, long width, long y) {
  job.TextPrint(text, {static_cast<int>(left + (width - job.SizeText(text).width) / 2), static_cast<int>(y)});
}

// Draws `image` into the y-up rectangle, in its proportions, centred across and from the top down.
void placeImage(gui::Printer& job, const QImage& image, long left, long bottom, long width, long height) {
  QPainter* painter = job.Painter();
  if (painter == nullptr || image.isNull() || width <= 0 || height <= 0) return;
  const QSize fitted = image.size().scaled(static_cast<int>(width), static_cast<int>(height), Qt::KeepAspectRatio);
  const long pageHeight = job.CanvasArea().Height();
  const QRect target(static_cast<int>(left + (width - fitted.width()) / 2),
                     static_cast<int>(pageHeight - (bottom + height)), fitted.width(), fitted.height());
  painter->drawImage(target, image);
}

// Lets a kit window draw its whole graphic; false for a window that is no kit window.
bool paintKitWindow(gui::Window& window, graphics::GRAPHICS& engine) {
  if (auto* w = dynamic_cast<graphics::GDATAWINDOW*>(&window)) return w->PAINT(engine), true;
  if (auto* w = dynamic_cast<graphics::GCHILDAPPWINDOW*>(&window)) return w->PAINT(engine), true;
  if (auto* w = dynamic_cast<graphics::GTOPAPPWINDOW*>(&window)) return w->PAINT(engine), true;
  if (auto* w = dynamic_cast<graphics::GDIALOGWINDOW*>(&window)) return w->PAINT(engine), true;
  if (auto* w = dynamic_cast<graphics::GSHELLWINDOW*>(&window)) return w->PAINT(engine), true;
  return false;
}

bool onlyBlankRest(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

PageGeometry pageGeometry(long width, long height, int orientation, bool rounded) {
  const TextPage& page = orientation == kLandscape ? kTextLandscape : kTextPortrait;
  const long lines = page.lines;
  const double vertical = page.verticalMarginShare;
  const double side = page.sideMarginShare;
  PageGeometry g;
  const long verticalMargin = toUnits(height * vertical, rounded);
  g.topMargin = height - verticalMargin;
  g.bottomMargin = verticalMargin;
  g.lineHeight = rounded ? toUnits(double(g.topMargin - g.bottomMargin) / double(lines - 1), true)
                         : (g.topMargin - g.bottomMargin) / (lines - 1);
  g.topLine = g.topMargin + g.lineHeight;
  g.bottomLine = g.bottomMargin + g.lineHeight;
  const long sideMargin = toUnits(width * side, rounded);
  g.left = sideMargin;
  g.printWidth = (width - sideMargin) - g.left;
  return g;
}

std::string pageNumberText(int pageNo) { return "- " + std::to_string(pageNo) + " -"; }

QFont printFont(int number, bool bold) {
  QFont font;
  if (number == 1) {
    font = QFont("Courier New", 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
  } else {
    font = QFont("Arial", number);
    font.setStyleHint(QFont::SansSerif);
  }
  font.setBold(bold);
  return font;
}

// ---- PRNFENSTER

PRNFENSTER::PRNFENSTER(gui::Window& window, gui::PrintingDevice* device)
    : gui::Printer(window.Caption(), device), window_(window) {}

bool PRNFENSTER::PRINTEREXPOSE(const gui::PrinterExposeEvent& event) {
  const long width = event.exposedArea.Width();
  const long height = event.exposedArea.Height();
  const PageGeometry g = pageGeometry(width, height, Device().Orientation(), true);
  const QFont remembered = Font();
  SetFont(printFont(12, true));
  printCentred(*this, window_.Caption(), g.left, g.printWidth, g.topLine - g.lineHeight);
  // The picture fills the margins' width below the caption line, down to the lower margin.
  placeImage(*this, graphics::windowImage(window_, true), g.left, g.bottomMargin, g.printWidth,
             g.topMargin - g.lineHeight - g.bottomMargin);
  printFoot(*this, g.left, g.printWidth, height);
  SetFont(remembered);
  return false;
}

// ---- PRNGRAPHIK

namespace {

// Where a window's graphic stands on the page, in percent of the page: its left edge, its lower
// edge and its width; its height is the width's length (a square).
struct GraphicPlace {
  double xPercent;
  double yPercent;
  double widthPercent;
};
constexpr GraphicPlace kGraphicPortrait{12.5, 20.0, 75.0};
constexpr GraphicPlace kGraphicLandscape{22.0, 10.0, 56.0};
constexpr double kHeightAsWidth = -1.0;

const GraphicPlace& graphicPlace(const gui::PrintingDevice* device) {
  return device != nullptr && device->Orientation() == kLandscape ? kGraphicLandscape : kGraphicPortrait;
}

}  // namespace

// The square of the page the graphic fills.
PRNGRAPHIK::PRNGRAPHIK(gui::Window& window, gui::PrintingDevice* device)
    : graphics::GPRINTER(window.Caption(), device, graphicPlace(device).xPercent, graphicPlace(device).yPercent,
                         graphicPlace(device).widthPercent, kHeightAsWidth),
      window_(window) {}

bool PRNGRAPHIK::PRINTEREXPOSE(const gui::PrinterExposeEvent& event) {
  const long width = event.exposedArea.Width();
  const long height = event.exposedArea.Height();
  SetFont(printFont(12, true));
  printCentred(*this, window_.Caption(), 0, width, toUnits(height * kTitleHeightShare, false));
  printFoot(*this, 0, width, height);
  return GPRINTER::PRINTEREXPOSE(event);
}

void PRNGRAPHIK::PAINT(graphics::GRAPHICS& engine) {
  if (paintKitWindow(window_, engine)) return;
  const graphics::PrintArea& a = area();
  placeImage(*this, graphics::windowImage(window_, false), a.x, a.y, a.width, a.height);
}

// ---- PRNSTRING

PRNSTRING::PRNSTRING(std::string title, std::string text, gui::PrintingDevice* device)
    : gui::Printer(kStringJobName, device), title_(std::move(title)), text_(std::move(text)) {}

bool PRNSTRING::PRINTEREXPOSE(const gui::PrinterExposeEvent& event) {
  const long width = event.exposedArea.Width();
  const long height = event.exposedArea.Height();
  const PageGeometry g = pageGeometry(width, height, Device().Orientation(), false);
  long y = g.topLine;
  const QFont remembered = Font();
  if (event.pageNo == 1) {
    SetFont(printFont(13, true));
    y -= g.lineHeight;
    printCentred(*this, kHeadingStart + title_, g.left, g.printWidth, y);
    y -= 2 * g.lineHeight;
  }
  y -= 2 * g.lineHeight;
  SetFont(printFont(1, false));
  bool more = true;
  while (y >= g.bottomLine + g.lineHeight) {
    const std::size_t end = text_.find('\n');
    std::string line;
    if (end == std::string::npos) {
      line = std::move(text_);
      text_.clear();
    } else {
      line = text_.substr(0, end > 0 && text_[end - 1] == '\r' ? end - 1 : end);
      text_.erase(0, end + 1);
    }
    TextPrint(line, {static_cast<int>(g.left), static_cast<int>(y)});
    y -= g.lineHeight;
    if (onlyBlankRest(text_)) {
      more = false;
      break;
    }
  }
  SetFont(printFont(9, true));
  printCentred(*this, pageNumberText(event.pageNo), g.left, g.printWidth, g.bottomLine - 2 * g.lineHeight);
  printFoot(*this, g.left, g.printWidth, height);
  SetFont(remembered);
  return more;
}

bool printTextAfterSetup(const std::string& title, std::string text) {
  if (gShell == nullptr || !gShell->PRODRUCKEREINSTELLEN(true)) return false;
  const NumberedTexts& shell = gShell->texts();
  PRNSTRING job(title, std::move(text), gDrucker);
  std::string failure;
  const bool valid = job.IsValid();
  // A printout that could not be written is a failure, never the success message.
  const bool printed = valid && job.Start(&failure);
  if (controls::gMeldung != nullptr) {
    if (printed) {
      controls::gMeldung->MELDUNGERFOLG(shell[kShellTextPrinted]);
    } else {
      controls::gMeldung->MELDUNGFEHLER(failure.empty() ? shell[kShellTextNoPrinter]
                                                        : shell[kShellTextNoPrinter] + "\n" + failure);
    }
  }
  return printed;
}

}  // namespace vdm::app
