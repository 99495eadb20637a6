// The extra-parameters window: after each transformed point, a report of the longitude and
// latitude, the central meridian and the meridian convergence that the geodetic library computed
// on the source and the target side. While it is open the library computes these values; the
// main window refreshes it after every point. The reports pile up, oldest dropped first.
#pragma once

#include <array>
#include <string>

#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"

namespace vdm::usersystems {

// What one report is made of: the eight values of the library and the main window's coordinate
// texts with their labels (an empty second label: the side is written as one text).
struct ExtraReportInput {
  std::array<double, 8> values{};
  std::string sourceX, sourceY, targetX, targetY;
  std::string label1, label2, label3, label4;
};

// The report, lines separated by CR LF, without a line end after the last line.
std::string extraReport(const ExtraReportInput& input, bool german);

// The largest pane the reports may fill, and what of it goes at least when it is trimmed.
inline constexpr std::size_t kExtraPaneLimit = 16348;
inline constexpr std::size_t kExtraPaneTrim = 4096;
// The separator between two reports.
inline constexpr const char* kReportSeparator = "\r\n\r\n\r\n";

// The pane's text with whole old reports dropped so that `incoming` more characters fit; the text
// itself while they fit.
std::string trimmedPane(const std::string& pane, std::size_t incoming);

class DLGEXTRAPAR_VO : public ToolDialog {
 public:
  explicit DLGEXTRAPAR_VO(gui::Window* owner);

  gui::MultiLineEdit* EXTRAPAR = nullptr;
  gui::PushButton* OCCBUTAKTUAL = nullptr;
  gui::PushButton* OCCBUTDRUCKEN = nullptr;
};

class DLGEXTRAPAR : public DLGEXTRAPAR_VO {
 public:
  static constexpr const char* kKey = "EXTRAPAR";

  explicit DLGEXTRAPAR(gui::Window* owner = nullptr);

  // Without `recalculate`, appends the report of the point the main window has just transformed;
  // with it, has the main window transform its current point again, which calls back without.
  DLGEXTRAPAR& AKTUALISIEREN(bool recalculate = false);
  void BUTAKTUAL();
  void BUTDRUCKEN();

  void SPRACHE() override;
  void PROFILLADEN() override;
  void PROFILSICHERN() override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;
  void RESIZE(const gui::ResizeEvent& event) override;

  // The reports as the pane holds them, lines ended by CR LF.
  const std::string& reports() const { return pane_; }

 protected:
  void BEENDEN() override;

 private:
  int minimumWidth() const;
  void append(const std::string& report);

  std::string pane_;
  bool LDEUTSCH_ = false;
};

// The open extra-parameters window; nullptr while none is open.
extern DLGEXTRAPAR* gExtraParFenster;

}  // namespace vdm::usersystems
