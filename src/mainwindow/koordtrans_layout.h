// The main transformation window's layout: the table of its 88 controls (id, name, kind, German
// design caption, place in dialog units, font, edit settings) and the window class that builds it.
// Owns the controls and the nine layout fonts; carries no behaviour and knows nothing of the
// catalogue or the geodetic library.
#pragma once

#include <span>
#include <string>

#include "graphics/windowbases.h"
#include "platform/gui/controls.h"
#include "platform/gui/layout.h"

namespace vdm::mainwindow {

// The nine fonts the layout shares between its controls.
enum class LayoutFont { Coordinate, SmallBold, Small, Arrow, Help, Info, Label, About, Notation };

// Edit and text settings of one control.
enum LayoutFlag : unsigned {
  kLayoutNone = 0,
  kLayoutUpperCase = 1u << 0,   // typed letters show in upper case
  kLayoutReadOnly = 1u << 1,    // text can be selected and copied, not typed
  kLayoutDigitsOnly = 1u << 2,  // only the digits 0 to 9
  kLayoutOverwrite = 1u << 3,   // a typed character replaces the text (one-character fields)
  kLayoutAlignRight = 1u << 4,
  kLayoutAlignLeft = 1u << 5,
  kLayoutVCenter = 1u << 6,
  kLayoutWrap = 1u << 7,    // the caption may wrap onto a second line
  kLayoutShaped = 1u << 8,  // a shaped owner-drawn button once the kit offers one
};

struct KoordTransControlSpec {
  int id = 0;
  gui::ControlKind kind = gui::ControlKind::FixedText;
  const char* name = "";
  const char* caption = "";  // German design caption (UTF-8)
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  LayoutFont font = LayoutFont::Small;
  unsigned flags = kLayoutNone;
  int textLimit = 0;  // most characters an edit takes; 0 no limit
};

// Window size in dialog units of the layout font ("MS Shell Dlg", 8 points).
inline constexpr int kKoordTransWidthDlu = 469;
inline constexpr int kKoordTransHeightDlu = 352;

// The controls in the order of their ids 100 to 187, which is also the Tab order.
std::span<const KoordTransControlSpec> koordTransLayoutTable();

// Face, points and weight of a layout font.
QFont koordTransFont(LayoutFont font);

class DTAKOORDTRANS_VO : public graphics::GDATAWINDOW {
 public:
  explicit DTAKOORDTRANS_VO(gui::Window* owner = nullptr);

  // The control of the layout with that name; null for a name the layout does not have.
  gui::Control* control(const std::string& name) const { return FindControl(name); }
  const KoordTransControlSpec* layoutItem(const std::string& name) const;

  // Source side
  gui::SingleLineEdit* ODCKOORDQX = nullptr;
  gui::SingleLineEdit* ODCKOORDQY = nullptr;
  gui::SingleLineEdit* ODCELLHGTQ = nullptr;
  gui::SingleLineEdit* ODCNKSSOLLQ = nullptr;
  gui::SingleLineEdit* ODCSLEEPSGQ = nullptr;
  gui::PushButton* OCCBUTEPSGQ = nullptr;
  gui::ComboBox* ODCCOMKONTQ = nullptr;
  gui::ComboBox* ODCCOMLANDQ = nullptr;
  gui::ComboBox* ODCCOMKOORDQ = nullptr;
  gui::ComboBox* ODCCOMBEZQ = nullptr;
  gui::ComboBox* ODCCOMEINHQ = nullptr;
  gui::ComboBox* ODCCOMSTRQ = nullptr;
  gui::CheckBox* ODCOHNESTRQ = nullptr;
  // Middle column and title row
  gui::PushButton* OCCBUTSYNCQUELL = nullptr;
  gui::PushButton* OCCBUTEXCHANGE = nullptr;
  gui::PushButton* OCCBUTSYNCZIEL = nullptr;
  gui::PushButton* OCCBUTKOPEINFHIL = nullptr;
  gui::PushButton* OCCBUTRECHOPINFO = nullptr;
  gui::PushButton* OCCBUTNOTATHIL = nullptr;
  gui::PushButton* OCCBUTEPSGHIL = nullptr;
  gui::PushButton* OCCBUTEPSGLISTE = nullptr;
  gui::PushButton* OCCBUTSYSTEMHIL = nullptr;
  gui::PushButton* OCCBUTITRSHIL = nullptr;
  gui::PushButton* OCCBUTEINHEITHIL = nullptr;
  gui::PushButton* OCCBUTBEZWECHSHIL = nullptr;
  gui::PushButton* OCCBUTSTREIFENHIL = nullptr;
  // Target side
  gui::SingleLineEdit* ODCKOORDZX = nullptr;
  gui::SingleLineEdit* ODCKOORDZY = nullptr;
  gui::SingleLineEdit* ODCELLHGTZ = nullptr;
  gui::SingleLineEdit* ODCNKSSOLLZ = nullptr;
  gui::SingleLineEdit* ODCSLEEPSGZ = nullptr;
  gui::PushButton* OCCBUTEPSGZ = nullptr;
  gui::ComboBox* ODCCOMKONTZ = nullptr;
  gui::ComboBox* ODCCOMLANDZ = nullptr;
  gui::ComboBox* ODCCOMKOORDZ = nullptr;
  gui::ComboBox* ODCCOMBEZZ = nullptr;
  gui::ComboBox* ODCCOMEINHZ = nullptr;
  gui::ComboBox* ODCCOMSTRZ = nullptr;
  gui::CheckBox* ODCOHNESTRZ = nullptr;
  // Options area
  gui::RadioButton* OCCRADIO2D = nullptr;
  gui::RadioButton* OCCRADIO3D = nullptr;
  gui::CheckBox* ODCAUTOBEZSYSTEM = nullptr;
  gui::CheckBox* ODCBEREICHSGRENZEN = nullptr;
  gui::PushButton* OCCBUT2D3DHIL = nullptr;
  gui::PushButton* OCCBUTAUTOBEZHIL = nullptr;
  gui::PushButton* OCCBUTBERGRENZHIL = nullptr;
  gui::PushButton* OCCBUTBERECHNEN = nullptr;
  // Button block
  gui::PushButton* OCCBUTDATEIPARAMETER = nullptr;
  gui::PushButton* OCCBUTNTV2 = nullptr;
  gui::PushButton* OCCBUTSUMMULT = nullptr;
  gui::PushButton* OCCBUTAKTUELLEPARAMETER = nullptr;
  gui::PushButton* OCCBUTUSERKOORDSYSTEM = nullptr;
  gui::PushButton* OCCBUTUSERBEZUGSSYSTEM = nullptr;
  gui::PushButton* OCCBUTUSERELLIPSOID = nullptr;
  gui::PushButton* OCCBUTEDITPROTODATEI = nullptr;
  gui::PushButton* OCCBUTGPS = nullptr;
  gui::PushButton* OCCBUTEXTRAPARAMETER = nullptr;
  gui::PushButton* OCCBUTMAPSERVICEOSM = nullptr;
  gui::PushButton* OCCBUTMAPSERVICEGM = nullptr;
  gui::PushButton* OCCBUTMAPSERVICEGE = nullptr;
  gui::PushButton* OCCBUTMAPSERVICEINFO = nullptr;
  gui::PushButton* OCCBUTSTANDARD = nullptr;
  gui::PushButton* OCCBUTKONFIGURATION = nullptr;
  gui::PushButton* OCCBUTINFO = nullptr;
  gui::PushButton* OCCBUTFRAKTAL = nullptr;
  gui::PushButton* OCCBUTTRANSHILFE = nullptr;
  gui::PushButton* OCCBUTBEENDEN = nullptr;
  // Texts and frames
  gui::FixedText* ODCTEXT1 = nullptr;
  gui::FixedText* ODCTEXT2 = nullptr;
  gui::FixedText* ODCTEXT3 = nullptr;
  gui::FixedText* ODCTEXT4 = nullptr;
  gui::FixedText* ODCTEXT5 = nullptr;
  gui::FixedText* ODCTEXT6 = nullptr;
  gui::FixedText* ODCTEXT7 = nullptr;
  gui::FixedText* ODCTEXT8 = nullptr;
  gui::FixedText* ODCTEXT9 = nullptr;
  gui::FixedText* ODCTEXT10 = nullptr;
  gui::FixedText* ODCTEXT11 = nullptr;
  gui::FixedText* ODCTEXT12 = nullptr;
  gui::FixedText* ODCTEXT13 = nullptr;
  gui::FixedText* ODCTEXT20 = nullptr;
  gui::FixedText* ODCTEXT21 = nullptr;
  gui::FixedText* ODCTEXTGRUPPE1 = nullptr;
  gui::FixedText* ODCTEXTGRUPPE2 = nullptr;
  gui::GroupBox* ODCGRUPPE1 = nullptr;
  gui::GroupBox* ODCGRUPPE2 = nullptr;
  gui::GroupBox* ODCGRUPPE3 = nullptr;
  gui::GroupBox* ODCGRUPPE4 = nullptr;

 private:
  void bindMembers();
};

}  // namespace vdm::mainwindow
