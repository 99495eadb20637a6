/*
 * Offers the shell and its visible registered windows as check boxes and prints or saves the
 * ticked ones. The constructor loads the texts, then FORMATFENOUT builds AFENSTER_ and ACHECKBOX_,
 * which run in parallel: box i belongs to row i, with the shell at row 0. SELECTWEITER hands over
 * to printChecked or saveChecked according to NMODUS_, and both hide the dialog before they put
 * out a window. The dialog ends with 1 after SELECTWEITER, even if nothing was put out, and with 0
 * after SELECTABBRECHEN.
 */
#include "app/dlgfenout.h"

#include <filesystem>

#include "app/appglobals.h"
#include "app/dialogtexts.h"
#include "app/printouts.h"
#include "app/winshell.h"
#include "controls/dlgmsg.h"
#include "controls/pictures.h"
#include "graphics/imagefiles.h"
#include "graphics/windowbases.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/app.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dialogunits.h"
#include "platform/gui/layout.h"
#include "platform/gui/placement_qt.h"

namespace vdm::app {

namespace {

using K = gui::ControlKind;

// Positions in ATEXTE_; they have to agree with the numbering of the DLGFENOUT texts.
constexpr int kTextCaption = 1;
constexpr int kTextGif = 2;
constexpr int kTextBmp = 3;
constexpr int kTextFolderTitle = 4;
constexpr int kTextShellRow = 5;
constexpr int kTextPrinted = 6;
constexpr int kTextSaved = 7;
constexpr int kTextNotSaved = 8;
constexpr int kTextNotPrinted = 9;

constexpr int kRowHeight = 18;  // pixels; one more between rows
constexpr int kRowPitch = 19;
constexpr int kLeft = 5;
// The control names start one higher: row 0 becomes CHECK171, row 1 CHECK172.
constexpr int kFirstCheckBoxId = 170;
constexpr const char* kShellFileStem = "vdm_MainWin";

// Only as tall as the button row (2 + 15 = 17 units); FORMATFENOUT adds the height for the rows.
const gui::DialogLayout& fenOutLayout() {
  static const gui::DialogLayout layout = {"MS Shell Dlg",
                                           8,
                                           235,
                                           17,
                                           {
                                               {K::PushButton, "SELECTHILFE", "Hilfe", 2, 2, 70, 15},
                                               {K::PushButton, "SELECTABBRECHEN", "Abbrechen", 82, 2, 70, 15},
                                               {K::PushButton, "SELECTWEITER", "Ausgeben", 162, 2, 70, 15},
                                           }};
  return layout;
}

QFont listFont() { return gui::makeFont("Microsoft Sans Serif", 8, true); }

// Without a message window the text is dropped silently; the same holds for tellSuccess.
void tellError(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text);
}

void tellSuccess(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGERFOLG(text);
}

std::string shellText(int number) { return gShell != nullptr ? gShell->texts()[number] : std::string(); }

}  // namespace

DLGFENOUT::DLGFENOUT(gui::Window* owner, int mode) : gui::DialogWindow(owner, true), NMODUS_(mode) {
  for (gui::Control* control : gui::buildLayout(*this, fenOutLayout()))
    control->SetFont(gui::makeFont("Arial", 8, true));
  SetIcon(controls::ICOAPP_VO());
  registerCommand("SELECTWEITER", [this] { SELECTWEITER(); });
  registerCommand("SELECTABBRECHEN", [this] { SELECTABBRECHEN(); });
  registerCommand("SELECTHILFE", [this] { SELECTHILFE(); });
  // Has to run before FORMATFENOUT, which puts entries of ATEXTE_ into the shell row's label and
  // the format buttons.
  SPRACHE();
  FORMATFENOUT();
  if (!ACHECKBOX_.empty()) ACHECKBOX_.front()->SetFocus();
  // Placed last, because FORMATFENOUT still changes the dialog's height.
  FENAUFFENZENTRIEREN(*this);
}

DLGFENOUT::~DLGFENOUT() = default;

void DLGFENOUT::SPRACHE() {
  ATEXTE_ = refreshDialogTexts(*this, "DLGFENOUT");
  SetCaption(ATEXTE_[kTextCaption]);
}

// Collects the rows first, since their number decides the new height, then enlarges the canvas and
// creates the controls. It adds to the present canvas height and clears only the lists, not the
// controls in the dialog; the constructor calls it once.
void DLGFENOUT::FORMATFENOUT() {
  AFENSTER_.clear();
  // The shell must stay the first row: saveChecked recognises it by index 0. The row is there even
  // without a shell, but its window is then null and the output loops pass over it.
  AFENSTER_.push_back({std::string(gProgTitel) + " " + gVersion + " " + ATEXTE_[kTextShellRow], gShell, kShellFileStem,
                       kPrintImage, 0});
  if (gShell != nullptr) {
    // The registry counts from 1 to WINCOUNT inclusive. Windows that are gone or hidden get no
    // row.
    for (long n = 1; n <= gShell->WINCOUNT(); ++n) {
      ChildRow row;
      if (!gShell->WININDEX(n, row) || row.window.isNull() || !row.window->IsVisible()) continue;
      // A fractal's graphic is a picture of its own: in print its screen image serves.
      const long printWay = NMODUS_ == kPrint && row.kind == kChildFractal ? kPrintImage : row.printWay;
      AFENSTER_.push_back({row.window->Caption(), row.window, row.fileStem, printWay, row.kind});
    }
  }
  ACHECKBOX_.clear();
  ARADIOBUTTON_.clear();

  const gui::BoundingBox canvas = CanvasArea();
  const int width = canvas.Width() - 2 * kLeft;
  const int rowCount = static_cast<int>(AFENSTER_.size());
  // The last row needs no gap below it: 3 rows take 3 * 19 - 1 = 56 pixels. Save mode adds 2 * 19
  // + 5 = 43 for the two format buttons and the space above them, 99 in all.
  int extra = rowCount * kRowPitch - 1;
  if (NMODUS_ == kSave) extra += 2 * kRowPitch + 5;
  // The buttons keep their distance from the bottom edge; the new space opens above them.
  std::vector<std::pair<gui::Control*, gui::Point>> buttons;
  for (gui::Control* control : GetAllChildren()) buttons.emplace_back(control, control->Origin());
  SetCanvasSize({canvas.Width(), canvas.Height() + extra});
  for (auto& [control, origin] : buttons) control->SetOrigin(origin);
  const int height = canvas.Height() + extra;
  // Origins count from the bottom edge, so a distance from the top is turned round: at height 100,
  // top 1 gives 100 - 1 - 18 = 81.
  auto originForTop = [&](int top) { return gui::Point{kLeft, height - top - kRowHeight}; };

  for (int i = 0; i < rowCount; ++i) {
    auto* box =
        new gui::CheckBox(this, "CHECK" + std::to_string(kFirstCheckBoxId + i + 1), originForTop(kRowPitch * i + 1),
                          {width, kRowHeight}, AFENSTER_[static_cast<std::size_t>(i)].label);
    box->SetFont(listFont());
    box->Show();
    ACHECKBOX_.push_back(box);
  }
  // With the shell as the sole choice, it is ticked in advance.
  if (rowCount == 1) ACHECKBOX_.front()->SetChecked(true);
  if (NMODUS_ == kSave) {
    // The group has no size of its own; it ties the two buttons together. GIF has to stay the
    // first button, as saveChecked reads the format from the front of ARADIOBUTTON_.
    auto* group = new gui::RadioButtonGroup(this, "FORMATGROUP", {0, 0}, {0, 0});
    const int texts[] = {kTextGif, kTextBmp};
    for (int k = 0; k < 2; ++k) {
      auto* radio =
          new gui::RadioButton(this, k == 0 ? "RADIOGIF" : "RADIOBMP", originForTop(kRowPitch * (rowCount + k) + 6),
                               {width, kRowHeight}, ATEXTE_[texts[k]]);
      radio->SetFont(listFont());
      radio->Show();
      group->AddButton(radio, gui::ItemValue(std::int64_t{k + 1}));
      ARADIOBUTTON_.push_back(radio);
    }
    ARADIOBUTTON_.front()->SetChecked(true);
  }
}

// With nothing ticked the dialog simply closes. running_ blocks a second start, which could
// otherwise come in while the output methods process events.
void DLGFENOUT::SELECTWEITER() {
  if (running_) return;
  bool anyChecked = false;
  for (gui::CheckBox* box : ACHECKBOX_) anyChecked = anyChecked || box->Checked();
  if (!anyChecked) {
    EndDialog(1);
    return;
  }
  running_ = true;
  if (NMODUS_ == kPrint) {
    printChecked();
  } else {
    saveChecked();
  }
  running_ = false;
  EndDialog(1);
}

// Prints the ticked windows one after another, each as its own job, and stops at the first
// failure. If the printer setup is not confirmed it returns without a message.
void DLGFENOUT::printChecked() {
  Hide();
  gui::App::ProcessEvents();
  if (gShell == nullptr || !gShell->PRODRUCKEREINSTELLEN(true)) return;
  bool ok = false;
  std::string failure;
  // Into a file the windows go as the pages of one document, as a printer stacks its jobs.
  const bool oneDocument = !gDrucker->OutputFile().empty();
  if (oneDocument && !gDrucker->BeginDocument(&failure)) {
    tellError(ATEXTE_[kTextNotPrinted] + "\n" + failure);
    return;
  }
  for (std::size_t i = 0; i < AFENSTER_.size(); ++i) {
    const Row& row = AFENSTER_[i];
    if (ACHECKBOX_[i]->Checked() && !row.window.isNull()) {
      bringToTop(*row.window);
      // Asked again here because the window may have been hidden since the list was built.
      if (row.window->IsVisible()) {
        std::unique_ptr<gui::Printer> job;
        if (row.printWay == kPrintRedraw) {
          job = std::make_unique<PRNGRAPHIK>(*row.window, gDrucker);
        } else {
          job = std::make_unique<PRNFENSTER>(*row.window, gDrucker);
        }
        if (!job->IsValid()) {
          ok = false;
          failure = shellText(kShellTextNoPrinter);
          break;
        }
        std::string error;
        if (!job->Start(&error)) {
          ok = false;
          failure = ATEXTE_[kTextNotPrinted] + "\n" + error;
          break;
        }
        ok = true;
      }
    }
  }
  std::string unfinished;
  // EndDocument stands before ok in the condition so that an opened document is ended even after a
  // failed window. Its own error counts only if ok still holds, so an earlier failure text is not
  // overwritten.
  if (oneDocument && !gDrucker->EndDocument(&unfinished) && ok) {
    ok = false;
    failure = ATEXTE_[kTextNotPrinted] + "\n" + unfinished;
  }
  if (ok) {
    tellSuccess(ATEXTE_[kTextPrinted]);
  } else {
    tellError(failure.empty() ? shellText(kShellTextNoPrinter) : failure);
  }
}

// Tries the ways to repaint in order: the shell row goes through the main window, another window
// through PAINTNEW if it is KitPaintable, else through FARBENNEU if it is a ShellChild. A window
// of neither type gets no repaint call.
void DLGFENOUT::repaintRow(const Row& row, bool shellRow) {
  gui::Window* window = row.window.data();
  if (shellRow && gShell != nullptr && gShell->mainWindow() != nullptr) {
    // Only the main window is drawn flat; the other windows inside the shell keep their look.
    window = &gShell->mainWindow()->window();
    if (auto* kit = dynamic_cast<graphics::KitPaintable*>(window)) {
      kit->PAINTNEW();
    } else {
      gShell->mainWindow()->FARBENNEU();
    }
  } else if (auto* kit = dynamic_cast<graphics::KitPaintable*>(window)) {
    kit->PAINTNEW();
  } else if (auto* child = dynamic_cast<ShellChild*>(window)) {
    child->FARBENNEU();
  }
  // Lets the repaint happen before the caller takes the picture.
  gui::App::ProcessEvents();
}

// The folder is asked for while the dialog is still visible, as it owns the folder dialog; an
// empty answer ends the run without a message. Unlike in printing, a failed window does not stop
// the others.
void DLGFENOUT::saveChecked() {
  const std::string folder = GETFOLDER();
  Hide();
  gui::App::ProcessEvents();
  if (folder.empty()) return;
  const bool gif = !ARADIOBUTTON_.empty() && ARADIOBUTTON_.front()->Checked();
  bool ok = false;
  std::string failures;
  for (std::size_t i = 0; i < AFENSTER_.size(); ++i) {
    const Row& row = AFENSTER_[i];
    if (!ACHECKBOX_[i]->Checked() || row.window.isNull()) continue;
    bringToTop(*row.window);
    if (!row.window->IsVisible()) continue;
    std::string error;
    bool written = false;
    if (gif) {
      // GIF's 256 colours show a transition as bands: the picture is taken with flat backgrounds.
      double remembered = 0;
      // The strength is global, so it is set to 0 just for this one picture. With gGradient at 15,
      // remembered becomes 15, the window is repainted flat and saved, then 15 is put back and it
      // is repainted. Fractal windows are left alone.
      if (row.kind != kChildFractal && gGradient >= 1) {
        remembered = gGradient;
        gGradient = 0;
        repaintRow(row, i == 0);
      }
      written = graphics::SAVEWIN2GIF(*row.window, folder + row.fileStem + ".gif", true, &error);
      // remembered stays 0 when nothing was switched off. Restoring does not depend on written, so
      // a failed save also gets the transition back.
      if (remembered > 0) {
        gGradient = remembered;
        repaintRow(row, i == 0);
      }
    } else {
      written = graphics::SAVEWIN2BMP(*row.window, folder + row.fileStem + ".bmp", true, &error);
    }
    if (written) {
      ok = true;
    } else {
      failures += "\n" + error;
    }
  }
  // One failed file is enough for the error message, which lists each failure on its own line,
  // even if others were written. If no ticked window was visible, neither message appears.
  if (!failures.empty()) {
    tellError(ATEXTE_[kTextNotSaved] + failures);
  } else if (ok) {
    tellSuccess(ATEXTE_[kTextSaved]);
  }
}

std::string DLGFENOUT::GETFOLDER() {
  std::string start = gDateiPfadB;
  // A remembered path without a closing slash is taken as a file's path and its folder used:
  // "/a/b/x.bmp" starts in "/a/b".
  if (!start.empty() && start.back() != '/') start = std::filesystem::path(start).parent_path().string();
  const std::optional<std::string> chosen =
      gui::chooseFolder(this, std::string(gProgTitel) + " -- " + ATEXTE_[kTextFolderTitle], start);
  if (!chosen || chosen->empty()) return {};
  std::error_code ec;
  // If the path cannot be made absolute, the chosen text is used as it is. The slash added below
  // lets saveChecked append the file stem directly.
  std::string folder = std::filesystem::absolute(*chosen, ec).lexically_normal().string();
  if (ec) folder = *chosen;
  if (folder.back() != '/') folder += '/';
  gDateiPfadB = folder;
  return folder;
}

void DLGFENOUT::SELECTHILFE() { showShellHelp(NMODUS_ == kPrint ? "a_auswahldrucken" : "a_auswahlgraphik"); }

void DLGFENOUT::SELECTABBRECHEN() { EndDialog(0); }

}  // namespace vdm::app
