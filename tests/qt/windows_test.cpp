// The Qt windows of the model's top-level windows: one whose record went leaves
// the screen at the next sync, and is deleted only once Qt is done with it.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop_start.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/window.h"

namespace {

// The program's pump called while Qt delivers a window its focus, as a dialog
// procedure told of its focus may call it: the sync of the windows runs there.
class PumpOnFocusIn : public QObject {
 public:
  explicit PumpOnFocusIn(QWidget* watched) : watched_(watched) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && object == watched_->windowHandle()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15));  // past the pump's own interval
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      ++pumps;
    }
    return false;
  }
  int pumps = 0;

 private:
  QWidget* watched_;
};

void Pump() {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

class QtWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartDesktop(false));
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "probe"});
  }
  void TearDown() override {
    ResetWindowLayer();
    SyncQtWindows();
  }
};

// Qt still holds the window that had the focus while it hands the focus on, and
// the pump may run in between: deleting the window there left Qt a dangling
// pointer (the desktop tests crashed so when a case opened a dialog right after
// one whose main window had gone).
TEST_F(QtWindowsTest, AWindowThatWentWhileActiveIsDeletedOnceQtHasHandedTheFocusOn) {
  HWND gone = CreateWindowEx(0, "probe", "gone", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
  SyncQtWindows();
  QPointer<QtTopLevel> shown = QtWindowOf(gone);
  ASSERT_TRUE(shown);
  shown->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(shown.data()));

  DestroyWindow(gone);  // the record goes; Qt's focus is still on its window
  QWidget next;
  next.resize(100, 50);
  PumpOnFocusIn pump(&next);
  qApp->installEventFilter(&pump);
  next.show();
  next.activateWindow();
  const bool active = QTest::qWaitForWindowActive(&next);
  qApp->removeEventFilter(&pump);
  EXPECT_TRUE(active);
  EXPECT_GT(pump.pumps, 0);
  EXPECT_TRUE(shown.isNull() || !shown->isVisible());  // off the screen at the sync
  EXPECT_TRUE(QTest::qWaitFor([&] {
    Pump();
    return shown.isNull();
  }));
}

}  // namespace
