// The lists and captions that follow a side's coordinate system: axis captions, notation
// templates with their decimals limits, the unit list, the strip or zone list and the
// without-strip-number box.
#include <QString>

#include <algorithm>

#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

// A value shows in 17 places, so p places before the point leave 16 - p decimals.
constexpr int kDisplayPlaces = 16;
constexpr int kTemplateArgument = 1000;
// "Source coordinate: #" and "Target coordinate: #", # the axis the field's label names.
constexpr int kTextSourceAxis = 8;
constexpr int kTextTargetAxis = 10;

// Limited below by zero: 5 places before the point leave 11 decimals, 16 or more leave none.
int decimalsLimit(int placesBeforePoint) { return std::max(0, kDisplayPlaces - placesBeforePoint); }

// The decimals a template shows: the wish when it is a count, at most the limit; else the limit.
int shownDecimals(int limit, int wish) { return wish <= 9 ? std::min(limit, wish) : limit; }

// "." and d copies of the template's last character appended.
std::string withDecimals(std::string tmpl, int decimals) {
  // With no decimals the point is left out too, and an empty template has no last character to
  // repeat. "##0" with 2 decimals becomes "##0.00".
  if (decimals <= 0 || tmpl.empty()) return tmpl;
  const char last = tmpl.back();
  tmpl += '.';
  tmpl.append(static_cast<std::size_t>(decimals), last);
  return tmpl;
}

void setBoxRows(gui::ComboBox* box, const std::vector<std::pair<std::string, int>>& rows) {
  std::vector<std::pair<std::string, gui::ItemValue>> items;
  items.reserve(rows.size());
  for (const auto& [text, number] : rows) items.emplace_back(text, static_cast<std::int64_t>(number));
  box->FillUsing(items);
}

void setEnabled(gui::Control* control, bool on) {
  if (on) {
    control->Enable();
  } else {
    control->Disable();
  }
}

}  // namespace

// Reads the system from the side's box, so that box must be set first. Besides the captions it
// stores the side's decimals limits and notation type.
void DTAKOORDTRANS::textSide(SideRefs s) {
  const int system = comboValue(s.koord);
  std::string axisX, axisY, axisH;
  // A system without axis names leaves captions and descriptions as they were; the notation below
  // is still worked out.
  if (getcoordaxis3d(system, axisX, axisY, axisH)) {
    s.axisX->SetCaption(axisX);
    s.axisY->SetCaption(axisY);
    s.axisH->SetCaption(axisH);
    // A field is described by the axis its label names: the system decides which comes first.
    const std::string lead = meldung(s.side == catalogue::Side::Source ? kTextSourceAxis : kTextTargetAxis);
    const bool tooltip = shellLook().tooltip;
    for (const auto& [field, axis] : {std::pair{s.x, axisX}, std::pair{s.y, axisY}}) {
      std::string description = lead;
      if (const std::size_t mark = description.find('#'); mark != std::string::npos) description.replace(mark, 1, axis);
      field->SetDescription(description);
      field->setToolTip(tooltip ? QString::fromStdString(description) : QString());
    }
  }
  std::string tX, tY, tH;
  int pX = 0, pY = 0, pH = 0, type = 0;
  // Without a template the type, the limits, the read-only state and the shown notation stay those
  // of the previous system.
  if (!getcoordform3d(system, kTemplateArgument, kTemplateArgument, tX, pX, tY, pY, tH, pH, type)) return;
  s.nkoordTyp = type;
  if (s.side == catalogue::Side::Source) {
    // A system written as one text takes it in the X field; the Y field then shows a result.
    const ShellLook& look = shellLook();
    QPalette palette = s.y->palette();
    palette.setColor(QPalette::Base, type == 0 ? look.farben[0] : look.farben[1]);
    s.y->setPalette(palette);
    s.y->setReadOnly(type != 0);
  }
  std::string lineX = tX;
  std::string lineY;
  if (type == 0) {
    // Both axes show the same number of decimals, so the tighter limit rules: 2 and 3 places
    // before the point give limits of 14 and 13, hence 13. A wish of 4 then shows 4 decimals, a
    // wish above 9 shows all 13.
    s.nksMaxX = decimalsLimit(pX);
    s.nksMaxY = decimalsLimit(pY);
    s.nksMax = std::min(s.nksMaxX, s.nksMaxY);
    const int d = shownDecimals(s.nksMax, s.nks);
    lineX = withDecimals(tX, d);
    lineY = withDecimals(tY, d);
  } else {
    // The second line is dashes as long as the first. The length is taken from the QString because
    // the UTF-8 text counts a degree sign as two bytes. The limits for X and Y are not touched
    // here.
    lineY.assign(static_cast<std::size_t>(QString::fromStdString(tX).size()), '-');
  }
  s.nksMaxH = decimalsLimit(pH);
  const std::string lineH = withDecimals(tH, shownDecimals(s.nksMaxH, s.nks));
  s.notation->SetCaption(lineX + "\n" + lineY + "\n" + lineH);
}

// The library's answer for the system decides between a single locked row and a free choice from
// the catalogue. The unit argument is a wish that counts only with the free choice; chainSystem
// passes none, so a newly chosen system starts with its standard unit.
void DTAKOORDTRANS::einheitSide(SideRefs s, std::optional<int> unit) {
  const int system = comboValue(s.koord);
  const auto& units = katalog_.AEINHEITEN_;
  const int unitCount = static_cast<int>(units.size());
  // An unknown number keeps its value under an empty name, so the selection at the end can still
  // look for it.
  auto rowOf = [&](int number) -> std::pair<std::string, int> {
    for (const catalogue::UnitRow& row : units) {
      if (row.number == number) return {row.name, row.number};
    }
    return {std::string(), number};
  };
  const std::pair<std::string, int> noUnit{meldung(82), kNoChoice};

  std::vector<std::pair<std::string, int>> rows;
  int selected = 1;
  bool enabled = false;
  int standard = 0;
  bool fixed = false;
  bool noChoice = false;
  if (!getcoordstdunitpar(system, standard, fixed, noChoice)) {
    rows = {rowOf(1)};
  } else if (fixed) {
    const bool known = standard >= 1 && standard <= unitCount;
    selected = known ? standard : 1;
    rows = {rowOf(selected)};
  } else if (noChoice || standard == kNoChoice) {
    rows = {noUnit};
    selected = kNoChoice;
  } else if (standard >= 1 && standard <= unitCount) {
    for (const catalogue::UnitRow& row : units) rows.emplace_back(row.name, row.number);
    selected = standard;
    if (unit && std::any_of(units.begin(), units.end(), [&](const auto& row) { return row.number == *unit; })) {
      selected = *unit;
    }
    enabled = true;
  } else {
    rows = {rowOf(1)};
  }
  setBoxRows(s.einh, rows);
  setComboValue(s.einh, selected);
  setEnabled(s.einh, enabled);
}

void DTAKOORDTRANS::streifenSide(SideRefs s) {
  const int system = comboValue(s.koord);
  bool hasStrips = false;
  // The flag records that the system has strips even when their list turns out empty and the box
  // is locked below.
  s.streifen = getcoordstrstatus(system, hasStrips) && hasStrips;
  const std::vector<catalogue::StripRow> strips =
      s.streifen ? DATENSTREIFEN(system) : std::vector<catalogue::StripRow>{};
  if (!strips.empty()) {
    std::vector<std::pair<std::string, int>> rows;
    rows.reserve(strips.size());
    for (const catalogue::StripRow& row : strips) rows.emplace_back(row.label, row.zone);
    setBoxRows(s.str, rows);
    // A real strip list must not offer the no-choice row. The first strip is selected, so a caller
    // with a particular strip in mind, such as applySide, sets it afterwards.
    if (const int item = s.str->FindItemValue(static_cast<std::int64_t>(kNoChoice)); item > 0) s.str->DeleteItem(item);
    s.str->SelectItem(1);
    s.str->Enable();
    return;
  }
  // Earlier rows stay in the locked box. Deleting the no-choice row before adding it again keeps
  // repeated calls from piling up copies.
  if (const int item = s.str->FindItemValue(static_cast<std::int64_t>(kNoChoice)); item > 0) s.str->DeleteItem(item);
  const int added = s.str->AddItem(meldung(4), static_cast<std::int64_t>(kNoChoice));
  s.str->SelectItem(added);
  s.str->Disable();
}

void DTAKOORDTRANS::strnumSide(SideRefs s) {
  bool hasStrips = false;
  const bool strips = getcoordstrstatus(comboValue(s.koord), hasStrips) && hasStrips;
  const int strip = comboValue(s.str);
  // Strip 0 and kNoChoice name no particular strip, so the box is cleared and locked for them.
  // Where a strip is set, the tick is left as it was. The strip list must be filled before this
  // runs.
  if (strips && strip != 0 && strip != kNoChoice) {
    s.ohneStr->Enable();
    return;
  }
  s.ohneStr->SetChecked(false);
  s.ohneStr->Disable();
}

DTAKOORDTRANS& DTAKOORDTRANS::TEXTQUELL() {
  textSide(sideRefs(catalogue::Side::Source));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::TEXTZIEL() {
  textSide(sideRefs(catalogue::Side::Target));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::EINHEITQUELL(std::optional<int> unit) {
  einheitSide(sideRefs(catalogue::Side::Source), unit);
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::EINHEITZIEL(std::optional<int> unit) {
  einheitSide(sideRefs(catalogue::Side::Target), unit);
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::STREIFENQUELL() {
  streifenSide(sideRefs(catalogue::Side::Source));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::STREIFENZIEL() {
  streifenSide(sideRefs(catalogue::Side::Target));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::STRNUMQUELL() {
  strnumSide(sideRefs(catalogue::Side::Source));
  return *this;
}
DTAKOORDTRANS& DTAKOORDTRANS::STRNUMZIEL() {
  strnumSide(sideRefs(catalogue::Side::Target));
  return *this;
}

}  // namespace vdm::mainwindow
