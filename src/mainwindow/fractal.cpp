// The fractal button: asks before the first fractal window, brings back the open ones and opens
// further ones at random places on the desktop, at most eight at a time.
#include <QTime>

#include <random>
#include <string>

#include "controls/dlgmsg.h"
#include "graphics/graphics.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogs.h"

namespace vdm::mainwindow {

namespace {

constexpr int kMaxFractalWindows = 8;
constexpr int kFractalSizePx = 200;
constexpr int kMarginPx = 200;
constexpr int kTextOpenQuestion = 72;
constexpr int kTextTooMany = 76;

// A random place between the margin and the extent less the margin.
int randomPlace(std::mt19937& random, long extent) {
  const double drawn = static_cast<double>(extent) * std::uniform_real_distribution<double>(0.0, 1.0)(random);
  return static_cast<int>(
      std::min<double>(std::max<double>(drawn, kMarginPx), static_cast<double>(extent - kMarginPx)));
}

}  // namespace

void DTAKOORDTRANS::BUTFRAKTAL() {
  const ShellLinks& links = shellLinks();
  const std::vector<gui::Window*> open = links.fractalWindows ? links.fractalWindows() : std::vector<gui::Window*>{};
  bool restored = false;
  for (gui::Window* window : open) {
    gui::App::ProcessEvents();
    if (window->IsIconic()) {
      window->Show();
      restored = true;
    } else if (links.raise) {
      links.raise(*window);
    }
  }
  const int count = static_cast<int>(open.size());
  if (count == 0) {
    if (!gui::askYesNo(this, gProgTitel, meldung(kTextOpenQuestion))) return;
    gui::App::ProcessEvents();
    if (links.createFractalWindow) {
      if (gui::Window* window = links.createFractalWindow(1)) window->Show();
    }
    return;
  }
  if (restored) return;
  if (count >= kMaxFractalWindows) {
    // Every mark in the text stands for the limit; the message is built anew rather than
    // replaced in place.
    const std::string limit = std::to_string(kMaxFractalWindows);
    std::string message;
    for (const char c : meldung(kTextTooMany)) {
      if (c == '#') {
        message += limit;
      } else {
        message += c;
      }
    }
    if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(message);
    return;
  }
  std::mt19937 random(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
  const int x = randomPlace(random, graphics::GETMONITORWIDTH());
  const int y = randomPlace(random, graphics::GETMONITORHEIGHT());
  gui::App::ProcessEvents();
  if (!links.createFractalWindow) return;
  gui::Window* window = links.createFractalWindow(count + 1);
  if (window == nullptr) return;
  window->SetSize({kFractalSizePx, kFractalSizePx});
  window->SetOrigin({x, y});
  window->Show();
}

}  // namespace vdm::mainwindow
