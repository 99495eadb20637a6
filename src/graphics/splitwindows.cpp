#include "graphics/splitwindows.h"

#include <QVBoxLayout>

namespace vdm::graphics {

namespace {

bool isKitWindow(const gui::Window* window) { return dynamic_cast<const KitPaintable*>(window) != nullptr; }

bool isDataWindow(const gui::Window* window) { return dynamic_cast<const gui::DataWindow*>(window) != nullptr; }

bool isSplitBarNotice(const gui::DispatchEvent& event) {
  return event.message == gui::Message::User && event.userCode == kMsgLeftButtonUp &&
         event.wParam == kSplitBarReleasedParam && event.lParam == kSplitBarReleasedParam;
}

}  // namespace

// ---------------------------------------------------------------- split window

void GSPLITWINDOW::Show(gui::ShowState state) {
  gui::SplitWindow::Show(state);
  WPANECOUNT_ = static_cast<unsigned short>(PaneCount());
  for (int i = 0; i < WPANECOUNT_; ++i) {
    if (gui::Window* pane = GetPane(i); pane != nullptr && isDataWindow(pane)) pane->Show();
  }
}

void GSPLITWINDOW::repaintKitPanes(bool includeDataWindows) {
  for (int i = 0; i < WPANECOUNT_; ++i) {
    gui::Window* pane = GetPane(i);
    if (pane == nullptr || !isKitWindow(pane)) continue;
    if (!includeDataWindows && isDataWindow(pane)) continue;
    pane->Repaint();
  }
}

bool GSPLITWINDOW::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = gui::SplitWindow::DISPATCH(event);
  if (event.message == gui::Message::Resize) {
    dragWatch_.noteResize();
  } else if (event.message == gui::Message::User && event.userCode == kMsgSizing) {
    LSIZING_ = true;
  } else if (event.message == gui::Message::User && event.userCode == kMsgExitSizeMove) {
    if (LSIZING_) {
      LSIZING_ = false;
      // Qt lays the panes out at the final size by itself; the panes still repaint once.
      repaintKitPanes(false);
    }
  } else if (event.message == gui::Message::SplitBarReleased || isSplitBarNotice(event)) {
    repaintKitPanes(true);
  }
  return result;
}

// ---------------------------------------------------------------- tab window

GTABWINDOW::GTABWINDOW(gui::Window* owner) : gui::ChildAppWindow(owner), dragWatch_(*this) {
  OTABCONTROL_ = new gui::TabControl(this, "TABCONTROL", {0, 0}, {1, 1});
  // The tab control always fills the canvas.
  auto* layout = new QVBoxLayout(Canvas());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(OTABCONTROL_.data());
  OTABCONTROL_->onTabSelect = [this](int tabNo) { TABSELECT(tabNo); };
  OTABCONTROL_->show();
}

gui::Window* GTABWINDOW::selectedKitPage() const {
  gui::Window* page = OTABCONTROL_ ? OTABCONTROL_->SelectedTabPage() : nullptr;
  return isKitWindow(page) ? page : nullptr;
}

void GTABWINDOW::Show(gui::ShowState state) {
  gui::ChildAppWindow::Show(state);
  if (selectedKitPage() != nullptr) Repaint();
}

void GTABWINDOW::TABSELECT(int /*tabNo*/) {
  gui::Window* page = selectedKitPage();
  if (page == nullptr) return;
  if (dynamic_cast<GDATAWINDOW*>(page) != nullptr) {
    GDATAWINTAB();
  } else if (gLaufzeitVersion <= 26) {
    dynamic_cast<KitPaintable*>(page)->PAINTNEW();
  }
}

void GTABWINDOW::EXPOSE(const gui::ExposeEvent& event) {
  if (LSIZING_) return;
  gui::ChildAppWindow::EXPOSE(event);
  if (!IsVisible()) return;
  if (gui::Window* page = selectedKitPage()) page->Repaint();
}

void GTABWINDOW::RESIZE(const gui::ResizeEvent& event) {
  if (LSIZING_) return;
  gui::ChildAppWindow::RESIZE(event);
  if (!IsVisible() || !OTABCONTROL_) return;
  gui::Window* page = OTABCONTROL_->SelectedTabPage();
  if (page == nullptr) return;
  if (isKitWindow(page)) {
    if (IsZoomed()) {
      if (dynamic_cast<GDATAWINDOW*>(page) != nullptr) GDATAWINTAB();
    } else if (gLaufzeitVersion <= 26) {
      OTABCONTROL_->SelectTab(OTABCONTROL_->SelectedTab());
      page->Repaint();
    }
  } else if (IsZoomed() && isDataWindow(page)) {
    GDATAWINTAB();
  }
}

bool GTABWINDOW::DISPATCH(const gui::DispatchEvent& event) {
  const bool result = gui::ChildAppWindow::DISPATCH(event);
  gui::Window* page = selectedKitPage();
  if (event.message == gui::Message::Resize) {
    dragWatch_.noteResize();
  } else if (event.message == gui::Message::User && event.userCode == kMsgSizing) {
    LSIZING_ = true;
  } else if (event.message == gui::Message::User && event.userCode == kMsgExitSizeMove) {
    if (LSIZING_) {
      LSIZING_ = false;
      if (dynamic_cast<GDATAWINDOW*>(page) != nullptr) {
        GDATAWINTAB();
      } else {
        Repaint();
      }
    }
  } else if (event.message == gui::Message::Activate) {
    if (page != nullptr) Repaint();
  } else if (event.message == gui::Message::StateChange && (event.wParam == 0 || event.wParam == 2)) {
    if (page != nullptr) {
      if (dynamic_cast<GDATAWINDOW*>(page) != nullptr) {
        GDATAWINTAB();
      } else {
        page->Repaint();
      }
    }
  }
  return result;
}

void GTABWINDOW::GDATAWINTAB() {
  gui::Window* page = OTABCONTROL_ ? OTABCONTROL_->SelectedTabPage() : nullptr;
  if (page == nullptr) return;
  // The tab control keeps the page at its display area; the page only has to end its sizing.
  page->SendMessage(kMsgExitSizeMove, 0, 0);
}

void GTABWINDOW::DESTROY() {
  if (OTABCONTROL_) {
    for (int tab = 1; tab <= OTABCONTROL_->TabCount(); ++tab) {
      if (gui::Window* page = OTABCONTROL_->GetTabPage(tab)) page->Destroy();
    }
    OTABCONTROL_->deleteLater();
    OTABCONTROL_ = nullptr;
  }
  gui::ChildAppWindow::DESTROY();
}

}  // namespace vdm::graphics
