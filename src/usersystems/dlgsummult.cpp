/*
 * Builds the window from a table of controls and copies twelve scaling values between those
 * controls and the main window. UEBERNEHMEN fills the controls from gKoordTrans. From then on,
 * edit changes, clicks on the switches and the reset lead to SPEICHERN, which gathers the controls
 * into a SummandValues and hands it to storeValues. An edit that can't be read as a number keeps
 * its text, while the value held by the main window stays in force. Focus changes rewrite readable
 * text into its normal form. Both directions do nothing while gKoordTrans is null.
 */
#include "usersystems/dlgsummult.h"

#include <QColor>
#include <QPalette>

#include <array>
#include <optional>

#include "controls/dlgmsg.h"
#include "controls/pictures.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/dialogunits.h"
#include "platform/gui/layout.h"
#include "usersystems/usersettings.h"

namespace vdm::usersystems {

namespace {

using K = gui::ControlKind;

// Selects the font of a control, and for Group also the title colour. Push buttons share Value
// with the edits.
enum class Face { Group, Label, Value };

// One row of the layout table. The name is also the key by which bind finds the control later.
// Captions hold UTF-8 bytes as hex escapes, and a literal has to be split where the next letter is
// itself a hex digit: without the break in "schlie\xC3\x9F" "en", the e would be read as part of
// the escape.
struct ControlSpec {
  K kind;
  const char* name;
  const char* caption;  // German design caption (UTF-8)
  int x, y, width, height;
  Face face;
};

// The size leaves a narrow margin around the table: the rightmost controls end at 306 + 72 = 378
// of 381, the bottom buttons at 64 + 14 = 78 of 80. Rows that move or grow past these need the
// size changed too.
constexpr int kSumMultWidthDlu = 381;
constexpr int kSumMultHeightDlu = 80;

// clang-format off
constexpr std::array<ControlSpec, 27> kLayout{{
    {K::FixedText, "TEXTGRUPPE1", "Berechnung der Quellkoordinaten", 2, 2, 187, 10, Face::Group},
    {K::GroupBox, "GRUPPE1", "", 2, 7, 187, 52, Face::Group},
    {K::CheckBox, "KONSTQUELL", "Summanden", 5, 17, 85, 10, Face::Label},
    {K::FixedText, "TEXT1", "E \xC2\xB1 ", 5, 29, 16, 10, Face::Label},
    {K::SingleLineEdit, "XKONSTQ", "", 21, 27, 69, 12, Face::Value},
    {K::FixedText, "TEXT2", "N \xC2\xB1 ", 5, 44, 16, 10, Face::Label},
    {K::SingleLineEdit, "YKONSTQ", "", 21, 41, 69, 13, Face::Value},
    {K::CheckBox, "MULTIQUELL", "Multiplikanden", 101, 17, 85, 10, Face::Label},
    {K::FixedText, "TEXT3", "E x ", 101, 29, 16, 10, Face::Label},
    {K::SingleLineEdit, "XMULTIQ", "", 117, 27, 69, 12, Face::Value},
    {K::FixedText, "TEXT4", "N x ", 101, 44, 16, 10, Face::Label},
    {K::SingleLineEdit, "YMULTIQ", "", 117, 41, 69, 13, Face::Value},
    {K::FixedText, "TEXTGRUPPE2", "Berechnung der Zielkoordinaten", 192, 2, 186, 10, Face::Group},
    {K::GroupBox, "GRUPPE2", "", 192, 7, 186, 52, Face::Group},
    {K::CheckBox, "KONSTZIEL", "Summanden", 194, 17, 86, 10, Face::Label},
    {K::FixedText, "TEXT5", "E \xC2\xB1 ", 194, 29, 16, 10, Face::Label},
    {K::SingleLineEdit, "XKONSTZ", "", 210, 27, 70, 12, Face::Value},
    {K::FixedText, "TEXT6", "N \xC2\xB1 ", 194, 44, 16, 10, Face::Label},
    {K::SingleLineEdit, "YKONSTZ", "", 210, 41, 70, 13, Face::Value},
    {K::CheckBox, "MULTIZIEL", "Multiplikanden", 290, 17, 86, 10, Face::Label},
    {K::FixedText, "TEXT7", "E x ", 290, 29, 16, 10, Face::Label},
    {K::SingleLineEdit, "XMULTIZ", "", 306, 27, 70, 12, Face::Value},
    {K::FixedText, "TEXT8", "N x ", 290, 44, 16, 10, Face::Label},
    {K::SingleLineEdit, "YMULTIZ", "", 306, 41, 70, 13, Face::Value},
    {K::PushButton, "BUTSTANDARD", "Grundeinstellung", 2, 64, 75, 14, Face::Value},
    {K::PushButton, "BUTHILFE", "Hilfe", 269, 64, 32, 14, Face::Value},
    {K::PushButton, "BUTBEENDEN", "Fenster schlie\xC3\x9F" "en", 306, 64, 72, 14, Face::Value},
}};
// clang-format on

// The colour of the two group titles and frames.

QFont fontOf(Face face) {
  // The return after the switch is reached only by a value outside the three enumerators.
  switch (face) {
    case Face::Group:
      return gui::makeFont("Arial", 10, true);
    case Face::Label:
      return gui::makeFont("Arial", 8, true);
    case Face::Value:
      return gui::makeFont("Arial", 8, false);
  }
  return gui::makeFont("Arial", 8, false);
}

// Leaves the member null when the name is not found or the control is of another class than T. The
// callers use the members without a check, so a name changed in kLayout must be changed in its
// bind call as well.
template <class T>
void bind(T*& member, const gui::Window& window, const char* name) {
  member = dynamic_cast<T*>(window.FindControl(name));
}

// Index into ATEXTE_ of the message that takes three arguments: the description of the edit, the
// text typed and the value still in use.
constexpr int kTextSummandNotANumber = 3;

constexpr ToolDialogInfo kSumMultInfo{
    "DLGSUMMULT", DLGSUMMULT::kKey, "vdm_SumMult", "SumMultFenster", "MENUE1_3_13", "a_summmulti", 1};

}  // namespace

// Two factors of "1.0" with the box ticked give false, while "1.0" and "2.0" give true, since one
// differing value is enough. The neutral value is 0.0 for summands and 1.0 for factors.
bool switchApplies(bool ticked, const std::string& x, const std::string& y, double neutral) {
  return ticked &&
         (textValue(x, DecimalMarks::PointOrComma) != neutral || textValue(y, DecimalMarks::PointOrComma) != neutral);
}

// Either decimal mark is read, so "2,5" and "2.5" end up as the same text.
std::string normalisedSummand(const std::string& text) {
  return NORMNUM(textValue(text, DecimalMarks::PointOrComma), 12, true);
}

std::string normalisedFactor(const std::string& text) {
  // The same rule as the settings file and the runs: a factor is a number other than 0.
  const std::optional<double> value = multiplierField(text);
  return value ? NORMNUM(*value, 12, true) : std::string("1.0");
}

// The argument of scaling picks the side: true for the source, false for the target. The result is
// a copy, so later changes in the main window don't reach it.
SummandValues valuesOf(const mainwindow::DTAKOORDTRANS& w) {
  const filetrans::Scaling q = w.scaling(true);
  const filetrans::Scaling z = w.scaling(false);
  return {q.add, q.xSummand, q.ySummand, q.multiply, q.xFactor, q.yFactor,
          z.add, z.xSummand, z.ySummand, z.multiply, z.xFactor, z.yFactor};
}

// The switches are stored as switchApplies judges them, not as ticked: a ticked box over two
// neutral values is stored as off and comes back unticked at the next UEBERNEHMEN. The Scaling
// lists take the factors first and the summands second, the reverse of SummandValues. Both halves
// have the same types, so a mix-up would still compile.
void storeValues(mainwindow::DTAKOORDTRANS& w, const SummandValues& v) {
  w.setScaling(true, {switchApplies(v.multiQuell, v.xMultiQ, v.yMultiQ, 1.0), v.xMultiQ, v.yMultiQ,
                      switchApplies(v.konstQuell, v.xKonstQ, v.yKonstQ, 0.0), v.xKonstQ, v.yKonstQ});
  w.setScaling(false, {switchApplies(v.multiZiel, v.xMultiZ, v.yMultiZ, 1.0), v.xMultiZ, v.yMultiZ,
                       switchApplies(v.konstZiel, v.xKonstZ, v.yKonstZ, 0.0), v.xKonstZ, v.yKonstZ});
}

DLGSUMMULT_VO::DLGSUMMULT_VO(gui::Window* owner) : ToolDialog(owner, kSumMultInfo) {
  gui::DialogLayout layout;
  layout.width = kSumMultWidthDlu;
  layout.height = kSumMultHeightDlu;
  for (const ControlSpec& item : kLayout) {
    layout.items.push_back({item.kind, item.name, item.caption, item.x, item.y, item.width, item.height});
  }
  // The loop pairs controls[i] with kLayout[i], so it relies on getting the controls back in table
  // order.
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, layout);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i]->SetFont(fontOf(kLayout[i].face));
    QWidget* widget = controls[i]->Widget();
    if (kLayout[i].face == Face::Group) {
      // palette() hands out a copy, so the changed colour takes effect only through setPalette.
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText, kGroupTextColour);
      widget->setPalette(palette);
    }
    if (auto* edit = dynamic_cast<gui::SingleLineEdit*>(controls[i])) edit->setAlignment(Qt::AlignRight);
    // The frame goes to the bottom of the stacking order so that it can't cover its contents. The
    // title overlaps it as well: it spans 2 to 12 vertically, and the frame starts at 7.
    if (kLayout[i].kind == K::GroupBox) widget->lower();
  }
  SetResizable(false);
  SetCaption("");
  SetIcon(controls::ICOAPP_VO());
  setObjectName("DLGSUMMULT_VO");
  bind(ODCKONSTQUELL, *this, "KONSTQUELL");
  bind(ODCXKONSTQ, *this, "XKONSTQ");
  bind(ODCYKONSTQ, *this, "YKONSTQ");
  bind(ODCMULTIQUELL, *this, "MULTIQUELL");
  bind(ODCXMULTIQ, *this, "XMULTIQ");
  bind(ODCYMULTIQ, *this, "YMULTIQ");
  bind(ODCKONSTZIEL, *this, "KONSTZIEL");
  bind(ODCXKONSTZ, *this, "XKONSTZ");
  bind(ODCYKONSTZ, *this, "YKONSTZ");
  bind(ODCMULTIZIEL, *this, "MULTIZIEL");
  bind(ODCXMULTIZ, *this, "XMULTIZ");
  bind(ODCYMULTIZ, *this, "YMULTIZ");
  POSTINIT();
}

DLGSUMMULT::DLGSUMMULT(gui::Window* owner) : DLGSUMMULT_VO(owner) {
  registerCommand("BUTSTANDARD", [this] { BUTSTANDARD(); });
  // The order is x and y summand, then x and y factor, first for the source and then for the
  // target. kDefaults in BUTSTANDARD follows the same order and has to change with it.
  initFrame({ODCXKONSTQ, ODCYKONSTQ, ODCXMULTIQ, ODCYMULTIQ, ODCXKONSTZ, ODCYKONSTZ, ODCXMULTIZ, ODCYMULTIZ});
  // The window is not yet visible here, so EDITCHANGE returns early and filling the edits does not
  // write back to the main window.
  UEBERNEHMEN();
  ODCXKONSTQ->SetFocus();
}

void DLGSUMMULT::UEBERNEHMEN() {
  if (mainwindow::gKoordTrans == nullptr) return;
  const SummandValues v = valuesOf(*mainwindow::gKoordTrans);
  ODCXKONSTQ->SetTextValue(NORMNUM(v.xKonstQ, 12, true));
  ODCYKONSTQ->SetTextValue(NORMNUM(v.yKonstQ, 12, true));
  ODCXMULTIQ->SetTextValue(NORMNUM(v.xMultiQ, 12, true));
  ODCYMULTIQ->SetTextValue(NORMNUM(v.yMultiQ, 12, true));
  ODCXKONSTZ->SetTextValue(NORMNUM(v.xKonstZ, 12, true));
  ODCYKONSTZ->SetTextValue(NORMNUM(v.yKonstZ, 12, true));
  ODCXMULTIZ->SetTextValue(NORMNUM(v.xMultiZ, 12, true));
  ODCYMULTIZ->SetTextValue(NORMNUM(v.yMultiZ, 12, true));
  ODCKONSTQUELL->SetChecked(v.konstQuell);
  ODCMULTIQUELL->SetChecked(v.multiQuell);
  ODCKONSTZIEL->SetChecked(v.konstZiel);
  ODCMULTIZIEL->SetChecked(v.multiZiel);
}

// Finds the field by comparing control pointers. The pointer returned leads into v and is valid no
// longer than v itself.
std::string* DLGSUMMULT::valueOf(SummandValues& v, const gui::Control* edit) const {
  const std::pair<const gui::Control*, std::string*> fields[] = {
      {ODCXKONSTQ, &v.xKonstQ}, {ODCYKONSTQ, &v.yKonstQ}, {ODCXMULTIQ, &v.xMultiQ}, {ODCYMULTIQ, &v.yMultiQ},
      {ODCXKONSTZ, &v.xKonstZ}, {ODCYKONSTZ, &v.yKonstZ}, {ODCXMULTIZ, &v.xMultiZ}, {ODCYMULTIZ, &v.yMultiZ}};
  for (const auto& [control, value] : fields) {
    if (control == edit) return value;
  }
  return nullptr;
}

void DLGSUMMULT::SPEICHERN() {
  if (mainwindow::gKoordTrans == nullptr) return;
  // A text that is no number is never read as 0 or 1: the value accepted last stays in use.
  const SummandValues held = valuesOf(*mainwindow::gKoordTrans);
  SummandValues v;
  v.konstQuell = ODCKONSTQUELL->Checked();
  v.xKonstQ = ODCXKONSTQ->TextValue();
  v.yKonstQ = ODCYKONSTQ->TextValue();
  v.multiQuell = ODCMULTIQUELL->Checked();
  v.xMultiQ = ODCXMULTIQ->TextValue();
  v.yMultiQ = ODCYMULTIQ->TextValue();
  v.konstZiel = ODCKONSTZIEL->Checked();
  v.xKonstZ = ODCXKONSTZ->TextValue();
  v.yKonstZ = ODCYKONSTZ->TextValue();
  v.multiZiel = ODCMULTIZIEL->Checked();
  v.xMultiZ = ODCXMULTIZ->TextValue();
  v.yMultiZ = ODCYMULTIZ->TextValue();
  // A second copy is needed because valueOf takes a reference it may write through, and held is
  // const.
  SummandValues last = held;
  for (gui::Control* edit : AEDITFELDER_) {
    std::string* value = valueOf(v, edit);
    // If the main window holds "12.5" and the edit reads "abc", "12.5" is stored again and the
    // edit keeps "abc". This happens before storeValues, so the switch is judged by 12.5 too. The
    // second lookup can't be null, as the first found the same edit.
    if (value != nullptr && unreadableNumber(*value)) *value = *valueOf(last, edit);
  }
  storeValues(*mainwindow::gKoordTrans, v);
}

// The null test matters: an event without a control would otherwise match an edit member that is
// itself null.
bool DLGSUMMULT::isSummandEdit(const gui::Control* c) const {
  return c != nullptr && (c == ODCXKONSTQ || c == ODCYKONSTQ || c == ODCXKONSTZ || c == ODCYKONSTZ);
}

bool DLGSUMMULT::isFactorEdit(const gui::Control* c) const {
  return c != nullptr && (c == ODCXMULTIQ || c == ODCYMULTIQ || c == ODCXMULTIZ || c == ODCYMULTIZ);
}

void DLGSUMMULT::EDITCHANGE(const gui::ControlEvent& event) {
  DLGSUMMULT_VO::EDITCHANGE(event);
  // While the window is still being built, the values it is given came from the main window.
  if (!IsVisible()) return;
  if (isSummandEdit(event.control) || isFactorEdit(event.control)) SPEICHERN();
}

// Runs on gaining and on losing the focus. Readable text is normalised both times, whereas
// unreadable text is left alone and reported only on leaving.
void DLGSUMMULT::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  DLGSUMMULT_VO::EDITFOCUSCHANGE(event);
  if (!IsVisible()) return;
  gui::Control* control = event.control;
  if ((isSummandEdit(control) || isFactorEdit(control)) && unreadableNumber(control->TextValue())) {
    // Kept as typed, to be corrected, and named when it is left.
    if (!event.gotFocus && controls::gMeldung != nullptr && mainwindow::gKoordTrans != nullptr) {
      SummandValues held = valuesOf(*mainwindow::gKoordTrans);
      // Not null here, because the condition above admits just the eight edits that valueOf knows.
      const std::string* value = valueOf(held, control);
      const std::string inUse = isFactorEdit(control) ? normalisedFactor(*value) : normalisedSummand(*value);
      controls::gMeldung->MELDUNGFEHLER(withArgument(
          withArgument(withArgument(ATEXTE_[kTextSummandNotANumber], control->Description()), control->TextValue()),
          inUse));
    }
  } else if (isSummandEdit(control)) {
    const std::string normal = normalisedSummand(control->TextValue());
    // Text already in normal form is not set again, which avoids a needless change of the edit.
    if (normal != control->TextValue()) control->SetTextValue(normal);
  } else if (isFactorEdit(control)) {
    const std::string normal = normalisedFactor(control->TextValue());
    if (normal != control->TextValue()) control->SetTextValue(normal);
  }
}

void DLGSUMMULT::BUTTONCLICK(const gui::ControlEvent& event) {
  DLGSUMMULT_VO::BUTTONCLICK(event);
  // Ticking and unticking are treated alike: the focus moves to the x edit of the pair. Other
  // buttons leave target null and end here after the base class has handled them.
  gui::Control* target = nullptr;
  if (event.control == ODCKONSTQUELL) target = ODCXKONSTQ;
  if (event.control == ODCMULTIQUELL) target = ODCXMULTIQ;
  if (event.control == ODCKONSTZIEL) target = ODCXKONSTZ;
  if (event.control == ODCMULTIZIEL) target = ODCXMULTIZ;
  if (target == nullptr) return;
  target->SetFocus();
  // The edit's text may already be in normal form, so no edit change carries the new switch.
  SPEICHERN();
}

void DLGSUMMULT::BUTSTANDARD() {
  if (!askStandard()) return;
  constexpr std::array<const char*, 8> kDefaults{"0.0", "0.0", "1.0", "1.0", "0.0", "0.0", "1.0", "1.0"};
  // Pairs the edits with the defaults by position; the double bound keeps the index inside both
  // lists.
  for (std::size_t i = 0; i < AEDITFELDER_.size() && i < kDefaults.size(); ++i)
    AEDITFELDER_[i]->SetTextValue(kDefaults[i]);
  ODCKONSTQUELL->SetChecked(false);
  ODCMULTIQUELL->SetChecked(false);
  ODCKONSTZIEL->SetChecked(false);
  ODCMULTIZIEL->SetChecked(false);
  // This save is needed even though changed edits save themselves: they do so while the boxes
  // still have their old ticks, and edits already at their default may report no change.
  SPEICHERN();
}

}  // namespace vdm::usersystems
