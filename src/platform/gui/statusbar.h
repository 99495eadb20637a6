// The status bar of a window: a message area fed by message levels, named items of fixed width
// and a clock. Owns its Qt status bar widget and its time-out timer; knows the owner window only
// to be shown in it, nothing of the program's texts.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QTimer;

namespace vdm::gui {

class Window;

// Message levels, higher wins: the permanent text, a menu item's description, a control's
// description, an error.
inline constexpr int kMessageLevelPermanent = 1;
inline constexpr int kMessageLevelMenuHelp = 2;
inline constexpr int kMessageLevelControl = 3;
inline constexpr int kMessageLevelError = 4;

class StatusBar : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kMessageArea = "MESSAGEAREA";
  static constexpr const char* kClock = "CLOCK";

  // The bar is shown once the owner takes it (Window::SetStatusBar); it dies with the owner.
  explicit StatusBar(Window* owner);
  ~StatusBar() override;

  Window* Owner() const;
  QWidget* Widget() const { return bar_.data(); }  // the row of items the frame shows

  // Items, left to right after the message area, which stretches. Widths in pixels.
  void AddMessageArea();
  void AddItem(const std::string& name, int widthPixels);
  void AddClock();  // an item kClock that shows the time of day, updated every second
  bool SetText(const std::string& text, const std::string& item = kMessageArea);
  std::string GetText(const std::string& item = kMessageArea) const;

  // A text for the message area at a level (1 to 4). The base shows a message at or above the
  // level on display and lets an empty text withdraw its level; subclasses may decide otherwise.
  // An error (level 4) that is not blank beeps when ErrorMessageBeep is on.
  virtual void SetMessage(const std::optional<std::string>& text, int level = kMessageLevelPermanent);
  void SetPermanentText(const std::string& text) { SetMessage(text, kMessageLevelPermanent); }
  void SetControlText(const std::string& text) { SetMessage(text, kMessageLevelControl); }
  void SetErrorMessage(const std::string& text) { SetMessage(text, kMessageLevelError); }

  // Gives the stored descriptions (the messages of a menu item and of a control) the texts `retext`
  // makes of them, the one on display too, without restarting the time-out: a change of language
  // says them anew.
  void RetextDescriptions(const std::function<std::string(const std::string&)>& retext);

  bool ErrorMessageBeep() const { return errorMessageBeep_; }
  void SetErrorMessageBeep(bool on) { errorMessageBeep_ = on; }
  // Seconds a message above level 1 stays; 0 keeps it until withdrawn.
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int seconds) { timeOut_ = seconds; }
  int DisplayedLevel() const { return displayedLevel_; }
  bool TimeOutPending() const { return timeOutPending_; }

  // The time-out tick (normally once a second): after TimeOut ticks the messages above level 1
  // are dropped and the level-1 message (or nothing) shows again.
  void timeOutTick();

 protected:
  // The last message of each level 1 to 4 (index 0 unused); nullopt when none was stored.
  std::array<std::optional<std::string>, 5> messages_{};
  // The last text set at each level, message or not.
  std::array<std::string, 5> levelTexts_{};
  int displayedLevel_ = 0;
  int timeOut_ = 0;
  int timeOutCounter_ = 0;
  bool timeOutPending_ = false;
  bool errorMessageBeep_ = true;
  // Puts `text` into the message area as the message of `level` and restarts the time-out count.
  void showMessage(const std::string& text, int level);
  // SetMessage's work; with `blankWithdraws` an empty text at levels 2 to 4 withdraws the stored
  // message of its level, without it the stored message stays for a later fall-back.
  void storeMessage(const std::string& text, int level, bool blankWithdraws);
  // True when `text` holds nothing but blanks, tabs and line ends.
  static bool isBlank(const std::string& text);

 private:
  QLabel* item(const std::string& name) const;

  QPointer<Window> owner_;
  QPointer<QWidget> bar_;
  std::vector<std::pair<std::string, QLabel*>> items_;
  QTimer* clockTimer_ = nullptr;
  QTimer* timeOutTimer_ = nullptr;
};

}  // namespace vdm::gui
