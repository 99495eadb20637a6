#include "platform/gui/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QPushButton>

#include <functional>
#include <mutex>

#include "platform/system/sound.h"

namespace vdm::gui {

namespace {

// The object on the GUI thread that the waiting threads of started programs hand a failure to. It
// lives as long as the application; the lock keeps a waiting thread from posting to it while it
// goes.
std::mutex gFailureMutex;
QObject* gFailureReceiver = nullptr;

class FailureReceiver : public QObject {
 public:
  explicit FailureReceiver(QObject* parent) : QObject(parent) {}
  ~FailureReceiver() override {
    const std::lock_guard lock(gFailureMutex);
    if (gFailureReceiver == this) gFailureReceiver = nullptr;
  }
};

void ensureFailureReceiver() {
  QCoreApplication* app = QCoreApplication::instance();
  const std::lock_guard lock(gFailureMutex);
  if (gFailureReceiver == nullptr && app != nullptr) gFailureReceiver = new FailureReceiver(app);
}

// Tells a failure on the GUI thread, whenever its program ends; after the application has gone
// there is nobody to tell.
void tellOnGuiThread(std::function<void()> tell) {
  const std::lock_guard lock(gFailureMutex);
  if (gFailureReceiver == nullptr) return;
  QMetaObject::invokeMethod(gFailureReceiver, std::move(tell), Qt::QueuedConnection);
}

}  // namespace

std::string qtStandardButtonCaption(int button) {
  static const struct {
    int number;
    QDialogButtonBox::StandardButton qt;
  } kButtons[] = {
      {kButtonOk, QDialogButtonBox::Ok},         {kButtonCancel, QDialogButtonBox::Cancel},
      {kButtonAbort, QDialogButtonBox::Abort},   {kButtonRetry, QDialogButtonBox::Retry},
      {kButtonIgnore, QDialogButtonBox::Ignore}, {kButtonYes, QDialogButtonBox::Yes},
      {kButtonNo, QDialogButtonBox::No},         {kButtonHelp, QDialogButtonBox::Help},
  };
  for (const auto& entry : kButtons) {
    if (entry.number != button) continue;
    // The box asks the platform theme for the caption, in the user's language.
    QDialogButtonBox box;
    const QPushButton* pushButton = box.addButton(entry.qt);
    return pushButton != nullptr ? pushButton->text().toStdString() : std::string();
  }
  return {};
}

void installDesktopServices() {
  ensureFailureReceiver();
  vdm::setShellOpener(nullptr);
  vdm::setFailureDispatcher(tellOnGuiThread);
  vdm::setBeepFunction([] { QApplication::beep(); });
  vdm::setButtonCaptionSource(qtStandardButtonCaption);
}

std::string Clipboard::GetText() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
}

bool Clipboard::HasText() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  return data != nullptr && data->hasText();
}

void Clipboard::SetText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

void Clipboard::Clear() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

}  // namespace vdm::gui
