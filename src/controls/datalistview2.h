// The list view in which the dBase viewers show a table: one column per field, captions in proper case,
// widths measured in the list view's font from the field's width in characters; a new font lays the
// columns out again. Rows are read from the table as the view scrolls towards them, a batch at a time,
// so a table of millions of records shows its first page at once. Knows the table layer's work areas;
// nothing of the viewers.
#pragma once

#include <QFont>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/table/table.h"

namespace vdm {

class DATALISTVIEW2;

// One column of the list view with the field it shows.
struct LISTVIEWCOLUMN {
  int WIDTH = 0;  // in characters
  std::string CAPTION;
  table::FieldInfo FIELDSPEC;

  // Width in characters raised to 4 and cut to 50; pixels from sample texts measured in the view's font,
  // or the caption's width when that is wider. Sets the pixel width of column `columnNo` (1-based) and
  // returns the width in characters.
  int CALCULATENEWWIDTH(int columnNo, DATALISTVIEW2& view);
};

class DATALISTVIEW2 : public gui::DataListView {
  Q_OBJECT
 public:
  static constexpr int kMinWidthChars = 4;
  static constexpr int kMaxWidthChars = 50;
  // Records read at a time: the first page and well beyond it.
  static constexpr int kBatchRows = 1000;

  DATALISTVIEW2(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size);

  // Attaches a table (nullptr detaches it) and lays the columns out; the rows show its records from the
  // first on. The work area stays the caller's and must outlive the attachment.
  void SetServer(table::WorkArea* server);
  table::WorkArea* Server() const { return server_; }

  // One column per field of the attached table; without one, the columns stay as they are.
  void AUTOLAYOUT();
  // Fills the rows from the attached table's records, from the first on: the first batch now, the
  // next ones as the view scrolls near the end of what it holds.
  void REFRESH();
  // Reads up to `rows` further records into the view; false when the table has no more.
  bool FETCHMORE(int rows = kBatchRows);
  // Whether records remain that the view has not read yet.
  bool CANFETCHMORE() const;

  // The font of the view (nothing: the desktop's default font); another font re-measures every column.
  const std::optional<QFont>& FONT(const std::optional<QFont>& font);
  const std::optional<QFont>& CurrentFont() const { return font_; }

  const std::vector<LISTVIEWCOLUMN>& Columns() const { return columns_; }
  int textWidth(const std::string& text) const;  // pixels in the view's font

 private:
  // The attached table while its work area is still open under its alias; a closed area is never
  // touched again.
  table::WorkArea* openServer() const;
  void scrolled(int value);

  table::WorkArea* server_ = nullptr;
  std::string alias_;
  long rowsRead_ = 0;
  long nextRecNo_ = 1;
  bool atEnd_ = true;
  std::vector<LISTVIEWCOLUMN> columns_;
  std::optional<QFont> font_;
};

// First letter of each blank-separated word upper case, the others lower case.
std::string properCase(const std::string& text);

}  // namespace vdm
