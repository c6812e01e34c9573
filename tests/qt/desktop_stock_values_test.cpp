// A value typed into a stock dialog that would take the stock beyond the range
// of its floats: the person sees the box that says so, and the stock stays.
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
#include "resources/command_ids.h"

namespace {

// One row of the table below. Dialog, radio and field are Qt object names; the answerer looks the
// last two up inside the dialog once its name has matched.
struct ValueCase {
  const char* name;
  UINT command;
  const char* dialog;
  const char* radio;  // the direction or mode chosen first
  const char* field;
  const char* value;
};

class DesktopStockValueTest : public DesktopTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(DesktopStockValueTest, AValueBeyondTheRangeIsRefusedWithABoxAndTheStockStays) {
  const ValueCase& c = GetParam();
  ThenWindowShownAndPainted();
  auto before = std::make_shared<std::vector<float>>();
  auto originBefore = std::make_shared<double>(0.0);
  auto boxText = std::make_shared<QString>();
  auto typed = std::make_shared<bool>(false);
  Then("type the value and confirm", [=, this] {
    const StockGrid& g = gStockGrid;
    // Copies the heights themselves, as the pointer would later show whatever the command left
    // there.
    before->assign(g.heights, g.heights + g.nodeCount);
    *originBefore = g.originX;
    // Both answerers are armed before the command is triggered, since a modal dialog can hold
    // trigger() until it closes.
    AnswerModal([=](QWidget* w) {
      if (w->objectName() != c.dialog) return false;
      if (auto* radio = w->findChild<QAbstractButton*>(c.radio)) radio->click();
      auto* edit = w->findChild<QLineEdit*>(c.field);
      if (!edit) return false;
      edit->setFocus();
      edit->selectAll();
      // Typed key by key, so the text passes through the field's own input handling, which
      // setText() would bypass.
      QTest::keyClicks(edit, c.value);
      *typed = true;
      w->findChild<QAbstractButton*>("control1")->click();
      return true;
    });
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
  // Waits for the box's text and for the last modal widget to go, so the stock is compared after
  // the dialog has closed too.
  Then("the box was answered", [=] { return !boxText->isEmpty() && QApplication::activeModalWidget() == nullptr; });
  Then("the stock stays", [=] {
    // Shows that the box followed a confirmed value and was not some earlier message.
    EXPECT_TRUE(*typed);
    EXPECT_EQ(boxText->toStdString(), "The box reaches beyond the range of the stock (3.4e38 mm).");
    const StockGrid& g = gStockGrid;
    // An exact comparison: a changed node count fails as well as a changed height.
    EXPECT_EQ(std::vector<float>(g.heights, g.heights + g.nodeCount), *before);
    EXPECT_EQ(g.originX, *originBefore);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

// Two commands, each with both signs. 1e300 fits a double but is far beyond a float's 3.4e38, so
// the range is exceeded on conversion, not while the number is read.
INSTANTIATE_TEST_SUITE_P(
    StockDialogs, DesktopStockValueTest,
    ::testing::Values(ValueCase{"OffsetUp", IDM_OFFSET_STOCK, "dialog201", "control204", "control206", "1e300"},
                      ValueCase{"OffsetDown", IDM_OFFSET_STOCK, "dialog201", "control204", "control206", "-1e300"},
                      ValueCase{"MoveRight", IDM_MOVE_STOCK, "dialog224", "control1043", "control1045", "1e300"},
                      ValueCase{"MoveDown", IDM_MOVE_STOCK, "dialog224", "control1043", "control1047", "-1e300"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

}  // namespace
