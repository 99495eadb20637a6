/*
 * Runs the dialog for the settings of the input and output files: formats, column positions,
 * separators, line filters, value limits and output style. A constant table describes the
 * controls; the base class builds and dresses them, the derived class gives them behaviour. The
 * settings themselves belong to the main window: UEBERNEHMEN copies them into the controls,
 * SPEICHERN hands them back as one structure, and LGESPEICHERT_ tells whether the two still agree.
 * A typed text is checked and corrected when its field loses the focus, so finishEditing has to
 * come before SPEICHERN wherever a field may still be open. Settings can also go to and come from
 * a file whose lines follow the order of kKndControls.
 */
#include "filedialog/dlgdatei.h"

#include <QButtonGroup>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cctype>
#include <variant>

#include "app/dlgkonfig.h"
#include "app/appglobals.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/opensavedialog.h"
#include "controls/pictures.h"
#include "filetrans/fileoptions.h"
#include "graphics/extras/ownerdrawn.h"
#include "helpers/ini.h"
#include "helpers/sysquery.h"
#include "mainwindow/fieldrefusal.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/help.h"
#include "platform/gui/layout.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/statusbar.h"

namespace vdm::filedialog {

namespace {

using K = gui::ControlKind;

// The looks a control can have; fontOf turns each into a font. Header is also used for check
// boxes, radio buttons and large push buttons, so it means the bold small face, not a place in the
// dialog.
enum class Face { Header, Help, Field, Mark };

// How an edit field takes typed input.
enum class Entry { Free, Digits, OneCharacter, OneDigit, ReadOnly };

// One row of the design table. The constructor pairs row i with the i-th control that buildLayout
// returns, so the order of the rows ties a control to its font, its kind of entry and its limit.
struct ControlSpec {
  K kind;
  const char* name;
  const char* caption;  // German design caption (UTF-8)
  int x, y, width, height;
  Face face;
  // Looked at just for controls whose widget is a QLineEdit; the default lets a row leave it out.
  Entry entry = Entry::Free;
  // Becomes the edit's maximum length. With 1 the field is full after one key, which is why such
  // fields also get the Overwrite filter.
  int limit = 0;  // characters, 0 for none
};

// Layout units, not pixels. The right column ends at 218 + 214 = 432 and the bottom row at 339 +
// 15 = 354, so width and height each leave a margin of 2.
constexpr int kWidthDlu = 434;
constexpr int kHeightDlu = 356;

// clang-format off
const std::array<ControlSpec, 89> kLayout{{
    {K::FixedText, "TEXTGRUPPE1", "Einstellungen f\xC3\xBCr die Eingabedatei", 2, 2, 200, 9, Face::Header},
    {K::PushButton, "BUTHILFEEINGABE", "?", 202, 0, 14, 12, Face::Help},
    {K::GroupBox, "GRUPPE1", "", 2, 7, 214, 143, Face::Header},
    {K::ComboBox, "DATFORMQUELL", "", 5, 14, 208, 87, Face::Field},
    {K::CheckBox, "ZEILENUNAB", "Text-Datei ist nicht zeilenweise organisiert", 5, 29, 208, 10, Face::Header},
    {K::CheckBox, "SEPARATORQUELL", "Separator zum Auffinden verwenden", 5, 39, 208, 10, Face::Header},
    {K::SingleLineEdit, "SEPARATORQUELLWERT", "", 5, 49, 13, 10, Face::Field, Entry::OneCharacter, 1},
    {K::FixedText, "TEXT5", "Separator in den Quellkoordinaten", 21, 49, 192, 10, Face::Header},
    {K::SingleLineEdit, "LESEPOSITION", "", 5, 59, 21, 9, Face::Field, Entry::Digits, 3},
    {K::FixedText, "TEXT1", "Position der Koordinaten im Datensatz", 29, 59, 184, 9, Face::Header},
    {K::SingleLineEdit, "PUNKTBEZPOS", "", 5, 68, 21, 10, Face::Field, Entry::Digits, 3},
    {K::FixedText, "TEXT9", "Position der Punktbezeichnung im Datensatz", 29, 68, 184, 10, Face::Header},
    {K::SingleLineEdit, "PUNKTBESPOS", "", 5, 78, 21, 10, Face::Field, Entry::Digits, 3},
    {K::FixedText, "TEXT10", "Position der Punktbeschreibung im Datensatz", 29, 78, 184, 10, Face::Header},
    {K::SingleLineEdit, "ZEICHENXANZAHL", "", 5, 88, 21, 10, Face::Field, Entry::Digits, 2},
    {K::FixedText, "TEXTXANZAHL", "Anzahl Zeichen in der E-Koordinate", 29, 88, 184, 10, Face::Header},
    {K::SingleLineEdit, "ZEICHENYANZAHL", "", 5, 98, 21, 10, Face::Field, Entry::Digits, 2},
    {K::FixedText, "TEXTYANZAHL", "Anzahl Zeichen in der N-Koordinate", 29, 98, 184, 10, Face::Header},
    {K::SingleLineEdit, "ZEICHENZANZAHL", "", 5, 108, 21, 10, Face::Field, Entry::Digits, 2},
    {K::FixedText, "TEXTZANZAHL", "Anzahl Zeichen in der ellipsoidischen H\xC3\xB6he", 29, 108, 184, 11, Face::Header},
    {K::CheckBox, "FUEHRLEERZINKL", "F\xC3\xBChrende Leerzeichen geh\xC3\xB6ren zur Koordinate", 5, 118, 208, 10, Face::Header},
    {K::CheckBox, "DEZIKOMMAQ", "Komma als Dezimaltrennzeichen zulassen", 5, 128, 208, 9, Face::Header},
    {K::CheckBox, "KOORDVERTAUSCHTQ", "E/N-Koord. sind vertauscht angeordnet", 5, 137, 208, 10, Face::Header},
    {K::FixedText, "TEXTGRUPPE3", "Filter f\xC3\xBCr die Eingabedatei", 2, 152, 184, 9, Face::Header},
    {K::PushButton, "BUTACHTUNG", "i", 189, 150, 13, 12, Face::Mark},
    {K::PushButton, "BUTHILFEFILTER", "?", 202, 150, 14, 12, Face::Help},
    {K::GroupBox, "GRUPPE3", "", 2, 157, 214, 131, Face::Header},
    {K::SingleLineEdit, "ZEILENUEBERLESEN", "", 5, 164, 21, 10, Face::Field, Entry::Digits, 3},
    {K::FixedText, "TEXT6", "Zeilen am Dateianfang ausfiltern", 29, 164, 184, 10, Face::Header},
    {K::CheckBox, "LEERZEILEAKTIV", "Leerzeilen in der Eingabedatei ausfiltern ", 5, 174, 208, 10, Face::Header},
    {K::CheckBox, "WORTFILTERAKTIV", "Zeilen mit diesen Suchw\xC3\xB6rtern ausfiltern:", 5, 187, 208, 9, Face::Header},
    {K::SingleLineEdit, "WORTFILTER1", "", 5, 196, 67, 10, Face::Field},
    {K::SingleLineEdit, "WORTFILTER2", "", 74, 196, 67, 10, Face::Field},
    {K::SingleLineEdit, "WORTFILTER3", "", 144, 196, 69, 10, Face::Field},
    {K::RadioButton, "WORTFILTERODER", "'OR'-verkn\xC3\xBCpfen", 5, 206, 104, 10, Face::Header},
    {K::RadioButton, "WORTFILTERUND", "'AND'-verkn\xC3\xBCpfen", 109, 206, 104, 10, Face::Header},
    {K::CheckBox, "WORTSELEKTAKTIV", "Nur Zeilen mit diesen Suchw\xC3\xB6rtern zulassen:", 5, 219, 208, 9, Face::Header},
    {K::SingleLineEdit, "WORTSELEKT1", "", 5, 228, 67, 10, Face::Field},
    {K::SingleLineEdit, "WORTSELEKT2", "", 74, 228, 67, 10, Face::Field},
    {K::SingleLineEdit, "WORTSELEKT3", "", 144, 228, 69, 10, Face::Field},
    {K::RadioButton, "WORTSELEKTODER", "'OR'-verkn\xC3\xBCpfen", 5, 238, 104, 10, Face::Header},
    {K::RadioButton, "WORTSELEKTUND", "'AND'-verkn\xC3\xBCpfen", 109, 238, 104, 10, Face::Header},
    {K::CheckBox, "WERTBESCHRAENKEN", "Werte der Koordinaten beschr\xC3\xA4nken:", 5, 251, 208, 9, Face::Header},
    {K::FixedText, "TEXT7", "E (min, max):", 5, 260, 64, 10, Face::Header},
    {K::SingleLineEdit, "XMIN", "", 72, 260, 69, 10, Face::Field},
    {K::SingleLineEdit, "XMAX", "", 144, 260, 69, 10, Face::Field},
    {K::FixedText, "TEXT8", "N (min, max):", 5, 273, 64, 10, Face::Header},
    {K::SingleLineEdit, "YMIN", "", 72, 273, 69, 10, Face::Field},
    {K::SingleLineEdit, "YMAX", "", 144, 273, 69, 10, Face::Field},
    {K::FixedText, "TEXTGRUPPE2", "Einstellungen f\xC3\xBCr die Ausgabedatei", 221, 2, 197, 9, Face::Header},
    {K::PushButton, "BUTHILFEAUSGABE", "?", 418, 0, 14, 12, Face::Help},
    {K::GroupBox, "GRUPPE2", "", 218, 7, 214, 192, Face::Header},
    {K::ComboBox, "DATFORMZIEL", "", 221, 14, 208, 87, Face::Field},
    {K::SingleLineEdit, "NACHKOMMAANZAHL", "", 221, 29, 13, 10, Face::Field, Entry::OneDigit, 1},
    {K::FixedText, "TEXT3", "Anzahl der Nachkommastellen vorgeben", 237, 29, 192, 10, Face::Header},
    {K::CheckBox, "NACHKOMMAAUTO", "Anzahl Nachkommastellen automatisch", 221, 39, 208, 10, Face::Header},
    {K::CheckBox, "NACHKOMMAOPT", "Anzahl Nachkommastellen maximal", 221, 49, 208, 10, Face::Header},
    {K::CheckBox, "SEPARATORZIEL", "Koordinaten mit Separator schreiben", 221, 59, 208, 9, Face::Header},
    {K::SingleLineEdit, "SEPARATORZIELWERT", "", 221, 68, 13, 10, Face::Field, Entry::OneCharacter, 1},
    {K::FixedText, "TEXT4", "Separator f\xC3\xBCr die Zielkoordinaten", 237, 68, 192, 10, Face::Header},
    {K::CheckBox, "DATEIERWEITERN", "Datei um neue Datens\xC3\xA4tze erweitern", 221, 78, 208, 10, Face::Header},
    {K::CheckBox, "NULLFUEHREND", "F\xC3\xBChrende Leerzeichen in Nullen wandeln", 221, 88, 208, 10, Face::Header},
    {K::CheckBox, "QUELLUNDZIEL", "Quellkoordinaten in die Datei schreiben", 221, 98, 208, 10, Face::Header},
    {K::CheckBox, "SCHREIBEFEHLER", "Fehlermeldungen in die Datei schreiben", 221, 108, 208, 10, Face::Header},
    {K::CheckBox, "TEXTUEBERNAHME", "F\xC3\xBChrenden und anh\xC3\xA4ngendenText kopieren", 221, 118, 208, 10, Face::Header},
    {K::CheckBox, "FILTERUEBERNAHME", "Ausgefilterte Zeilen in die Datei kopieren", 221, 128, 208, 9, Face::Header},
    {K::CheckBox, "FELDUEBERNAHME", "Alle dBase- / CSV-Datenfelder kopieren", 221, 137, 208, 10, Face::Header},
    {K::CheckBox, "DEZIKOMMAZ", "Komma als Dezimaltrennzeichen verwenden", 221, 147, 208, 10, Face::Header},
    {K::CheckBox, "KOORDVERTAUSCHTZ", "E/N-Koordinaten vertauscht anordnen", 221, 157, 208, 10, Face::Header},
    {K::RadioButton, "PUNKTOBJEKT", "Koordinaten als Punkt-Objekte (waypoints / points)", 221, 167, 208, 10, Face::Header},
    {K::RadioButton, "LINIENOBJEKT", "Koordinaten als Linien-Objekt (track / line)", 221, 177, 208, 10, Face::Header},
    {K::RadioButton, "POLYGONOBJEKT", "Koord. als geschlossenes Polygon-Objekt (polygon)", 221, 187, 208, 9, Face::Header},
    {K::PushButton, "BUTZARUZIZI", "Zaruzizi", 218, 201, 214, 87, Face::Header},
    {K::FixedText, "TEXTGRUPPE4", "Aktive Eingabedatei", 2, 290, 212, 9, Face::Header},
    {K::GroupBox, "GRUPPE4", "", 2, 295, 214, 42, Face::Header},
    {K::PushButton, "BUTDATEINAMEOEFFNENQ", "Eingabedatei \xC3\xB6" "ffnen", 5, 302, 101, 15, Face::Header},
    {K::PushButton, "BUTEDITQUELLDATEI", "Eingabedatei ansehen", 112, 302, 101, 15, Face::Header},
    {K::SingleLineEdit, "DATEINAMEQ", "", 5, 320, 208, 12, Face::Help, Entry::ReadOnly},
    {K::FixedText, "TEXTGRUPPE5", "Aktive Ausgabedatei", 218, 290, 212, 9, Face::Header},
    {K::GroupBox, "GRUPPE5", "", 218, 295, 214, 42, Face::Header},
    {K::PushButton, "BUTDATEINAMEOEFFNENZ", "Ausgabedatei \xC3\xB6" "ffnen", 221, 302, 101, 15, Face::Header},
    {K::PushButton, "BUTEDITZIELDATEI", "Ausgabedatei ansehen", 328, 302, 101, 15, Face::Header},
    {K::SingleLineEdit, "DATEINAMEZ", "", 221, 320, 208, 12, Face::Help, Entry::ReadOnly},
    {K::PushButton, "BUTDATEISTANDARD", "Dateien schlie\xC3\x9F" "en", 2, 339, 72, 15, Face::Field},
    {K::PushButton, "BUTSTANDARD", "Grundeinstellung", 77, 339, 75, 15, Face::Field},
    {K::PushButton, "BUTKONFIGURATION", "Einstellung sichern / laden", 154, 339, 96, 15, Face::Field},
    {K::PushButton, "BUTBERECHNEN", "Berechnen", 253, 339, 72, 15, Face::Header},
    {K::PushButton, "BUTHILFE", "Hilfe", 328, 339, 34, 15, Face::Field},
    {K::PushButton, "BUTBEENDEN", "Fenster schlie\xC3\x9F" "en", 365, 339, 67, 15, Face::Field},
}};
// clang-format on

constexpr std::array<const char*, 20> kEditFields{"ZEICHENXANZAHL",
                                                  "ZEICHENYANZAHL",
                                                  "ZEICHENZANZAHL",
                                                  "NACHKOMMAANZAHL",
                                                  "LESEPOSITION",
                                                  "SEPARATORQUELLWERT",
                                                  "PUNKTBEZPOS",
                                                  "PUNKTBESPOS",
                                                  "SEPARATORZIELWERT",
                                                  "ZEILENUEBERLESEN",
                                                  "WORTSELEKT1",
                                                  "WORTSELEKT2",
                                                  "WORTSELEKT3",
                                                  "WORTFILTER1",
                                                  "WORTFILTER2",
                                                  "WORTFILTER3",
                                                  "XMIN",
                                                  "XMAX",
                                                  "YMIN",
                                                  "YMAX"};

// The place of a row is the group number that pressRadio takes and the index into radioGroups_.
// The nullptr entries pad the groups of two and have to be skipped by each loop over a row.
constexpr std::array<std::array<const char*, 3>, 3> kRadioGroups{{
    {"WORTFILTERODER", "WORTFILTERUND", nullptr},
    {"WORTSELEKTODER", "WORTSELEKTUND", nullptr},
    {"PUNKTOBJEKT", "LINIENOBJEKT", "POLYGONOBJEKT"},
}};
// Row of the object kind in kRadioGroups; the two word groups are addressed by their plain numbers
// 0 and 1.
constexpr int kObjectGroup = 2;

// Places of the dialog's texts in ATEXTE_. The filter names from 11 on are reached by adding to
// kTextFirstFilter, so they have to stay in the order of kFormatFilters.
constexpr int kTextDefaultsQuestion = 2;
constexpr int kTextOwnExtension = 3;
constexpr int kTextLoadTitle = 4;
constexpr int kTextFilterKnd = 5;
constexpr int kTextFilterAll = 6;
constexpr int kTextCannotOpen = 7;
constexpr int kTextNotKnd = 8;
constexpr int kTextSaveTitle = 9;
constexpr int kTextSourceTitle = 10;
constexpr int kTextFirstFilter = 11;
constexpr int kTextKmlFilter = 17;
constexpr int kTextTargetTitle = 18;
constexpr int kTextTargetStem = 19;
constexpr int kTextCloseFilesQuestion = 20;
constexpr int kTextGpxFilter = 21;
constexpr int kTextFilterHint = 22;
constexpr int kTextSeparatorIsDecimalMark = 23;
constexpr int kTextSeparatorHoldsDigit = 24;
constexpr int kTextBoundNotANumber = 25;
// The limits of the value window in the order their names are numbered.
constexpr std::array<std::string_view, 4> kBoundFields{"XMIN", "XMAX", "YMIN", "YMAX"};

// Takes off blanks at both ends and leaves tabs alone. For "  12 " the first other character is at
// 2 and the last at 3, so 3 - 2 + 1 = 2 characters are kept: "12". A text of blanks gives an empty
// string, tested first because the length could not be worked out from npos.
std::string trimmedBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
// The shell's text that names a settings file it could not write.
constexpr int kListBrush = 3;
// Brush numbers count from 1 while app::gPinsel counts from 0, so FARBENNEU subtracts 1: brush 2
// is element 1.
constexpr int kFileBrush = 2;

// Text colour of the group boxes and their headings, set through the palette in the constructor.
const QColor kGroupTextColour(0, 0, 128);

// Shared identity of the dialog: its section holds the remembered file extensions in the settings
// file, and its class name finds the format lists in the language file.
constexpr usersystems::ToolDialogInfo kInfo{
    "DLGDATEI", DLGDATEI::kKey, "vdm_FileConf", "DateiKonfFenster", "MENUE1_3_3", "a_dateiparameter", 1};

// The switch names every Face and has no default, so a compiler can warn when a new one is
// forgotten; the return behind it covers a value outside the enum.
QFont fontOf(Face face) {
  switch (face) {
    case Face::Header:
      return gui::makeFont("Arial", 8, true);
    case Face::Help:
      return gui::makeFont("Arial", 10, true);
    case Face::Field:
      return gui::makeFont("Arial", 8, false);
    case Face::Mark:
      return gui::makeFont("Courier New", 12, true);
  }
  return gui::makeFont("Arial", 8, false);
}

// A full one-character field takes the next key in place of its character.
class Overwrite : public QObject {
 public:
  using QObject::QObject;
  // Selects the old character and returns false, so that the key still reaches the field and
  // replaces the selection. With "5" in the field, pressing 7 gives "7"; without the selection the
  // maximum length of 1 would keep the "5". In a digit field a letter is still turned down by the
  // validator.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys such as Backspace or Tab carry an unprintable character and arrow keys carry no text;
    // both must work as usual and select nothing here. An empty field has room for the key and
    // needs no selection.
    if (edit != nullptr && !key->text().isEmpty() && key->text().at(0).isPrint() && !edit->text().isEmpty()) {
      edit->selectAll();
    }
    return false;
  }
};

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of a UTF-8 umlaut can be where char is signed.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gives the lower-case extension without its dot: "/data/Punkte.TXT" becomes "txt". A dot before
// the last slash belongs to a folder, so "/a.b/punkte" gives an empty string, as does a name
// without any dot.
std::string extensionOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lowered(path.substr(dot + 1));
}

// Keeps the closing slash, so callers can append a mask or a file name directly. A path without a
// slash has no folder and gives an empty string.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Replaces one character by one blank, so the length stays the same and a "\r\n" pair turns into
// two blanks.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

// Turns kLayout into controls and then applies what the layout items do not carry: fonts, colours,
// input rules, radio groups and pictures. POSTINIT is called last, when the controls are complete.
DLGDATEI_VO::DLGDATEI_VO(gui::Window* owner) : ToolDialog(owner, kInfo) {
  gui::DialogLayout layout;
  layout.width = kWidthDlu;
  layout.height = kHeightDlu;
  layout.fontFamily = "MS Sans Serif";
  for (const ControlSpec& design : kLayout) {
    layout.items.push_back({design.kind, design.name, design.caption, design.x, design.y, design.width, design.height});
  }
  // The small help buttons are circles, the calculate button a round rectangle with its picture.
  const std::vector<gui::Control*> controls =
      gui::buildLayout(*this, layout,
                       graphics::formPushButtons({{"BUTHILFEEINGABE", graphics::kFormCircle},
                                                  {"BUTACHTUNG", graphics::kFormCircle},
                                                  {"BUTHILFEFILTER", graphics::kFormCircle},
                                                  {"BUTHILFEAUSGABE", graphics::kFormCircle},
                                                  {"BUTBERECHNEN", graphics::kFormRoundRectMax}}));
  // The cast gives null both for a missing control and for one of another class; in either case
  // the button simply stays without its picture.
  if (auto* calculate = dynamic_cast<graphics::GFORMPUSHBUTTON*>(FindControl("BUTBERECHNEN"))) {
    calculate->SetImage(controls::BMPPISPIRALE().toImage());
    calculate->SetStyle(graphics::kStyleBitmap, true);
    calculate->SETSTRETCH(false, false, false);
  }
  // One filter object serves all one-character fields because it keeps no state of its own. The
  // dialog is its parent and deletes it.
  auto* overwrite = new Overwrite(this);
  // Depends on buildLayout returning one control for each layout item and in the same order;
  // otherwise a control would be dressed with the row of another.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    gui::Control* control = controls[i];
    const ControlSpec& design = kLayout[i];
    const std::string name = design.name;
    control->SetFont(fontOf(design.face));
    // rfind with position 0 tests for a prefix. "TEXTGRUPPE1" and "GRUPPE1" match, while an
    // ordinary label such as "TEXT5" does not and keeps its colour.
    if (name.rfind("TEXTGRUPPE", 0) == 0 || name.rfind("GRUPPE", 0) == 0) {
      QPalette palette = control->Widget()->palette();
      palette.setColor(QPalette::WindowText, kGroupTextColour);
      control->Widget()->setPalette(palette);
    }
    // A radio button takes the focus by a click and is left out of the Tab order.
    if (design.kind == K::RadioButton) control->Widget()->setFocusPolicy(Qt::ClickFocus);
    if (auto* edit = dynamic_cast<QLineEdit*>(control->Widget())) {
      if (design.limit > 0) edit->setMaxLength(design.limit);
      if (design.entry == Entry::Digits || design.entry == Entry::OneDigit) {
        // The star admits an empty field, so the user can clear it. The validator limits the kind
        // of character, not the value; that is left to the correction made when the field is left.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      }
      if (design.entry == Entry::OneCharacter || design.entry == Entry::OneDigit) edit->installEventFilter(overwrite);
      if (design.entry == Entry::ReadOnly) edit->setReadOnly(true);
    }
  }
  // Radio buttons with the same parent exclude each other by default in Qt. Separate button groups
  // keep a choice for the filter words from releasing the one for the selection words or the
  // object kind.
  for (std::size_t g = 0; g < kRadioGroups.size(); ++g) {
    auto* group = new QButtonGroup(this);
    for (const char* name : kRadioGroups[g]) {
      if (name != nullptr) group->addButton(radio(name));
    }
    radioGroups_[g] = group;
  }
  // Without this control, or with one of another class, the picture is skipped.
  if (auto* picture = dynamic_cast<gui::PushButton*>(FindControl("BUTZARUZIZI")))
    picture->SetImage(controls::BMPZARUZIZI());
  SetResizable(false);
  SetCaption("");
  setObjectName("DLGDATEI_VO");
  POSTINIT();
}

// Connects the buttons with their handlers, collects the edit fields and finally fills the
// controls from the main window. The filling stands at the end because it needs the finished
// controls and leaves the dialog marked as saved.
DLGDATEI::DLGDATEI(gui::Window* owner) : DLGDATEI_VO(owner) {
  registerCommand("BUTSTANDARD", [this] { BUTSTANDARD(); });
  registerCommand("BUTDATEINAMEOEFFNENQ", [this] { BUTDATEINAMEOEFFNENQ(); });
  registerCommand("BUTDATEINAMEOEFFNENZ", [this] { BUTDATEINAMEOEFFNENZ(); });
  registerCommand("BUTDATEISTANDARD", [this] { BUTDATEISTANDARD(); });
  registerCommand("BUTBERECHNEN", [this] { BUTBERECHNEN(); });
  // The viewers show the files the main window holds, so a change made here goes there first.
  registerCommand("BUTEDITQUELLDATEI", [this] { viewFile(true); });
  registerCommand("BUTEDITZIELDATEI", [this] { viewFile(false); });
  // The settings dialog gets the current description and two callbacks: one saves under the
  // description it is given, the other loads and returns the description that then applies.
  registerCommand("BUTKONFIGURATION", [this] {
    app::openSettingsFileDialog(
        this, CKOMMENTAR_,
        {[this](const std::string& text) { PROKONFSICHERN(text); }, [this] { return PROKONFLADEN(); }});
  });
  registerCommand("BUTACHTUNG", [this] { gui::InfoBox(this, gProgTitel, ATEXTE_[kTextFilterHint]); });
  // Makes a handler for one topic. The pointer is captured by value, which holds because the
  // topics passed are string literals; the shell is looked up at the click, not at registration.
  const auto help = [](const char* topic) {
    return [topic] {
      if (app::gShell != nullptr) app::gShell->showHelp(topic);
    };
  };
  registerCommand("BUTHILFEEINGABE", help("a_Eingabe"));
  registerCommand("BUTHILFEFILTER", help("a_Filter"));
  registerCommand("BUTHILFEAUSGABE", help("a_Ausgabe"));
  std::vector<gui::Control*> edits;
  // AEINGABEFELDER_ has to keep the order of kEditFields: editTexts fills its array by that index,
  // and refuseBound finds the remembered text of a field by it.
  for (const char* name : kEditFields) {
    AEINGABEFELDER_.push_back(edit(name));
    edits.push_back(edit(name));
  }
  initFrame(edits);
  loadUserForms();
  UEBERNEHMEN();
}

// Reads back the extensions of the files chosen last, which the file dialogs offer as a filter of
// their own. Without a shell there is no settings file and both stay as they are.
void DLGDATEI::loadUserForms() {
  if (app::gShell == nullptr) return;
  const std::string file = app::gShell->settingsFile();
  const auto stored = [&file](const char* key) {
    std::string value = GETINISTRING(kInfo.section, key, file);
    // Both erasures also hold for a value without any text. If it is all blanks, find_first_not_of
    // gives npos and the whole value goes; on the empty rest npos + 1 wraps to 0, and erasing from
    // 0 does nothing. "  TXT " ends as "txt".
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return lowered(value);
  };
  CUSERFORMEIN_ = stored("UserFormEin");
  CUSERFORMAUS_ = stored("UserFormAus");
}

// An empty extension is not written, so an earlier entry in the settings file survives a session
// in which no file was chosen.
void DLGDATEI::saveUserForms() const {
  if (app::gShell == nullptr) return;
  const std::string file = app::gShell->settingsFile();
  bool written = true;
  // The write stands in front of "&& written", so the second entry is tried even after the first
  // has failed. Both failures end in a single message.
  if (!CUSERFORMEIN_.empty()) written = WRITEINISTRING(kInfo.section, "UserFormEin", CUSERFORMEIN_, file) && written;
  if (!CUSERFORMAUS_.empty()) written = WRITEINISTRING(kInfo.section, "UserFormAus", CUSERFORMAUS_, file) && written;
  if (!written) gui::ErrorBox(nullptr, app::gShell->texts()[app::kShellTextSettingsNotSaved] + "\n" + file, gProgTitel);
}

// The rows of the two format lists come from the language file, so they are filled again after the
// base class has changed the language.
void DLGDATEI::SPRACHE() {
  ToolDialog::SPRACHE();
  fillList("DATFORMQUELL", "DATFORMQ");
  fillList("DATFORMZIEL", "DATFORMZ");
}

// Gives the file names, the format lists and the calculate button their own colours and then
// leaves the rest to the base class. Each call changes one role and keeps the other roles of the
// widget's palette.
void DLGDATEI::FARBENNEU() {
  const auto paint = [this](const char* name, QPalette::ColorRole role, const QBrush& brush) {
    QWidget* widget = FindControl(name)->Widget();
    QPalette palette = widget->palette();
    palette.setBrush(role, brush);
    widget->setPalette(palette);
  };
  for (const char* name : {"DATEINAMEQ", "DATEINAMEZ"}) paint(name, QPalette::Base, app::gPinsel[kFileBrush - 1]);
  // The lists get their brush in two palette roles, Base and Button, so the colour holds whichever
  // of them the style draws a part with.
  for (const char* name : {"DATFORMQUELL", "DATFORMZIEL"}) {
    paint(name, QPalette::Base, app::gPinsel[kListBrush - 1]);
    paint(name, QPalette::Button, app::gPinsel[kListBrush - 1]);
  }
  // The calculate button starts from the colour the background gradient starts from.
  paint("BUTBERECHNEN", QPalette::Button, QBrush(app::gFarben[3]));
  ToolDialog::FARBENNEU();
}

// Replaces the rows of a format list. The key is what the user reads, the value the
// language-independent code that listCode and selectCode work with.
void DLGDATEI::fillList(const char* name, const char* listName) {
  gui::ComboBox* box = list(name);
  // Has to be read before FillUsing replaces the rows. Rows count from 1, and 0 means that nothing
  // was chosen, so the row is chosen again only from 1 up to the new count.
  const int selected = box->CurrentItemNo();
  std::vector<std::pair<std::string, gui::ItemValue>> rows;
  for (const IniPair& row : GETSPRACHFILELIST(kInfo.className, listName)) rows.emplace_back(row.key, row.value);
  box->FillUsing(rows);
  // The row is kept by its place, so a language without a code keeps the user's choice.
  if (selected > 0 && selected <= box->ItemCount()) box->SelectItem(selected);
}

// Gives the code of the chosen row, or an empty string when the row's value is not a text. An
// empty code matches no format in filterIndexOf, which then returns 0.
std::string DLGDATEI::listCode(const char* name) const {
  const gui::ItemValue value = list(name)->CurrentValue();
  const std::string* code = std::get_if<std::string>(&value);
  return code != nullptr ? *code : std::string();
}

// Counterpart of listCode: looks for the row by its code, so the wording of the current language
// does not matter.
void DLGDATEI::selectCode(const char* name, const std::string& code) {
  gui::ComboBox* box = list(name);
  box->SelectItem(box->FindItemValue(gui::ItemValue(code)));
}

// Presses one button of a group and releases its others; with nullptr none stays pressed. An
// exclusive QButtonGroup does not let its pressed button be released, so exclusivity is switched
// off for the loop.
void DLGDATEI::pressRadio(int group, const char* name) {
  // Released all at once only outside an exclusive group.
  radioGroups_[static_cast<std::size_t>(group)]->setExclusive(false);
  for (const char* member : kRadioGroups[static_cast<std::size_t>(group)]) {
    if (member != nullptr) radio(member)->SetChecked(name != nullptr && std::string(member) == name);
  }
  // Without this the user could press several buttons of the group at once.
  radioGroups_[static_cast<std::size_t>(group)]->setExclusive(true);
}

// Fills all controls from the main window's settings, overwriting whatever was typed and not yet
// handed over. Without a main window nothing changes.
void DLGDATEI::UEBERNEHMEN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  const mainwindow::FileSettings f = w->fileSettings();
  selectCode("DATFORMQUELL", f.sourceFormat);
  // Serves both word groups, whose control names differ just in their stem. It first resets tick,
  // fields and and/or choice, so no old word remains when fewer are stored.
  const auto words = [this](const char* stem, const mainwindow::LineWords& stored) {
    const std::string s(stem);
    check(s + "AKTIV")->SetChecked(false);
    for (int i = 1; i <= 3; ++i) edit(s + std::to_string(i))->SetTextValue("");
    pressRadio(s == "WORTFILTER" ? 0 : 1, stored.all ? (s == "WORTFILTER" ? "WORTFILTERUND" : "WORTSELEKTUND")
                                                     : (s == "WORTFILTER" ? "WORTFILTERODER" : "WORTSELEKTODER"));
    // Without stored words the tick stays off, even if the settings call the group active.
    if (stored.count <= 0) return;
    check(s + "AKTIV")->SetChecked(stored.active);
    // The dialog has three fields, so a larger count is cut: with a count of 5 the fields 1 to 3
    // are filled and the rest is not read.
    for (int i = 1; i <= std::min(stored.count, 3); ++i) {
      edit(s + std::to_string(i))->SetTextValue(stored.words[static_cast<std::size_t>(i - 1)]);
    }
  };
  words("WORTFILTER", f.filterWords);
  words("WORTSELEKT", f.selectWords);
  // Shows a width from 2 to 20 and leaves the field empty for any other. SPEICHERN turns an empty
  // field into 99, which lies outside that range and comes back here as an empty field.
  const auto count = [](int value) { return value < 2 || value > 20 ? std::string() : std::to_string(value); };
  check("ZEILENUNAB")->SetChecked(f.acrossLines);
  edit("LESEPOSITION")->SetTextValue(std::to_string(f.readPosition));
  // A position of 0 is shown as an empty field rather than as a digit; the description's position
  // below is treated alike.
  edit("PUNKTBEZPOS")->SetTextValue(f.pointNamePosition == 0 ? std::string() : std::to_string(f.pointNamePosition));
  edit("PUNKTBESPOS")
      ->SetTextValue(f.pointDescriptionPosition == 0 ? std::string() : std::to_string(f.pointDescriptionPosition));
  edit("ZEICHENXANZAHL")->SetTextValue(count(f.widthX));
  edit("ZEICHENYANZAHL")->SetTextValue(count(f.widthY));
  edit("ZEICHENZANZAHL")->SetTextValue(count(f.widthH));
  edit("ZEILENUEBERLESEN")->SetTextValue(std::to_string(f.headerLines));
  check("SEPARATORQUELL")->SetChecked(f.sourceBySeparator);
  // The field shows a form made by separatorShown; SPEICHERN has to go back through
  // separatorStored and must not take the shown text as the separator.
  edit("SEPARATORQUELLWERT")->SetTextValue(separatorShown(f.sourceSeparator));
  check("FUEHRLEERZINKL")->SetChecked(f.leadingBlanksInField);
  check("DEZIKOMMAQ")->SetChecked(f.decimalCommaSource);
  check("KOORDVERTAUSCHTQ")->SetChecked(f.swappedSource);
  check("LEERZEILEAKTIV")->SetChecked(f.dropEmptyLines);
  check("WERTBESCHRAENKEN")->SetChecked(f.valueWindow);
  edit("XMIN")->SetTextValue(f.xMin);
  edit("XMAX")->SetTextValue(f.xMax);
  edit("YMIN")->SetTextValue(f.yMin);
  edit("YMAX")->SetTextValue(f.yMax);
  selectCode("DATFORMZIEL", f.targetFormat);
  edit("NACHKOMMAANZAHL")->SetTextValue(std::to_string(f.decimals));
  check("NACHKOMMAAUTO")->SetChecked(f.decimalsAuto);
  check("NACHKOMMAOPT")->SetChecked(f.decimalsMax);
  check("SEPARATORZIEL")->SetChecked(f.targetBySeparator);
  edit("SEPARATORZIELWERT")->SetTextValue(separatorShown(f.targetSeparator));
  check("DATEIERWEITERN")->SetChecked(f.extendTarget);
  check("NULLFUEHREND")->SetChecked(f.leadingZeros);
  check("QUELLUNDZIEL")->SetChecked(f.sourceAndTarget);
  check("SCHREIBEFEHLER")->SetChecked(f.errorsIntoTarget);
  check("TEXTUEBERNAHME")->SetChecked(f.textTakeOver);
  check("FILTERUEBERNAHME")->SetChecked(f.filterTakeOver);
  check("FELDUEBERNAHME")->SetChecked(f.fieldTakeOver);
  check("DEZIKOMMAZ")->SetChecked(f.decimalCommaTarget);
  check("KOORDVERTAUSCHTZ")->SetChecked(f.swappedTarget);
  const std::string& object = f.shapeObject;
  // A code other than P, L or Y presses none of the three, and SPEICHERN then writes an empty
  // code, so the state survives the way there and back.
  pressRadio(kObjectGroup, object == "P"   ? "PUNKTOBJEKT"
                           : object == "L" ? "LINIENOBJEKT"
                           : object == "Y" ? "POLYGONOBJEKT"
                                           : nullptr);
  // The description has no control in this dialog. It is kept here so that SPEICHERN can return it
  // unchanged with the other settings.
  CKOMMENTAR_ = f.comment;
  UEBERNEHMDATEIEN();
  ANPASSEN();
  // Set after the filling, so that a handler running because of a changed control cannot leave the
  // dialog marked as changed: controls and main window now agree.
  LGESPEICHERT_ = true;
}

// Collects the controls into a fresh structure and hands it over in one call, so a setting left
// out here would reach the main window with its default value. It reads the fields as they stand;
// a field still being edited has to be finished first.
void DLGDATEI::SPEICHERN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  mainwindow::FileSettings f;
  f.sourceFormat = listCode("DATFORMQUELL");
  const auto words = [this](const std::string& stem) {
    mainwindow::LineWords stored;
    stored.active = check(stem + "AKTIV")->Checked();
    stored.all = radio(stem + "UND")->Checked();
    // Words count from the first field on; a gap ends them.
    for (int i = 0; i < 3; ++i) {
      const std::string text = edit(stem + std::to_string(i + 1))->TextValue();
      // With "A", a blank field and "C" the loop stores "A" with a count of 1 and stops, so "C" is
      // not handed over. correctGroup packs the words when a field is left.
      if (text.find_first_not_of(' ') == std::string::npos) break;
      // The word is stored with its blanks; they were only looked past to see whether the field
      // holds anything.
      stored.words[static_cast<std::size_t>(i)] = text;
      stored.count = i + 1;
    }
    return stored;
  };
  f.filterWords = words("WORTFILTER");
  f.selectWords = words("WORTSELEKT");
  // An empty width must differ from a typed one, so it is stored as 99. The shown range ends at
  // 20, which makes UEBERNEHMEN display it as empty again.
  const auto count = [this](const char* name) {
    const std::string text = edit(name)->TextValue();
    return text.find_first_not_of(' ') == std::string::npos ? 99 : wordValue(text);
  };
  // Limits are handed over as text without outer blanks. A field of blanks becomes an empty
  // string.
  const auto trimmed = [this](const char* name) {
    std::string text = edit(name)->TextValue();
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  f.acrossLines = check("ZEILENUNAB")->Checked();
  f.sourceBySeparator = check("SEPARATORQUELL")->Checked();
  f.sourceSeparator = separatorStored(edit("SEPARATORQUELLWERT")->TextValue());
  f.readPosition = wordValue(edit("LESEPOSITION")->TextValue());
  f.pointNamePosition = wordValue(edit("PUNKTBEZPOS")->TextValue());
  f.pointDescriptionPosition = wordValue(edit("PUNKTBESPOS")->TextValue());
  f.widthX = count("ZEICHENXANZAHL");
  f.widthY = count("ZEICHENYANZAHL");
  f.widthH = count("ZEICHENZANZAHL");
  f.leadingBlanksInField = check("FUEHRLEERZINKL")->Checked();
  f.decimalCommaSource = check("DEZIKOMMAQ")->Checked();
  f.swappedSource = check("KOORDVERTAUSCHTQ")->Checked();
  f.headerLines = wordValue(edit("ZEILENUEBERLESEN")->TextValue());
  f.dropEmptyLines = check("LEERZEILEAKTIV")->Checked();
  f.valueWindow = check("WERTBESCHRAENKEN")->Checked();
  f.xMin = trimmed("XMIN");
  f.xMax = trimmed("XMAX");
  f.yMin = trimmed("YMIN");
  f.yMax = trimmed("YMAX");
  f.targetFormat = listCode("DATFORMZIEL");
  f.decimals = wordValue(edit("NACHKOMMAANZAHL")->TextValue());
  f.decimalsAuto = check("NACHKOMMAAUTO")->Checked();
  f.decimalsMax = check("NACHKOMMAOPT")->Checked();
  f.targetBySeparator = check("SEPARATORZIEL")->Checked();
  f.targetSeparator = separatorStored(edit("SEPARATORZIELWERT")->TextValue());
  f.extendTarget = check("DATEIERWEITERN")->Checked();
  f.leadingZeros = check("NULLFUEHREND")->Checked();
  f.sourceAndTarget = check("QUELLUNDZIEL")->Checked();
  f.errorsIntoTarget = check("SCHREIBEFEHLER")->Checked();
  f.textTakeOver = check("TEXTUEBERNAHME")->Checked();
  f.filterTakeOver = check("FILTERUEBERNAHME")->Checked();
  f.fieldTakeOver = check("FELDUEBERNAHME")->Checked();
  f.decimalCommaTarget = check("DEZIKOMMAZ")->Checked();
  f.swappedTarget = check("KOORDVERTAUSCHTZ")->Checked();
  // The three buttons exclude each other, so the order of the tests does not matter; with none
  // pressed the code is empty.
  f.shapeObject = radio("PUNKTOBJEKT")->Checked()     ? "P"
                  : radio("LINIENOBJEKT")->Checked()  ? "L"
                  : radio("POLYGONOBJEKT")->Checked() ? "Y"
                                                      : "";
  f.comment = CKOMMENTAR_;
  w->setFileSettings(f);
  // Reached after the hand-over alone. Without a main window the method returns early and the
  // changes stay marked as not saved.
  LGESPEICHERT_ = true;
}

// Enables or disables the controls of both sides by asking controlEnabled about each name. It
// reads the current lists and ticks, so it has to follow each change to one of the inputs gathered
// here.
void DLGDATEI::ANPASSEN() {
  EnablingInputs in;
  in.source = listCode("DATFORMQUELL");
  in.target = listCode("DATFORMZIEL");
  in.bySeparator = check("SEPARATORQUELL")->Checked();
  in.acrossLines = check("ZEILENUNAB")->Checked();
  // A fixed number of decimals applies when neither automatic nor maximal is ticked; one tick is
  // enough to make this false.
  in.fixedDecimals = !check("NACHKOMMAAUTO")->Checked() && !check("NACHKOMMAOPT")->Checked();
  const auto apply = [this, &in](const char* name) {
    gui::Control* control = FindControl(name);
    if (controlEnabled(name, in)) {
      control->Enable();
    } else {
      control->Disable();
    }
  };
  for (const char* name : kSourceSideControls) apply(name);
  for (const char* name : kTargetSideControls) apply(name);
}

// Takes the names from the main window, which holds the valid ones; the two fields here are
// read-only copies.
void DLGDATEI::UEBERNEHMDATEIEN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr) return;
  const mainwindow::FileNames names = w->fileNames();
  edit("DATEINAMEQ")->SetTextValue(names.source);
  edit("DATEINAMEZ")->SetTextValue(names.target);
}

// Sees clicks on check boxes and radio buttons alike. A tick can change which controls are usable,
// so it runs ANPASSEN; no radio button is among the inputs of ANPASSEN, so for them marking the
// change is enough.
void DLGDATEI::BUTTONCLICK(const gui::ControlEvent& event) {
  DLGDATEI_VO::BUTTONCLICK(event);
  if (auto* box = dynamic_cast<gui::CheckBox*>(event.control)) {
    // Automatic and maximal decimals exclude each other.
    if (event.name == "NACHKOMMAAUTO" && box->Checked()) check("NACHKOMMAOPT")->SetChecked(false);
    // The exclusion comes before ANPASSEN, which reads both ticks. Unticking both is allowed and
    // brings back the fixed number of decimals.
    if (event.name == "NACHKOMMAOPT" && box->Checked()) check("NACHKOMMAAUTO")->SetChecked(false);
    ANPASSEN();
    LGESPEICHERT_ = false;
    // These two ticks take part in the judgement of the source separator: one makes the comma a
    // decimal mark, the other puts the separator to use for text files.
    if (event.name == "DEZIKOMMAQ" || event.name == "SEPARATORQUELL") sayRefusedSeparator();
  } else if (dynamic_cast<gui::RadioButton*>(event.control) != nullptr) {
    LGESPEICHERT_ = false;
  }
}

// Either list can change which controls are usable. The separator is judged again just for the
// source list, since the target format plays no part in it.
void DLGDATEI::LISTBOXSELECT(const gui::ControlEvent& event) {
  DLGDATEI_VO::LISTBOXSELECT(event);
  ANPASSEN();
  LGESPEICHERT_ = false;
  if (event.name == "DATFORMQUELL") sayRefusedSeparator();
}

// Snapshot of all fields in the order of kEditFields. It indexes AEINGABEFELDER_ directly and so
// must not run before the constructor has filled it or after BEENDEN has emptied it.
std::array<std::string, 20> DLGDATEI::editTexts() const {
  std::array<std::string, 20> texts;
  for (std::size_t i = 0; i < kEditFields.size(); ++i) texts[i] = AEINGABEFELDER_[i]->TextValue();
  return texts;
}

// Corrects one field by its name and writes it back just when the text differs, so an accepted
// entry is left untouched.
void DLGDATEI::correctText(gui::SingleLineEdit& field) {
  const std::string text = field.TextValue();
  const std::string corrected = correctedField(field.Name(), text);
  if (corrected != text) field.SetTextValue(corrected);
}

// Applies the rules that span several fields. The name of one member is enough: "WORTFILTER1"
// treats all three filter words, "XMIN" the pair of E limits. A name outside these groups passes
// through both loops without effect.
void DLGDATEI::correctGroup(const std::string& name) {
  for (const char* stem : {"WORTFILTER", "WORTSELEKT"}) {
    if (name.rfind(stem, 0) != 0) continue;
    std::array<std::string, 3> words;
    for (int i = 0; i < 3; ++i) words[static_cast<std::size_t>(i)] = edit(stem + std::to_string(i + 1))->TextValue();
    const std::array<std::string, 3> before = words;
    // Works on copies, so the fields are written just when the packing changed something.
    // SPEICHERN stops at the first blank field, so a word behind a gap would otherwise be lost.
    packWords(words);
    if (words == before) continue;
    for (int i = 0; i < 3; ++i) edit(stem + std::to_string(i + 1))->SetTextValue(words[static_cast<std::size_t>(i)]);
  }
  for (const auto& [low, high] : {std::pair{"XMIN", "XMAX"}, std::pair{"YMIN", "YMAX"}}) {
    if (name != low && name != high) continue;
    std::string minimum = edit(low)->TextValue();
    std::string maximum = edit(high)->TextValue();
    orderLimits(minimum, maximum);
    // An exchange changes the lower limit, so comparing that one tells whether to write. If
    // orderLimits exchanges 10 and 5, the minimum changes from "10" to "5" and both fields are
    // written; otherwise neither is.
    if (minimum == edit(low)->TextValue()) continue;
    edit(low)->SetTextValue(minimum);
    edit(high)->SetTextValue(maximum);
  }
}

// On entry it remembers the texts of all fields; on leaving it checks, corrects and compares with
// them. Just a real difference marks the dialog as changed, so walking through the fields with Tab
// has no effect on LGESPEICHERT_.
void DLGDATEI::EDITFOCUSCHANGE(const gui::EditFocusEvent& event) {
  DLGDATEI_VO::EDITFOCUSCHANGE(event);
  if (!IsVisible() || event.control == nullptr) return;
  // Leaves out edits that are not settings, such as the read-only file names. After BEENDEN has
  // emptied the list no field is found, so focus changes during closing end here.
  if (std::find(AEINGABEFELDER_.begin(), AEINGABEFELDER_.end(), event.control) == AEINGABEFELDER_.end()) return;
  if (event.gotFocus) {
    remembered_ = editTexts();
    return;
  }
  auto* field = dynamic_cast<gui::SingleLineEdit*>(event.control);
  // Comes before the corrections, so the message quotes what the user typed. The old text is back
  // in the field by then, which is why nothing is marked as changed.
  if (refuseBound(*field)) return;
  correctText(*field);
  correctGroup(field->Name());
  // A correction that moves a word or exchanges two limits changes another field: it counts too.
  if (editTexts() == remembered_) return;
  // Renewed so that a second loss of focus without new typing is not taken for another change.
  remembered_ = editTexts();
  ANPASSEN();
  LGESPEICHERT_ = false;
  if (field->Name() == "SEPARATORQUELLWERT") sayRefusedSeparator();
}

// Reports a limit that is no usable number, puts the earlier text back and returns true; in any
// other case it returns false and leaves the field alone. It depends on remembered_ having been
// filled when the field got the focus.
bool DLGDATEI::refuseBound(gui::SingleLineEdit& field) {
  const std::string typed = field.TextValue();
  const std::optional<FieldNumber> refused = boundRefused(field.Name(), typed);
  if (!refused) return false;
  // The limit keeps the text it had when the user entered it: a bound that is no number would
  // drop or keep points by a number nobody typed.
  const auto at = std::find(kEditFields.begin(), kEditFields.end(), field.Name());
  // Two different positions of the same field: index counts in all edit fields, bound among the
  // four limits. For YMIN they are 18 and 2. A refusal has to concern one of the four limits, as
  // any other name would give bound 4, beyond their names.
  const std::size_t index = static_cast<std::size_t>(at - kEditFields.begin());
  const std::size_t bound = static_cast<std::size_t>(std::find(kBoundFields.begin(), kBoundFields.end(), field.Name()) -
                                                     kBoundFields.begin());
  const NumberedTexts words = mainwindow::fieldTexts();
  showError(mainwindow::refusalMessage(ATEXTE_[kTextBoundNotANumber],
                                       words[mainwindow::kTextBoundNames + static_cast<int>(bound)],
                                       trimmedBlanks(typed), refused->refusal));
  // The text from the moment of entry, not the last accepted keystroke. It is written after the
  // message has been built from the typed text.
  field.SetTextValue(remembered_[index]);
  return true;
}

// Warns about a separator that cannot work with the chosen source format; it changes neither the
// field nor LGESPEICHERT_. Callers use it after each change that can affect the answer.
void DLGDATEI::sayRefusedSeparator() const {
  const std::string code = listCode("DATFORMQUELL");
  const bool csv = code == "CSV";
  // Any code but the other formats' reads a text source.
  const bool text = code != "CSV" && code != "DBF" && code != "SHP" && code != "GEN";
  // A CSV source needs its separator in any case, a text source just when it is read by separator.
  // For DBF, SHP and GEN the field has no bearing and nothing is said.
  if (!csv && !(text && check("SEPARATORQUELL")->Checked())) return;
  const std::string separator = separatorStored(edit("SEPARATORQUELLWERT")->TextValue());
  const filetrans::SeparatorRefusal why = filetrans::separatorRefusal(separator, check("DEZIKOMMAQ")->Checked(), csv);
  if (why == filetrans::SeparatorRefusal::None) return;
  // The refusal picks the text: one for a digit as separator, the other for every remaining
  // reason. separatorNamed then puts the separator into it.
  showError(filetrans::separatorNamed(
      ATEXTE_[why == filetrans::SeparatorRefusal::Digit ? kTextSeparatorHoldsDigit : kTextSeparatorIsDecimalMark],
      separator));
}

// The close button is a convenient target because it is no edit field itself. The loss of focus
// runs EDITFOCUSCHANGE, which can change texts and clear LGESPEICHERT_, so callers test that flag
// afterwards.
void DLGDATEI::finishEditing() {
  // Moving the focus away ends the edit that had it, which corrects its text first.
  if (gui::Control* close = FindControl("BUTBEENDEN")) close->SetFocus();
}

// Hands pending changes over when the user moves to another window, so the main window works with
// current settings. A hidden dialog has nothing being edited and is passed over.
void DLGDATEI::DEACTIVATE() {
  DLGDATEI_VO::DEACTIVATE();
  if (!IsVisible()) return;
  finishEditing();
  if (!LGESPEICHERT_) SPEICHERN();
}

// The order matters: the open edit is finished first, then the settings are handed over, and the
// field list is emptied after both have used it. The base class closes the dialog last.
void DLGDATEI::BEENDEN() {
  finishEditing();
  if (!LGESPEICHERT_) SPEICHERN();
  saveUserForms();
  AEINGABEFELDER_.clear();
  ToolDialog::BEENDEN();
}

// The main window resets its own settings and the dialog reads them back, so the default values
// are kept in one place. Changes not yet handed over are lost, hence the question first.
void DLGDATEI::BUTSTANDARD() {
  if (!gui::askYesNo(this, gProgTitel, ATEXTE_[kTextDefaultsQuestion])) return;
  if (mainwindow::gKoordTrans == nullptr) return;
  mainwindow::gKoordTrans->STANDARDDATEIPARA();
  UEBERNEHMEN();
}

// With neither file open there is nothing to close, so the user is not asked. Afterwards the
// fields show the names the main window still holds.
void DLGDATEI::BUTDATEISTANDARD() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr || (w->fileNames().source.empty() && w->fileNames().target.empty())) return;
  if (!gui::askYesNo(this, gProgTitel, ATEXTE_[kTextCloseFilesQuestion])) return;
  w->DEACTIVATEDATEIEN();
  UEBERNEHMDATEIEN();
}

// Starts the run by clicking the main window's own button, so both ways of starting it take the
// same path.
void DLGDATEI::BUTBERECHNEN() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr || w->OCCBUTBERECHNEN == nullptr) return;
  // The run reads the main window's fields: a change not yet handed over would be left out.
  finishEditing();
  if (!LGESPEICHERT_) SPEICHERN();
  // Visibility is asked for after the click because the dialog may have been hidden in the
  // meantime; raising it or giving it the focus would then be wrong.
  w->OCCBUTBERECHNEN->click();
  // The run brings the shell to the front; the dialog the user started it from stays over it.
  if (IsVisible()) app::bringToTop(*this);
  if (IsVisible()) SetFocus();
}

namespace {

// The file formats of the two lists: the code, the filter pattern and the extension a proposed
// target name gets. A format's filter is at its place in this table plus 2, behind the one of all files.
struct FormatFilter {
  // Compared with the codes from the format lists, so it has to be spelled exactly as their values
  // are.
  const char* code;
  // Several masks for one format are joined by a semicolon.
  const char* pattern;
  // Written with its dot, unlike the result of extensionOf, because it is appended directly to the
  // stem of the proposed name.
  const char* extension;
};
// The order carries meaning: it gives the filter index, the number of the filter's text and,
// through kSourceFormats, which formats can be read. A new entry in the middle shifts all three.
constexpr std::array<FormatFilter, 7> kFormatFilters{{{"TXT", "*.txt;*.dat", ".txt"},
                                                      {"CSV", "*.csv", ".csv"},
                                                      {"DBF", "*.dbf", ".dbf"},
                                                      {"SHP", "*.shp", ".shp"},
                                                      {"GEN", "*.gen", ".gen"},
                                                      {"KML", "*.kml", ".kml"},
                                                      {"GPX", "*.gpx", ".gpx"}}};
// The first five entries serve for input and output; KML and GPX behind them are offered for
// output alone.
constexpr std::size_t kSourceFormats = 5;

// The filter index of a format code among the first `formats` entries; 0 for another code.
int filterIndexOf(const std::string& code, std::size_t formats) {
  // The filter for all files has index 1, so entry 0 gets 2: "DBF" at place 2 gives 4. "KML" asked
  // for with the five source formats is not reached and gives 0.
  for (std::size_t i = 0; i < formats; ++i) {
    if (code == kFormatFilters[i].code) return static_cast<int>(i) + 2;
  }
  return 0;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. A path
// ending in a slash gives an empty name.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// An empty folder stays empty, since adding a slash would turn it into the root folder.
std::string withSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

// Builds the filter list of both file dialogs: all files first, then the formats, then the
// extension used last. That makes 7 entries for the source and 9 for the target. The index counts
// from 1 and has to agree with filterIndexOf.
void DLGDATEI::setFileFilters(gui::StandardFileDialog& dialog, std::size_t formats, const std::string& ownExtension,
                              int index) const {
  std::vector<std::string> patterns{"*.*"};
  std::vector<std::string> names{ATEXTE_[kTextFirstFilter]};
  // Entry i takes text 12 + i, so TXT has 12 and KML, at 5, has 17. GPX is the last of the table
  // and takes 21 instead; a source dialog stops at entry 4 and does not get that far.
  for (std::size_t i = 0; i < formats; ++i) {
    patterns.emplace_back(kFormatFilters[i].pattern);
    // KML has its text right behind the other formats', GPX has one of its own further on.
    names.push_back(
        ATEXTE_[i + 1 == kFormatFilters.size() ? kTextGpxFilter : kTextFirstFilter + 1 + static_cast<int>(i)]);
  }
  patterns.push_back("*." + ownExtension);
  names.push_back(ATEXTE_[kTextOwnExtension] + ": " + ownExtension);
  dialog.SetFilter(patterns, names, index);
}

// Lets the user choose the input file and passes it to the main window. While a run is active,
// shown by gDateiLaeuft, the source must not be exchanged, so the click has no effect.
void DLGDATEI::BUTDATEINAMEOEFFNENQ() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (gDateiLaeuft || w == nullptr) return;
  const int filter = filterIndexOf(listCode("DATFORMQUELL"), kSourceFormats);
  // Subtracting 2 undoes the offset of filterIndexOf and gives the place in the table again; it is
  // valid just for a filter above 0. Without a known format the dialog starts without a mask.
  const std::string mask = filter > 0 ? kFormatFilters[static_cast<std::size_t>(filter - 2)].pattern : "";
  const std::string held = w->fileNames().source;
  // Starts in the folder of the file already open, or in the default source folder when none is.
  const std::string folder = held.empty() ? app::gDateiPfadQ : folderOf(held);
  OPENSAVEDIALOG dialog(this, folder + mask, true);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[kTextSourceTitle]);
  // An unknown format falls back to index 1, the filter for all files.
  setFileFilters(dialog, kSourceFormats, CUSERFORMEIN_, filter > 0 ? filter : 1);
  dialog.SetInitialDirectory(folder);
  if (!dialog.SHOW()) return;
  // The choice can hold something other than a single path; then get_if gives null and the files
  // stay as they were.
  const FileChoice choice = dialog.FILENAME();
  const std::string* path = std::get_if<std::string>(&choice);
  if (path == nullptr || path->empty()) return;
  // The name keeps its case: the file system tells two spellings apart.
  w->ACTIVATEDATEIQ(*path);
  // Read back instead of using the chosen path, so the field and the remembered extension show
  // what the main window accepted.
  const std::string source = w->fileNames().source;
  edit("DATEINAMEQ")->SetTextValue(source);
  CUSERFORMEIN_ = extensionOf(source);
}

// Counterpart for the output file. It proposes a file name instead of a mask, knows all seven
// formats and lets the tick for extending a file decide about the overwrite question.
void DLGDATEI::BUTDATEINAMEOEFFNENZ() {
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (gDateiLaeuft || w == nullptr) return;
  const int filter = filterIndexOf(listCode("DATFORMZIEL"), kFormatFilters.size());
  const std::string held = w->fileNames().target;
  const std::string current = nameOf(held);
  // For a known format the proposal is the stem from the texts plus the format's extension, so it
  // does not repeat the name of the open file. Without a known format the current name is
  // proposed, which may be empty.
  const std::string proposal =
      filter > 0 ? ATEXTE_[kTextTargetStem] + kFormatFilters[static_cast<std::size_t>(filter - 2)].extension : current;
  // The default folder may lack its closing slash, which the proposal appended below needs;
  // folderOf already leaves one.
  const std::string folder = current.empty() ? withSlash(app::gDateiPfadZ) : folderOf(held);
  OPENSAVEDIALOG dialog(this, folder + proposal, false);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetStyle(gui::kOfnShowHelp, false);
  // Records appended to an existing file replace nothing: no question about overwriting it.
  dialog.SetStyle(gui::kOfnOverwritePrompt, !check("DATEIERWEITERN")->Checked());
  dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[kTextTargetTitle]);
  setFileFilters(dialog, kFormatFilters.size(), CUSERFORMAUS_, filter);
  dialog.SetInitialDirectory(folder);
  if (!dialog.SHOW()) return;
  const FileChoice choice = dialog.FILENAME();
  const std::string* path = std::get_if<std::string>(&choice);
  if (path == nullptr || path->empty()) return;
  // The main window refuses the source or the protocol file as target and then clears the name;
  // the field and the remembered extension follow what it kept. The name keeps its case.
  w->ACTIVATEDATEIZ(*path);
  const std::string target = w->fileNames().target;
  edit("DATEINAMEZ")->SetTextValue(target);
  CUSERFORMAUS_ = extensionOf(target);
}

// Does nothing when the message window does not exist, so an error is then dropped silently.
void DLGDATEI::showError(const std::string& text) const {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}

// Asks for the path of a settings file, to read with open and to write without it. An empty result
// means that the user cancelled or no single path came back, and callers take it as a reason to
// stop.
std::string DLGDATEI::chooseSettingsFile(bool open) {
  // One mask for both ways: the file system tells names apart by their case.
  const std::string mask = "*.knd";
  OPENSAVEDIALOG dialog(this, app::gPfadKonf + mask, open);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + ATEXTE_[open ? kTextLoadTitle : kTextSaveTitle]);
  // Index 1 preselects the filter for settings files; the one for all files stands second.
  dialog.SetFilter({mask, "*.*"}, {ATEXTE_[kTextFilterKnd], ATEXTE_[kTextFilterAll]}, 1);
  dialog.SetInitialDirectory(app::gPfadKonf);
  // A name typed without an extension gets the settings file's, so that the filter shows it again.
  if (!open) dialog.SetDefExt("knd");
  if (!dialog.SHOW()) return {};
  const FileChoice choice = dialog.FILENAME();
  const std::string* path = std::get_if<std::string>(&choice);
  return path != nullptr ? *path : std::string();
}

// Writes the current state of the controls to a settings file; the main window is not touched. A
// given path skips the file dialog.
void DLGDATEI::PROKONFSICHERN(const std::string& description, const std::string& given) {
  const std::string path = given.empty() ? chooseSettingsFile(false) : given;
  if (path.empty()) return;
  // Remembers the folder for the next file dialog, even if the writing below fails.
  app::gPfadKonf = folderOf(path);
  KndFile file;
  // A line break would shift every later line of the file.
  file.description = oneLine(description);
  // Line i of the file belongs to the control kKndControls names at i, and PROKONFLADEN reads by
  // the same order. Changing that list changes the meaning of existing files.
  for (std::size_t i = 0; i < kKndSettings; ++i) {
    const std::string name = kKndControls[i];
    std::string& line = file.settings[i];
    if (name == "DATFORMQUELL" || name == "DATFORMZIEL") {
      line = listCode(name.c_str());
    } else if (name == "PUNKTOBJEKT") {
      // One line stands for the three object buttons. With none pressed it says "P", so reading
      // the file back presses the button for points.
      line = radio("POLYGONOBJEKT")->Checked() ? "Y" : radio("LINIENOBJEKT")->Checked() ? "L" : "P";
    } else if (gui::CheckBox* box = check(name)) {
      // check and radio give null for a control of another kind, so the chain finds the kind by
      // trying; what is left over is an edit field.
      line = box->Checked() ? "T" : "F";
    } else if (gui::RadioButton* button = radio(name)) {
      line = button->Checked() ? "T" : "F";
    } else {
      line = edit(name)->TextValue();
      // An empty separator field is written as one blank, so the line is not empty.
      if (line.empty() && (name == "SEPARATORQUELLWERT" || name == "SEPARATORZIELWERT")) line = " ";
    }
  }
  // After a failed write the old description stays in force, as CKOMMENTAR_ is replaced just on
  // success.
  if (!writeKndFile(path, file)) {
    showError(path + ": " + ATEXTE_[kTextCannotOpen]);
    return;
  }
  // Takes the text with its line breaks replaced, so the dialog holds the same description as the
  // file.
  CKOMMENTAR_ = file.description;
}

// Loads a settings file into the controls, corrects it and hands it over at once. The description
// that applies afterwards is returned; after a cancelled choice or an unreadable file that is the
// old one, and no control has been changed.
std::string DLGDATEI::PROKONFLADEN(const std::string& given) {
  const std::string path = given.empty() ? chooseSettingsFile(true) : given;
  if (path.empty()) return CKOMMENTAR_;
  app::gPfadKonf = folderOf(path);
  usersystems::SettingsFileError error = usersystems::SettingsFileError::None;
  const std::optional<KndFile> file = readKndFile(path, error);
  if (!file) {
    // A file that ends too early and one with a wrong header have their own messages; any other
    // failure is reported as a file that cannot be opened.
    showError(path + ": " +
              (error == usersystems::SettingsFileError::Cut
                   ? usersystems::cutSettingsFileText()
                   : ATEXTE_[error == usersystems::SettingsFileError::WrongHeader ? kTextNotKnd : kTextCannotOpen]));
    return CKOMMENTAR_;
  }
  CKOMMENTAR_ = file->description;
  for (std::size_t i = 0; i < kKndSettings; ++i) {
    const std::string name = kKndControls[i];
    const std::string& line = file->settings[i];
    if (name == "DATFORMQUELL" || name == "DATFORMZIEL") {
      selectCode(name.c_str(), line);
    } else if (name == "PUNKTOBJEKT") {
      // A letter other than L or Y presses the button for points, so an object kind is chosen
      // after each load.
      pressRadio(kObjectGroup, line == "L" ? "LINIENOBJEKT" : line == "Y" ? "POLYGONOBJEKT" : "PUNKTOBJEKT");
    } else if (name == "WORTFILTERUND") {
      // The file holds the state of the "and" button alone, so its partner has to be pressed for
      // any value but "T". The branch stands before the general ones because the last of them
      // would treat this radio button as an edit field.
      pressRadio(0, line == "T" ? "WORTFILTERUND" : "WORTFILTERODER");
    } else if (name == "WORTSELEKTUND") {
      pressRadio(1, line == "T" ? "WORTSELEKTUND" : "WORTSELEKTODER");
    } else if (gui::CheckBox* box = check(name)) {
      // Anything but "T" counts as not ticked, including an empty line.
      box->SetChecked(line == "T");
    } else {
      edit(name)->SetTextValue(line);
    }
  }
  // A file edited by hand gets the corrections a typed value gets.
  for (gui::SingleLineEdit* field : AEINGABEFELDER_) correctText(*field);
  // One member stands for its group: these four names cover both sets of three words and both
  // pairs of limits.
  for (const char* group : {"WORTFILTER1", "WORTSELEKT1", "XMIN", "YMIN"}) correctGroup(group);
  ANPASSEN();
  // Unlike typed changes, a loaded file goes to the main window immediately, which also sets
  // LGESPEICHERT_. The separator is judged afterwards, so its message describes settings already
  // in force.
  SPEICHERN();
  sayRefusedSeparator();
  return CKOMMENTAR_;
}

// If the section has an "Ansicht" entry, the placement restored by the base class is kept. Without
// one the dialog moves above the shell's status bar so as not to cover it.
void DLGDATEI::PROFILLADEN() {
  usersystems::ToolDialog::PROFILLADEN();
  if (app::gShell == nullptr || !GETINISTRING(kInfo.section, "Ansicht", app::gShell->settingsFile()).empty()) return;
  const gui::StatusBar* bar = app::gShell->statusBar();
  if (bar != nullptr && bar->Widget() != nullptr) gui::STEPASIDE(*this, *bar->Widget(), {gui::Side::Above});
}

// Opens the viewer for the input or the output file and then moves this dialog away from it.
// Pending settings are handed over first, because the viewer works from the main window's state.
void DLGDATEI::viewFile(bool source) {
  if (!LGESPEICHERT_) SPEICHERN();
  mainwindow::DTAKOORDTRANS* w = mainwindow::gKoordTrans;
  if (w == nullptr || app::gShell == nullptr) return;
  if (source) {
    w->PRODATEIBEARBQUELL();
  } else {
    w->PRODATEIBEARBZIEL();
  }
  // The viewer stands in the shell, and the dialog, which the shell owns, in front of it: the
  // dialog steps aside from the viewer now in front of the shell's windows, once the viewer has
  // laid out its shown row, which may widen it. The viewer stays the shell's active window.
  const QPointer<DLGDATEI> alive(this);
  // Lets the viewer finish its layout before its size is used. Any handler may run meanwhile and
  // even delete this dialog or end the shell, so both are tested before a member is touched again.
  gui::App::ProcessEvents();
  if (alive == nullptr || app::gShell == nullptr) return;
  const std::string side = source ? "QUELL" : "ZIEL";
  // The file's kind decides which viewer opened, so all three names of the side are tried, for
  // example "TEXTQUELL", "DBASEQUELL" and "SHAPEQUELL" for the source.
  for (const char* kind : {"TEXT", "DBASE", "SHAPE"}) {
    gui::Window* viewer = app::gShell->WINGET(kind + side);
    QMdiSubWindow* sub = viewer != nullptr ? viewer->SubWindow() : nullptr;
    // The stacking order runs from bottom to top, so the last window is the one in front. A viewer
    // of the same side left open behind it is skipped; the list holds at least this window, which
    // lets constLast be used.
    if (sub == nullptr || sub->mdiArea() == nullptr ||
        sub->mdiArea()->subWindowList(QMdiArea::StackingOrder).constLast() != sub) {
      continue;
    }
    gui::STEPASIDE(*this, *sub, {gui::Side::Right, gui::Side::Left, gui::Side::Below, gui::Side::Above});
    app::bringToTop(*viewer);
  }
}

}  // namespace vdm::filedialog
