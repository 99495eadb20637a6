// Transparent controls on the kit's data and dialog windows: the notices a check box or radio
// button sends its owner when its state is set, and the background restore when a fixed text,
// check box or radio button is enabled or disabled. Owns the control hooks it installs;
// knows the window bases only through TransparentOwner.
#pragma once

#include <cstdint>

namespace vdm::gui {
class Control;
}

namespace vdm::graphics {

class GRAPHICS;

// Messages between the kit's windows and controls (user message numbers of the GUI layer).
constexpr std::uint32_t kMsgUser = 1024;
constexpr std::int64_t kUserRepaintSelf = 144;     // to a kit control: repaint over the restored background
constexpr std::int64_t kUserCheckStateSet = 225;   // to the owner: lParam is the control (gui::Control*)
constexpr std::uint32_t kMsgSizing = 0x214;        // a frame drag begins
constexpr std::uint32_t kMsgExitSizeMove = 0x232;  // the frame drag ended
constexpr std::uint32_t kMsgLeftButtonUp = 0x202;  // with 99/99: a split bar was let go
constexpr std::int64_t kSplitBarReleasedParam = 99;

// An owner whose fixed texts, check boxes and radio buttons show its canvas through them.
class TransparentOwner {
 public:
  virtual ~TransparentOwner() = default;
  virtual GRAPHICS* ownerGraphics() = 0;

  bool LTRANSPARENT_ = true;      // controls are drawn over the canvas
  bool LBACKGROUNDCOLOR_ = true;  // pictures get the engine's background colour
};

// Installs, once per process, the check-state and enable hooks on every control of the GUI
// layer. Hooks installed before are kept and run first. The window bases call it themselves.
void installTransparentControlHooks();

// The notice as the control sends it: only when the owner and the control are both visible.
void sendCheckStateNotice(gui::Control& control);
// What a transparent owner does on an enable change: restore the canvas under a fixed text,
// check box or radio button from the refresh bitmap and let the control draw over it.
void restoreUnderEnabledControl(gui::Control& control, bool enabled);

}  // namespace vdm::graphics
