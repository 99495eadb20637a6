// The window layer's side of placing and locking windows: monitor sizes, the boxes a window's origin may move
// in, the caption's buttons, and disabling a window's controls for a while. Owns the record of which controls
// a lock disabled. Measures and applies only: the placement arithmetic lives above, with the helpers.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gui/geometry.h"

class QWidget;

namespace vdm::gui {

class Control;
class Window;

// Width and height of the primary monitor in pixels; 0 without a screen.
int GETFIRSTMONITORWIDTH();
int GETFIRSTMONITORHEIGHT();
// The box around all monitors when more than one is attached, otherwise the primary monitor.
int GETMONITORWIDTH();
int GETMONITORHEIGHT();

// Boxes in the coordinates of the window's origin (y upward; the shell's canvas for a window inside the
// shell, otherwise the desktop):
// - where the window may stand: the shell's canvas, or every monitor;
BoundingBox placementArea(const Window& window);
// - what it is centred over: the shell's canvas, the owner's outer box below its caption, or, without a
//   shown owner, the primary monitor below a caption's height;
BoundingBox centringArea(const Window& window);
// - the primary monitor.
BoundingBox primaryMonitorArea(const Window& window);

// Where a window may step to beside what it must leave in sight.
enum class Side { Right, Left, Above, Below };

// Moves a top-level window whose frame covers `seen` (any shown widget) to the first of `sides` of it where the
// whole frame finds room on the screen, keeping its other coordinate as far as the screen lets it; where no side
// has room, to the place that covers least of it. A window that covers nothing of it stays.
void STEPASIDE(Window& window, const QWidget& seen, std::initializer_list<Side> sides);

// Puts a top-level window's outer frame (the window manager's title bar and borders included) with its
// top-left corner at (x, yFromTop) of the screen, as the window will stand once shown, and gives the
// frame's size. A window the manager has not framed yet, or no longer frames while hidden, is given
// the frame of another framed window of the program, which the manager frames alike: its title bar
// does not come up above the point. Shows nothing and keeps the window's size.
Dimension PLACEFRAME(Window& window, int x, int yFromTop);

// Remove and restore the buttons of the window's caption (close box, system menu, minimise and maximise);
// restoring gives back the buttons it had. A null window is left alone. Result 0.
int DISABLECAPTIONEXIT(Window* window);
int ENABLECAPTIONEXIT(Window* window);

// Disable every control of the window except fixed texts, group boxes and the exceptions, holding each with
// the state it had. Enabling afterwards ends every hold and gives each control that state, or the one the
// program set through Enable or Disable while the lock held it, so a control disabled for its own reasons
// stays disabled. On a window that was not locked it enables every control that takes part.
void DISABLEALLACTIVCONTROLS(Window& window, const std::vector<const Control*>& exceptions = {});
void ENABLEALLACTIVCONTROLS(Window& window, const std::vector<const Control*>& exceptions = {});

// Width and height of the text in the control's font; 0 by 0 without a control.
Dimension GETTEXTSIZE(const Control* control, const std::string& text);

}  // namespace vdm::gui
