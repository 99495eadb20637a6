// A modal message box with free buttons: a word-wrapped text beside an optional picture and a
// right-aligned row of up to eight buttons, each with a text or a standard button's caption. The
// result is the number (1 to 8) of the button clicked; closing the box without a button gives 0.
// Owns its controls; knows nothing of the questions its callers ask.
#pragma once

#include <array>
#include <string>
#include <variant>

#include "controls/messagetext.h"
#include "controls/pictures.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::controls {

inline constexpr int kTextBoxMaxButtons = 8;
inline constexpr int kTextBoxDefaultTextWidthPx = 400;
inline constexpr int kTextBoxDefaultButtonWidthPx = 100;
inline constexpr int kTextBoxMinButtonWidthPx = 50;
inline constexpr int kTextBoxButtonHeightPx = 25;
inline constexpr int kTextBoxMarginPx = 10;
inline constexpr int kTextBoxTextGapPx = 20;  // between the button row and the text
inline constexpr int kTextBoxBandHeightPx = 45;

// A button's caption: none (no button), a standard button number (its desktop caption) or a text.
using ButtonCaption = std::variant<std::monostate, int, std::string>;

class TEXTBOXMB : public gui::DialogWindow {
  Q_OBJECT

 public:
  // `textWidth` is widened to the button row; a `buttonWidth` below 50 gives 100. Without any
  // caption the box has one button "Close".
  TEXTBOXMB(gui::Window* owner, const std::string& title, const std::string& text, const std::string& indent = {},
            int textWidth = kTextBoxDefaultTextWidthPx, int buttonWidth = kTextBoxDefaultButtonWidthPx,
            Picture picture = {}, std::array<ButtonCaption, kTextBoxMaxButtons> captions = {});

  // Runs the box modally, centred; Result() then holds the button number.
  void SHOW();
  void EXPOSE(const gui::ExposeEvent& event) override;

  // The buttons in creation order (highest number first), and button n (1-based) or nullptr.
  const std::vector<gui::PushButton*>& Buttons() const { return buttons_; }
  gui::PushButton* Button(int number) const;
  gui::FixedText* TextControl() const { return text_; }
  gui::Control* PictureControl() const { return pictureControl_; }
  const WrappedText& Layout() const { return layout_; }

 private:
  std::vector<gui::PushButton*> buttons_;
  gui::FixedText* text_ = nullptr;
  gui::Control* pictureControl_ = nullptr;
  WrappedText layout_;
};

}  // namespace vdm::controls
