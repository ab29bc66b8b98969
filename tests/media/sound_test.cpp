// The effect channels heard through a fake device: what each sound puts into the mixed output, where it
// is placed, which channel a new sound takes, and how the ambient loop fades.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "base/random.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "media/sound.h"
#include "platform/audio_device.h"
#include "settings/audio_settings.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/world_objects.h"

namespace {

constexpr int16_t kLevel = 8000;

// A sound record: the 40-byte header, then `samples` mono samples of one value.
datagen::IndexedRecord Constant(int samples, int16_t value = kLevel) {
  std::vector<uint8_t> bytes(40, 0xAB);
  for (int i = 0; i < samples; ++i) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return {bytes, 0};
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    // 0: absent, 1: header only, 2..20: short sounds, 30: long, 31: another long one.
    std::vector<datagen::IndexedRecord> records(40, Constant(2205));
    records[0] = {std::nullopt, 0};
    records[1] = {std::vector<uint8_t>(40, 0), 0};
    records[30] = Constant(22048 * 4);
    records[31] = Constant(22048 * 4, -4000);
    ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "soundidx.mul", "sound.mul", records));
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    g_soundEnabled = 1;
    g_soundVolume = 255;
    g_reverseSpeakers = 0;
    KzSrand(7);
    InitSoundGlobals();
    InitSoundOnMixer(&device.mixer());
    // The main loop's first service finds the new channels empty and frees them.
    UpdateSoundChannels();
  }
  void TearDown() override {
    ShutdownSound();
    testsupport::ClearWorldModel();
    CloseDataFiles();
    g_shuttingDown = false;
    g_reverseSpeakers = 0;
  }
  // Pulls `frames` of output in device periods, servicing the channels after each as the main loop does.
  std::vector<int16_t> play(uint32_t frames) {
    std::vector<int16_t> out;
    while (frames > 0) {
      const uint32_t n = std::min<uint32_t>(frames, 512);
      std::vector<int16_t> part = device.pull(n);
      out.insert(out.end(), part.begin(), part.end());
      UpdateSoundChannels();
      frames -= n;
    }
    return out;
  }
  testsupport::TempDir dir;
  platform::FakeAudioDevice device;
};

int Peak(const std::vector<int16_t>& out, int side) {
  int peak = 0;
  for (size_t i = side; i < out.size(); i += 2) peak = std::max(peak, std::abs(int(out[i])));
  return peak;
}

TEST_F(SoundTest, AOneShotSoundIsHeardOnceAndItsChannelFreesAfterARingOfSilence) {
  ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  const std::vector<int16_t> out = play(44100 * 3);
  // 2205 samples at 22048 Hz last about 4410 output frames, both sides at the sound's value.
  int loud = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    if (out[i] == kLevel && out[i + 1] == kLevel) ++loud;
    ASSERT_LE(std::abs(out[i]), kLevel);
  }
  EXPECT_NEAR(loud, 4410, 8);
  EXPECT_EQ(g_soundChannels[0].soundId, kFreeSoundChannel);
  // Nothing after the sound: the rest of the ring was silence.
  EXPECT_EQ(Peak(std::vector<int16_t>(out.end() - 44100, out.end()), 0), 0);
}

TEST_F(SoundTest, TheChannelFreesOnceTheSoundsLastSampleHasBeenHeard) {
  // The start fills the ring from the write cursor around, so the silence behind a short sound counts
  // from then: a ring of it is complete when the play cursor passes the sound's end.
  ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  const std::vector<int16_t> start = play(4096);
  EXPECT_EQ(g_soundChannels[0].soundId, 5);
  EXPECT_EQ(start[start.size() - 2], kLevel);
  const std::vector<int16_t> end = play(1536);
  EXPECT_EQ(g_soundChannels[0].soundId, kFreeSoundChannel);
  EXPECT_EQ(end[end.size() - 2], 0);
}

TEST_F(SoundTest, ALoopingSoundPlaysWithoutAGapAcrossManyRingTurns) {
  ASSERT_GE(PlaySoundEffect(5, 0, 0, true, 0, false), 0);
  const std::vector<int16_t> out = play(44100 * 5);
  // After the write gap at the start, every frame holds the sound: the refills kept up across the end.
  size_t first = 0;
  while (first < out.size() && out[first] != kLevel) first += 2;
  ASSERT_LT(first, 4096u);
  for (size_t i = first; i < out.size(); ++i) ASSERT_EQ(out[i], kLevel) << i;
}

TEST_F(SoundTest, RefusedSoundsTouchNoChannel) {
  for (int id : {-1, 1488, 5000, 0, 1, 45}) {
    EXPECT_EQ(PlaySoundEffect(id, 0, 0, false, 0, false), -1) << id;
  }
  for (const SoundChannel& channel : g_soundChannels) EXPECT_EQ(channel.soundId, kFreeSoundChannel);
  g_soundOn = false;
  EXPECT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), -1);
}

TEST_F(SoundTest, TheSameSoundIsNotStartedTwiceUnlessDuplicatesAreAllowed) {
  EXPECT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  play(1024);
  const uint32_t position = g_soundChannels[0].position;
  EXPECT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  EXPECT_EQ(g_soundChannels[0].position, position);
  EXPECT_EQ(PlaySoundEffect(5, 0, 0, false, 0, true), 1);
}

TEST_F(SoundTest, WithEveryChannelBusyTheQuietestOtherThanTheAmbientLoopIsReplaced) {
  struct Case {
    std::vector<int> levels;  // one per channel
    int ambientChannel;
    int replaced;
  } cases[] = {
      {{0, 0, -900, 0, 0, 0, 0, 0}, -1, 2},
      {{0, -900, 0, 0, -900, 0, 0, 0}, -1, 4},  // a tie goes to the highest index
      {{0, 0, -2000, 0, -900, 0, 0, 0}, 2, 4},  // the ambient loop is kept
      {{0, 0, 0, 0, 0, 0, 0, 0}, -1, 7},
  };
  for (const Case& c : cases) {
    InitSoundGlobals();
    InitSoundOnMixer(&device.mixer());
    UpdateSoundChannels();
    for (int i = 0; i < kSoundChannelCount; ++i) ASSERT_EQ(PlaySoundEffect(2 + i, 0, c.levels[i], false, 0, false), i);
    g_ambientLoop.channel = c.ambientChannel;
    EXPECT_EQ(PlaySoundEffect(20, 0, 0, false, 0, false), c.replaced);
    EXPECT_EQ(g_soundChannels[c.replaced].soundId, 20);
    ShutdownSound();
  }
}

TEST_F(SoundTest, LevelsFollowTheMasterVolume) {
  struct Case {
    int level;
    float master;
    int expected;
  } cases[] = {{0, 1.0f, 0}, {-2500, 1.0f, -2500}, {-2500, 0.3f, -2500}, {0, 0.0f, -2500},
               {-1000, 0.0f, -2500}, {-1000, 1.0f, -1000}, {0, 0.5f, -1250}, {-1000, 0.5f, -1750}};
  for (const Case& c : cases) EXPECT_EQ(VolumeToAttenuation(c.level, c.master), c.expected) << c.level;
  // "SoundVol" 0 leaves effects audible, 25 dB down.
  ApplySoundVolume(0);
  ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  const int peak = Peak(play(8192), 0);
  EXPECT_NEAR(peak, kLevel * std::pow(10.0, -2500 / 2000.0), 2);
}

TEST_F(SoundTest, PitchVariationStaysWithinItsShare) {
  ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  EXPECT_EQ(g_soundChannels[0].buffer->frequency(), kSoundFrequency);
  bool above = false, below = false;
  for (int i = 0; i < 200; ++i) {
    const int channel = PlaySoundEffect(6, 0, 0, false, 14, true);
    const int frequency = static_cast<int>(g_soundChannels[channel].buffer->frequency());
    ASSERT_LE(std::abs(frequency - 22048), 2866);
    above |= frequency > 22048 + 1000;
    below |= frequency < 22048 - 1000;
  }
  EXPECT_TRUE(above && below);
}

TEST_F(SoundTest, SoundsArePlacedByTheirPositionRelativeToThePlayer) {
  testsupport::ResetWorldModel();
  g_player->x = 1000;
  g_player->y = 1000;
  struct Case {
    int dx, dy;
    bool reverse;
    double left, right;  // gain on each side
  } cases[] = {
      {0, 0, false, 1.0, 1.0},
      {18, 0, false, std::pow(10.0, -3750 / 2000.0), std::pow(10.0, -2500 / 2000.0)},
      {18, 0, true, std::pow(10.0, -2500 / 2000.0), std::pow(10.0, -3750 / 2000.0)},
      {0, 36, false, std::pow(10.0, -2500 / 2000.0), std::pow(10.0, -5000 / 2000.0)},
      {-4, 4, false, std::pow(10.0, (-2500 * 4 / 18) / 2000.0),
       std::pow(10.0, (-2500 * 4 / 18 - 2500 * 4 / 18) / 2000.0)},
  };
  for (const Case& c : cases) {
    InitSoundGlobals();
    InitSoundOnMixer(&device.mixer());
    UpdateSoundChannels();
    g_reverseSpeakers = c.reverse;
    ASSERT_EQ(PlaySoundAt(30, 1000 + c.dx, 1000 + c.dy, 0, 1.0f, false, 0, false), 0);
    const std::vector<int16_t> out = play(8192);
    // Levels are truncated to whole hundredths of a decibel: within 0.2%.
    EXPECT_NEAR(Peak(out, 0), kLevel * c.left, 10) << c.dx << "," << c.dy;
    EXPECT_NEAR(Peak(out, 1), kLevel * c.right, 10) << c.dx << "," << c.dy;
    ShutdownSound();
  }
}

TEST_F(SoundTest, WithoutAPlayerASoundIsHeardAsOnThePlayersTile) {
  testsupport::ClearWorldModel();
  ASSERT_EQ(PlaySoundAt(30, 4000, 200, 0, 1.0f, false, 0, false), 0);
  const std::vector<int16_t> out = play(8192);
  EXPECT_EQ(Peak(out, 0), kLevel);
  EXPECT_EQ(Peak(out, 1), kLevel);
}

// The ambient loop's volume on its ring, in hundredths of a decibel.
int AmbientVolume() { return g_soundChannels[g_ambientLoop.channel].buffer->volume(); }

TEST_F(SoundTest, TheAmbientLoopFadesInAndCrossFades) {
  SetAmbientSound(30);
  const int first = g_ambientLoop.channel;
  ASSERT_GE(first, 0);
  play(512);
  EXPECT_EQ(AmbientVolume(), -2480);
  play(512 * 20);
  EXPECT_EQ(AmbientVolume(), -2200);
  // The same id again changes nothing.
  SetAmbientSound(30);
  EXPECT_EQ(g_ambientLoop.channel, first);
  // A new loop fades in on another channel while the first fades out.
  SetAmbientSound(31);
  const int second = g_ambientLoop.channel;
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  play(512 * 3);
  EXPECT_EQ(g_fadingLoop.channel, first);
  EXPECT_EQ(g_soundChannels[first].buffer->volume(), -2260);
  // Going back reverses both fades without a new channel.
  SetAmbientSound(30);
  EXPECT_EQ(g_ambientLoop.channel, first);
  EXPECT_EQ(g_fadingLoop.channel, second);
  play(512);
  EXPECT_EQ(AmbientVolume(), -2240);
  // Id 0 fades the loop out and starts nothing; once faded, its channel is free and silent.
  SetAmbientSound(0);
  EXPECT_EQ(g_ambientLoop.channel, -1);
  play(512 * 30);
  EXPECT_EQ(g_fadingLoop.channel, -1);
  EXPECT_EQ(g_soundChannels[first].soundId, kFreeSoundChannel);
  EXPECT_EQ(Peak(play(44100 * 2), 0), 0);
}

TEST_F(SoundTest, SwitchingSoundOffAndOnResumesLoopsAndFadesTheAmbientInAgain) {
  SetAmbientSound(30);
  const int loop = PlaySoundEffect(5, 0, 0, true, 0, false);
  play(512 * 20);
  SwitchSoundEffects(false);
  EXPECT_EQ(Peak(play(4096), 0), 0);
  EXPECT_EQ(g_soundChannels[loop].soundId, 5);
  SwitchSoundEffects(true);
  play(512);
  EXPECT_EQ(AmbientVolume(), -2480);
  const int peak = Peak(play(4096), 0);
  EXPECT_GT(peak, kLevel + kLevel * std::pow(10.0, -2480 / 2000.0));
  EXPECT_LT(peak, kLevel + kLevel * std::pow(10.0, -2300 / 2000.0));
}

}  // namespace
