// Every dialog reads whole on the desktop, in Japanese and in English, modal or
// modeless: each control's text fits inside its widget as the style draws it
// (a check box's indicator and spacing, a push button's frame, a label's margin),
// no text runs into a neighbour, a group's frame does not cut the controls in it,
// a spinner sits against its edit field, every tab shows its whole text (those
// beyond the bar are reached by its scroll buttons), and the dialog is
// on the screen, widened (where it must be) in the template's proportions.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "desktop_start.h"
#include "dialog_test_support.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/message_box.h"
#include "shell/dialogs/color_settings_dialog.h"
#include "shell/dialogs/paint_dialogs.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/stock_dialogs.h"
#include "shell/dialogs/system_info_dialog.h"
#include "shell/input/basis_point_popup.h"
#include "shell/input/command_bar.h"
#include "shell/input/tool_display_messages.h"
#include "shell/message_file.h"
#include "shell/shell_test_support.h"
#include "view/gdi_resources.h"
#include "view/progress.h"

namespace {
class DialogFitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(StartDesktop(false));
  }
};

// The text as drawn: a mnemonic's "&" is an underline, "&&" one "&".
QString Drawn(QString text, bool mnemonic) {
  if (!mnemonic) return text;
  QString out;
  for (qsizetype k = 0; k < text.size(); ++k) {
    if (text[k] == '&' && k + 1 < text.size()) ++k;
    out += text[k];
  }
  return out;
}

int Width(const QWidget* w, const QString& text) {
  const QFontMetrics m(w->font());
  return std::max(m.horizontalAdvance(text), m.boundingRect(text).width());
}


struct Shown {
  QWidget* widget;
  QString text;  // as drawn
  QRect ink;     // where its text and indicator are, in the dialog
};

// Where a control's text is drawn, in its widget; a null rect when it shows none.
// Adds a finding when the text does not fit the room the style leaves it.
QRect Ink(QWidget* w, QString* text, std::vector<std::string>& found) {
  const std::string name = w->objectName().toStdString();
  const QFontMetrics m(w->font());
  auto fits = [&](const QRect& room, const QString& t) {
    if (Width(w, t) > room.width() || m.height() > room.height())
      found.push_back(name + " \"" + t.toStdString() + "\" needs " + std::to_string(Width(w, t)) + "x" +
                      std::to_string(m.height()) + ", has " + std::to_string(room.width()) + "x" +
                      std::to_string(room.height()));
  };
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    *text = Drawn(b->text(), true);
    if (text->isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const bool check = qobject_cast<QCheckBox*>(w), radio = qobject_cast<QRadioButton*>(w);
    if (check || radio) {
      const QRect room = w->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                    &option, w);
      fits(room, *text);
      if (b->sizeHint().width() > b->width())
        found.push_back(name + " \"" + text->toStdString() + "\" wants " + std::to_string(b->sizeHint().width()) +
                        " wide, has " + std::to_string(b->width()));
      return QRect(0, 0, std::min(b->width(), room.left() + Width(w, *text)), b->height());
    }
    fits(w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w), *text);
    return w->rect();
  }
  if (auto* label = qobject_cast<QLabel*>(w)) {
    *text = Drawn(label->text(), label->buddy() != nullptr);
    if (text->isEmpty()) return {};
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    fits(room, *text);
    QRect ink(room.topLeft(), QSize(Width(w, *text), m.height()));
    if (label->alignment() & Qt::AlignRight) ink.moveRight(room.right());
    return ink;
  }
  if (auto* group = qobject_cast<QGroupBox*>(w)) {
    *text = Drawn(group->title(), true);
    if (text->isEmpty()) return {};
    const QRect title(0, 0, Width(w, *text) + 16, m.height());  // with its indent and padding
    fits(group->rect(), *text);
    if (title.width() > group->width()) found.push_back(name + " title \"" + text->toStdString() + "\" cut");
    return title.intersected(group->rect());
  }
  if (auto* tabs = qobject_cast<QTabBar*>(w)) {
    // Each tab shows its whole text; those beyond the bar's width are reached by its
    // scroll buttons.
    bool scrolls = false;
    for (QWidget* button : tabs->findChildren<QToolButton*>()) scrolls |= button->isVisibleTo(tabs);
    for (int k = 0; k < tabs->count(); ++k) {
      const QRect tab = tabs->tabRect(k);
      if (tab.width() < Width(w, Drawn(tabs->tabText(k), true)) + 8 || (!scrolls && !tabs->rect().contains(tab)))
        found.push_back(name + " tab " + tabs->tabText(k).toStdString() + " cut");
    }
    return {};
  }
  return {};
}

// Where a group box's frame is drawn, found in its own picture (the controls in it
// are its siblings, so the picture holds its frame and title alone).
QRect DrawnFrame(QGroupBox* group) {
  const QImage image = group->grab().toImage();
  const QColor background = group->palette().color(QPalette::Window);
  auto drawn = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.alpha() > 0 && std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                    std::abs(c.blue() - background.blue()) > 12;
  };
  const int w = image.width(), h = image.height(), x = w * 3 / 4, y = h * 3 / 4;  // clear of the title
  int top = 0, bottom = h - 1, left = 0, right = w - 1;
  while (top < bottom && !drawn(x, top)) ++top;
  while (bottom > top && !drawn(x, bottom)) --bottom;
  while (left < right && !drawn(left, y)) ++left;
  while (right > left && !drawn(right, y)) --right;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// What a person would see as wrong in one open dialog; one line each.
std::vector<std::string> Faults(QWidget* dialog, const DialogTemplate& t) {
  std::vector<std::string> found;
  std::vector<Shown> shown;
  QList<QWidget*> controls;
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (w->objectName().startsWith("control") && w->isVisibleTo(dialog)) controls.push_back(w);
  for (QWidget* w : controls) {
    QString text;
    const QRect ink = Ink(w, &text, found);
    if (!ink.isNull()) shown.push_back(Shown{w, text, ink.translated(w->mapTo(dialog, QPoint(0, 0)))});
  }
  // No text runs into another control: into another's text and indicator, or into
  // a control drawn whole (a field, a button, a swatch); a group box only by its title.
  auto opaque = [&](QWidget* other) {
    if (qobject_cast<QCheckBox*>(other) || qobject_cast<QRadioButton*>(other) ||
        (qobject_cast<QLabel*>(other) && !other->autoFillBackground())) {
      for (const Shown& s : shown)
        if (s.widget == other) return s.ink;
      return QRect();
    }
    return other->geometry();
  };
  auto where = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  for (const Shown& s : shown)
    for (QWidget* other : controls) {
      if (other == s.widget || other->parentWidget() != s.widget->parentWidget()) continue;
      const QRect box = other->geometry();
      if (auto* group = qobject_cast<QGroupBox*>(other)) {
        if (qobject_cast<QGroupBox*>(s.widget)) continue;
        // Inside a group: clear of its frame's top (its title) and its sides; outside
        // it, clear of the whole group.
        const QRect frame = DrawnFrame(group).translated(box.topLeft());
        if (!box.contains(s.widget->geometry().center())) {
          if (s.ink.intersects(frame))
            found.push_back(s.widget->objectName().toStdString() + " \"" + s.text.toStdString() + "\" at " +
                            where(s.ink) + " runs into the group " + other->objectName().toStdString());
          continue;
        }
        if (!frame.adjusted(1, 1, -1, -1).contains(s.ink))
          found.push_back(s.widget->objectName().toStdString() + " \"" + s.text.toStdString() + "\" at " + where(s.ink) +
                          " crosses the frame of " + other->objectName().toStdString() + " at " + where(frame));
        continue;
      }
      if (qobject_cast<QTabBar*>(other)) continue;
      if (s.ink.intersects(opaque(other)))
        found.push_back(s.widget->objectName().toStdString() + " \"" + s.text.toStdString() + "\" at " + where(s.ink) +
                        " runs into " + other->objectName().toStdString() + " at " + where(opaque(other)));
    }
  // A spinner touches the edit field before it in the template, at its height.
  for (size_t k = 1; k < t.controls.size(); ++k) {
    if (t.controls[k].kind != CONTROL_SPIN || t.controls[k - 1].kind != CONTROL_EDIT) continue;
    auto* spin = dialog->findChild<QWidget*>(QString("control%1").arg(t.controls[k].id));
    auto* edit = dialog->findChild<QWidget*>(QString("control%1").arg(t.controls[k - 1].id));
    if (!spin || !edit) continue;
    if (spin->x() != edit->geometry().right() + 1 || spin->y() != edit->y() || spin->height() != edit->height())
      found.push_back("spinner " + std::to_string(t.controls[k].id) + " apart from its field");
  }
  const QRect screen = dialog->screen()->availableGeometry();
  if (!screen.contains(dialog->frameGeometry())) found.push_back("off the screen");
  if (dialog->width() < std::min(TitleRoom(dialog->windowTitle()), screen.width()))
    found.push_back("title \"" + dialog->windowTitle().toStdString() + "\" cut at " + std::to_string(dialog->width()));
  return found;
}

// A dialog made wider for its texts keeps the template's proportions: each control
// starts where the template puts it, as a share of the dialog's width and height.
std::vector<std::string> OutOfProportion(QWidget* dialog, const DialogTemplate& t) {
  std::vector<std::string> found;
  for (const ControlItem& c : t.controls) {
    auto* w = c.id >= 0 && c.kind != CONTROL_SPIN ? dialog->findChild<QWidget*>(QString("control%1").arg(c.id)) : nullptr;
    if (!w) continue;
    const double x = static_cast<double>(c.x) * dialog->width() / t.width, y = static_cast<double>(c.y) * dialog->height() / t.height;
    if (std::abs(w->x() - x) > 1.5 || std::abs(w->y() - y) > 1.5)
      found.push_back(w->objectName().toStdString() + " out of the template's proportions");
  }
  return found;
}

// The templates the program opens modally, with the procedure it opens each with
// (which fills in the figures, tabs and texts of the moment).
struct WithProcedure {
  const DialogTemplate* dialog;
  DLGPROC proc;
};
const WithProcedure kModalDialogs[] = {
    {&kColorSettingsDialog, ColorSettingsDlgProc},     {&kClearPenColorDialog, ClearPenColorDlgProc},
    {&kEmphasisColorDialog, EmphasisColorDlgProc},     {&kDiscolorationDialog, DiscolorationRangeDlgProc},
    {&kDifferencePaintDialog, DifferencePaintDlgProc}, {&kOptionalSkipDialog, OptionalBlockSkipDlgProc},
    {&kPitchDialog, PitchDlgProc},                     {&kOptimizeNcDialog, OptimizeNcDlgProc},
    {&kPointDialog, ControlPointDlgProc},              {&kAutoResizeDialog, AutoResizeDlgProc},
    {&kZoomRateDialog, ZoomRateDlgProc},               {&kHandToolDialog, HandToolParamsDlgProc},
    {&kStartupStateDialog, StartupStateDlgProc},       {&kOffsetTableDialog, OffsetTableDlgProc},
    {&kWorkCoordinatesDialog, WorkCoordinatesDlgProc}, {&kDefineTwoPointsDialog, DefineStockTwoPointsDlgProc},
    {&kDefineOriginPointDialog, DefineStockOriginPointDlgProc}, {&kRotateMirrorDialog, RotateMirrorStockDlgProc},
    {&kMoveStockDialog, MoveStockDlgProc},             {&kRotaryAxisDialog, RotaryAxisDlgProc},
    {&kReverseStockDialog, ReverseStockDlgProc},       {&kOffsetStockDialog, OffsetStockDlgProc},
    {&kXyzCutDialog, XyzCutDlgProc},                   {&kRemovedVolumeDialog, RemovedVolumeDlgProc},
    {&kMergeStockDialog, MergeStockDlgProc},           {&kThinStockDialog, ThinStockDlgProc},
    {&kVersionInfoDialog, VersionInfoDlgProc},
};
// The ones it keeps open beside its main window.
const WithProcedure kModelessDialogs[] = {{&kCommandBarDialog, CommandMenuDlgProc},
                                          {&kToolDisplayDialog, ToolDisplayDlgProc},
                                          {&kBasisPointDialog, BasisPointInfoDlgProc},
                                          {&ProgressDialogTemplate(), ProgressDlgProc}};

// Opens every template modally and gathers what is wrong with each: with its
// template's texts in the settings' language, or as its own procedure fills it.
std::vector<std::string> FaultsOfEveryModalDialog(bool ownProcedure) {
  std::vector<WithProcedure> dialogs;
  if (ownProcedure) dialogs.assign(std::begin(kModalDialogs), std::end(kModalDialogs));
  else
    for (const DialogTemplate* t : AllDialogTemplates()) dialogs.push_back(WithProcedure{t, OpenInTheSettingsLanguage});
  std::vector<std::string> all;
  for (const WithProcedure& entry : dialogs) {
    const DialogTemplate* t = entry.dialog;
    WhenShown(QString("dialog%1").arg(t->resourceId), [&](QWidget* dialog) {
      std::vector<std::string> faults = Faults(dialog, *t);
      for (const std::string& fault : OutOfProportion(dialog, *t)) faults.push_back(fault);
      for (const std::string& fault : faults)
        all.push_back(std::to_string(t->resourceId) + (gLanguageEnglish ? " en: " : " ja: ") + fault);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    DialogBoxParam(nullptr, *t, nullptr, entry.proc, 0);
  }
  return all;
}
}  // namespace

TEST_F(DialogFitTest, EveryModalDialogReadsWholeInBothLanguages) {
  for (int english : {0, 1}) {
    gLanguageEnglish = english;
    for (const std::string& fault : FaultsOfEveryModalDialog(false)) ADD_FAILURE() << fault;
  }
}

TEST_F(DialogFitTest, EveryModalDialogAsItsProcedureFillsItReadsWholeInBothLanguages) {
  CreateGdiResources(nullptr);
  for (int english : {0, 1}) {
    gLanguageEnglish = english;
    for (const std::string& fault : FaultsOfEveryModalDialog(true)) ADD_FAILURE() << fault;
  }
  DeleteGdiResources();
}

// The dialogs the program keeps open beside its main window sit at their control
// windows' own places: their texts fit there too, the template's and those their
// procedures put in.
TEST_F(DialogFitTest, EveryModelessDialogReadsWholeInBothLanguages) {
  for (int english : {0, 1}) {
    gLanguageEnglish = english;
    for (const WithProcedure& entry : kModelessDialogs)
      for (DLGPROC proc : {static_cast<DLGPROC>(OpenInTheSettingsLanguage), entry.proc}) {
        SCOPED_TRACE(std::to_string(entry.dialog->resourceId) + (english ? " en" : " ja") +
                     (proc == entry.proc ? " by its procedure" : ""));
        HWND dialog = CreateDialogParam(nullptr, *entry.dialog, nullptr, proc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        SyncQtWindows();
        QtTopLevel* top = QtWindowOf(dialog);
        ASSERT_NE(top, nullptr);
        for (const std::string& fault : Faults(top, *entry.dialog)) ADD_FAILURE() << fault;
        DestroyWindow(dialog);
        SyncQtWindows();
      }
  }
}

// A message box is at least as wide as its caption, which for some boxes is the one
// text that says what happened; a caption wider than the screen leaves the box on it.
TEST_F(DialogFitTest, EveryMessageBoxShowsItsWholeCaption) {
  const std::string wide(400, 'W');
  std::string longer;  // wider than Qt lets a box be, narrower than the screen
  while (longer.size() < 70 * 3) longer += "被切削材";
  const char* const captions[] = {"Warning", "工具が破損しました(G00干渉)", "The tool was dameged. (G00 interference)",
                                  "ワーク座標原点基準による被切削材定義の警告メッセージ", longer.c_str(), wide.c_str()};
  for (const char* caption : captions) {
    SCOPED_TRACE(caption);
    QRect shown, screen;
    WhenUp([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, [&](QWidget* box) {
      shown = box->frameGeometry();
      screen = box->screen()->availableGeometry();
      static_cast<QMessageBox*>(box)->accept();
    });
    EXPECT_EQ(MessageBox(nullptr, "/tmp/job/part.nc", caption, MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_GE(shown.width(), std::min(TitleRoom(QString::fromUtf8(caption)), screen.width()));
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width();
  }
}

// The command bar, a narrow window beside the view, is made wide enough for its
// title; the model has that width, so its face covers the whole window, and the
// buttons span it.
TEST_F(DialogFitTest, TheCommandBarIsAsWideAsItsTitleAndItsButtonsSpanIt) {
  const std::string japanese = gCommandBarCaptions[0];
  for (int english : {0, 1}) {
    gLanguageEnglish = english;
    gCommandBarCaptions[0] = english ? "Menu" : japanese;  // the shipped message file's title
    HWND bar = CreateDialogParam(nullptr, kCommandBarDialog, nullptr, CommandMenuDlgProc, 0);
    ASSERT_NE(bar, nullptr);
    ShowWindow(bar, SW_SHOW);
    SyncQtWindows();
    QtTopLevel* top = QtWindowOf(bar);
    ASSERT_NE(top, nullptr);
    EXPECT_GE(top->width(), TitleRoom(top->windowTitle())) << top->windowTitle().toStdString();
    RECT client{};
    GetClientRect(bar, &client);
    EXPECT_EQ(client.right, static_cast<int>(top->canvas->width() * QtRatio(top) + 0.5));
    UpdateWindow(bar);
    const Image* face = WindowSurface(bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->width, client.right);
    EXPECT_EQ(face->pixels[face->width - 1], face->pixels[0]);
    auto* first = top->findChild<QWidget*>(QString("control%1").arg(kCommandBarButtonIds[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->width(), top->canvas->width() - 2);
    DestroyWindow(bar);
    SyncQtWindows();
  }
  gCommandBarCaptions[0] = japanese;
}

// A window whose title changes later (the tool display names its tool there) keeps
// its width: what the window draws stays where its procedure put it.
TEST_F(DialogFitTest, ALongerTitleLaterLeavesAModelessDialogAsWide) {
  HWND tool = CreateDialogParam(nullptr, kToolDisplayDialog, nullptr, OpenInTheSettingsLanguage, 0);
  ASSERT_NE(tool, nullptr);
  ShowWindow(tool, SW_SHOW);
  SyncQtWindows();
  RECT before{};
  GetClientRect(tool, &before);
  SetWindowText(tool, std::string(300, 'T'));
  SyncQtWindows();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  SyncQtWindows();
  RECT after{};
  GetClientRect(tool, &after);
  EXPECT_EQ(after.right, before.right);
  ASSERT_NE(QtWindowOf(tool), nullptr);
  EXPECT_EQ(QtWindowOf(tool)->canvas->width(), static_cast<int>(before.right / QtRatio(QtWindowOf(tool)) + 0.5));
  DestroyWindow(tool);
  SyncQtWindows();
}
