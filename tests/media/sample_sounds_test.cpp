// The data set's sounds and tunes as the client plays them: the test tone alone reaches above half
// scale, the other sounds stay near -20 dBFS, and the listed music numbers decode and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "base/tick.h"
#include "datagen/installation.h"
#include "datagen/midi_music.h"
#include "datagen/sounds.h"
#include "media/music.h"
#include "media/music_player.h"
#include "media/sound.h"
#include "platform/audio_device.h"
#include "platform/midi_sequencer.h"
#include "platform/window.h"
#include "settings/audio_settings.h"
#include "settings/features.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

int PeakOf(const std::vector<int16_t>& out) {
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

class SampleSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    ASSERT_TRUE(datagen::WriteSampleSounds(dir.path()));
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    g_soundEnabled = 1;
    g_soundVolume = 255;
    InitSoundGlobals();
    InitSoundOnMixer(&device.mixer());
    UpdateSoundChannels();
  }
  void TearDown() override {
    ShutdownSound();
    CloseDataFiles();
    g_shuttingDown = false;
  }
  int loudest(int sound) {
    const int channel = PlaySoundEffect(sound, 0, 0, false, 0, false);
    if (channel < 0) return -1;
    int peak = 0;
    for (int i = 0; i < 100; ++i) {
      peak = std::max(peak, PeakOf(device.pull(512)));
      UpdateSoundChannels();
    }
    return peak;
  }
  testsupport::TempDir dir;
  platform::FakeAudioDevice device;
};

TEST_F(SampleSoundsTest, OnlyTheTestToneReachesHalfScale) {
  EXPECT_GT(loudest(datagen::kSampleTestToneSound), 16384);
  for (int sound : {81, 299, 331, datagen::kSampleAmbientSound}) {
    const int peak = loudest(sound);
    EXPECT_GT(peak, 2000) << sound;
    EXPECT_LT(peak, 3400) << sound;
  }
  EXPECT_EQ(loudest(500), -1);  // an id the set leaves out
}

TEST(SampleMusicTest, EveryListedNumberPlays) {
  if (std::system("lame --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteSampleDigitalMusic(dir.path()));
  SetClientFeatureFlags(0x08);
  static uint32_t now = 5000;
  g_getTickCount = [] { return now; };
  platform::FakeAudioDevice device;
  MusicPlayer player(&device.mixer(), dir.path() + "/", false);
  EXPECT_EQ(player.config().size(), datagen::SampleDigitalMusicNumbers().size());
  for (int number : datagen::SampleDigitalMusicNumbers()) {
    ASSERT_TRUE(player.playIndex(number)) << number;
    int peak = 0;
    for (int i = 0; i < 150; ++i) {
      peak = std::max(peak, PeakOf(device.pull(441)));
      now += 10;
      player.updateTracks();
    }
    // -20 dBFS is 3277 (the encoder rings a little at the note changes); the track fades in from
    // 10 dB down over two seconds.
    EXPECT_GT(peak, 1000) << number;
    EXPECT_LT(peak, 4500) << number;
    player.stopAll();
    for (int i = 0; i < 250; ++i) {
      device.pull(441);
      now += 10;
      player.updateTracks();
    }
    EXPECT_EQ(player.trackCount(), 0u);
  }
  InitTickSource();
}

// The amplitude of one frequency in the left channel of frames [from, to) of 44.1 kHz output.
double ToneAmplitude(const std::vector<int16_t>& out, size_t from, size_t to, double hz) {
  const double w = 2.0 * M_PI * hz / 44100.0;
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = out[2 * i] + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
  return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(to - from);
}

TEST(SampleMusicTest, ATunePlaysItsNotesAtTheirPitchForTheirLength) {
  if (std::system("lame --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteSampleDigitalMusic(dir.path()));
  SetClientFeatureFlags(0x08);
  static uint32_t now = 5000;
  g_getTickCount = [] { return now; };
  platform::FakeAudioDevice device;
  MusicPlayer player(&device.mixer(), dir.path() + "/", false);
  // Number 1 plays once: eight notes of 0.4 s, F4 A4 C5 D4 twice.
  ASSERT_TRUE(player.playIndex(1));
  std::vector<int16_t> out;
  for (int i = 0; i < 600 && player.trackCount() > 0; ++i) {
    std::vector<int16_t> part = device.pull(441);
    out.insert(out.end(), part.begin(), part.end());
    now += 10;
    player.updateTracks();
  }
  EXPECT_EQ(player.trackCount(), 0u);
  size_t first = 0, last = 0;
  for (size_t i = 0; i < out.size() / 2; ++i) {
    if (std::abs(out[2 * i]) < 200) continue;
    if (first == 0) first = i;
    last = i;
  }
  EXPECT_NEAR((last - first) / 44100.0, 3.2, 0.05);
  const double notes[] = {349.23, 440.0, 523.25, 293.66, 349.23, 440.0, 523.25, 293.66};
  const double others[] = {261.63, 329.63, 392.0, 493.88, 1396.9, 1760.0};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const size_t from = first + static_cast<size_t>((0.4 * k + 0.1) * 44100), to = from + 8820;
    const double heard = ToneAmplitude(out, from, to, notes[k]);
    EXPECT_GT(heard, 1000.0);
    for (double hz : others) EXPECT_LT(ToneAmplitude(out, from, to, hz), heard / 10) << hz;
  }
  InitTickSource();
}

TEST(SampleMusicTest, EveryMidiNumberPlaysItsTuneThroughTheSynthesizer) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteSampleMidiMusic(dir.path()));
  testsupport::UseBaseDirectory(dir.path());
  platform::FakeAudioDevice device;
  auto sequencer = platform::CreateSoftSynthSequencer(&device.mixer(), platform::kDefaultSoundFont);
  g_musicEnabled = 1;
  g_musicVolume = 255;
  InitMusicWith(sequencer.get());
  platform::ClearWindowMessages();
  // Number 0 stands for a piece among 0..8 (the clock picks it); the others play their own file.
  for (int number = 1; number < 57; ++number) {
    SCOPED_TRACE(number);
    ASSERT_STRNE(MusicFileName(number), "");
    ASSERT_EQ(PlayMusic(number, true, true), 1);
    EXPECT_EQ(g_currentMusic, number);
    const int peak = PeakOf(device.pull(22050));
    EXPECT_GT(peak, 1000);
    EXPECT_LT(peak, 20000);
  }
  // Each tune stopped for the next was noticed as it stopped; the last runs to its end (under four
  // seconds) and the main window hears of it once.
  auto noticesQueued = [] {
    int notices = 0;
    platform::WindowMessage message;
    while (platform::PeekWindowMessage(message)) notices += message.kind == platform::Msg::MusicNotify;
    return notices;
  };
  EXPECT_EQ(noticesQueued(), 55);
  int notices = 0;
  for (int i = 0; i < 40; ++i) {
    device.pull(4410);
    notices += noticesQueued();
  }
  EXPECT_EQ(notices, 1);
  ShutdownMusic();
  EXPECT_EQ(PeakOf(device.pull(4410)), 0);
}

}  // namespace
