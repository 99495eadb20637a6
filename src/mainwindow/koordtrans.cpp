/*
 * Sets up the main window, keeps its look, texts and lists in step with the shell look and the
 * language, and saves the profile on closing. init groups the controls, forces 2D mode, then
 * applies colours, size and texts, fills the lists and reads the profile. FARBENNEU, GROESSENEU,
 * TOOLTIPNEU and SPRACHE can be called again later, and each works from the current shared
 * settings. Code that serves both sides gets its controls and state from sideRefs. DESTROY writes
 * the profile before it empties the lists, and the base class comes last.
 */
#include "mainwindow/koordtrans.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPalette>

#include <variant>

#include "controls/descriptions.h"
#include "controls/pictures.h"
#include "mainwindow/koordtrans_side.h"
#include "filetrans/runfiles.h"
#include "helpers/files.h"
#include "helpers/paths.h"
#include "helpers/sysquery.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/statusbar.h"

namespace vdm::mainwindow {

DTAKOORDTRANS* gKoordTrans = nullptr;
bool g3DModus = false;
bool gGpsTransfer = false;

namespace {

constexpr const char* kClassName = "DTAKOORDTRANS";
constexpr int kIndicatorTimer = 2;
constexpr int kIndicatorMs = 500;
constexpr int kShellBatchTimer = 1;
constexpr int kShellBatchMs = 3000;
constexpr int kTextSettingsNotSaved = 99;
constexpr int kTextStandardComment = 47;

// Buttons take their colour from the Button role, edits and lists from Base. colourGroup reads and
// setBrush writes through this one choice; with different roles the comparison would test a colour
// that is never set.
QPalette::ColorRole roleOf(QWidget* widget) {
  return qobject_cast<QAbstractButton*>(widget) != nullptr ? QPalette::Button : QPalette::Base;
}

void setBrush(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Without a colour group, setColor covers the active, inactive and disabled states, so a
  // disabled control gets the same colour.
  palette.setColor(roleOf(widget), colour);
  widget->setPalette(palette);
}

template <class T>
std::vector<QWidget*> widgetsOf(const std::vector<T*>& controls) {
  std::vector<QWidget*> widgets;
  for (T* control : controls) widgets.push_back(control->Widget());
  return widgets;
}

}  // namespace

ShellLook& shellLook() {
  // Created at the first call and shared by the whole process; callers get a reference, so a
  // change shows at the next read.
  static ShellLook look;
  return look;
}

DTAKOORDTRANS::DTAKOORDTRANS(gui::Window* owner) : DTAKOORDTRANS_VO(owner) { init(); }

DTAKOORDTRANS::~DTAKOORDTRANS() {
  // Cleared only while it still names this window: a newer one that registered itself in init
  // stays registered. DESTROY makes the same test; this one covers a window deleted without it.
  if (gKoordTrans == this) gKoordTrans = nullptr;
}

void DTAKOORDTRANS::init() {
  gKoordTrans = this;
  // A child of the shell without caption bar or border: it fills the shell's canvas.
  if (QMdiSubWindow* sub = SubWindow()) sub->setWindowFlags(Qt::FramelessWindowHint);

  AEDITFELDER_ = {ODCKOORDQX, ODCKOORDQY, ODCELLHGTQ, ODCNKSSOLLQ, ODCSLEEPSGQ, ODCNKSSOLLZ, ODCSLEEPSGZ};
  AZIELFELDER_ = {ODCKOORDZX, ODCKOORDZY, ODCELLHGTZ};
  ACOMBOBOXEN_ = {ODCCOMKONTQ, ODCCOMLANDQ, ODCCOMKOORDQ, ODCCOMBEZQ, ODCCOMEINHQ, ODCCOMSTRQ,
                  ODCCOMKONTZ, ODCCOMLANDZ, ODCCOMKOORDZ, ODCCOMBEZZ, ODCCOMEINHZ, ODCCOMSTRZ};
  // The calculate button is not in this group; FARBENNEU colours it by itself.
  ABUTTONS_ = {OCCBUTSYNCQUELL,   OCCBUTEXCHANGE,    OCCBUTSYNCZIEL,   OCCBUTKOPEINFHIL,
               OCCBUTRECHOPINFO,  OCCBUTNOTATHIL,    OCCBUTEPSGHIL,    OCCBUTEPSGLISTE,
               OCCBUTSYSTEMHIL,   OCCBUTBEZWECHSHIL, OCCBUTITRSHIL,    OCCBUTEINHEITHIL,
               OCCBUTSTREIFENHIL, OCCBUT2D3DHIL,     OCCBUTAUTOBEZHIL, OCCBUTBERGRENZHIL};

  LDATEIMODUS_ = false;
  LBENUTZERRECHNUNG_ = false;
  LSTREIFENQ_ = false;
  LSTREIFENZ_ = false;
  LZUORDAUTONTV2_ = false;
  CDATEINAMEQ_.clear();
  CDATEINAMEZ_.clear();
  WLAUFSTATUS_ = 0;
  WNKSQ_ = kNksAuto;
  WNKSZ_ = kNksAuto;
  ODCNKSSOLLQ->setText("A");
  ODCNKSSOLLZ->setText("A");

  // force is needed because g3DModus starts as false: asking for 2D would otherwise return at once
  // and leave the radio buttons, the height field and its labels unset.
  PROSET3DMODUS(false, true, true);

  controls::watchDescriptions(*this);
  installEditingKeys();
  FARBENNEU();
  GROESSENEU();
  TOOLTIPNEU();
  SPRACHE();

  // SPRACHE reloads the lists only in a visible window, so the first fill is done here. The
  // catalogue has to be loaded before fillContinentBoxes reads its rows.
  DATENKONTINENT();
  DATENEINHEIT();
  fillContinentBoxes();

  PROFILINI2ARRAY();
  // Temporary object files of runs killed before their end, in either folder a run may have used
  // for them; a run clears its target's own.
  filetrans::removeLeftovers({}, withTrailingSlash(userDataFolder()));
  const std::string& userFolder = shellLinks().userFolder;
  if (!userFolder.empty()) filetrans::removeLeftovers({}, withTrailingSlash(userFolder));

  ODCKOORDQX->SetFocus();
  // The cut, copy, paste and delete commands pick their side from OFOCUS_, not from the real
  // focus, so it is set here without waiting for a focus event.
  OFOCUS_ = ODCKOORDQX;

  // This timer is started on the owner and so is separate from this window's timer 1, although
  // both have the number 1. Without an owner none is started.
  if (Owner() != nullptr) Owner()->StartTimer(kShellBatchTimer, kShellBatchMs);
  StartTimer(kIndicatorTimer, kIndicatorMs);
}

bool DTAKOORDTRANS::DISPATCH(const gui::DispatchEvent& event) {
  // The base class sees every message first and its result is returned unchanged; the blink step
  // only comes on top for timer 2.
  const bool result = DTAKOORDTRANS_VO::DISPATCH(event);
  // Timer 2 drives the arithmetic-operation indicator; timer 1 of this window reaches TIMEREVENT.
  if (event.message == gui::Message::Timer && event.wParam == kIndicatorTimer) BUTRECHOPCOLOR();
  return result;
}

void DTAKOORDTRANS::TIMEREVENT(unsigned long /*intervalMs*/) { LANZEIGEN_ = true; }

void DTAKOORDTRANS::DESTROY() {
  if (!destroyedProfileWritten_) {
    // Set before the write, so that a second call, even one arriving while the error box is open,
    // does not save again. The write comes before the clearing below because the message still
    // needs AMELDUNGEN_. A failed write is reported but does not stop the closing.
    destroyedProfileWritten_ = true;
    if (std::string reason; !PROFILARRAY2INI(&reason)) {
      gui::ErrorBox(Owner(), meldung(kTextSettingsNotSaved) + "\n" + shellLook().iniFile + "\n" + reason, gProgTitel);
    }
  }
  AEDITFELDER_.clear();
  AZIELFELDER_.clear();
  ACOMBOBOXEN_.clear();
  katalog_.ASYSTEMPAARE_.clear();
  katalog_.ASYSTEMPAAREQ_.clear();
  katalog_.ASYSTEMPAAREZ_.clear();
  katalog_.ABEZUGSSYSTEME_.clear();
  katalog_.ABEZUGSSYSTEMEQ_.clear();
  katalog_.ABEZUGSSYSTEMEZ_.clear();
  AMELDUNGEN_ = NumberedTexts();
  if (gKoordTrans == this) gKoordTrans = nullptr;
  DTAKOORDTRANS_VO::DESTROY();
}

void DTAKOORDTRANS::PAINT(graphics::GRAPHICS& graphics) {
  if (IsIconic() || !IsVisible()) return;
  const ShellLook& look = shellLook();
  // farben counts from 0 while the rows described at ShellLook count from 1: index 3 is row 4,
  // shared by buttons and background, and index 4 is row 5, the gradient.
  graphics.SETBACKGROUNDCOLOR(look.farben[3]);
  graphics.SETGRADIENTCOLOR(look.farben[4]);
  graphics.PAINTSPOTCANVAS(look.gradient, look.gradRichtung);
}

DTAKOORDTRANS& DTAKOORDTRANS::GROESSENEU() {
  gui::Window* shell = Owner();
  // Without an owner there is no canvas to fill, and the window keeps its size and place.
  if (shell == nullptr) return *this;
  // The shell's status bar stands outside its canvas here, so the canvas is the free area.
  const gui::BoundingBox area = shell->CanvasArea();
  // Size first: the origin counts from the lower-left corner, so it must be set for the final size.
  SetSize({area.Width(), area.Height()});
  SetOrigin({0, 0});
  return *this;
}

void DTAKOORDTRANS::colourGroup(const std::vector<QWidget*>& widgets, const QColor& colour) {
  if (widgets.empty()) return;
  // The first widget stands for the whole group: if it already has the colour, none is repainted.
  // A member coloured separately must therefore not be the first. ODCELLHGTQ, third among the
  // input fields, can differ in 2D without misleading this test.
  if (widgets.front()->palette().color(roleOf(widgets.front())) == colour) return;
  for (QWidget* widget : widgets) setBrush(widget, colour);
}

DTAKOORDTRANS& DTAKOORDTRANS::FARBENNEU() {
  const ShellLook& look = shellLook();
  colourGroup(widgetsOf(AEDITFELDER_), look.farben[0]);
  colourGroup(widgetsOf(AZIELFELDER_), look.farben[1]);
  colourGroup(widgetsOf(ACOMBOBOXEN_), look.farben[2]);
  colourGroup(widgetsOf(ABUTTONS_), look.farben[3]);
  ODCELLHGTQ->setReadOnly(!g3DModus);
  // Has to follow the group pass, which may just have given this field the input colour: in 2D it
  // takes the colour of the result fields, farben[1]. PROSET3DMODUS applies the same rule, so
  // change both together.
  setBrush(ODCELLHGTQ, g3DModus ? look.farben[0] : look.farben[1]);
  setBrush(OCCBUTBERECHNEN, look.farben[3]);
  PAINTNEW();
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::TOOLTIPNEU() {
  const bool on = shellLook().tooltip;
  for (gui::Control* control : GetAllChildren()) {
    // An empty text removes the tooltip; the description stays with the control, so switching
    // tooltips on again brings it back.
    control->Widget()->setToolTip(on ? QString::fromStdString(control->Description()) : QString());
  }
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::SPRACHE() {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> texts = GETSPRACHFILECONTROL(kClassName, *this, children);
  AMELDUNGEN_ = GETSPRACHFILETEXT(kClassName);
  std::vector<std::string> meldungen;
  meldungen.reserve(NumberedTexts::kCount);
  // The numbered texts count from 1 but the vector from 0, so text n lands at index n - 1: text 47
  // becomes element 46.
  for (int n = 1; n <= NumberedTexts::kCount; ++n) meldungen.push_back(AMELDUNGEN_[n]);
  katalog_.setMeldungen(std::move(meldungen));
  katalog_.setSprache(gSprache);
  // Must follow the loading of AMELDUNGEN_, or the comment would be taken from the previous
  // language.
  if (LHKOMSTANDARD_) standardProfileComment();
  PAINTNEW();
  applyControlTexts(texts, children);
  TOOLTIPNEU();

  if (IsVisible()) {
    // The selections are recorded before the lists are rebuilt and applied again afterwards. Side
    // 0 restores both sides, and false keeps the values typed in the fields.
    const std::string record = systemString();
    DATENKONTINENT();
    fillContinentBoxes();
    DATENEINHEIT();
    SYSTEMEINSTELLUNG(record, 0, false);
  }
  // The control texts gave both EPSG lines their caption for no active code: each says again
  // what its side holds.
  for (const catalogue::Side side : {catalogue::Side::Source, catalogue::Side::Target}) {
    const SideRefs s = sideRefs(side);
    showEpsg(s, s.epsgActive);
  }
  return *this;
}

void DTAKOORDTRANS::standardProfileComment() {
  CHKOM_ = meldung(kTextStandardComment);
  LHKOMSTANDARD_ = true;
}

void DTAKOORDTRANS::fillContinentBoxes() {
  std::vector<std::pair<std::string, gui::ItemValue>> rows;
  for (const catalogue::ContinentRow& row : katalog_.AKONTINENTLISTE_) {
    // The number is stored as a 64-bit integer because comboValue recognises only that type and
    // would report any other as 0.
    rows.emplace_back(row.name, static_cast<std::int64_t>(row.number));
  }
  for (gui::ComboBox* box : {ODCCOMKONTQ, ODCCOMKONTZ}) {
    // The selection is carried over by continent number, not by row position, so it survives new
    // names or a new order of the rows.
    const int kept = comboValue(box);
    box->FillUsing(rows);
    setComboValue(box, kept);
  }
}

// ---------------------------------------------------------------- catalogue

void DTAKOORDTRANS::DATENKONTINENT() {
  // The language is passed on before every load, so that the names are read in the current one.
  // The boxes keep their old rows until fillContinentBoxes runs.
  katalog_.setSprache(gSprache);
  katalog_.DATENKONTINENT();
}

void DTAKOORDTRANS::DATENEINHEIT() { katalog_.DATENEINHEIT(); }

int DTAKOORDTRANS::SETDATENKONT(const catalogue::ContinentChoice& continent) {
  return katalog_.SETDATENKONT(continent);
}

std::vector<catalogue::StripRow> DTAKOORDTRANS::DATENSTREIFEN(int system) {
  catalogue::UserStripSettings user{NKOORD1_, NKOORD2_, NPAR12_, NPAR22_};
  std::vector<catalogue::StripRow> rows = katalog_.DATENSTREIFEN(system, user);
  // Only these two parameters come back from the catalogue query into the window; the system
  // numbers are just handed over.
  NPAR12_ = user.NPAR12_;
  NPAR22_ = user.NPAR22_;
  return rows;
}

// ---------------------------------------------------------------- helpers

int DTAKOORDTRANS::comboValue(const gui::ComboBox* box) {
  // A missing box, no selection and a value of another type all give 0, so a row numbered 0 cannot
  // be told from no choice.
  if (box == nullptr) return 0;
  const gui::ItemValue value = box->CurrentValue();
  if (const auto* number = std::get_if<std::int64_t>(&value)) return static_cast<int>(*number);
  return 0;
}

bool DTAKOORDTRANS::setComboValue(gui::ComboBox* box, int value) {
  const int item = box->FindItemValue(static_cast<std::int64_t>(value));
  // Also called when the number was not found, so the old selection does not stay behind; the
  // caller learns of it from the false result.
  box->SelectItem(item);
  return item > 0;
}

// ---------------------------------------------------------------- modes and fields

DTAKOORDTRANS& DTAKOORDTRANS::PROSET3DMODUS(bool want3D, bool setRadios, bool force) {
  // Asking for the mode already in force changes nothing, so typed heights survive a repeated call
  // unless force is set.
  if (want3D == g3DModus && !force) return *this;
  g3DModus = want3D;
  if (setRadios) {
    OCCRADIO3D->SetChecked(want3D);
    OCCRADIO2D->SetChecked(!want3D);
  }
  // Cleared directly, because g3DModus already has its new value and LOESCHEQUELL and LOESCHEZIEL
  // skip the height in 2D. X and Y of the source stay in either direction; those of the target go
  // only on the change to 2D.
  ODCELLHGTQ->clear();
  ODCELLHGTZ->clear();
  setMenuMark("MENUE1_2_10", want3D);
  if (!want3D) {
    ODCKOORDZX->clear();
    ODCKOORDZY->clear();
  }
  const ShellLook& look = shellLook();
  setBrush(ODCELLHGTQ, want3D ? look.farben[0] : look.farben[1]);
  ODCELLHGTQ->setReadOnly(!want3D);
  if (want3D) {
    ODCTEXT7->Enable();
    ODCTEXT13->Enable();
  } else {
    ODCTEXT7->Disable();
    ODCTEXT13->Disable();
  }
  return *this;
}

// Empties the source point for the cut and delete commands. TASTEAUSSCHNEIDEN reads the point with
// sidePoint first, since nothing is left to copy afterwards.
DTAKOORDTRANS& DTAKOORDTRANS::LOESCHEQUELL() {
  ODCKOORDQX->clear();
  ODCKOORDQY->clear();
  if (g3DModus) ODCELLHGTQ->clear();
  return *this;
}

// Besides cut and delete, a refused paste calls this so that no earlier result stays beside the
// source fields.
DTAKOORDTRANS& DTAKOORDTRANS::LOESCHEZIEL() {
  ODCKOORDZX->clear();
  ODCKOORDZY->clear();
  if (g3DModus) ODCELLHGTZ->clear();
  return *this;
}

// The values are matched to the fields of SideRefs by position alone. Both lists must follow its
// order: two neighbours of one type, such as WNKSMAXQX_ and WNKSMAXQY_, would compile when swapped
// and mix up the axes.
DTAKOORDTRANS::SideRefs DTAKOORDTRANS::sideRefs(catalogue::Side side) {
  if (side == catalogue::Side::Source) {
    return {side,
            ODCCOMKONTQ,
            ODCCOMLANDQ,
            ODCCOMKOORDQ,
            ODCCOMBEZQ,
            ODCCOMEINHQ,
            ODCCOMSTRQ,
            ODCOHNESTRQ,
            ODCKOORDQX,
            ODCKOORDQY,
            ODCELLHGTQ,
            ODCSLEEPSGQ,
            ODCTEXT1,
            ODCTEXT2,
            ODCTEXT7,
            ODCTEXT5,
            ODCTEXT11,
            NKOORDTYPQ_,
            WNKSMAXQX_,
            WNKSMAXQY_,
            WNKSMAXQ_,
            WNKSMAXQH_,
            WNKSQ_,
            LSTREIFENQ_,
            katalog_.ASYSTEMPAAREQ_,
            katalog_.ABEZUGSSYSTEMEQ_,
            koordRowsQ_,
            epsgActiveQ_};
  }
  // Same order as the source list, though the label numbers do not run in parallel: ODCTEXT7 there
  // corresponds to ODCTEXT13 here, and ODCTEXT5 to ODCTEXT6.
  return {side,
          ODCCOMKONTZ,
          ODCCOMLANDZ,
          ODCCOMKOORDZ,
          ODCCOMBEZZ,
          ODCCOMEINHZ,
          ODCCOMSTRZ,
          ODCOHNESTRZ,
          ODCKOORDZX,
          ODCKOORDZY,
          ODCELLHGTZ,
          ODCSLEEPSGZ,
          ODCTEXT3,
          ODCTEXT4,
          ODCTEXT13,
          ODCTEXT6,
          ODCTEXT12,
          NKOORDTYPZ_,
          WNKSMAXZX_,
          WNKSMAXZY_,
          WNKSMAXZ_,
          WNKSMAXZH_,
          WNKSZ_,
          LSTREIFENZ_,
          katalog_.ASYSTEMPAAREZ_,
          katalog_.ABEZUGSSYSTEMEZ_,
          koordRowsZ_,
          epsgActiveZ_};
}

}  // namespace vdm::mainwindow
