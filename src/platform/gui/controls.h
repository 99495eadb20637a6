// The controls of the GUI layer: edits, lists, buttons, texts, list views, progress bar and
// pictures. Each stands on its owner window's canvas, carries the name the language files use,
// a caption and a description, and tells its owner of clicks, changes and selections.
// Knows Window only through its notify entry points; nothing of the program's windows.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gui/events.h"
#include "platform/gui/geometry.h"

class QButtonGroup;

namespace vdm::gui {

class Window;
class Control;

// The value an item of a list or combo box returns: none, a number or a text.
using ItemValue = std::variant<std::monostate, std::int64_t, std::string>;

// Behaviour added to every control of a class at once, after the control's own handling:
// the layer above installs these once at start-up. Unset hooks do nothing.
struct ControlHooks {
  std::function<void(Control&, const KeyEvent&)> keyDown;
  std::function<void(Control&, const KeyEvent&)> keyUp;
  std::function<void(Control&, const MouseEvent&)> mouseButtonUp;
  std::function<void(Control&)> checkSet;  // a check box or radio button changed state
  std::function<void(Control&, bool enabled)> enableChanged;
};
ControlHooks& controlHooks();

// From the call on, Enter (or the keypad's Enter) comes up only in the window it went down in, and
// is held there: its release and its repeats reach no other window. A box answers on the press and
// closes; the window that comes to the front in its place would otherwise take the release for a
// key of its own, and act on it a second time. Safe to call more than once.
void keepEnterInItsWindow();

// Common part of every control. Origins count from the lower-left corner of the owner's
// canvas, y upward; a control keeps its distance from the top when the canvas changes height.
// The design font, or the largest smaller size of it (pixel or half-point steps, never below
// Control::kFitMinimumShare of the design) for which `fits` holds; the smallest allowed when none does.
QFont largestFontThatFits(const QFont& design, const std::function<bool(const QFont&)>& fits);

// The room a button leaves between its caption and the inside of its frame on either side: half
// an average character of its font, and never less than 3 pixels. A caption drawn at a desktop
// scale other than 1 may come out a little wider than the font measures it; the room takes that.
int captionMarginPx(const QFontMetrics& metrics);

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  QWidget* Widget() const { return widget_; }
  Window* Owner() const;
  const std::string& Name() const { return name_; }

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);
  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& description) { description_ = description; }

  Point Origin() const;
  void SetOrigin(Point origin);
  Dimension Size() const;
  void SetSize(Dimension size);     // keeps the top-left corner, as the platform does
  BoundingBox ControlArea() const;  // origin and size as one box

  // While a window lock holds the control (HoldDisabled), Enable and Disable leave it disabled and only
  // change the state that ReleaseHold gives back: the lock ends with what the program asked for last.
  void Enable();
  void Disable();
  bool IsEnabled() const;
  // Disables the control for a lock, remembering its own state; false when a lock already holds it.
  bool HoldDisabled();
  // Ends the hold with the remembered (or since asked for) state; false when nothing held the control.
  bool ReleaseHold();
  bool IsHeld() const { return stateAfterHold_.has_value(); }
  void Show();
  void Hide();
  bool IsVisible() const;  // shown itself (the owner may still be hidden)
  void SetFocus();
  bool HasFocus() const;
  QFont Font() const;
  // The font the control is designed with; a one-line caption wider than its room is shown in a
  // smaller size of it, never below kFitMinimumShare of the design.
  void SetFont(const QFont& font);
  Dimension SizeText(const std::string& text) const;
  // Shows the caption in the design font, or in the largest smaller size of it that fits the room.
  void FitCaption();

  // The control's value as text: an edit's text, a list's selected text, "T"/"F" for a check
  // box, the position of a progress bar, otherwise the caption.
  virtual std::string TextValue() const { return caption_; }
  virtual void SetTextValue(const std::string& value) { SetCaption(value); }

  static constexpr double kFitMinimumShare = 0.6;

 protected:
  Control(QWidget* widget, Window* owner, std::string name, Point origin, Dimension size);
  int areaHeight() const;
  // The width the caption may take in the control, or none where a caption wraps or is not text.
  virtual std::optional<int> captionRoom() const { return std::nullopt; }

 private:
  QWidget* widget_;
  std::optional<QFont> designFont_;
  bool fitting_ = false;
  QPointer<Window> owner_;
  std::string name_;
  std::string caption_;
  std::string description_;
  std::optional<bool> stateAfterHold_;  // set while a lock holds the control: enabled afterwards
};

class SingleLineEdit : public QLineEdit, public Control {
  Q_OBJECT
 public:
  SingleLineEdit(Window* owner, const std::string& name, Point origin, Dimension size);
  std::string TextValue() const override;
  void SetTextValue(const std::string& value) override;  // raises EDITCHANGE like typing does
};

class MultiLineEdit : public QPlainTextEdit, public Control {
  Q_OBJECT
 public:
  MultiLineEdit(Window* owner, const std::string& name, Point origin, Dimension size);
  std::string TextValue() const override;
  void SetTextValue(const std::string& value) override;
};

// Item numbers of lists are 1-based; 0 means no item. Setting the selection from the program
// raises no LISTBOXSELECT: only the user's choice does.
class ListItems {
 public:
  virtual ~ListItems() = default;
  virtual int AddItem(const std::string& text, const ItemValue& value = {}) = 0;
  virtual int ItemCount() const = 0;
  virtual std::string GetItem(int itemNo) const = 0;
  virtual ItemValue GetItemValue(int itemNo) const = 0;
  virtual void DeleteItem(int itemNo) = 0;
  virtual void DeleteAll() = 0;
  virtual int CurrentItemNo() const = 0;
  virtual void SelectItem(int itemNo) = 0;
  // First item whose text equals `text` (or whose value equals `value`), 0 when none.
  int FindItem(const std::string& text) const;
  int FindItemValue(const ItemValue& value) const;
  ItemValue CurrentValue() const { return GetItemValue(CurrentItemNo()); }
  // Fills the list from {shown text, returned value} pairs, replacing what it held.
  void FillUsing(const std::vector<std::pair<std::string, ItemValue>>& rows);
};

class ComboBox : public QComboBox, public Control, public ListItems {
  Q_OBJECT
 public:
  ComboBox(Window* owner, const std::string& name, Point origin, Dimension size, bool editable = false);
  int AddItem(const std::string& text, const ItemValue& value = {}) override;
  int ItemCount() const override;
  std::string GetItem(int itemNo) const override;
  ItemValue GetItemValue(int itemNo) const override;
  void DeleteItem(int itemNo) override;
  void DeleteAll() override;
  int CurrentItemNo() const override;
  void SelectItem(int itemNo) override;
  std::string TextValue() const override;
  void SetTextValue(const std::string& value) override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // A layout gives a combo box the height of its open list; the closed box takes the height its
  // font needs, keeps its top edge, and the rest sets how many rows the open list shows.
  void fitClosedHeight();
  int designHeight_ = 0;
};

class ListBox : public QListWidget, public Control, public ListItems {
  Q_OBJECT
 public:
  ListBox(Window* owner, const std::string& name, Point origin, Dimension size);
  int AddItem(const std::string& text, const ItemValue& value = {}) override;
  int ItemCount() const override;
  std::string GetItem(int itemNo) const override;
  ItemValue GetItemValue(int itemNo) const override;
  void DeleteItem(int itemNo) override;
  void DeleteAll() override;
  int CurrentItemNo() const override;
  void SelectItem(int itemNo) override;
  std::string TextValue() const override;

 private:
  bool programmatic_ = false;
};

class PushButton : public QPushButton, public Control {
  Q_OBJECT
 public:
  PushButton(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption = {});
  void SetCaption(const std::string& caption) override;
  void SetImage(const QPixmap& image);

 protected:
  std::optional<int> captionRoom() const override;
};

class CheckBox : public QCheckBox, public Control {
  Q_OBJECT
 public:
  CheckBox(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption = {});
  void SetCaption(const std::string& caption) override;
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  std::string TextValue() const override { return isChecked() ? "T" : "F"; }
  void SetTextValue(const std::string& value) override { setChecked(value == "T"); }

 protected:
  std::optional<int> captionRoom() const override;
};

// A radio button alone cannot be cleared by a click; inside a RadioButtonGroup exactly one
// button of the group is checked at a time.
class RadioButton : public QRadioButton, public Control {
  Q_OBJECT
 public:
  RadioButton(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption = {});
  void SetCaption(const std::string& caption) override;
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  std::string TextValue() const override { return isChecked() ? "T" : "F"; }

 protected:
  void nextCheckState() override;
  std::optional<int> captionRoom() const override;
};

class GroupBox : public QGroupBox, public Control {
  Q_OBJECT
 public:
  GroupBox(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption = {});
  void SetCaption(const std::string& caption) override;
};

// A group box whose radio buttons (standing on the owner's canvas) exclude each other; its
// value is the value of the checked button.
class RadioButtonGroup : public GroupBox {
  Q_OBJECT
 public:
  RadioButtonGroup(Window* owner, const std::string& name, Point origin, Dimension size,
                   const std::string& caption = {});
  void AddButton(RadioButton* button, const ItemValue& value);
  const std::vector<RadioButton*>& Buttons() const { return buttons_; }
  ItemValue Value() const;                // none when no button is checked
  bool SetValue(const ItemValue& value);  // false when no button has the value
  RadioButton* CheckedButton() const;

 private:
  QButtonGroup* group_;
  std::vector<RadioButton*> buttons_;
  std::vector<ItemValue> values_;
};

class FixedText : public QLabel, public Control {
  Q_OBJECT
 public:
  FixedText(Window* owner, const std::string& name, Point origin, Dimension size, const std::string& caption = {});
  void SetCaption(const std::string& caption) override;

 protected:
  std::optional<int> captionRoom() const override;
};

// A picture control: takes the size of the picture put into it.
class FixedIcon : public QLabel, public Control {
  Q_OBJECT
 public:
  FixedIcon(Window* owner, const std::string& name, Point origin, int iconSize = 32);
  void SetIcon(const QIcon& icon);

 private:
  int iconSize_;
};

class FixedBitmap : public QLabel, public Control {
  Q_OBJECT
 public:
  FixedBitmap(Window* owner, const std::string& name, Point origin);
  void SetBitmap(const QPixmap& bitmap);
};

// A list in report view: columns with captions, rows of texts. Row numbers are 1-based.
// A change of the current row by the user raises LISTBOXSELECT.
class ListView : public QTreeWidget, public Control {
  Q_OBJECT
 public:
  enum class Align { Left, Right };

  ListView(Window* owner, const std::string& name, Point origin, Dimension size);
  // Adds a column at the right end; its texts sit at its left or right edge. Its number (1-based).
  int AddColumn(const std::string& name, const std::string& caption, int widthPixels, Align align = Align::Left);
  int ColumnCount() const { return columnCount(); }
  std::string ColumnName(int column) const;  // column 1-based
  void SetColumnWidth(int column, int widthPixels);
  // Removes every column and with them every row, which would have nothing left to show.
  void DeleteAllColumns();
  int AddRow(const std::vector<std::string>& texts);
  // Appends many rows at once, far faster than one AddRow after the other.
  void AddRows(const std::vector<std::vector<std::string>>& rows);
  int RowCount() const { return topLevelItemCount(); }
  std::string GetText(int row, int column) const;
  void SetText(int row, int column, const std::string& text);
  void DeleteRow(int row);
  void DeleteAll();
  int CurrentRow() const;
  void SelectRow(int row);

 private:
  QTreeWidgetItem* makeRow(const std::vector<std::string>& texts) const;

  std::vector<std::string> columnNames_;
  std::vector<Align> columnAligns_;
  bool programmatic_ = false;
};

// The window side of a list view over a table; filling it from a table comes with the
// table layer.
class DataListView : public ListView {
  Q_OBJECT
 public:
  using ListView::ListView;
};

class ProgressBar : public QProgressBar, public Control {
  Q_OBJECT
 public:
  ProgressBar(Window* owner, const std::string& name, Point origin, Dimension size);
  void SetRange(int low, int high) { setRange(low, high); }
  int Position() const { return value(); }
  void SetPosition(int position) { setValue(position); }
  void Advance(int step = 1) { setValue(std::min(maximum(), value() + step)); }
  std::string TextValue() const override { return std::to_string(value()); }
};

}  // namespace vdm::gui
