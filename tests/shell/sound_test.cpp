// The sound table: when the WAV files are read, where they are found, and how
// each kind of play reaches the sound service.
#include <filesystem>
#include <fstream>

#include "definitions/sounds.h"
#include "definitions/system_sounds.h"
#include "platform/os/sound.h"
#include "run/run_test_support.h"

namespace {

// Tests the sound table through the requests it sends to the sound service, which are recorded and
// compared by flags, byte count and alias. LoadSounds fills gSoundImages from files, the play
// calls turn an image into a request, and gPlayedSounds lists the slots played. File contents
// don't matter here, so files of differing lengths are written and the length of an image tells
// which file was read.
void WriteBytes(const std::string& path, std::size_t n) {
  std::ofstream(path, std::ios::binary) << std::string(n, 'w');
}

}  // namespace

TEST_F(RunTest, SoundsAreReadOnceFromTheCurrentOrTheProgramFolder) {
  std::filesystem::create_directory(dir_ + "/prog");
  gProgramDirectory = dir_ + "/prog";
  WriteBytes("toolchg.wav", 11);
  WriteBytes(dir_ + "/prog/toolchg.wav", 99);    // the current folder wins
  WriteBytes(dir_ + "/prog/aircut1.wav", 22);    // found only in the program folder
  // An empty file ends up like a missing one: its image stays empty.
  WriteBytes("workset.wav", 0);

  // With sound switched off, nothing is read and the table is not marked as loaded, so the later
  // call with sound on still reads the files.
  gDefineSettings.sound = 0;
  LoadSounds();
  EXPECT_EQ(gSoundsLoaded, 0);
  gDefineSettings.sound = 1;
  LoadSounds();
  EXPECT_EQ(gSoundsLoaded, 1);
  EXPECT_EQ(gSoundImages[SOUND_TOOL_CHANGE].size(), 11u);
  EXPECT_EQ(gSoundImages[SOUND_AIR_CUT].size(), 22u);
  EXPECT_TRUE(gSoundImages[SOUND_CUTTING].empty());
  EXPECT_TRUE(gSoundImages[SOUND_WORK_SET].empty());

  // Switching on again reads nothing again.
  WriteBytes("cutting1.wav", 33);
  LoadSounds();
  EXPECT_TRUE(gSoundImages[SOUND_CUTTING].empty());

  // A missing file plays as a stop; the others play their image.
  PlaySoundLoop(SOUND_CUTTING);
  PlaySoundLoop(SOUND_AIR_CUT);
  const std::vector<SoundRequest>& r = RecordedSoundRequests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].bytes, 0u);
  EXPECT_EQ(r[1].bytes, 22u);
  EXPECT_EQ(SoundLoopActive(), 1);

  FreeSounds();
  EXPECT_TRUE(gSoundImages[SOUND_AIR_CUT].empty());
}

TEST_F(RunTest, EachKindOfPlayAsksTheServiceWithItsFlags) {
  // The image is filled directly, so this test needs no files and no LoadSounds.
  gSoundImages[SOUND_TOOL_CHANGE].assign(5, 1);
  PlaySoundOnce(SOUND_TOOL_CHANGE);
  PlaySoundLoop(SOUND_TOOL_CHANGE);
  StopSound();
  PurgeSound();
  PlaySoundToEnd(SOUND_TOOL_CHANGE);
  PlaySystemSoundAndWait("SystemHand");
  const std::vector<SoundRequest>& r = RecordedSoundRequests();
  ASSERT_EQ(r.size(), 6u);
  // Stopping is a request with no flags and no data. SND_ASYNC is left out when playing to the
  // end, so that call returns only when the sound is over.
  const unsigned expected[6] = {SND_MEMORY | SND_ASYNC, SND_MEMORY | SND_ASYNC | SND_LOOP, 0, SND_PURGE, SND_MEMORY,
                                SND_SYNC};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r[k].flags, expected[k]) << k;
  EXPECT_EQ(r[2].bytes, 0u);
  EXPECT_EQ(r[5].alias, "SystemHand");
  // Only the three plays from the table are listed; the stop, the purge and the system sound are
  // not.
  EXPECT_EQ(gPlayedSounds, (std::vector<int>{SOUND_TOOL_CHANGE, SOUND_TOOL_CHANGE, SOUND_TOOL_CHANGE}));
}

TEST_F(RunTest, RealCutRunLoopsTheCuttingSoundAndEndsWithTheToolChangeToItsEnd) {
  gDefineSettings.sound = 1;
  Program("G90 G0 X2. Y2. Z5.\nG1 Z-1. F100.\nX6.\nG0 Z5.\n", {2.0, 2.0, 5.0});
  Run(CMD_RUN_REAL_CUT);
  ASSERT_EQ(gRunMode, RUN_MODE_IDLE);
  const std::vector<SoundRequest>& r = RecordedSoundRequests();
  // At least three requests are needed, as the checks below look at the last two.
  ASSERT_GE(r.size(), 3u);
  bool cuttingLoop = false;
  for (int slot : gPlayedSounds) cuttingLoop = cuttingLoop || slot == SOUND_CUTTING;
  EXPECT_TRUE(cuttingLoop);
  // The run ends with a purge, which ends the cutting loop, followed by the tool change sound
  // played without SND_ASYNC.
  EXPECT_EQ(r[r.size() - 2].flags, static_cast<unsigned>(SND_PURGE));
  EXPECT_EQ(r.back().flags, static_cast<unsigned>(SND_MEMORY));
  EXPECT_EQ(gPlayedSounds.back(), SOUND_TOOL_CHANGE);
}
