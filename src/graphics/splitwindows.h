// Split and tab windows of the kit: containers whose kit windows (panes, tab pages) repaint
// after a frame drag, a split-bar drag, a tab change, maximise, restore and activation.
// Neither owns a drawing engine; a kit window is recognised as a KitPaintable.
#pragma once

#include "graphics/windowbases.h"
#include "platform/gui/tabcontrol.h"
#include "platform/gui/window.h"

#include <QPointer>

namespace vdm::graphics {

class GSPLITWINDOW : public gui::SplitWindow {
 public:
  explicit GSPLITWINDOW(gui::Window* owner = nullptr, bool horizontal = true)
      : gui::SplitWindow(owner, horizontal), dragWatch_(*this) {}
  // Shows the window, counts the panes and shows the panes that are data windows.
  void Show(gui::ShowState state = gui::ShowState::Normal) override;
  bool DISPATCH(const gui::DispatchEvent& event) override;
  int paneCount() const { return WPANECOUNT_; }

 private:
  void repaintKitPanes(bool includeDataWindows);

  FrameDragWatch dragWatch_;
  bool LSIZING_ = false;
  unsigned short WPANECOUNT_ = 0;
};

// A child window holding one tab control whose pages are windows; the subclass adds the pages
// through tabControl().AppendTab.
class GTABWINDOW : public gui::ChildAppWindow {
 public:
  explicit GTABWINDOW(gui::Window* owner = nullptr);
  void Show(gui::ShowState state = gui::ShowState::Normal) override;
  virtual void TABSELECT(int tabNo);
  void EXPOSE(const gui::ExposeEvent& event) override;
  void RESIZE(const gui::ResizeEvent& event) override;
  bool DISPATCH(const gui::DispatchEvent& event) override;
  void DESTROY() override;
  // Brings the selected data-window page to the size of the display area and lets it repaint.
  void GDATAWINTAB();

  gui::TabControl& tabControl() { return *OTABCONTROL_; }

 private:
  gui::Window* selectedKitPage() const;

  FrameDragWatch dragWatch_;
  bool LSIZING_ = false;
  QPointer<gui::TabControl> OTABCONTROL_;
};

}  // namespace vdm::graphics
