/*
 * Builds the window of a coordinate transformation program from one constant table, with source
 * fields on the left, target fields on the right and command buttons below. The constructor turns
 * the table rows into layout items and passes them to gui::buildLayout, with a callback that makes
 * the arrow, help and picture buttons itself. It then applies font, input rules and focus to each
 * control by its row index, and fills the member pointers by control name. Row order and control
 * names therefore link the parts: the order pairs controls with settings and sets the Tab
 * sequence, and the names tie rows to members and button shapes.
 */
#include "mainwindow/koordtrans_layout.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QValidator>

#include <array>

#include "controls/pictures.h"
#include "graphics/extras/ownerdrawn.h"
#include "platform/gui/dialogunits.h"

namespace vdm::mainwindow {

namespace {

using gui::ControlKind;
using K = ControlKind;
using F = LayoutFont;

// A source value keeps the letters as typed: a message names the text as the user wrote it, and
// notations whose alphabet has both cases are read as they stand.
constexpr unsigned kCoordEdit = 0;
// Read-only bars typing but not setText, so the program can still write results here while the
// user can select and copy them.
constexpr unsigned kTargetCoordEdit = kLayoutUpperCase | kLayoutReadOnly;
// Without the digits flag these fields take letters as well as digits. The rows using it also set
// a text limit of 1, which is what makes the overwrite flag necessary.
constexpr unsigned kDecimalsEdit = kLayoutUpperCase | kLayoutOverwrite;
// The rows using this add a text limit of 5, so the field holds either nothing or a number from 0
// to 99999. Code reading it has to expect the empty case.
constexpr unsigned kEpsgEdit = kLayoutDigitsOnly | kLayoutAlignRight;
// No vertical flag is set, so alignmentOf places these captions at the top of their rectangle.
// Rows that want centring add kLayoutVCenter themselves.
constexpr unsigned kLabel = kLayoutAlignRight;
// Marks a row whose button comes from makeShapedButton and not from the standard controls. In the
// table below, the target coordinate fields repeat the source ones 240 units further right:
// KOORDQX stands at x 82, KOORDZX at 322. Moving a field on one side means moving its partner too.
constexpr unsigned kShaped = kLayoutShaped;

// clang-format off
constexpr std::array<KoordTransControlSpec, 88> kLayout{{
    {100, K::SingleLineEdit, "KOORDQX", "", 82, 19, 142, 17, F::Coordinate, kCoordEdit, 0},
    {101, K::SingleLineEdit, "KOORDQY", "", 82, 39, 142, 17, F::Coordinate, kCoordEdit, 0},
    {102, K::SingleLineEdit, "ELLHGTQ", "", 82, 59, 142, 17, F::Coordinate, kCoordEdit, 0},
    {103, K::SingleLineEdit, "NKSSOLLQ", "", 82, 78, 14, 13, F::SmallBold, kDecimalsEdit, 1},
    {104, K::SingleLineEdit, "SLEEPSGQ", "", 82, 105, 32, 13, F::Small, kEpsgEdit, 5},
    {105, K::PushButton, "BUTEPSGQ", "EPSG-Code verwenden", 120, 105, 101, 13, F::Small, 0, 0},
    {106, K::ComboBox, "COMKONTQ", "", 5, 130, 219, 160, F::Small, 0, 0},
    {107, K::ComboBox, "COMLANDQ", "", 5, 145, 219, 146, F::Small, 0, 0},
    {108, K::ComboBox, "COMKOORDQ", "", 5, 160, 219, 131, F::Small, 0, 0},
    {109, K::ComboBox, "COMBEZQ", "", 5, 174, 219, 117, F::Small, 0, 0},
    {110, K::ComboBox, "COMEINHQ", "", 5, 189, 219, 102, F::Small, 0, 0},
    {111, K::ComboBox, "COMSTRQ", "", 5, 204, 219, 101, F::Small, 0, 0},
    {112, K::CheckBox, "OHNESTRQ", "Ostwert ohne Meridianstreifennummer", 5, 219, 219, 9, F::SmallBold, 0, 0},
    {113, K::PushButton, "BUTSYNCQUELL", "<=", 197, 2, 21, 12, F::Arrow, kShaped, 0},
    {114, K::PushButton, "BUTEXCHANGE", "<=>", 221, 2, 27, 12, F::Arrow, kShaped, 0},
    {115, K::PushButton, "BUTSYNCZIEL", "=>", 250, 2, 22, 12, F::Arrow, kShaped, 0},
    {116, K::PushButton, "BUTKOPEINFHIL", "?", 226, 17, 16, 12, F::Help, kShaped, 0},
    {117, K::PushButton, "BUTRECHOPINFO", "i", 226, 41, 16, 13, F::Info, kShaped, 0},
    {118, K::PushButton, "BUTNOTATHIL", "?", 226, 78, 16, 13, F::Help, kShaped, 0},
    {119, K::PushButton, "BUTEPSGHIL", "?", 226, 105, 16, 12, F::Help, kShaped, 0},
    {120, K::PushButton, "BUTEPSGLISTE", "i", 226, 118, 16, 11, F::Info, kShaped, 0},
    {121, K::PushButton, "BUTSYSTEMHIL", "?", 226, 130, 16, 12, F::Help, kShaped, 0},
    {122, K::PushButton, "BUTITRSHIL", "?", 226, 179, 16, 12, F::Help, kShaped, 0},
    {123, K::PushButton, "BUTEINHEITHIL", "?", 226, 192, 16, 11, F::Help, kShaped, 0},
    {124, K::SingleLineEdit, "KOORDZX", "", 322, 19, 142, 17, F::Coordinate, kTargetCoordEdit, 0},
    {125, K::SingleLineEdit, "KOORDZY", "", 322, 39, 142, 17, F::Coordinate, kTargetCoordEdit, 0},
    {126, K::SingleLineEdit, "ELLHGTZ", "", 322, 59, 142, 17, F::Coordinate, kTargetCoordEdit, 0},
    {127, K::SingleLineEdit, "NKSSOLLZ", "", 322, 78, 14, 13, F::SmallBold, kDecimalsEdit, 1},
    {128, K::SingleLineEdit, "SLEEPSGZ", "", 322, 105, 32, 13, F::Small, kEpsgEdit, 5},
    {129, K::PushButton, "BUTEPSGZ", "EPSG-Code verwenden", 360, 105, 101, 13, F::Small, 0, 0},
    {130, K::ComboBox, "COMKONTZ", "", 245, 130, 219, 160, F::Small, 0, 0},
    {131, K::ComboBox, "COMLANDZ", "", 245, 145, 219, 145, F::Small, 0, 0},
    {132, K::ComboBox, "COMKOORDZ", "", 245, 160, 219, 131, F::Small, 0, 0},
    {133, K::ComboBox, "COMBEZZ", "", 245, 174, 219, 120, F::Small, 0, 0},
    {134, K::ComboBox, "COMEINHZ", "", 245, 189, 219, 102, F::Small, 0, 0},
    {135, K::ComboBox, "COMSTRZ", "", 245, 204, 219, 101, F::Small, 0, 0},
    {136, K::CheckBox, "OHNESTRZ", "Ostwert ohne Meridianstreifennummer", 245, 219, 219, 9, F::SmallBold, 0, 0},
    {137, K::RadioButton, "RADIO2D", "2D", 5, 236, 21, 12, F::SmallBold, 0, 0},
    {138, K::RadioButton, "RADIO3D", "3D - Koordinatentransformation", 29, 236, 195, 12, F::SmallBold, 0, 0},
    {139, K::CheckBox, "AUTOBEZSYSTEM", "Bezugssystem automatisch", 5, 248, 219, 10, F::Small, kLayoutWrap, 0},
    {140, K::CheckBox, "BEREICHSGRENZEN", "Bereichsgrenzen berücksichtigen", 5, 260, 219, 10, F::Small, kLayoutWrap, 0},
    {141, K::PushButton, "BUT2D3DHIL", "?", 226, 233, 16, 12, F::Help, kShaped, 0},
    {142, K::PushButton, "BUTAUTOBEZHIL", "?", 226, 246, 16, 11, F::Help, kShaped, 0},
    {143, K::PushButton, "BUTBERGRENZHIL", "?", 226, 258, 16, 12, F::Help, kShaped, 0},
    {144, K::PushButton, "BUTBERECHNEN", "Zielkoordinaten berechnen", 242, 243, 224, 30, F::Label, kShaped, 0},
    {145, K::PushButton, "BUTDATEIPARAMETER", "Mit Dateien arbeiten", 5, 278, 109, 14, F::SmallBold, 0, 0},
    {146, K::PushButton, "BUTNTV2", "NTv2-Datei auswählen", 120, 278, 112, 14, F::Small, 0, 0},
    {147, K::PushButton, "BUTSUMMULT", "Rechenoperationen", 237, 278, 112, 14, F::Small, 0, 0},
    {148, K::PushButton, "BUTAKTUELLEPARAMETER", "Systemparameter ansehen", 354, 278, 110, 14, F::Small, 0, 0},
    {149, K::PushButton, "BUTUSERKOORDSYSTEM", "Benutzer-KoordSystem", 5, 295, 109, 15, F::Small, 0, 0},
    {150, K::PushButton, "BUTUSERBEZUGSSYSTEM", "Benutzer-Bezugssystem", 120, 295, 112, 15, F::Small, 0, 0},
    {151, K::PushButton, "BUTUSERELLIPSOID", "Benutzer-Ellipsoid", 237, 295, 112, 15, F::Small, 0, 0},
    {152, K::PushButton, "BUTEDITPROTODATEI", "Protokolldatei ansehen", 354, 295, 110, 15, F::Small, 0, 0},
    {153, K::PushButton, "BUTGPS", "GPS-Daten empfangen", 5, 312, 109, 15, F::Small, 0, 0},
    {154, K::PushButton, "BUTEXTRAPARAMETER", "Extra-Parameter ansehen", 120, 312, 112, 15, F::Small, 0, 0},
    {155, K::PushButton, "BUTMAPSERVICEOSM", "OpenStreetMap", 237, 312, 67, 15, F::Small, 0, 0},
    {156, K::PushButton, "BUTMAPSERVICEGM", "Google Maps", 309, 312, 64, 15, F::Small, 0, 0},
    {157, K::PushButton, "BUTMAPSERVICEGE", "Google Earth", 378, 312, 64, 15, F::Small, 0, 0},
    {158, K::PushButton, "BUTMAPSERVICEINFO", "i", 448, 312, 16, 15, F::Info, kShaped, 0},
    {159, K::PushButton, "BUTSTANDARD", "Grundeinstellung", 2, 334, 112, 15, F::Small, 0, 0},
    {160, K::PushButton, "BUTKONFIGURATION", "Einstellung sichern / laden", 120, 334, 112, 15, F::Small, 0, 0},
    {161, K::PushButton, "BUTINFO", "i", 248, 332, 18, 17, F::About, kShaped, 0},
    {162, K::PushButton, "BUTFRAKTAL", "", 274, 332, 19, 17, F::Label, kShaped, 0},
    {163, K::PushButton, "BUTTRANSHILFE", "Hilfe", 309, 334, 64, 15, F::Small, 0, 0},
    {164, K::PushButton, "BUTBEENDEN", "Programm beenden", 378, 334, 88, 15, F::Small, 0, 0},
    {165, K::FixedText, "TEXT1", "Länge", 5, 22, 72, 13, F::Label, kLabel, 0},
    {166, K::FixedText, "TEXT2", "Breite", 5, 41, 72, 14, F::Label, kLabel, 0},
    {167, K::FixedText, "TEXT3", "Länge", 245, 22, 72, 13, F::Label, kLabel, 0},
    {168, K::FixedText, "TEXT4", "Breite", 245, 41, 72, 14, F::Label, kLabel, 0},
    {169, K::FixedText, "TEXT5", "vgggmmss.n", 122, 76, 99, 24, F::Notation, kLayoutAlignLeft, 0},
    {170, K::FixedText, "TEXT6", "vgggmmss.n", 362, 76, 99, 24, F::Notation, kLayoutAlignLeft, 0},
    {171, K::FixedText, "TEXT7", "Ellips. Höhe", 5, 61, 72, 14, F::Label, kLabel, 0},
    {172, K::FixedText, "TEXT8", "Dez.-St.", 5, 78, 72, 13, F::Help, kLabel, 0},
    {173, K::FixedText, "TEXT9", "Dez.-St.", 245, 78, 72, 13, F::Help, kLabel, 0},
    {174, K::FixedText, "TEXT10", "Ellipsoidübergang", 245, 233, 221, 10, F::SmallBold, kLayoutAlignLeft, 0},
    {175, K::FixedText, "TEXT13", "Ellips. Höhe", 245, 61, 72, 14, F::Label, kLabel, 0},
    {176, K::FixedText, "TEXT12", "Kein EPSG-Koordinatenbezugssystem aktiviert", 245, 118, 216, 10, F::SmallBold,
     kLayoutAlignRight | kLayoutVCenter, 0},
    {177, K::FixedText, "TEXT11", "Kein EPSG-Koordinatenbezugssystem aktiviert", 5, 118, 216, 10, F::SmallBold,
     kLayoutAlignRight | kLayoutVCenter, 0},
    {178, K::FixedText, "TEXT20", "EPSG-Code", 5, 105, 72, 13, F::Help, kLabel, 0},
    {179, K::FixedText, "TEXT21", "EPSG-Code", 250, 105, 67, 13, F::Help, kLabel, 0},
    {180, K::FixedText, "TEXTGRUPPE1", "Quellkoordinaten (E/N/H)", 2, 2, 192, 10, F::Help, kLayoutAlignLeft, 0},
    {181, K::FixedText, "TEXTGRUPPE2", "Zielkoordinaten (E/N/H)", 274, 2, 190, 10, F::Help, kLayoutAlignRight, 0},
    {182, K::GroupBox, "GRUPPE1", "", 2, 9, 224, 222, F::Help, 0, 0},
    {183, K::GroupBox, "GRUPPE2", "", 242, 9, 224, 222, F::Help, 0, 0},
    {184, K::GroupBox, "GRUPPE3", "", 2, 228, 224, 45, F::Help, 0, 0},
    {185, K::GroupBox, "GRUPPE4", "", 2, 270, 464, 59, F::Help, 0, 0},
    {186, K::PushButton, "BUTBEZWECHSHIL", "?", 226, 167, 16, 11, F::Help, kShaped, 0},
    {187, K::PushButton, "BUTSTREIFENHIL", "?", 226, 204, 16, 12, F::Help, kShaped, 0},
}};
// clang-format on

// Shows typed letters in upper case; with digitsOnly refuses everything but digits.
class FieldValidator : public QValidator {
 public:
  // The parent owns the validator, so passing the edit itself makes both end together.
  FieldValidator(bool upper, bool digitsOnly, QObject* parent)
      : QValidator(parent), upper_(upper), digitsOnly_(digitsOnly) {}
  // QLineEdit hands over the text as it would read after the change, and Invalid makes it drop
  // that change. The result is never Intermediate, so a half-typed entry does not hold back the
  // edit's editingFinished signal. An empty text passes both modes, which lets the user clear the
  // field.
  State validate(QString& input, int& /*pos*/) const override {
    if (digitsOnly_) {
      for (const QChar c : input) {
        // Compares with the ASCII digits and not with QChar::isDigit, which would also accept
        // digits of other scripts. Typing "31a" is refused as a whole, so the field stays at "31";
        // pasted text with a blank in it is refused the same way.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
      }
    }
    // The input is a reference, so rewriting it changes what the edit shows. Upper case keeps the
    // text usable as it is, hence Acceptable straight after.
    if (upper_) input = input.toUpper();
    return Acceptable;
  }

 private:
  bool upper_;
  bool digitsOnly_;
};

// A one-character field: any typed character replaces what the field holds.
class OverwriteFilter : public QObject {
 public:
  using QObject::QObject;
  // The filter sees the key before the edit does. With a limit of 1, a full field would ignore
  // another character; selecting the old one first lets the new one replace it. For a field
  // holding "3", typing "5" selects the "3" and the edit then puts "5" in its place.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      auto* edit = qobject_cast<QLineEdit*>(watched);
      // Backspace, arrow keys and control combinations have empty or unprintable text, so they
      // leave the selection alone and keep their usual effect.
      if (edit != nullptr && !key->text().isEmpty() && key->text().at(0).isPrint()) edit->selectAll();
    }
    // Returning false passes the key on to the edit, which does the actual replacing. Returning
    // true would swallow the keystroke.
    return false;
  }
};

// Translates layout flags to Qt alignment for fixed texts. Without a horizontal flag no horizontal
// bit is set, which Qt treats as left; without kLayoutVCenter the text goes to the top. TEXT12,
// with right and centre flags, gives AlignRight | AlignVCenter, while TEXT1 gives AlignRight |
// AlignTop.
Qt::Alignment alignmentOf(unsigned flags) {
  Qt::Alignment align;
  if ((flags & kLayoutAlignRight) != 0) align |= Qt::AlignRight;
  if ((flags & kLayoutAlignLeft) != 0) align |= Qt::AlignLeft;
  align |= (flags & kLayoutVCenter) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
  return align;
}

// Applies what the layout items do not carry: font, input rules, alignment and focus. The branches
// go by the control's real class, so push buttons, shaped buttons, check boxes, radio buttons and
// frames pass through with only font, focus and, for frames, stacking order set. The item must be
// the row the control was built from.
void applySettings(gui::Control& control, const KoordTransControlSpec& item) {
  control.SetFont(koordTransFont(item.font));
  QWidget* widget = control.Widget();
  if (auto* edit = dynamic_cast<gui::SingleLineEdit*>(&control)) {
    const bool upper = (item.flags & kLayoutUpperCase) != 0;
    const bool digits = (item.flags & kLayoutDigitsOnly) != 0;
    // Source coordinate fields have neither flag and so get no validator, which leaves their text
    // untouched. The edit is the parent and deletes the validator with itself.
    if (upper || digits) edit->setValidator(new FieldValidator(upper, digits, edit));
    edit->setReadOnly((item.flags & kLayoutReadOnly) != 0);
    // A limit of 0 in the table means no limit of its own: the edit keeps Qt's default. Passing
    // the 0 on would make the field accept nothing.
    if (item.textLimit > 0) edit->setMaxLength(item.textLimit);
    if ((item.flags & kLayoutAlignRight) != 0) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The edit is both the watched object and the parent, so the filter lives exactly as long as
    // it is needed.
    if ((item.flags & kLayoutOverwrite) != 0) edit->installEventFilter(new OverwriteFilter(edit));
  } else if (auto* text = dynamic_cast<gui::FixedText*>(&control)) {
    text->setAlignment(alignmentOf(item.flags));
    // The height is the table value, not pixels. TEXT5 and TEXT6, at 24, are tall enough for two
    // lines and wrap; the other texts are 10 to 14 high and stay on one line.
    text->setWordWrap(item.height >= 20);
  } else if (auto* box = dynamic_cast<gui::ComboBox*>(&control)) {
    // Longer lists scroll after twelve entries.
    box->setMaxVisibleItems(12);
  }
  // Tab stops: edits, lists, check boxes and push buttons, in id order (the creation order);
  // never the radio buttons, texts or frames.
  const bool tabStop = item.kind == ControlKind::SingleLineEdit || item.kind == ControlKind::ComboBox ||
                       item.kind == ControlKind::CheckBox || item.kind == ControlKind::PushButton;
  // The choice goes by the row's kind and not by the class, so the shaped buttons count as push
  // buttons and are reached by Tab as well. NoFocus takes away keyboard focus only; the radio
  // buttons still react to mouse clicks.
  widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
  // The frames come late in the table, and Qt stacks later siblings on top, so without this they
  // would lie over the fields created before them.
  if (item.kind == ControlKind::GroupBox) widget->lower();  // frames stand behind the controls they hold
}

// The shaped buttons: the arrows and the calculate button are round rectangles with the largest
// corner, the small help and info buttons and the fractal button circles; the two picture buttons
// show their bitmap unscaled under the frame.
gui::Control* makeShapedButton(gui::Window& owner, const std::string& name, const QRect& rect,
                               const std::string& caption) {
  // The rectangle counts y from the top, whereas the button is given a y flipped within the
  // owner's canvas. The canvas must already have its final height at this point, or the button
  // ends up displaced.
  const gui::Point origin{rect.x(), gui::flipY(owner.CanvasArea().Height(), rect.y(), rect.height())};
  const gui::Dimension size{rect.width(), rect.height()};
  // The shape hangs on the name: a row newly marked as shaped becomes a circle unless its name is
  // added here.
  const bool wide = name == "BUTSYNCQUELL" || name == "BUTEXCHANGE" || name == "BUTSYNCZIEL" || name == "BUTBERECHNEN";
  auto* button = new graphics::GFORMPUSHBUTTON(&owner, name, origin, size, caption,
                                               wide ? graphics::kFormRoundRectMax : graphics::kFormCircle);
  QImage picture;
  if (name == "BUTBERECHNEN") picture = controls::BMPPISPIRALE().toImage();
  if (name == "BUTFRAKTAL") picture = controls::BMPSMILEY().toImage();
  // The image stays null for all but the two picture buttons, so the others keep their caption and
  // default style.
  if (!picture.isNull()) {
    button->SetImage(picture);
    button->SetStyle(graphics::kStyleBitmap, true);
    button->SETSTRETCH(false, false, false);
  }
  return button;
}

// T is deduced from the member, so the declared pointer type decides which class is accepted. A
// control of another class leaves the member null without any message, which makes a wrong name or
// a changed kind in the table show up only where the pointer is used.
template <class T>
void bind(T*& member, const gui::Window& window, const char* name) {
  member = dynamic_cast<T*>(window.FindControl(name));
}

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it. Its rows stand in
// id order, from 100 to 187.
std::span<const KoordTransControlSpec> koordTransLayoutTable() { return kLayout; }

// The switch has no default, so compilers can warn when a new LayoutFont value lacks a case. The
// return after it covers values outside the enumeration and gives the same font as Small.
QFont koordTransFont(LayoutFont font) {
  switch (font) {
    case F::Coordinate:
      return gui::makeFont("Courier New", 14, true);
    case F::SmallBold:
      return gui::makeFont("Arial", 8, true);
    case F::Small:
      return gui::makeFont("Arial", 8, false);
    case F::Arrow:
      return gui::makeFont("Courier New", 10, true);
    case F::Help:
      return gui::makeFont("Arial", 10, true);
    case F::Info:
      return gui::makeFont("Courier New", 12, true);
    case F::Label:
      return gui::makeFont("Arial", 12, true);
    case F::About:
      return gui::makeFont("Courier New", 16, true);
    case F::Notation:
      return gui::makeFont("Courier New", 8, true);
  }
  return gui::makeFont("Arial", 8, false);
}

// The order of steps matters: controls must exist before they get settings, have their fonts
// before the radio buttons are measured, and be bound to members before those members are used.
DTAKOORDTRANS_VO::DTAKOORDTRANS_VO(gui::Window* owner) : GDATAWINDOW(owner) {
  gui::DialogLayout layout;
  layout.width = kKoordTransWidthDlu;
  layout.height = kKoordTransHeightDlu;
  layout.items.reserve(kLayout.size());
  for (const KoordTransControlSpec& item : kLayout) {
    // Only kind, name, caption and geometry go into the layout. Font, flags and text limit stay in
    // kLayout and are looked up again, by name in the callback and by index after the build.
    layout.items.push_back({item.kind, item.name, item.caption, item.x, item.y, item.width, item.height});
  }
  // Called back by buildLayout while it creates the controls. A null result means the row is not
  // shaped and leaves the control to buildLayout. Names are unique in the table, so running on
  // after a match changes nothing.
  const auto shaped = [](gui::Window& owner, const gui::LayoutItem& item, const QRect& rect) -> gui::Control* {
    const KoordTransControlSpec* design = nullptr;
    for (const KoordTransControlSpec& row : kLayout) {
      if (item.name == row.name) design = &row;
    }
    if (design == nullptr || (design->flags & kLayoutShaped) == 0) return nullptr;
    return makeShapedButton(owner, item.name, rect, item.caption);
  };
  const std::vector<gui::Control*> controls = gui::buildLayout(*this, layout, shaped);
  // The same index is used for both sequences, so buildLayout has to return one control per item,
  // in the order given. A skipped or reordered control would receive the settings of its
  // neighbour.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i]->SetDescription({});
    applySettings(*controls[i], kLayout[i]);
  }
  SetCaption("");
  setObjectName("DTAKOORDTRANS_VO");
  // Has to follow buildLayout, as it searches the finished controls, and precede the lines below,
  // which use the radio button members.
  bindMembers();
  // 2D and 3D exclude each other: checking one clears the other, and a click on the checked one
  // keeps it checked.
  auto* dimensions = new QButtonGroup(this);
  dimensions->setExclusive(true);
  dimensions->addButton(OCCRADIO2D);
  dimensions->addButton(OCCRADIO3D);
  // "2D" with its mark needs more than its design width in most fonts; the 3D button beside it
  // has room to spare and moves over by what 2D needs.
  // A wider button gets its caption's full font back, which may ask for a little more again.
  for (int round = 0; round < 3 && OCCRADIO2D != nullptr && OCCRADIO3D != nullptr; ++round) {
    const int more = OCCRADIO2D->sizeHint().width() - OCCRADIO2D->width();
    if (more <= 0) break;
    OCCRADIO2D->resize(OCCRADIO2D->width() + more, OCCRADIO2D->height());
    // Moves only the left edge. The right edge stays put, so the 3D button loses the width that 2D
    // gains and does not run out of its frame.
    OCCRADIO3D->setGeometry(OCCRADIO3D->geometry().adjusted(more, 0, 0, 0));
    OCCRADIO2D->FitCaption();
    OCCRADIO3D->FitCaption();
  }
  // Comes last, when controls, members and geometry are ready. Since this runs inside the
  // constructor, an override in a derived class would not be reached.
  POSTINIT();
}

// Finds a row by its exact, case-sensitive name and returns null if there is none, so callers must
// check. The pointer refers to the constant table and stays valid; it must not be deleted.
const KoordTransControlSpec* DTAKOORDTRANS_VO::layoutItem(const std::string& name) const {
  for (const KoordTransControlSpec& item : kLayout) {
    if (name == item.name) return &item;
  }
  return nullptr;
}

// Holds one bind per table row, 88 in all. The strings must match the table's names exactly, so
// renaming, adding or removing a row needs the same change here.
void DTAKOORDTRANS_VO::bindMembers() {
  bind(ODCKOORDQX, *this, "KOORDQX");
  bind(ODCKOORDQY, *this, "KOORDQY");
  bind(ODCELLHGTQ, *this, "ELLHGTQ");
  bind(ODCNKSSOLLQ, *this, "NKSSOLLQ");
  bind(ODCSLEEPSGQ, *this, "SLEEPSGQ");
  bind(OCCBUTEPSGQ, *this, "BUTEPSGQ");
  bind(ODCCOMKONTQ, *this, "COMKONTQ");
  bind(ODCCOMLANDQ, *this, "COMLANDQ");
  bind(ODCCOMKOORDQ, *this, "COMKOORDQ");
  bind(ODCCOMBEZQ, *this, "COMBEZQ");
  bind(ODCCOMEINHQ, *this, "COMEINHQ");
  bind(ODCCOMSTRQ, *this, "COMSTRQ");
  bind(ODCOHNESTRQ, *this, "OHNESTRQ");
  bind(OCCBUTSYNCQUELL, *this, "BUTSYNCQUELL");
  bind(OCCBUTEXCHANGE, *this, "BUTEXCHANGE");
  bind(OCCBUTSYNCZIEL, *this, "BUTSYNCZIEL");
  bind(OCCBUTKOPEINFHIL, *this, "BUTKOPEINFHIL");
  bind(OCCBUTRECHOPINFO, *this, "BUTRECHOPINFO");
  bind(OCCBUTNOTATHIL, *this, "BUTNOTATHIL");
  bind(OCCBUTEPSGHIL, *this, "BUTEPSGHIL");
  bind(OCCBUTEPSGLISTE, *this, "BUTEPSGLISTE");
  bind(OCCBUTSYSTEMHIL, *this, "BUTSYSTEMHIL");
  bind(OCCBUTITRSHIL, *this, "BUTITRSHIL");
  bind(OCCBUTEINHEITHIL, *this, "BUTEINHEITHIL");
  // This button and the next stand at the end of the table, so Tab reaches them after all the
  // other buttons, although they sit in the middle column among the other help buttons.
  bind(OCCBUTBEZWECHSHIL, *this, "BUTBEZWECHSHIL");
  bind(OCCBUTSTREIFENHIL, *this, "BUTSTREIFENHIL");
  bind(ODCKOORDZX, *this, "KOORDZX");
  bind(ODCKOORDZY, *this, "KOORDZY");
  bind(ODCELLHGTZ, *this, "ELLHGTZ");
  bind(ODCNKSSOLLZ, *this, "NKSSOLLZ");
  bind(ODCSLEEPSGZ, *this, "SLEEPSGZ");
  bind(OCCBUTEPSGZ, *this, "BUTEPSGZ");
  bind(ODCCOMKONTZ, *this, "COMKONTZ");
  bind(ODCCOMLANDZ, *this, "COMLANDZ");
  bind(ODCCOMKOORDZ, *this, "COMKOORDZ");
  bind(ODCCOMBEZZ, *this, "COMBEZZ");
  bind(ODCCOMEINHZ, *this, "COMEINHZ");
  bind(ODCCOMSTRZ, *this, "COMSTRZ");
  bind(ODCOHNESTRZ, *this, "OHNESTRZ");
  bind(OCCRADIO2D, *this, "RADIO2D");
  bind(OCCRADIO3D, *this, "RADIO3D");
  bind(ODCAUTOBEZSYSTEM, *this, "AUTOBEZSYSTEM");
  bind(ODCBEREICHSGRENZEN, *this, "BEREICHSGRENZEN");
  bind(OCCBUT2D3DHIL, *this, "BUT2D3DHIL");
  bind(OCCBUTAUTOBEZHIL, *this, "BUTAUTOBEZHIL");
  bind(OCCBUTBERGRENZHIL, *this, "BUTBERGRENZHIL");
  bind(OCCBUTBERECHNEN, *this, "BUTBERECHNEN");
  bind(OCCBUTDATEIPARAMETER, *this, "BUTDATEIPARAMETER");
  bind(OCCBUTNTV2, *this, "BUTNTV2");
  bind(OCCBUTSUMMULT, *this, "BUTSUMMULT");
  bind(OCCBUTAKTUELLEPARAMETER, *this, "BUTAKTUELLEPARAMETER");
  bind(OCCBUTUSERKOORDSYSTEM, *this, "BUTUSERKOORDSYSTEM");
  bind(OCCBUTUSERBEZUGSSYSTEM, *this, "BUTUSERBEZUGSSYSTEM");
  bind(OCCBUTUSERELLIPSOID, *this, "BUTUSERELLIPSOID");
  bind(OCCBUTEDITPROTODATEI, *this, "BUTEDITPROTODATEI");
  bind(OCCBUTGPS, *this, "BUTGPS");
  bind(OCCBUTEXTRAPARAMETER, *this, "BUTEXTRAPARAMETER");
  bind(OCCBUTMAPSERVICEOSM, *this, "BUTMAPSERVICEOSM");
  bind(OCCBUTMAPSERVICEGM, *this, "BUTMAPSERVICEGM");
  bind(OCCBUTMAPSERVICEGE, *this, "BUTMAPSERVICEGE");
  bind(OCCBUTMAPSERVICEINFO, *this, "BUTMAPSERVICEINFO");
  bind(OCCBUTSTANDARD, *this, "BUTSTANDARD");
  bind(OCCBUTKONFIGURATION, *this, "BUTKONFIGURATION");
  bind(OCCBUTINFO, *this, "BUTINFO");
  bind(OCCBUTFRAKTAL, *this, "BUTFRAKTAL");
  bind(OCCBUTTRANSHILFE, *this, "BUTTRANSHILFE");
  bind(OCCBUTBEENDEN, *this, "BUTBEENDEN");
  bind(ODCTEXT1, *this, "TEXT1");
  bind(ODCTEXT2, *this, "TEXT2");
  bind(ODCTEXT3, *this, "TEXT3");
  bind(ODCTEXT4, *this, "TEXT4");
  bind(ODCTEXT5, *this, "TEXT5");
  bind(ODCTEXT6, *this, "TEXT6");
  bind(ODCTEXT7, *this, "TEXT7");
  bind(ODCTEXT8, *this, "TEXT8");
  bind(ODCTEXT9, *this, "TEXT9");
  bind(ODCTEXT10, *this, "TEXT10");
  // Numbers do not follow the sides here: TEXT11 is the EPSG status line of the source half (x 5)
  // and TEXT12 that of the target half (x 245).
  bind(ODCTEXT11, *this, "TEXT11");
  bind(ODCTEXT12, *this, "TEXT12");
  // The target side's height caption, partner of TEXT7 on the source side.
  bind(ODCTEXT13, *this, "TEXT13");
  bind(ODCTEXT20, *this, "TEXT20");
  bind(ODCTEXT21, *this, "TEXT21");
  bind(ODCTEXTGRUPPE1, *this, "TEXTGRUPPE1");
  bind(ODCTEXTGRUPPE2, *this, "TEXTGRUPPE2");
  bind(ODCGRUPPE1, *this, "GRUPPE1");
  bind(ODCGRUPPE2, *this, "GRUPPE2");
  bind(ODCGRUPPE3, *this, "GRUPPE3");
  bind(ODCGRUPPE4, *this, "GRUPPE4");
}

}  // namespace vdm::mainwindow
