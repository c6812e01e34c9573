// Dialogs as a user meets them on the desktop, in Japanese and in English: every
// control of every template is on screen with its text (the unnamed labels too,
// which share one id), a label's "&" letter marks its control instead of showing
// itself, and a tab bar keeps to its row so all its tabs can be reached; the file
// dialog shows the program's file types as the program words them; an edit field
// the user leaves tells its procedure; what a procedure does on its timer shows.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>

#include "desktop_start.h"
#include "dialog_test_support.h"
#include "kernel/program_flags.h"
#include "platform/qt/qt_backend.h"
#include "platform/window/timers.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/shell_test_support.h"

namespace {
class TrialDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(StartDesktop(false));
  }
};

// act(dialog, its type list) once the next file dialog is up.
void WhenTheFileDialogIsUp(std::function<void(QFileDialog*, QComboBox*)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [act, poll] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    act(dialog, types);
  });
  poll->start(20);
}

// What the user sees of one dialog; each finding is one line.
std::vector<std::string> Findings(QWidget* dialog, const DialogTemplate& t) {
  std::vector<std::string> found;
  const QRect inside(QPoint(0, 0), dialog->size());
  std::vector<std::string> unnamedShown, unnamedExpected;
  for (QWidget* w : dialog->findChildren<QWidget*>("control-1")) {
    unnamedShown.push_back(ShownText(w).toStdString());
    if (!inside.contains(w->geometry())) found.push_back("unnamed control outside: " + unnamedShown.back());
  }
  for (const ControlItem& c : t.controls) {
    const std::string& text = gLanguageEnglish && !c.textEn.empty() ? c.textEn : c.textJa;
    if (c.id < 0) {
      unnamedExpected.push_back(text);
      continue;
    }
    auto* w = dialog->findChild<QWidget*>(QString("control%1").arg(c.id));
    if (!w) {
      found.push_back("missing " + std::to_string(c.id));
      continue;
    }
    if (c.kind != CONTROL_EDIT && c.kind != CONTROL_TAB && ShownText(w).toStdString() != text)
      found.push_back(std::to_string(c.id) + " shows " + ShownText(w).toStdString());
  }
  std::sort(unnamedShown.begin(), unnamedShown.end());
  std::sort(unnamedExpected.begin(), unnamedExpected.end());
  if (unnamedShown != unnamedExpected) found.push_back("unnamed labels differ");
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->text().contains('&') && !label->buddy()) found.push_back("label shows its &: " + label->text().toStdString());
  for (QTabBar* tabs : dialog->findChildren<QTabBar*>())
    if (tabs->height() > tabs->sizeHint().height()) found.push_back("tab bar taller than its row");
  return found;
}
}  // namespace

TEST_F(TrialDialogTest, EveryControlOfEveryTemplateShowsItsTextInBothLanguages) {
  for (int english : {0, 1}) {
    gLanguageEnglish = english;
    for (const DialogTemplate* t : AllDialogTemplates()) {
      SCOPED_TRACE(std::to_string(t->resourceId) + (english ? " English" : " Japanese"));
      bool looked = false;
      WhenShown(QString("dialog%1").arg(t->resourceId), [&](QWidget* dialog) {
        for (const std::string& finding : Findings(dialog, *t)) ADD_FAILURE() << finding;
        looked = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
      });
      DialogBoxParam(nullptr, *t, nullptr, OpenInTheSettingsLanguage, 0);
      EXPECT_TRUE(looked);
    }
  }
}

// The file dialog's type list shows the program's descriptions once, as they are
// (they hold their patterns), and the type the user picks comes back as its index.
TEST_F(TrialDialogTest, TheFileTypeListShowsEachDescriptionAsItIsAndAnswersThePickedOne) {
  FileChooserRequest request;
  request.save = true;
  request.title = "DMF";
  request.folder = QDir::tempPath().toStdString();
  request.name = "trial_block";
  request.filters = {{"DMF(*.DMF)", "*.DMF"}, {"STL(*.STL)", "*.STL"}};
  request.filterIndex = 2;
  QStringList shown;
  WhenTheFileDialogIsUp([&](QFileDialog* dialog, QComboBox* types) {
    for (int k = 0; k < types->count(); ++k) shown << types->itemText(k);
    types->setCurrentIndex(0);
    emit types->activated(0);  // as the user picks it
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  std::string path;
  int index = 0;
  EXPECT_TRUE(ChooseFileOnDesktop(request, &path, &index));
  EXPECT_EQ(shown.join("|").toStdString(), "DMF(*.DMF)|STL(*.STL)");
  EXPECT_EQ(index, 1);
}

// A name typed without an extension into a save dialog takes the extension of
// the file type chosen when it closes (the empty default extension of the
// program's dialogs asks for that); a name with one, or a type that names none,
// keeps it as typed, and so does every name where the program asks for nothing.
TEST_F(TrialDialogTest, ASaveOfANameWithoutAnExtensionTakesTheChosenTypesOne) {
  const QString folder = QString::fromStdString(dir_);
  struct Case {
    int type;  // the entry picked, from 0
    const char* typed;
    bool filterSuffix;
    const char* saved;
  };
  const Case cases[] = {{0, "block", true, "block.DMF"},     {1, "block", true, "block.STL"},
                        {2, "block", true, "block"},         {0, "block.v2", true, "block.v2"},
                        {1, "block", false, "block"}};
  for (const Case& c : cases) {
    FileChooserRequest request;
    request.save = true;
    request.title = "Save Work";
    request.folder = folder.toStdString();
    request.filters = {{"DMF(*.DMF)", "*.DMF"}, {"STL(*.STL)", "*.STL"}, {"All(*.*)", "*.*"}};
    request.filterIndex = 1;
    request.filterSuffix = c.filterSuffix;
    WhenTheFileDialogIsUp([&](QFileDialog* dialog, QComboBox* types) {
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      types->setCurrentIndex(c.type);
      emit types->activated(c.type);  // as the user picks it
      name->clear();
      QTest::keyClicks(name, c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    std::string path;
    int index = 0;
    ASSERT_TRUE(ChooseFileOnDesktop(request, &path, &index)) << c.typed;
    EXPECT_EQ(path, (folder + "/" + c.saved).toStdString()) << c.type << " " << c.typed;
    EXPECT_EQ(index, c.type + 1);
  }
}

// Leaving an edit field tells the procedure: the work coordinates table works out
// the expression typed into the field the user leaves for another one.
TEST_F(TrialDialogTest, LeavingAWorkFieldWorksOutItsExpression) {
  const int first = IDC_WORK_FIELD0 + 1, second = IDC_WORK_FIELD0 + 2;
  QString shown;
  WhenShown("dialog263", [&](QWidget* dialog) {
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    auto* a = dialog->findChild<QLineEdit*>(QString("control%1").arg(first));
    auto* b = dialog->findChild<QLineEdit*>(QString("control%1").arg(second));
    ASSERT_TRUE(a && b);
    QTest::mouseClick(a, Qt::LeftButton);
    a->selectAll();
    QTest::keyClicks(a, "100/4");
    QTest::mouseClick(b, Qt::LeftButton);
    shown = a->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  DialogBoxParam(nullptr, kWorkCoordinatesDialog, nullptr, WorkCoordinatesDlgProc, 0);
  EXPECT_EQ(shown.trimmed().toStdString(), "25.000");
}

// What a procedure does on its own timer shows while the dialog is up (the thinning
// dialog works out its file sizes that way).
namespace {
int gTickedField = 0;
intptr_t FillsAFieldOnItsTimer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetTimer(dialog, 7, 50, nullptr);
  if (message == WM_TIMER) {
    KillTimer(dialog, 7);
    SetDlgItemText(dialog, gTickedField, "12,908");
    return 1;
  }
  return OpenInTheSettingsLanguage(dialog, message, wParam, lParam);
}
}  // namespace

TEST_F(TrialDialogTest, WhatAProcedureDoesOnItsTimerShows) {
  gTickedField = IDC_THIN_DMF_SIZE;
  QString shown;
  WhenShown("dialog274", [&](QWidget* dialog) {
    auto* field = dialog->findChild<QLineEdit*>(QString("control%1").arg(gTickedField));
    ASSERT_NE(field, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (field->text().isEmpty() && clock.elapsed() < 5000) QTest::qWait(20);
    shown = field->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  DialogBoxParam(nullptr, kThinStockDialog, nullptr, FillsAFieldOnItsTimer, 0);
  EXPECT_EQ(shown.toStdString(), "12,908");
}
