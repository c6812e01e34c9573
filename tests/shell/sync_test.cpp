// Lock-step of instances and the hand-over to a partner program, over the
// shared record as the other parties see it.
#include <unistd.h>

#include <cstring>

#include "platform/os/clock.h"
#include "run/instance_sync.h"
#include "run/run_test_support.h"
#include "run/sync_memory.h"

namespace {

class SyncTest : public RunTest {
 public:
  void SetUp() override {
    RunTest::SetUp();
    SetDrivenClock(1000);
  }
  void TearDown() override {
    CloseSyncSharedMemory();
    ReleaseDrivenClock();
    RunTest::TearDown();
  }
  // Maps the record of the mode as start-up does.
  static uint8_t* Open(uint8_t mode, int total, int ownNo) {
    gSyncSettings.syncMode = mode;
    gSyncSettings.shareName = "veskal_sync_test_" + std::to_string(getpid());
    gSyncSettings.syncTotal = static_cast<uint8_t>(total);
    gSyncSettings.syncNo = static_cast<uint8_t>(ownNo < 1 ? 0 : ownNo - 1);
    EXPECT_EQ(OpenSyncSharedMemory(), 1);
    return static_cast<uint8_t*>(gSyncSharedMemory.data);
  }
  static int32_t Int(const uint8_t* m, int at) {
    int32_t v;
    std::memcpy(&v, m + at, sizeof v);
    return v;
  }
  static double Real(const uint8_t* m, int at) {
    double v;
    std::memcpy(&v, m + at, sizeof v);
    return v;
  }
};

}  // namespace

TEST_F(SyncTest, LeaderIsTheFirstPresentSlot) {
  uint8_t* m = Open(SYNC_MODE_SYNC, 3, 1);
  EXPECT_EQ(FindSyncLeader(), 0);
  m[0] = SYNC_SLOT_ABSENT;
  EXPECT_EQ(FindSyncLeader(), 1);
  m[1] = m[2] = SYNC_SLOT_ABSENT;
  EXPECT_EQ(FindSyncLeader(), 0);
  m[1] = SYNC_SLOT_ARRIVED;
  m[2] = SYNC_SLOT_HELD;
  EXPECT_EQ(AllOthersArrived(0), 1);
  EXPECT_EQ(AllOthersHeld(0), 0);
  m[1] = SYNC_SLOT_HELD;
  EXPECT_EQ(AllOthersHeld(0), 1);
  m[2] = SYNC_SLOT_RUNNING;
  EXPECT_EQ(AllOthersArrived(0), 0);
}

TEST_F(SyncTest, BarrierReleasesHoldsAndEndsByTheControlByte) {
  uint8_t* m = Open(SYNC_MODE_SYNC, 2, 1);
  // The other has arrived: the leader lets both go.
  m[1] = SYNC_SLOT_ARRIVED;
  EXPECT_EQ(SyncBarrier(), SYNC_GO_ON);
  EXPECT_EQ(m[0], SYNC_SLOT_RUNNING);
  EXPECT_EQ(m[1], SYNC_SLOT_RELEASED);

  // A hold requested: both held, the barrier answers hold.
  m[1] = SYNC_SLOT_HELD;
  m[2] = SYNC_CONTROL_HOLD;
  EXPECT_EQ(SyncBarrier(), SYNC_HOLD);
  EXPECT_EQ(m[0], SYNC_SLOT_HELD);
  EXPECT_EQ(gSyncBarrierPending, 0);
  // Lifted: the held leader releases.
  m[2] = SYNC_CONTROL_GO;
  EXPECT_EQ(SyncBarrier(), SYNC_GO_ON);
  EXPECT_EQ(m[1], SYNC_SLOT_RELEASED);

  m[0] = SYNC_SLOT_RUNNING;
  m[1] = SYNC_SLOT_ARRIVED;
  m[2] = SYNC_CONTROL_END;
  EXPECT_EQ(SyncBarrier(), SYNC_END);

  // The second instance goes on when released by the leader.
  gSyncSettings.syncNo = 1;
  m[1] = SYNC_SLOT_RELEASED;
  EXPECT_EQ(SyncBarrier(), SYNC_GO_ON);
  EXPECT_EQ(m[1], SYNC_SLOT_RUNNING);
}

TEST_F(SyncTest, BarrierNeverWaitsPastItsLimitNorWritesOutsideTheRecord) {
  uint8_t* m = Open(SYNC_MODE_SYNC, 2, 1);
  const uint32_t start = GetTickCount();
  EXPECT_EQ(SyncBarrier(), SYNC_HOLD);
  EXPECT_GE(GetTickCount() - start, SYNC_BARRIER_WAIT_MS);
  EXPECT_EQ(gSyncBarrierPending, 1);
  EXPECT_EQ(m[0], SYNC_SLOT_ARRIVED);

  // The ESCAPE KEY with the window in front ends the wait.
  WNDCLASS windowClass;
  windowClass.proc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  windowClass.className = "SyncMain";
  RegisterClass(windowClass);
  HWND w = CreateWindowEx(0, "SyncMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  gBatchMode = 0;
  SetForegroundWindow(w);
  SetKeyDown(gDefineSettings.escapeKey, true);
  EXPECT_EQ(SyncBarrier(w), SYNC_END);
  SetKeyDown(gDefineSettings.escapeKey, false);
  gBatchMode = 1;

  // SYNC NO past SYNC TOTAL: not part of the lock-step, nothing written.
  std::memset(m, 0, SYNC_STATE_BYTES);
  gSyncSettings.syncNo = 5;
  EXPECT_EQ(SyncBarrier(), SYNC_GO_ON);
  for (std::size_t k = 0; k < SYNC_STATE_BYTES; ++k) EXPECT_EQ(m[k], 0) << k;
  // SYNC TOTAL above 8 is taken as 8: the control byte stays inside the record.
  gSyncSettings.syncTotal = 200;
  gSyncBarrierPending = 0;
  EXPECT_EQ(SyncInstanceCount(), SYNC_MAX_INSTANCES);
  EXPECT_EQ(SyncRequestEnd(), 1);
  EXPECT_EQ(m[8], SYNC_CONTROL_END);
}

TEST_F(SyncTest, LockStepRunWhoseOtherIsLateHoldsAndCarriesOnWhenItIsGone) {
  uint8_t* m = Open(SYNC_MODE_SYNC, 2, 1);
  Program("G90 G1 X1. Y1. Z-1. F100.\nX4.\nX6.\n", {1.0, 1.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  // The other never arrived: the run is held, not hung.
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(gSyncBarrierPending, 1);
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(TakePostedCommands(), 1);
  EXPECT_EQ(gRunPaused, 1);  // still late: held again before the held line ran

  m[1] = SYNC_SLOT_ABSENT;   // the other instance is gone
  for (int k = 0; k < 5 && gRunPaused; ++k) {
    OnHeldRunTimer(nullptr);
    TakePostedCommands();
  }
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(gControlPoint[0], 6.0);
  // The end asks every instance to end.
  EXPECT_EQ(m[0], SYNC_SLOT_ARRIVED);
  EXPECT_EQ(m[2], SYNC_CONTROL_END);

  // A fresh start clears the record. A hold requested by another party holds
  // every instance; the G key lifts it for all, the timer then continues.
  m[1] = SYNC_SLOT_HELD;
  m[2] = SYNC_CONTROL_HOLD;
  Program("G90 G1 X1. Y1. Z-1. F100.\nX4.\nX6.\n", {1.0, 1.0, -1.0});
  Run(CMD_RUN_REAL_CUT);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(m[2], SYNC_CONTROL_GO);
  m[1] = SYNC_SLOT_HELD;
  m[2] = SYNC_CONTROL_HOLD;
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(TakePostedCommands(), 1);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(m[0], SYNC_SLOT_HELD);
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(TakePostedCommands(), 0);  // still requested
  ContinueHeldRun(nullptr);
  EXPECT_EQ(m[2], SYNC_CONTROL_GO);
  EXPECT_EQ(gRunPaused, 1);
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(TakePostedCommands(), 1);

  // The ESC cell while the other is late ends this run and asks all to end.
  ASSERT_EQ(gRunPaused, 1);
  ASSERT_EQ(gSyncBarrierPending, 1);
  EndHeldRun(nullptr, 0);
  EXPECT_EQ(gRunPaused, 0);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(m[2], SYNC_CONTROL_END);
}

TEST_F(SyncTest, HandOverPostsEveryBlockAndWaitsForThePartner) {
  uint8_t* m = Open(SYNC_MODE_MAPFILE, 0, 0);
  Program("G90 G1 X1. Y1. Z-1. F100.\nX4.\nX6.\n", {0.0, 0.0, 5.0});
  Run(CMD_RUN_REAL_CUT);
  ASSERT_EQ(gRunPaused, 1);
  // Before the first block: no line read yet, the start point.
  EXPECT_EQ(Int(m, 0), SYNC_POSITION_POSTED);
  EXPECT_EQ(Int(m, 4), 0);
  EXPECT_EQ(Real(m, 24), 5.0);
  EXPECT_EQ(TimerPeriod(nullptr, 5), 0);

  // A partner that does not take the record keeps the run held; the G key and
  // the ESCAPE KEY do nothing meanwhile.
  OnHeldRunTimer(nullptr);
  ContinueHeldRun(nullptr);
  EndHeldRun(nullptr, 1);
  EXPECT_EQ(TakePostedCommands(), 0);
  EXPECT_EQ(gRunPaused, 1);

  std::memset(m, 0, 4);
  OnHeldRunTimer(nullptr);
  EXPECT_EQ(TakePostedCommands(), 1);
  ASSERT_EQ(gRunPaused, 1);
  EXPECT_EQ(Int(m, 0), SYNC_POSITION_POSTED);
  EXPECT_EQ(Int(m, 4), 1);
  EXPECT_EQ(Real(m, 8), 1.0);
  EXPECT_EQ(Real(m, 16), 1.0);
  EXPECT_EQ(Real(m, 24), -1.0);

  int handed = 0;
  for (int k = 0; k < 20 && gRunPaused; ++k) {
    std::memset(m, 0, 4);  // the partner takes it
    OnHeldRunTimer(nullptr);
    handed += TakePostedCommands();
  }
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_GE(handed, 2);
  EXPECT_EQ(Int(m, 0), SYNC_POSITION_RUN_ENDED);

  // An optimising run neither posts nor holds and leaves the flag alone.
  std::memset(m, 0, SYNC_POSITION_BYTES);
  m[0] = 7;
  Program("G90 G1 X1. Y1. Z-1. F100.\nX4.\n", {1.0, 1.0, -1.0});
  Run(CMD_RUN_OPTIMISE);
  EXPECT_EQ(gRunMode, RUN_MODE_IDLE);
  EXPECT_EQ(Int(m, 0), 7);
}
