// Qt widgets behind the window classes: the canvas and the frames that hand their events to
// the owning Window. Private to the GUI layer.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

namespace vdm::gui {

class Window;
class DialogWindow;

// Client area of a window: paints the background, then the window's EXPOSE.
class CanvasWidget : public QWidget {
 public:
  CanvasWidget(Window* window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPointer<Window> window_;
};

// The shell's client area: MDI children live on it, the shell paints its background.
class ShellCanvas : public QMdiArea {
 public:
  ShellCanvas(Window* window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<Window> window_;
};

// Frame of a window of its own or of an MDI child.
class PlainFrame : public QWidget {
 public:
  PlainFrame(Window* window, QWidget* parent, Qt::WindowFlags flags);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QPointer<Window> window_;
};

class MainFrame : public QMainWindow {
 public:
  MainFrame(Window* window, QWidget* parent);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QPointer<Window> window_;
};

class DialogFrame : public QDialog {
 public:
  DialogFrame(DialogWindow* window, QWidget* parent);
  void done(int result) override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QPointer<DialogWindow> window_;
};

}  // namespace vdm::gui
