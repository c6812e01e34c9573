// Keys in a modal dialog on the desktop: Enter presses the push button that has the
// focus, and the default button from any other control (from a focused Cancel it
// cancels, from an edit field it answers OK), and the button Enter would press is
// the one shown as the default; a group's "&" letter moves the focus into it.
#include <QPushButton>
#include <QTest>

#include "desktop_start.h"
#include "dialog_test_support.h"
#include "shell/shell_test_support.h"

namespace {
class DialogKeysTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(StartDesktop(false));
  }
};
}  // namespace

TEST_F(DialogKeysTest, EnterPressesTheFocusedButtonElseTheDefaultOne) {
  struct Case {
    int focused;
    Qt::Key key;
    intptr_t result;
  } cases[] = {{IDCANCEL, Qt::Key_Return, 0}, {IDCANCEL, Qt::Key_Enter, 0}, {IDC_POINT_FIELD[0], Qt::Key_Return, 1},
               {IDOK, Qt::Key_Return, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    std::string shownAsDefault;  // before the focus moves, and after
    WhenShown(QString("dialog%1").arg(kPointDialog.resourceId), [&](QWidget* dialog) {
      auto* focused = dialog->findChild<QWidget*>(QString("control%1").arg(c.focused));
      ASSERT_NE(focused, nullptr);
      auto defaults = [dialog] {
        std::string ids;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (b->isDefault()) ids += b->objectName().toStdString() + " ";
        return ids;
      };
      shownAsDefault = defaults();
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      focused->setFocus(Qt::TabFocusReason);
      shownAsDefault += "/ " + defaults();
      QTest::keyClick(focused, c.key);
    });
    EXPECT_EQ(DialogBoxParam(nullptr, kPointDialog, nullptr, OpenInTheSettingsLanguage, 0), c.result);
    EXPECT_EQ(shownAsDefault, "control1 / " + std::string(c.focused == IDCANCEL ? "control2 " : "control1 "));
  }
}

TEST_F(DialogKeysTest, AGroupsLetterMovesTheFocusToItsFirstControl) {
  std::string focused;
  WhenShown(QString("dialog%1").arg(kRotaryAxisDialog.resourceId), [&](QWidget* dialog) {
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->findChild<QWidget*>(QString("control%1").arg(IDC_ROTARY_ANGLE))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier);  // the axis group "軸指定(&A)"
    QWidget* shown = QApplication::focusWidget();
    focused = (shown ? shown->objectName().toStdString() : "none") + " " + std::to_string(GetDlgCtrlID(GetFocus()));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  DialogBoxParam(nullptr, kRotaryAxisDialog, nullptr, OpenInTheSettingsLanguage, 0);
  const std::string first = std::to_string(IDC_ROTARY_AXIS[0]);
  EXPECT_EQ(focused, "control" + first + " " + first);
}
