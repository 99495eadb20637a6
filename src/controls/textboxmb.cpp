#include "controls/textboxmb.h"
#include "controls/messagepicture.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "helpers/sounds.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogunits.h"

namespace vdm::controls {

namespace {

constexpr const char* kNoTextCaption = "Click!";
constexpr const char* kOnlyButtonCaption = "Close";

std::string buttonName(int number) { return "BUT" + std::to_string(number); }

}  // namespace

TEXTBOXMB::TEXTBOXMB(gui::Window* owner, const std::string& title, const std::string& text, const std::string& indent,
                     int textWidth, int buttonWidth, Picture picture,
                     std::array<ButtonCaption, kTextBoxMaxButtons> captions)
    : gui::DialogWindow(owner, true) {
  SetCaption(title);
  if (buttonWidth < kTextBoxMinButtonWidthPx) buttonWidth = kTextBoxDefaultButtonWidthPx;
  SetBackground(QBrush(QApplication::palette().color(QPalette::Base)));

  const MessagePicture shownPicture = createMessagePicture(*this, std::move(picture));
  pictureControl_ = shownPicture.control;
  SetIcon(shownPicture.titleIcon);
  const gui::Dimension pictureSize = pictureControl_ != nullptr ? pictureControl_->Size() : gui::Dimension{};

  std::array<std::string, kTextBoxMaxButtons> shown;
  std::array<bool, kTextBoxMaxButtons> exists{};
  int count = 0;
  for (int i = 0; i < kTextBoxMaxButtons; ++i) {
    if (const auto* caption = std::get_if<std::string>(&captions[i])) {
      shown[i] = *caption;
    } else if (const int* number = std::get_if<int>(&captions[i])) {
      shown[i] = GETMSGSTRING(*number);
    } else {
      continue;
    }
    exists[i] = true;
    ++count;
  }
  if (count == 0) {
    shown[0] = kOnlyButtonCaption;
    exists[0] = true;
    count = 1;
  }

  const int buttonRow = count * (buttonWidth + kTextBoxMarginPx) - kTextBoxMarginPx;
  const int pictureRoom = pictureControl_ != nullptr ? pictureSize.width + kTextBoxMarginPx : 0;
  if (textWidth + pictureRoom < buttonRow) textWidth = buttonRow - pictureRoom;

  SetFont(gui::makeFont("Microsoft Sans Serif", 10));
  const MeasureText measure = [this](const std::string& s) { return SizeText(s); };
  layout_ = wrapMessageText(splitMessageLines(text), textWidth, measure, indent);
  const int textHeight = layout_.height();
  if (layout_.naturalWidth + pictureRoom < buttonRow) textWidth = buttonRow - pictureRoom;

  // From the bottom: margin, buttons, gap, then the block of text and picture, margin. A picture
  // centred on the text may use the margins; one taller than that makes the block taller, so that
  // it never leaves the box at the top.
  const int blockBottom = kTextBoxMarginPx + kTextBoxButtonHeightPx + kTextBoxTextGapPx;
  const bool pictureOverflows = pictureSize.height > textHeight + 2 * kTextBoxMarginPx;
  const int blockHeight = pictureOverflows ? pictureSize.height : textHeight;
  const int width = textWidth + 2 * kTextBoxMarginPx + pictureRoom;
  const int height = blockBottom + blockHeight + kTextBoxMarginPx;
  SetCanvasSize({width, height});

  const int textBottom = blockBottom + (blockHeight - textHeight) / 2;
  text_ = new gui::FixedText(this, "TEXT", {kTextBoxMarginPx + pictureRoom, textBottom},
                             {layout_.naturalWidth, textHeight});
  text_->setTextFormat(Qt::PlainText);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->SetFont(Font());
  text_->SetCaption(layout_.shown());
  text_->Show();

  const QFont buttonFont = gui::makeFont("Microsoft Sans Serif", 8);
  int x = width;
  for (int number = kTextBoxMaxButtons; number >= 1; --number) {
    if (!exists[number - 1]) continue;
    x -= buttonWidth + kTextBoxMarginPx;
    auto* button = new gui::PushButton(this, buttonName(number), {x, kTextBoxMarginPx},
                                       {buttonWidth, kTextBoxButtonHeightPx}, shown[number - 1]);
    button->SetFont(buttonFont);
    button->Show();
    buttons_.push_back(button);
    registerCommand(buttonName(number), [this, number] { EndDialog(number); });
  }

  if (pictureControl_ != nullptr) {
    const int pictureBottom = pictureOverflows ? blockBottom : blockBottom + textHeight / 2 - pictureSize.height / 2;
    pictureControl_->SetOrigin({kTextBoxMarginPx, pictureBottom});
    pictureControl_->Show();
  }
}

gui::PushButton* TEXTBOXMB::Button(int number) const {
  const std::string name = buttonName(number);
  for (gui::PushButton* button : buttons_) {
    if (button->Name() == name) return button;
  }
  return nullptr;
}

void TEXTBOXMB::SHOW() {
  Show(gui::ShowState::Centered);
  gui::App::ProcessEvents();
}

void TEXTBOXMB::EXPOSE(const gui::ExposeEvent& event) {
  if (event.painter == nullptr) return;
  // The band behind the buttons, in the colour of menus.
  const QColor band = QApplication::palette().color(QPalette::Window);
  const gui::BoundingBox area = CanvasArea();
  event.painter->setPen(band);
  event.painter->setBrush(band);
  event.painter->drawRect(0, area.Height() - kTextBoxBandHeightPx, area.Width() - 1, kTextBoxBandHeightPx - 1);
}

}  // namespace vdm::controls
