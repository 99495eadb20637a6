#include "platform/gui/tabcontrol.h"

#include "platform/gui/window.h"

namespace vdm::gui {

TabControl::TabControl(Window* owner, const std::string& name, Point origin, Dimension size)
    : QTabWidget(owner->Canvas()), Control(this, owner, name, origin, size) {
  QObject::connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (onTabSelect) onTabSelect(index + 1);
  });
}

int TabControl::AppendTab(Window* page, const std::string& caption) {
  if (page == nullptr || page->Frame() == nullptr) return 0;
  pages_.emplace_back(page);
  // The frame stops being a window of its own: the tab control places and shows it.
  const int index = addTab(page->Frame(), QString::fromStdString(caption));
  return index + 1;
}

void TabControl::SelectTab(int tabNo) {
  if (tabNo >= 1 && tabNo <= count()) setCurrentIndex(tabNo - 1);
}

Window* TabControl::GetTabPage(int tabNo) const {
  if (tabNo < 1 || tabNo > count()) return nullptr;
  QWidget* frame = widget(tabNo - 1);
  for (const QPointer<Window>& page : pages_) {
    if (page != nullptr && page->Frame() == frame) return page.data();
  }
  return nullptr;
}

}  // namespace vdm::gui
