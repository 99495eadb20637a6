/*
 * Builds the text, protocol and dBase viewers on the common frame and opens them by registry key.
 * Each constructor adds its row from left to right, then the right-hand buttons from the edge
 * inwards, then the control that fills the rest, and finishInit triggers the first load. The text
 * viewers decode the file into an edit control, while the dBase viewers show a temporary copy
 * through a work area. The target variants differ from the source ones in their ViewerInfo and,
 * for dBase, in the names of copy and work area. A later showInViewer for the same key reuses the
 * registered window and reloads it.
 */
#include "viewers/viewers.h"

#include <QScrollBar>

#include <cstdio>
#include <filesystem>

#include "app/appglobals.h"
#include "helpers/codepages.h"
#include "helpers/numbers.h"
#include "platform/table/table.h"
#include "viewers/shapeviewer.h"
#include "viewers/tablecopy.h"
#include "viewers/textload.h"

namespace vdm::viewers {

namespace {

// The second member is the key under which beginInit registers the window and showInViewer looks
// for it; the two spellings must agree, or each request would open another window.
constexpr ViewerInfo kTextQuell{"DTATEXTQUELL",        "TEXTQUELL", "vdm_TextSorce", "TextQuellViewer", "a_textviewer",
                                "Lucida Sans Unicode", 10};
constexpr ViewerInfo kTextZiel{"DTATEXTZIEL",         "TEXTZIEL", "vdm_TextDest", "TextZielViewer", "a_textviewer",
                               "Lucida Sans Unicode", 10};
constexpr ViewerInfo kTextProto{"DTATEXTPROTO",        "TEXTPROTO", "vdm_LogFile", "TextProtoViewer", "a_logfile",
                                "Lucida Sans Unicode", 10};
constexpr ViewerInfo kDbaseQuell{
    "DTADBASEQUELL", "DBASEQUELL", "vdm_dBaseSorce", "DbaseQuellViewer", "a_dbaseviewer", "Courier New", 10};
constexpr ViewerInfo kDbaseZiel{"DTADBASEZIEL",        "DBASEZIEL", "vdm_dBaseDest", "DbaseZielViewer", "a_dbaseviewer",
                                "Lucida Sans Unicode", 10};

// A starting place only: LAYOUT moves the row's controls, and sets the width of those created with
// width 0 from their captions.
constexpr gui::Point kRowPlace{0, 2};
constexpr int kRowHeight = 20;
constexpr int kButtonWidth = 60;
constexpr int kCodePageWidth = 35;

// Without wrapping, a line of the file stays one line on the screen, which the protocol viewer's
// cursor and scroll positions build on.
void readOnlyText(MULTILINEEDITW& edit, const QFont& font) {
  edit.setReadOnly(true);
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  edit.SetFont(font);
}

// The error_code form does not throw when the file is missing or locked; an empty name means that
// there is no copy.
void eraseFile(const std::string& file) {
  std::error_code ec;
  if (!file.empty()) std::filesystem::remove(file, ec);
}

}  // namespace

// --- Text viewers.

DTATEXTQUELL::DTATEXTQUELL(gui::Window* owner, const std::string& file) : DTATEXTQUELL(owner, file, kTextQuell) {}

// The target viewer comes through here too, with another ViewerInfo, so both share one row and one
// way of loading.
DTATEXTQUELL::DTATEXTQUELL(gui::Window* owner, const std::string& file, const ViewerInfo& info)
    : DTAVIEWERBASIS(owner, info) {
  beginInit();
  CFILENAME_ = file;
  const gui::Dimension button{kButtonWidth, kRowHeight};
  OFITCHARSET_ = addControl<gui::FixedText>(Align::Left, WidthMode::Caption, "FITCHARSET", kRowPlace,
                                            gui::Dimension{0, kRowHeight});
  gui::FixedText* spacer = addSpacer("FITLEER");
  auto* font = addControl<gui::PushButton>(Align::Left, WidthMode::Fixed, "BUTFONT", kRowPlace, button);
  OCHECKOEM_ = addControl<gui::CheckBox>(Align::Left, WidthMode::CaptionAndMark, "CHECKOEM", kRowPlace,
                                         gui::Dimension{0, kRowHeight});
  OSLECODEPAGE_ = addControl<gui::SingleLineEdit>(Align::Left, WidthMode::Fixed, "SLECODEPAGE", kRowPlace,
                                                  gui::Dimension{kCodePageWidth, kRowHeight});
  OFITCODEPAGE_ = addControl<gui::FixedText>(Align::Left, WidthMode::Caption, "FITCODEPAGE", kRowPlace,
                                             gui::Dimension{0, kRowHeight});
  auto* reload = addControl<gui::PushButton>(Align::Left, WidthMode::Fixed, "BUTAKTUAL", kRowPlace, button);
  // The same spacer again, directly behind the reload button, whose width LAYOUT needs to place
  // it. It keeps a gap after the character set and another at the end of the left group.
  addAgain(spacer, Align::Left, WidthMode::Fixed);
  auto* close = addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTBEENDEN", kRowPlace, button);
  auto* help = addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTHILFE", kRowPlace, button);
  auto* print = addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTDRUCKEN", kRowPlace, button);
  OMLETEXT_ =
      addControl<MULTILINEEDITW>(Align::Fill, WidthMode::Fixed, "MLETEXT", gui::Point{0, 0}, gui::Dimension{0, 0});
  for (gui::Control* control : std::initializer_list<gui::Control*>{OFITCHARSET_, font, OCHECKOEM_, OSLECODEPAGE_,
                                                                    OFITCODEPAGE_, reload, close, help, print}) {
    setButtonFont(*control);
  }
  // Has to be filled before finishInit, because the first load already reads the code page from
  // this field.
  OSLECODEPAGE_->SetTextValue(std::to_string(ansiCodePage()));
  readOnlyText(*OMLETEXT_, OTEXTFONT_.toQFont());
  finishInit();
}

void DTATEXTQUELL::eightBitControls(bool on) {
  for (gui::Control* control : std::initializer_list<gui::Control*>{OCHECKOEM_, OFITCODEPAGE_, OSLECODEPAGE_}) {
    if (on) {
      control->Enable();
    } else {
      control->Disable();
    }
  }
}

// Reads the head of the file with the settings now in the row, so pressing the button after
// changing the OEM mark or the code page decodes the file anew. A file that cannot be opened
// leaves text and label as they were.
void DTATEXTQUELL::BUTAKTUAL() {
  const EightBitChoice choice{OCHECKOEM_->Checked(), static_cast<int>(textValue(OSLECODEPAGE_->TextValue()))};
  const ViewText view = loadHead(CFILENAME_, choice);
  if (!view.opened) return error(kTextNoFile);
  if (view.partial) hint(kTextPartial);
  if (view.kind != 0) {
    // The OEM mark and the code page matter for 8-bit text alone; for UTF-8 and UTF-16 they are
    // disabled.
    eightBitControls(view.kind == kText8Bit);
    OMLETEXT_->SETTEXTW(view.text);
  }
  charset_ = charsetLabel(view.kind, choice.oem);
  OFITCHARSET_->SetCaption(charset_);
  // The label's width follows its caption, for example from "OEM" to "UTF16", and the controls to
  // its right have to move.
  LAYOUT();
}

// The base class writes the language file's captions over the row, so the label is put back
// afterwards and the row measured again. During construction no file has been loaded yet, charset_
// is empty, and the base class's work is enough.
void DTATEXTQUELL::SPRACHE() {
  DTAVIEWERBASIS::SPRACHE();
  if (charset_.empty()) return;
  OFITCHARSET_->SetCaption(charset_);
  LAYOUT();
}

// The printout takes the shown text in the program's own narrow encoding.
std::string DTATEXTQUELL::printedText() const { return OMLETEXT_->toPlainText().toStdString(); }

DTATEXTZIEL::DTATEXTZIEL(gui::Window* owner, const std::string& file) : DTATEXTQUELL(owner, file, kTextZiel) {}

// --- Protocol viewer.

DTATEXTPROTO::DTATEXTPROTO(gui::Window* owner, const std::string& file) : DTAVIEWERBASIS(owner, kTextProto) {
  beginInit();
  CFILENAME_ = file;
  const gui::Dimension button{kButtonWidth, kRowHeight};
  std::vector<gui::Control*> row;
  row.push_back(addControl<gui::PushButton>(Align::Left, WidthMode::Fixed, "BUTFONT", kRowPlace, button));
  row.push_back(addControl<gui::PushButton>(Align::Left, WidthMode::Fixed, "BUTAKTUAL", kRowPlace, button));
  addSpacer("FITLEER");
  row.push_back(addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTBEENDEN", kRowPlace, button));
  row.push_back(addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTHILFE", kRowPlace, button));
  row.push_back(addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTDRUCKEN", kRowPlace, button));
  OMLETEXT_ =
      addControl<MULTILINEEDITW>(Align::Fill, WidthMode::Fixed, "MLETEXT", gui::Point{0, 0}, gui::Dimension{0, 0});
  for (gui::Control* control : row) setButtonFont(*control);
  readOnlyText(*OMLETEXT_, OTEXTFONT_.toQFont());
  finishInit();
}

// Shows the end of the protocol, where the newest lines stand. Pressing the button again picks up
// lines written since.
void DTATEXTPROTO::BUTAKTUAL() {
  const ViewText view = loadTail(CFILENAME_);
  if (!view.opened) return error(kTextNoFile);
  if (view.partial) hint(kTextPartial);
  if (view.kind != 0) OMLETEXT_->SETTEXTW(view.text);
  OMLETEXT_->SetFocus();
  // The last line from its start: the protocol's values stand at the beginning of its lines.
  OMLETEXT_->moveCursor(QTextCursor::End);
  // End puts the cursor behind the last character, and this step brings it to the front of that
  // line. The loaded text carries no final line end, so that line is not an empty one.
  OMLETEXT_->moveCursor(QTextCursor::StartOfBlock);
  OMLETEXT_->verticalScrollBar()->setValue(OMLETEXT_->verticalScrollBar()->maximum());
  // Comes after the cursor moves, which may have scrolled a long line sideways.
  OMLETEXT_->horizontalScrollBar()->setValue(0);
}

std::string DTATEXTPROTO::printedText() const { return OMLETEXT_->toPlainText().toStdString(); }

// --- dBase viewers.

DTADBASEQUELL::DTADBASEQUELL(gui::Window* owner, const std::string& file)
    : DTADBASEQUELL(owner, file, kDbaseQuell, "HSQUELLTEMP", "DBASEQUELLVIEW") {}

// The source and target viewers pass different names for copy and work area, so both can be open
// at once without closing each other's table.
DTADBASEQUELL::DTADBASEQUELL(gui::Window* owner, const std::string& file, const ViewerInfo& info, const char* tempName,
                             const char* alias)
    : DTAVIEWERBASIS(owner, info), CTEMPNAME_(tempName), alias_(alias) {
  beginInit();
  CFILENAME_ = file;
  const gui::Dimension button{kButtonWidth, kRowHeight};
  std::vector<gui::Control*> row;
  row.push_back(addControl<gui::PushButton>(Align::Left, WidthMode::Fixed, "BUTFONT", kRowPlace, button));
  row.push_back(addControl<gui::PushButton>(Align::Left, WidthMode::Fixed, "BUTAKTUAL", kRowPlace, button));
  addSpacer("FITLEER");
  row.push_back(addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTBEENDEN", kRowPlace, button));
  row.push_back(addControl<gui::PushButton>(Align::Right, WidthMode::Fixed, "BUTHILFE", kRowPlace, button));
  OLISTE_ =
      addControl<DATALISTVIEW2>(Align::Fill, WidthMode::Fixed, "DLVDBASE", gui::Point{0, 0}, gui::Dimension{0, 0});
  for (gui::Control* control : row) setButtonFont(*control);
  OLISTE_->FONT(OTEXTFONT_.toQFont());
  finishInit();
}

// Goes from the user to the used: the list lets go of the work area, the area is closed, and then
// its file can be erased. It runs on closing, before each load and after a failed one, so it must
// also cope with nothing being open; clearing the name keeps a second call from erasing again.
void DTADBASEQUELL::releaseFile() {
  if (OLISTE_ != nullptr) OLISTE_->SetServer(nullptr);
  table::closeArea(alias_);
  // Only the copy this viewer made itself is erased: its name was free when it was made.
  eraseFile(CTEMPDATEI_);
  CTEMPDATEI_.clear();
}

void DTADBASEQUELL::BUTAKTUAL() {
  // The old copy goes first, because the new one is opened under the same alias.
  releaseFile();
  CTEMPDATEI_ = reserveTempTable(CFILENAME_, CTEMPNAME_);
  long count = 0;
  // Copying is tried only when a name could be reserved; an empty name goes straight to the
  // failure branch.
  const bool copied = !CTEMPDATEI_.empty() && copyFirstRecords(CFILENAME_, CTEMPDATEI_, kShownRecords, count);
  if (!copied || !table::DBUSEUNIVERSAL(CTEMPDATEI_, alias_, true, true)) {
    releaseFile();  // no half-made copy stays behind
    error(kTextNoFile);
    return;
  }
  // Exactly kShownRecords records bring no hint; one more does.
  if (count > kShownRecords) hint(kTextPartial);
  OLISTE_->SetServer(table::workArea(alias_));
}

// Inherits loading and clean-up unchanged; its own alias and copy name keep it apart from the
// source viewer.
DTADBASEZIEL::DTADBASEZIEL(gui::Window* owner, const std::string& file)
    : DTADBASEQUELL(owner, file, kDbaseZiel, "HSZIELTEMP", "DBASEZIELVIEW") {}

// --- Opening from the main window.

bool showInViewer(const std::string& key, const std::string& file) {
  if (app::gShell == nullptr) return false;
  // No registered window gives a null pointer, and so does one that is not a viewer; both lead on
  // to creating a new one.
  if (auto* open = dynamic_cast<DTAVIEWERBASIS*>(app::gShell->WINGET(key))) {
    if (open->IsIconic()) open->Restore();
    app::bringToTop(*open);
    // The name is set before the reload, which reads whatever CFILENAME_ then holds.
    open->setFileName(file);
    open->BUTAKTUAL();
    return true;
  }
  // The keys exclude one another, so at most one viewer is created; an unknown key leaves the
  // pointer null and nothing is shown.
  DTAVIEWERBASIS* viewer = nullptr;
  if (key == "TEXTQUELL") viewer = new DTATEXTQUELL(app::gShell, file);
  if (key == "TEXTZIEL") viewer = new DTATEXTZIEL(app::gShell, file);
  if (key == "TEXTPROTO") viewer = new DTATEXTPROTO(app::gShell, file);
  if (key == "DBASEQUELL") viewer = new DTADBASEQUELL(app::gShell, file);
  if (key == "DBASEZIEL") viewer = new DTADBASEZIEL(app::gShell, file);
  if (key == "SHAPEQUELL") viewer = new DTASHAPEQUELL(app::gShell, file);
  if (key == "SHAPEZIEL") viewer = new DTASHAPEZIEL(app::gShell, file);
  if (viewer == nullptr) return false;
  viewer->Show();
  // Opened from a dialog of its own, the viewer must still come in front of it.
  app::bringToTop(*viewer);
  return true;
}

}  // namespace vdm::viewers
