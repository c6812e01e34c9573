// What a person meets at the keyboard and on the screen of the real main window:
// the typed "@", the keyboard given back after a dialog or another window, the
// progress window's one percentage, the mode popup's two columns and the command
// bar's labels.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <map>
#include <memory>

#include "definitions/settings.h"
#include "desktop_script.h"
#include "dialog_test_support.h"
#include "platform/qt/qt_dialog_layout.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "platform/window/window_backend.h"
#include "resources/command_bar_dialog.h"
#include "resources/command_ids.h"
#include "resources/stock_dialogs.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "shell/main_window.h"
#include "view/progress.h"
#include "view/tool_display.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

namespace {

class DesktopPersonTest : public DesktopTest {
 protected:
  // A step that waits for done, and fails (and goes on) when it has not come in time.
  void ThenWithin(const char* name, int ms, std::function<bool()> done) {
    auto until = std::make_shared<qint64>(-1);
    Then(name, [=] {
      if (*until < 0) *until = QDateTime::currentMSecsSinceEpoch() + ms;
      if (done()) return true;
      if (QDateTime::currentMSecsSinceEpoch() < *until) return false;
      ADD_FAILURE() << "not in time: " << name;
      return true;
    });
  }
  // A key as a person types it: to the window that has the keyboard, if any.
  static void Type(Qt::Key key) {
    if (QWindow* window = QGuiApplication::focusWindow()) QTest::keyClick(window, key);
  }
  // A run with the progress bar on, until its progress window has come up.
  void ThenARunsProgressWindowIsUp() {
    ThenWindowShownAndPainted();
    Then("start a run with the progress bar on", [this] {
      gDefineSettings.progressBar = 1;
      PostMessage(gMainWindow, WM_BACKEND_ACTIVATED, 0, 0);  // the run listens to the foreground window's keys
      MenuAction(IDM_RUN_REAL_CUT)->trigger();
      return true;
    });
    Then("the progress window is up", [] {
      QtTopLevel* progress = QtWindowOf(gProgress.window);
      if (gRunMode == RUN_MODE_IDLE && !progress) {
        ADD_FAILURE() << "the run ended before its progress window was seen";
        return true;
      }
      return progress && progress->isVisible();
    });
  }
  // Ends the run with the escape key, as a person does.
  void ThenEscapeEndsTheRun() {
    Then("escape", [] {
      QTest::keyPress(Top()->canvas, Qt::Key_Escape);
      return true;
    });
    Then("the run ended", [] { return gRunMode == RUN_MODE_IDLE; });
    Then("release escape", [] {
      QTest::keyRelease(Top()->canvas, Qt::Key_Escape);
      return true;
    });
  }
  static bool MainHasTheKeyboard() { return Top()->isActiveWindow() && QApplication::focusWidget() == Top()->canvas; }
  static QPoint ViewCentre() {
    const RECT& v = gCanvas.viewRect;
    return QPoint((v.left + v.right) / 2, (v.top + v.bottom) / 2);
  }
  // The command bar opened from the Display menu: its title, and every label at
  // the dialogs' own size and whole on its button.
  void ThenEveryCommandBarLabelReadsWhole(const char* title) {
    ThenWindowShownAndPainted();
    Then("Display, Command Menu", [] {
      if (!IsWindowVisible(gCommandBarWindow)) MenuAction(IDM_COMMAND_BAR)->trigger();
      return true;
    });
    ThenWithin("the bar is up", 5000, [] {
      QtTopLevel* bar = QtWindowOf(gCommandBarWindow);
      return bar && bar->isVisible();
    });
    Settle();
    Then("every label", [title] {
      QtTopLevel* bar = QtWindowOf(gCommandBarWindow);
      if (!bar) return true;
      EXPECT_EQ(bar->windowTitle(), QString::fromUtf8(title));
      for (int id : kCommandBarButtonIds) {
        auto* button = bar->findChild<QPushButton*>(QString("control%1").arg(id));
        if (!button) {
          ADD_FAILURE() << "no button " << id;
          continue;
        }
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_EQ(button->font().pointSizeF(), bar->canvas->font().pointSizeF());
        EXPECT_LE(NeededWidth(button), button->width());
      }
      return true;
    });
    ThenClose();
  }
  // The pointer moved over the view in a few steps, as a person moves it.
  void ThenMoveTheMouseOverTheView() {
    Then("move the mouse over the view", [] {
      QtCanvas* c = Top()->canvas;
      for (int dx = 0; dx < 30; dx += 10) {
        const QPointF at(ViewCentre().x() + dx, ViewCentre().y());
        QCursor::setPos(c->mapToGlobal(at.toPoint()));
        QMouseEvent move(QEvent::MouseMove, at, c->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(c, &move);
      }
      return true;
    });
  }
  // The view turned by a key from 315 degrees to the key's direction.
  void ThenTypingTwoTurnsTheView() {
    Then("type 2", [] {
      gView.azimuth = 315;
      UpdateViewTransform();
      Type(Qt::Key_2);
      return true;
    });
    Settle();
    Then("the view turned to 135", [] {
      EXPECT_FLOAT_EQ(gView.azimuth, 135);
      return true;
    });
  }
};

// "@" toggles the perspective however the layout types it (Shift + 2 on a US
// layout, its own key on a Japanese one) and leaves the direction; 2 turns it.
TEST_F(DesktopPersonTest, TheTypedAtTogglesThePerspectiveAndTwoTurnsTheView) {
  ThenWindowShownAndPainted();
  auto perspective = std::make_shared<int>(0);
  Then("@ as Shift + 2", [=] {
    gView.azimuth = 315;
    UpdateViewTransform();
    *perspective = gView.perspective;
    QTest::keyClick(Top()->canvas, Qt::Key_At, Qt::ShiftModifier);
    return true;
  });
  Settle();
  Then("toggled; @ as its own key", [=] {
    EXPECT_EQ(gView.perspective, 1 - *perspective);
    EXPECT_FLOAT_EQ(gView.azimuth, 315);
    QTest::keyClick(Top()->canvas, Qt::Key_At);
    return true;
  });
  Settle();
  Then("toggled back; 2", [=] {
    EXPECT_EQ(gView.perspective, *perspective);
    EXPECT_FLOAT_EQ(gView.azimuth, 315);
    QTest::keyClick(Top()->canvas, Qt::Key_2);
    return true;
  });
  Settle();
  Then("2 turned the view and left the perspective", [=] {
    EXPECT_FLOAT_EQ(gView.azimuth, 135);
    EXPECT_EQ(gView.perspective, *perspective);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// A dialog or a message box closed with Escape gives the keyboard back to the
// main window: the next view key acts, without a click in the view first.
TEST_F(DesktopPersonTest, AfterADialogOrAMessageBoxClosesTheViewKeysAct) {
  ThenWindowShownAndPainted();
  ThenWithin("the main window has the keyboard", 5000, MainHasTheKeyboard);
  for (bool box : {false, true}) {
    auto seen = std::make_shared<bool>(false);
    Then("open a modal window and close it with Escape", [=, this] {
      AnswerModal([=](QWidget* w) {
        if (w->objectName() != "dialog223" && !qobject_cast<QMessageBox*>(w)) return false;
        *seen = true;
        QTest::keyClick(w, Qt::Key_Escape);
        return true;
      });
      if (box) MessageBox(gMainWindow, "Files differ.", "veskal", MB_OK | MB_ICONINFORMATION);
      else MenuAction(IDM_ROTATE_STOCK)->trigger();
      return true;
    });
    Then("it came and went", [=] { return *seen && !QApplication::activeModalWidget(); });
    ThenWithin("the main window has the keyboard again", 5000, MainHasTheKeyboard);
    ThenTypingTwoTurnsTheView();
  }
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// A click on the window under a message box gives that window the keyboard (a
// window manager does so): Enter still answers the box, as Esc does. Under the
// box stands the main window, and then a dialog the box belongs to.
TEST_F(DesktopPersonTest, AfterTheWindowUnderABoxTookTheKeyboardEnterAndEscAnswerTheBox) {
  ThenWindowShownAndPainted();
  struct Case {
    bool overDialog;
    Qt::Key key;
    int answer;
  };
  for (const Case c : {Case{false, Qt::Key_Return, IDYES}, Case{false, Qt::Key_Escape, IDNO},
                       Case{true, Qt::Key_Return, IDYES}}) {
    auto answer = std::make_shared<int>(0);
    Then("ask", [=, this] {
      auto polls = std::make_shared<int>(0);
      AnswerModal([=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || (*polls == 0 && !box->isActiveWindow())) return false;
        QWidget* under = c.overDialog ? box->parentWidget() : static_cast<QWidget*>(Top());
        ++*polls;
        if (*polls == 1) under->activateWindow();  // as the click does
        if (*polls == 10) Type(c.key);             // to the window that has the keyboard
        if (*polls == 50) {
          ADD_FAILURE() << "the box did not take the key";
          box->button(QMessageBox::No)->click();
        }
        return *polls >= 10;
      });
      if (!c.overDialog) {
        *answer = MessageBox(gMainWindow, "Is the most suitable work set?", "VESKAL2000", MB_YESNO | MB_ICONQUESTION);
        return true;
      }
      // A dialog whose procedure asks as it opens, closed once the box is answered.
      AnswerModal([=](QWidget* w) {
        if (w->objectName() != "dialog223" || *answer == 0) return false;
        QTest::keyClick(w, Qt::Key_Escape);
        return true;
      });
      static int* asked;
      asked = answer.get();
      DialogBoxParam(nullptr, kRotateMirrorDialog, gMainWindow,
                     [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> intptr_t {
                       if (message == WM_INITDIALOG) {
                         PostMessage(dialog, WM_USER + 77, 0, 0);
                         return 1;
                       }
                       if (message == WM_USER + 77)
                         *asked = MessageBox(dialog, "Do you update the work?", "VESKAL2000", MB_YESNO | MB_ICONQUESTION);
                       if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
                       return 0;
                     },
                     0);
      return true;
    });
    Then("the key answered", [=] {
      EXPECT_EQ(*answer, c.answer) << c.overDialog;
      return !QApplication::activeModalWidget();
    });
  }
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// A menu opened from the keyboard and closed with Esc leaves Qt's keyboard on the
// menu bar; the mouse moving over the view gives it back to the view.
TEST_F(DesktopPersonTest, TheMouseOverTheViewTakesTheKeyboardBackFromTheMenuBar) {
  ThenWindowShownAndPainted();
  ThenWithin("the main window has the keyboard", 5000, MainHasTheKeyboard);
  Then("Alt+R opens the Run menu", [] {
    QTest::keyClick(Top()->windowHandle(), Qt::Key_R, Qt::AltModifier);
    return true;
  });
  ThenWithin("the menu is up", 5000, [] { return QApplication::activePopupWidget() != nullptr; });
  Then("Esc closes it", [] {
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    return true;
  });
  ThenWithin("the menu bar has the keyboard", 5000, [] {
    return !QApplication::activePopupWidget() && QApplication::focusWidget() == Top()->menuBar;
  });
  ThenMoveTheMouseOverTheView();
  ThenWithin("the main window has the keyboard again", 5000, MainHasTheKeyboard);
  ThenTypingTwoTurnsTheView();
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// After the tool display had the keyboard, the mouse moving over the view gives
// it back to the main window.
TEST_F(DesktopPersonTest, TheMouseOverTheViewTakesTheKeyboardBackFromTheToolDisplay) {
  ThenWindowShownAndPainted();
  Then("show the tool display", [this] {
    if (!QtWindowOf(gToolDialogWindow)) MenuAction(IDM_TOOL_DISPLAY_WINDOW)->trigger();
    return true;
  });
  ThenWithin("the tool display has the keyboard", 5000, [] {
    QtTopLevel* tool = QtWindowOf(gToolDialogWindow);
    if (!tool || !tool->isVisible()) return false;
    if (!tool->isActiveWindow()) tool->activateWindow();
    return tool->isActiveWindow();
  });
  Settle();
  ThenMoveTheMouseOverTheView();
  ThenWithin("the main window has the keyboard again", 5000, MainHasTheKeyboard);
  ThenTypingTwoTurnsTheView();
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The progress window of a run shows its percentage once, in its own text
// beside the bar; the bar draws none. Its title, set after the window was made,
// has room beside a window manager's buttons.
TEST_F(DesktopPersonTest, TheProgressWindowShowsOnePercentage) {
  ThenARunsProgressWindowIsUp();
  Settle(200);
  Then("one percentage", [] {
    QtTopLevel* progress = QtWindowOf(gProgress.window);
    if (!progress) return true;
    auto* bar = progress->findChild<QProgressBar*>();
    auto* text = progress->findChild<QLabel*>("control1053");
    EXPECT_TRUE(bar && !bar->isTextVisible());
    EXPECT_TRUE(text && text->text().endsWith('%')) << (text ? text->text().toStdString() : "no text");
    EXPECT_FALSE(progress->windowTitle().isEmpty());
    EXPECT_GE(progress->width(), TitleRoom(progress->windowTitle())) << progress->windowTitle().toStdString();
    return true;
  });
  ThenEscapeEndsTheRun();
  Settle();
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The progress window's first picture, taken while the run goes on (it lets the
// message loop take a message only every few seconds): the face of the window
// stands behind its percentage, not the black of a surface nothing painted yet.
TEST_F(DesktopPersonTest, TheProgressWindowsFirstPictureHasNoBlackBehindThePercentage) {
  ThenARunsProgressWindowIsUp();
  Then("its first picture", [] {
    QtTopLevel* progress = QtWindowOf(gProgress.window);
    if (!progress) return true;
    auto* text = progress->findChild<QLabel*>("control1053");
    if (!text) {
      ADD_FAILURE() << "no percentage";
      return true;
    }
    const QImage shown = progress->grab().toImage();
    const QRect at(text->mapTo(progress, QPoint(0, 0)) * shown.devicePixelRatio(), text->size() * shown.devicePixelRatio());
    // The text stands in the middle: the corners of its room show what is behind it.
    for (const QPoint corner : {at.topLeft(), at.topRight(), at.bottomLeft(), at.bottomRight()}) {
      const QPoint inside = corner + QPoint(corner.x() == at.left() ? 1 : -1, corner.y() == at.top() ? 1 : -1);
      EXPECT_NE(shown.pixel(inside) & 0xFFFFFF, 0u) << inside.x() << "," << inside.y();
    }
    return true;
  });
  ThenEscapeEndsTheRun();
  Settle();
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The mode popup stands in two columns, the rotation first and the light at the
// top of the second, and a click on a picture chooses its mode.
TEST_F(DesktopPersonTest, TheModePopupHasTwoColumnsAndAPictureChoosesItsMode) {
  ThenWindowShownAndPainted();
  auto columns = std::make_shared<std::map<int, int>>();  // left edge: pictures
  auto tops = std::make_shared<std::pair<int, int>>(-1, -2);
  auto done = std::make_shared<bool>(false);
  Then("right click in the view", [=] {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [=] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup || !popup->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      for (QToolButton* b : popup->findChildren<QToolButton*>()) {
        const QPoint at = b->mapTo(popup, QPoint(0, 0));
        ++(*columns)[at.x()];
        if (b->objectName() == "item257") tops->first = at.y();
        if (b->objectName() == "item261") tops->second = at.y();
      }
      if (auto* measure = popup->findChild<QToolButton*>("item250")) QTest::mouseClick(measure, Qt::LeftButton);
      else popup->close();
      *done = true;
    });
    poll->start(50);
    gMouseMode = MOUSE_MODE_ROTATE;
    QTest::mouseClick(Top()->canvas, Qt::RightButton, Qt::NoModifier, ViewCentre());
    return true;
  });
  Then("the popup closed", [=] { return *done && !QApplication::activePopupWidget(); });
  Settle();
  Then("two columns of 5 and 6, and the measuring mode", [=] {
    EXPECT_EQ(columns->size(), 2u);
    if (!columns->empty()) {
      EXPECT_EQ(columns->begin()->second, 5);
      EXPECT_EQ(columns->rbegin()->second, 6);
    }
    EXPECT_EQ(tops->first, tops->second);
    EXPECT_EQ(gMouseMode, MOUSE_MODE_MEASURE);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The command bar's labels all read at the dialogs' own size, each whole on its
// button: English from the shipped message file, and Japanese without it.
TEST_F(DesktopPersonTest, EveryCommandBarLabelReadsWholeAtTheSameSizeInEnglish) {
  ThenEveryCommandBarLabelReadsWhole("Menu");
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(DesktopPersonTest, EveryCommandBarLabelReadsWholeAtTheSameSizeInJapanese) {
  std::filesystem::remove(dir_ + "/veskal.mes");
  ThenEveryCommandBarLabelReadsWhole("メニュー");
  EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
