// The fractal picture window: a kit child window whose canvas shows one escape-time fractal and
// moves on through the picture programme every three minutes or at a left click. Owns its
// programme, its close button and its saved geometry; knows nothing of the main window.
#pragma once

#include <QPointer>

#include <string>

#include "app/winshell.h"
#include "controls/descriptions.h"
#include "fractalwindow/fractalprogramme.h"
#include "graphics/windowbases.h"
#include "helpers/language.h"
#include "platform/gui/controls.h"

namespace vdm::fractalwindow {

inline constexpr int kMaxFractalWindows = 8;
inline constexpr const char* kFractalKeyPrefix = "FRAKTAL_";

class DTAFRAKTALE : public graphics::GCHILDAPPWINDOW, public app::ShellChild, public controls::StatusDescOwner {
 public:
  static constexpr unsigned long kPictureIntervalMs = 180000;
  static constexpr unsigned long kHiddenIntervalMs = 60000;
  static constexpr int kDefaultPlacePx = 50;
  static constexpr int kDefaultSizePx = 350;
  static constexpr int kCloseButtonId = 123;
  static constexpr int kCloseButtonDistancePx = 67;
  static constexpr int kCloseButtonMarginPx = 2;

  // Registers the window as fractal window `number`, places it from the saved geometry and
  // loads its texts; it is not shown yet.
  DTAFRAKTALE(gui::Window* owner, int number);

  // Into the window's own engine: the programme's next picture. Into another engine (a printer):
  // the picture the window shows now.
  void PAINT(graphics::GRAPHICS& graphics) override;
  // The first show places the window again once its frame is known, so that the place and size
  // given before (saved geometry, or the fractal button's) hold for the outer frame.
  void Show(gui::ShowState state = gui::ShowState::Normal) override;
  void TIMEREVENT(unsigned long intervalMs) override;
  void MOUSEBUTTONUP(const gui::MouseEvent& event) override;
  void EXPOSE(const gui::ExposeEvent& event) override;
  void DESTROY() override;

  void BUTBEENDEN() override;
  void FENAKTIVESSCHLIESSEN() { BUTBEENDEN(); }
  void SPRACHE() override;
  void TOOLTIPNEU() override;
  void PROFILLADEN();
  void PROFILSICHERN();

  int number() const { return WFENSTERNR_; }
  const FractalProgramme& programme() const { return programme_; }
  gui::PushButton* closeButton() const { return closeButton_.data(); }
  // Replaces the time-seeded shared generator (tests draw from a seeded one).
  void setRandomSource(UniformSource source) { randomSource_ = std::move(source); }

 private:
  void printCurrent(graphics::GRAPHICS& printer);
  void placeButtons();

  int WFENSTERNR_;
  unsigned long NINTERVALL_ = kPictureIntervalMs;
  unsigned long NWARTEZEIT_ = kHiddenIntervalMs;
  NumberedTexts ATEXTE_;
  QPointer<gui::PushButton> closeButton_;
  FractalProgramme programme_;
  UniformSource randomSource_;
  bool ended_ = false;
  bool placedShown_ = false;
};

// The lowest window number from 1 to 8 that no open fractal window carries; 0 when all are taken.
int lowestFreeFractalNumber();
// A new fractal window of the lowest free number, not yet shown; nullptr when eight are open.
DTAFRAKTALE* createFractalWindow();

}  // namespace vdm::fractalwindow
