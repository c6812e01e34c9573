// Sounds on the desktop: the sound service's requests reach the Qt player, which
// plays them once, looped, stopped or to their end; with no audio device (as on
// a build machine) every request returns at once and one line says so.
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop_start.h"
#include "platform/os/sound.h"
#include "platform/qt/qt_services.h"
#include "platform/window/window.h"

namespace {

// A mono 16-bit WAV image of the given length in milliseconds (8 kHz).
std::vector<uint8_t> WaveImage(int milliseconds) {
  const uint32_t samples = 8 * static_cast<uint32_t>(milliseconds), data = samples * 2;
  std::vector<uint8_t> image;
  auto text = [&](const char* s) { image.insert(image.end(), s, s + 4); };
  auto number = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) image.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  text("RIFF"), number(36 + data, 4), text("WAVE");
  text("fmt "), number(16, 4), number(1, 2), number(1, 2), number(8000, 4), number(16000, 4), number(2, 2),
      number(16, 2);
  text("data"), number(data, 4);
  for (uint32_t i = 0; i < samples; ++i) number(i % 16 < 8 ? 3000 : static_cast<uint16_t>(-3000), 2);
  return image;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

class QtSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowLayer();
    ResetSoundService();
    ASSERT_TRUE(StartDesktop(false));
  }
  void TearDown() override {
    StopSoundRequests();
    ResetWindowLayer();
    ResetSoundService();
  }
  static void StopSoundRequests() { PlaySoundMemory(nullptr, 0, 0); }
};

TEST_F(QtSoundTest, EachKindOfRequestReachesThePlayerAndIsStillRecorded) {
  const std::vector<uint8_t> shortSound = WaveImage(60), longSound = WaveImage(400);
  const QtSoundReport before = QtSoundState();
  testing::internal::CaptureStderr();
  PlaySoundMemory(shortSound.data(), shortSound.size(), SND_MEMORY | SND_ASYNC);
  const bool onceStarted = QtSoundState().playing;
  PlaySoundMemory(longSound.data(), longSound.size(), SND_MEMORY | SND_ASYNC | SND_LOOP);
  QTest::qWait(600);  // longer than the sound: a loop is still going
  const bool loopGoesOn = QtSoundState().playing;
  PlaySoundMemory(nullptr, 0, 0);
  const bool stopped = !QtSoundState().playing;
  PlaySoundMemory(shortSound.data(), shortSound.size(), SND_MEMORY);  // returns when it has ended
  const bool syncEnded = !QtSoundState().playing;
  PlaySoundAlias("SystemHand", SND_SYNC);
  const bool aliasEnded = !QtSoundState().playing;
  const std::string said = testing::internal::GetCapturedStderr();
  const QtSoundReport after = QtSoundState();

  EXPECT_EQ(after.requests - before.requests, 5);
  ASSERT_EQ(RecordedSoundRequests().size(), 5u);
  EXPECT_EQ(RecordedSoundRequests()[4].alias, "SystemHand");
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(syncEnded);
  EXPECT_TRUE(aliasEnded);
  if (after.noAudioTold) {  // no audio device: nothing started, one line for the whole process
    EXPECT_EQ(after.started, before.started);
    EXPECT_EQ(Occurrences(said, "no audio device"), before.noAudioTold ? 0 : 1);
  } else {
    EXPECT_EQ(after.started - before.started, 4);
    EXPECT_TRUE(onceStarted);
    EXPECT_TRUE(loopGoesOn);
    EXPECT_EQ(Occurrences(said, "no audio device"), 0);
  }
}

TEST_F(QtSoundTest, WithNoAudioDeviceTheNoteIsGivenOnceAndPlayingGoesOn) {
  const std::vector<uint8_t> sound = WaveImage(60);
  PlaySoundMemory(sound.data(), sound.size(), SND_MEMORY | SND_ASYNC);
  if (!QtSoundState().noAudioTold) GTEST_SKIP() << "an audio device is there";
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    PlaySoundMemory(sound.data(), sound.size(), SND_MEMORY);
    PlaySoundAlias("SystemHand", SND_SYNC);
  }
  EXPECT_EQ(Occurrences(testing::internal::GetCapturedStderr(), "no audio device"), 0);
  EXPECT_FALSE(QtSoundState().playing);
}

TEST_F(QtSoundTest, AnImageThatIsNoWaveStopsWhatPlaysAndPlaysNothing) {
  const std::vector<uint8_t> sound = WaveImage(400);
  const std::vector<uint8_t> broken(sound.begin(), sound.begin() + 30);  // the format chunk cut short
  const std::vector<uint8_t> notWave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
  for (const std::vector<uint8_t>* image : {&broken, &notWave}) {
    PlaySoundMemory(sound.data(), sound.size(), SND_MEMORY | SND_ASYNC | SND_LOOP);
    const int started = QtSoundState().started;
    PlaySoundMemory(image->data(), image->size(), SND_MEMORY | SND_ASYNC);
    EXPECT_EQ(QtSoundState().started, started);
    EXPECT_FALSE(QtSoundState().playing);
  }
}

}  // namespace
