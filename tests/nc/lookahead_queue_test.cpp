// The look-ahead's line buffer, its two questions to the run loop and its
// table limits.
#include <cstring>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "driver_test_support.h"
#include "nc/look_ahead_fetch.h"

namespace {

class LookAheadQueue : public DriverTest {
 protected:
  static void Buffer(int count) {
    NcLookAhead& la = gNcLookAhead;
    la.lineCount = count;
    for (int k = 0; k < count; ++k) {
      la.lineNumbers[k] = 10 + k;
      std::snprintf(la.lineTexts[k], sizeof la.lineTexts[k], "L%d\n", 10 + k);
    }
  }
};

TEST_F(LookAheadQueue, AdvanceBufferedLineTable) {
  struct Case {
    int count, shown;
    int afterCount, afterShown, afterShowing, slot0;
  } cases[] = {
      {0, 0, 0, 0, 1, 10},  // nothing buffered: nothing changes
      {1, 0, 1, 0, 0, 10},
      {3, 1, 3, 2, 1, 10},
      {3, 2, 1, 0, 0, 12},  // past the last line: it stays as the only one
  };
  for (const Case& c : cases) {
    ResetLookAheadGlobals();
    Buffer(c.count);
    gNcLookAhead.shownIndex = c.shown;
    gNcLookAhead.showingBuffered = 1;
    AdvanceBufferedLine();
    EXPECT_EQ(gNcLookAhead.lineCount, c.afterCount) << c.count << " " << c.shown;
    EXPECT_EQ(gNcLookAhead.shownIndex, c.afterShown) << c.count << " " << c.shown;
    EXPECT_EQ(gNcLookAhead.showingBuffered, c.afterShowing) << c.count << " " << c.shown;
    EXPECT_EQ(gNcLookAhead.lineNumbers[0], c.count ? c.slot0 : 0);
  }
  EXPECT_STREQ(gNcLookAhead.lineTexts[0], "L12\n");
}

TEST_F(LookAheadQueue, HasQueuedBlocksTable) {
  struct Case {
    int32_t state;
    int showing, queueCount, queuePosition, extra;
    int expected;
  } cases[] = {
      {COMP_STATE_OFF, 0, 0, 0, 0, 0},        {COMP_STATE_REQUESTED, 0, 0, 0, 0, 1},
      {COMP_STATE_STARTING, 1, 0, 0, 0, 1},   {COMP_STATE_ACTIVE, 0, 0, 0, 0, 1},
      {COMP_STATE_ACTIVE, 1, 0, 0, 0, 0},     {COMP_STATE_ACTIVE, 1, 2, 0, 0, 1},
      {COMP_STATE_ACTIVE, 1, 0, -1, 0, 1},    {COMP_STATE_ACTIVE, 1, 0, 0, 1, 1},
      {COMP_STATE_CANCELLING, 0, 0, 0, 0, 0}, {COMP_STATE_ENDING, 0, 0, -1, 0, 1},
  };
  for (const Case& c : cases) {
    ResetLookAheadGlobals();
    NcLookAhead& la = gNcLookAhead;
    la.compState = c.state;
    la.showingBuffered = c.showing;
    la.queueCount = c.queueCount;
    la.queuePosition = c.queuePosition;
    la.extraPending = c.extra;
    EXPECT_EQ(HasQueuedBlocks(), c.expected) << c.state << " " << c.showing << " " << c.queueCount;
  }
}

TEST_F(LookAheadQueue, IsBlockHeldByLookAheadTable) {
  struct Case {
    int32_t state;
    int axisIndex, axisCount;  // the handed-out tool-axis move came from line 5
    int blockNo, restoreRaw, showing, shown;
    int expected, indexAfter;
  } cases[] = {
      {COMP_STATE_OFF, 0, 0, 5, 0, 0, 0, 0, 0},
      {COMP_STATE_REQUESTED, 1, 0, 5, 0, 0, 0, 1, 0},
      {COMP_STATE_STARTING, 0, 0, 5, 0, 0, 0, 1, 0},
      {COMP_STATE_STARTING, 1, 2, 5, 0, 0, 0, 0, 1},  // a tool-axis move, more to come
      {COMP_STATE_ACTIVE, 1, 0, 5, 0, 0, 0, 0, 0},    // the last one: the index is reset
      {COMP_STATE_ACTIVE, 1, 0, 4, 1, 0, 0, 0, 1},    // an earlier line: not that move
      {COMP_STATE_ACTIVE, 0, 0, 5, 0, 0, 0, 1, 0},    // the raw block is held
      {COMP_STATE_ACTIVE, 0, 0, 5, 1, 1, 2, 1, 0},    // buffered lines still to show
      {COMP_STATE_ACTIVE, 0, 0, 5, 1, 1, 1, 0, 0},
      {COMP_STATE_ENDING, 0, 0, 5, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ResetLookAheadGlobals();
    ResetPendingMovesGlobals();
    NcLookAhead& la = gNcLookAhead;
    la.compState = c.state;
    la.restoreRawFirst = c.restoreRaw;
    la.showingBuffered = c.showing;
    la.shownIndex = c.shown;
    gNcPendingMoves.axisMoveIndex = c.axisIndex;
    gNcPendingMoves.axisMoveCount = c.axisCount;
    gNcPendingMoves.axisMoveLines[0] = 5;
    gNcReader.blockNo = c.blockNo;
    EXPECT_EQ(IsBlockHeldByLookAhead(), c.expected) << c.state << " " << c.axisIndex << " " << c.blockNo;
    EXPECT_EQ(gNcPendingMoves.axisMoveIndex, c.indexAfter) << c.state << " " << c.axisIndex;
  }
}

TEST_F(LookAheadQueue, ElevenBufferedLinesAreAnNcError) {
  gController.preRead = 10;
  gToolOffsets.dRadius[1] = 2.0f;
  std::string program = "G41 D1\n";
  for (int i = 0; i < 10; ++i) program += "(COMMENT)\n";
  Run(program + "G01 X10. F100.\nX20.\n");
  for (int i = 0; i < 40 && gNcReader.readState < NC_READ_END && gNcReader.errorCode == 0; ++i)
    FetchNextNcBlock();
  EXPECT_EQ(gNcReader.errorCode, NC_ERROR_TABLE_LIMIT);

  // The G41 line, seven comments and the two plane moves fill the buffer.
  SetUp();
  gController.preRead = 10;
  gToolOffsets.dRadius[1] = 2.0f;
  program = "G41 D1\n";
  for (int i = 0; i < 7; ++i) program += "(COMMENT)\n";
  Run(program + "G01 X10. F100.\nX20.\nG40 X30.\n");
  for (int i = 0; i < 40 && gNcReader.readState < NC_READ_END && gNcReader.errorCode == 0; ++i)
    FetchNextNcBlock();
  EXPECT_EQ(gNcReader.errorCode, 0);
}

TEST_F(LookAheadQueue, TheShownLineLagsTheNewestLineByOnePlaneMove) {
  gController.preRead = 10;
  gToolOffsets.dRadius[1] = 2.0f;
  Run("G01 G41 D1 X10. F100.\nY10.\nX0\nG40 Y0\n");
  FetchNextNcBlock();  // the start-up line is held
  EXPECT_EQ(IsBlockHeldByLookAhead(), 1);
  EXPECT_EQ(HasQueuedBlocks(), 1);
  FetchNextNcBlock();  // line 2 read: the start-up block comes out
  EXPECT_EQ(IsBlockHeldByLookAhead(), 0);
  EXPECT_EQ(gNcReader.lineNo, 2);
  EXPECT_EQ(gNcBlock.words[0], 8.0);  // the offset start of the Y move
  NcLookAhead& la = gNcLookAhead;
  EXPECT_EQ(la.lineCount, 2);
  EXPECT_EQ(la.lineNumbers[la.shownIndex], 2);  // line 2's move is simulated next
}

}  // namespace
