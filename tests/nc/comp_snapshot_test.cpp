// The snapshots that keep compensated blocks and the INTERFERENCE IN RADIUS
// record in "alarm.txt".
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "nc/alarms.h"
#include "nc/cutter_compensation.h"
#include "nc_test_support.h"

namespace {

// Checks how compensated blocks move through the look-ahead and come back into the interpreter's
// block, and what a radius interference leaves in the log. Each save pushes the programmed block
// and its offset element one place back together, so the order of the saves decides what a restore
// finds.
class CompSnapshotTest : public NcTest {};

TEST_F(CompSnapshotTest, SnapshotsMoveBlocksAndOffsetElementsAlong) {
  NcBlock& b = gNcBlock;
  NcLookAhead& la = gNcLookAhead;
  gNcReader.lineNo = 7;
  b.motion = MOTION_LINEAR;
  b.previousWords[0] = 1.0;
  b.words[0] = 5.0;
  b.feed = 100.0;
  la.offsetNewest.words[0] = 5.5;
  la.offsetNewest.feed = 90.0;
  SavePreviousBlock();
  gNcReader.lineNo = 8;
  b.motion = MOTION_CW_ARC;
  b.words[0] = 9.0;
  la.offsetNewest.words[0] = 9.5;
  la.offsetNewest.feed = 80.0;
  SavePreviousBlock();
  EXPECT_EQ(la.older.lineNo, 7);
  EXPECT_EQ(la.older.words[0], 5.0);
  EXPECT_EQ(la.older.feed, 90.0);  // the offset element's feed
  EXPECT_EQ(la.offsetOlder.words[0], 5.5);
  EXPECT_EQ(la.previous.lineNo, 8);

  RestoreLookAheadBlock();  // older's shape on offsetOlder's positions
  EXPECT_EQ(gNcReader.blockNo, 7);
  EXPECT_EQ(b.motion, MOTION_LINEAR);
  EXPECT_EQ(b.words[0], 5.5);
  EXPECT_EQ(b.feed, 90.0);
  // Only the shape comes from the previous block here; the position is its offset end, 9.5. The
  // full restore after it brings back the programmed 9.0.
  RestorePreviousModal();
  EXPECT_EQ(b.motion, MOTION_CW_ARC);
  EXPECT_EQ(b.words[0], 9.5);
  RestorePreviousBlock();
  EXPECT_EQ(b.words[0], 9.0);
  EXPECT_EQ(gNcReader.blockNo, 8);

  // lineNo is still 8, so finding 12 in older shows that this save takes its number from blockNo.
  gNcReader.blockNo = 12;
  b.words[0] = 3.0;
  SaveLookAheadBlock();
  EXPECT_EQ(la.older.lineNo, 12);
  EXPECT_EQ(la.offsetOlder.words[0], 3.0);
}

TEST_F(CompSnapshotTest, AlarmLogHeaderAndRecords) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The log is opened by a bare name, so the test works inside its own folder and must change back
  // at the end.
  ASSERT_EQ(chdir(Folder().c_str()), 0);
  gController.radiusOffsetCheck = 1;
  gController.radiusOffsetLog = 1;  // LIST
  gNcModal.compRadius = -2.5;
  gNcReader.lineNo = 4;
  std::snprintf(gNcReader.lineText, sizeof gNcReader.lineText, "G01 X10. Y5.\n");
  RaiseRadiusInterferenceAlarm();
  gNcReader.lineNo = 9;
  std::snprintf(gNcReader.lineText, sizeof gNcReader.lineText, "X0\n");
  RaiseRadiusInterferenceAlarm();
  EXPECT_EQ(gController.radiusOffsetAlarmSeen, 1);
  // Releasing the log file first makes sure that its buffered text is on disk before it is read.
  gAlarmLogFile.reset();
  std::stringstream text;
  text << std::ifstream("alarm.txt").rdbuf();
  EXPECT_EQ(text.str(),
            "<<< ALARM INFORMATION >>>\n--------------"
            "\nINTERFERENCE IN RADIUS(-2.500) OFFSET\n4:G01 X10. Y5.\n"
            "\nINTERFERENCE IN RADIUS(-2.500) OFFSET\n9:X0\n");

  // Without LIST or OPEN only the flag is set.
  std::remove("alarm.txt");
  gController.radiusOffsetAlarmSeen = 0;
  gController.radiusOffsetLog = 0;
  RaiseRadiusInterferenceAlarm();
  EXPECT_EQ(gController.radiusOffsetAlarmSeen, 1);
  EXPECT_FALSE(std::ifstream("alarm.txt").good());
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
