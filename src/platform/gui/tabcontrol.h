// A tab control whose pages are windows: each page's frame moves into the control, which keeps
// it sized to its display area. Choosing a tab is reported through a callback.
// Knows Window and Control only; nothing of the program's windows or the drawing engine.
#pragma once

#include <QPointer>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/controls.h"

namespace vdm::gui {

class Window;

// Tab numbers are 1-based; 0 means none.
class TabControl : public QTabWidget, public Control {
 public:
  TabControl(Window* owner, const std::string& name, Point origin, Dimension size);
  // Adds the page behind the last tab; its number, or 0 when the page has no frame.
  int AppendTab(Window* page, const std::string& caption);
  int TabCount() const { return count(); }
  int SelectedTab() const { return currentIndex() + 1; }
  void SelectTab(int tabNo);
  Window* GetTabPage(int tabNo) const;
  Window* SelectedTabPage() const { return GetTabPage(SelectedTab()); }
  // Called with the new tab number whenever the selected tab changes.
  std::function<void(int tabNo)> onTabSelect;

 private:
  std::vector<QPointer<Window>> pages_;
};

}  // namespace vdm::gui
