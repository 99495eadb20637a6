#include "controls/datalistview2.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>
#include <cctype>

namespace vdm {

namespace {

// Samples of the width rule: upper case, lower case counted five times, and digits.
const std::string kUpperSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
const std::string kLowerSample = "abcdefghijklmnopqrstuvwxyz ";
const std::string kDigitSample = "1234567890";
constexpr int kLowerWeight = 5;
constexpr int kSampleLength = 27 + kLowerWeight * 27 + 10;
constexpr int kCaptionMarginPixels = 15;
constexpr int kFieldMarginPixels = 20;

bool isTextField(char type) { return type == 'C' || type == 'M'; }

}  // namespace

std::string properCase(const std::string& text) {
  std::string result = text;
  bool wordStart = true;
  for (char& c : result) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
    wordStart = c == ' ';
  }
  return result;
}

int LISTVIEWCOLUMN::CALCULATENEWWIDTH(int columnNo, DATALISTVIEW2& view) {
  const int n = std::min(std::max(WIDTH, DATALISTVIEW2::kMinWidthChars), DATALISTVIEW2::kMaxWidthChars);
  int pixels = 0;
  if (isTextField(FIELDSPEC.type)) {
    pixels =
        (view.textWidth(kUpperSample) + kLowerWeight * view.textWidth(kLowerSample) + view.textWidth(kDigitSample)) *
        n / kSampleLength;
  } else {
    pixels = view.textWidth(kDigitSample) * n / 10;
  }
  const int caption = view.textWidth(CAPTION);
  pixels = caption > pixels ? caption + kCaptionMarginPixels : pixels + kFieldMarginPixels;
  view.SetColumnWidth(columnNo, pixels);
  WIDTH = n;
  return n;
}

int DATALISTVIEW2::textWidth(const std::string& text) const {
  return QFontMetrics(font()).horizontalAdvance(QString::fromStdString(text));
}

DATALISTVIEW2::DATALISTVIEW2(gui::Window* owner, const std::string& name, gui::Point origin, gui::Dimension size)
    : gui::DataListView(owner, name, origin, size) {
  QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { scrolled(value); });
}

void DATALISTVIEW2::SetServer(table::WorkArea* server) {
  server_ = server;
  alias_ = server != nullptr ? server->alias() : std::string();
  AUTOLAYOUT();
  REFRESH();
}

table::WorkArea* DATALISTVIEW2::openServer() const {
  if (server_ == nullptr || table::workArea(alias_) != server_) return nullptr;
  return server_;
}

void DATALISTVIEW2::AUTOLAYOUT() {
  if (openServer() == nullptr) return;
  setUpdatesEnabled(false);
  DeleteAllColumns();
  columns_.clear();
  const int count = server_->fieldCount();
  for (int i = 1; i <= count; ++i) {
    const table::FieldInfo* field = server_->field(i);
    LISTVIEWCOLUMN column;
    if (field != nullptr) {
      column.WIDTH = field->width;
      column.FIELDSPEC = *field;
      column.CAPTION = properCase(field->name);
    }
    // Numbers line up at their right edge.
    const Align align = field != nullptr && !isTextField(field->type) ? Align::Right : Align::Left;
    const int columnNo = AddColumn(column.CAPTION, column.CAPTION, 0, align);
    if (field == nullptr) continue;  // the column keeps its place so that the later ones match their fields
    column.CALCULATENEWWIDTH(columnNo, *this);
    columns_.push_back(column);
  }
  setUpdatesEnabled(true);
}

void DATALISTVIEW2::REFRESH() {
  DeleteAll();
  rowsRead_ = 0;
  atEnd_ = openServer() == nullptr;
  if (atEnd_) return;
  server_->goTop();
  nextRecNo_ = server_->recNo();
  FETCHMORE();
}

bool DATALISTVIEW2::CANFETCHMORE() const { return !atEnd_ && openServer() != nullptr; }

bool DATALISTVIEW2::FETCHMORE(int rows) {
  table::WorkArea* area = openServer();
  if (atEnd_ || area == nullptr || rows <= 0) return false;
  // Someone else may have moved the record pointer since the last batch: find our place again.
  if (area->recNo() != nextRecNo_) {
    area->goTop();
    area->skip(rowsRead_);
  }
  const int count = std::min(area->fieldCount(), ColumnCount());
  std::vector<std::vector<std::string>> batch;
  batch.reserve(static_cast<std::size_t>(rows));
  for (; !area->eof() && static_cast<int>(batch.size()) < rows; area->skip()) {
    std::vector<std::string>& texts = batch.emplace_back();
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) texts.push_back(area->fieldText(i));
  }
  atEnd_ = area->eof();
  rowsRead_ += static_cast<long>(batch.size());
  nextRecNo_ = area->recNo();
  if (batch.empty()) return false;
  setUpdatesEnabled(false);
  AddRows(batch);
  setUpdatesEnabled(true);
  return true;
}

void DATALISTVIEW2::scrolled(int value) {
  // Near the end of what the view holds, the next batch follows.
  const QScrollBar* bar = verticalScrollBar();
  if (value >= bar->maximum() - bar->pageStep() && CANFETCHMORE()) FETCHMORE();
}

const std::optional<QFont>& DATALISTVIEW2::FONT(const std::optional<QFont>& font) {
  if (font == font_) return font_;
  font_ = font;
  setFont(font ? *font : QApplication::font());
  AUTOLAYOUT();
  if (openServer() != nullptr) REFRESH();
  return font_;
}

}  // namespace vdm
