// The mouse in a modal dialog on the desktop: a click on a push button acts
// however soon it follows the pointer's arrival, also when the press moves the
// keyboard focus to the button.
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "desktop_start.h"
#include "dialog_test_support.h"
#include "shell/shell_test_support.h"

namespace {
class DialogMouseTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(StartDesktop(false));
  }
};
}  // namespace

TEST_F(DialogMouseTest, AClickOnGoActsAtOnceWhenItTakesTheFocusFromTheValueField) {
  // A real click of the X server: its press and release wait in Qt's queue side
  // by side. The press gives GO the focus, which the dialog's procedure hears at
  // once; the release must not be taken while it does (then GO saw its release
  // before its press and never clicked, most of the time).
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool clicks as a person does";
  for (int attempt = 0; attempt < 8; ++attempt) {
    SCOPED_TRACE(attempt);
    WhenShown(QString("dialog%1").arg(kOffsetStockDialog.resourceId), [](QWidget* dialog) {
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      dialog->findChild<QWidget*>(QString("control%1").arg(IDC_OFFSET_VALUE))->setFocus(Qt::MouseFocusReason);
      auto* go = dialog->findChild<QPushButton*>("control1");
      const QPoint at = go->mapToGlobal(go->rect().center());
      QProcess::startDetached("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
      // A lost click leaves the dialog open: Escape ends it with 0.
      QTimer::singleShot(2000, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
    });
    EXPECT_EQ(DialogBoxParam(nullptr, kOffsetStockDialog, nullptr, OpenInTheSettingsLanguage, 0), 1);
  }
}
