#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/drawing.h"
#include "platform/canvas/status_text.h"
#include "platform/os/clock.h"
#include "platform/window/accelerators.h"
#include "platform/window/clipboard.h"
#include "platform/window/cursor.h"
#include "platform/window/printing.h"
#include "platform/window/dialog.h"
#include "platform/window/drop_files.h"
#include "platform/window/key_state.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {
std::vector<std::pair<UINT, WPARAM>> gSeen;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    gSeen.push_back({WM_PAINT, static_cast<WPARAM>(ps.rcPaint.right)});
    EndPaint(hwnd, &ps);
    return 0;
  }
  gSeen.push_back({message, wParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowLayer();
    gSeen.clear();
    SetDrivenClock(10000);
    RegisterClass(WNDCLASS{0, RecordingProc, nullptr, nullptr, nullptr, nullptr, "Test"});
    main = CreateWindowEx(WS_EX_ACCEPTFILES, "Test", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
    gSeen.clear();
  }
  void TearDown() override {
    ResetWindowLayer();
    ReleaseDrivenClock();
  }
  HWND main = nullptr;
};
}  // namespace

TEST_F(WindowLayer, QueueOrderSentPostedPaintTimerQuit) {
  // Only a window on the screen is painted.
  ShowWindow(main, SW_SHOW);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  gSeen.clear();
  EXPECT_EQ(SendMessage(main, WM_USER + 1, 5, 0), 0);
  ASSERT_EQ(gSeen.size(), 1u);  // sent messages are direct calls
  PostMessage(main, WM_USER + 2, 1, 0);
  PostMessage(main, WM_USER + 3, 2, 0);
  InvalidateRect(main, nullptr, 1);
  SetTimer(main, 7, 0, nullptr);
  // Taking one message takes exactly one, oldest first.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_EQ(QueuedMessageCount(), 1u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  // Paint stays until the window validates it, then the timer comes.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessage(&msg);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 7u);
  KillTimer(main, 7);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  PostQuitMessage(3);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
  // With nothing left to wait for the loop ends instead of hanging.
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_TRUE(MessageLoopStalled());
  // Nor when the only timer belongs to a window the loop does not take messages of.
  HWND other = CreateWindowEx(0, "Test", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetTimer(other, 1, 0, nullptr);
  EXPECT_EQ(GetMessage(&msg, main, 0, 0), 0);
  EXPECT_EQ(GetMessage(&msg, nullptr, WM_USER, WM_USER), 0);
}

TEST_F(WindowLayer, SizesAndPositionsStayWithinWhatCanBeDrawn) {
  struct Case {
    int x, y, width, height;
    RECT rect;
  };
  const int far = WINDOW_POSITION_MAX, side = WINDOW_SIDE_MAX;
  const Case cases[] = {
      {0, 0, 100000, 2, {0, 0, side, 2}},
      {0, 0, 3, 100000, {0, 0, 3, side}},
      {-5, 7, 2147483647, -3, {-5, 7, side - 5, 7}},
      {2147483647, -2147483647 - 1, 10, 20, {far, -far, far + 10, -far + 20}},
      {3, 4, side, 1, {3, 4, side + 3, 5}},
  };
  for (const Case& c : cases) {
    HWND made = CreateWindowEx(0, "Test", "", WS_OVERLAPPEDWINDOW, c.x, c.y, c.width, c.height, nullptr, nullptr,
                               nullptr, nullptr);
    for (HWND hwnd : {made, main}) {
      if (hwnd == main) MoveWindow(main, c.x, c.y, c.width, c.height, 1);
      RECT r{};
      GetWindowRect(hwnd, &r);
      const auto corners = [](const RECT& q) { return std::vector<long>{q.left, q.top, q.right, q.bottom}; };
      EXPECT_EQ(corners(r), corners(c.rect)) << c.width;
      EXPECT_EQ(hwnd->surface.width * 1L * hwnd->surface.height, (r.right - r.left) * 1L * (r.bottom - r.top));
    }
    DestroyWindow(made);
  }
}

// A hidden window, or a control of a hidden dialog, asks for no paint until it is
// shown, so a loop that only peeks the queue empty ends.
TEST_F(WindowLayer, HiddenWindowsAndTheirControlsWaitToBePainted) {
  HWND child = CreateWindowEx(0, "Test", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, main, nullptr, nullptr, nullptr);
  InvalidateRect(main, nullptr, 1);
  InvalidateRect(child, nullptr, 1);
  MSG msg;
  int taken = 0;
  while (taken < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ++taken;
  EXPECT_EQ(taken, 0);
  ShowWindow(main, SW_SHOW);
  while (taken < 100 && PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    ++taken;
    DispatchMessage(&msg);
  }
  EXPECT_EQ(taken, 2);  // each once, then both are valid
  InvalidateRect(child, nullptr, 1);
  ShowWindow(child, SW_HIDE);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(WindowLayer, UpdateWindowPaintsAtOnceClippedToTheInvalidPart) {
  RECT part{10, 10, 50, 40};
  InvalidateRect(main, &part, 0);
  UpdateWindow(main);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0], (std::pair<UINT, WPARAM>{WM_PAINT, 50}));
  UpdateWindow(main);  // nothing invalid: no paint
  EXPECT_EQ(gSeen.size(), 1u);
  // Destroyed windows take no messages and their handles stay harmless.
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(PostMessage(main, WM_USER, 0, 0), 0);
  EXPECT_EQ(SendMessage(main, WM_USER, 0, 0), 0);
}

TEST_F(WindowLayer, TimersFollowTheDrivenClockAndRearmWithTheNewPeriod) {
  MSG msg;
  SetTimer(main, 1, 100, nullptr);
  AdvanceDrivenClock(99);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  AdvanceDrivenClock(1);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // re-armed from now
  // Setting it again changes the period and starts it afresh.
  AdvanceDrivenClock(50);
  SetTimer(main, 1, 500, nullptr);
  EXPECT_EQ(TimerPeriod(main, 1), 500);
  AdvanceDrivenClock(100);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // GetMessage waits for the timer by moving the driven clock to it.
  uint32_t before = GetTickCount();
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(GetTickCount() - before, 400u);
  // A period of 0 fires at once, then once per millisecond, never twice in one.
  SetTimer(main, 2, 0, nullptr);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  AdvanceDrivenClock(1);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // Timers of a destroyed window go with it.
  DestroyWindow(main);
  EXPECT_EQ(TimerPeriod(main, 1), -1);
}

TEST_F(WindowLayer, MenuModelPositionsRenamesGreyingAndChecks) {
  HMENU bar = BuildMenu({
      {"&File", {{"&Open", 100}, {}, {"&Save", 101}, {"E&xit", 102}}},
      {"&View", {{"&Mesh", 200, MF_CHECKED}, {"&Axis", 201}}},
  });
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 1), 0u);  // the separator is counted
  EXPECT_EQ(GetMenuItemID(file, 2), 101u);
  EXPECT_EQ(GetMenuItemID(bar, 0), kMenuNotFound);
  // By command id the search reaches into the popups.
  EXPECT_EQ(CheckMenuItem(bar, 200, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 201, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(bar, 201, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), kMenuNotFound);
  EXPECT_EQ(EnableMenuItem(bar, 101, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(file, 3, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));  // a whole popup
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  // Renaming a popup by position keeps its items; renaming an item keeps its id.
  ModifyMenu(bar, 0, MF_BYPOSITION | MF_STRING, reinterpret_cast<uintptr_t>(file), "&Datei");
  EXPECT_EQ(GetMenuString(bar, 0, MF_BYPOSITION), "&Datei");
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  ModifyMenu(bar, 100, MF_BYCOMMAND | MF_STRING, 100, "&Open...");
  EXPECT_EQ(GetMenuString(file, 0, MF_BYPOSITION), "&Open...");
  // Inserted items shift the positions behind them.
  InsertMenu(file, 2, MF_BYPOSITION | MF_STRING, 150, "Plug-in");
  EXPECT_EQ(GetMenuItemID(file, 2), 150u);
  EXPECT_EQ(GetMenuItemID(file, 3), 101u);
  InsertMenu(file, 102, MF_BYCOMMAND | MF_STRING, 151, "Before exit");
  EXPECT_EQ(GetMenuItemID(file, 4), 151u);
  // A tracked popup answers from the script; a grey item cannot be chosen.
  ScriptPopupMenuChoices({102, 150});
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, main, nullptr), 0);
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, main, nullptr), 150);
  EXPECT_EQ(DestroyMenu(bar), 1);
  EXPECT_FALSE(IsMenu(file));
}

TEST_F(WindowLayer, KeysAcceleratorsAndDrops) {
  ScriptKeyDownAtQuery(VK_ESCAPE, 3);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  HACCEL table = CreateAcceleratorTable({{FVIRTKEY | FCONTROL, 'C', 40001}, {FVIRTKEY, VK_F1 + 4, 40005}});
  MSG key{main, WM_KEYDOWN, 'C', 0, 0};
  EXPECT_EQ(TranslateAccelerator(main, table, &key), 0);  // Ctrl is up
  SetKeyDown(VK_CONTROL, true);
  EXPECT_EQ(TranslateAccelerator(main, table, &key), 1);
  EXPECT_EQ(gSeen.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, MAKEWPARAM(40001, 1)}));
  DestroyAcceleratorTable(table);

  std::vector<std::string> names;
  RegisterClass(WNDCLASS{0,
                         [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
                           if (message == WM_DROPFILES) {
                             HDROP drop = reinterpret_cast<HDROP>(wParam);
                             char shortBuffer[4];
                             EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
                             EXPECT_EQ(DragQueryFile(drop, 1, shortBuffer, sizeof shortBuffer), 3u);
                             EXPECT_STREQ(shortBuffer, "/b/");
                             DragFinish(drop);
                           }
                           return 0;
                         },
                         nullptr, nullptr, nullptr, nullptr, "Drop"});
  HWND target = CreateWindowEx(WS_EX_ACCEPTFILES, "Drop", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(InjectDroppedFiles(target, {"/a/x.nc", "/b/y.dmf"}));
  DragAcceptFiles(target, 0);
  EXPECT_FALSE(InjectDroppedFiles(target, {"/a/x.nc"}));
}

// A small settings dialog: an edit field, a check box and a radio pair, stored on OK.
namespace {
struct DialogResult {
  std::string text;
  int checked = -1;
  int radio = -1;
  int ticks = 0;
  int boxAnswer = 0;
} gStored;
int gTicks = 0;

DialogTemplate MakeSettingsDialog() {
  DialogTemplate t;
  t.resourceId = 155;
  t.titleJa = "設定";
  t.titleEn = "Settings";
  t.width = 200;
  t.height = 100;
  t.controls = {
      {CONTROL_EDIT, 1001, "", "", 10, 10, 60, 12},
      {CONTROL_CHECKBOX, 1002, "有効", "Enabled", 10, 30, 60, 12},
      {CONTROL_RADIO, 1003, "左", "Left", 10, 50, 40, 12, true},
      {CONTROL_RADIO, 1004, "右", "Right", 60, 50, 40, 12},
      {CONTROL_BUTTON, 1005, "確認", "Ask", 110, 50, 40, 12},
      {CONTROL_BUTTON, IDOK, "OK", "OK", 100, 80, 40, 14, false, false, true},
      {CONTROL_BUTTON, IDCANCEL, "キャンセル", "Cancel", 150, 80, 40, 14},
  };
  return t;
}

intptr_t SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ApplyEnglishDialogTexts(dialog);
      SetDlgItemText(dialog, 1001, "1.5");
      CheckRadioButton(dialog, 1003, 1004, 1003);
      SetTimer(dialog, 9, 100, nullptr);
      return 1;
    case WM_TIMER: ++gTicks; return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 1005:
          gStored.boxAnswer = MessageBox(dialog, "Sure?", "Settings", MB_YESNO | MB_ICONQUESTION);
          return 1;
        case IDOK:
          gStored.text = GetDlgItemText(dialog, 1001);
          gStored.checked = static_cast<int>(IsDlgButtonChecked(dialog, 1002));
          gStored.radio = IsDlgButtonChecked(dialog, 1003) ? 1003 : 1004;
          KillTimer(dialog, 9);
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
      }
      return 0;
  }
  return 0;
}
}  // namespace

TEST_F(WindowLayer, ScriptedModalDialogEndsWithOkOrCancel) {
  DialogTemplate dialog = MakeSettingsDialog();
  RegisterDialogTemplate(&dialog);
  struct Case {
    std::vector<DialogStep> steps;
    intptr_t result;
    std::string text;
    int checked, radio, ticks, boxAnswer;
  };
  const Case cases[] = {
      {{DialogType(1001, "2.25"), DialogClick(1002), DialogClick(1004), DialogAdvanceClock(150), DialogAdvanceClock(100),
        DialogAnswerBox(IDYES), DialogClick(1005), DialogOk()},
       1, "2.25", 1, 1004, 2, IDYES},
      {{DialogType(1001, "9"), DialogClick(1002), DialogCancel()}, 0, "", -1, -1, 0, 0},
      {{DialogClick(1005)}, 0, "", -1, -1, 0, IDNO},  // the script runs out: cancelled, the box says No
  };
  for (const Case& c : cases) {
    gStored = DialogResult{};
    gTicks = 0;
    RecordedDialogEvents().clear();
    ScriptDialog(155, c.steps);
    EXPECT_EQ(DialogBoxParam(nullptr, 155, main, SettingsProc, 0), c.result);
    EXPECT_EQ(gStored.text, c.text);
    EXPECT_EQ(gStored.checked, c.checked);
    EXPECT_EQ(gStored.radio, c.radio);
    EXPECT_EQ(gTicks, c.ticks);
    EXPECT_EQ(gStored.boxAnswer, c.boxAnswer);
    EXPECT_TRUE(IsWindowEnabled(main));  // the owner is usable again
    EXPECT_EQ(GetActiveWindow(), main);
  }
  // The first run recorded what the dialog and the script changed, in order.
  ScriptDialog(155, {DialogClick(1004), DialogOk()});
  RecordedDialogEvents().clear();
  DialogBoxParam(nullptr, 155, main, SettingsProc, 0);
  std::vector<std::string> seen;
  for (const DialogEvent& e : RecordedDialogEvents())
    seen.push_back(std::to_string(e.controlId) + " " + e.what + " " + e.value);
  std::vector<std::string> expected = {"0 open 設定",     "0 text Settings", "1002 text Enabled",
                                       "1003 text Left",  "1004 text Right", "1005 text Ask",
                                       "1 text OK",       "2 text Cancel",   "1001 text 1.5",   "1003 check 1",
                                       "1004 check 0",    "1003 check 0",    "1004 check 1",
                                       "0 end 1"};
  EXPECT_EQ(seen, expected);
  // No scripted timer keeps running after the dialog has gone.
  EXPECT_EQ(TimerPeriod(nullptr, 9), -1);
}

TEST_F(WindowLayer, MessageBoxesAnswerFromTheScriptAndNeverBlockInBatchMode) {
  ScriptMessageBoxAnswers({IDYES});
  EXPECT_EQ(MessageBox(main, "Save?", "VESKAL2000", MB_YESNO | MB_TOPMOST), IDYES);
  EXPECT_EQ(MessageBox(main, "Again?", "VESKAL2000", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(main, "Done", "VESKAL2000", MB_OK), IDOK);
  ASSERT_EQ(RecordedMessageBoxes().size(), 3u);
  EXPECT_EQ(RecordedMessageBoxes()[0].type & MB_TOPMOST, MB_TOPMOST);
  // A desktop handler would wait for the user; unattended it is never asked.
  SetMessageBoxHandler([](HWND, const std::string&, const std::string&, UINT) -> int {
    ADD_FAILURE() << "a box blocked in batch mode";
    return IDYES;
  });
  SetMessageBoxesNeverBlock(true);
  ScriptMessageBoxAnswers({IDYES});
  EXPECT_EQ(MessageBox(main, "Overwrite?", "VESKAL2000", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(main, "Retry?", "VESKAL2000", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(RecordedMessageBoxes().size(), 5u);
  SetMessageBoxHandler(nullptr);
}

TEST_F(WindowLayer, CursorsClipboardAndPrinting) {
  // A momentary cursor holds until the next mouse move brings back the class cursor.
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR zoom = LoadCursor(nullptr, 243);
  EXPECT_EQ(LoadCursor(nullptr, 243), zoom);
  SetClassLong(main, GCL_HCURSOR, reinterpret_cast<uintptr_t>(arrow));
  SetCursor(zoom);
  EXPECT_EQ(GetCursor(), zoom);
  InjectMouseMessage(main, WM_MOUSEMOVE, 30, 40, 0);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(gSeen.back(), (std::pair<UINT, WPARAM>{WM_MOUSEMOVE, 0}));
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(main, &p);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  SetCapture(main);
  EXPECT_EQ(GetCapture(), main);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);

  // The clipboard takes a bitmap only while open, and owns it afterwards.
  HBITMAP picture = CreateBitmap(3, 2);
  EXPECT_EQ(SetClipboardBitmap(picture), 0);
  ASSERT_EQ(OpenClipboard(main), 1);
  EmptyClipboard();
  EXPECT_EQ(SetClipboardBitmap(picture), 1);
  CloseClipboard();
  EXPECT_EQ(ClipboardFormat(), CF_BITMAP);
  ASSERT_NE(ClipboardImage(), nullptr);
  EXPECT_EQ(ClipboardImage()->width, 3);

  // Printing: cancelled unless scripted; each copy is one page image.
  PRINTDLG setup;
  setup.flags = PD_RETURNDEFAULT;
  EXPECT_EQ(PrintDlg(&setup), 1);
  setup.flags = PD_RETURNDC;
  setup.orientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(PrintDlg(&setup), 0);
  ScriptPrintDialog({2});
  ASSERT_EQ(PrintDlg(&setup), 1);
  ASSERT_NE(setup.hDC, nullptr);
  EXPECT_GT(GetDeviceCaps(setup.hDC, HORZRES), GetDeviceCaps(setup.hDC, VERTRES));
  StartDoc(setup.hDC, "VESKAL2000");
  for (int copy = 0; copy < setup.copies; ++copy) {
    StartPage(setup.hDC);
    SetPixel(setup.hDC, 5, 5, RGB(0, 0, 0));
    EndPage(setup.hDC);
  }
  EndDoc(setup.hDC);
  DeleteDC(setup.hDC);
  ASSERT_EQ(PrintedDocuments().size(), 1u);
  EXPECT_EQ(PrintedDocuments()[0].name, "VESKAL2000");
  ASSERT_EQ(PrintedDocuments()[0].pages.size(), 2u);
  EXPECT_EQ(PrintedDocuments()[0].pages[1].pixels[5 * PrintedDocuments()[0].pages[1].width + 5], 0u);
}

// A modeless dialog with a tab strip, a spinner and a progress bar, driven step by step.
namespace {
std::vector<std::string> gPanelLog;

intptr_t PanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(dialog, 2001, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>("工具"));
      SendDlgItemMessage(dialog, 2001, TCM_INSERTITEM, 1, reinterpret_cast<LPARAM>("ホルダ"));
      SendDlgItemMessage(dialog, 2002, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
      SendDlgItemMessage(dialog, 2003, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      return 1;
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->code == TCN_SELCHANGE) {
        int tab = static_cast<int>(SendMessage(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        gPanelLog.push_back("tab " + std::to_string(tab));
        EnableWindow(GetDlgItem(dialog, 2004), tab == 1);
      }
      return 0;
    }
    case WM_VSCROLL:
      gPanelLog.push_back("spin " + std::to_string(HIWORD(wParam)));
      SendDlgItemMessage(dialog, 2003, PBM_SETPOS, HIWORD(wParam) * 10, 0);
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == 2004) {
        DestroyWindow(GetDlgItem(dialog, 2004));
        gPanelLog.push_back("removed");
      }
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      return 1;
  }
  return 0;
}
}  // namespace

TEST_F(WindowLayer, ModelessDialogControls) {
  DialogTemplate t;
  t.resourceId = 300;
  t.controls = {{CONTROL_TAB, 2001, "", "", 0, 0, 100, 12},
                {CONTROL_SPIN, 2002, "", "", 0, 20, 10, 12},
                {CONTROL_PROGRESS, 2003, "", "", 0, 40, 100, 8},
                {CONTROL_BUTTON, 2004, "削除", "Remove", 0, 60, 40, 12, false, true}};
  gPanelLog.clear();
  HWND panel = CreateDialogParam(nullptr, t, main, PanelProc, 0);
  ASSERT_NE(panel, nullptr);
  RunDialogStep(panel, DialogClick(2004));  // disabled: ignored
  RunDialogStep(panel, DialogSelectTab(2001, 1));
  RunDialogStep(panel, DialogSpin(2002, 3));
  RunDialogStep(panel, DialogSpin(2002, 20));  // held at the top of the range
  RunDialogStep(panel, DialogClick(2004));
  EXPECT_EQ(GetDlgItem(panel, 2004), nullptr);
  EXPECT_EQ(SendDlgItemMessage(panel, 2003, PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(gPanelLog, (std::vector<std::string>{"tab 1", "spin 3", "spin 10", "removed"}));
  RunDialogStep(panel, DialogCancel());
  EXPECT_FALSE(IsWindow(panel));  // a modeless dialog ends by going away
  std::vector<std::string> events;
  for (const DialogEvent& e : RecordedDialogEvents()) events.push_back(std::to_string(e.controlId) + " " + e.what);
  EXPECT_NE(std::find(events.begin(), events.end(), "2004 ignored"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "2001 tabinsert"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "2004 destroy"), events.end());
  EXPECT_EQ(events.back(), "0 end");
}

namespace {
std::vector<int> gNavCommands;
intptr_t NavProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) gNavCommands.push_back(LOWORD(wParam));
  return message == WM_COMMAND;
}
}  // namespace

// Tab skips disabled controls and statics and wraps round; Enter presses the
// focused button or else the default one; Escape is IDCANCEL; other keys and key
// releases, and keys of windows outside the dialog, are left to the caller.
TEST_F(WindowLayer, ModelessDialogKeyboardNavigation) {
  DialogTemplate t;
  t.resourceId = 301;
  t.controls = {{CONTROL_STATIC, 3000, "", "", 0, 0, 40, 8},
                {CONTROL_EDIT, 3001, "", "", 0, 10, 40, 12},
                {CONTROL_BUTTON, 3002, "", "", 0, 30, 40, 12, false, true},
                {CONTROL_CHECKBOX, 3003, "", "", 0, 50, 40, 12},
                {CONTROL_BUTTON, 3004, "", "", 0, 70, 40, 12, false, false, true}};
  gNavCommands.clear();
  HWND dialog = CreateDialogParam(nullptr, t, main, NavProc, 0);
  ASSERT_NE(dialog, nullptr);
  auto key = [&](HWND to, UINT message, int vk) {
    const MSG msg{to, message, static_cast<WPARAM>(vk), 1, 0};
    return IsDialogMessage(dialog, &msg);
  };
  SetFocus(GetDlgItem(dialog, 3001));
  struct Case {
    int vk;
    bool shift;
    int focusAfter;
  } tabs[] = {{VK_TAB, false, 3003}, {VK_TAB, false, 3004}, {VK_TAB, false, 3001},
              {VK_TAB, true, 3004},  {VK_TAB, true, 3003}};
  for (const Case& c : tabs) {
    SetKeyDown(VK_SHIFT, c.shift);
    EXPECT_NE(key(GetFocus(), WM_KEYDOWN, c.vk), 0);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter);
  }
  SetKeyDown(VK_SHIFT, false);
  EXPECT_NE(key(GetFocus(), WM_CHAR, '\t'), 0);
  EXPECT_EQ(key(GetFocus(), WM_KEYUP, VK_TAB), 0);
  EXPECT_EQ(key(GetFocus(), WM_KEYDOWN, 'A'), 0);
  EXPECT_EQ(key(main, WM_KEYDOWN, VK_TAB), 0);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3003);
  EXPECT_NE(key(GetFocus(), WM_KEYDOWN, VK_RETURN), 0);  // on the check box: the default button
  SetFocus(GetDlgItem(dialog, 3001));
  EXPECT_NE(key(dialog, WM_KEYDOWN, VK_RETURN), 0);
  EXPECT_NE(key(GetFocus(), WM_KEYDOWN, VK_ESCAPE), 0);
  EXPECT_EQ(gNavCommands, (std::vector<int>{3004, 3004, IDCANCEL}));
  // Posted steps wait for the message loop, then act like the keys themselves.
  PostDialogStep(dialog, DialogKey(VK_RETURN, 3004));
  EXPECT_EQ(gNavCommands.size(), 3u);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(gNavCommands.back(), 3004);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3004);
  DestroyWindow(dialog);
}

// A dialog whose procedure paints nothing shows the dialogs' face colour, not
// the black of a fresh surface, also where no control covers it.
TEST_F(WindowLayer, ADialogThatPaintsNothingShowsTheFaceColour) {
  DialogTemplate t;
  t.resourceId = 303;
  t.width = 40;
  t.height = 30;
  t.controls = {{CONTROL_BUTTON, 31, "", "", 0, 0, 40, 12}};
  HWND dialog = CreateDialogParam(nullptr, t, main, NavProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  const Image* surface = WindowSurface(dialog);
  ASSERT_NE(surface, nullptr);
  ASSERT_GT(surface->width * surface->height, 0);
  size_t other = 0;
  for (uint32_t p : surface->pixels) other += (p & 0xFFFFFF) != STATUS_CELL_FACE;
  EXPECT_EQ(other, 0u);
  DestroyWindow(dialog);
}

// Arrow keys on a radio button move round its group only, past disabled ones,
// and click the one they reach; elsewhere they are not the dialog's.
TEST_F(WindowLayer, ArrowKeysMoveWithinARadioGroupAndClickIt) {
  DialogTemplate t;
  t.resourceId = 302;
  ControlItem first{CONTROL_RADIO, 11, "", "", 0, 0, 40, 10};
  first.groupStart = true;
  ControlItem off{CONTROL_RADIO, 13, "", "", 0, 20, 40, 10};
  off.disabled = true;
  ControlItem second{CONTROL_RADIO, 21, "", "", 0, 40, 40, 10};
  second.groupStart = true;
  t.controls = {first, {CONTROL_RADIO, 12, "", "", 0, 10, 40, 10}, off, {CONTROL_RADIO, 14, "", "", 0, 30, 40, 10},
                second, {CONTROL_RADIO, 22, "", "", 0, 50, 40, 10}, {CONTROL_BUTTON, 30, "", "", 0, 60, 40, 12}};
  gNavCommands.clear();
  HWND dialog = CreateDialogParam(nullptr, t, main, NavProc, 0);
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, 11, BST_CHECKED);
  CheckDlgButton(dialog, 21, BST_CHECKED);
  struct Case {
    int from, vk, to;
  } cases[] = {{11, VK_DOWN, 12}, {12, VK_DOWN, 14}, {14, VK_RIGHT, 11}, {11, VK_UP, 14},
               {14, VK_LEFT, 12}, {21, VK_UP, 22},   {22, VK_DOWN, 21}};
  std::vector<int> clicked;
  for (const Case& c : cases) {
    SetFocus(GetDlgItem(dialog, c.from));
    const MSG msg{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1, 0};
    EXPECT_NE(IsDialogMessage(dialog, &msg), 0) << c.from;
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to) << c.from;
    clicked.push_back(c.to);
    const int groupEnd = c.to < 20 ? 20 : 30;
    for (int id = groupEnd - 9; id < groupEnd - 4; ++id)
      EXPECT_EQ(IsDlgButtonChecked(dialog, id), id == c.to ? 1u : 0u) << c.from << " " << id;
  }
  EXPECT_EQ(IsDlgButtonChecked(dialog, 12), 1u);  // the other group kept its own choice
  EXPECT_EQ(gNavCommands, clicked);
  SetFocus(GetDlgItem(dialog, 30));
  const MSG onButton{GetFocus(), WM_KEYDOWN, VK_DOWN, 1, 0};
  EXPECT_EQ(IsDialogMessage(dialog, &onButton), 0);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 30);
  DestroyWindow(dialog);
}

// Tab stops once in a radio group: at its checked button, or at its first one
// that can take the focus when none is checked; the arrow keys move within it.
TEST_F(WindowLayer, TabStopsAtOneRadioButtonOfEachGroup) {
  DialogTemplate t;
  t.resourceId = 304;
  ControlItem first{CONTROL_RADIO, 11, "", "", 0, 10, 40, 10};
  first.groupStart = true;
  ControlItem off{CONTROL_RADIO, 21, "", "", 0, 60, 40, 10};
  off.groupStart = true;
  off.disabled = true;
  t.controls = {{CONTROL_EDIT, 10, "", "", 0, 0, 40, 10},   first, {CONTROL_RADIO, 12, "", "", 0, 20, 40, 10},
                {CONTROL_RADIO, 13, "", "", 0, 30, 40, 10}, {CONTROL_BUTTON, 20, "", "", 0, 40, 40, 12},
                off,                                          {CONTROL_RADIO, 22, "", "", 0, 70, 40, 10},
                {CONTROL_RADIO, 23, "", "", 0, 80, 40, 10}};
  HWND dialog = CreateDialogParam(nullptr, t, main, NavProc, 0);
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, 12, BST_CHECKED);
  struct Case {
    int from;
    bool shift;
    int to;
  } cases[] = {{10, false, 12}, {12, false, 20}, {20, false, 22}, {22, false, 10}, {10, true, 22},
               {22, true, 20},  {20, true, 12},  {12, true, 10},  {13, false, 20}, {11, true, 10}};
  for (const Case& c : cases) {
    SetFocus(GetDlgItem(dialog, c.from));
    SetKeyDown(VK_SHIFT, c.shift);
    const MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0};
    EXPECT_NE(IsDialogMessage(dialog, &msg), 0);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to) << c.from << (c.shift ? " back" : "");
  }
  SetKeyDown(VK_SHIFT, false);
  DestroyWindow(dialog);
}

// A modeless dialog is as wide as the desktop says its title bar needs, from the
// moment it exists (its owner places it by that width); a wide enough one keeps
// its template's width, and without a desktop nothing is measured.
TEST_F(WindowLayer, AModelessDialogIsAsWideAsItsTitleBarNeeds) {
  DialogTemplate t;
  t.resourceId = 4000;
  t.titleJa = "メニュー";
  t.width = 32;
  t.height = 30;
  t.controls = {{CONTROL_BUTTON, 41, "", "", 0, 0, 32, 12}};
  struct Case {
    int (*measure)(const std::string&);
    int width;
  } cases[] = {{nullptr, DialogUnitsToPixelsX(32)},
               {[](const std::string& title) { return title == "メニュー" ? 120 : 0; }, 120},
               {[](const std::string&) { return 20; }, DialogUnitsToPixelsX(32)}};
  for (const Case& c : cases) {
    WindowBackendHooks hooks;
    hooks.titleBarWidth = c.measure;
    SetWindowBackendHooks(hooks);
    HWND dialog = CreateDialogParam(nullptr, t, main, NavProc, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, c.width);
    DestroyWindow(dialog);
  }
  SetWindowBackendHooks(WindowBackendHooks{});
}

// A window the user made larger paints what it uncovered, as the system asks it to.
TEST_F(WindowLayer, AWindowMadeLargerByTheUserPaintsWhatItUncovered) {
  DialogTemplate t;
  t.resourceId = 4001;
  t.width = 40;
  t.height = 30;
  HWND dialog = CreateDialogParam(nullptr, t, main, NavProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  RECT client{};
  GetClientRect(dialog, &client);
  const int width = client.right + 30, height = client.bottom + 20;
  const MSG placed{dialog, WM_BACKEND_PLACED, MAKEWPARAM(10, 10),
                   MAKELPARAM(static_cast<unsigned>(width), static_cast<unsigned>(height)), 0};
  ASSERT_TRUE(DispatchBackendMessage(placed));
  UpdateWindow(dialog);
  const Image* surface = WindowSurface(dialog);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->width, width);
  size_t other = 0;
  for (uint32_t p : surface->pixels) other += (p & 0xFFFFFF) != STATUS_CELL_FACE;
  EXPECT_EQ(other, 0u);
  DestroyWindow(dialog);
}
