/*
 * Shows the common dialogs and message boxes and turns what the user picks into plain paths,
 * numbers and optionals. The free functions and StandardFileDialog fill in a request, resolve the
 * owner window to a widget and hand it to whatever dialogProvider() returns at that moment: the
 * built-in Qt provider, or the one that gProvider points to, such as a scripted one that answers
 * from queues. Button sets travel as standard numbers and are mapped to Qt's buttons and back
 * through one table. Names with wildcards are checked twice for a save, inside the Qt dialog
 * before it closes and again in StandardFileDialog::Show, whichever provider answered.
 */
#include "platform/gui/dialogs.h"
#include "platform/gui/infront.h"
#include "platform/gui/filefilter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpacerItem>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gui/convert_p.h"
#include "platform/gui/window.h"
#include "platform/system/shell.h"

namespace vdm::gui {

namespace {

// Null stands for the built-in Qt provider. Nothing here deletes the object, so whoever installs
// one keeps it alive until another pointer takes its place.
DialogProvider* gProvider = nullptr;

// Without an owner the dialogs get no parent; QtDialogProvider::messageBox then looks for the
// working window instead.
QWidget* parentOf(Window* owner) { return owner != nullptr ? owner->TopWidget() : nullptr; }

// Read in both directions, so a number and a Qt button must each stand here once; a button missing
// here could be neither shown nor reported.
const struct {
  int number;
  QMessageBox::StandardButton qt;
} kBoxButtons[] = {
    {kButtonOk, QMessageBox::Ok},       {kButtonCancel, QMessageBox::Cancel}, {kButtonAbort, QMessageBox::Abort},
    {kButtonRetry, QMessageBox::Retry}, {kButtonIgnore, QMessageBox::Ignore}, {kButtonYes, QMessageBox::Yes},
    {kButtonNo, QMessageBox::No},       {kButtonHelp, QMessageBox::Help},
};

QMessageBox::StandardButton qtBoxButton(int number) {
  for (const auto& entry : kBoxButtons) {
    if (entry.number == number) return entry.qt;
  }
  // NoButton has no bit set, so or-ing it into a button set adds nothing.
  return QMessageBox::NoButton;
}

int boxButtonNumber(int qtButton) {
  for (const auto& entry : kBoxButtons) {
    if (entry.qt == qtButton) return entry.number;
  }
  // 0 is no button of the table; messageBox takes it as a box closed without a choice.
  return 0;
}

// The order matters: the first number becomes the default button when a request names none, so
// YesNoCancel starts on Yes.
std::vector<int> buttonNumbers(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return {kButtonOk};
    case BoxButtons::OkCancel:
      return {kButtonOk, kButtonCancel};
    case BoxButtons::AbortRetryIgnore:
      return {kButtonAbort, kButtonRetry, kButtonIgnore};
    case BoxButtons::YesNoCancel:
      return {kButtonYes, kButtonNo, kButtonCancel};
    case BoxButtons::YesNo:
      return {kButtonYes, kButtonNo};
    case BoxButtons::RetryCancel:
      return {kButtonRetry, kButtonCancel};
  }
  // Reached by a value outside the enumeration; it keeps the list from being empty, which
  // messageBox needs for numbers.front().
  return {kButtonOk};
}

// What closing a box without a button gives: Cancel when the box has it, else its only button.
int closedBoxAnswer(BoxButtons buttons) {
  const std::vector<int> numbers = buttonNumbers(buttons);
  if (std::find(numbers.begin(), numbers.end(), kButtonCancel) != numbers.end()) return kButtonCancel;
  // Ok gives kButtonOk and RetryCancel has already given kButtonCancel, but YesNo and
  // AbortRetryIgnore have neither a Cancel nor a single button and give 0.
  return numbers.size() == 1 ? numbers.front() : 0;
}

// T is deduced from both arguments, so the fallback must have exactly the queue's element type;
// that is why callers spell out an empty std::optional or std::function.
template <typename T>
T takeFront(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  // The value is moved out first because pop_front destroys the element.
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

// The window manager's title bar holds the window's icon and its three buttons beside the title,
// with space around each; a box of a short text would be narrower than those and the title, which
// the manager then cuts. The title is measured bold, as title bars show it, and the bar's four
// pictures get two and a half line heights each.
constexpr int kTitleBarPictures = 4;

void widenToTitle(QMessageBox& box) {
  QFont font = box.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // Multiplying before halving keeps the two and a half in whole numbers: with a line height of 16
  // the pictures take 5 * 4 * 16 / 2 = 160 pixels, so a title 200 wide asks for 360.
  const int wanted = metrics.horizontalAdvance(box.windowTitle()) + 5 * kTitleBarPictures * metrics.height() / 2;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  // The width is forced through the box's own grid; if the layout is of another kind, the box
  // keeps its natural width.
  if (grid == nullptr) return;
  const QMargins margins = grid->contentsMargins();
  // The spacer lies inside the margins, so they come off: 360 wanted with margins of 10 on both
  // sides leaves 340.
  const int inside = wanted - margins.left() - margins.right();
  if (inside > 0) {
    // A row of no height below the last one, across all columns, sets a least width without moving
    // the icon, text or buttons. The layout takes ownership of the item.
    grid->addItem(new QSpacerItem(inside, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
}

// Unlike isPatternName this does not count "[", so an initial name such as "a[1].txt" is kept.
bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The "all files" pattern of the desktop: "*.*" would list no name without a dot and, chosen in a
// save dialog, would turn the typed name's extension into ".*".
std::string desktopPatterns(const std::string& patterns) {
  std::string result;
  std::size_t start = 0;
  // The "<=" gives the empty piece after a closing ";" its turn, so "*.txt;" comes out unchanged;
  // the loop ends because start then becomes size + 1.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string pattern = patterns.substr(start, end - start);
    if (start > 0) result += ';';
    // The whole piece must equal "*.*": "*.txt;*.*" becomes "*.txt;*", while "a*.*" stays as it
    // is.
    result += pattern == "*.*" ? std::string(kAllFilesPattern) : pattern;
    start = end + 1;
  }
  return result;
}

// A new file never gets a name with wildcard characters: such a name comes from a filter, not
// from the user.
bool isPatternName(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  // Wildcards in the folder part do not count.
  const std::string name = path.substr(path.rfind('/') + 1);
  if (name.find_first_of("*?[") == std::string::npos) return false;
  std::error_code code;
  // A file that already exists under such a name may be chosen. The error_code form does not throw
  // for a failed lookup; it gives false, and the name then counts as a pattern.
  return !std::filesystem::exists(path, code);
}

// Says why the name of `path` is refused for a new file, in a box over `parent`; nothing without
// a text for it.
void tellPatternName(const std::string& refusal, const std::string& caption, const std::string& path, QWidget* parent) {
  if (refusal.empty()) return;
  MessageBoxRequest box;
  box.caption = caption;
  box.text = refusal;
  if (const std::size_t mark = box.text.find('#'); mark != std::string::npos) {
    box.text.replace(mark, 1, path.substr(path.rfind('/') + 1));
  }
  box.icon = BoxIcon::Warning;
  box.parent = parent;
  // Going through the provider lets a scripted one record this box too; it then uses up one of its
  // message box answers.
  dialogProvider().messageBox(box);
}

// The desktop's file dialog, which keeps itself open on a name it refuses for a new file and says
// why, so that the user can type another.
class CheckingFileDialog : public QFileDialog {
 public:
  explicit CheckingFileDialog(const FileDialogRequest& request)
      : QFileDialog(request.parent, qtText(request.caption), qtText(request.folder)), request_(request) {}

  void accept() override {
    // An open dialog reads a typed pattern as a filter of its own.
    if (acceptMode() != AcceptSave) {
      QFileDialog::accept();
      return;
    }
    // The first refused name ends the attempt. Returning without calling QFileDialog::accept is
    // what leaves the dialog open.
    for (const QString& path : selectedFiles()) {
      if (!isPatternName(path.toStdString())) continue;
      tellPatternName(request_.patternNameRefusal, request_.caption, path.toStdString(), this);
      return;
    }
    QFileDialog::accept();
  }

 private:
  // Refers to the caller's request, which must outlive the dialog; chooseFile keeps the dialog as
  // a local for that reason to hold.
  const FileDialogRequest& request_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Providers

DialogProvider& dialogProvider() {
  // Built at the first call and kept until the program ends. gProvider is looked at on each call,
  // so a new provider takes effect with the next dialog.
  static QtDialogProvider qtProvider;
  return gProvider != nullptr ? *gProvider : qtProvider;
}

// A call made while a ScopedDialogProvider lives is undone when that object goes, since it puts
// back the pointer it found at its start.
void setDialogProvider(DialogProvider* provider) { gProvider = provider; }

// The old pointer is saved in the initialiser, before the body overwrites it.
ScopedDialogProvider::ScopedDialogProvider(DialogProvider* provider) : previous_(gProvider) { gProvider = provider; }

// Nested objects must go in the reverse order of their making, or an outer provider's pointer
// comes back after its scope has ended.
ScopedDialogProvider::~ScopedDialogProvider() { gProvider = previous_; }

QString qtNameFilter(const FileFilter& filter) {
  QString words = qtText(filter.description).trimmed();
  if (words.endsWith(')')) {
    // Drops a pattern list already written in the description, so that it does not show twice:
    // "Text (*.txt)" with "*.txt;*.csv" becomes "Text (*.txt *.csv)". A description that is
    // nothing but a bracket is kept, as open is then 0.
    if (const qsizetype open = words.lastIndexOf('('); open > 0) words = words.left(open).trimmed();
  }
  // Qt separates the patterns of one filter with spaces, not semicolons.
  const QString patterns = qtText(filter.patterns).replace(';', ' ');
  if (words.isEmpty()) return patterns;
  return words + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// Of the request's flags, multiple selection, file must exist and overwrite prompt are read here;
// the others have no effect on the Qt dialog.
FileDialogAnswer QtDialogProvider::chooseFile(const FileDialogRequest& request) {
  CheckingFileDialog dialog(request);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Multiple selection is tested first, as ExistingFiles also demands files that exist. A save
  // dialog takes AnyFile whatever these two flags say.
  if (request.open && (request.flags & kOfnAllowMultiSelect)) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else if (request.open && (request.flags & kOfnFileMustExist)) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kOfnOverwritePrompt));
  QStringList filters;
  for (const FileFilter& filter : request.filters) filters << qtNameFilter(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The index counts from 1 and is forced into range: with three filters 0 selects the first and
    // 7 the third. The list must not be empty, as clamp needs an upper bound of at least 1.
    dialog.selectNameFilter(filters.value(std::clamp(request.filterIndex, 1, static_cast<int>(filters.size())) - 1));
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(qtText(request.defaultExtension));
  if (!request.fileName.empty()) dialog.selectFile(qtText(request.fileName));

  FileDialogAnswer answer;
  // After a cancel, or when the chosen filter is not found in the list, the caller gets its own
  // index back.
  answer.filterIndex = request.filterIndex;
  if (dialog.exec() != QDialog::Accepted) return answer;
  for (const QString& path : dialog.selectedFiles()) answer.paths.push_back(path.toStdString());
  answer.accepted = !answer.paths.empty();
  // Looks the filter up by its text, so of two filters with the same text the first is reported.
  if (const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter()); chosen >= 0) {
    answer.filterIndex = static_cast<int>(chosen) + 1;
  }
  return answer;
}

std::optional<std::string> QtDialogProvider::chooseFolder(const std::string& caption, const std::string& start,
                                                          QWidget* parent) {
  const QString folder = QFileDialog::getExistingDirectory(parent, qtText(caption), qtText(start));
  // Qt gives an empty string on cancel.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<QFont> QtDialogProvider::chooseFont(const FontRequest& request) {
  QFontDialog dialog(request.font, request.parent);
  QFontDialog::FontDialogOptions options;
  if (request.scalableOnly) options |= QFontDialog::ScalableFonts;
  if (request.fixedPitchOnly) options |= QFontDialog::MonospacedFonts;
  if (request.variablePitchOnly) options |= QFontDialog::ProportionalFonts;
  dialog.setOptions(options);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QFont font = dialog.selectedFont();
  // The dialog cannot limit its size list; a size outside the limits is brought back into them.
  if (request.minPointSize > 0 && font.pointSize() > 0 && font.pointSize() < request.minPointSize) {
    font.setPointSize(request.minPointSize);
  }
  // With limits 8 and 72 a choice of 6 becomes 8 and one of 96 becomes 72. A font sized in pixels
  // reports a point size of -1 and passes both tests unchanged. If the limits cross, the upper one
  // wins, being applied last.
  if (request.maxPointSize > 0 && font.pointSize() > request.maxPointSize) font.setPointSize(request.maxPointSize);
  return font;
}

std::optional<QColor> QtDialogProvider::chooseColor(const QColor& start, QWidget* parent) {
  const QColor color = QColorDialog::getColor(start, parent);
  // Qt reports a cancel as an invalid colour.
  if (!color.isValid()) return std::nullopt;
  return color;
}

bool QtDialogProvider::setupPrinter(QPrinter& printer, QWidget* parent) {
  // The dialog works on the caller's printer, so the chosen settings arrive there and not in the
  // return value.
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

int QtDialogProvider::messageBox(const MessageBoxRequest& request) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (request.icon) {
    case BoxIcon::None:
      break;
    case BoxIcon::Error:
      icon = QMessageBox::Critical;
      break;
    case BoxIcon::Question:
      icon = QMessageBox::Question;
      break;
    case BoxIcon::Warning:
      icon = QMessageBox::Warning;
      break;
    case BoxIcon::Information:
      icon = QMessageBox::Information;
      break;
  }
  QMessageBox::StandardButtons buttons;
  const std::vector<int> numbers = buttonNumbers(request.buttons);
  for (const int number : numbers) buttons |= qtBoxButton(number);
  // A box of no window belongs to the one the user works in, so that it stands in front of it.
  QWidget* parent = request.parent != nullptr ? request.parent : workingWindow();
  QMessageBox box(icon, qtText(request.caption), qtText(request.text), buttons, parent);
  widenToTitle(box);
  // A default of 0 means the first button of the set, for example Abort for AbortRetryIgnore.
  box.setDefaultButton(qtBoxButton(request.defaultButton != 0 ? request.defaultButton : numbers.front()));
  const int number = boxButtonNumber(box.exec());
  return number != 0 ? number : closedBoxAnswer(request.buttons);
}

FileDialogAnswer ScriptedDialogProvider::chooseFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  FileDialogAnswer cancel;
  // Keeps the filter index of the request, as the Qt provider does on cancel.
  cancel.filterIndex = request.filterIndex;
  return takeFront(fileAnswers, cancel);
}

std::optional<std::string> ScriptedDialogProvider::chooseFolder(const std::string&, const std::string&, QWidget*) {
  ++folderCalls;
  return takeFront(folderAnswers, std::optional<std::string>());
}

std::optional<QFont> ScriptedDialogProvider::chooseFont(const FontRequest& request) {
  fontRequests.push_back(request);
  return takeFront(fontAnswers, std::optional<QFont>());
}

std::optional<QColor> ScriptedDialogProvider::chooseColor(const QColor&, QWidget*) {
  ++colorCalls;
  return takeFront(colorAnswers, std::optional<QColor>());
}

bool ScriptedDialogProvider::setupPrinter(QPrinter& printer, QWidget*) {
  ++printerCalls;
  const std::function<bool(QPrinter&)> answer = takeFront(printerAnswers, std::function<bool(QPrinter&)>());
  // An exhausted script leaves an empty function, which would throw if called; it counts as a
  // cancel.
  return answer ? answer(printer) : false;
}

int ScriptedDialogProvider::messageBox(const MessageBoxRequest& request) {
  messageBoxRequests.push_back(request);
  // A scripted number is handed on without checking that the box has that button. With no answer
  // left, an Ok box gives kButtonOk and a YesNo box 0.
  return takeFront(messageBoxAnswers, closedBoxAnswer(request.buttons));
}

// ---------------------------------------------------------------------------------------------
// StandardFileDialog

StandardFileDialog::StandardFileDialog(Window* owner, const std::string& initialPath, bool open)
    : owner_(owner),
      open_(open),
      flags_(open ? kOfnPathMustExist | kOfnFileMustExist | kOfnExplorer
                  : kOfnPathMustExist | kOfnOverwritePrompt | kOfnHideReadOnly | kOfnExplorer) {
  const std::size_t slash = initialPath.rfind('/');
  // "/data/out.txt" splits into "/data" and "out.txt". For "/out.txt" the slash itself is kept,
  // since cutting it off would leave no folder.
  folder_ = slash == std::string::npos ? std::string() : initialPath.substr(0, slash == 0 ? 1 : slash);
  name_ = slash == std::string::npos ? initialPath : initialPath.substr(slash + 1);
  if (hasWildcard(name_)) name_.clear();
}

void StandardFileDialog::SetStyle(unsigned flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }

void StandardFileDialog::SetFilter(const std::vector<std::string>& patterns,
                                   const std::vector<std::string>& descriptions, int index) {
  filters_.clear();
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    // A pattern without a description is shown by its text as given, so "*.*" still reads that way
    // although the filter itself is "*". Surplus descriptions are ignored.
    filters_.push_back({i < descriptions.size() ? descriptions[i] : patterns[i], desktopPatterns(patterns[i])});
  }
  // Stored unchecked; QtDialogProvider::chooseFile brings it into range.
  filterIndex_ = index;
}

void StandardFileDialog::SetDefExt(const std::string& extension) {
  // Takes off one leading dot, because Show puts its own between name and extension.
  defaultExtension_ = !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
}

bool StandardFileDialog::Show() {
  FileDialogRequest request;
  request.open = open_;
  request.caption = caption_;
  request.folder = folder_;
  request.fileName = name_;
  request.filters = filters_;
  request.filterIndex = filterIndex_;
  request.defaultExtension = defaultExtension_;
  request.flags = flags_;
  request.parent = parentOf(owner_);
  request.patternNameRefusal = patternNameRefusal_;
  const FileDialogAnswer answer = dialogProvider().chooseFile(request);
  filterIndex_ = answer.filterIndex;
  // Cleared before the answer is examined, so FileName() gives "" after a cancel even if an
  // earlier Show had succeeded.
  paths_.clear();
  if (!answer.accepted || answer.paths.empty()) return false;
  for (const std::string& path : answer.paths) {
    if (!isPatternName(path)) paths_.push_back(path);
  }
  // A dialog that handed such a name back anyway (one the desktop supplies) is answered here.
  if (paths_.empty()) {
    // Told when no path is left; if some of several were dropped, the rest are returned without a
    // word.
    tellPatternName(patternNameRefusal_, caption_, answer.paths.front(), request.parent);
    return false;
  }
  if (!open_ && !defaultExtension_.empty()) {
    // A typed name without an extension gets the default one.
    std::string& path = paths_.front();
    const std::size_t slash = path.rfind('/');
    // The dot is sought after the last slash: "/data.d/out" with "knk" becomes "/data.d/out.knk",
    // while "out.txt" and ".profile" already hold a dot and stay.
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
      path += "." + defaultExtension_;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The other dialogs and the message boxes

std::optional<std::string> chooseFolder(Window* owner, const std::string& caption, const std::string& start) {
  return dialogProvider().chooseFolder(caption, start, parentOf(owner));
}

std::optional<QFont> chooseFont(Window* owner, FontRequest request) {
  // The request is a copy, so the caller's own is untouched; a parent set in it is replaced by the
  // owner's widget.
  request.parent = parentOf(owner);
  return dialogProvider().chooseFont(request);
}

std::optional<QColor> chooseColor(Window* owner, const QColor& start) {
  return dialogProvider().chooseColor(start, parentOf(owner));
}

int TextBox(Window* owner, const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon,
            int defaultButton) {
  MessageBoxRequest request;
  request.caption = caption;
  request.text = text;
  request.buttons = buttons;
  request.icon = icon;
  request.defaultButton = defaultButton;
  request.parent = parentOf(owner);
  return dialogProvider().messageBox(request);
}

// Text comes before caption here but after it in InfoBox and TextBox; both are strings, so the
// compiler does not notice a swap.
void ErrorBox(Window* owner, const std::string& text, const std::string& caption) {
  TextBox(owner, caption, text, BoxButtons::Ok, BoxIcon::Error);
}

void InfoBox(Window* owner, const std::string& caption, const std::string& text) {
  TextBox(owner, caption, text, BoxButtons::Ok, BoxIcon::Information);
}

bool askYesNo(Window* owner, const std::string& caption, const std::string& text, bool defaultYes) {
  // Anything but Yes counts as No, including the 0 of a box closed without an answer.
  return TextBox(owner, caption, text, BoxButtons::YesNo, BoxIcon::Question, defaultYes ? kButtonYes : kButtonNo) ==
         kButtonYes;
}

}  // namespace vdm::gui
