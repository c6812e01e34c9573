/*
 * Checks the tick count under a hand-set clock, and message boxes answered from a script and
 * recorded.
 */
#include <gtest/gtest.h>

#include "platform/os/clock.h"
#include "platform/window/message_box.h"

TEST(Clock, DrivenClockMovesOnlyWhenTold) {
  SetDrivenClock(1000);
  EXPECT_EQ(GetTickCount(), 1000u);
  // Sleep itself moves the driven clock: 1000 becomes 1250.
  Sleep(250);
  EXPECT_EQ(GetTickCount(), 1250u);
  AdvanceDrivenClock(3000);
  EXPECT_EQ(GetTickCount(), 4250u);
  ReleaseDrivenClock();
  uint32_t a = GetTickCount();
  Sleep(2);
  // Unsigned subtraction stays right even if the count wraps between the reads.
  EXPECT_GE(static_cast<uint32_t>(GetTickCount() - a), 1u);
}

TEST(MessageBoxHeadless, RecordsAndAnswersFromScript) {
  ResetMessageBoxes();
  ScriptMessageBoxAnswers({IDYES});
  EXPECT_EQ(MessageBox(nullptr, "Continue?", "VESKAL2000", MB_YESNO | MB_TOPMOST), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "Again?", "VESKAL2000", MB_YESNO), IDNO);  // unscripted question: No
  EXPECT_EQ(MessageBox(nullptr, "Done", "VESKAL2000", MB_OK), IDOK);
  // Unscripted boxes are recorded too, so one scripted answer still gives three.
  ASSERT_EQ(RecordedMessageBoxes().size(), 3u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "Continue?");
  EXPECT_EQ(RecordedMessageBoxes()[1].answer, IDNO);
}
