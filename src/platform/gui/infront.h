// Keeping what tells the user something in front of the program's windows under a window manager,
// whatever the windows the user works in cover: a maximised main window too.
#pragma once

class QWidget;

namespace vdm::gui {

// The program's top-level window the user works in, other than `except`: the active one, else the
// program's main window; null when neither is shown, or it is minimised (what belonged to it would
// go into the taskbar with it). Windows shown without taking the focus (the message lines) never
// count: they belong to no one.
QWidget* workingWindow(const QWidget* except = nullptr);

// Makes a plain top-level window one that can belong to another (a dialog of no window), keeping
// the buttons of its caption: the desktop is told whose a window is only for a dialog. Called once,
// before the window is placed, as its window is made anew. From then on the window, while shown,
// stays in front of the program's other windows with a window manager and without one: a window
// manager keeps it in front of the window it belongs to, and it is raised again after every other
// window of the program that is shown, raised (raiseMessageWindows) or activated (which a window
// manager raises, also over a message that belongs to another window).
void MAKEMESSAGEWINDOW(QWidget& top);

// Raises the shown windows made by MAKEMESSAGEWINDOW over the program's other windows. Whatever
// raises a window of the program calls it afterwards; a window shown calls it by itself.
void raiseMessageWindows();

// Shows a top-level window that tells the user something (made by MAKEMESSAGEWINDOW) in front of
// the program's windows and raises it. A window manager keeps a window in front of the one it
// belongs to (its transient parent), whatever that one covers: a hidden window first comes to
// belong to the window the user works in. A window already shown keeps the one it belongs to and
// is only raised.
void SHOWINFRONT(QWidget& top);

}  // namespace vdm::gui
