// The music stack and the digital player heard through a fake device and a recording sequencer, on a
// driven clock: which piece plays when, how tracks fade and cross-fade, and what the configuration
// text lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/exit_list.h"
#include "base/random.h"
#include "base/tick.h"
#include "media/music.h"
#include "media/music_player.h"
#include "media/sound.h"
#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "platform/midi_sequencer.h"
#include "support/recording_sequencer.h"
#include "settings/audio_settings.h"
#include "settings/features.h"
#include "support/base_dir.h"
#include "support/driven_clock.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/player_state.h"
#include "world/world_objects.h"

namespace {

using testsupport::FakeTick;
using testsupport::g_now;

using testsupport::RecordingSequencer;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A tone of `seconds` at -20 dBFS encoded by lame (CBR 128 kbit/s); false without lame.
bool WriteTone(const std::string& folder, const std::string& name, int rate, int channels, double seconds) {
  const int frames = static_cast<int>(rate * seconds);
  std::string wav = "RIFF____WAVEfmt ";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(char(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { wav.push_back(char(v)); wav.push_back(char(v >> 8)); };
  u32(16), u16(1), u16(channels), u32(rate), u32(rate * channels * 2), u16(channels * 2), u16(16);
  wav += "data";
  u32(frames * channels * 2);
  for (int i = 0; i < frames; ++i) {
    const int16_t s = static_cast<int16_t>(3277 * std::sin(2 * M_PI * 440.0 * i / rate));
    for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(s));
  }
  const std::string in = folder + "/tone.wav";
  WriteFile(in, wav);
  std::filesystem::create_directories(folder + "/MUSIC/DIGITAL");
  const std::string command = "lame --quiet -b 128 " + std::string(channels == 1 ? "-m m " : "") + in + " " + folder +
                              "/MUSIC/DIGITAL/" + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// --- the configuration text -------------------------------------------------------------------

TEST(MusicConfigTest, LinesListFilesByNumber) {
  struct Case {
    const char* text;
    MusicConfig expected;
  } cases[] = {
      {"12 town.mp3 harbour,loop\n", {{12, {"town.mp3", "harbour,loop"}}}},
      {"# 3 skipped.mp3\n\n  \r\n3 a\r\n3   b  c\t \n", {{3, {"a", "b", "c"}}}},
      {"7\n8 x\t y\n", {{8, {"x\t", "y"}}}},  // a number without files is not listed; a tab is part of a word
      {"0 theme\n-1 odd\nnine n\n", {{0, {"theme", "n"}}, {-1, {"odd"}}}},  // not a number reads as 0
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMusicConfig(c.text), c.expected) << c.text;
}

TEST(MusicConfigTest, ALongLineIsReadInPiecesOf511) {
  const std::string text = "5 " + std::string(600, 'a') + "\n";
  // The first piece is "5 " and 509 letters; the rest of the line is a piece of its own, a number 0.
  const MusicConfig config = ParseMusicConfig(text);
  ASSERT_EQ(config.count(5), 1u);
  EXPECT_EQ(config.at(5), std::vector<std::string>{std::string(509, 'a')});
  EXPECT_EQ(config.size(), 1u);
}

// --- the digital player -----------------------------------------------------------------------

class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_getTickCount = FakeTick;
    g_now = 100000;
    SetClientFeatureFlags(0x08);
    KzSrand(3);
    base = dir.path() + "/";
  }
  void TearDown() override {
    player.reset();
    InitTickSource();
  }
  void make() { player = std::make_unique<MusicPlayer>(&device.mixer(), base, false); }
  // Advances the clock and the output by `ms`, one 15 ms worker pass at a time.
  std::vector<int16_t> run(int ms) {
    std::vector<int16_t> out;
    for (int t = 0; t < ms; t += 15) {
      g_now += 15;
      const std::vector<int16_t> part = device.pull(44100 * 15 / 1000);
      out.insert(out.end(), part.begin(), part.end());
      player->updateTracks();
    }
    return out;
  }
  testsupport::TempDir dir;
  std::string base;
  platform::FakeAudioDevice device{661};
  std::unique_ptr<MusicPlayer> player;
};

int Peak(const std::vector<int16_t>& out, size_t from, size_t to, int side) {
  int peak = 0;
  for (size_t i = from * 2 + side; i < std::min(to * 2, out.size()); i += 2) peak = std::max(peak, std::abs(int(out[i])));
  return peak;
}

TEST_F(MusicPlayerTest, AOneChannelFilePlaysAtItsOwnSpeedOnBothSides) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    ASSERT_TRUE(WriteTone(dir.path(), "tone.mp3", 44100, channels, 1.0)) << "lame is needed";
    make();
    MusicTrack* track = player->startTrack("tone", false);
    ASSERT_NE(track, nullptr);
    const std::vector<int16_t> out = run(3000);
    // Heard on both sides (at -20 dBFS less the fade), then gone once the stream ended.
    EXPECT_GT(Peak(out, 22050, 30000, 0), 300);
    EXPECT_GT(Peak(out, 22050, 30000, 1), 300);
    EXPECT_EQ(player->trackCount(), 0u);
    // The second of sound (and lame's padding) ends near 1.1 s of output, not half of it.
    size_t last = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
      if (std::abs(out[i]) > 30) last = i / 2;
    }
    EXPECT_NEAR(static_cast<double>(last) / 44100.0, 1.0, 0.15);
    player.reset();
  }
}

TEST_F(MusicPlayerTest, TracksFadeInAndCrossFade) {
  ASSERT_TRUE(WriteTone(dir.path(), "a.mp3", 44100, 2, 8.0));
  std::filesystem::copy_file(base + "MUSIC/DIGITAL/a.mp3", base + "MUSIC/DIGITAL/b.mp3");
  make();
  player->setVolume(255);
  MusicTrack* first = player->startTrack("a,loop", false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->baseVolume, -10);
  run(15);
  EXPECT_EQ(first->buffer()->volume(), -1010);
  run(1000);
  EXPECT_NEAR(first->buffer()->volume(), -10 - 1000 + 1015 / 2, 8);
  // A second track while the first still fades in: the first fades out from where it is.
  MusicTrack* second = player->startTrack("b", false);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(player->isPlaying());
  run(300);
  EXPECT_NEAR(first->buffer()->volume(), -10 - 10 * 150, 80);
  EXPECT_EQ(player->trackCount(), 2u);
  run(1800);
  EXPECT_EQ(player->trackCount(), 1u);  // 2002 ms after its fade began the first is gone
  run(300);
  EXPECT_EQ(second->state, MusicTrack::kPlaying);
  EXPECT_EQ(second->buffer()->volume(), -10);
  player->stopAll();
  EXPECT_FALSE(player->isPlaying());
  run(2100);
  EXPECT_EQ(player->trackCount(), 0u);
}

TEST_F(MusicPlayerTest, ALoopingTrackRewindsWithoutAGap) {
  ASSERT_TRUE(WriteTone(dir.path(), "short.mp3", 44100, 2, 0.5));
  make();
  ASSERT_NE(player->startTrack("short,lop", false), nullptr);
  const std::vector<int16_t> out = run(4000);
  EXPECT_EQ(player->trackCount(), 1u);
  // Long after the half second of the file, every 100 ms still holds sound: each rewind followed
  // within the same refill (only the encoder's own lead-in and padding of a few frames are quiet).
  for (size_t at = 44100 * 2; at + 4410 < out.size() / 2; at += 2205) {
    ASSERT_GT(Peak(out, at, at + 4410, 0), 1000) << at;
  }
}

// What the ring plays once the fade-in is over is the file's own samples at the track's level, each
// once and in order, whether the worker refills at every 15 ms step or only at its resting pace and
// late by most of that again, as on a busy machine; and so at every rate of the files (heard here at
// the file's own rate, so that each frame heard is one of the file's).
TEST_F(MusicPlayerTest, TheTrackIsHeardSampleForSampleAtTheWorkersPace) {
  for (int rate : {44100, 48000, 22050}) {
    SCOPED_TRACE(rate);
    const std::string name = "long" + std::to_string(rate);
    ASSERT_TRUE(WriteTone(dir.path(), name + ".mp3", rate, 2, 9.0)) << "lame is needed";
    std::vector<int16_t> file;
    {
      Mp3FileStream stream;
      ASSERT_TRUE(stream.open(base + "MUSIC\\DIGITAL\\" + name + ".mp3"));
      ASSERT_EQ(stream.sampleRate, rate);
      std::vector<uint8_t> piece(4096);
      for (int got; (got = stream.read(piece.data(), static_cast<int>(piece.size()))) > 0;) {
        const size_t at = file.size();
        file.resize(at + static_cast<size_t>(got) / 2);
        std::memcpy(file.data() + at, piece.data(), static_cast<size_t>(got));
      }
    }
    ASSERT_GT(file.size(), size_t(rate) * 2 * 8);
    for (int refillMs : {15, 1400}) {
      SCOPED_TRACE(refillMs);
      platform::AudioMixer output(static_cast<uint32_t>(rate), 661);
      player = std::make_unique<MusicPlayer>(&output, base, false);
      player->setVolume(255);
      MusicTrack* track = player->startTrack(name, false);
      ASSERT_NE(track, nullptr);
      // The output of `ms`, in 15 ms pulls, with a refill every `every` ms.
      auto play = [&](int ms, int every) {
        std::vector<int16_t> out;
        for (int t = 15, refilled = 0; t <= ms; t += 15) {
          g_now += 15;
          const size_t at = out.size();
          out.resize(at + size_t(rate) * 15 / 1000 * 2);
          output.mix(out.data() + at, static_cast<uint32_t>(rate * 15 / 1000));
          if (t - refilled >= every) {
            player->updateTracks();
            refilled = t;
          }
        }
        return out;
      };
      play(2100, 15);  // the fade-in, at the worker's short steps
      ASSERT_EQ(track->state, MusicTrack::kPlaying);
      const std::vector<int16_t> heard = play(4200, refillMs);
      const float gain = platform::AttenuationToGain(track->buffer()->volume());
      std::vector<int16_t> expected(file.size());
      for (size_t i = 0; i < file.size(); ++i) expected[i] = static_cast<int16_t>(std::nearbyint(file[i] * gain));
      // Where the file stands at the first sample heard: the one place its next 4096 frames match.
      const auto found = std::search(expected.begin(), expected.end(), heard.begin(), heard.begin() + 8192);
      ASSERT_NE(found, expected.end()) << "the first samples heard are not the file's";
      const size_t from = static_cast<size_t>(found - expected.begin());
      ASSERT_LE(from + heard.size(), expected.size());
      size_t differing = 0;
      for (size_t i = 0; i < heard.size(); ++i) differing += heard[i] != expected[from + i];
      EXPECT_EQ(differing, 0u) << "of " << heard.size() << " samples from the file's " << from;
      player.reset();
    }
  }
}

TEST_F(MusicPlayerTest, VolumeScalesTheBase) {
  ASSERT_TRUE(WriteTone(dir.path(), "a.mp3", 44100, 2, 4.0));
  make();
  struct Case {
    int volume, base;
  } cases[] = {{0, -2500}, {255, -10}, {128, -1250}};
  for (const Case& c : cases) {
    player->setVolume(c.volume);
    MusicTrack* track = player->startTrack("a", false);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->baseVolume, c.base);
    run(2100);
    player->setVolume(c.volume == 0 ? 255 : 0);
    EXPECT_EQ(track->baseVolume, c.volume == 0 ? -10 : -2500);
    player->stopAll();
    run(2100);
  }
}

TEST_F(MusicPlayerTest, NumbersWithoutAPlayableFileGiveNoTrack) {
  ASSERT_TRUE(WriteTone(dir.path(), "good.mp3", 44100, 2, 0.3));
  WriteFile(base + "MUSIC/DIGITAL/empty.mp3", "");
  WriteFile(base + "MUSIC/DIGITAL/noff.mp3", std::string(4000, 'x'));
  WriteFile(base + "MUSIC/DIGITAL/tune.ogg", std::string(4000, '\xFF'));
  WriteFile(base + "MUSIC/DIGITAL/CONFIG.TXT",
            "1 missing\n2 empty\n3 noff.mp3\n4 tune.ogg\n5 good\n0 good\n6\n");
  make();
  for (int number : {1, 2, 3, 4, 6, 7}) EXPECT_FALSE(player->playIndex(number)) << number;
  EXPECT_EQ(player->trackCount(), 0u);
  // Without the music feature only number 0 plays.
  SetClientFeatureFlags(0);
  EXPECT_FALSE(player->playIndex(5));
  EXPECT_TRUE(player->playIndex(0));
  SetClientFeatureFlags(0x08);
  EXPECT_TRUE(player->playIndex(5));
}

TEST_F(MusicPlayerTest, StartsAndStopsRaceTheWorkerSafely) {
  ASSERT_TRUE(WriteTone(dir.path(), "a.mp3", 44100, 2, 0.4));
  g_getTickCount = nullptr;
  InitTickSource();
  player = std::make_unique<MusicPlayer>(&device.mixer(), base, true);
  std::atomic<bool> pulling{true};
  std::thread output([&] {
    while (pulling) device.pull(256);
  });
  for (int i = 0; i < 60; ++i) {
    player->startTrack(i % 3 ? "a" : "a,loop", false);
    if (i % 4 == 0) player->stopAll();
    player->setVolume(i * 4);
    (void)player->isPlaying();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  player->shutdown();
  pulling = false;
  output.join();
  EXPECT_EQ(player->trackCount(), 0u);
}

// At exit the player waits for its worker at most 5000 ms of the clock; a worker that does not end is
// left behind and the exit goes on.
TEST_F(MusicPlayerTest, AtExitAStuckWorkerIsWaitedForAtMostFiveSeconds) {
  static std::thread::id mainThread;
  static std::mutex gate;
  static std::condition_variable changed;
  static bool workerInClock;
  static bool released;
  static uint32_t mainClock;
  mainThread = std::this_thread::get_id();
  workerInClock = released = false;
  mainClock = 100000;
  // The worker reads the clock on each pass; here it stays inside that read until released (or, as a
  // safety net should the exit wait for it, 30 s later).
  g_getTickCount = [] {
    if (std::this_thread::get_id() == mainThread) return mainClock += 1000;
    std::unique_lock<std::mutex> lock(gate);
    workerInClock = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(30), [] { return released; });
    return mainClock;
  };
  ASSERT_TRUE(CreateMusicPlayer(&device.mixer()));
  {
    std::unique_lock<std::mutex> lock(gate);
    changed.wait(lock, [] { return workerInClock; });
  }
  const uint32_t before = mainClock;
  DestroyMusicPlayer();
  bool stillStuck;
  {
    std::lock_guard<std::mutex> lock(gate);
    stillStuck = !released;
    released = true;
    changed.notify_all();
  }
  EXPECT_TRUE(stillStuck) << "the exit waited for the stuck worker";
  EXPECT_GE(mainClock - before, 5000u);
  EXPECT_LE(mainClock - before, 7000u);
  EXPECT_EQ(GetMusicPlayer(), nullptr);
}

// --- the music stack --------------------------------------------------------------------------

class MusicStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_getTickCount = FakeTick;
    g_now = 100000;
    g_musicEnabled = 1;
    g_combatMusicEnabled = 1;
    g_shuttingDown = false;
    std::filesystem::create_directories(dir.path() + "/music");
    for (int n = 0; n < 57; ++n) WriteFile(dir.path() + "/music/" + MusicFileName(n), "MThd");
    testsupport::UseBaseDirectory(dir.path());
    InitMusicWith(&sequencer);
  }
  void TearDown() override {
    ShutdownMusic();
    testsupport::ClearWorldModel();
    InitTickSource();
  }
  std::string last() const { return sequencer.last(); }
  testsupport::TempDir dir;
  RecordingSequencer sequencer;
};

TEST_F(MusicStackTest, TheTenSecondRuleHoldsUnlessForced) {
  EXPECT_EQ(PlayMusic(27, true, false), 1);
  EXPECT_EQ(last(), MusicFileName(27));
  g_now += 9999;
  EXPECT_EQ(PlayMusic(30, true, false), 1);
  EXPECT_EQ(g_currentMusic, 27);
  EXPECT_EQ(PlayMusic(30, true, true), 1);
  EXPECT_EQ(g_currentMusic, 30);
  g_now += 10000;
  EXPECT_EQ(PlayMusic(31, true, false), 1);
  EXPECT_EQ(g_currentMusic, 31);
  // Out of range, empty entries and the shutting-down flag.
  g_now += 10000;
  EXPECT_EQ(PlayMusic(67, true, true), 0);
  EXPECT_EQ(PlayMusic(60, true, true), 0);
  EXPECT_EQ(g_currentMusic, kNoMusic);
  EXPECT_FALSE(sequencer.isPlaying);
  g_shuttingDown = true;
  EXPECT_EQ(PlayMusic(5, true, true), 0);
  g_shuttingDown = false;
}

TEST_F(MusicStackTest, NumberZeroPicksAThemeUnlessATemporaryPieceIsOnTop) {
  EXPECT_EQ(PlayMusic(0, true, true), 1);
  EXPECT_LT(g_currentMusic, 9);
  EXPECT_EQ(last(), MusicFileName(g_currentMusic));
  SetMusicTrack(0, 1);
  EXPECT_EQ(g_currentMusic, 0);
  EXPECT_EQ(last(), MusicFileName(0));
}

TEST_F(MusicStackTest, RegionAndTemporaryPieces) {
  SetMusicTrack(9, 0);
  EXPECT_EQ(g_currentMusic, 9);
  // A new region piece within ten seconds is dropped but recorded as applied.
  g_now += 5000;
  SetMusicTrack(11, 0);
  EXPECT_EQ(g_currentMusic, 9);
  g_now += 6000;
  SetMusicTrack(11, 0);
  EXPECT_EQ(g_currentMusic, 9);
  // A temporary piece switches at once; sent again it starts over.
  SetMusicTrack(25, 1);
  EXPECT_EQ(g_currentMusic, 25);
  const size_t opens = sequencer.opened.size();
  SetMusicTrack(25, 1);
  EXPECT_EQ(sequencer.opened.size(), opens + 1);
  EXPECT_EQ(g_currentMusic, 25);
  // When it has ended, the next stack check goes back to the region piece.
  sequencer.isPlaying = false;
  UpdateMusicStack();
  EXPECT_EQ(g_currentMusic, 11);
  // Stop (0xFFF) silences the region music.
  SetMusicTrack(kNoMusic, 1);
  EXPECT_EQ(g_currentMusic, kNoMusic);
  EXPECT_FALSE(sequencer.isPlaying);
}

TEST_F(MusicStackTest, WarMusicComesAndGoesWithWarMode) {
  testsupport::ResetWorldModel();
  struct Case {
    int facet, x, y;
    bool fixed;  // 51, else one of 38-40
  } cases[] = {{3, 270, 700, true}, {3, 270, 1000, true}, {3, 500, 100, false}, {4, 900, 900, true},
               {0, 270, 700, false}};
  for (const Case& c : cases) {
    ShutdownMusic();
    InitMusicWith(&sequencer);
    SetMusicTrack(9, 0);
    g_currentFacet = static_cast<uint16_t>(c.facet);
    g_player->x = static_cast<int16_t>(c.x);
    g_player->y = static_cast<int16_t>(c.y);
    g_player->warMode = 1;
    UpdateMusicStack();
    if (c.fixed) {
      EXPECT_EQ(g_currentMusic, 51) << c.x << "," << c.y;
    } else {
      EXPECT_GE(g_currentMusic, 38);
      EXPECT_LE(g_currentMusic, 40);
    }
    // Checked once every 3.6 s however often it is called.
    g_player->warMode = 0;
    for (int i = 0; i < 100; ++i) {
      g_now += 35;
      UpdateMusicStack();
    }
    g_now += 3599 - 3500;
    UpdateMusicStack();
    EXPECT_NE(g_currentMusic, 9);
    g_now += 1;
    UpdateMusicStack();
    EXPECT_EQ(g_currentMusic, 9);
  }
  g_currentFacet = 0;
}

TEST_F(MusicStackTest, SwitchingOffAndOnLeavesSilenceUntilAnotherNumber) {
  PlayMusic(27, true, true);
  SwitchMusic(false);
  EXPECT_FALSE(sequencer.isPlaying);
  SwitchMusic(true);
  EXPECT_EQ(PlayMusic(27, true, true), 1);
  EXPECT_FALSE(sequencer.isPlaying);
  EXPECT_EQ(PlayMusic(28, true, true), 1);
  EXPECT_TRUE(sequencer.isPlaying);
}

TEST_F(MusicStackTest, TheTrackCounterWalksTheThemes) {
  testsupport::ResetWorldModel();
  g_player->warMode = 0;
  std::vector<int> played;
  for (int i = 0; i < 10; ++i) {
    g_now += 10001;
    OnMusicTrackEnded();
    played.push_back(g_currentMusic);
  }
  // 0 is a random theme; then 1..8, then round again.
  EXPECT_EQ(std::vector<int>(played.begin() + 1, played.begin() + 9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_LT(played[9], 9);
}

TEST_F(MusicStackTest, TheSequencerVolumeIsRestoredAtTheEnd) {
  ApplyMusicVolume(200);
  EXPECT_EQ(sequencer.level, 200);
  ShutdownMusic();
  EXPECT_EQ(sequencer.level, 77);
  InitMusicWith(&sequencer);
}

}  // namespace
