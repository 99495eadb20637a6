// The multilingual menu: one table of definition rows becomes the menu bar with its popups,
// accelerator keys and, on request, a tool bar. Every language change puts new captions on all
// items with an "&" mnemonic unique within its level. The rows keep each item's check and
// disabled state, so that state survives a language change. Knows nothing of the shell's items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "helpers/language.h"
#include "platform/gui/menu.h"

namespace vdm::gui {
class Window;
}

namespace vdm::controls {

// An item's key: a number or a symbol, compared by kind and value; the number -1 is a separator.
using MenuKey = std::variant<std::int64_t, std::string>;
inline const MenuKey kMenuSeparator = std::int64_t{-1};

inline constexpr int kMenuFirstItemId = 24500;  // + the row's 1-based index
inline constexpr int kMenuSeparatorId = -1;
inline constexpr int kMenuFirstCustomButton = 133;

// One row of a menu definition. A row with a position is a popup header; the rows after it, up to
// the next header, are its items. A default row is a separator.
struct MenuRow {
  MenuKey key = kMenuSeparator;
  std::string command = "DUMMY";  // the owner's command, and the stem of its language keys
  std::optional<int> position;    // 0-based place of a popup in the bar
  bool checked = false;
  bool disabled = false;
  std::optional<int> acceleratorKey;         // a key code of platform/gui/events.h
  std::optional<unsigned> acceleratorFlags;  // kAccelShift, kAccelControl, kAccelAlt
  std::optional<std::string> shortcutText;   // shown after a tab: "Ctrl+B"
  std::optional<int> toolbarImage;           // >= 0 a standard image, -n image n of the bitmap strip
  bool isSeparator() const { return key == kMenuSeparator; }
  bool isHeader() const { return !isSeparator() && position.has_value(); }

  // Rows as the shell writes them: header(key, command, 0), item(key, command),
  // item(key, command).accelerator('B', kAccelControl, "Ctrl+B"), separator().
  static MenuRow header(MenuKey key, std::string command, int position) {
    MenuRow row;
    row.key = std::move(key);
    row.command = std::move(command);
    row.position = position;
    return row;
  }
  static MenuRow item(MenuKey key, std::string command, bool checked = false, bool disabled = false) {
    MenuRow row;
    row.key = std::move(key);
    row.command = std::move(command);
    row.checked = checked;
    row.disabled = disabled;
    return row;
  }
  static MenuRow separator() { return {}; }
  MenuRow accelerator(int keyCode, std::optional<unsigned> flags, std::optional<std::string> text = {}) && {
    acceleratorKey = keyCode;
    acceleratorFlags = flags;
    shortcutText = std::move(text);
    return std::move(*this);
  }
  MenuRow image(int toolbar) && {
    toolbarImage = toolbar;
    return std::move(*this);
  }
};

// One language's texts: one entry per row, as GETSPRACHFILEMENUE gives them.
using MenuColumn = std::vector<MenuText>;

// The tool bar the rows fill: images only, in bands, 16 x 16 pixels.
class MENEXTBR : public gui::ToolBar {
  Q_OBJECT
 public:
  explicit MENEXTBR(QObject* parent = nullptr);
};

class MENUEXTRA : public gui::Menu {
  Q_OBJECT

 public:
  // Builds the menu of `rows` for `owner`. `column` 0 attaches the menu without texts; a valid
  // column number applies that column of `texts` at once; any other number counts as 1.
  // `bitmapName` names the picture strip of negative tool-bar images. `mnemonicMode`: 0 removes
  // every "&", 1 keeps valid unique marks and adds the missing ones, 2 and above mark anew.
  MENUEXTRA(gui::Window* owner, std::vector<MenuRow> rows, int column = 0, std::vector<MenuColumn> texts = {},
            std::optional<int> autoUpdate = std::nullopt, std::optional<std::string> bitmapName = std::nullopt,
            int mnemonicMode = 1);

  // Makes `column` the only text column and applies it.
  MENUEXTRA& SPRACHEARRAY(const MenuColumn& column);
  // Applies text column n (1-based) to every item; nothing for a number out of range.
  MENUEXTRA& SPRACHE(int n);
  MENUEXTRA& SHORTCUT(int mode) {
    mnemonicMode_ = mode;
    return *this;
  }

  // The item id of the first row with this key; -1 when none has it.
  int SUCHEITEM(const MenuKey& key) const;
  MENUEXTRA& CHECKITEM(const MenuKey& key);
  MENUEXTRA& UNCHECKITEM(const MenuKey& key);
  MENUEXTRA& ENABLEITEM(const MenuKey& key);
  MENUEXTRA& DISABLEITEM(const MenuKey& key);
  MENUEXTRA& ENABLEALLITEMS();
  MENUEXTRA& DISABLEALLITEMS();
  bool ISCHECKED(const MenuKey& key) const;
  bool ISDISABLED(const MenuKey& key) const;

  const std::vector<MenuRow>& Rows() const { return rows_; }
  const std::vector<int>& ItemIds() const { return ids_; }
  // The command of every row, in row order: the keys to read a text column with.
  std::vector<std::string> CommandSymbols() const;
  // The column applied last, captions with their mnemonics.
  const MenuColumn* CurrentColumn() const;
  MENEXTBR* ToolBarOfRows() const { return toolBar_; }

 private:
  int rowOf(const MenuKey& key) const;
  void setChecked(std::size_t row, bool checked);
  void setDisabled(std::size_t row, bool disabled);
  void buildToolBar(const std::optional<std::string>& bitmapName, bool hasNegative);

  std::vector<MenuRow> rows_;
  std::vector<int> ids_;
  std::vector<MenuColumn> columns_;
  gui::Window* owner_ = nullptr;
  MENEXTBR* toolBar_ = nullptr;
  int mnemonicMode_ = 1;
  int appliedColumn_ = 0;
};

// The captions of one level with their "&" mnemonics, as SPRACHE gives them: `headers[i]` true
// marks a popup header, which belongs to the bar and opens the next popup level. Exposed for tests.
std::vector<std::string> assignMnemonics(std::vector<std::string> captions, const std::vector<bool>& headers, int mode);

}  // namespace vdm::controls
