#include "platform/gui/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include "platform/gui/convert_p.h"
#include "platform/gui/events.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/window.h"

namespace vdm::gui {

// ---------------------------------------------------------------------------------------------
// Accelerator

QKeySequence Accelerator::keySequence(const AcceleratorEntry& entry) {
  const int key = qtKeyFromKeyCode(entry.key);
  if (key == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if (entry.flags & kAccelShift) modifiers |= Qt::ShiftModifier;
  if (entry.flags & kAccelControl) modifiers |= Qt::ControlModifier;
  if (entry.flags & kAccelAlt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// ---------------------------------------------------------------------------------------------
// Menu

Menu::Menu(QObject* parent) : QObject(parent), qmenu_(new QMenu) {
  // A popup tells its window before it opens, so that the window can set its items' states.
  QObject::connect(qmenu_, &QMenu::aboutToShow, this, [this] {
    if (Window* owner = Owner()) owner->notifyMenuInit(qmenu_);
  });
  QObject::connect(qmenu_, &QMenu::aboutToHide, this, [this] {
    Window* owner = Owner();
    if (StatusBar* status = owner != nullptr ? owner->GetStatusBar() : nullptr) {
      status->SetMessage(std::string(), kMessageLevelMenuHelp);
    }
  });
}

Menu::~Menu() {
  detach();
  delete qmenu_;
}

Menu* Menu::root() {
  Menu* menu = this;
  while (auto* parent = qobject_cast<Menu*>(menu->parent())) menu = parent;
  return menu;
}

const Menu* Menu::root() const { return const_cast<Menu*>(this)->root(); }

Window* Menu::Owner() const { return root()->owner_.data(); }

void Menu::AppendItem(int id, const HyperLabel& label) {
  auto* action = new QAction(qmenu_);
  Item& item = items_[id];
  item.action = action;
  item.label = label;
  applyLabel(item);
  QObject::connect(action, &QAction::triggered, this, [this, id] { fire(id); });
  QObject::connect(action, &QAction::hovered, this, [this, id] {
    const Item* hovered = findItem(id);
    Window* owner = Owner();
    StatusBar* status = owner != nullptr ? owner->GetStatusBar() : nullptr;
    if (hovered != nullptr && status != nullptr) status->SetMessage(hovered->label.description, kMessageLevelMenuHelp);
  });
  qmenu_->addAction(action);
  addToBar(action);
}

void Menu::AppendSeparator() { addToBar(qmenu_->addSeparator()); }

void Menu::AppendPopup(Menu* popup, const std::string& caption) {
  if (popup == nullptr || popup == this) return;
  popup->setParent(this);
  popups_.push_back(popup);
  QAction* action = popup->qmenu_->menuAction();
  action->setText(qtText(caption));
  qmenu_->addAction(action);
  addToBar(action);
}

void Menu::addToBar(QAction* action) {
  if (bar_ != nullptr) bar_->addAction(action);
}

void Menu::applyLabel(Item& item) {
  item.action->setText(qtText(item.label.caption));
  item.action->setStatusTip(qtText(item.label.description));
}

Menu::Item* Menu::findItem(int id) {
  if (const auto it = items_.find(id); it != items_.end()) return &it->second;
  for (Menu* popup : popups_) {
    if (Item* item = popup->findItem(id)) return item;
  }
  return nullptr;
}

const Menu::Item* Menu::findItem(int id) const { return const_cast<Menu*>(this)->findItem(id); }

bool Menu::RegisterItem(int id, const HyperLabel& label) {
  Item* item = findItem(id);
  if (item == nullptr) return false;
  item->label = label;
  applyLabel(*item);
  return true;
}

bool Menu::RegisterPopup(int position, const HyperLabel& label, int id) {
  Menu* popup = Popup(position);
  if (popup == nullptr) return false;
  QAction* action = popup->qmenu_->menuAction();
  action->setText(qtText(label.caption));
  action->setStatusTip(qtText(label.description));
  if (id != 0) {
    // The popup's own action belongs to its QMenu: this level only refers to it.
    Item& item = items_[id];
    item.action = action;
    item.label = label;
  }
  return true;
}

std::optional<HyperLabel> Menu::GetLabel(int id) const {
  const Item* item = findItem(id);
  if (item == nullptr) return std::nullopt;
  return item->label;
}

bool Menu::CheckItem(int id) {
  Item* item = findItem(id);
  if (item == nullptr) return false;
  item->checked = true;
  item->action->setCheckable(true);
  item->action->setChecked(true);
  return true;
}

bool Menu::UncheckItem(int id) {
  Item* item = findItem(id);
  if (item == nullptr) return false;
  item->checked = false;
  // An unchecked item shows no mark and no empty box, as one never checked.
  item->action->setChecked(false);
  item->action->setCheckable(false);
  return true;
}

bool Menu::EnableItem(int id) {
  Item* item = findItem(id);
  if (item == nullptr) return false;
  item->action->setEnabled(true);
  return true;
}

bool Menu::DisableItem(int id) {
  Item* item = findItem(id);
  if (item == nullptr) return false;
  item->action->setEnabled(false);
  return true;
}

bool Menu::IsChecked(int id) const {
  const Item* item = findItem(id);
  return item != nullptr && item->checked;
}

bool Menu::IsEnabled(int id) const {
  const Item* item = findItem(id);
  return item != nullptr && item->action->isEnabled();
}

bool Menu::Trigger(int id) {
  const Item* item = findItem(id);
  if (item == nullptr || !item->action->isEnabled() || Owner() == nullptr) return false;
  // A popup's action opens the popup; it chooses nothing.
  if (item->action->menu() != nullptr) return false;
  item->action->trigger();
  return true;
}

void Menu::fire(int id) {
  Item* item = findItem(id);
  Window* owner = Owner();
  if (item == nullptr || owner == nullptr) return;
  // Qt flips a checkable action on every choice; the check mark is the program's to set.
  item->action->setChecked(item->checked);
  const std::string name = item->label.name;
  owner->notifyMenuCommand(id, name);
}

Menu* Menu::Popup(int position) const {
  if (position < 0 || position >= PopupCount()) return nullptr;
  return popups_[static_cast<std::size_t>(position)];
}

int Menu::ItemCount() const { return static_cast<int>(qmenu_->actions().size()); }

QAction* Menu::Action(int id) const {
  const Item* item = findItem(id);
  return item != nullptr ? item->action : nullptr;
}

void Menu::SetAccelerator(std::unique_ptr<Accelerator> accelerator) { accelerator_ = std::move(accelerator); }

void Menu::attach(Window* owner, QMenuBar* bar) {
  detach();
  owner_ = owner;
  bar_ = bar;
  if (bar_ != nullptr) bar_->addActions(qmenu_->actions());
}

void Menu::detach() {
  if (bar_ != nullptr) {
    for (QAction* action : qmenu_->actions()) bar_->removeAction(action);
  }
  bar_ = nullptr;
  owner_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// ToolBar

namespace {

// Standard button images of the tool bar, by number.
QIcon standardToolIcon(int image) {
  static const struct {
    int image;
    QStyle::StandardPixmap pixmap;
  } kImages[] = {
      {1, QStyle::SP_FileIcon},         {2, QStyle::SP_DialogOpenButton},
      {3, QStyle::SP_DialogSaveButton}, {4, QStyle::SP_DialogCloseButton},
      {5, QStyle::SP_TrashIcon},        {6, QStyle::SP_DialogHelpButton},
      {7, QStyle::SP_ArrowBack},        {8, QStyle::SP_ArrowForward},
      {9, QStyle::SP_BrowserReload},    {10, QStyle::SP_FileDialogDetailedView},
  };
  for (const auto& entry : kImages) {
    if (entry.image == image) return QApplication::style()->standardIcon(entry.pixmap);
  }
  return {};
}

}  // namespace

ToolBar::ToolBar(QObject* parent) : QObject(parent), bar_(new QToolBar) {
  bar_->setMovable(false);
  bar_->setFloatable(false);
}

ToolBar::~ToolBar() { delete bar_.data(); }

void ToolBar::AppendSeparator() { bar_->addSeparator(); }

void ToolBar::AppendItem(int image, int id) {
  if (image == 0) {
    AppendSeparator();
    return;
  }
  addButton(id, standardToolIcon(image), image);
}

void ToolBar::AppendItem(int buttonNumber, int id, const QPixmap& strip, int imageIndex) {
  QIcon icon;
  const int side = strip.height();
  if (side > 0 && imageIndex >= 1 && imageIndex * side <= strip.width()) {
    icon = QIcon(strip.copy((imageIndex - 1) * side, 0, side, side));
  }
  addButton(id, icon, buttonNumber);
}

void ToolBar::addButton(int id, const QIcon& icon, int buttonNumber) {
  auto* action = bar_->addAction(icon, QString::number(buttonNumber));
  action->setData(id);
  if (id != 0) actions_[id] = action;
  QObject::connect(action, &QAction::triggered, this, [this, action, id] {
    // The pressed look is the program's to set, as with menu check marks.
    action->setChecked(action->property("clicked").toBool());
    if (owner_ == nullptr) return;
    const Menu* menu = owner_->GetMenu();
    const std::optional<HyperLabel> label = menu != nullptr ? menu->GetLabel(id) : std::nullopt;
    owner_->notifyMenuCommand(id, label ? label->name : std::string());
  });
}

QAction* ToolBar::action(int id) const {
  const auto it = actions_.find(id);
  return it != actions_.end() ? it->second : nullptr;
}

bool ToolBar::ClickItem(int id) {
  QAction* button = action(id);
  if (button == nullptr) return false;
  button->setProperty("clicked", true);
  button->setCheckable(true);
  button->setChecked(true);
  return true;
}

bool ToolBar::UnClickItem(int id) {
  QAction* button = action(id);
  if (button == nullptr) return false;
  button->setProperty("clicked", false);
  button->setChecked(false);
  return true;
}

bool ToolBar::EnableItem(int id) {
  QAction* button = action(id);
  if (button == nullptr) return false;
  button->setEnabled(true);
  return true;
}

bool ToolBar::DisableItem(int id) {
  QAction* button = action(id);
  if (button == nullptr) return false;
  button->setEnabled(false);
  return true;
}

bool ToolBar::IsClicked(int id) const {
  const QAction* button = action(id);
  return button != nullptr && button->property("clicked").toBool();
}

bool ToolBar::IsEnabled(int id) const {
  const QAction* button = action(id);
  return button != nullptr && button->isEnabled();
}

bool ToolBar::Trigger(int id) {
  QAction* button = action(id);
  if (button == nullptr || !button->isEnabled() || owner_ == nullptr) return false;
  button->trigger();
  return true;
}

void ToolBar::SetButtonStyle(int style) {
  bar_->setToolButtonStyle(style == 1 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}

void ToolBar::EnableBands(bool on) { bar_->setMovable(on); }

void ToolBar::SetButtonSize(Dimension size) { bar_->setIconSize(QSize(size.width, size.height)); }

int ToolBar::ButtonCount() const {
  int count = 0;
  for (const QAction* entry : bar_->actions()) count += entry->isSeparator() ? 0 : 1;
  return count;
}

void ToolBar::attach(Window* owner) { owner_ = owner; }

}  // namespace vdm::gui
