// The GPS dialog: the port and its line settings, the trigger, the measured values, the track
// file, the settings kept in "GpsFenster" and in *.kng files, and the hand-over of positions and
// track files to the main window. Owns the receiver link and the session; knows the main window
// only through its public hand-over methods.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gps/gpssession.h"
#include "gps/receiverlink.h"
#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"

namespace vdm::gpsdialog {

// The line settings, the recorded values and the interval as one 30-character record.
inline constexpr const char* kDefaultSettings = "0106010000FFTTFFFFFFTFFFF00010";
// The receiver's geographic coordinates as the main window's source side: on the worldwide systems
// (continent 10, "GPS measurements", the third country), which a target code or continent chosen on
// the other side never takes along, so that no choice of target moves the source the dialog feeds.
inline constexpr const char* kReceiverSystem = "001000030032001000000000F000000000000000000000000X";

// The target of a track file's run: the path with its extension replaced by `type`.
std::string handOverTarget(const std::string& trackPath, const std::string& type);

class DLGGPS_VO : public usersystems::ToolDialog {
 public:
  explicit DLGGPS_VO(gui::Window* owner);

  gui::ComboBox* list(const std::string& name) const { return dynamic_cast<gui::ComboBox*>(FindControl(name)); }
  gui::SingleLineEdit* edit(const std::string& name) const {
    return dynamic_cast<gui::SingleLineEdit*>(FindControl(name));
  }
  gui::CheckBox* check(const std::string& name) const { return dynamic_cast<gui::CheckBox*>(FindControl(name)); }
};

class DLGGPS : public DLGGPS_VO, private LinkHost, private GpsDialogHost {
 public:
  static constexpr const char* kKey = "GPS";

  explicit DLGGPS(gui::Window* owner = nullptr);
  ~DLGGPS() override;

  void SPRACHE() override;
  void FARBENNEU() override;
  void PROFILLADEN() override;
  void PROFILSICHERN() override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void EDITCHANGE(const gui::ControlEvent& event) override;

  // An empty or malformed record applies the defaults; an unknown code its list's fallback.
  void GRUNDEINSTELLUNG(const std::string& settings = std::string());
  // The record of the controls as they stand.
  std::string settingsString() const;
  void DATEN();

  // Settings files; an empty path lets the user choose one. Loading returns the description.
  std::string PROKONFLADEN(const std::string& path = std::string());
  void PROKONFSICHERN(const std::string& description, const std::string& path = std::string());
  void BUTSTANDARD();

  void BUTWERTTRANSF();
  // Shows the track file: the user's text editor, else the desktop's program for it, else the
  // fixed text program.
  void BUTDATEIEDIT();
  void BUTDATEITRANSF();
  // The track file to the main window's file run, as a target of the type named by `listValue`
  // ("kmlt", "gpx", "csv" ...); false when nothing was handed over.
  bool handOverTrackFile(const std::string& listValue);

  ReceiverLink& link() { return *link_; }
  GpsSession& session() { return *session_; }
  bool transforming() const { return LTRANSFORMIEREN_; }
  const std::string& comment() const { return CKONFKOMMENTAR_; }
  int portText() const { return NTEXTPORT_; }
  int gpsText() const { return NTEXTGPS_; }
  int fileText() const { return NTEXTDATEI_; }

 protected:
  void BEENDEN() override;

 private:
  // LinkHost
  void portListChanged(const std::vector<std::string>& names, int selected) override;
  void lineSettingsChanged() override;
  void statusChanged(int portText, int gpsText) override;
  void searchRunning(bool running) override;
  void receiverFound() override;
  void portStateChanged(bool open) override;
  void characterRead(unsigned char c) override;
  // GpsDialogHost
  GpsChecks checks() const override;
  std::string intervalText() const override;
  std::string pointDescription() const override;
  void showValues(const GpsDisplay& display) override;
  void showGpsState(int text) override;
  void errorMessage(int text) override;
  void noticeMessage(int text) override;
  void settingRefused(const std::string& port, LineSetting setting) override;
  void portInUse(const std::string& port) override;
  void noSecondPort(const std::string& port) override;
  void fileError(const std::string& path, int text) override;
  void sound(const char* name) override;
  void transform(double longitude, double latitude, double height, std::string& east, std::string& north,
                 std::string& heightOut) override;
  bool threeDMode() const override;
  void plotPoint(double longitude, double latitude) override;
  void plotReset() override;
  void simulationBoxChanged(bool ticked, bool enabled) override;

  void fillLineLists();
  void fillParityList();
  void selectionToLink();
  void linkToSelection();
  void showFileState(int text);
  void showError(const std::string& text) const;
  bool applyReceiverSystem();
  std::string chooseSettingsFile(bool open);
  void chooseTrackFile();
  void openTrackFile();
  void closeTrackFile();
  void restoreLastState();
  std::vector<const gui::Control*> searchControls() const;
  void unlockAfterSearch();
  // Deletes the dialog once it has ended and the link's wait that was running has returned.
  void deleteIfEnded();

  std::unique_ptr<ReceiverLink> link_;
  std::unique_ptr<GpsSession> session_;
  int NTEXTPORT_ = 2;
  int NTEXTGPS_ = 11;
  int NTEXTDATEI_ = 30;
  bool LTRANSFORMIEREN_ = false;
  bool LPORTSTATUS_ = false;
  bool LDATEISTATUS_ = false;
  bool filling_ = false;
  bool profileSaved_ = false;
  bool searchLocked_ = false;
  bool deleteWhenIdle_ = false;
  ReceiverLink::Selection userSelection_;  // the lists as the user left them before a search  // the closing stored the
                                           // settings before the port and file closed
  std::string CDATEINAME_;
  std::string CKONFKOMMENTAR_;
  // The description is the program's own text (text 5) until a settings file brings one or the
  // user saves one: only the program's text follows a language switch, and the settings file
  // keeps it empty, so that the next start shows it in the language of that start.
  bool LKONFSTANDARD_ = true;
};

// The dialog's factory in the shell's table: the menu item and the main window's button.
void registerGpsDialog();

}  // namespace vdm::gpsdialog
