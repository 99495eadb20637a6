// The current-parameters window: the geodetic library's own descriptions of the coordinate
// systems (left pane) and of the ellipsoids and reference systems (right pane) of the
// transformation that the main window has selected. Reads the main window's selection and NTv2
// file; writes nothing there. Asks the library again only when the selection changed.
#pragma once

#include <string>

#include "platform/gui/controls.h"
#include "usersystems/tooldialog.h"

namespace vdm::usersystems {

// The selection a description is made of, in the library's numbering.
struct ParameterSelection {
  int sourceSystem = 0;
  int targetSystem = 0;
  int sourceRef = 0;
  int targetRef = 0;
};

// The two pane texts of a selection, lines ended by CR LF. `texts` are the window's numbered texts:
// 3 to 6 stand in for descriptions the library does not give.
struct ParameterPanes {
  std::string left;
  std::string right;
};
ParameterPanes describeSelection(const ParameterSelection& selection, bool german, bool zelkorNumbers,
                                 bool bothDirections, const NumberedTexts& texts);

// A text with CR LF line ends as a text control shows it.
std::string shownText(const std::string& text);

class DLGAKTPAR_VO : public ToolDialog {
 public:
  explicit DLGAKTPAR_VO(gui::Window* owner);

  gui::MultiLineEdit* AKTPAR1 = nullptr;
  gui::MultiLineEdit* AKTPAR2 = nullptr;
  gui::PushButton* OCCBUTVORRUECK = nullptr;
  gui::CheckBox* CHECKVORRUECK = nullptr;
  gui::PushButton* OCCBUTZELKOR = nullptr;
  gui::CheckBox* CHECKZELKOR = nullptr;
  gui::PushButton* OCCBUTAKTUAL = nullptr;
  gui::PushButton* OCCBUTDRUCKEN = nullptr;
};

class DLGAKTPAR : public DLGAKTPAR_VO {
 public:
  static constexpr const char* kKey = "AKTPAR";

  explicit DLGAKTPAR(gui::Window* owner = nullptr);

  // Describes the main window's selection again when it changed (or `force`).
  DLGAKTPAR& AKTUALISIEREN(bool force = false);
  void BUTAKTUAL();
  void BUTDRUCKEN();
  void BUTVORRUECK();
  void BUTZELKOR();

  void SPRACHE() override;
  void PROFILLADEN() override;
  void PROFILSICHERN() override;
  void BUTTONCLICK(const gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(const gui::EditFocusEvent& event) override;
  void RESIZE(const gui::ResizeEvent& event) override;

  bool zelkorNumbers() const { return LZELKORNR_; }
  bool bothDirections() const { return LVORRUECK_; }
  // How many times the library was asked for descriptions.
  int descriptions() const { return descriptions_; }

 private:
  ParameterSelection merk_;
  std::string CMERKNTV2_;
  bool LNEUBERECHNEN_ = false;
  bool LZELKORNR_ = false;
  bool LVORRUECK_ = false;
  bool LDEUTSCH_ = false;
  int descriptions_ = 0;
};

// Geometry shared by the two report windows.
// The window springs back to its minimum height or to the width its button row needs; true when
// it did and no layout should follow.
bool keepMinimumSize(gui::Window& window, int minimumHeight, int minimumWidth);
// "Ansicht" of a resizable window: origin and size, each size at least 200 pixels.
void loadSizedGeometry(ToolDialog& window);
// False when the settings file could not be written; nothing is written while minimised.
bool storeSizedGeometry(ToolDialog& window);
// The width of the frame and of the row BUTAKTUAL, BUTDRUCKEN, BUTHILFE, BUTBEENDEN with 3 pixels
// before, between and after the buttons.
int buttonRowWidth(const gui::Window& window);
// That row at the canvas's lower edge: the refresh button at the left, the other three at the
// right. Returns the height of the close button.
int placeButtonRow(gui::Window& window, int canvasWidth, int canvasHeight);
// Places a control by its lower-left corner, y counted upward from the canvas's lower edge.
void placeFromBottom(gui::Window& window, const char* name, int x, int yUp, int width, int height, int canvasHeight);

}  // namespace vdm::usersystems
