/*
 * Puts Qt widgets behind a common Control interface, with positions converted through the height
 * of the parent area, and with items, rows and columns numbered from 1 so that 0 means none.
 * Widget signals become calls on the owning Window, which is looked up at the moment of the signal
 * because it may be gone by then. One shared event filter lets a control handle keys and mouse
 * releases itself before the global hooks run. Captions are fitted by shrinking a remembered
 * design font, and the list box and list view raise a flag around their own changes so that these
 * are not reported as the user's choice.
 */
#include "platform/gui/controls.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gui/convert_p.h"
#include "platform/gui/window.h"

namespace vdm::gui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Integers are stored as LongLong because that is the type fromVariant tests for; text stays text,
// so the number 5 and the string "5" come back as different values. An empty value becomes an
// invalid variant and returns as empty.
QVariant toVariant(const ItemValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return QVariant::fromValue<qlonglong>(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return QVariant(qs(*text));
  return {};
}

ItemValue fromVariant(const QVariant& variant) {
  if (!variant.isValid()) return {};
  if (variant.typeId() == QMetaType::LongLong) return static_cast<std::int64_t>(variant.toLongLong());
  return variant.toString().toStdString();
}

// Runs a control's own handling of key and mouse-release events first, then the hooks the
// layer above installed; the event keeps its accepted state so that ignored keys still reach
// the window behind the control.
class ControlEventFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter may also sit on widgets that are no controls themselves; their events pass
    // through untouched.
    Control* control = widget != nullptr ? dynamic_cast<Control*>(widget) : nullptr;
    if (control == nullptr) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonRelease: {
        // The control's own handling can delete it, for instance when a click closes its window.
        // The guarded pointer notices this, and the hooks are not called with a dead control.
        const QPointer<QWidget> alive(widget);
        static_cast<QObject*>(widget)->event(event);  // the control's own handling, without passing this filter again
        if (alive == nullptr) return true;
        ControlHooks& hooks = controlHooks();
        if (event->type() == QEvent::MouseButtonRelease) {
          if (hooks.mouseButtonUp) {
            hooks.mouseButtonUp(*control, mouseEventFromQt(*static_cast<QMouseEvent*>(event), widget->height()));
          }
        } else {
          const KeyEvent key = keyEventFromQt(*static_cast<QKeyEvent*>(event));
          auto& hook = event->type() == QEvent::KeyPress ? hooks.keyDown : hooks.keyUp;
          if (hook) hook(*control, key);
        }
        // Stops Qt from delivering the event a second time, since the control has already handled
        // it above.
        return true;
      }
      case QEvent::Resize:
        // Runs before the widget's own resize handling, which still follows because the filter
        // returns false.
        control->FitCaption();
        return false;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        // Focus is reported for controls that take typed text, so a combo box counts only while it
        // is editable.
        if (dynamic_cast<SingleLineEdit*>(control) != nullptr || dynamic_cast<MultiLineEdit*>(control) != nullptr ||
            (dynamic_cast<ComboBox*>(control) != nullptr && static_cast<ComboBox*>(control)->isEditable())) {
          if (Window* owner = control->Owner()) owner->notifyEditFocus(control, event->type() == QEvent::FocusIn);
        }
        return false;
      default:
        return false;
    }
  }
};

// Follows Enter through the application: the window of its last fresh press owns its repeats and
// its release.
class EnterOwner : public QObject {
 public:
  using QObject::QObject;
  // Sits on the application and so sees Enter before any widget does; returning true swallows the
  // key. If a press in a dialog closes it, the release that then arrives in the window behind
  // belongs to no press there and is dropped.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // A held key repeats as a release and a press of the same server time. The platform marks
    // such a pair only when it finds the press already waiting behind the release, which it may
    // not yet when other events come between, or when the press has not arrived yet: the time
    // tells the repeat in any case.
    const bool press = event->type() == QEvent::KeyPress;
    // A release and a press both stamped 5000 are a repeat even without Qt's mark. A timestamp of
    // 0 says nothing and is not compared.
    const bool repeat = key->isAutoRepeat() || (press && key->timestamp() != 0 && key->timestamp() == lastReleaseTime_);
    if (!press) lastReleaseTime_ = key->timestamp();
    // The platform window hands the key on to its widgets; the widgets decide.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    QWidget* window = widget->window();
    // A fresh press passes in any window and makes that window the owner of what follows.
    if (press && !repeat) {
      pressedIn_ = window;
      return false;
    }
    // A window that ended since the press never matches: its key is over.
    return window != pressedIn_;
  }

 private:
  // Turns null when the window is destroyed, so the comparison above fails for every window that
  // is left.
  QPointer<QWidget> pressedIn_;
  quint64 lastReleaseTime_ = 0;
};

// Created on first use and owned by the application. The guarded pointer turns null with it, so a
// later application gets a new filter.
QObject* controlEventFilter() {
  static QPointer<ControlEventFilter> filter;
  if (filter == nullptr) filter = new ControlEventFilter(QCoreApplication::instance());
  return filter;
}

}  // namespace

// Further calls do nothing while the filter lives. The application must exist before the first
// call.
void keepEnterInItsWindow() {
  static QPointer<EnterOwner> owner;
  if (owner != nullptr) return;
  owner = new EnterOwner(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(owner);
}

// One set of hooks serves all controls. It is created on first use, so it can be filled before
// there is any control.
ControlHooks& controlHooks() {
  static ControlHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------------------------
// Control

Control::Control(QWidget* widget, Window* owner, std::string name, Point origin, Dimension size)
    : widget_(widget), owner_(owner), name_(std::move(name)) {
  // The widget must already be constructed and have its parent here, since the parent's height is
  // needed to place the box.
  widget_->setGeometry(qtRectFromBox(origin, size, areaHeight()));
  widget_->installEventFilter(controlEventFilter());
  // The derived class is not constructed yet at this moment, so a virtual call made on the control
  // from here would reach only Control's version.
  if (owner != nullptr) owner->controlCreated(this);
}

Control::~Control() {
  if (owner_ != nullptr) owner_->controlDestroyed(this);
}

Window* Control::Owner() const { return owner_.data(); }

// Without a parent the height is taken as 0.
int Control::areaHeight() const {
  const QWidget* parent = widget_->parentWidget();
  return parent != nullptr ? parent->height() : 0;
}

void Control::SetCaption(const std::string& caption) { caption_ = caption; }

Point Control::Origin() const { return boxFromQtRect(widget_->geometry(), areaHeight()).Origin(); }

// Uses the widget's present height, so a new size has to be set before the origin and not after
// it.
void Control::SetOrigin(Point origin) { widget_->move(origin.x, flipY(areaHeight(), origin.y, widget_->height())); }

Dimension Control::Size() const { return {widget_->width(), widget_->height()}; }

// Qt keeps the upper-left corner when resizing, which moves the lower-left origin. Callers that
// want the origin kept read it before and set it again afterwards, as SetIcon does.
void Control::SetSize(Dimension size) { widget_->resize(size.width, size.height); }

BoundingBox Control::ControlArea() const { return boxFromQtRect(widget_->geometry(), areaHeight()); }

void Control::Enable() {
  // Tests whether a hold exists, not the value it holds. During a hold the request is only noted
  // for ReleaseHold, and neither the widget nor the hook hears of it.
  if (stateAfterHold_) {
    stateAfterHold_ = true;
    return;
  }
  widget_->setEnabled(true);
  if (controlHooks().enableChanged) controlHooks().enableChanged(*this, true);
}

void Control::Disable() {
  if (stateAfterHold_) {
    stateAfterHold_ = false;
    return;
  }
  widget_->setEnabled(false);
  if (controlHooks().enableChanged) controlHooks().enableChanged(*this, false);
}

// Disables the control while remembering the state it should have afterwards. Holds do not nest: a
// second call returns false and changes nothing, and a single ReleaseHold ends the hold.
bool Control::HoldDisabled() {
  if (stateAfterHold_) return false;
  // Only the control's own state counts: a disabled frame (a modal dialog above it) does not.
  const bool ownState = !widget_->testAttribute(Qt::WA_ForceDisabled);
  // Must come before stateAfterHold_ is set, otherwise Disable would merely note the request and
  // leave the widget enabled.
  Disable();
  stateAfterHold_ = ownState;
  return true;
}

// If an enabled control is held and Disable is called meanwhile, the noted state becomes false and
// the control stays disabled here.
bool Control::ReleaseHold() {
  if (!stateAfterHold_) return false;
  const bool enable = *stateAfterHold_;
  // Cleared first, so that Enable acts on the widget instead of noting the request again.
  stateAfterHold_.reset();
  if (enable) Enable();
  return true;
}

// False as well when a parent is disabled, unlike the control's own state that HoldDisabled looks
// at.
bool Control::IsEnabled() const { return widget_->isEnabled(); }
void Control::Show() { widget_->show(); }
void Control::Hide() { widget_->hide(); }
// Tells whether the control was hidden, not whether it is on screen: in a window not yet shown it
// can still be true.
bool Control::IsVisible() const { return !widget_->isHidden(); }
void Control::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
bool Control::HasFocus() const { return widget_->hasFocus(); }
QFont Control::Font() const { return widget_->font(); }
void Control::SetFont(const QFont& font) {
  // Remembered in full size, so that later fits start from here and not from an already shrunken
  // font.
  designFont_ = font;
  widget_->setFont(font);
  FitCaption();
}

// Tries smaller sizes in steps of one pixel or half a point, depending on how the design gives its
// size: 12 points are followed by 11.5, then 11. The search ends at the first fit or at the
// minimum share of the design size. If nothing fits, the smallest size tried is returned, so the
// text can still be too wide.
QFont largestFontThatFits(const QFont& design, const std::function<bool(const QFont&)>& fits) {
  if (fits(design)) return design;
  QFont font = design;
  const bool pixels = design.pixelSize() > 0;
  const double full = pixels ? design.pixelSize() : design.pointSizeF();
  for (double size = full; size >= full * Control::kFitMinimumShare; size -= pixels ? 1.0 : 0.5) {
    if (pixels) {
      font.setPixelSize(static_cast<int>(size));
    } else {
      font.setPointSizeF(size);
    }
    if (fits(font)) break;
  }
  return font;
}

// Half an average character but at least 3 pixels: a width of 8 gives 4, a width of 5 gives 3.
int captionMarginPx(const QFontMetrics& metrics) { return std::max(3, metrics.averageCharWidth() / 2); }

void Control::FitCaption() {
  const std::optional<int> room = captionRoom();
  // Setting the font can resize the control and lead back here, which fitting_ cuts short. A
  // control without caption room and without a design font has nothing to fit or restore.
  if (fitting_ || (!room && !designFont_)) return;
  // A control never given a font keeps the one it had before its first fit as its design.
  if (!designFont_) designFont_ = widget_->font();
  fitting_ = true;
  // The mnemonic mark is not drawn as a character, so "&Open" is measured as "Open".
  const QString text = qs(caption_).remove(QLatin1Char('&'));
  // Without room to fit into, for example once a button shows a picture, the control goes back to
  // its design font.
  const QFont font = !room ? *designFont_ : largestFontThatFits(*designFont_, [&](const QFont& f) {
    return QFontMetrics(f).horizontalAdvance(text) <= *room;
  });
  // Setting an equal font again would only cause needless change events.
  if (widget_->font() != font) widget_->setFont(font);
  fitting_ = false;
}

// Measures with the font in use, which may be the shrunken one. The height is that of a single
// line, and an ampersand is counted as a character.
Dimension Control::SizeText(const std::string& text) const {
  const QFontMetrics metrics(widget_->font());
  return {metrics.horizontalAdvance(qs(text)), metrics.height()};
}

// ---------------------------------------------------------------------------------------------
// Lists

int ListItems::FindItem(const std::string& text) const {
  // Of several rows with the same text the first one wins.
  for (int n = 1; n <= ItemCount(); ++n) {
    if (GetItem(n) == text) return n;
  }
  return 0;
}

int ListItems::FindItemValue(const ItemValue& value) const {
  for (int n = 1; n <= ItemCount(); ++n) {
    // Kind and content must both agree, so the number 5 does not find a row holding the text "5".
    if (GetItemValue(n) == value) return n;
  }
  return 0;
}

// Replaces all rows; the pairs get the numbers 1, 2 and so on in their given order.
void ListItems::FillUsing(const std::vector<std::pair<std::string, ItemValue>>& rows) {
  DeleteAll();
  for (const auto& [text, value] : rows) AddItem(text, value);
}

SingleLineEdit::SingleLineEdit(Window* owner, const std::string& name, Point origin, Dimension size)
    : QLineEdit(owner->Canvas()), Control(this, owner, name, origin, size) {
  // This signal also comes when the program sets a new text, so SetTextValue can notify the window
  // too.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (Window* w = Owner()) w->notifyEditChange(this);
  });
}

std::string SingleLineEdit::TextValue() const { return text().toStdString(); }
void SingleLineEdit::SetTextValue(const std::string& value) { setText(qs(value)); }

MultiLineEdit::MultiLineEdit(Window* owner, const std::string& name, Point origin, Dimension size)
    : QPlainTextEdit(owner->Canvas()), Control(this, owner, name, origin, size) {
  // As with the single-line edit, changes made by the program are reported like typing.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (Window* w = Owner()) w->notifyEditChange(this);
  });
}

std::string MultiLineEdit::TextValue() const { return toPlainText().toStdString(); }
void MultiLineEdit::SetTextValue(const std::string& value) { setPlainText(qs(value)); }

ComboBox::ComboBox(Window* owner, const std::string& name, Point origin, Dimension size, bool editable)
    : QComboBox(owner->Canvas()), Control(this, owner, name, origin, size) {
  setEditable(editable);
  // Enter in an editable box does not add the typed text to the list.
  setInsertPolicy(QComboBox::NoInsert);
  // `activated` comes only from the user's choice, never from the program's.
  connect(this, &QComboBox::activated, this, [this] {
    if (Window* w = Owner()) w->notifyListBoxSelect(this);
  });
  if (editable) {
    // textEdited comes from typing alone, so SetTextValue on a combo box does not notify the
    // window, unlike on the two edits.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
      if (Window* w = Owner()) w->notifyEditChange(this);
    });
    lineEdit()->installEventFilter(controlEventFilter());
  }
  // Kept because the widget's own height is about to shrink to the closed box and could not tell
  // the given one later.
  designHeight_ = size.height;
  fitClosedHeight();
}

// The given height covers the closed box and its dropped list. With 150 given, a closed height of
// 26 and rows of 16, the box becomes 26 high and the list shows 124 / 16 = 7 rows. The upper edge
// stays in place. A height that leaves nothing for the list is kept as it is.
void ComboBox::fitClosedHeight() {
  const int closed = sizeHint().height();
  if (designHeight_ <= closed) return;
  const QRect box = geometry();
  setGeometry(box.x(), box.y(), box.width(), closed);
  const int rowHeight = std::max(1, fontMetrics().height());
  setMaxVisibleItems(std::max(1, (designHeight_ - closed) / rowHeight));
}

void ComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // Another font changes both the closed height and the row height, so the split is worked out
  // again from the design height.
  if (event->type() == QEvent::FontChange) fitClosedHeight();
}

int ComboBox::AddItem(const std::string& text, const ItemValue& value) {
  addItem(qs(text), toVariant(value));
  // Items are appended, so the new count is also the number of the new item.
  return count();
}

int ComboBox::ItemCount() const { return count(); }

std::string ComboBox::GetItem(int itemNo) const {
  return itemNo >= 1 && itemNo <= count() ? itemText(itemNo - 1).toStdString() : std::string();
}

ItemValue ComboBox::GetItemValue(int itemNo) const {
  return itemNo >= 1 && itemNo <= count() ? fromVariant(itemData(itemNo - 1)) : ItemValue{};
}

void ComboBox::DeleteItem(int itemNo) {
  if (itemNo >= 1 && itemNo <= count()) removeItem(itemNo - 1);
}

void ComboBox::DeleteAll() { clear(); }

// Qt reports no selection as -1, which becomes 0 here.
int ComboBox::CurrentItemNo() const { return currentIndex() + 1; }

// A number outside the list, 0 included, clears the selection.
void ComboBox::SelectItem(int itemNo) { setCurrentIndex(itemNo >= 1 && itemNo <= count() ? itemNo - 1 : -1); }

std::string ComboBox::TextValue() const { return currentText().toStdString(); }

void ComboBox::SetTextValue(const std::string& value) {
  if (isEditable()) {
    setEditText(qs(value));
  } else {
    // A text that is not in the list gives 0 from FindItem and so clears the selection.
    SelectItem(FindItem(value));
  }
}

ListBox::ListBox(Window* owner, const std::string& name, Point origin, Dimension size)
    : QListWidget(owner->Canvas()), Control(this, owner, name, origin, size) {
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    // The signal also comes for changes made by the program, which the flag filters out, and with
    // -1 when no row is current any more.
    if (programmatic_ || row < 0) return;
    if (Window* w = Owner()) w->notifyListBoxSelect(this);
  });
  viewport()->installEventFilter(controlEventFilter());
}

int ListBox::AddItem(const std::string& text, const ItemValue& value) {
  // Constructing the item with the list as parent already appends it; adding it again would be
  // wrong.
  auto* item = new QListWidgetItem(qs(text), this);
  item->setData(Qt::UserRole, toVariant(value));
  return count();
}

int ListBox::ItemCount() const { return count(); }

std::string ListBox::GetItem(int itemNo) const {
  return itemNo >= 1 && itemNo <= count() ? item(itemNo - 1)->text().toStdString() : std::string();
}

ItemValue ListBox::GetItemValue(int itemNo) const {
  return itemNo >= 1 && itemNo <= count() ? fromVariant(item(itemNo - 1)->data(Qt::UserRole)) : ItemValue{};
}

void ListBox::DeleteItem(int itemNo) {
  if (itemNo < 1 || itemNo > count()) return;
  // Removing the current row makes Qt choose another one, which must not look like a choice of the
  // user.
  programmatic_ = true;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete takeItem(itemNo - 1);
  programmatic_ = false;
}

void ListBox::DeleteAll() {
  programmatic_ = true;
  clear();
  programmatic_ = false;
}

int ListBox::CurrentItemNo() const { return currentRow() + 1; }

void ListBox::SelectItem(int itemNo) {
  programmatic_ = true;
  setCurrentRow(itemNo >= 1 && itemNo <= count() ? itemNo - 1 : -1);
  programmatic_ = false;
}

// With nothing selected the number is 0, for which GetItem gives an empty string.
std::string ListBox::TextValue() const { return GetItem(CurrentItemNo()); }

// ---------------------------------------------------------------------------------------------
// Buttons and texts

PushButton::PushButton(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption)
    : QPushButton(owner->Canvas()), Control(this, owner, name, origin, size) {
  // Return belongs to the edit that has the focus, not to some default button.
  setAutoDefault(false);
  SetCaption(caption);
  connect(this, &QPushButton::clicked, this, [this] {
    if (Window* w = Owner()) w->notifyButtonClick(this);
  });
}

void PushButton::SetCaption(const std::string& caption) {
  // Stored even while a picture is shown, so Caption stays current although the button does not
  // display it.
  Control::SetCaption(caption);
  // A picture button shows its picture instead of its caption.
  setText(icon().isNull() ? qs(caption) : QString());
  FitCaption();
}

std::optional<int> PushButton::captionRoom() const {
  // A picture button draws no caption, so there is nothing to fit.
  if (!icon().isNull()) return std::nullopt;
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the caption centred in the contents, clipped to them.
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - 2;
}

void PushButton::SetImage(const QPixmap& image) {
  setIcon(QIcon(image));
  setText(QString());
  // The whole picture, made smaller where the button is smaller than it.
  QStyleOptionButton option;
  initStyleOption(&option);
  const QSize room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).size();
  const bool larger = image.width() > room.width() || image.height() > room.height();
  // A 64 by 32 picture in a room of 32 by 32 is shown as 32 by 16; a smaller picture keeps its
  // size. The test for an empty room avoids scaling down to nothing. The size is worked out once,
  // so a later resize of the button does not change it.
  setIconSize(larger && !room.isEmpty() ? image.size().scaled(room, Qt::KeepAspectRatio) : image.size());
}

namespace {

// A template, because the handlers need both the Qt button's signals and the Control side's Owner
// and Name.
template <typename Button>
void connectCheckable(Button* button) {
  // clicked comes from operating the button and not from setChecked, so the window hears of clicks
  // only.
  QObject::connect(button, &QAbstractButton::clicked, button, [button] {
    if (Window* w = button->Owner()) w->BUTTONCLICK({button, button->Name()});
  });
  // toggled follows any change of the check mark, by the user or by the program. On a click it
  // comes before clicked, so the hook runs before the window's handler.
  QObject::connect(button, &QAbstractButton::toggled, button, [button] {
    if (controlHooks().checkSet) controlHooks().checkSet(*button);
  });
}

}  // namespace

CheckBox::CheckBox(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption)
    : QCheckBox(owner->Canvas()), Control(this, owner, name, origin, size) {
  SetCaption(caption);
  connectCheckable(this);
}

void CheckBox::SetCaption(const std::string& caption) {
  Control::SetCaption(caption);
  setText(qs(caption));
  FitCaption();
}

std::optional<int> CheckBox::captionRoom() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  // The contents leave out the check mark's own square, so the width is what remains for the text.
  return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).width();
}

RadioButton::RadioButton(Window* owner, const std::string& name, Point origin, Dimension size,
                         const std::string& caption)
    : QRadioButton(owner->Canvas()), Control(this, owner, name, origin, size) {
  // Qt would make every radio button on the canvas one group; groups are explicit here.
  setAutoExclusive(false);
  SetCaption(caption);
  connectCheckable(this);
}

void RadioButton::SetCaption(const std::string& caption) {
  Control::SetCaption(caption);
  setText(qs(caption));
  FitCaption();
}

std::optional<int> RadioButton::captionRoom() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width();
}

void RadioButton::nextCheckState() {
  // Inside a group Qt clears the previously checked button through this call.
  if (group() != nullptr) {
    QRadioButton::nextCheckState();
  } else if (!isChecked()) {
    // Without a group a click can only switch the button on, and it does not clear any other
    // button.
    setChecked(true);
  }
}

GroupBox::GroupBox(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption)
    : QGroupBox(owner->Canvas()), Control(this, owner, name, origin, size) {
  SetCaption(caption);
  // A frame stands behind the controls it surrounds, whatever the order of creation.
  lower();
}

void GroupBox::SetCaption(const std::string& caption) {
  Control::SetCaption(caption);
  setTitle(qs(caption));
}

RadioButtonGroup::RadioButtonGroup(Window* owner, const std::string& name, Point origin, Dimension size,
                                   const std::string& caption)
    : GroupBox(owner, name, origin, size, caption), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
}

// The button and its value are stored at the same index of two vectors, which must stay equally
// long. A null button is ignored.
void RadioButtonGroup::AddButton(RadioButton* button, const ItemValue& value) {
  if (button == nullptr) return;
  group_->addButton(button);
  buttons_.push_back(button);
  values_.push_back(value);
  // The button is already being destroyed when this signal arrives, so only its address is
  // compared. With the frame as context, the connection ends when the frame goes first.
  QObject::connect(button, &QObject::destroyed, this, [this, button] {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i] == button) {
        buttons_.erase(buttons_.begin() + static_cast<std::ptrdiff_t>(i));
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  });
}

RadioButton* RadioButtonGroup::CheckedButton() const {
  for (RadioButton* button : buttons_) {
    if (button->isChecked()) return button;
  }
  return nullptr;
}

ItemValue RadioButtonGroup::Value() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked()) return values_[i];
  }
  // With no button checked the value is empty, the same as for a checked button that was added
  // with an empty value.
  return {};
}

// Checks the first button with this value, and the exclusive group clears the previous one. The
// checkSet hook can fire, but the window gets no click. An unknown value returns false and leaves
// the checked button as it is.
bool RadioButtonGroup::SetValue(const ItemValue& value) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (values_[i] == value) {
      buttons_[i]->setChecked(true);
      return true;
    }
  }
  return false;
}

FixedText::FixedText(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption)
    : QLabel(owner->Canvas()), Control(this, owner, name, origin, size) {
  SetCaption(caption);
}

void FixedText::SetCaption(const std::string& caption) {
  Control::SetCaption(caption);
  setText(qs(caption));
  FitCaption();
}

std::optional<int> FixedText::captionRoom() const {
  // Wrapped, multi-line and rich text has no single line width to fit, so such texts keep their
  // design font.
  if (wordWrap() || Caption().find('\n') != std::string::npos || textFormat() == Qt::RichText) return std::nullopt;
  // An unset indent is -1 in Qt and counts as 0: contents of 100 pixels with a margin of 2 leave
  // 96.
  return contentsRect().width() - 2 * margin() - std::max(indent(), 0);
}

FixedIcon::FixedIcon(Window* owner, const std::string& name, Point origin, int iconSize)
    : QLabel(owner->Canvas()), Control(this, owner, name, origin, {0, 0}), iconSize_(iconSize) {}

void FixedIcon::SetIcon(const QIcon& icon) {
  // Read before the size changes, because resizing moves the lower-left corner.
  const Point origin = Origin();
  const QPixmap pixmap = icon.pixmap(iconSize_, iconSize_);
  setPixmap(pixmap);
  // Grows from its lower-left corner, so the origin given stays where it is.
  SetSize({pixmap.width(), pixmap.height()});
  SetOrigin(origin);
}

FixedBitmap::FixedBitmap(Window* owner, const std::string& name, Point origin)
    : QLabel(owner->Canvas()), Control(this, owner, name, origin, {0, 0}) {}

void FixedBitmap::SetBitmap(const QPixmap& bitmap) {
  // Taken before the resize for the same reason as in FixedIcon::SetIcon.
  const Point origin = Origin();
  setPixmap(bitmap);
  SetSize({bitmap.width(), bitmap.height()});
  SetOrigin(origin);
}

// ---------------------------------------------------------------------------------------------
// List view

ListView::ListView(Window* owner, const std::string& name, Point origin, Dimension size)
    : QTreeWidget(owner->Canvas()), Control(this, owner, name, origin, size) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets Qt measure one row for all, which keeps long lists quick but requires rows of equal
  // height.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A tree widget starts with one column of its own, which would otherwise stand before those of
  // AddColumn.
  setColumnCount(0);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    // Selections and deletions made by the program are filtered by the flag, and the loss of the
    // current row by the null test.
    if (programmatic_ || current == nullptr) return;
    if (Window* w = Owner()) w->notifyListBoxSelect(this);
  });
  viewport()->installEventFilter(controlEventFilter());
}

int ListView::AddColumn(const std::string& name, const std::string& caption, int widthPixels, Align align) {
  columnNames_.push_back(name);
  // Applied when a row is made, so columns should be complete before rows are added.
  columnAligns_.push_back(align);
  const int column = static_cast<int>(columnNames_.size());
  setColumnCount(column);
  QTreeWidgetItem* header = headerItem();
  header->setText(column - 1, qs(caption));
  setColumnWidth(column - 1, widthPixels);
  return column;
}

std::string ListView::ColumnName(int column) const {
  return column >= 1 && column <= static_cast<int>(columnNames_.size())
             ? columnNames_[static_cast<std::size_t>(column - 1)]
             : std::string();
}

void ListView::SetColumnWidth(int column, int widthPixels) {
  if (column >= 1 && column <= columnCount()) setColumnWidth(column - 1, widthPixels);
}

void ListView::DeleteAllColumns() {
  // The rows go first, while their columns still exist.
  DeleteAll();
  columnNames_.clear();
  columnAligns_.clear();
  setColumnCount(0);
}

// The row belongs to nobody until the caller adds it to the tree. Texts beyond the last column are
// dropped, and missing ones leave their cells empty.
QTreeWidgetItem* ListView::makeRow(const std::vector<std::string>& texts) const {
  auto* item = new QTreeWidgetItem();
  const std::size_t count = std::min(texts.size(), columnAligns_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const int column = static_cast<int>(i);
    item->setText(column, qs(texts[i]));
    if (columnAligns_[i] == Align::Right) item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  return item;
}

int ListView::AddRow(const std::vector<std::string>& texts) {
  addTopLevelItem(makeRow(texts));
  return topLevelItemCount();
}

void ListView::AddRows(const std::vector<std::vector<std::string>>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const std::vector<std::string>& texts : rows) items.append(makeRow(texts));
  // Inserting all rows in one step spares the view an update per row.
  addTopLevelItems(items);
}

std::string ListView::GetText(int row, int column) const {
  if (row < 1 || row > topLevelItemCount() || column < 1 || column > columnCount()) return {};
  return topLevelItem(row - 1)->text(column - 1).toStdString();
}

void ListView::SetText(int row, int column, const std::string& text) {
  if (row < 1 || row > topLevelItemCount() || column < 1 || column > columnCount()) return;
  topLevelItem(row - 1)->setText(column - 1, qs(text));
}

void ListView::DeleteRow(int row) {
  if (row < 1 || row > topLevelItemCount()) return;
  programmatic_ = true;
  // Taking the item out passes its ownership here, so it has to be deleted.
  delete takeTopLevelItem(row - 1);
  programmatic_ = false;
}

void ListView::DeleteAll() {
  programmatic_ = true;
  clear();
  programmatic_ = false;
}

int ListView::CurrentRow() const {
  QTreeWidgetItem* item = currentItem();
  // No current item gives 0, the number that SelectRow in turn takes for no selection.
  return item != nullptr ? indexOfTopLevelItem(item) + 1 : 0;
}

void ListView::SelectRow(int row) {
  programmatic_ = true;
  // A row number out of range leaves no row current.
  setCurrentItem(row >= 1 && row <= topLevelItemCount() ? topLevelItem(row - 1) : nullptr);
  programmatic_ = false;
}

ProgressBar::ProgressBar(Window* owner, const std::string& name, Point origin, Dimension size)
    : QProgressBar(owner->Canvas()), Control(this, owner, name, origin, size) {
  setRange(0, 100);
  // A new Qt progress bar stands before its minimum and shows no percentage; this makes it start
  // at 0.
  setValue(0);
}

}  // namespace vdm::gui
