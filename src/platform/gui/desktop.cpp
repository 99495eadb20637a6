#include "platform/gui/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <mutex>

#include "platform/system/sound.h"

namespace vdm::gui {

namespace {

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// The object on the GUI thread that the opener's waiting threads hand a failure to. It lives as
// long as the application; the lock keeps a waiting thread from posting to it while it goes.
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

// Hands `target` to the desktop's opener without waiting for it; its failure, which may come
// long after, is reported on the GUI thread with the opener's status.
bool openWatched(const std::string& target, std::string* error) {
  ensureFailureReceiver();
  return vdm::startWatched(
      "xdg-open", {target},
      [target](int status) {
        if (status == 0) return;
        const std::lock_guard lock(gFailureMutex);
        if (gFailureReceiver == nullptr) return;
        QMetaObject::invokeMethod(
            gFailureReceiver, [target, status] { vdm::reportOpenFailure(target, status); }, Qt::QueuedConnection);
      },
      error);
}

}  // namespace

bool QtShellOpener::openUrl(const std::string& address, std::string* error) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) {
    setError(error, address + ": the desktop cannot open the address");
    return false;
  }
  return openWatched(address, error);
}

bool QtShellOpener::openFile(const std::string& path, std::string* error) { return openWatched(path, error); }

bool QtShellOpener::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                                 std::string* error) {
  QStringList list;
  for (const std::string& argument : arguments) list.append(QString::fromStdString(argument));
  if (!QProcess::startDetached(QString::fromStdString(program), list)) {
    setError(error, program + ": the program cannot be started");
    return false;
  }
  return true;
}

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
  static QtShellOpener opener;
  vdm::setShellOpener(&opener);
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
