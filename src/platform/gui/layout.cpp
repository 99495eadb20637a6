#include "platform/gui/layout.h"

#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace vdm::gui {

Control* createControl(Window& owner, ControlKind kind, const std::string& name, const QRect& rect,
                       const std::string& caption) {
  const int areaHeight = owner.CanvasArea().Height();
  const Point origin{rect.x(), flipY(areaHeight, rect.y(), rect.height())};
  const Dimension size{rect.width(), rect.height()};
  Control* control = nullptr;
  switch (kind) {
    case ControlKind::PushButton:
      control = new PushButton(&owner, name, origin, size, caption);
      break;
    case ControlKind::SingleLineEdit:
      control = new SingleLineEdit(&owner, name, origin, size);
      break;
    case ControlKind::MultiLineEdit:
      control = new MultiLineEdit(&owner, name, origin, size);
      break;
    case ControlKind::ComboBox:
      control = new ComboBox(&owner, name, origin, size, false);
      break;
    case ControlKind::EditableComboBox:
      control = new ComboBox(&owner, name, origin, size, true);
      break;
    case ControlKind::ListBox:
      control = new ListBox(&owner, name, origin, size);
      break;
    case ControlKind::CheckBox:
      control = new CheckBox(&owner, name, origin, size, caption);
      break;
    case ControlKind::RadioButton:
      control = new RadioButton(&owner, name, origin, size, caption);
      break;
    case ControlKind::FixedText:
      control = new FixedText(&owner, name, origin, size, caption);
      break;
    case ControlKind::GroupBox:
      control = new GroupBox(&owner, name, origin, size, caption);
      break;
    case ControlKind::ListView:
      control = new ListView(&owner, name, origin, size);
      break;
    case ControlKind::ProgressBar:
      control = new ProgressBar(&owner, name, origin, size);
      break;
  }
  // Edits and lists keep the caption for the language texts; they show their value instead.
  if (control != nullptr) control->SetCaption(caption);
  return control;
}

std::vector<Control*> buildLayout(Window& window, const DialogLayout& layout, const ControlMaker& make) {
  const QFont font = makeFont(layout.fontFamily, layout.fontPoints);
  window.SetFont(font);
  const DialogBaseUnits base = baseUnitsOf(font);
  window.SetCanvasSize({dialogUnitsToPixelsX(layout.width, base), dialogUnitsToPixelsY(layout.height, base)});
  std::vector<Control*> controls;
  controls.reserve(layout.items.size());
  for (const LayoutItem& item : layout.items) {
    const QRect rect = dialogRectToPixels(item.x, item.y, item.width, item.height, base);
    Control* control = make ? make(window, item, rect) : nullptr;
    if (control != nullptr) {
      control->SetCaption(item.caption);
    } else {
      control = createControl(window, item.kind, item.name, rect, item.caption);
    }
    control->SetFont(font);
    controls.push_back(control);
  }
  return controls;
}

}  // namespace vdm::gui
