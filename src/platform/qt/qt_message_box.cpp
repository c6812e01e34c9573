// MessageBox on the desktop: a QMessageBox modal to its owner, with the buttons
// and icon asked; the answer is the button chosen (closing the box cancels).
// The box is as wide as its caption needs: some boxes give their reason there.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_services.h"
#include "platform/qt/qt_title_bar.h"
#include "platform/qt/qt_windows.h"

namespace {
QMessageBox::Icon IconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

int AnswerOf(int button, UINT type) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return (type & 0x0F) == MB_YESNO ? IDNO : ((type & 0x0F) == MB_OK ? IDOK : IDCANCEL);
  }
}
// A message box sizes itself to its text and buttons, at most to a part of the
// screen's width, whenever it lays itself out; this one is then made as wide as its
// title bar needs (some boxes say in their caption what happened), within the
// screen, and kept centred where it was placed.
class CaptionedBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    Widen();
  }
  bool event(QEvent* event) override {
    const bool done = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) Widen();
    return done;
  }

 private:
  void Widen() {
    const int outside = std::max(0, frameGeometry().width() - width());
    const int least = TitleBarWidth(windowTitle(), this) - outside;
    if (!isVisible() || width() >= least) return;
    if (centre_ < 0) centre_ = x() + width() / 2;  // where Qt placed the narrower box
    setFixedWidth(least);
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, least + outside, height());
    move(std::clamp(centre_ - least / 2, area.left(), std::max(area.left(), area.right() + 1 - least - outside)), y());
  }
  int centre_ = -1;
};

// A click on the window under the box makes the window manager give that
// window the keyboard, and Qt hands it on only for an application-modal box:
// Enter and Esc would reach a window the box blocks until the box was clicked.
// While the box is up, the keyboard goes back to it from any window under it.
class KeyboardStaysWithBox : public QObject {
 public:
  explicit KeyboardStaysWithBox(QMessageBox& box) : box_(box) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
      if (!window || !Blocked(window)) return;
      QTimer::singleShot(0, this, [this] {
        if (box_.isVisible() && !box_.isActiveWindow()) box_.activateWindow();
      });
    });
  }

 private:
  bool Blocked(QWindow* window) const {
    for (QWidget* under = box_.parentWidget(); under; under = under->parentWidget())
      if (under->window()->windowHandle() == window) return true;
    return false;
  }
  QMessageBox& box_;
};
}  // namespace

int QtMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  QtUseInterfaceLanguage();
  // Over the window that asks: a modal dialog is a window Qt shows by itself,
  // and a box that is not its own child opens under it (a window manager keeps
  // the dialog, which stays on top, above a box of its own that does too).
  QWidget* parent = QtWindowOf(owner);
  if (!parent) parent = QApplication::activeModalWidget();
  CaptionedBox box(IconOf(type), QString::fromStdString(caption), QString::fromStdString(text), ButtonsOf(type),
                   parent);
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  const KeyboardStaysWithBox keyboard(box);
  // What the program changed before it asked (the title its command just set)
  // shows while the box waits: the box runs Qt's loop, not the program's.
  SyncQtWindows();
  const int button = box.exec();
  QtModalEnded(owner);
  return AnswerOf(button, type);
}
