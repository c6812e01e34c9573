// Dialogs as a user meets them on the desktop, in Japanese and in English: every
// control of every template is on screen with its text (the unnamed labels too,
// which share one id), a label's "&" letter marks its control instead of showing
// itself, and a tab bar keeps to its row so all its tabs can be reached.
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>

#include "desktop_start.h"
#include "dialog_test_support.h"
#include "kernel/program_flags.h"
#include "shell/shell_test_support.h"

namespace {
class TrialDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(StartDesktop(false));
  }
};

intptr_t OpenInTheSettingsLanguage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG && gLanguageEnglish) ApplyEnglishDialogTexts(dialog);
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, 0);
    return 1;
  }
  return message == WM_INITDIALOG;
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
  for (const ControlSpec& c : t.controls) {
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
