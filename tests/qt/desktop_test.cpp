// The desktop as a person meets it: the real main window on the example job,
// driven by real Qt events through the script of desktop_script.h.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "desktop_script.h"
#include "desktop_start.h"
#include "definitions/info_panel_layout.h"
#include "definitions/settings.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/menu.h"
#include "platform/window/window_backend.h"
#include "resources/command_bar_dialog.h"
#include "resources/command_ids.h"
#include "resources/cursor_pictures.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "shell/input/main_mouse.h"
#include "shell/shell_test_support.h"
#include "shell/outside/shell_open.h"
#include "platform/os/processes.h"
#include "shell/commands/stock_commands.h"
#include "shell/startup/command_line_requests.h"
#include "kernel/stock_grid.h"
#include "stock/stock_file_kinds.h"
#include "view/paint_cycle.h"
#include "view/view_camera.h"
#include "view/view_drag_state.h"

namespace {

// Compares three pictures of one frame: the screen, the window's surface and the back buffer.
// Screen and surface must agree in each pixel; the view part may differ from the back buffer in a
// small share.
TEST_F(DesktopTest, ClientPixelsOnScreenAreTheCanvasAndTheViewIsTheBackBuffer) {
  ThenWindowShownAndPainted();
  Then("tool display off", [] {
    gDefineSettings.toolDisplay = 0;
    // Asks for a repaint, so that the new setting has reached the screen when the next step but
    // one grabs it.
    InvalidateRect(gMainWindow, nullptr, 0);
    return true;
  });
  Settle(500);
  Then("compare", [] {
    const QImage shot = GrabClient();
    const Image* surface = WindowSurface(gMainWindow);
    EXPECT_EQ(shot.width(), surface->width);
    EXPECT_EQ(shot.height(), surface->height);
    int differing = 0;
    // The bounds take the smaller size, so a size mismatch is reported by the checks above and
    // does not lead to reads outside either picture. The mask leaves out the top byte, which
    // carries no colour.
    for (int y = 0; y < std::min(shot.height(), surface->height); ++y)
      for (int x = 0; x < std::min(shot.width(), surface->width); ++x)
        if ((shot.pixel(x, y) & 0xFFFFFF) != (SurfacePixel(x, y) & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0);
    // The view is the back buffer, with the program's small overlays on top (the
    // axis triad, the control point's mark).
    const Image* back = BitmapImage(gCanvas.backBitmap);
    // The same x and y index the grab and the back buffer, so this relies on both having their
    // origin at the client area's corner.
    const RECT& v = gCanvas.viewRect;
    int overlay = 0;
    for (int y = v.top; y < v.bottom; ++y)
      for (int x = v.left; x < v.right; ++x)
        if ((shot.pixel(x, y) & 0xFFFFFF) != (back->pixels[static_cast<size_t>(y) * back->width + x] & 0xFFFFFF))
          ++overlay;
    // The limit is one hundredth of the view: for a view of 800 by 600, fewer than 4800 of its
    // 480000 pixels may differ.
    EXPECT_LT(overlay, (v.right - v.left) * (v.bottom - v.top) / 100);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
  // Read after WinMain has returned, so the last entry is the end of the shut-down. The assertion
  // stops the test first if the trace is empty, as back() needs an element.
  ASSERT_FALSE(gLifecycleTrace.empty());
  EXPECT_EQ(gLifecycleTrace.back(), "UnloadPlugins");
}

TEST_F(DesktopTest, AMenuItemRunsItsCommandAndShowsItsCheck) {
  ThenWindowShownAndPainted();
  auto before = std::make_shared<uint64_t>(0);
  auto wasChecked = std::make_shared<bool>(false);
  Then("choose the mesh item", [=, this] {
    QAction* mesh = MenuAction(IDM_MESH_MODE);
    EXPECT_NE(mesh, nullptr);
    // EXPECT_NE records the failure but goes on, so the null case has to leave here. It answers
    // true to let the script reach its closing step instead of polling until the time limit.
    if (!mesh) return true;
    *before = SurfaceHash();
    *wasChecked = mesh->isChecked();
    mesh->trigger();
    return true;
  });
  Settle(500);
  Then("the picture and the check changed", [=, this] {
    QAction* mesh = MenuAction(IDM_MESH_MODE);
    // The hash runs over the whole client surface, so it tells that something was redrawn, not
    // what; the check mark is tested separately.
    EXPECT_NE(SurfaceHash(), *before);
    EXPECT_NE(mesh->isChecked(), *wasChecked);
    // The tick is kept twice, in the Qt action and in the program's own menu state, and the two
    // must agree.
    EXPECT_EQ(mesh->isChecked(), (GetMenuState(gMainMenu, IDM_MESH_MODE, MF_BYCOMMAND) & MF_CHECKED) != 0);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(DesktopTest, AViewKeyAndAMouseDragTurnTheView) {
  ThenWindowShownAndPainted();
  auto azimuth = std::make_shared<float>(0);
  Then("key 1", [=, this] {
    // A known start that differs from the expected 225, so the later check cannot pass unless the
    // key acted. The transform is derived from these angles and has to be updated after they are
    // set by hand.
    gView.azimuth = 315;
    gView.tilt = 45;
    UpdateViewTransform();
    QTest::keyClick(Top()->canvas, Qt::Key_1);
    return true;
  });
  Settle();
  Then("the view turned to 225", [=, this] {
    EXPECT_FLOAT_EQ(gView.azimuth, 225);
    *azimuth = gView.azimuth;
    const RECT& v = gCanvas.viewRect;
    const QPoint start((v.left + v.right) / 2, (v.top + v.bottom) / 2);
    QtCanvas* c = Top()->canvas;
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, start);
    // Eight moves of 10 pixels each, up to 80. The events are built by hand to say that no button
    // changed (the first button argument) while the left one is held (the second), which makes
    // them part of a drag.
    for (int dx = 10; dx <= 80; dx += 10) {
      QMouseEvent move(QEvent::MouseMove, QPointF(start.x() + dx, start.y()), c->mapToGlobal(QPointF(start.x() + dx, start.y())),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(c, &move);
    }
    return true;
  });
  Settle(200);  // a slow release does not spin the view
  // Released at the offset of the last move, 80, so the release itself adds no further distance.
  Then("release", [] {
    const RECT& v = gCanvas.viewRect;
    QTest::mouseRelease(Top()->canvas, Qt::LeftButton, Qt::NoModifier,
                        QPoint((v.left + v.right) / 2 + 80, (v.top + v.bottom) / 2));
    return true;
  });
  Settle();
  Then("the drag turned the view", [=, this] {
    // Checks only that the angle changed: how many degrees a pixel is worth is left open here.
    EXPECT_NE(gView.azimuth, *azimuth);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(DesktopTest, TheCommandBarIsAToolWindowWithItsButtonsAndXyTurnsToTheTopView) {
  ThenWindowShownAndPainted();
  Then("show the command bar", [] {
    QAction* toggle = MenuAction(IDM_COMMAND_BAR);
    EXPECT_NE(toggle, nullptr);
    if (toggle) toggle->trigger();
    return true;
  });
  Settle();
  Then("its buttons, and a click on XY", [] {
    QtTopLevel* bar = QtWindowOf(gCommandBarWindow);
    // The bar may not be up yet; answering false has the step polled again, until the script's
    // time limit.
    if (!bar || !bar->isVisible()) return false;
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::Tool));
    for (size_t k = 0; k < kCommandBarButtonIds.size(); ++k) {
      auto* b = bar->findChild<QPushButton*>(QString("control%1").arg(kCommandBarButtonIds[k]));
      EXPECT_NE(b, nullptr) << kCommandBarButtonIds[k];
      // Ends the step after a missing button, as the checks below would use the null pointer.
      if (!b) return true;
      EXPECT_TRUE(b->isVisible());
      // A button's geometry is relative to its parent, so lying inside the canvas's rectangle
      // means that no edge of the bar cuts it off.
      EXPECT_TRUE(bar->canvas->rect().contains(b->geometry())) << kCommandBarButtonIds[k];
      EXPECT_EQ(b->text().toStdString(), GetDlgItemText(gCommandBarWindow, kCommandBarButtonIds[k]));
    }
    // Both angles start away from 0, so the top view is reached only if the button resets the two
    // of them.
    gView.azimuth = 315;
    gView.tilt = 45;
    UpdateViewTransform();
    QTest::mouseClick(bar->findChild<QPushButton*>("control224"), Qt::LeftButton);
    return true;
  });
  Settle();
  Then("the top view", [] {
    EXPECT_FLOAT_EQ(gView.azimuth, 0);
    EXPECT_FLOAT_EQ(gView.tilt, 0);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// Choosing a mouse mode shows its own cursor picture, with its hot spot, on the
// window: black ink, a white rim, the rest of the square see-through.
TEST_F(DesktopTest, EachMouseModeShowsItsOwnCursorPicture) {
  ThenWindowShownAndPainted();
  struct Mode {
    UINT command;
    int cursor;
  };
  // The loop only queues steps; they run later, inside RunProgram. Each step therefore holds its
  // own copy of m, as the loop variable is gone by then.
  for (const Mode m : {Mode{250, 248}, Mode{252, 241}, Mode{257, 247}}) {
    Then("choose the mode", [m] {
      // Posted, not sent: the command waits in the program's queue, and the settling step that
      // follows does not end before that queue is empty.
      PostMessage(gMainWindow, WM_COMMAND, m.command, 0);
      return true;
    });
    Settle();
    Then("its cursor is shown", [m] {
      const QCursor shown = Top()->canvas->cursor();
      const CursorPicture want = CursorPictureOf(m.cursor);
      EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << m.cursor;
      EXPECT_EQ(shown.hotSpot(), QPoint(want.hotX, want.hotY)) << m.cursor;
      const QImage image = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(image.size(), QSize(32, 32));
      int differing = 0, inked = 0;
      for (int y = 0; y < std::min(32, image.height()); ++y)
        for (int x = 0; x < std::min(32, image.width()); ++x) {
          // The leftmost pixel is the highest bit of a row: x = 0 tests bit 31 and x = 31 tests
          // bit 0.
          const uint32_t bit = 1u << (31 - x);
          // The shape mask may cover the inked pixels too, so the rim is what remains of it
          // without the ink.
          const bool ink = want.ink[y] & bit, rim = !ink && (want.shape[y] & bit);
          const QRgb p = image.pixel(x, y);
          inked += ink;
          // Sorts each pixel into one of three kinds: opaque and dark is ink, opaque and light is
          // rim, the rest is see-through. A pixel of the wrong kind counts once, even when both
          // comparisons fail, and an opaque pixel where none is wanted counts too.
          if (ink != (qAlpha(p) == 255 && qGray(p) < 128) || rim != (qAlpha(p) == 255 && qGray(p) >= 128)) ++differing;
        }
      EXPECT_EQ(differing, 0) << m.cursor;
      // Without this, an empty wanted picture and an empty shown one would agree and pass.
      EXPECT_GT(inked, 40) << m.cursor;
      return true;
    });
  }
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The mode popup closed with Escape leaves no press to swallow: the next click
// in the view acts (it starts a view drag).
TEST_F(DesktopTest, AfterTheModePopupIsClosedWithEscapeTheNextClickActs) {
  ThenWindowShownAndPainted();
  auto popupSeen = std::make_shared<bool>(false);
  auto closed = std::make_shared<bool>(false);
  // Worked out at each call, not once here: the view's rectangle belongs to the running program,
  // which has not started while the steps are being queued.
  auto centre = [] {
    const RECT& v = gCanvas.viewRect;
    return QPoint((v.left + v.right) / 2, (v.top + v.bottom) / 2);
  };
  Then("right click in the view", [=] {
    // Started before the right click, because an open popup can keep that click from returning;
    // the timer then presses Escape from inside the popup's own event loop.
    auto* escape = new QTimer;
    QObject::connect(escape, &QTimer::timeout, [=] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) return;
      *popupSeen = true;
      QTest::keyClick(popup, Qt::Key_Escape);
      *closed = true;
      // The timer is still inside its own timeout here, so it is deleted later and stopped now,
      // which keeps a second Escape from being sent.
      escape->deleteLater();
      escape->stop();
    });
    escape->start(50);
    QTest::mouseClick(Top()->canvas, Qt::RightButton, Qt::NoModifier, centre());
    return true;
  });
  Then("the popup closed", [=] { return *closed && !QApplication::activePopupWidget(); });
  Settle();
  Then("a left press", [=] {
    EXPECT_TRUE(*popupSeen);
    // The flag must be back at 0 before the press; this is the state that could make the program
    // swallow it.
    EXPECT_EQ(gMouseInput.modePopupOpen, 0);
    QTest::mousePress(Top()->canvas, Qt::LeftButton, Qt::NoModifier, centre());
    return true;
  });
  Settle();
  Then("it started a drag", [=] {
    // Checked while the button is still down. The release comes after it, so that no drag is left
    // open when the window closes.
    EXPECT_EQ(gViewDrag.viewDragActive, 1);
    QTest::mouseRelease(Top()->canvas, Qt::LeftButton, Qt::NoModifier, centre());
    return true;
  });
  Settle();
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(DesktopTest, AMessageBoxAndAFileDialogAreQtWidgetsWhoseAnswersReachTheProgram) {
  ThenWindowShownAndPainted();
  auto answer = std::make_shared<int>(0);
  auto shownText = std::make_shared<QString>();
  auto titleUnder = std::make_shared<QString>();
  Then("ask", [=, this] {
    // Armed before the question is asked: MessageBox returns only with the answer, so nothing
    // placed after it could give one.
    AnswerModal([=, this](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return false;
      *shownText = box->text();
      *titleUnder = Top()->windowTitle();
      // Presses a particular button, so that the code coming back can be compared with IDYES.
      box->button(QMessageBox::Yes)->click();
      return true;
    });
    // A command that changes the title and then asks: the title shows while the box waits.
    SetWindowText(gMainWindow, "EXAMPLE VMC 3AX - pocket.nc(tools,iso,vmc)");
    *answer = MessageBox(gMainWindow, "切削を始めますか？ Start cutting?", "veskal", MB_YESNO | MB_ICONQUESTION);
    return true;
  });
  Then("the answer came back", [=, this] {
    EXPECT_EQ(*answer, IDYES);
    // The Japanese part shows that the UTF-8 text reaches the Qt box unharmed.
    EXPECT_EQ(shownText->toStdString(), "切削を始めますか？ Start cutting?");
    EXPECT_EQ(titleUnder->toStdString(), "EXAMPLE VMC 3AX - pocket.nc(tools,iso,vmc)");
    return true;
  });
  const std::string chosen = dir_ + "/pocket.nc";
  auto dialogTitle = std::make_shared<QString>();
  Then("open the NC selection", [=, this] {
    // The command line has already named a program, so the path is emptied to let a later step see
    // the new selection arrive.
    gNcFilePath.clear();
    AnswerModal([=, this](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog) return false;
      *dialogTitle = dialog->windowTitle();
      dialog->selectFile(QString::fromStdString(chosen));
      // Sets the name field as well as the selection, so the path to accept stands there whether
      // or not the dialog has already read its folder.
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(chosen));
      // QFileDialog's own accept() is protected, while QDialog's is public and virtual: the call
      // through the base class still reaches the file dialog's version.
      static_cast<QDialog*>(dialog)->accept();  // as the Open button does
      return true;
    });
    MenuAction(IDM_SELECT_NC)->trigger();
    return true;
  });
  Then("the chosen file is selected", [=, this] { return !gNcFilePath.empty(); });
  Then("check", [=, this] {
    EXPECT_EQ(gNcFilePath, chosen);
    EXPECT_FALSE(dialogTitle->isEmpty());
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// The open dialog of a stock operation names the operation on its Open button,
// from the first dialog of a session on: in Japanese Qt's own texts come in
// with that first dialog and must not take the button back.
class DesktopFileButtonTest : public DesktopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopFileButtonTest, TheFirstFileDialogOfASessionShowsTheOperationsButtonText) {
  const bool english = GetParam();
  // Removed from the test's own copy of the example before the program starts; without this
  // message file the texts are the Japanese ones.
  if (!english) std::filesystem::remove(dir_ + "/veskal.mes");
  ThenWindowShownAndPainted();
  struct Case {
    UINT command;
    const char* english;
    const char* japanese;
  };
  // Both operations run in one session, so the first row meets the session's first file dialog and
  // the second row a later one.
  for (const Case c : {Case{IDM_LOAD_STOCK_TILTED, "&GO", "これを振る"}, Case{IDM_MERGE_STOCK, "&Merge", "これをマージ"}}) {
    auto shown = std::make_shared<QString>();
    Then("open the operation's file dialog", [=, this] {
      AnswerModal([=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        // A dialog not yet visible is left for the next poll, so that the text read is the one a
        // person gets to see.
        if (!buttons || !dialog->isVisible()) return false;
        // The button is found by its role, since its text is the very thing under test.
        for (QAbstractButton* b : buttons->buttons())
          if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) *shown = b->text();
        // Closes the dialog without choosing a file, so no stock is loaded between the two cases.
        dialog->reject();
        return true;
      });
      MenuAction(c.command)->trigger();
      return true;
    });
    Then("its button", [=] {
      // Waits until the dialog has gone; by then its button's text has been stored.
      if (QApplication::activeModalWidget()) return false;
      EXPECT_EQ(shown->toStdString(), english ? c.english : c.japanese);
      return true;
    });
  }
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesktopFileButtonTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "English" : "Japanese"; });

// A person saves the stock under a name typed without an extension: the file
// gets the extension of the type chosen (DMF), and a grid file named without
// one loads as what it is, with no box.
TEST_F(DesktopTest, ABareNameSavesWithTheTypesExtensionAndABareGridFileLoads) {
  ThenWindowShownAndPainted();
  // Types the path into the file dialog's name field and presses Enter.
  auto typeInto = [this](const std::string& path) {
    AnswerModal([path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (!name) return false;
      // AnswerModal may call this again while the dialog stays open. Clearing first keeps a second
      // round from adding the path to the one already typed.
      name->clear();
      QTest::keyClicks(name, QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
      return true;
    });
  };
  auto boxes = std::make_shared<QStringList>();
  Then("Work, Save, \"work\"", [=, this] {
    StockGrid& g = gStockGrid;
    // One node set 3 below the top serves as a mark. It is saved with the file, put back to the
    // top before loading, and must be 3 below again afterwards, which shows that the heights came
    // from the file.
    g.heights[g.nx + 1] = static_cast<float>(g.topZ - 3.0);
    g.state = STOCK_STATE_CUT;
    typeInto(dir_ + "/work");
    MenuAction(IDM_SAVE_STOCK)->trigger();
    return true;
  });
  Then("saved", [this] { return std::filesystem::exists(dir_ + "/work.DMF"); });
  Then("Work, Load, a grid file named \"bare\"", [=, this] {
    // The extension belongs to the one file written; no second file may stand under the bare name.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/work"));
    // The copy has the contents of a grid file and a name that says nothing of its kind.
    std::filesystem::copy_file(dir_ + "/work.DMF", dir_ + "/bare");
    StockGrid& g = gStockGrid;
    g.heights[g.nx + 1] = static_cast<float>(g.topZ);
    // Takes message boxes only, while typeInto takes file dialogs only, so the two can wait side
    // by side. An unexpected box is noted and closed and so does not hold up the script.
    AnswerModal([boxes](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return false;
      *boxes << box->text();
      box->accept();
      return true;
    });
    typeInto(dir_ + "/bare");
    MenuAction(IDM_LOAD_STOCK)->trigger();
    return true;
  });
  Then("loaded", [this] { return gStockFilePath == dir_ + "/bare"; });
  Settle();
  // Comes after a settling step, so that a box shown late would also be in the list.
  Then("as a grid file", [=] {
    EXPECT_EQ(gStockFileKind, STOCK_FILE_DMF);
    const StockGrid& g = gStockGrid;
    EXPECT_FLOAT_EQ(g.heights[g.nx + 1], static_cast<float>(g.topZ - 3.0));
    EXPECT_TRUE(boxes->isEmpty()) << boxes->join("|").toStdString();
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// Help > Go to Home Page opens the project's page, the installed help (no
// address is built in), through the desktop's opener, with no box.
TEST_F(DesktopTest, TheHomePageIsTheInstalledHelpAndOpensWithNoBox) {
  std::filesystem::create_directory(dir_ + "/HELP");
  std::ofstream(dir_ + "/HELP/index.htm") << "<html><body>veskal</body></html>\n";
  ThenWindowShownAndPainted();
  auto boxes = std::make_shared<QStringList>();
  Then("Help, Go to Home Page", [=, this] {
    gShellOpenLaunches = 1;
    // Recording keeps a browser from starting on the machine that runs the tests; the reset drops
    // what was recorded before this step.
    SetLaunchRecording(1);  // the opener is asked, not started
    ResetRecordedLaunches();
    AnswerModal([boxes](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return false;
      *boxes << box->text();
      box->accept();
      return true;
    });
    MenuAction(IDM_HOME_PAGE)->trigger();
    return true;
  });
  Settle();
  Then("opened", [=, this] {
    EXPECT_TRUE(boxes->isEmpty()) << boxes->join("|").toStdString();
    const auto launches = RecordedLaunches();
    // The whole list is compared: one launch, with the opener and the relative path as its two
    // arguments.
    EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"xdg-open", "HELP/index.htm"}}));
    // These settings are global and outlive the test, so they are put back for the tests that
    // follow in the same process.
    SetLaunchRecording(0);
    ResetRecordedLaunches();
    gShellOpenLaunches = 0;
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// Without a browser the desktop's opener ends at once with its code 3, saying
// why on standard error only: F1 and Help > Go to Home Page tell it in a box.
// An opener that opened the help gives none.
TEST_F(DesktopTest, WithNoBrowserF1AndTheHomePageSayItInABox) {
  std::filesystem::create_directory(dir_ + "/HELP");
  std::ofstream(dir_ + "/HELP/index.htm") << "<html><body>veskal</body></html>\n";
  std::filesystem::create_directory(dir_ + "/bin");
  const std::string opener = dir_ + "/bin/xdg-open";
  // Copied into a string, as the pointer getenv gives may not survive the setenv below. The copy
  // is also what the last step restores.
  const std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  // The test's folder goes first, so its xdg-open is found before an installed one, while the rest
  // of the path still serves to find other commands.
  setenv("PATH", (dir_ + "/bin:" + path).c_str(), 1);
  ThenWindowShownAndPainted();
  struct Case {
    int exitCode;
    bool homePage;  // else F1
    const char* box;
  };
  // Code 3 is tried through both ways in, 4 stands for another failure and 0 for success. A null
  // text means that no box may come.
  for (const Case c : {Case{3, false, "No program to open it is set up"}, Case{3, true, "No program to open it is set up"},
                       Case{4, false, "It could not be opened (xdg-open ended with 4)."}, Case{0, true, nullptr}}) {
    auto boxes = std::make_shared<QStringList>();
    Then("ask for the help", [=, this] {
      // Written when the step runs, not while the steps are queued: otherwise the last case's exit
      // code 0 would stand in the file for all four. The stream is a temporary, so the script is
      // closed before it is started.
      std::ofstream(opener) << "#!/bin/sh\nexit " << c.exitCode << "\n";
      // A newly written file has no execute permission, and the opener has to be started as a
      // program.
      std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
      gShellOpenLaunches = 1;
      AnswerModal([boxes](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        *boxes << box->text();
        box->accept();
        return true;
      });
      if (c.homePage) MenuAction(IDM_HOME_PAGE)->trigger();
      else QTest::keyClick(Top()->canvas, Qt::Key_F1);
      return true;
    });
    // Gives the opener time to end and its box time to be shown and answered before the list is
    // read.
    Settle(500);
    Then("told", [=]() -> bool {
      if (!c.box) {
        EXPECT_TRUE(boxes->isEmpty()) << boxes->join("|").toStdString();
      } else {
        // Exactly one box for each request; the guard below it keeps front() off an empty list.
        EXPECT_EQ(boxes->size(), 1) << c.exitCode << (c.homePage ? " home page" : " F1");
        if (boxes->isEmpty()) return true;
        // The box names what was to be opened on its first line and gives the reason after it.
        EXPECT_TRUE(boxes->front().startsWith("HELP/index.htm\n")) << boxes->front().toStdString();
        EXPECT_TRUE(boxes->front().contains(c.box)) << boxes->front().toStdString();
      }
      return true;
    });
  }
  Then("restore", [=] {
    gShellOpenLaunches = 0;
    setenv("PATH", path.c_str(), 1);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(DesktopTest, AMovingPitchTooSmallToStepIsToldInABoxAndTheDefaultIsUsed) {
  // The example's settings with a denormal moving pitch; the message file
  // makes the box English.
  std::ifstream in(dir_ + "/veskal.ini");
  std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string key = "PITCH(MOVE)=0.25";
  // If the key were missing, find() would give npos and replace() would throw, so the test stops
  // here with a plain failure.
  ASSERT_NE(ini.find(key), std::string::npos);
  // 1e-320 lies below the smallest normal double, about 2.2e-308, yet is not zero, so a mere test
  // for a positive pitch would let it through.
  ini.replace(ini.find(key), key.size(), "PITCH(MOVE)=1e-320");
  std::ofstream(dir_ + "/veskal.ini") << ini;
  auto shownText = std::make_shared<QString>();
  // Armed outside the script, before the program starts, because the settings are read at start-up
  // and the box may come before the main window is shown. Its timer can already be made, as SetUp
  // has started Qt.
  AnswerModal([=](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return false;
    *shownText = box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  ThenWindowShownAndPainted();
  // The steps begin while the box may still be open, so this one waits for both its text and its
  // closing.
  Then("the box was shown and answered", [=] { return !shownText->isEmpty() && !QApplication::activeModalWidget(); });
  Then("check", [=] {
    EXPECT_EQ(shownText->toStdString(),
              "PITCH(MOVE)=1e-320: a moving pitch below 0.0001 mm cannot be stepped; the default 1.0 is used.");
    // The message promises the default; this checks that the setting really holds it.
    EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 1.0);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(DesktopTest, ADroppedFileReachesTheDropHandler) {
  ThenWindowShownAndPainted();
  const std::string dropped = dir_ + "/again.nc";
  // The same program under a second name, so both the path and the name in the panel have to
  // change.
  std::filesystem::copy_file(dir_ + "/pocket.nc", dropped);
  auto cellBefore = std::make_shared<QImage>();
  Then("drop", [=, this] {
    *cellBefore = GrabCell();
    gNcFilePath.clear();
    // The events keep only a pointer to the data. A local object is enough because sendEvent
    // returns after the event has been handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    QtTopLevel* top = Top();
    const QPointF at(top->width() / 2, top->height() / 2);
    // A drop is preceded by an enter event, as in a real drag, so the window can accept the files
    // first.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
    EXPECT_TRUE(drop.isAccepted());
    return true;
  });
  // Polled, since the drop may be accepted before the program has taken up the file.
  Then("selected", [] { return !gNcFilePath.empty(); });
  Then("check", [=, this] {
    EXPECT_EQ(gNcFilePath, dropped);
    return true;
  });
  Settle();
  Then("the NC cell shows the new name", [=, this] {
    EXPECT_NE(GrabCell(), *cellBefore);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// A job that lasts about a minute in an optimised build (the example's pocket is
// cut within a few frames there): 1000 facing passes of the whole block, each
// 0.01 deeper, from three nested sub-programs of ten calls each.
void WriteLongFacingJob(const std::string& path) {
  std::ofstream nc(path);
  nc << "%\nO2000 (FACING 1000 TIMES)\nG21 G17 G40 G80 G90 G54\nG00 Z50.\nT1 M06\nS4000 M03\n"
        "G00 X0. Y0.\nZ0.\nG01 F800\n";
  // O2000 calls O100 ten times, that calls O200 ten times and that calls O300 ten times: 10 * 10 *
  // 10 = 1000 passes, 10 mm deep in the end.
  for (int k = 0; k < 10; ++k) nc << "M98 P100\n";
  nc << "G00 Z50.\nM30\n";
  // Both middle programs have the same form, each calling the one numbered 100 higher: O100 calls
  // P200 and O200 calls P300.
  for (int o : {100, 200}) {
    nc << "O" << o << "\n";
    for (int k = 0; k < 10; ++k) nc << "M98 P" << o + 100 << "\n";
    nc << "M99\n";
  }
  // Only the step down is incremental, so the depth adds up from pass to pass; G90 comes back at
  // once because the X and Y words below are absolute.
  nc << "O300\nG91 G01 Z-0.01\nG90\n";
  // A zigzag in 30 rounds. For y = 0 it goes to X80 Y0, up to Y1, back to X0 and up to Y2, where
  // the next round begins; the last one, y = 58, ends at Y60.
  for (int y = 0; y < 60; y += 2) nc << "X80. Y" << y << ".\nY" << y + 1 << ".\nX0.\nY" << y + 2 << ".\n";
  nc << "X0. Y0.\nM99\n%\n";
}

TEST_F(DesktopTest, ARunFromTheMenuCutsWhileTheWindowRepaintsAndEscapeEndsIt) {
  WriteLongFacingJob(dir_ + "/pocket.nc");  // the program the command line names
  ThenWindowShownAndPainted();
  auto paintsAtStart = std::make_shared<int>(0);
  Then("start the run", [=, this] {
    // A point the job never reaches, so that a later change shows the run has stored its own.
    gSavedControlPoint = {-12345, -12345, -12345};
    PostMessage(gMainWindow, WM_BACKEND_ACTIVATED, 0, 0);  // the run listens to the foreground window's keys
    MenuAction(IDM_RUN_REAL_CUT)->trigger();
    return true;
  });
  Then("running", [=, this] {
    // The paints are counted from the first poll that finds the run going, so repaints made before
    // it do not count.
    if (gRunMode == RUN_MODE_IDLE) return false;
    *paintsAtStart = counter_->paints;
    return true;
  });
  Then("the window repaints while it cuts", [=, this] {
    EXPECT_NE(gRunMode, RUN_MODE_IDLE) << "the run ended before it was seen repainting";
    // A run that is already over will not repaint the window, so the step ends with its failure
    // noted instead of waiting for the time limit.
    if (gRunMode == RUN_MODE_IDLE) return true;
    return counter_->paints >= *paintsAtStart + 3;
  });
  Then("escape", [=, this] {
    // Pressed and held: the release waits in a later step until the run has ended, so the key is
    // still down whenever the run looks at it.
    QTest::keyPress(Top()->canvas, Qt::Key_Escape);
    return true;
  });
  Then("the run ended", [=, this] { return gRunMode == RUN_MODE_IDLE; });
  Then("release escape", [=, this] {
    QTest::keyRelease(Top()->canvas, Qt::Key_Escape);
    // Only a run that was stopped keeps the point where it stopped.
    EXPECT_NE(gSavedControlPoint[0], -12345);
    return true;
  });
  Settle();
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
