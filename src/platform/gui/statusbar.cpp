#include "platform/gui/statusbar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <QLabel>
#include <QHBoxLayout>
#include <QTime>
#include <QTimer>

#include "platform/gui/window.h"

namespace vdm::gui {

namespace {
constexpr int kTickMs = 1000;

// The message area: a text longer than the area ends in "…" at a whole character and shows whole
// as the area's tooltip; the text itself stays as set. The area never widens the bar.
class MessageLabel : public QLabel {
 public:
  explicit MessageLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
  }
  void setFullText(const QString& text) {
    full_ = text;
    showFitting();
  }
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    showFitting();
  }

 private:
  void showFitting() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, contentsRect().width()));
    if (text() != shown) setText(shown);
    setToolTip(shown != full_ ? full_ : QString());
  }
  QString full_;
};

}  // namespace

StatusBar::StatusBar(Window* owner) : QObject(owner), owner_(owner), bar_(new QWidget) {
  auto* layout = new QHBoxLayout(bar_);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(4);
  timeOutTimer_ = new QTimer(this);
  QObject::connect(timeOutTimer_, &QTimer::timeout, this, [this] { timeOutTick(); });
  timeOutTimer_->start(kTickMs);
}

Window* StatusBar::Owner() const { return owner_.data(); }

StatusBar::~StatusBar() {
  if (owner_ != nullptr && owner_->GetStatusBar() == this) owner_->SetStatusBar(nullptr);
  delete bar_.data();
}

void StatusBar::AddMessageArea() {
  if (item(kMessageArea) != nullptr) return;
  auto* label = new MessageLabel(bar_);
  static_cast<QHBoxLayout*>(bar_->layout())->insertWidget(0, label, 1);
  items_.emplace_back(kMessageArea, label);
}

void StatusBar::AddItem(const std::string& name, int widthPixels) {
  if (item(name) != nullptr) return;
  auto* label = new QLabel(bar_);
  label->setFixedWidth(std::max(0, widthPixels));
  label->setFrameShape(QFrame::StyledPanel);
  bar_->layout()->addWidget(label);
  items_.emplace_back(name, label);
}

void StatusBar::AddClock() {
  if (item(kClock) != nullptr) return;
  AddItem(kClock, QFontMetrics(bar_->font()).horizontalAdvance(QStringLiteral("00:00:00")) + 12);
  const auto showTime = [this] {
    SetText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString(), kClock);
  };
  showTime();
  clockTimer_ = new QTimer(this);
  QObject::connect(clockTimer_, &QTimer::timeout, this, showTime);
  clockTimer_->start(kTickMs);
}

QLabel* StatusBar::item(const std::string& name) const {
  if (bar_ == nullptr) return nullptr;  // the frame that held the row is gone
  for (const auto& [itemName, label] : items_) {
    if (itemName == name) return label;
  }
  return nullptr;
}

bool StatusBar::SetText(const std::string& text, const std::string& itemName) {
  QLabel* label = item(itemName);
  if (label == nullptr) return false;
  if (auto* message = dynamic_cast<MessageLabel*>(label)) {
    message->setFullText(QString::fromStdString(text));
  } else {
    label->setText(QString::fromStdString(text));
  }
  return true;
}

std::string StatusBar::GetText(const std::string& itemName) const {
  const QLabel* label = item(itemName);
  if (const auto* message = dynamic_cast<const MessageLabel*>(label)) return message->fullText().toStdString();
  return label != nullptr ? label->text().toStdString() : std::string();
}

bool StatusBar::isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

void StatusBar::showMessage(const std::string& text, int level) {
  SetText(text, kMessageArea);
  displayedLevel_ = level;
  timeOutCounter_ = 0;
}

void StatusBar::SetMessage(const std::optional<std::string>& text, int level) {
  if (!text || level < kMessageLevelPermanent || level > kMessageLevelError) return;
  storeMessage(*text, level, true);
}

void StatusBar::storeMessage(const std::string& text, int level, bool blankWithdraws) {
  levelTexts_[level] = text;
  const bool blank = isBlank(text);
  if (level == kMessageLevelError && !blank && errorMessageBeep_) QApplication::beep();
  const bool message = !blank || level == kMessageLevelPermanent;
  if (message) {
    messages_[level] = text;
  } else if (blankWithdraws) {
    messages_[level].reset();
  }
  if (level >= displayedLevel_) {
    if (message) {
      showMessage(text, level);
    } else {
      int shown = displayedLevel_;
      while (shown > 0 && (!messages_[shown] || messages_[shown]->empty())) --shown;
      showMessage(shown > 0 ? *messages_[shown] : std::string(), shown);
    }
  }
  if (level != kMessageLevelPermanent && timeOut_ >= 1) timeOutPending_ = true;
}

void StatusBar::RetextDescriptions(const std::function<std::string(const std::string&)>& retext) {
  for (int level : {kMessageLevelMenuHelp, kMessageLevelControl}) {
    if (messages_[level]) messages_[level] = retext(*messages_[level]);
    if (!levelTexts_[level].empty()) levelTexts_[level] = retext(levelTexts_[level]);
    if (displayedLevel_ == level && messages_[level]) SetText(*messages_[level], kMessageArea);
  }
}

void StatusBar::timeOutTick() {
  if (!timeOutPending_ || ++timeOutCounter_ < timeOut_) return;
  timeOutPending_ = false;
  for (int level = kMessageLevelPermanent + 1; level <= kMessageLevelError; ++level) messages_[level].reset();
  const std::optional<std::string>& permanent = messages_[kMessageLevelPermanent];
  showMessage(permanent.value_or(std::string()), permanent ? kMessageLevelPermanent : 0);
}

}  // namespace vdm::gui
