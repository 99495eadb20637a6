// The common dialogs of the GUI layer (file open and save, folder, font, colour, printer set-up)
// and the message boxes. Every one of them asks the process-wide DialogProvider, so that tests
// answer them with a ScriptedDialogProvider instead of a user. Owns the provider in use; knows
// the window classes only as owners of the dialogs.
#pragma once

#include <QColor>
#include <QFont>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QPrinter;
class QWidget;

namespace vdm::gui {

class Window;

// File-dialog flags, numbered as the platform's file dialogs number them.
enum FileDialogFlag : unsigned {
  kOfnOverwritePrompt = 0x2,
  kOfnHideReadOnly = 0x4,
  kOfnShowHelp = 0x10,
  kOfnAllowMultiSelect = 0x200,
  kOfnPathMustExist = 0x800,
  kOfnFileMustExist = 0x1000,
  kOfnExplorer = 0x80000,
  kOfnEnableSizing = 0x800000,
};

// The pattern that matches every file name on this desktop; a filter given as "*.*" gets it.
inline constexpr const char* kAllFilesPattern = "*";

struct FileFilter {
  std::string description;
  std::string patterns;  // one or more patterns separated by ";": "*.knk", "*.txt;*.csv"
};

struct FileDialogRequest {
  bool open = true;
  std::string caption;
  std::string folder;    // "" for the desktop's choice
  std::string fileName;  // the name shown first, without folder
  std::vector<FileFilter> filters;
  int filterIndex = 1;           // 1-based
  std::string defaultExtension;  // without "."
  unsigned flags = 0;
  QWidget* parent = nullptr;
  // Said in a box over the dialog, which stays open, when the name chosen for a new file holds
  // * ? or [ ("#" stands for the name); such a name is refused, in silence when this is empty.
  std::string patternNameRefusal;
};

struct FileDialogAnswer {
  bool accepted = false;
  std::vector<std::string> paths;  // full paths; several only with kOfnAllowMultiSelect
  int filterIndex = 1;
};

struct FontRequest {
  QFont font;  // what the dialog starts at
  bool scalableOnly = false;
  bool fixedPitchOnly = false;
  bool variablePitchOnly = false;
  int minPointSize = 0;  // 0: no limit
  int maxPointSize = 0;
  QWidget* parent = nullptr;
};

enum class BoxButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class BoxIcon { None, Error, Question, Warning, Information };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  BoxButtons buttons = BoxButtons::Ok;
  BoxIcon icon = BoxIcon::None;
  int defaultButton = 0;  // a standard button number (platform/system/shell.h), 0 for the first
  QWidget* parent = nullptr;
};

// Asks the user. Each call is modal and returns the answer.
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  virtual FileDialogAnswer chooseFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> chooseFolder(const std::string& caption, const std::string& start,
                                                  QWidget* parent) = 0;
  virtual std::optional<QFont> chooseFont(const FontRequest& request) = 0;
  virtual std::optional<QColor> chooseColor(const QColor& start, QWidget* parent) = 0;
  // Lets the user change the printer and its settings; false on cancel.
  virtual bool setupPrinter(QPrinter& printer, QWidget* parent) = 0;
  // The standard number of the button chosen (kButtonOk ...); closing the box gives Cancel, or
  // the box's only button.
  virtual int messageBox(const MessageBoxRequest& request) = 0;
};

// The desktop's dialogs, on Qt.
class QtDialogProvider : public DialogProvider {
 public:
  FileDialogAnswer chooseFile(const FileDialogRequest& request) override;
  std::optional<std::string> chooseFolder(const std::string& caption, const std::string& start,
                                          QWidget* parent) override;
  std::optional<QFont> chooseFont(const FontRequest& request) override;
  std::optional<QColor> chooseColor(const QColor& start, QWidget* parent) override;
  bool setupPrinter(QPrinter& printer, QWidget* parent) override;
  int messageBox(const MessageBoxRequest& request) override;
};

// Answers from a script, for tests: each call takes the next answer of its kind (a missing one
// counts as cancel, or Cancel/the only button for message boxes) and records what was asked.
class ScriptedDialogProvider : public DialogProvider {
 public:
  std::deque<FileDialogAnswer> fileAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::deque<std::optional<QFont>> fontAnswers;
  std::deque<std::optional<QColor>> colorAnswers;
  std::deque<std::function<bool(QPrinter&)>> printerAnswers;  // changes the printer, true to confirm
  std::deque<int> messageBoxAnswers;

  std::vector<FileDialogRequest> fileRequests;
  std::vector<FontRequest> fontRequests;
  std::vector<MessageBoxRequest> messageBoxRequests;
  int folderCalls = 0;
  int colorCalls = 0;
  int printerCalls = 0;

  FileDialogAnswer chooseFile(const FileDialogRequest& request) override;
  std::optional<std::string> chooseFolder(const std::string& caption, const std::string& start,
                                          QWidget* parent) override;
  std::optional<QFont> chooseFont(const FontRequest& request) override;
  std::optional<QColor> chooseColor(const QColor& start, QWidget* parent) override;
  bool setupPrinter(QPrinter& printer, QWidget* parent) override;
  int messageBox(const MessageBoxRequest& request) override;
};

// The provider in use: the one installed last, else the Qt one.
DialogProvider& dialogProvider();
void setDialogProvider(DialogProvider* provider);  // not owned; nullptr brings back the Qt one

// Installs a provider for the life of the object and puts the previous one back.
class ScopedDialogProvider {
 public:
  explicit ScopedDialogProvider(DialogProvider* provider);
  ~ScopedDialogProvider();
  ScopedDialogProvider(const ScopedDialogProvider&) = delete;
  ScopedDialogProvider& operator=(const ScopedDialogProvider&) = delete;

 private:
  DialogProvider* previous_;
};

// The platform's open and save dialog. Configure, Show once, read FileName.
class StandardFileDialog {
 public:
  // `initialPath`: a folder and a name or pattern ("/data/*.knk", "/data/out.txt"); a name with
  // wildcards only selects the folder.
  StandardFileDialog(Window* owner, const std::string& initialPath, bool open = true);
  virtual ~StandardFileDialog() = default;

  virtual bool Show();  // true when the user confirmed a choice

  void SetStyle(unsigned flag, bool on);
  unsigned Flags() const { return flags_; }
  void SetFlags(unsigned flags) { flags_ = flags; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& Caption() const { return caption_; }
  // Pairs of patterns and descriptions; `index` the 1-based filter shown first.
  void SetFilter(const std::vector<std::string>& patterns, const std::vector<std::string>& descriptions, int index = 1);
  int FilterIndex() const { return filterIndex_; }
  void SetInitialDirectory(const std::string& folder) { folder_ = folder; }
  const std::string& InitialDirectory() const { return folder_; }
  void SetDefExt(const std::string& extension);
  // What the user is told when the name chosen for a new file holds * ? or [ ("#" stands for the
  // name): the dialog refuses such a name, and says nothing while this is empty.
  void SetPatternNameRefusal(const std::string& text) { patternNameRefusal_ = text; }
  bool IsOpen() const { return open_; }
  Window* Owner() const { return owner_; }

  // The choice: the first (or only) path, "" after a cancel; all paths of a multiple selection.
  std::string FileName() const { return paths_.empty() ? std::string() : paths_.front(); }
  const std::vector<std::string>& FileNames() const { return paths_; }

 private:
  Window* owner_;
  bool open_;
  unsigned flags_;
  std::string caption_;
  std::string folder_;
  std::string name_;
  std::vector<FileFilter> filters_;
  int filterIndex_ = 1;
  std::string defaultExtension_;
  std::string patternNameRefusal_;
  std::vector<std::string> paths_;
};

// The other common dialogs, each through the provider.
std::optional<std::string> chooseFolder(Window* owner, const std::string& caption, const std::string& start);
std::optional<QFont> chooseFont(Window* owner, FontRequest request);
std::optional<QColor> chooseColor(Window* owner, const QColor& start);

// Message boxes. TextBox gives the standard number of the chosen button.
int TextBox(Window* owner, const std::string& caption, const std::string& text, BoxButtons buttons = BoxButtons::Ok,
            BoxIcon icon = BoxIcon::None, int defaultButton = 0);
void ErrorBox(Window* owner, const std::string& text, const std::string& caption = {});
void InfoBox(Window* owner, const std::string& caption, const std::string& text);
// A question with Yes and No and the question icon: true for Yes.
bool askYesNo(Window* owner, const std::string& caption, const std::string& text, bool defaultYes = true);

}  // namespace vdm::gui
