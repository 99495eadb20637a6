// The message lines of the program: errors, successes and hints, each shown in its own wait box
// at the top-left corner of the screen with the other visible boxes stacked below it, a 15-second
// countdown and a sound. Owns the three boxes and the flag that an error was shown; knows nothing
// of the windows that report through it.
#pragma once

#include <QPointer>
#include <optional>
#include <string>

#include "controls/waitbox.h"
#include "helpers/language.h"

namespace vdm::controls {

inline constexpr int kMessageBoxSeconds = 15;
inline constexpr int kMessageBoxTextWidthPx = 300;
inline constexpr int kMessageBoxScreenMarginPx = 10;

class DLGMSG {
 public:
  enum class Kind { Error, Success, Hint };

  // Reads the titles of the current language and builds the three boxes, hidden and without text.
  DLGMSG();
  // Destroys the boxes; gMeldung no longer points here.
  ~DLGMSG();
  DLGMSG(const DLGMSG&) = delete;
  DLGMSG& operator=(const DLGMSG&) = delete;

  // An error; sound "SystemHand" by default. With `always` false nothing happens while the error
  // flag is set, so that only the first of a series of errors shows.
  void MELDUNGFEHLER(const std::string& text, std::optional<std::string> sound = std::nullopt, bool always = true);
  // An error that asks the user to act: it stays, without a countdown, until the user closes its
  // box or another error takes its place.
  void errorUntilClosed(const std::string& text);
  // A success ("SystemAsterisk") or a hint ("SystemExclamation"); the error flag stays as it is.
  void MELDUNGERFOLG(const std::string& text, std::optional<std::string> sound = std::nullopt);
  void MELDUNGHINWEIS(const std::string& text, std::optional<std::string> sound = std::nullopt);

  // Sets the error flag when a value is given; returns the flag.
  bool STATUSFEHLER(std::optional<bool> value = std::nullopt);
  // The text of the latest error message, "xxx" before the first.
  const std::string& GETFEHLER() const { return lastText_[0]; }

  // Hide a box; the error flag does not change.
  void HIDEFEHLER() { hide(Kind::Error); }
  void HIDEERFOLG() { hide(Kind::Success); }
  void HIDEHINWEIS() { hide(Kind::Hint); }

  // Reads the titles anew in the current language and gives them to the boxes.
  void SPRACHE();

  WAITBOX* Box(Kind kind) const { return boxes_[index(kind)].data(); }

 private:
  static int index(Kind kind) { return static_cast<int>(kind); }
  void show(Kind kind, const std::string& text, const std::string& sound);
  void hide(Kind kind);

  NumberedTexts texts_;
  bool errorShown_ = false;
  std::string language_;
  std::string lastText_[3] = {"xxx", "xxx", "xxx"};
  QPointer<WAITBOX> boxes_[3];
};

// The one message object of the program: the shell creates it at start and destroys it at its end.
extern DLGMSG* gMeldung;

}  // namespace vdm::controls
