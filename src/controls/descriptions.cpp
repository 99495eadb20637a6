#include "controls/descriptions.h"

#include <QEvent>
#include <QPointer>

#include "platform/gui/statusbar.h"
#include "platform/gui/window.h"

namespace vdm::controls {

namespace {

QPointer<gui::StatusBar>& shellBar() {
  static QPointer<gui::StatusBar> bar;
  return bar;
}

constexpr const char* kFilterName = "vdmDescriptionFilter";

class HoverDescriptions : public QObject {
 public:
  explicit HoverDescriptions(gui::Window& window) : QObject(&window), window_(window) { setObjectName(kFilterName); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Enter) return false;
    for (gui::Control* control : window_.GetAllChildren()) {
      if (control->Widget() != watched) continue;
      // The pointer moving inside one control, or back into it, tells nothing new.
      if (control->Widget() == last_) return false;
      last_ = control->Widget();
      if (auto* owner = dynamic_cast<StatusDescOwner*>(&window_)) {
        owner->STATUSDESC(*control);
      } else {
        showDescription(*control);
      }
      return false;
    }
    return false;
  }

 private:
  gui::Window& window_;
  QPointer<QWidget> last_;
};

}  // namespace

void setDescriptionBar(gui::StatusBar* bar) { shellBar() = bar; }

gui::StatusBar* descriptionBar(const gui::Window& window) {
  for (const gui::Window* w = &window; w != nullptr; w = w->Owner()) {
    if (gui::StatusBar* bar = w->GetStatusBar()) return bar;
  }
  return shellBar().data();
}

void showDescription(const gui::Control& control) {
  const gui::Window* window = control.Owner();
  gui::StatusBar* bar = window != nullptr ? descriptionBar(*window) : shellBar().data();
  if (bar != nullptr) bar->SetControlText(control.Description());
}

void watchDescriptions(gui::Window& window) {
  auto* filter = window.findChild<HoverDescriptions*>(kFilterName, Qt::FindDirectChildrenOnly);
  if (filter == nullptr) filter = new HoverDescriptions(window);
  for (gui::Control* control : window.GetAllChildren()) {
    if (control->Widget() == nullptr) continue;
    // Installing again moves the filter to the front instead of adding a second one.
    control->Widget()->installEventFilter(filter);
  }
}

}  // namespace vdm::controls
