/*
 * Takes a parameter window from its registration with the shell to its removal. initFrame
 * registers it, marks its menu item and applies colours, texts and the stored place; DESTROY
 * reverses this through BEENDEN, once. In between, the colour, tooltip and language methods can be
 * run again to refresh an open window. Uses of app::gShell are guarded, so without a shell the
 * window has no registration, menu mark, stored place or help. The settings-file chooser shares
 * one folder, app::gPfadKonf, among all windows built on this frame.
 */
#include "usersystems/tooldialog.h"

#include <QEvent>
#include <QPalette>

#include <charconv>
#include <cstdlib>

#include "app/appglobals.h"
#include "controls/menuextra.h"
#include "controls/opensavedialog.h"
#include "controls/pictures.h"
#include "helpers/geometrytext.h"
#include "helpers/ini.h"
#include "helpers/numbers.h"
#include "helpers/placement.h"
#include "helpers/sysquery.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/help.h"
#include "platform/gui/placement_qt.h"
#include "platform/gui/statusbar.h"

namespace vdm::usersystems {

namespace {

// Used for both coordinates when the settings file holds no place for the window.
constexpr int kDefaultPlacePx = 50;
// The shell's text that names a settings file it could not write.

QPalette::ColorRole roleOf(const gui::Control& control) {
  // Push buttons are coloured through Button, other fields through Base. FARBENNEU compares and
  // sets through this same role; with two different ones its comparison would not see what it had
  // set.
  return dynamic_cast<const gui::PushButton*>(&control) != nullptr ? QPalette::Button : QPalette::Base;
}

}  // namespace

// info_ copies the pointers, not the strings, so the texts behind `info` must outlive the window.
ToolDialog::ToolDialog(gui::Window* owner, const ToolDialogInfo& info) : GDIALOGWINDOW(owner, false), info_(info) {}

void ToolDialog::initFrame(std::vector<gui::Control*> editFields, bool languageFirst) {
  SetIcon(controls::ICOAPP_VO());
  if (app::gShell != nullptr)
    app::gShell->REGISTERCHILD(this, info_.key, app::kChildDialog, info_.fileStem, app::kPrintImage);
  setMenuMark(true);
  // Must come before FARBENNEU, which colours exactly the fields in this list.
  AEDITFELDER_ = std::move(editFields);
  controls::watchDescriptions(*this);
  registerCommand("BUTHILFE", [this] { BUTHILFE(); });
  registerCommand("BUTBEENDEN", [this] { BUTBEENDEN(); });
  FARBENNEU();
  TOOLTIPNEU();
  if (languageFirst) {
    SPRACHE();
    PROFILLADEN();
  } else {
    PROFILLADEN();
    SPRACHE();
  }
  // A place saved on a larger screen, or at another font, may have been pulled up over the menu bar.
  if (app::gShell != nullptr) app::gShell->keepOffMenu(*this);
}

void ToolDialog::setMenuMark(bool on) {
  if (app::gShell == nullptr || app::gShell->menu() == nullptr) return;
  if (on) {
    app::gShell->menu()->CHECKITEM(std::string(info_.menuItem));
  } else {
    app::gShell->menu()->UNCHECKITEM(std::string(info_.menuItem));
  }
}

void ToolDialog::FARBENNEU() {
  // Brush numbers start at 1 and the array at 0: brush 2 reads gPinsel[1]. A value of 0 would
  // index far outside it.
  const QBrush& brush = app::gPinsel[static_cast<std::size_t>(info_.brush - 1)];
  // Only the first field is compared, as the fields are always coloured together here. When it
  // already has the brush, no palette is touched and only the repaint follows.
  if (!AEDITFELDER_.empty() &&
      AEDITFELDER_.front()->Widget()->palette().brush(roleOf(*AEDITFELDER_.front())) != brush) {
    for (gui::Control* control : AEDITFELDER_) {
      QPalette palette = control->Widget()->palette();
      palette.setBrush(roleOf(*control), brush);
      control->Widget()->setPalette(palette);
    }
  }
  PAINTNEW();
}

void ToolDialog::TOOLTIPNEU() {
  for (gui::Control* control : GetAllChildren()) {
    // An empty string removes a tooltip set earlier, so switching gTooltip off takes effect on the
    // next call.
    control->Widget()->setToolTip(app::gTooltip ? QString::fromStdString(control->Description()) : QString());
  }
}

void ToolDialog::SPRACHE() {
  std::vector<gui::Control*> children;
  const std::vector<ControlText> rows = GETSPRACHFILECONTROL(info_.className, *this, children);
  // Must precede the caption, which is text 1 of this table.
  ATEXTE_ = GETSPRACHFILETEXT(info_.className);
  SetCaption(ATEXTE_[1]);
  PAINTNEW();
  applyControlTexts(rows, children);
  // A new description must reach the tooltips at once.
  TOOLTIPNEU();
}

void ToolDialog::PROFILLADEN() {
  if (app::gShell == nullptr) return;
  const std::string stored = GETINISTRING(info_.section, "Ansicht", app::gShell->settingsFile());
  if (stored.empty()) {
    FENAUFFENPOSITIONIEREN(*this, kDefaultPlacePx, kDefaultPlacePx);
    return;
  }
  // Value 0 is x and value 1 is y, the order in which PROFILSICHERN writes them.
  FENAUFFENPOSITIONIEREN(*this, geometryValue(stored, 0), geometryValue(stored, 1));
}

void ToolDialog::PROFILSICHERN() {
  // A minimised window keeps the place it had before.
  if (IsIconic() || app::gShell == nullptr) return;
  const gui::Point origin = Origin();
  const std::string file = app::gShell->settingsFile();
  // A failed write is reported with the file's name, but closing goes on.
  if (!WRITEINISTRING(info_.section, "Ansicht", geometryText({origin.x, origin.y}), file)) {
    gui::ErrorBox(nullptr, app::gShell->texts()[app::kShellTextSettingsNotSaved] + "\n" + file, gProgTitel);
  }
}

void ToolDialog::PAINT(graphics::GRAPHICS& graphics) {
  if (IsIconic() || !IsVisible()) return;
  graphics.SETBACKGROUNDCOLOR(app::gFarben[3]);
  graphics.SETGRADIENTCOLOR(app::gFarben[4]);
  graphics.PAINTSPOTCANVAS(app::gGradient, app::gGradRichtung);
}

void ToolDialog::BUTHILFE() {
  if (app::gShell != nullptr) app::gShell->showHelp(info_.helpTopic);
}

void ToolDialog::BUTBEENDEN() { EndDialog(0); }

bool ToolDialog::askStandard(int text) { return gui::askYesNo(this, gProgTitel, ATEXTE_[text]); }

void ToolDialog::DEACTIVATE() {
  GDIALOGWINDOW::DEACTIVATE();
  // A window already hidden stores nothing here; its edits are stored by BEENDEN when it closes.
  if (IsVisible()) saveEdits();
}

void ToolDialog::DESTROY() {
  if (!ended_) {
    // Set before BEENDEN runs, so a DESTROY arriving during it, or a later one, does not store and
    // unregister twice. The base class's DESTROY still runs each time.
    ended_ = true;
    BEENDEN();
  }
  GDIALOGWINDOW::DESTROY();
}

void ToolDialog::BEENDEN() {
  // Comes first because storing may still need the fields, the texts and the registration that the
  // following steps give up.
  saveEdits();
  PROFILSICHERN();
  if (app::gShell != nullptr) app::gShell->REMOVECHILD(this);
  setMenuMark(false);
  AEDITFELDER_.clear();
  ATEXTE_ = NumberedTexts();
}

std::string ToolDialog::chooseSettingsFile(bool open, const std::string& pattern, const std::string& title,
                                           const std::string& filterText, const std::string& allText) {
  OPENSAVEDIALOG dialog(this, app::gPfadKonf + pattern, open);
  dialog.SetStyle(gui::kOfnHideReadOnly, true);
  dialog.SetCaption(std::string(gProgTitel) + " -- " + title);
  dialog.SetFilter({pattern, "*.*"}, {filterText, allText}, 1);
  dialog.SetInitialDirectory(app::gPfadKonf);
  // A name typed without an extension gets the pattern's, so that the filter shows the file again.
  if (!open) dialog.SetDefExt(pattern.substr(pattern.rfind('.') + 1));
  if (!dialog.SHOW()) return {};
  const FileChoice choice = dialog.FILENAME();
  const std::string* path = std::get_if<std::string>(&choice);
  // A choice that is not a single path counts as cancelled.
  if (path == nullptr || path->empty()) return {};
  if (const std::size_t slash = path->rfind('/'); slash != std::string::npos)
    app::gPfadKonf = path->substr(0, slash + 1);
  return *path;
}

}  // namespace vdm::usersystems
