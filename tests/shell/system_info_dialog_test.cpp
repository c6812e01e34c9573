/*
 * Runs the version dialog from a script of clock advances and a closing button, then compares the
 * texts it wrote to its controls with the expected ones. Each dialog test sets the language,
 * wheel, system or stock globals first, because the dialog reads them while it is shown. The last
 * test calls the number and system-line formatters directly, with no dialog.
 */
#include <map>
#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "resources/version_info_dialog.h"
#include "run/program_modes.h"
#include "shell/dialogs/system_info_dialog.h"
#include "shell_test_support.h"

namespace {

// The texts the dialog procedure wrote, per control, in order.
std::map<int, std::vector<std::string>> WrittenTexts() {
  std::map<int, std::vector<std::string>> texts;
  // Repeated writes to one control are kept in order, so a vector's size tells how often the
  // control was refreshed.
  for (const DialogEvent& e : RecordedDialogEvents())
    if (e.resourceId == IDD_VERSION_INFO && e.what == "text") texts[e.controlId].push_back(e.value);
  return texts;
}

}  // namespace

class SystemInfoDialogTest : public ShellTest {};

TEST_F(SystemInfoDialogTest, TextsAndTheOneSecondRefresh) {
  gLanguageEnglish = 1;
  gWheelSupport = WHEEL_SYSTEM;
  gOsCode = OS_CODE_LINUX;
  gOsText = "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)";
  // 999 + 1 ms reaches exactly one second, so a refreshed control has two writes: one at opening,
  // one from the tick.
  ScriptDialog(IDD_VERSION_INFO, {DialogAdvanceClock(999), DialogAdvanceClock(1), DialogOk()});
  EXPECT_EQ(ShowVersionInfoDialog(nullptr), 1);
  auto texts = WrittenTexts();
  EXPECT_EQ(texts[0], std::vector<std::string>{"Version/Environment"});
  EXPECT_EQ(texts[IDC_VI_PRODUCT], std::vector<std::string>{"VESKAL2000 Professional"});
  EXPECT_EQ(texts[IDC_VI_WHEEL], std::vector<std::string>{"(Wheel Type/NT)"});
  EXPECT_EQ(texts[IDC_VI_OS], std::vector<std::string>{"OS: " + gOsText});
  EXPECT_EQ(texts[IDC_VI_WORK_SIZE], std::vector<std::string>{"undefined "});
  // The totals once, the free figures and the window count again after a second.
  EXPECT_EQ(texts[IDC_VI_PHYS_TOTAL].size(), 1u);
  EXPECT_EQ(texts[IDC_VI_SWAP_TOTAL].size(), 1u);
  EXPECT_EQ(texts[IDC_VI_PHYS_FREE].size(), 2u);
  EXPECT_EQ(texts[IDC_VI_SWAP_FREE].size(), 2u);
  // Stops here on a wrong count, since the next line indexes the first element.
  ASSERT_EQ(texts[IDC_VI_WINDOWS].size(), 2u);
  EXPECT_EQ(texts[IDC_VI_WINDOWS][0], "0");
  EXPECT_NE(texts[IDC_VI_PHYS_TOTAL][0].find(','), std::string::npos);  // megabytes of KB at least
}

TEST_F(SystemInfoDialogTest, JapaneseTitleLegacyWheelAndAStockSize) {
  gWheelSupport = WHEEL_LEGACY;
  gStockGrid.nx = 1000;
  gStockGrid.ny = 1000;
  gStockGrid.state = STOCK_STATE_BLOCK;
  // Taken after the grid fields are set; the shift turns bytes into KB, the unit shown.
  const uint64_t kb = EstimateStockGridMemory() >> 10;
  ScriptDialog(IDD_VERSION_INFO, {DialogCancel()});
  EXPECT_EQ(ShowVersionInfoDialog(nullptr), 2);
  auto texts = WrittenTexts();
  // Indexing a missing control yields an empty vector: no title was written, so the template's own
  // stays.
  EXPECT_TRUE(texts[0].empty());
  EXPECT_EQ(texts[IDC_VI_WHEEL], std::vector<std::string>{"(Wheel Type/98)"});
  EXPECT_EQ(texts[IDC_VI_WORK_SIZE], std::vector<std::string>{FormatThousands(static_cast<long long>(kb))});
  EXPECT_EQ(kVersionInfoDialog.titleJa, "バージョン/環境情報");
}

TEST(SystemInfoFormat, ThousandsAndTheSystemLine) {
  const std::pair<long long, const char*> numbers[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(FormatThousands(value), text);
  // Codes 25 and 0 get the "Windows " prefix, even before an empty text; the Linux code leaves the
  // text as given.
  EXPECT_EQ(OsLine(25, "XP Pro(SP3)"), "OS: Windows XP Pro(SP3)");
  EXPECT_EQ(OsLine(0, ""), "OS: Windows ");
  EXPECT_EQ(OsLine(OS_CODE_LINUX, "Linux 6.1.0"), "OS: Linux 6.1.0");
}
