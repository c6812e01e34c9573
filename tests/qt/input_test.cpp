// Qt's keys and pointer as the program's messages: the key codes of the layout
// characters, and what one key press or wheel turn posts to the window.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "desktop_start.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_windows.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/window/clipboard.h"
#include "platform/window/key_state.h"
#include "platform/window/window.h"

namespace {

// Checks how Qt input becomes the window layer's messages, key table and clipboard. The first test
// calls the key mapping directly and needs no window. The input tests after it share a fixture
// that puts a Qt canvas over a plain window, send Qt events to the canvas and read back what was
// posted to that window. Reading takes the messages away, so each check sees just what came since
// the last read.
TEST(QtKeys, LayoutCharactersAreTheKeysThatCarryThem) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int vk;
  };
  // A shifted character answers with the key that carries it: "!" gives '1', and "/" and "?" both
  // give 0xBF. The keypad modifier tells equal characters apart, so 7 is VK_NUMPAD0 + 7 with it
  // and '7' without. A key with no counterpart gives 0.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},          {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},  {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
      {Qt::Key_At, Qt::ShiftModifier, 0xC0},     {Qt::Key_At, Qt::NoModifier, 0xC0},  // the "@" key, any layout
      {Qt::Key_2, Qt::NoModifier, '2'},
      {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7}, {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD}, {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
      {Qt::Key_Slash, Qt::NoModifier, 0xBF},     {Qt::Key_Question, Qt::ShiftModifier, 0xBF},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN}, {Qt::Key_F10, Qt::NoModifier, VK_F1 + 9},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE}, {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB}, {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(VirtualKeyOf(&event), c.vk) << std::hex << c.key;
  }
}

class QtInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowLayer();
    ASSERT_TRUE(StartDesktop(false));
    RegisterClass(WNDCLASS{0, DefWindowProc, nullptr, nullptr, nullptr, nullptr, "probe"});
    hwnd_ = CreateWindowEx(0, "probe", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    canvas_ = std::make_unique<QtCanvas>(hwnd_, nullptr);
    canvas_->resize(200, 100);
    canvas_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas_.get()));
    // The tests count messages exactly, so each must start with an empty queue.
    Queued();  // what showing it brought
  }
  void TearDown() override {
    // The canvas was built on hwnd_, so it goes before the window layer is reset. It may still be
    // null here if an ASSERT ended SetUp early; reset() allows that.
    canvas_.reset();
    ResetWindowLayer();
  }
  // The queued messages, oldest first.
  std::vector<MSG> Queued() {
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessage(&msg, hwnd_, 0, 0, PM_REMOVE)) out.push_back(msg);
    return out;
  }
  HWND hwnd_ = nullptr;
  std::unique_ptr<QtCanvas> canvas_;
};

TEST_F(QtInputTest, AKeyPostsItsDownCharacterAndUpAndSetsTheKeyTable) {
  QTest::keyPress(canvas_.get(), Qt::Key_A, Qt::NoModifier);
  // Read before the queue is drained: the key table changes as the event is handled, not when its
  // message is fetched.
  EXPECT_TRUE(GetKeyState('A') & 0x8000);
  QTest::keyRelease(canvas_.get(), Qt::Key_A, Qt::NoModifier);
  EXPECT_FALSE(GetKeyState('A') & 0x8000);
  const std::vector<MSG> got = Queued();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, WPARAM('A'));
  EXPECT_EQ(got[1].message, WM_CHAR);
  // WM_KEYDOWN carries the key code 'A' even without Shift; the character message carries the
  // typed letter, here lower case.
  EXPECT_EQ(got[1].wParam, WPARAM('a'));
  EXPECT_EQ(got[2].message, WM_KEYUP);
}

TEST_F(QtInputTest, AltMakesASystemKey) {
  QTest::keyPress(canvas_.get(), Qt::Key_F, Qt::AltModifier);
  const std::vector<MSG> got = Queued();
  // Alt goes down first, then F: both system keys, as the accelerators expect.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_SYSKEYDOWN);
  EXPECT_EQ(got[0].wParam, WPARAM(VK_MENU));
  EXPECT_EQ(got[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(got[1].wParam, WPARAM('F'));
  EXPECT_TRUE(GetKeyState(VK_MENU) & 0x8000);
  QTest::keyRelease(canvas_.get(), Qt::Key_F, Qt::AltModifier);
}

TEST_F(QtInputTest, TheWheelPostsWholeNotches) {
  auto turn = [this](int delta) {
    QWheelEvent event(QPointF(10, 20), canvas_->mapToGlobal(QPointF(10, 20)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas_.get(), &event);
  };
  turn(60);  // half a notch: nothing yet
  EXPECT_TRUE(Queued().empty());
  // The half notch is carried over: 60 + 300 = 360, which is three messages of 120 rather than one
  // of 360. Nothing remains, so the turn back below gives exactly one.
  turn(60 + 240);
  std::vector<MSG> got = Queued();
  ASSERT_EQ(got.size(), 3u);
  for (const MSG& m : got) {
    EXPECT_EQ(m.message, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(m.wParam)), WHEEL_DELTA);
    // No Ctrl key was pressed in this test; the flag comes from the wheel event's own modifiers.
    EXPECT_EQ(LOWORD(m.wParam), MK_CONTROL);
  }
  turn(-120);
  got = Queued();
  ASSERT_EQ(got.size(), 1u);
  // The high word is unsigned, so -120 reads as 65416 until it is cast to int16_t.
  EXPECT_EQ(static_cast<int16_t>(HIWORD(got[0].wParam)), -WHEEL_DELTA);
}

TEST_F(QtInputTest, APressIsAClientPointWithItsButtonFlags) {
  QTest::mousePress(canvas_.get(), Qt::RightButton, Qt::ShiftModifier, QPoint(30, 40));
  const std::vector<MSG> got = Queued();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_RBUTTONDOWN);
  // The flags include the button that has just gone down, not only the modifiers.
  EXPECT_EQ(got[0].wParam, MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 40);
  // Mouse buttons are kept in the same key table as the keys.
  EXPECT_TRUE(GetKeyState(VK_RBUTTON) & 0x8000);
  QTest::mouseRelease(canvas_.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
}

}  // namespace

namespace {

TEST_F(QtInputTest, TheClipboardTakesTheProgramsTextAndImage) {
  ASSERT_TRUE(OpenClipboard(hwnd_));
  EmptyClipboard();
  SetClipboardText("X12.5 Y-3 切削");
  CloseClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "X12.5 Y-3 切削");
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 2);
  Image* pixels = BitmapImage(bitmap);
  ASSERT_NE(pixels, nullptr);
  pixels->pixels.assign(6, 0x00FF8000u);
  // Index 4 in rows of 3 is row 1, column 1. A picture turned upside down would show this pixel at
  // (1, 0) instead.
  pixels->pixels[4] = 0x000000FFu;
  ASSERT_TRUE(OpenClipboard(hwnd_));
  SetClipboardBitmap(bitmap);
  CloseClipboard();
  const QImage shown = QGuiApplication::clipboard()->image();
  ASSERT_EQ(shown.size(), QSize(3, 2));
  // The mask drops the alpha byte. With red and blue swapped, this colour would read 0x0080FF.
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFF8000u);
  EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
