// Menus, accelerator tables and tool bars of the GUI layer. A Menu is a level of items (the bar,
// or a popup of it); its items carry numeric ids and a label whose name is the command that
// choosing the item calls on the owner window (Window::invokeCommand, else MENUCOMMAND).
// Knows Window only through its notify entry points; nothing of the program's menus or texts.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/geometry.h"

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;

namespace vdm::gui {

class Window;

// An item's label: `name` is the command it calls, `caption` what the item shows (a tab and a
// shortcut text may follow: "Exit\tCtrl+B"), `description` the help text of the status bar.
struct HyperLabel {
  std::string name;
  std::string caption;
  std::string description;
};

// Flags of an accelerator entry, as accelerator tables give them.
enum AcceleratorFlag : unsigned {
  kAccelVirtKey = 1,
  kAccelShift = 4,
  kAccelControl = 8,
  kAccelAlt = 16,
};

// One key of an accelerator table: a key code of events.h, its modifier flags and the id of the
// menu item it chooses.
struct AcceleratorEntry {
  unsigned flags = kAccelVirtKey;
  int key = 0;
  int id = 0;
};

// A table of keys that choose menu items. Entries whose key has no Qt key are ignored.
class Accelerator {
 public:
  Accelerator() = default;
  explicit Accelerator(std::vector<AcceleratorEntry> entries) : entries_(std::move(entries)) {}
  virtual ~Accelerator() = default;
  void AddEntry(const AcceleratorEntry& entry) { entries_.push_back(entry); }
  const std::vector<AcceleratorEntry>& Entries() const { return entries_; }
  // The key sequence of an entry; empty when the key is unknown.
  static QKeySequence keySequence(const AcceleratorEntry& entry);

 private:
  std::vector<AcceleratorEntry> entries_;
};

class Menu : public QObject {
  Q_OBJECT

 public:
  explicit Menu(QObject* parent = nullptr);
  ~Menu() override;

  // --- Building. Ids are the caller's, unique within the whole menu; a separator has none.
  void AppendItem(int id, const HyperLabel& label);
  void AppendSeparator();
  // Appends `popup` as a submenu of this level; this menu takes it over (Qt parent).
  void AppendPopup(Menu* popup, const std::string& caption = {});

  // New label of an item anywhere in the menu (caption, description and command).
  bool RegisterItem(int id, const HyperLabel& label);
  // Label of the popup at 0-based `position` of this level; `id`, when not 0, names the popup
  // for the item operations below (disabling it disables the whole popup).
  bool RegisterPopup(int position, const HyperLabel& label, int id = 0);
  std::optional<HyperLabel> GetLabel(int id) const;  // HyperLabel(id)

  // Item state by id; false when the menu has no such item.
  bool CheckItem(int id);
  bool UncheckItem(int id);
  bool EnableItem(int id);
  bool DisableItem(int id);
  bool IsChecked(int id) const;
  bool IsEnabled(int id) const;  // false for an unknown id

  // Chooses the item as the user would; false when there is no such item, it is disabled, or
  // the menu has no owner.
  bool Trigger(int id);

  Menu* Popup(int position) const;
  int PopupCount() const { return static_cast<int>(popups_.size()); }
  int ItemCount() const;  // entries of this level, separators and popups included
  QMenu* QtMenu() const { return qmenu_; }
  QAction* Action(int id) const;  // the Qt action of an item or registered popup

  // The keys that choose items; takes effect when the menu is (again) given to its window.
  void SetAccelerator(std::unique_ptr<Accelerator> accelerator);
  Accelerator* GetAccelerator() const { return accelerator_.get(); }
  // Kept for the menu's users; the layer has no automatically updated window list.
  void SetAutoUpdate(int count) { autoUpdate_ = count; }
  int AutoUpdate() const { return autoUpdate_; }

  // The window the menu is shown in (Window::SetMenu), also for popups of it.
  Window* Owner() const;

  // --- For Window::SetMenu: fills `bar` with this level's entries and keeps it up to date.
  void attach(Window* owner, QMenuBar* bar);
  void detach();

 private:
  struct Item {
    QAction* action = nullptr;
    HyperLabel label;
    bool checked = false;
  };
  Menu* root();
  const Menu* root() const;
  Item* findItem(int id);
  const Item* findItem(int id) const;
  void applyLabel(Item& item);
  void fire(int id);
  void addToBar(QAction* action);

  QMenu* qmenu_;
  std::map<int, Item> items_;
  std::vector<Menu*> popups_;
  std::unique_ptr<Accelerator> accelerator_;
  QPointer<Window> owner_;
  QPointer<QMenuBar> bar_;
  int autoUpdate_ = 0;
};

// A tool bar whose buttons choose menu items by id. Image 0 is a separator; other standard image
// numbers show the desktop's icons where one fits.
class ToolBar : public QObject {
  Q_OBJECT

 public:
  explicit ToolBar(QObject* parent = nullptr);
  ~ToolBar() override;

  void AppendItem(int image, int id = 0);
  // A button with image `imageIndex` (1-based) of `strip`, a row of square images.
  void AppendItem(int buttonNumber, int id, const QPixmap& strip, int imageIndex);
  void AppendSeparator();

  bool ClickItem(int id);  // shows the button pressed
  bool UnClickItem(int id);
  bool EnableItem(int id);
  bool DisableItem(int id);
  bool IsClicked(int id) const;
  bool IsEnabled(int id) const;
  bool Trigger(int id);  // as a click on the button

  void SetButtonStyle(int style);  // 1: images only; otherwise images and texts
  void EnableBands(bool on);
  void SetButtonSize(Dimension size);
  int ButtonCount() const;
  QToolBar* Widget() const { return bar_; }

  void attach(Window* owner);  // for Window::SetToolBar

 private:
  QAction* action(int id) const;
  void addButton(int id, const QIcon& icon, int buttonNumber);

  QPointer<QToolBar> bar_;
  std::map<int, QAction*> actions_;
  QPointer<Window> owner_;
};

}  // namespace vdm::gui
