// Layouts as data: a table of controls in dialog units, the way the program's generated window
// layouts are written, turned into controls on a window. Owns nothing after the build.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialogunits.h"

namespace vdm::gui {

class Control;
class Window;

enum class ControlKind {
  PushButton,
  SingleLineEdit,
  MultiLineEdit,
  ComboBox,
  EditableComboBox,
  ListBox,
  CheckBox,
  RadioButton,
  FixedText,
  GroupBox,
  ListView,
  ProgressBar,
};

// One control: position from the top-left corner of the canvas and size, in dialog units.
struct LayoutItem {
  ControlKind kind = ControlKind::FixedText;
  std::string name;
  std::string caption;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct DialogLayout {
  std::string fontFamily = "MS Shell Dlg";
  int fontPoints = 8;
  int width = 0;  // canvas, dialog units
  int height = 0;
  std::vector<LayoutItem> items;
};

// Creates one control of `kind` at a pixel rectangle given from the canvas's top-left corner.
Control* createControl(Window& owner, ControlKind kind, const std::string& name, const QRect& topLeftRect,
                       const std::string& caption = {});

// Makes the control of an item as another class, at the item's pixel rectangle (from the
// canvas's top-left corner); returns null for an item it leaves to the item's kind.
using ControlMaker = std::function<Control*(Window& owner, const LayoutItem& item, const QRect& topLeftRect)>;

// Sets the window's font and canvas size from the layout and creates its controls in table
// order; returns them in that order.
std::vector<Control*> buildLayout(Window& window, const DialogLayout& layout, const ControlMaker& make = {});

}  // namespace vdm::gui
