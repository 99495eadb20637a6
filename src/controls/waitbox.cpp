#include "controls/waitbox.h"
#include "controls/messagepicture.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <algorithm>

#include "platform/gui/app.h"
#include "platform/gui/dialogunits.h"

namespace vdm::controls {

namespace {

int gTickIntervalMs = 1000;

bool isBlankText(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

void WAITBOX::setTickIntervalMs(int ms) { gTickIntervalMs = std::max(1, ms); }
int WAITBOX::tickIntervalMs() { return gTickIntervalMs; }

WAITBOX::WAITBOX(gui::Window* /*owner*/, std::optional<std::string> title, std::optional<std::string> text, int seconds,
                 int width, Picture picture, bool fixedWidth, bool pictureRight, bool hideOnClose, int minSeconds)
    : gui::ChildAppWindow(nullptr),
      width_(std::max(width, kWaitBoxMinWidthPx)),
      fixedWidth_(fixedWidth),
      pictureRight_(pictureRight),
      hideOnClose_(hideOnClose) {
  SetMinMaxBoxes(false, false);
  SetBackground(QBrush(QApplication::palette().color(QPalette::Base)));
  SetFont(gui::makeFont("Arial", 10));
  // A message must not steal the focus from the window the user works in.
  if (QWidget* top = TopWidget()) {
    top->setAttribute(Qt::WA_ShowWithoutActivating);
    top->installEventFilter(this);
  }

  const MessagePicture shownPicture = createMessagePicture(*this, std::move(picture));
  pictureControl_ = shownPicture.control;
  SetIcon(shownPicture.titleIcon);
  if (pictureControl_ != nullptr) {
    pictureSize_ = pictureControl_->Size();
    pictureControl_->Hide();
  }

  countdown_ = std::max(seconds, 0);
  SetTitle(title.value_or(std::string()));

  text_ = new gui::FixedText(this, "TEXT", {0, 0}, {0, 0});
  text_->setTextFormat(Qt::PlainText);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->SetFont(Font());
  text_->Hide();
  if (text) SETTEXT(*text);

  if (countdown_ > 0) {
    StartTimer(kWaitBoxTimer, gTickIntervalMs);
    elapsed_ = 0;
  }
  if (hideOnClose_ && minSeconds > 0 && seconds - minSeconds > 0) minSeconds_ = minSeconds;
}

void WAITBOX::SetTitle(const std::string& title) {
  title_ = title;
  titlePrefix_ = countdown_ > 0 && !title.empty() ? title + kWaitBoxTitleSeparator : std::string();
  if (countdown_ > 0) {
    showCaption(std::max(countdown_ - std::max(elapsed_, 0), 0));
  } else {
    SetCaption(title);
  }
}

void WAITBOX::showCaption(int count) { SetCaption(titlePrefix_ + std::to_string(count)); }

void WAITBOX::SETTEXT(const std::string& text) {
  // The text on display has not been seen long enough: the new one follows when it has. The wait
  // runs on a timer, so nothing spins and no clock can wrap round.
  if (hideOnClose_ && minSeconds_ > 0 && IsVisible() && elapsed_ < minSeconds_) {
    pendingText_ = text;
    if (!IsTimerRunning(kWaitBoxDisplayTimer)) {
      StartTimer(kWaitBoxDisplayTimer, (minSeconds_ - std::max(elapsed_, 0)) * gTickIntervalMs);
    }
    return;
  }
  pendingText_.reset();
  StopTimer(kWaitBoxDisplayTimer);
  layOut(text);
}

void WAITBOX::layOut(const std::string& text) {
  const MeasureText measure = [this](const std::string& s) { return SizeText(s); };
  layout_ = wrapMessageText(splitMessageLines(isBlankText(text) ? kWaitBoxEmptyText : text), width_, measure);
  const int textHeight = layout_.height();
  const int areaWidth = fixedWidth_ ? width_ : layout_.naturalWidth;
  const bool hasPicture = pictureControl_ != nullptr;
  const int pictureRoom = hasPicture ? pictureSize_.width + kWaitBoxMarginPx : 0;

  const int width = areaWidth + 2 * kWaitBoxMarginPx + pictureRoom;
  int height = textHeight + 2 * kWaitBoxMarginPx;
  int offset = 0;
  if (hasPicture && pictureSize_.height > height) {
    offset = (pictureSize_.height - height) / 2;
    height = pictureSize_.height;
  }
  SetCanvasSize({width, height});

  // Distances below are from the top edge; controls stand in y-up coordinates.
  const int textTop = kWaitBoxMarginPx + offset;
  text_->SetSize({layout_.naturalWidth, textHeight});
  text_->SetOrigin(
      {kWaitBoxMarginPx + (hasPicture && !pictureRight_ ? pictureRoom : 0), height - textTop - textHeight});
  text_->SetCaption(layout_.shown());
  text_->Show();
  if (hasPicture) {
    const int pictureTop = textTop + textHeight / 2 - pictureSize_.height / 2;
    pictureControl_->SetOrigin({pictureRight_ ? kWaitBoxMarginPx + areaWidth + kWaitBoxMarginPx : kWaitBoxMarginPx,
                                height - pictureTop - pictureSize_.height});
    pictureControl_->Show();
  }
}

void WAITBOX::RESETTIMER() {
  elapsed_ = -1;
  if (countdown_ <= 0) return;
  showCaption(countdown_);
  StartTimer(kWaitBoxTimer, gTickIntervalMs);
}

void WAITBOX::holdUntilClosed() {
  StopTimer(kWaitBoxTimer);
  SetCaption(title_);
}

int WAITBOX::RemainingSeconds() const { return std::max(countdown_ - elapsed_, 0); }

void WAITBOX::SHOW() {
  Show(gui::ShowState::Centered);
  gui::App::ProcessEvents();
}

bool WAITBOX::QUERYCLOSE() {
  if (!hideOnClose_) return true;
  Hide();
  return false;
}

bool WAITBOX::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = gui::ChildAppWindow::DISPATCH(event);
  if (event.message == gui::Message::Timer) {
    if (event.wParam == kWaitBoxTimer && countdown_ > 0) {
      tick();
    } else if (event.wParam == kWaitBoxDisplayTimer) {
      StopTimer(kWaitBoxDisplayTimer);
      if (pendingText_) layOut(*std::exchange(pendingText_, std::nullopt));
    }
  }
  return result;
}

void WAITBOX::tick() {
  ++elapsed_;
  if (elapsed_ >= countdown_) {
    EndWindow();
  } else {
    showCaption(countdown_ - elapsed_);
  }
}

bool WAITBOX::eventFilter(QObject* watched, QEvent* event) {
  // A hidden box counts nothing down: its next message starts the count afresh.
  if (event->type() == QEvent::Hide && watched == TopWidget() && !IsDestroyed()) {
    StopTimer(kWaitBoxTimer);
    StopTimer(kWaitBoxDisplayTimer);
    if (pendingText_) layOut(*std::exchange(pendingText_, std::nullopt));
  }
  return gui::ChildAppWindow::eventFilter(watched, event);
}

}  // namespace vdm::controls
