// Each top-level window of the model as a Qt window. Qt's event handlers never
// call a window procedure: they write the key and cursor tables and post
// messages, so the program hears its input in its own message loop, also while a
// run pumps.
#include "platform/qt/qt_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/qt/qt_input.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_services.h"
#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/window_backend.h"

namespace {
struct Shown {
  int serial;
  QPointer<QtTopLevel> widget;
};
std::map<HWND, Shown>& ShownWindows() {
  static std::map<HWND, Shown> shown;
  return shown;
}
HCURSOR gShownCursor = nullptr;
bool gCursorApplied = false;
HWND gGrabbed = nullptr;
HWND gShownForeground = nullptr;

int Device(double logical, double ratio) { return static_cast<int>(logical * ratio + 0.5); }
int Logical(int device, double ratio) { return static_cast<int>(device / ratio + 0.5); }

POINT ClientPoint(const QWidget* w, QPointF p) {
  const double r = QtRatio(w);
  return POINT{Device(p.x(), r), Device(p.y(), r)};
}

void NotePointer(HWND hwnd, POINT client) {
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  NoteCursorPosition(screen);
  ShowClassCursor(hwnd);
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)); }

UINT ButtonMessage(Qt::MouseButton button, int kind) {  // kind 0 down, 1 up, 2 double
  static const UINT left[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  static const UINT right[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
  static const UINT middle[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
  switch (button) {
    case Qt::LeftButton: return left[kind];
    case Qt::RightButton: return right[kind];
    case Qt::MiddleButton: return middle[kind];
    default: return 0;
  }
}

void PostButton(QtCanvas* canvas, QMouseEvent* event, int kind) {
  if (!IsWindow(canvas->hwnd)) return;
  // Without CS_DBLCLKS the second click of a double click is a plain press.
  if (kind == 2 && !(canvas->hwnd->classStyle & CS_DBLCLKS)) kind = 0;
  UINT message = ButtonMessage(event->button(), kind);
  if (!message) return;
  NoteModifierKeys(event->modifiers());
  NoteMouseButtons(event->buttons());
  POINT p = ClientPoint(canvas, event->position());
  NotePointer(canvas->hwnd, p);
  PostMessage(canvas->hwnd, message, MouseKeyFlags(event->buttons(), event->modifiers()), PointParam(p));
}

void PostKey(HWND hwnd, QKeyEvent* event, bool down) {
  NoteModifierKeys(event->modifiers());
  const int vk = VirtualKeyOf(event);
  if (vk == 0 || !IsWindow(hwnd)) return;
  if (!down && event->isAutoRepeat()) return;  // a held key repeats its press only
  SetKeyDown(vk, down);
  const bool alt = (event->modifiers() & Qt::AltModifier) || vk == VK_MENU;
  const bool system = alt || vk == VK_F1 + 9;  // F10 is a system key too
  LPARAM flags = 1;
  if (alt) flags |= 1 << 29;
  if (event->isAutoRepeat()) flags |= 1 << 30;
  if (!down) flags = static_cast<LPARAM>(static_cast<uint32_t>(flags) | 0xC0000000u);
  PostMessage(hwnd, down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP),
              static_cast<WPARAM>(vk), flags);
  if (!down) return;
  const QString text = event->text();
  if (text.isEmpty()) return;
  const char32_t c = text.toUcs4().value(0);
  if (c == 0 || c == 0x7F) return;
  PostMessage(hwnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c), flags);
}

Qt::WindowFlags FlagsFor(HWND hwnd) {
  Qt::WindowFlags flags = Qt::Window;
  if ((hwnd->exStyle & WS_EX_TOOLWINDOW) || hwnd->dialogTemplate) flags |= Qt::Tool;
  if (hwnd->topMost) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

bool Wanted(HWND hwnd) {
  // A modal dialog is run to its end by its runner; headless it never meets the screen.
  return !(hwnd->style & WS_CHILD) && !hwnd->modal && hwnd->visible;
}

RECT ModelPlacement(HWND hwnd) { return RECT{hwnd->x, hwnd->y, hwnd->width, hwnd->height}; }
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void ApplyPlacement(QtTopLevel* top) {
  const RECT m = ModelPlacement(top->hwnd);
  const double r = QtRatio(top);
  const int bar = top->menuBar ? top->menuBar->heightForWidth(Logical(m.right, r)) : 0;
  top->applying = true;
  top->setGeometry(Logical(m.left, r), Logical(m.top, r) - bar, Logical(m.right, r), Logical(m.bottom, r) + bar);
  top->LayOut();
  top->applying = false;
  top->placed = m;
}

void ApplyVisibility(QtTopLevel* top) {
  HWND hwnd = top->hwnd;
  const bool visible = hwnd->visible, iconic = hwnd->iconic;
  if (visible == top->shown && iconic == top->iconic) return;
  top->shown = visible;
  top->iconic = iconic;
  top->applying = true;
  if (!visible) top->hide();
  else if (iconic) top->showMinimized();
  else top->showNormal();
  top->applying = false;
}

// Disabling a window (while a modal dialog is up) takes the keyboard focus from
// its canvas, and Qt does not give it back when the window is enabled or
// activated again: the active window's keys would reach no widget.
void RefocusCanvas(QtTopLevel* top) {
  if (top->isEnabled() && top->isActiveWindow() && !QApplication::focusWidget()) top->canvas->setFocus(Qt::ActiveWindowFocusReason);
}

void ApplyAttributes(QtTopLevel* top) {
  HWND hwnd = top->hwnd;
  if (hwnd->text != top->title) {
    top->title = hwnd->text;
    top->setWindowTitle(QString::fromStdString(hwnd->text));
  }
  if (hwnd->topMost != top->topMost) {
    top->topMost = hwnd->topMost;
    const bool wasShown = top->isVisible();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, hwnd->topMost);
    if (wasShown) top->show();  // changing the flags hides a window
  }
  if (hwnd->acceptFiles != top->acceptsFiles) {
    top->acceptsFiles = hwnd->acceptFiles;
    top->setAcceptDrops(hwnd->acceptFiles);
  }
  top->setEnabled(hwnd->enabled);
  RefocusCanvas(top);
}

QtTopLevel* Create(HWND hwnd) {
  QtTopLevel* owner = (hwnd->parent && IsWindow(hwnd->parent)) ? QtWindowOf(hwnd->parent) : nullptr;
  auto* top = new QtTopLevel(hwnd, owner, FlagsFor(hwnd));
  ShownWindows()[hwnd] = Shown{hwnd->serial, top};
  // A modeless dialog: its controls over the client area the procedure paints.
  if (hwnd->dialogTemplate) top->dialogControls = QtAddDialogControls(top);
  return top;
}

// Windows whose records went, newest first, so owned windows go before owners.
// The sync runs wherever the program pumps, also while Qt is delivering an
// event that involves such a window (handing the focus on from it): each leaves
// the screen now and is deleted once Qt's event loop is back.
void DeleteGoneWindows() {
  auto& shown = ShownWindows();
  std::vector<std::pair<int, HWND>> gone;
  for (auto& [hwnd, s] : shown)
    if (!IsWindow(hwnd) || hwnd->serial != s.serial || !s.widget) gone.emplace_back(s.serial, hwnd);
  std::sort(gone.rbegin(), gone.rend());
  for (auto& [serial, hwnd] : gone) {
    if (QtTopLevel* top = shown[hwnd].widget.data()) top->Retire();
    shown.erase(hwnd);
    if (gGrabbed == hwnd) gGrabbed = nullptr;
  }
}

void SyncCursorAndCapture() {
  HCURSOR cursor = GetCursor();
  if (cursor != gShownCursor || !gCursorApplied) {
    gShownCursor = cursor;
    gCursorApplied = true;
    for (auto& [hwnd, s] : ShownWindows())
      if (s.widget) s.widget->canvas->setCursor(QtCursorOf(cursor));
  }
  HWND capture = GetCapture();
  if (capture == gGrabbed) return;
  if (QtTopLevel* old = QtWindowOf(gGrabbed)) old->canvas->releaseMouse();
  gGrabbed = capture;
  if (QtTopLevel* now = QtWindowOf(capture)) now->canvas->grabMouse();
}

unsigned long gFocusRequestsSeen = 0;  // the program's SetFocus calls answered so far
HWND gActivateAfterModal = nullptr;    // the owner of the modal window that closed
bool gModalEnded = false;

void Activate(QWidget* window) {
  if (!window || !window->isVisible() || !window->isEnabled() || window->isActiveWindow()) return;
  window->activateWindow();
}

// The keyboard follows the program's SetFocus to a top-level window when the
// desktop left it with another window of ours, or the pointer is over the one
// asked for (the program asks as the mouse moves over its main window); a
// window of another program keeps it otherwise.
void SyncFocus() {
  // Qt gives the keyboard back to a dialog that is still open; a modal window
  // without a Qt parent would otherwise leave it with nobody once it closed.
  if (gModalEnded && !QApplication::activePopupWidget()) {
    gModalEnded = false;
    QWidget* next = QApplication::activeModalWidget();
    if (!next) next = QtWindowOf(gActivateAfterModal);
    if (!next) next = QtWindowOf(GetForegroundWindow());
    gActivateAfterModal = nullptr;
    Activate(next);
  }
  const unsigned long asked = FocusRequestCount();
  if (asked == gFocusRequestsSeen) return;
  gFocusRequestsSeen = asked;
  HWND focus = GetFocus();
  if (!focus || (focus->style & WS_CHILD)) return;  // a control: its window has Qt's own focus
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  QtTopLevel* top = QtWindowOf(focus);
  if (!top) return;
  if (QApplication::activeWindow() || top->frameGeometry().contains(QCursor::pos())) Activate(top);
  // A menu closed with Esc leaves Qt's keyboard on the menu bar, also after a
  // command chosen from it later; the window asked for takes it as a whole.
  if (top->isActiveWindow() && top->menuBar && QApplication::focusWidget() == top->menuBar)
    top->canvas->setFocus(Qt::OtherFocusReason);
}

void SyncForeground() {
  HWND foreground = GetForegroundWindow();
  if (foreground == gShownForeground) return;
  gShownForeground = foreground;
  if (QtTopLevel* top = QtWindowOf(foreground)) {
    if (top->isActiveWindow()) return;
    top->raise();
    top->activateWindow();
  }
}
}  // namespace

double QtRatio(const QWidget* widget) {
  if (widget && widget->windowHandle()) return widget->windowHandle()->devicePixelRatio();
  return qApp ? qApp->devicePixelRatio() : 1.0;
}

QtCanvas::QtCanvas(HWND h, QWidget* parent) : QWidget(parent), hwnd(h) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void QtCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const Image* surface = WindowSurface(hwnd);
  const QRect area = event->rect();
  if (!surface || surface->width == 0 || surface->height == 0) {
    painter.fillRect(area, Qt::black);
    return;
  }
  // The surface's words read 0x00RRGGBB: Qt's RGB32 as it stands, no copy.
  QImage image(reinterpret_cast<const uchar*>(surface->pixels.data()), surface->width, surface->height,
               surface->width * 4, QImage::Format_RGB32);
  const double r = QtRatio(this);
  image.setDevicePixelRatio(r);
  const QRectF source(area.x() * r, area.y() * r, area.width() * r, area.height() * r);
  painter.drawImage(QRectF(area), image, source);
  const QRect covered(0, 0, Logical(surface->width, r), Logical(surface->height, r));
  for (const QRect& rest : QRegion(area).subtracted(QRegion(covered))) painter.fillRect(rest, Qt::black);
}

void QtCanvas::mousePressEvent(QMouseEvent* event) { PostButton(this, event, 0); }
void QtCanvas::mouseReleaseEvent(QMouseEvent* event) { PostButton(this, event, 1); }
void QtCanvas::mouseDoubleClickEvent(QMouseEvent* event) { PostButton(this, event, 2); }

void QtCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!IsWindow(hwnd)) return;
  NoteModifierKeys(event->modifiers());
  NoteMouseButtons(event->buttons());
  POINT p = ClientPoint(this, event->position());
  NotePointer(hwnd, p);
  PostMessage(hwnd, WM_MOUSEMOVE, MouseKeyFlags(event->buttons(), event->modifiers()), PointParam(p));
}

void QtCanvas::wheelEvent(QWheelEvent* event) {
  if (!IsWindow(hwnd)) return;
  // One message a notch; smooth wheels add up to whole notches.
  wheelRest_ += event->angleDelta().y();
  POINT p = ClientPoint(this, event->position());
  NotePointer(hwnd, p);
  POINT screen = p;
  ClientToScreen(hwnd, &screen);
  const WPARAM flags = MouseKeyFlags(event->buttons(), event->modifiers());
  while (wheelRest_ >= WHEEL_DELTA || wheelRest_ <= -WHEEL_DELTA) {
    const int notch = wheelRest_ > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    wheelRest_ -= notch;
    PostMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<unsigned>(flags), static_cast<unsigned>(notch)),
                PointParam(screen));
  }
  event->accept();
}

void QtCanvas::keyPressEvent(QKeyEvent* event) { PostKey(hwnd, event, true); }
void QtCanvas::keyReleaseEvent(QKeyEvent* event) { PostKey(hwnd, event, false); }

QtTopLevel::QtTopLevel(HWND h, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), hwnd(h), serial(h->serial), canvas(new QtCanvas(h, this)) {
  topMost = h->topMost;
  setFocusProxy(canvas);
  setAttribute(Qt::WA_NoSystemBackground);
}

QtTopLevel::~QtTopLevel() { FreeQtMenuBarState(menuState); }

void QtTopLevel::Retire() {
  // Its record may be gone and its address taken by a new window: it reports
  // nothing more (every handler asks IsWindow first).
  hwnd = nullptr;
  canvas->hwnd = nullptr;
  dialogControls = nullptr;  // their control records went too (the canvas still owns them)
  applying = true;
  if (QWidget::mouseGrabber() == canvas) canvas->releaseMouse();
  hide();
  deleteLater();
}

void QtTopLevel::LayOut() {
  const int bar = menuBar ? menuBar->heightForWidth(width()) : 0;
  if (menuBar) menuBar->setGeometry(0, 0, width(), bar);
  canvas->setGeometry(0, bar, width(), height() - bar);
  if (dialogControls) QtLayOutDialogControls(dialogControls, width());
}

void QtTopLevel::ReportPlacement() {
  if (applying || !IsWindow(hwnd) || isMinimized() || !isVisible()) return;
  const double r = QtRatio(this);
  const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
  const RECT now{Device(origin.x(), r), Device(origin.y(), r), Device(canvas->width(), r), Device(canvas->height(), r)};
  if (Same(now, placed)) return;
  placed = now;
  PostMessage(hwnd, WM_BACKEND_PLACED, MAKEWPARAM(static_cast<unsigned>(now.left), static_cast<unsigned>(now.top)),
              MAKELPARAM(static_cast<unsigned>(now.right), static_cast<unsigned>(now.bottom)));
}

void QtTopLevel::closeEvent(QCloseEvent* event) {
  // Closing is the program's decision: its window procedure hears WM_CLOSE.
  event->ignore();
  if (IsWindow(hwnd)) PostMessage(hwnd, WM_CLOSE, 0, 0);
}

void QtTopLevel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (!IsWindow(hwnd) || applying) return;
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    RefocusCanvas(this);
    PostMessage(hwnd, WM_BACKEND_ACTIVATED, 0, 0);
  }
  if (event->type() != QEvent::WindowStateChange) return;
  const bool minimized = isMinimized();
  if (minimized == iconic) return;
  iconic = minimized;
  PostMessage(hwnd, WM_BACKEND_SHOWN, minimized ? SW_MINIMIZE : SW_RESTORE, 0);
}

void QtTopLevel::moveEvent(QMoveEvent*) { ReportPlacement(); }

void QtTopLevel::resizeEvent(QResizeEvent*) {
  LayOut();
  ReportPlacement();
}

void QtTopLevel::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void QtTopLevel::dropEvent(QDropEvent* event) {
  std::vector<std::string> files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  const QPoint at = canvas->mapFrom(this, event->position().toPoint());
  if (PostDroppedFiles(hwnd, files, ClientPoint(canvas, at))) event->acceptProposedAction();
}

QtTopLevel* QtWindowOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& shown = ShownWindows();
  auto it = shown.find(hwnd);
  if (it == shown.end() || !IsWindow(hwnd) || hwnd->serial != it->second.serial) return nullptr;
  return it->second.widget.data();
}

void SyncQtWindows() {
  DeleteGoneWindows();
  for (HWND hwnd : TopLevelWindows()) {
    QtTopLevel* top = QtWindowOf(hwnd);
    if (!top && !Wanted(hwnd)) continue;
    if (!top) top = Create(hwnd);
    ApplyAttributes(top);
    SyncQtMenuBar(top);
    if (!Same(ModelPlacement(hwnd), top->placed)) ApplyPlacement(top);
    ApplyVisibility(top);
    if (top->dialogControls) QtRefreshDialogControls(top->dialogControls);
  }
  SyncCursorAndCapture();
  SyncForeground();
  SyncFocus();
}

void QtModalEnded(HWND owner) {
  gModalEnded = true;
  gActivateAfterModal = owner;
}

void DeleteQtWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the windows retired before
  auto& shown = ShownWindows();
  std::vector<std::pair<int, HWND>> all;
  for (auto& [hwnd, s] : shown) all.emplace_back(s.serial, hwnd);
  std::sort(all.rbegin(), all.rend());
  for (auto& [serial, hwnd] : all) delete shown[hwnd].widget.data();
  shown.clear();
  gShownCursor = nullptr;
  gCursorApplied = false;
  gGrabbed = nullptr;
  gShownForeground = nullptr;
  gFocusRequestsSeen = FocusRequestCount();
  gActivateAfterModal = nullptr;
  gModalEnded = false;
}

void QtSurfacePainted(HWND hwnd, const RECT& rect) {
  QtTopLevel* top = QtWindowOf(hwnd);
  if (!top || IsRectEmpty(rect)) return;
  const double r = QtRatio(top);
  const int left = static_cast<int>(rect.left / r), top_ = static_cast<int>(rect.top / r);
  const int right = static_cast<int>((rect.right + r - 1) / r), bottom = static_cast<int>((rect.bottom + r - 1) / r);
  top->canvas->update(QRect(left, top_, right - left, bottom - top_));
}

void RefreshQtWindowsWithOpenDcs() {
  for (auto& [hwnd, s] : ShownWindows())
    if (s.widget && IsWindow(hwnd) && hwnd->openDcs > 0) s.widget->canvas->update();
}
