// The wait box: a small window of its own showing a word-wrapped text beside an optional picture,
// sized to its text, with an optional countdown in its title that hides or closes it at 0.
// Owns its text and picture controls and its timers; knows nothing of who places it.
#pragma once

#include <optional>
#include <string>

#include "controls/messagetext.h"
#include "controls/pictures.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::controls {

inline constexpr int kWaitBoxDefaultWidthPx = 400;
inline constexpr int kWaitBoxMinWidthPx = 100;
inline constexpr int kWaitBoxMarginPx = 10;
inline constexpr int kWaitBoxTimer = 1;         // the countdown, once a second
inline constexpr int kWaitBoxDisplayTimer = 2;  // a text waiting for the minimum display time
inline constexpr const char* kWaitBoxTitleSeparator = " -- ";
inline constexpr const char* kWaitBoxEmptyText = "Wait!";

class WAITBOX : public gui::ChildAppWindow {
  Q_OBJECT

 public:
  // `owner` is not used: the box is always a window of its own. `seconds` > 0 gives a countdown;
  // `width` is the wrap width (at least 100); `minSeconds` counts only with `hideOnClose` and when
  // it is below `seconds`.
  WAITBOX(gui::Window* owner, std::optional<std::string> title, std::optional<std::string> text = std::nullopt,
          int seconds = 0, int width = kWaitBoxDefaultWidthPx, Picture picture = {}, bool fixedWidth = false,
          bool pictureRight = false, bool hideOnClose = false, int minSeconds = 0);

  // Lays the box out for a new text and resizes it; does not show the window. While a box with a
  // minimum display time has shown its text for less than that, the new text waits on a timer.
  void SETTEXT(const std::string& text);
  void TEXTVALUE(const std::string& text) { SETTEXT(text); }
  // Starts the countdown afresh: the title shows the full count, and the timer runs again.
  void RESETTIMER();
  // Stops the countdown: the box stays until the user closes it or the next RESETTIMER.
  void holdUntilClosed();
  // The seconds left, never below 0.
  int RemainingSeconds() const;
  // A new title; the countdown, when there is one, stays behind it.
  void SetTitle(const std::string& title);
  // Shows the box centred and lets the waiting events run once.
  void SHOW();

  bool QUERYCLOSE() override;
  bool DISPATCH(const gui::DispatchEvent& event) override;

  int Countdown() const { return countdown_; }
  int Elapsed() const { return elapsed_; }
  const WrappedText& Layout() const { return layout_; }
  gui::FixedText* TextControl() const { return text_; }
  gui::Control* PictureControl() const { return pictureControl_; }

  // Milliseconds of one countdown second; tests shorten or stretch it. Applies to timers started
  // after the change.
  static void setTickIntervalMs(int ms);
  static int tickIntervalMs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOut(const std::string& text);
  void tick();
  void showCaption(int count);

  int countdown_ = 0;
  int elapsed_ = 0;
  int minSeconds_ = 0;
  int width_ = kWaitBoxDefaultWidthPx;
  gui::Dimension pictureSize_;
  std::string titlePrefix_;
  std::string title_;
  bool fixedWidth_ = false;
  bool pictureRight_ = false;
  bool hideOnClose_ = false;
  std::optional<std::string> pendingText_;
  gui::FixedText* text_ = nullptr;
  gui::Control* pictureControl_ = nullptr;
  WrappedText layout_;
};

}  // namespace vdm::controls
