// Dialogs on the desktop: every template opens as a QDialog with each control in
// place and showing its text, and the colour dialog works end to end with the
// desktop's colour chooser.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>

#include "definitions/color_table.h"
#include "desktop_start.h"
#include "dialog_test_support.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/color_chooser.h"
#include "platform/window/dialog.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "resources/basis_point_dialog.h"
#include "resources/color_dialog.h"
#include "resources/command_bar_dialog.h"
#include "resources/paint_dialogs.h"
#include "resources/settings_dialogs.h"
#include "resources/stock_dialogs.h"
#include "resources/tool_display_dialog.h"
#include "resources/mode_pictures.h"
#include "resources/version_info_dialog.h"
#include "run/program_modes.h"
#include "shell/dialogs/color_settings_dialog.h"
#include "shell/shell_test_support.h"
#include "view/gdi_resources.h"

namespace {
class QtDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(StartDesktop(false));
  }
};

intptr_t EndOnOkOrCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam) == IDOK);
    return 1;
  }
  return message == WM_INITDIALOG;
}

// The commands a dialog procedure heard, for dialogs that end on OK or Cancel.
std::vector<int> gHeardCommands;
intptr_t RecordCommands(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) gHeardCommands.push_back(LOWORD(wParam));
  return EndOnOkOrCancel(dialog, message, wParam, lParam);
}

}  // namespace

TEST_F(QtDialogTest, EveryTemplateOpensWithItsControlsInPlace) {
  for (const DialogTemplate* t : AllDialogTemplates()) {
    SCOPED_TRACE(t->resourceId);
    int checked = 0;
    const std::string name = "dialog" + std::to_string(t->resourceId);
    WhenShown(name.c_str(), [&](QWidget* dialog) {
      const QRect inside(QPoint(0, 0), dialog->size());
      for (const ControlItem& c : t->controls) {
        if (c.id < 0) continue;
        auto* w = dialog->findChild<QWidget*>(QString("control%1").arg(c.id));
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_TRUE(inside.contains(w->geometry())) << c.id;
        if (!c.textJa.empty() && c.kind != CONTROL_EDIT) {
          EXPECT_EQ(ShownText(w).toStdString(), c.textJa) << c.id;
        }
        ++checked;
      }
      QTest::keyClick(dialog, Qt::Key_Escape);  // Escape cancels
    });
    EXPECT_EQ(DialogBoxParam(nullptr, *t, nullptr, EndOnOkOrCancel, 0), 0);
    EXPECT_EQ(checked, static_cast<int>(std::count_if(t->controls.begin(), t->controls.end(),
                                                      [](const ControlItem& c) { return c.id >= 0; })));
  }
}

TEST_F(QtDialogTest, TheColourDialogChoosesAColourAndOkAppliesIt) {
  gLanguageEnglish = 1;
  CreateGdiResources(nullptr);
  const QColor chosen(12, 34, 56);
  bool swatchShowsIt = false;
  WhenShown("dialog218", [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Setting of Color");
    auto* pen2 = dialog->findChild<QAbstractButton*>("control1021");
    ASSERT_NE(pen2, nullptr);
    EXPECT_EQ(pen2->text().toStdString(), "<- Pen2(&2)");
    WhenUp([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); }, [&](QWidget* up) {
      auto* chooser = static_cast<QColorDialog*>(up);
      chooser->setCurrentColor(chosen);
      chooser->accept();
    });
    QTest::mouseClick(pen2, Qt::LeftButton);  // returns once the chooser closed
    auto* swatch = dialog->findChild<QLabel*>("control1031");
    ASSERT_NE(swatch, nullptr);
    swatchShowsIt = swatch->palette().color(QPalette::Window) == chosen;
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("control1"), Qt::LeftButton);
  });
  EXPECT_EQ(ShowColorDialog(nullptr), 1);
  EXPECT_TRUE(swatchShowsIt);
  EXPECT_EQ(gColors[COLOR_PEN2], static_cast<int>(RGB(12, 34, 56)));
  DeleteGdiResources();
}

// Qt's own dialogs speak the interface's language: Japanese without the message
// file, English with it (and back, as each dialog asks anew).
TEST_F(QtDialogTest, TheColourChooserSpeaksTheInterfacesLanguage) {
  struct Case {
    int english;
    const char* cancel;
  };
  for (const Case& c : {Case{0, "キャンセル"}, Case{1, "Cancel"}, Case{0, "キャンセル"}}) {
    SCOPED_TRACE(c.english);
    gLanguageEnglish = c.english;
    QStringList buttons;
    QString title;
    WhenUp([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); }, [&](QWidget* up) {
      title = up->windowTitle();
      for (QPushButton* b : up->findChildren<QPushButton*>()) buttons << b->text();
      static_cast<QColorDialog*>(up)->reject();
    });
    CHOOSECOLOR request;
    EXPECT_EQ(ChooseColor(&request), 0);
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.cancel))) << buttons.join('|').toStdString();
    EXPECT_EQ(title == "Select Color", c.english == 1) << title.toStdString();
  }
}

// How far a widget's text reaches (dark pixels, clear of its frame): to its last
// column for a text set from the left, its whole span for a centred one.
int InkWidth(QWidget* w) {
  const QImage image = w->grab().toImage();
  int first = image.width(), last = -1;
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 3; x < image.width() - 3; ++x)
      if (qGray(image.pixel(x, y)) < 96) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  if (last < first) return 0;
  return qobject_cast<QPushButton*>(w) ? last - first + 1 : last + 1;
}

// A full-width letter or digit is drawn as wide as a kanji, not as its half-width
// twin (the proportional face draws the two alike): the texts show as they stand.
TEST_F(QtDialogTest, FullWidthLettersAndDigitsShowFullWidth) {
  struct Case {
    const DialogTemplate* dialog;
    int id;
    const char* halfWidthTwin;
  };
  const Case cases[] = {{&kDiscolorationDialog, 1204, "変色範囲の上限Z値"},
                        {&kRotateMirrorDialog, 1038, "X方向ミラー"},
                        {&kClearPenColorDialog, IDC_PEN_BUTTON[0], "ペン1(&1)"},
                        {&kCommandBarDialog, kCommandBarButtonIds[5], "第1(&1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int full = 0, half = 0;
    auto measure = [&](QWidget* shown) {
      auto* w = shown->findChild<QWidget*>(QString("control%1").arg(c.id));
      ASSERT_NE(w, nullptr);
      full = InkWidth(w);
      if (auto* label = qobject_cast<QLabel*>(w)) label->setText(QString::fromUtf8(c.halfWidthTwin));
      if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(QString::fromUtf8(c.halfWidthTwin));
      half = InkWidth(w);
    };
    if (c.dialog == &kCommandBarDialog) {
      HWND bar = CreateDialogParam(nullptr, *c.dialog, nullptr, EndOnOkOrCancel, 0);
      ShowWindow(bar, SW_SHOW);
      SyncQtWindows();
      measure(QtWindowOf(bar));
      DestroyWindow(bar);
      SyncQtWindows();
    } else {
      WhenShown(QString("dialog%1").arg(c.dialog->resourceId), [&](QWidget* dialog) {
        measure(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
      });
      DialogBoxParam(nullptr, *c.dialog, nullptr, EndOnOkOrCancel, 0);
    }
    EXPECT_GE(full, half + 3) << full << " vs " << half;
  }
}

// The number fields of the discolouration range stand right-aligned.
TEST_F(QtDialogTest, TheDiscolorationLevelsStandRightAligned) {
  int looked = 0;
  WhenShown("dialog217", [&](QWidget* dialog) {
    for (int id : {1019, 1018}) {
      auto* field = dialog->findChild<QLineEdit*>(QString("control%1").arg(id));
      ASSERT_NE(field, nullptr);
      EXPECT_TRUE(field->alignment() & Qt::AlignRight) << id;
      ++looked;
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  DialogBoxParam(nullptr, kDiscolorationDialog, nullptr, EndOnOkOrCancel, 0);
  EXPECT_EQ(looked, 2);
}

// A picture item of a popup shows its picture.
TEST_F(QtDialogTest, PopupPictureItemsShowTheirPictures) {
  HMENU popup = CreatePopupMenu();
  HBITMAP pin = LoadModePicture(154), lamp = LoadModePicture(260);
  AppendMenu(popup, 0, 250, pin);
  AppendMenu(popup, MF_SEPARATOR, 0, "");
  AppendMenu(popup, MF_MENUBARBREAK, 261, lamp);
  std::vector<QImage> shown;
  WhenUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, [&](QWidget* up) {
    auto* menu = static_cast<QMenu*>(up);
    // Its own items, or the buttons of its columns.
    QList<QAction*> items = menu->actions();
    for (QToolButton* b : menu->findChildren<QToolButton*>()) items.push_back(b->defaultAction());
    for (QAction* a : items)
      if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a))
        shown.push_back(a->icon().pixmap(kModePictureSize, kModePictureSize).toImage());
    menu->close();
  });
  EXPECT_EQ(QtTrackPopupMenu(popup, 100, 100, nullptr), 0u);
  ASSERT_EQ(shown.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const ModePicture bits = ModePictureBits(k == 0 ? 154 : 260);
    int differing = 0;
    for (int y = 0; y < kModePictureSize; ++y)
      for (int x = 0; x < kModePictureSize; ++x)
        differing += (qGray(shown[k].pixel(x, y)) < 128) != (((bits[static_cast<size_t>(y)] >> (31 - x)) & 1u) != 0);
    EXPECT_EQ(differing, 0) << k;
  }
  DestroyMenu(popup);
  DeleteObject(pin);
  DeleteObject(lamp);
}

// An item that breaks the menu starts a second column beside the first, tops
// level, and a click on an item of either column is the popup's answer.
TEST_F(QtDialogTest, AMenuBreakStartsASecondColumnAndAClickOnAnItemAnswers) {
  HMENU popup = CreatePopupMenu();
  HBITMAP pin = LoadModePicture(154), torch = LoadModePicture(155), lamp = LoadModePicture(260),
          hand = LoadModePicture(149);
  AppendMenu(popup, 0, 250, pin);
  AppendMenu(popup, MF_SEPARATOR, 0, "");
  AppendMenu(popup, 0, 251, torch);
  AppendMenu(popup, MF_SEPARATOR, 0, "");
  AppendMenu(popup, MF_MENUBARBREAK, 261, lamp);
  AppendMenu(popup, MF_SEPARATOR, 0, "");
  AppendMenu(popup, 0, 254, hand);
  for (UINT pick : {251u, 254u}) {
    QRect places[4];
    WhenUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, [&](QWidget* up) {
      const UINT ids[] = {250, 251, 261, 254};
      for (int k = 0; k < 4; ++k)
        if (auto* b = up->findChild<QToolButton*>(QString("item%1").arg(ids[k])))
          places[k] = QRect(b->mapTo(up, QPoint(0, 0)), b->size());
      auto* chosen = up->findChild<QToolButton*>(QString("item%1").arg(pick));
      if (chosen) QTest::mouseClick(chosen, Qt::LeftButton);
      else up->close();
    });
    EXPECT_EQ(QtTrackPopupMenu(popup, 100, 100, nullptr), pick);
    for (const QRect& r : places) EXPECT_FALSE(r.isEmpty());
    EXPECT_LT(places[0].bottom(), places[1].top());    // 251 below 250
    EXPECT_GT(places[2].left(), places[0].right());    // 261 beside them
    EXPECT_EQ(places[2].top(), places[0].top());
    EXPECT_EQ(places[3].left(), places[2].left());     // 254 below 261
    EXPECT_LT(places[2].bottom(), places[3].top());
  }
  DestroyMenu(popup);
  for (HBITMAP b : {pin, torch, lamp, hand}) DeleteObject(b);
}

// A progress bar draws no percentage of its own, and the screen shows each new
// position at once, also a step smaller than the style's chunk.
TEST_F(QtDialogTest, AProgressBarShowsEveryPositionAndNoText) {
  DialogTemplate t;
  t.resourceId = 991;
  t.width = 78;
  t.height = 17;
  t.controls = {{CONTROL_PROGRESS, 1037, "", "", 1, 0, 53, 17}};
  HWND dialog = CreateDialogParam(nullptr, t, nullptr, EndOnOkOrCancel, 0);
  ASSERT_NE(dialog, nullptr);
  SendDlgItemMessage(dialog, 1037, PBM_SETRANGE, 0, MAKELPARAM(0, 1001));
  ShowWindow(dialog, SW_SHOW);
  SyncQtWindows();
  QtTopLevel* top = QtWindowOf(dialog);
  ASSERT_NE(top, nullptr);
  auto* bar = top->findChild<QProgressBar*>("control1037");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  EXPECT_FALSE(bar->isTextVisible());
  // The filled pixels of the bar's middle row on the screen (the fill is the
  // highlight colour, a blue).
  auto filled = [bar] {
    const QPoint at = bar->mapToGlobal(QPoint(0, bar->height() / 2));
    const QImage row = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), bar->width(), 1).toImage();
    int n = 0;
    for (int x = 0; x < row.width(); ++x) n += qBlue(row.pixel(x, 0)) > qRed(row.pixel(x, 0)) + 40;
    return n;
  };
  const int positions[] = {1001, 0, 60, 120};
  int shown[4] = {};
  for (int k = 0; k < 4; ++k) {
    SendDlgItemMessage(dialog, 1037, PBM_SETPOS, static_cast<WPARAM>(positions[k]), 0);
    SyncQtWindows();
    QTest::qWait(150);
    EXPECT_EQ(bar->value(), positions[k]);
    shown[k] = filled();
  }
  EXPECT_GT(shown[0], 40);
  EXPECT_EQ(shown[1], 0);
  for (int k = 2; k < 4; ++k) EXPECT_NEAR(shown[k], shown[0] * positions[k] / 1001.0, 2.0) << positions[k];
  DestroyWindow(dialog);
  SyncQtWindows();
}

// Tab and Shift+Tab on a modeless dialog's widgets move the focus in the model
// and on the screen alike.
TEST_F(QtDialogTest, TabMovesTheFocusBetweenTheControlsOfAModelessDialog) {
  DialogTemplate t;
  t.resourceId = 990;
  t.width = 80;
  t.height = 40;
  t.controls = {{CONTROL_EDIT, 3001, "", "", 4, 4, 60, 12}, {CONTROL_BUTTON, 3002, "OK", "OK", 4, 20, 40, 12}};
  HWND dialog = CreateDialogParam(nullptr, t, nullptr, EndOnOkOrCancel, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  SyncQtWindows();
  QtTopLevel* top = QtWindowOf(dialog);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->windowFlags().testFlag(Qt::Tool));
  auto* edit = top->findChild<QLineEdit*>("control3001");
  auto* button = top->findChild<QAbstractButton*>("control3002");
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(button, nullptr);
  auto deliver = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    SyncQtWindows();
  };
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  deliver();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3002);
  EXPECT_EQ(top->focusWidget(), button);
  QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
  deliver();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3001);
  EXPECT_EQ(top->focusWidget(), edit);
  QTest::keyClick(edit, Qt::Key_Escape);  // Escape cancels: the procedure ends the dialog
  deliver();
  EXPECT_FALSE(IsWindow(dialog));
}

// An arrow key pressed on a radio button of a modal dialog moves the focus round
// its group in template order and clicks the button it reaches.
TEST_F(QtDialogTest, ArrowKeysMoveRoundTheRadioGroupOfAModalDialog) {
  gHeardCommands.clear();
  std::vector<std::string> seen;
  WhenShown(QString("dialog%1").arg(kRotateMirrorDialog.resourceId), [&](QWidget* dialog) {
    auto radio = [dialog](int id) { return dialog->findChild<QAbstractButton*>(QString("control%1").arg(id)); };
    ASSERT_NE(radio(1040), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));  // the keys go to the dialog once it has the keyboard
    radio(1040)->setFocus();
    struct Case {
      int from;
      Qt::Key key;
      int to;
    } cases[] = {{1040, Qt::Key_Down, 1041}, {1041, Qt::Key_Right, 1042}, {1042, Qt::Key_Up, 1041},
                 {1040, Qt::Key_Left, 1039}, {1039, Qt::Key_Down, 1040}};
    for (const Case& c : cases) {
      QTest::keyClick(radio(c.from), c.key);
      std::string checked;
      for (int id : {1040, 1041, 1042, 1038, 1039})
        if (radio(id)->isChecked()) checked += std::to_string(id);
      seen.push_back(std::to_string(dialog->focusWidget() == radio(c.to)) + " " + checked);
    }
    QTest::mouseClick(radio(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(DialogBoxParam(nullptr, kRotateMirrorDialog, nullptr, RecordCommands, 0), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 1041", "1 1042", "1 1041", "1 1039", "1 1040"}));
  EXPECT_EQ(gHeardCommands, (std::vector<int>{1041, 1042, 1041, 1039, 1040, IDOK}));
}

// The same in a modeless tool window: the key goes through the program's message
// loop to the dialog's navigation, and a second group keeps its own choice.
TEST_F(QtDialogTest, ArrowKeysMoveWithinTheRadioGroupOfAModelessDialog) {
  DialogTemplate t;
  t.resourceId = 991;
  t.width = 80;
  t.height = 60;
  ControlItem a{CONTROL_RADIO, 3101, "A", "A", 4, 4, 60, 10};
  a.groupStart = true;
  ControlItem x{CONTROL_RADIO, 3201, "X", "X", 4, 40, 60, 10};
  x.groupStart = true;
  t.controls = {a, {CONTROL_RADIO, 3102, "B", "B", 4, 16, 60, 10}, {CONTROL_RADIO, 3103, "C", "C", 4, 28, 60, 10}, x,
                {CONTROL_RADIO, 3202, "Y", "Y", 4, 50, 60, 10}};
  gHeardCommands.clear();
  HWND dialog = CreateDialogParam(nullptr, t, nullptr, RecordCommands, 0);
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, 3101, BST_CHECKED);
  CheckDlgButton(dialog, 3201, BST_CHECKED);
  ShowWindow(dialog, SW_SHOW);
  SyncQtWindows();
  QtTopLevel* top = QtWindowOf(dialog);
  ASSERT_NE(top, nullptr);
  auto radio = [top](int id) { return top->findChild<QAbstractButton*>(QString("control%1").arg(id)); };
  auto deliver = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    SyncQtWindows();
  };
  radio(3101)->setFocus();
  QTest::keyClick(radio(3101), Qt::Key_Up);  // round to the group's last button
  deliver();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3103);
  EXPECT_EQ(top->focusWidget(), radio(3103));
  EXPECT_TRUE(radio(3103)->isChecked());
  EXPECT_FALSE(radio(3101)->isChecked());
  QTest::keyClick(radio(3103), Qt::Key_Down);  // and back to its first, not into the next group
  deliver();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3101);
  EXPECT_TRUE(radio(3101)->isChecked());
  EXPECT_TRUE(radio(3201)->isChecked());
  EXPECT_EQ(gHeardCommands, (std::vector<int>{3103, 3101}));
  DestroyWindow(dialog);
  SyncQtWindows();
}
