// What a person types into the dialogs: a value that would take the stock
// beyond the range of its floats is refused with a box and the stock stays; a
// typed limit of the XYZ cut snaps to a node when the mouse moves over the
// dialog; letters in the optimisation's escape height, and text that is no
// number in a stock dialog's field, are warned of.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "desktop_script.h"
#include "kernel/stock_grid.h"
#include "run/program_modes.h"
#include "definitions/settings.h"
#include "resources/command_ids.h"

namespace {

// One row of the table below. The dialog, radio and field are Qt object names, made of "control"
// or "dialog" and a number, so renumbering a control in a dialog means changing its rows here as
// well.
struct ValueCase {
  const char* name;
  UINT command;
  const char* dialog;
  const char* radio;  // the direction or mode chosen first
  const char* field;
  const char* value;
  const char* message;  // the box's text
};

// DesktopTest is already a gtest fixture, so the row comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DesktopStockValueTest : public DesktopTest, public ::testing::WithParamInterface<ValueCase> {};

// The steps are queued first and run inside RunProgram. A step that returns false is tried again,
// one that returns true lets the next begin. Values that pass from step to step live in shared
// pointers, which the lambdas copy, so each step sees the same object.
TEST_P(DesktopStockValueTest, AValueBeyondTheRangeIsRefusedWithABoxAndTheStockStays) {
  const ValueCase& c = GetParam();
  ThenWindowShownAndPainted();
  auto before = std::make_shared<std::vector<float>>();
  auto originBefore = std::make_shared<double>(0.0);
  auto boxText = std::make_shared<QString>();
  auto typed = std::make_shared<bool>(false);
  Then("type the value and confirm", [=, this] {
    const StockGrid& g = gStockGrid;
    // A copy, not a pointer into the grid: the check at the end needs the heights as they were
    // before the command ran.
    before->assign(g.heights, g.heights + g.nodeCount);
    *originBefore = g.originX;
    // Both answers are set up before the command is triggered below, so they are waiting when the
    // dialog and then the box come up. An answer returns false for a window that is not its own
    // and true once it has dealt with the right one.
    AnswerModal([=](QWidget* w) {
      if (w->objectName() != c.dialog) return false;
      if (auto* radio = w->findChild<QAbstractButton*>(c.radio)) radio->click();
      auto* edit = w->findChild<QLineEdit*>(c.field);
      if (!edit) return false;
      edit->setFocus();
      // With everything selected the first key replaces the value the dialog came up with;
      // otherwise the typed digits would be mixed into it.
      edit->selectAll();
      QTest::keyClicks(edit, c.value);
      *typed = true;
      // The control numbers are the dialog ids: control1 is IDOK and control2, used further down,
      // is IDCANCEL.
      w->findChild<QAbstractButton*>("control1")->click();
      return true;
    });
    // The cast tells the box from the stock dialog, which is no QMessageBox. The stored text is
    // also the signal the next step waits for.
    AnswerModal([=](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return false;
      *boxText = box->text();
      box->buttons().front()->click();
      return true;
    });
    MenuAction(c.command)->trigger();
    return true;
  });
  // Nothing in this test cancels the stock dialog, so the step also needs it to close by itself
  // once the box is answered.
  Then("the box was answered", [=] { return !boxText->isEmpty() && QApplication::activeModalWidget() == nullptr; });
  Then("the stock stays", [=] {
    EXPECT_TRUE(*typed);
    EXPECT_EQ(boxText->toStdString(), c.message);
    const StockGrid& g = gStockGrid;
    // The second vector takes the node count of this moment, so a grid that gained or lost nodes
    // fails by its size, and a single changed height fails by exact comparison.
    EXPECT_EQ(std::vector<float>(g.heights, g.heights + g.nodeCount), *before);
    // The heights alone would miss a shift that moves just the origin.
    EXPECT_EQ(g.originX, *originBefore);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// 1e300 is an ordinary double but far above the largest float, about 3.4e38, so the number itself
// parses and only its range can be the reason for the refusal. The signs and the two move fields
// cover both directions. The last argument names each test after its row, so the names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    StockDialogs, DesktopStockValueTest,
    ::testing::Values(ValueCase{"OffsetUp", IDM_OFFSET_STOCK, "dialog201", "control204", "control206", "1e300",
                                "The offset value reaches beyond the range of the stock (3.4e38 millimetres)."},
                      ValueCase{"OffsetDown", IDM_OFFSET_STOCK, "dialog201", "control204", "control206", "-1e300",
                                "The offset value reaches beyond the range of the stock (3.4e38 millimetres)."},
                      ValueCase{"MoveRight", IDM_MOVE_STOCK, "dialog224", "control1043", "control1045", "1e300",
                                "The shift reaches beyond the range of the stock (3.4e38 millimetres)."},
                      ValueCase{"MoveDown", IDM_MOVE_STOCK, "dialog224", "control1043", "control1047", "-1e300",
                                "The shift reaches beyond the range of the stock (3.4e38 millimetres)."}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Like ValueCase but without a radio button: the dialog is left in the mode it opens in. An empty
// typed text means that the field is cleared.
struct RefusedCase {
  const char* name;
  UINT command;
  const char* dialog;
  const char* field;
  const char* typed;
  const char* warning;
};

class DesktopRefusedValueTest : public DesktopTest, public ::testing::WithParamInterface<RefusedCase> {};

// Typed as a person types, confirmed with the dialog's button: the warning comes
// over the dialog, which stays with the focus in the field; Cancel then leaves
// the stock as it was (Z-Min "abc" read as 0 had flattened the whole block).
TEST_P(DesktopRefusedValueTest, TextThatIsNoCountOrNumberIsWarnedOfAndTheStockStays) {
  const RefusedCase& c = GetParam();
  ThenWindowShownAndPainted();
  auto before = std::make_shared<std::vector<float>>();
  auto boxText = std::make_shared<QString>();
  auto overTheDialog = std::make_shared<bool>(false);
  auto stillOpenInTheField = std::make_shared<bool>(false);
  Then("type and confirm", [=, this] {
    const StockGrid& g = gStockGrid;
    before->assign(g.heights, g.heights + g.nodeCount);
    // Here the two answers are nested, because the inner one has to know the dialog w to check
    // that it is the parent of the box.
    AnswerModal([=, this](QWidget* w) {
      if (w->objectName() != c.dialog) return false;
      auto* edit = w->findChild<QLineEdit*>(c.field);
      if (!edit) return false;
      edit->setFocus();
      edit->selectAll();
      // Typing no characters would leave the old value selected but in place, so a row without
      // text deletes the selection instead.
      if (*c.typed) QTest::keyClicks(edit, c.typed);
      else QTest::keyClick(edit, Qt::Key_Delete);
      // Set up before the click on control1: that click does not return until the box is gone, so
      // an answer set up after it would come too late.
      AnswerModal([=](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        if (!message) return false;
        *overTheDialog = message->parentWidget() == w;
        *boxText = message->text();
        message->buttons().front()->click();
        return true;
      });
      w->findChild<QAbstractButton*>("control1")->click();  // returns once the box is answered
      // The keyboard comes back to the dialog once the box has gone.
      QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 3000);
      *stillOpenInTheField = w->isVisible() && QApplication::focusWidget() == edit;
      // Cancel comes last, since visibility and focus can be read only while the dialog is still
      // open.
      w->findChild<QAbstractButton*>("control2")->click();
      return true;
    });
    MenuAction(c.command)->trigger();
    return true;
  });
  Then("the dialog closed", [=] { return !boxText->isEmpty() && QApplication::activeModalWidget() == nullptr; });
  Settle();
  Then("it warned and the stock stays", [=] {
    EXPECT_EQ(boxText->toStdString(), c.warning);
    EXPECT_TRUE(*overTheDialog);
    EXPECT_TRUE(*stillOpenInTheField);
    const StockGrid& g = gStockGrid;
    EXPECT_EQ(std::vector<float>(g.heights, g.heights + g.nodeCount), *before);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// "2mm" begins with a digit, so reading just the leading number would give 2 and move the stock;
// the whole text has to be a number. "1" is a number, but a count below 2 is refused with a
// message of its own.
INSTANTIATE_TEST_SUITE_P(
    StockDialogs, DesktopRefusedValueTest,
    ::testing::Values(
        RefusedCase{"ZMinLetters", IDM_XYZ_CUT, "dialog216", "control1019", "abc", "Z-Min VALUE must be a number."},
        RefusedCase{"ZCutEmpty", IDM_XYZ_CUT, "dialog216", "control1014", "", "Z-Cut VALUE must be a number."},
        RefusedCase{"MoveLetters", IDM_MOVE_STOCK, "dialog224", "control1045", "2mm", "X-Move must be a number."},
        RefusedCase{"ThinCountOne", IDM_THIN_STOCK, "dialog274", "control1000", "1", "Please set a value of 2 or more."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Part of the dialog that no control covers, where the mouse is the dialog's own.
QPoint BareSpot(QWidget* dialog) {
  // Tries points 3 pixels apart, row by row from (1, 1), and takes the first where childAt finds
  // no child widget. A mouse move over a child would go to that child and not to the dialog.
  for (int y = 1; y < dialog->height(); y += 3)
    for (int x = 1; x < dialog->width(); x += 3)
      if (!dialog->childAt(x, y)) return QPoint(x, y);
  // Reached when each point tried lies on a child; this corner is returned without asking childAt.
  return QPoint(0, 0);
}

TEST_F(DesktopTest, ATypedCutLimitSnapsToTheNodesWhenTheMouseMovesOverTheDialog) {
  ThenWindowShownAndPainted();
  auto shown = std::make_shared<QStringList>();
  Then("type x min and move the mouse", [=, this] {
    AnswerModal([=](QWidget* w) {
      if (w->objectName() != "dialog216") return false;
      w->findChild<QAbstractButton*>("control1257")->click();  // XMIN on
      auto* edit = w->findChild<QLineEdit*>("control1015");
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, "0.6");  // 2.4 pitches of 0.25
      // Read before the mouse moves: it must still be 0.6, which shows that typing alone does not
      // snap the value.
      shown->append(edit->text());
      QTest::mouseMove(w, BareSpot(w));
      shown->append(edit->text().trimmed());
      edit->selectAll();
      QTest::keyClicks(edit, "0.625");  // 2.5 pitches
      // One pixel beside the first spot, because a move to the place where the pointer already
      // stands may bring no mouse event, and the second value would then stay as typed.
      QTest::mouseMove(w, BareSpot(w) + QPoint(1, 0));
      shown->append(edit->text().trimmed());
      w->findChild<QAbstractButton*>("control2")->click();
      return true;
    });
    MenuAction(IDM_XYZ_CUT)->trigger();
    return true;
  });
  // Three entries mean that the answer got through all its readings.
  Then("the dialog closed", [=] { return shown->size() == 3 && QApplication::activeModalWidget() == nullptr; });
  Then("it snapped", [=] {
    EXPECT_EQ(shown->join(" ").toStdString(), "0.6 0.500 0.750");
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// GO would start the optimising run, so besides the warning this test checks that the stored
// height is untouched and that no run began.
TEST_F(DesktopTest, LettersInTheEscapeHeightAreWarnedOfAndTheDialogStays) {
  ThenWindowShownAndPainted();
  auto boxText = std::make_shared<QString>();
  auto stillOpen = std::make_shared<bool>(false);
  auto overTheDialog = std::make_shared<bool>(false);
  auto heightBefore = std::make_shared<float>(0.0f);
  Then("type letters and press GO", [=, this] {
    *heightBefore = gOptimizeSettings.escapeHeight;
    AnswerModal([=, this](QWidget* w) {
      if (w->objectName() != "dialog227") return false;
      auto* edit = w->findChild<QLineEdit*>("control1261");
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, "abc");
      // Nested for the same reason as in the stock dialogs: the box is compared with its parent w,
      // and the answer must be waiting before GO is clicked.
      AnswerModal([=](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        if (!message) return false;
        // The box is the dialog's own, so a window manager shows it over the dialog.
        *overTheDialog = message->parentWidget() == w;
        *boxText = message->text();
        message->buttons().front()->click();
        return true;
      });
      w->findChild<QAbstractButton*>("control1")->click();  // returns once the box is answered
      *stillOpen = w->isVisible();
      // The refused dialog is still open and would keep the program modal, so it is cancelled once
      // its visibility has been noted.
      w->findChild<QAbstractButton*>("control2")->click();
      return true;
    });
    MenuAction(IDM_RUN_OPTIMISE)->trigger();
    return true;
  });
  Then("the dialog closed", [=] { return !boxText->isEmpty() && QApplication::activeModalWidget() == nullptr; });
  Then("it warned", [=] {
    EXPECT_EQ(boxText->toStdString(), "The escape height must be a number (at most 3.4e38 mm).");
    EXPECT_TRUE(*stillOpen);
    EXPECT_TRUE(*overTheDialog);
    // Exact comparison of floats is meant here: the setting must not have been written at all.
    EXPECT_EQ(gOptimizeSettings.escapeHeight, *heightBefore);
    EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
