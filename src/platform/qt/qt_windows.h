// Qt windows mirroring the top-level windows of our model. The model stays the
// truth: SyncQtWindows makes the screen follow it (creation, title, geometry,
// owner, top-most, visibility, menu bar, cursor, capture), and what the user does
// to a window comes back as posted messages of the model.
#pragma once
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/window/window.h"

class QMenuBar;
class QtDialogControls;
struct QtMenuBarState;

// The client area: shows the window's surface 1:1 in device pixels and turns the
// pointer and the keys into messages.
class QtCanvas : public QWidget {
 public:
  QtCanvas(HWND hwnd, QWidget* parent);
  HWND hwnd;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key of the program

 private:
  int wheelRest_ = 0;
};

// A top-level window: the menu bar (when the window has a menu) above the canvas.
class QtTopLevel : public QWidget {
 public:
  QtTopLevel(HWND hwnd, QWidget* owner, Qt::WindowFlags flags);
  ~QtTopLevel() override;
  HWND hwnd;
  int serial;
  QtCanvas* canvas;
  QMenuBar* menuBar = nullptr;
  QtMenuBarState* menuState = nullptr;
  QtDialogControls* dialogControls = nullptr;  // a modeless dialog's controls, owned by the canvas
  // The model's state as last shown, so changes are applied once and the user's
  // own changes are reported once.
  RECT placed{0, 0, 0, 0};
  bool shown = false, iconic = false, topMost = false, acceptsFiles = false;
  std::string title;
  bool applying = false;
  void LayOut();
  void ReportPlacement();
  // Off the screen and cut off from its record at once, deleted from Qt's
  // event loop: its window went from the model.
  void Retire();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// Device pixels per logical pixel of the screen the window is on.
double QtRatio(const QWidget* widget);
QtTopLevel* QtWindowOf(HWND hwnd);  // null when it is not shown by Qt
void SyncQtWindows();
// A modal window closed: at the next sync the keyboard goes back to the dialog
// still open, else to owner's window (or the foreground window's).
void QtModalEnded(HWND owner);
void DeleteQtWindows();
// Repaints the changed rectangle of a window's client area.
void QtSurfacePainted(HWND hwnd, const RECT& rect);
// Windows that hold an open window DC change their pixels at any time: repaint them.
void RefreshQtWindowsWithOpenDcs();
