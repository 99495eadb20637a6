// Driving windows in tests and tools: an application object for the offscreen platform, and
// key, mouse and choice input sent to controls as the user would give it.
// Knows the window and control classes; the program itself does not use it.
#pragma once

#include <string>

class QWidget;

namespace vdm::gui {

class App;
class ComboBox;

// The process's application object, created on first use (QT_QPA_PLATFORM decides the platform;
// the tests set "offscreen").
App& testApp();

// Types `text` into the widget character by character, as key presses and releases.
void typeText(QWidget* widget, const std::string& text);
// One key press and release; `qtKey` a Qt::Key value, `qtModifiers` Qt::KeyboardModifiers bits.
void pressKey(QWidget* widget, int qtKey, unsigned qtModifiers = 0);
// A key press and release as the desktop delivers it to the active window, so that shortcuts
// (menu accelerators) see it first. The widget's window must be shown.
void pressShortcut(QWidget* widget, int qtKey, unsigned qtModifiers = 0);
// A left click in the middle of the widget (on the mark of a check box or radio button).
void clickWidget(QWidget* widget);
// Chooses item `itemNo` (1-based) of the combo box with the keyboard, as a user would.
void chooseComboItem(ComboBox& combo, int itemNo);
// Delivers the events already queued, deferred deletes included, and those they queue in turn;
// does not wait for timers that are not yet due.
void deliverQueuedEvents();
// Lets events run until a timer of `ms` milliseconds started now has fired, so that every timer
// due before it has had its turn: the witness that nothing more happens in that time.
void runUntilWitnessFires(int ms);

}  // namespace vdm::gui
