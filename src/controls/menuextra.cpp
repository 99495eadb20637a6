#include "controls/menuextra.h"

#include <QString>

#include "controls/pictures.h"
#include "platform/gui/window.h"

namespace vdm::controls {

namespace {

// Digits, "a" to "z" and the lower-case letters of Latin-1 (223 to 255).
bool isMnemonicChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF);
}

}  // namespace

std::vector<std::string> assignMnemonics(std::vector<std::string> captions, const std::vector<bool>& headers,
                                         int mode) {
  std::vector<QString> texts;
  texts.reserve(captions.size());
  std::size_t levels = 1;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    texts.push_back(QString::fromStdString(captions[i]));
    if (i < headers.size() && headers[i]) ++levels;
  }
  // Level 0 is the bar; each popup header opens the next level for the items behind it.
  std::vector<QString> used(levels);
  std::vector<QString> reserved(levels);

  std::size_t popup = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool header = i < headers.size() && headers[i];
    const std::size_t level = header ? 0 : popup;
    QString& text = texts[i];
    if (mode == 1) {
      if (const qsizetype at = text.indexOf('&'); at >= 0) {
        const QChar mark = at + 1 < text.size() ? text[at + 1].toLower() : QChar();
        if (!isMnemonicChar(mark) || used[level].contains(mark)) {
          text.remove('&');
        } else {
          used[level] += mark;
        }
      }
    } else {
      text.remove('&');
    }
    // The first letters of the captions without a mark stay free for them.
    if (mode != 0 && !text.isEmpty() && !text.contains('&')) reserved[level] += text[0].toLower();
    if (header) ++popup;
  }

  popup = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool header = i < headers.size() && headers[i];
    const std::size_t level = header ? 0 : popup;
    QString& text = texts[i];
    if (mode != 0 && !text.isEmpty() && !text.contains('&')) {
      for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at].toLower();
        if (!isMnemonicChar(c) || (at >= 1 && reserved[level].contains(c)) || used[level].contains(c)) continue;
        used[level] += c;
        text.insert(at, '&');
        break;
      }
    }
    if (header) ++popup;
  }

  for (std::size_t i = 0; i < texts.size(); ++i) captions[i] = texts[i].toStdString();
  return captions;
}

MENEXTBR::MENEXTBR(QObject* parent) : gui::ToolBar(parent) {
  SetButtonStyle(1);
  EnableBands(true);
  SetButtonSize({16, 16});
}

MENUEXTRA::MENUEXTRA(gui::Window* owner, std::vector<MenuRow> rows, int column, std::vector<MenuColumn> texts,
                     std::optional<int> autoUpdate, std::optional<std::string> bitmapName, int mnemonicMode)
    : gui::Menu(owner), rows_(std::move(rows)), owner_(owner), mnemonicMode_(mnemonicMode) {
  for (MenuColumn& texts_column : texts) {
    if (texts_column.empty()) break;
    columns_.push_back(std::move(texts_column));
  }
  if (column < 0 || column > static_cast<int>(columns_.size())) column = 1;

  bool hasImage = false;
  bool hasNegative = false;
  for (MenuRow& row : rows_) {
    if (row.toolbarImage && *row.toolbarImage < 0 && !bitmapName) row.toolbarImage.reset();
    hasImage = hasImage || row.toolbarImage.has_value();
    hasNegative = hasNegative || (row.toolbarImage && *row.toolbarImage < 0);
  }
  ids_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    ids_.push_back(rows_[i].isSeparator() ? kMenuSeparatorId : kMenuFirstItemId + static_cast<int>(i) + 1);
  }

  gui::Menu* popup = nullptr;
  std::size_t headerRow = 0;
  const auto appendPopup = [&] {
    if (popup == nullptr) return;
    const MenuRow& header = rows_[headerRow];
    AppendPopup(popup, header.command);
    RegisterPopup(*header.position, {header.command, header.command, ""}, ids_[headerRow]);
  };
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const MenuRow& row = rows_[i];
    if (row.isHeader()) {
      appendPopup();
      popup = new gui::Menu;
      headerRow = i;
    } else if (popup == nullptr) {
      continue;  // rows before the first header belong to no popup
    } else if (row.isSeparator()) {
      popup->AppendSeparator();
    } else {
      popup->AppendItem(ids_[i], {row.command, row.command, ""});
      if (row.checked) popup->CheckItem(ids_[i]);
      if (row.disabled) popup->DisableItem(ids_[i]);
    }
  }
  appendPopup();

  std::vector<gui::AcceleratorEntry> entries;
  for (const MenuRow& row : rows_) {
    if (!row.acceleratorKey) continue;
    entries.push_back({row.acceleratorFlags.value_or(0) | gui::kAccelVirtKey, *row.acceleratorKey, SUCHEITEM(row.key)});
  }
  if (!entries.empty()) SetAccelerator(std::make_unique<gui::Accelerator>(std::move(entries)));
  if (autoUpdate) SetAutoUpdate(*autoUpdate);

  if (column > 0) {
    SPRACHE(column);
  } else if (owner_ != nullptr) {
    owner_->SetMenu(this);
  }
  if (hasImage) buildToolBar(bitmapName, hasNegative);
}

void MENUEXTRA::buildToolBar(const std::optional<std::string>& bitmapName, bool hasNegative) {
  toolBar_ = new MENEXTBR(this);
  const QPixmap strip = hasNegative && bitmapName ? loadBitmapResource(*bitmapName) : QPixmap();
  int customButton = kMenuFirstCustomButton - 1;
  bool separator = false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const MenuRow& row = rows_[i];
    if (row.position && *row.position > 0) separator = true;
    if (!row.toolbarImage) continue;
    const int image = *row.toolbarImage;
    if (image < 0 && strip.isNull()) continue;
    if (separator) {
      toolBar_->AppendSeparator();
      separator = false;
    }
    if (image >= 0) {
      toolBar_->AppendItem(image, ids_[i]);
    } else {
      toolBar_->AppendItem(++customButton, ids_[i], strip, -image);
    }
  }
  if (owner_ != nullptr) owner_->SetToolBar(toolBar_);
}

MENUEXTRA& MENUEXTRA::SPRACHEARRAY(const MenuColumn& column) {
  columns_.assign(1, column);
  return SPRACHE(1);
}

MENUEXTRA& MENUEXTRA::SPRACHE(int n) {
  if (n < 1 || n > static_cast<int>(columns_.size())) return *this;
  MenuColumn& column = columns_[n - 1];
  if (column.size() < rows_.size()) column.resize(rows_.size(), MenuText{"", std::string()});

  std::vector<std::string> captions;
  std::vector<bool> headers;
  std::vector<std::size_t> rowIndex;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].isSeparator()) continue;
    if (!column[i].description) column[i].description = std::string();
    captions.push_back(column[i].caption);
    headers.push_back(rows_[i].isHeader());
    rowIndex.push_back(i);
  }
  captions = assignMnemonics(std::move(captions), headers, mnemonicMode_);

  for (std::size_t k = 0; k < rowIndex.size(); ++k) {
    const std::size_t i = rowIndex[k];
    const MenuRow& row = rows_[i];
    column[i].caption = captions[k];
    gui::HyperLabel label{row.command, captions[k], *column[i].description};
    if (row.shortcutText) label.caption += "\t" + *row.shortcutText;
    if (row.isHeader()) {
      RegisterPopup(*row.position, label, ids_[i]);
      continue;
    }
    RegisterItem(ids_[i], label);
    if (row.checked) CheckItem(ids_[i]);
    if (row.disabled) DisableItem(ids_[i]);
  }
  appliedColumn_ = n;
  if (owner_ != nullptr) owner_->SetMenu(this);
  return *this;
}

const MenuColumn* MENUEXTRA::CurrentColumn() const {
  if (appliedColumn_ < 1 || appliedColumn_ > static_cast<int>(columns_.size())) return nullptr;
  return &columns_[appliedColumn_ - 1];
}

std::vector<std::string> MENUEXTRA::CommandSymbols() const {
  std::vector<std::string> symbols;
  symbols.reserve(rows_.size());
  for (const MenuRow& row : rows_) symbols.push_back(row.command);
  return symbols;
}

int MENUEXTRA::rowOf(const MenuKey& key) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

int MENUEXTRA::SUCHEITEM(const MenuKey& key) const {
  const int row = rowOf(key);
  return row < 0 ? -1 : ids_[static_cast<std::size_t>(row)];
}

void MENUEXTRA::setChecked(std::size_t row, bool checked) {
  MenuRow& r = rows_[row];
  if (r.checked == checked) return;
  r.checked = checked;
  const int id = ids_[row];
  checked ? CheckItem(id) : UncheckItem(id);
  if (r.toolbarImage && toolBar_ != nullptr) checked ? toolBar_->ClickItem(id) : toolBar_->UnClickItem(id);
}

void MENUEXTRA::setDisabled(std::size_t row, bool disabled) {
  MenuRow& r = rows_[row];
  if (r.disabled == disabled) return;
  r.disabled = disabled;
  const int id = ids_[row];
  disabled ? DisableItem(id) : EnableItem(id);
  if (r.toolbarImage && toolBar_ != nullptr) disabled ? toolBar_->DisableItem(id) : toolBar_->EnableItem(id);
}

MENUEXTRA& MENUEXTRA::CHECKITEM(const MenuKey& key) {
  if (const int row = rowOf(key); row >= 0) setChecked(static_cast<std::size_t>(row), true);
  return *this;
}

MENUEXTRA& MENUEXTRA::UNCHECKITEM(const MenuKey& key) {
  if (const int row = rowOf(key); row >= 0) setChecked(static_cast<std::size_t>(row), false);
  return *this;
}

MENUEXTRA& MENUEXTRA::ENABLEITEM(const MenuKey& key) {
  if (const int row = rowOf(key); row >= 0) setDisabled(static_cast<std::size_t>(row), false);
  return *this;
}

MENUEXTRA& MENUEXTRA::DISABLEITEM(const MenuKey& key) {
  if (const int row = rowOf(key); row >= 0) setDisabled(static_cast<std::size_t>(row), true);
  return *this;
}

MENUEXTRA& MENUEXTRA::ENABLEALLITEMS() {
  for (std::size_t i = 0; i < rows_.size(); ++i) setDisabled(i, false);
  return *this;
}

MENUEXTRA& MENUEXTRA::DISABLEALLITEMS() {
  for (std::size_t i = 0; i < rows_.size(); ++i) setDisabled(i, true);
  return *this;
}

bool MENUEXTRA::ISCHECKED(const MenuKey& key) const {
  const int row = rowOf(key);
  return row >= 0 && rows_[static_cast<std::size_t>(row)].checked;
}

bool MENUEXTRA::ISDISABLED(const MenuKey& key) const {
  const int row = rowOf(key);
  return row >= 0 && rows_[static_cast<std::size_t>(row)].disabled;
}

}  // namespace vdm::controls
