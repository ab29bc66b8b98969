// The effect channels heard through a fake device: what each sound puts into the mixed output, where it
// is placed, which channel a new sound takes, and how the ambient loop fades.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "base/random.h"
#include "datagen/index_data.h"
#include "datagen/midi_music.h"
#include "datagen/installation.h"
#include "media/sound.h"
#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "platform/midi_sequencer.h"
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

int ChannelPeak(const std::vector<int16_t>& out, int side) {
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
  EXPECT_EQ(ChannelPeak(std::vector<int16_t>(out.end() - 44100, out.end()), 0), 0);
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
  const int peak = ChannelPeak(play(8192), 0);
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
    EXPECT_NEAR(ChannelPeak(out, 0), kLevel * c.left, 10) << c.dx << "," << c.dy;
    EXPECT_NEAR(ChannelPeak(out, 1), kLevel * c.right, 10) << c.dx << "," << c.dy;
    ShutdownSound();
  }
}

TEST_F(SoundTest, WithoutAPlayerASoundIsHeardAsOnThePlayersTile) {
  testsupport::ClearWorldModel();
  ASSERT_EQ(PlaySoundAt(30, 4000, 200, 0, 1.0f, false, 0, false), 0);
  const std::vector<int16_t> out = play(8192);
  EXPECT_EQ(ChannelPeak(out, 0), kLevel);
  EXPECT_EQ(ChannelPeak(out, 1), kLevel);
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
  EXPECT_EQ(ChannelPeak(play(44100 * 2), 0), 0);
}

TEST_F(SoundTest, SwitchingSoundOffAndOnResumesLoopsAndFadesTheAmbientInAgain) {
  SetAmbientSound(30);
  const int loop = PlaySoundEffect(5, 0, 0, true, 0, false);
  play(512 * 20);
  SwitchSoundEffects(false);
  EXPECT_EQ(ChannelPeak(play(4096), 0), 0);
  EXPECT_EQ(g_soundChannels[loop].soundId, 5);
  SwitchSoundEffects(true);
  play(512);
  EXPECT_EQ(AmbientVolume(), -2480);
  const int peak = ChannelPeak(play(4096), 0);
  EXPECT_GT(peak, kLevel + kLevel * std::pow(10.0, -2480 / 2000.0));
  EXPECT_LT(peak, kLevel + kLevel * std::pow(10.0, -2300 / 2000.0));
}

// The real sound device (SDL's audio thread, the dummy driver of the tests' runs) with a tap behind the
// channels: the mixer adds sources after the rings, so the tap sees every period the device mixes,
// with the channels' sound in it. The tap itself never sounds, so it keeps no device awake.
class SoundDeviceTest : public SoundTest {
 public:
  using Clock = std::chrono::steady_clock;
  struct Period {
    Clock::time_point at;
    std::vector<float> frames;  // interleaved left, right
  };

 protected:
  class Tap : public platform::AudioSource {
   public:
    void mixInto(float* accumulator, uint32_t frames, float) override {
      std::lock_guard<std::mutex> hold(lock);
      periods.push_back({Clock::now(), std::vector<float>(accumulator, accumulator + 2 * frames)});
    }
    bool sounding() const override { return false; }
    size_t count() {
      std::lock_guard<std::mutex> hold(lock);
      return periods.size();
    }
    std::vector<Period> since(size_t first) {
      std::lock_guard<std::mutex> hold(lock);
      return std::vector<Period>(periods.begin() + static_cast<std::ptrdiff_t>(std::min(first, periods.size())),
                                 periods.end());
    }
    std::mutex lock;
    std::vector<Period> periods;
  };

  void SetUp() override {
    SoundTest::SetUp();
    ShutdownSound();
    InitDirectSound();
    if (GetSoundMixer() == nullptr) GTEST_SKIP() << "SDL opens no sound device here";
    GetSoundMixer()->addSource(&tap);
    UpdateSoundChannels();
  }
  void TearDown() override {
    if (GetSoundMixer()) GetSoundMixer()->removeSource(&tap);
    SoundTest::TearDown();
  }

  // Services the channels as the main loop does (once a pass, every few milliseconds) for `ms`.
  static void ServiceFor(int ms) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      UpdateSoundChannels();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // True once the device has mixed no period for 300 ms (a running device mixes one every 46 ms),
  // within 10 s of servicing.
  bool rests() {
    for (int tries = 0; tries < 30; ++tries) {
      const size_t before = tap.count();
      ServiceFor(300);
      if (tap.count() == before) return true;
    }
    return false;
  }
  // The periods mixed from `first` on, once there are at least `count` of them (10 s at most).
  std::vector<Period> periodsFrom(size_t first, size_t count) {
    for (int tries = 0; tries < 1000 && tap.count() < first + count; ++tries) ServiceFor(10);
    return tap.since(first);
  }

  Tap tap;
};

// The output frame (counted from the first period given) where the sound is first heard, or -1.
long FirstLoudFrame(const std::vector<SoundDeviceTest::Period>& periods) {
  long frame = 0;
  for (const auto& period : periods) {
    for (size_t i = 0; i < period.frames.size(); i += 2, ++frame) {
      if (std::abs(period.frames[i]) > kLevel / 2) return frame;
    }
  }
  return -1;
}

TEST_F(SoundDeviceTest, TheDeviceRestsWhileNothingPlaysAndWakesForASoundWithinOnePeriod) {
  const uint32_t period = GetSoundMixer()->periodFrames();
  // The channels are free and their rings stopped: no period is mixed.
  ASSERT_TRUE(rests()) << "the device kept mixing while nothing played";

  const size_t first = tap.count();
  const Clock::time_point started = Clock::now();
  ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  const std::vector<Period> heard = periodsFrom(first, 4);
  ASSERT_GE(heard.size(), 4u) << "the device did not wake for the sound";
  // The device woke at once (generous for a loaded machine), and the sound is heard in the period
  // after the first: a sound starts one period ahead of the play cursor, as on a running device.
  EXPECT_LT(heard[0].at - started, std::chrono::milliseconds(500));
  const long loud = FirstLoudFrame(heard);
  EXPECT_GE(loud, 0);
  EXPECT_LT(loud, long(2 * period));

  // Once the sound's channel is free again, the device rests again.
  for (int tries = 0; tries < 1000 && g_soundChannels[0].soundId != kFreeSoundChannel; ++tries) ServiceFor(10);
  EXPECT_EQ(g_soundChannels[0].soundId, kFreeSoundChannel);
  EXPECT_TRUE(rests()) << "the device kept mixing after the sound ended";
}

// While the menu's theme plays the device never rests: a sound started then is heard one period after
// the start, as on a resting device, over the theme, which goes on under it.
TEST_F(SoundDeviceTest, WhileTheThemePlaysASoundStartedIsHeardWithinOnePeriod) {
  const uint32_t period = GetSoundMixer()->periodFrames();
  // The theme's stand-in: a quiet two-channel loop at the output's rate, as the music's rings are.
  platform::SoundRing* theme = GetSoundMixer()->createRing({44100 * 4, 2, platform::kAudioOutputRate});
  ASSERT_NE(theme, nullptr);
  uint8_t *first = nullptr, *second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  ASSERT_TRUE(theme->lock(0, theme->bytes(), &first, &firstBytes, &second, &secondBytes));
  for (uint32_t i = 0; i < firstBytes / 2; ++i) reinterpret_cast<int16_t*>(first)[i] = kLevel / 4;
  theme->unlock();
  theme->play(true);
  ASSERT_GE(periodsFrom(tap.count(), 3).size(), 3u) << "the theme did not play";
  // A period whose rings were mixed just before the start and handed to the tap just after counts as
  // mixed after it, one period late: on a loaded machine that can happen, and the start is tried again.
  long loud = -1;
  for (int trial = 0; trial < 3 && (loud < 0 || loud >= long(2 * period)); ++trial) {
    for (int tries = 0; tries < 1000 && g_soundChannels[0].soundId != kFreeSoundChannel; ++tries) ServiceFor(10);
    const size_t before = tap.count();
    const Clock::time_point started = Clock::now();
    ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
    std::vector<Period> heard = periodsFrom(before, 6);
    while (!heard.empty() && heard.front().at < started) heard.erase(heard.begin());
    ASSERT_GE(heard.size(), 3u);
    loud = FirstLoudFrame(heard);
    // The theme went on in every period: none was mixed without it.
    for (const Period& p : heard) ASSERT_GE(p.frames[0], kLevel / 4 - 1);
  }
  EXPECT_GE(loud, 0) << "the sound was not heard";
  EXPECT_LT(loud, long(2 * period)) << "the sound was heard more than one period after the first period mixed";
  GetSoundMixer()->releaseRing(theme);
}

TEST_F(SoundDeviceTest, WithSoundSwitchedOffFromTheStartTheDeviceRestsUntilItIsSwitchedOn) {
  ShutdownSound();
  g_soundEnabled = 0;
  InitSoundGlobals();
  InitDirectSound();
  GetSoundMixer()->addSource(&tap);
  // No service runs while sound is off: the channels' rings were never started.
  UpdateSoundChannels();
  EXPECT_TRUE(rests()) << "the device kept mixing with sound off";
  SwitchSoundEffects(true);
  UpdateSoundChannels();
  EXPECT_TRUE(rests()) << "the device woke for the channels' first service";
  const size_t first = tap.count();
  ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
  EXPECT_GE(FirstLoudFrame(periodsFrom(first, 4)), 0) << "the sound was not heard";
}

TEST_F(SoundDeviceTest, ALoopKeepsTheDeviceAwakeUntilSoundIsSwitchedOff) {
  ASSERT_TRUE(rests());
  ASSERT_GE(PlaySoundEffect(5, 0, 0, true, 0, false), 0);
  // Two seconds of periods, the loop heard whole from the third on (the first is the write gap, the
  // second starts with the sound's edge).
  const size_t first = tap.count();
  const std::vector<Period> heard = periodsFrom(first, 2 * 44100 / GetSoundMixer()->periodFrames());
  ASSERT_GE(heard.size(), size_t(2 * 44100 / GetSoundMixer()->periodFrames()));
  for (size_t i = 2; i < heard.size(); ++i) {
    for (float v : heard[i].frames) ASSERT_NEAR(v, kLevel, 1) << "period " << i;
  }
  SwitchSoundEffects(false);
  EXPECT_TRUE(rests()) << "the device kept mixing with sound switched off";
  SwitchSoundEffects(true);
  const size_t resumed = tap.count();
  const std::vector<Period> again = periodsFrom(resumed, 3);
  EXPECT_GE(FirstLoudFrame(again), 0) << "the loop did not resume";
}

// SDL holds the device's lock while its thread is in the callback, where the device rests, and
// closing takes that lock: the client's quit must not wait for a sound that never comes. It quits
// while the device rests and while a loop keeps it mixing, then opens it again.
TEST_F(SoundDeviceTest, ClosingTheDeviceReturnsAtOnceWhetherItRestsOrPlays) {
  for (const bool looping : {false, true}) {
    SCOPED_TRACE(looping ? "a loop playing" : "resting");
    if (looping) {
      ASSERT_GE(PlaySoundEffect(5, 0, 0, true, 0, false), 0);
      const size_t first = tap.count();
      ASSERT_GE(FirstLoudFrame(periodsFrom(first, 3)), 0) << "the loop was not heard";
    } else {
      ASSERT_TRUE(rests());
    }
    platform::AudioMixer* mixer = GetSoundMixer();
    // A running callback finishes its period (46 ms) first; the bound allows a loaded machine. A
    // close that hangs is freed after it, so that the test fails instead of hanging.
    std::future<void> closing = std::async(std::launch::async, [] { ShutdownSound(); });
    const bool closed = closing.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    if (!closed) mixer->releaseWaits();
    closing.wait();
    EXPECT_TRUE(closed) << "closing the device waited on its thread";
    ASSERT_EQ(GetSoundMixer(), nullptr);
    // Opened again, the device plays.
    InitDirectSound();
    ASSERT_NE(GetSoundMixer(), nullptr);
    GetSoundMixer()->addSource(&tap);
    UpdateSoundChannels();
    const size_t first = tap.count();
    ASSERT_EQ(PlaySoundEffect(5, 0, 0, false, 0, false), 0);
    EXPECT_GE(FirstLoudFrame(periodsFrom(first, 4)), 0) << "the reopened device played nothing";
    for (int tries = 0; tries < 1000 && g_soundChannels[0].soundId != kFreeSoundChannel; ++tries) ServiceFor(10);
  }
}

// An exit that runs none of the teardowns (the refused account's) leaves the open device to the
// process's end: it ends while the device rests. A watchdog reports a hang as exit code 3.
TEST_F(SoundDeviceTest, AnExitWithoutTeardownsEndsWhileTheDeviceRests) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!rests()) std::_Exit(2);
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::seconds(10));
          std::_Exit(3);
        }).detach();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundDeviceTest, AMidiPieceKeepsTheDeviceAwakeUntilItHasEnded) {
  const std::string tune = dir.file("short.mid");
  const std::vector<uint8_t> bytes = datagen::MidiTune(0, {{69, 100, 48}}, 120);  // a quarter second of A4
  std::ofstream(tune, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::unique_ptr<platform::MidiSequencer> midi = platform::CreateSoftSynthSequencer(nullptr, platform::kDefaultSoundFont);
  if (!midi->open(tune)) GTEST_SKIP() << "no General MIDI soundfont here";
  // The tap goes behind the piece, so that it hears it.
  GetSoundMixer()->removeSource(&tap);
  GetSoundMixer()->addSource(&tap);
  ASSERT_TRUE(rests()) << "an open piece that does not play kept the device awake";
  const size_t first = tap.count();
  ASSERT_TRUE(midi->play());
  const std::vector<Period> heard = periodsFrom(first, 10);
  ASSERT_GE(heard.size(), 10u) << "the device did not wake for the piece";
  float peak = 0;
  for (const Period& p : heard) {
    for (float v : p.frames) peak = std::max(peak, std::abs(v));
  }
  EXPECT_GT(peak, 500.0f);
  // Once the piece has ended and its notes have died away, the device rests again.
  EXPECT_TRUE(rests()) << "the device kept mixing after the piece ended";
  EXPECT_FALSE(midi->playing());
  midi->close();
}

}  // namespace
