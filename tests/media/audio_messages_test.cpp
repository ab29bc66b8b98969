// The server's sound and music messages sent over a game connection on 127.0.0.1: what the fake
// device then plays (sound effects placed by their position, the ambient loop) and which piece of
// music the sequencer opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/exit_list.h"
#include "base/random.h"
#include "base/tick.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "login/log_out.h"
#include "media/music.h"
#include "media/sound.h"
#include "net/sockets.h"
#include "platform/audio_device.h"
#include "platform/midi_sequencer.h"
#include "support/recording_sequencer.h"
#include "settings/audio_settings.h"
#include "settings/options.h"
#include "support/base_dir.h"
#include "support/driven_clock.h"
#include "support/loopback_server.h"
#include "support/net_client.h"
#include "support/temp_dir.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "world/world_objects.h"

namespace {

using testsupport::Bytes;

using testsupport::FakeTick;
using testsupport::g_now;

constexpr int kPlayerX = 1000, kPlayerY = 1000;
constexpr int kLongSound = 30;       // four seconds, loud enough to be told apart
constexpr int kListedHigh = 1300;    // absent from the index, listed with substitutes
constexpr int kListedBeyond = 1600;  // past the ignored ids, listed with a substitute
constexpr int kListedAmbient = 1500;

// Each sound holds one value throughout, so the output says which sound plays and how loud.
int16_t ValueOf(int sound) { return static_cast<int16_t>(500 + 100 * sound); }

datagen::IndexedRecord SoundOfValue(int samples, int16_t value) {
  std::vector<uint8_t> bytes(40, 0);
  for (int i = 0; i < samples; ++i) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return {bytes, 0};
}

using testsupport::RecordingSequencer;

// The music message from its raw 16-bit value: mode in the high 4 bits, track in the low 12.
Bytes MusicValue(uint16_t value) { return testsupport::MusicMessage(value & 0x0FFF, value >> 12); }

Bytes Sound(uint8_t mode, int id, int x, int y, int z = 0) {
  return testsupport::SoundMessage(mode, static_cast<uint16_t>(id), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                   static_cast<int16_t>(z));
}

class AudioMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_getTickCount = FakeTick;
    g_now = 100000;
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    std::vector<datagen::IndexedRecord> records;
    for (int id = 0; id < 40; ++id) records.push_back(SoundOfValue(2205, ValueOf(id)));
    records[kLongSound] = SoundOfValue(22048 * 4, ValueOf(kLongSound));
    ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "soundidx.mul", "sound.mul", records));
    std::filesystem::create_directories(dir.path() + "/music");
    for (int n = 0; n < kMusicCount; ++n) {
      if (*MusicFileName(n) != '\0') std::ofstream(dir.path() + "/music/" + MusicFileName(n)) << "MThd";
    }
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    defs.add(kListedHigh, {{7, 8, 9, 10, 11, 12}, 0});
    defs.add(kListedBeyond, {{13}, 0});
    defs.add(kListedAmbient, {{kLongSound}, 0});
    savedDefs = g_soundDefs;
    g_soundDefs = &defs;
    g_soundEnabled = 1;
    g_soundVolume = 255;
    g_reverseSpeakers = 0;
    g_musicEnabled = 1;
    g_shuttingDown = false;
    InitSoundGlobals();
    InitSoundOnMixer(&device.mixer());
    UpdateSoundChannels();
    InitMusicWith(&sequencer);
    testsupport::ResetWorldModel();
    testsupport::PlacePlayer(kPlayerX, kPlayerY, 0);
    testsupport::ResetNetwork();
    ASSERT_TRUE(server.listening());
    server.setPump([] { PollNetwork(); });
    ASSERT_NE(testsupport::ConnectClient(server, true), nullptr);
    testsupport::RecordMessages({0x73});
  }
  void TearDown() override {
    testsupport::RestoreHandlers();
    testsupport::ResetNetwork();
    ShutdownMusic();
    ShutdownSound();
    g_soundDefs = savedDefs;
    testsupport::ClearWorldModel();
    CloseDataFiles();
    InitTickSource();
  }
  // Sends the messages, then a ping the test records; once the ping is handled, so are they.
  void deliver(const std::vector<Bytes>& messages) {
    testsupport::g_handled.clear();
    for (const Bytes& m : messages) ASSERT_TRUE(server.send(m));
    ASSERT_TRUE(server.send({0x73, 0x01}));
    ASSERT_TRUE(testsupport::PollUntil([] { return !testsupport::g_handled.empty(); }));
  }
  // Output frames in device periods, the channels serviced after each as the main loop does.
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
  static int Peak(const std::vector<int16_t>& out, int side) {
    int peak = 0;
    for (size_t i = side; i < out.size(); i += 2) peak = std::max(peak, std::abs(int(out[i])));
    return peak;
  }
  std::string lastPiece() const { return sequencer.opened.empty() ? "" : sequencer.opened.back(); }

  testsupport::TempDir dir;
  platform::FakeAudioDevice device;
  RecordingSequencer sequencer;
  SoundDefTable defs;
  DefTable* savedDefs = nullptr;
  testsupport::LoopbackServer server;
};

double Gain(int hundredthsOfDb) { return std::pow(10.0, hundredthsOfDb / 2000.0); }

TEST_F(AudioMessagesTest, ASoundIsHeardFromWhereTheServerPlacesIt) {
  const int16_t v = ValueOf(kLongSound);
  struct Case {
    int dx, dy;
    double left, right;
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {18, 0, Gain(-3750), Gain(-2500)},  // 18 east: as far as it gets softer, half right
      {-18, 18, Gain(-2500), Gain(-5000)},  // 36 to the screen's left: all left
      {0, -300, Gain(-5000), Gain(-2500)},  // far away: still heard, at the distance's floor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    deliver({Sound(1, kLongSound, kPlayerX + c.dx, kPlayerY + c.dy, 3)});
    const std::vector<int16_t> out = play(8192);
    EXPECT_NEAR(Peak(out, 0), v * c.left, 10);
    EXPECT_NEAR(Peak(out, 1), v * c.right, 10);
    ShutdownSound();
    InitSoundGlobals();
    InitSoundOnMixer(&device.mixer());
    UpdateSoundChannels();
  }
}

TEST_F(AudioMessagesTest, ListedIdsPlayTheirSubstituteAndIdsPastTheTableAreIgnored) {
  // Any mode but 0 plays an effect; what is heard is the one sound's value at full level.
  struct Case {
    uint8_t mode;
    int id;
    int heard;  // the sound heard, -1 for silence
  } cases[] = {
      {1, 5, 5}, {2, 39, 39}, {0xFF, 6, 6},
      {1, kListedBeyond, 13},  // the table has its say before the id is checked
      {1, 1488, -1}, {1, 1489, -1}, {1, 0xFFFF, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    deliver({Sound(c.mode, c.id, kPlayerX, kPlayerY)});
    const std::vector<int16_t> out = play(4096);
    EXPECT_EQ(Peak(out, 0), c.heard < 0 ? 0 : ValueOf(c.heard));
    play(44100 * 2);  // until the channel is free again
  }
}

TEST_F(AudioMessagesTest, AListedIdGivesTheSameSubstituteWhereverItIsPlayed) {
  // Positions one step from the player on the line through it that the pan ignores: any difference
  // is the sound's own.
  struct Place {
    int d;
    unsigned seed;  // whatever the shared generator holds before
  } places[] = {{1, 1000}, {-1, 2000}, {1, 3000}};
  std::vector<int> heard;
  for (const Place& p : places) {
    KzSrand(p.seed);
    deliver({Sound(1, kListedHigh, kPlayerX + p.d, kPlayerY + p.d)});
    const std::vector<int16_t> out = play(4096);
    EXPECT_EQ(Peak(out, 0), Peak(out, 1));
    heard.push_back(Peak(out, 0));
    play(44100 * 2);
  }
  bool aSubstitute = false;
  for (int id = 7; id <= 12; ++id) aSubstitute |= std::abs(heard[0] - ValueOf(id) * Gain(-2500 / 18)) < 2;
  EXPECT_TRUE(aSubstitute) << heard[0];
  EXPECT_EQ(heard[1], heard[0]);
  EXPECT_EQ(heard[2], heard[0]);
}

TEST_F(AudioMessagesTest, ASoundSentWhileASequenceRecordsIsHeardWhenTheSequencePlays) {
  const Bytes startRecording{0x7B, 0x00}, playOnce{0x7B, 0x01};
  deliver({startRecording, Sound(1, kListedBeyond, kPlayerX, kPlayerY)});
  EXPECT_EQ(Peak(play(4096), 0), 0);
  deliver({playOnce});
  // Recorded after the table's substitution, as a sound played at once would be.
  EXPECT_EQ(Peak(play(4096), 0), ValueOf(13));
}

TEST_F(AudioMessagesTest, ModeZeroChangesTheAmbientLoopWhateverItsId) {
  const int16_t v = ValueOf(kLongSound);
  // Beyond the ignored ids, but listed: the loop is its substitute, fading in from -25 dB.
  deliver({Sound(0, kListedAmbient, kPlayerX + 30, kPlayerY + 30)});
  // The first period is the write gap; the second is heard after one fade step.
  const std::vector<int16_t> start = play(1024);
  EXPECT_NEAR(Peak(start, 0), v * Gain(-2480), 2);
  EXPECT_EQ(Peak(start, 0), Peak(start, 1));  // not placed: the loop is everywhere
  // Long after the four-second sound ended it still plays, at the ambient's ceiling of -22 dB.
  play(44100 * 6);
  const std::vector<int16_t> later = play(4096);
  EXPECT_NEAR(Peak(later, 0), v * Gain(-2200), 2);
  // Id 0 fades it out to silence.
  deliver({Sound(0, 0, 0, 0)});
  play(44100 * 6);
  EXPECT_EQ(Peak(play(4096), 0), 0);
}

// The ambient loop the server started belongs to the world: the log-out to the main menu fades it
// out, and the menu is silent.
TEST_F(AudioMessagesTest, TheWorldsAmbientLoopFadesOutAtALogOut) {
  deliver({Sound(0, kLongSound, kPlayerX, kPlayerY)});
  play(512 * 30);
  ASSERT_GT(Peak(play(4096), 0), 0);
  testsupport::RestoreHandlers();
  LogOutToMainMenu();
  play(44100 * 6);
  const std::vector<int16_t> menu = play(4096);
  EXPECT_EQ(Peak(menu, 0), 0);
  EXPECT_EQ(Peak(menu, 1), 0);
}

TEST_F(AudioMessagesTest, MusicMessagesChooseThePiece) {
  struct Step {
    uint16_t value;
    uint32_t later;      // ms after the previous step
    int playing;         // the piece playing after it, -1 for none
  } steps[] = {
      {0x000B, 0, 11},      // mode 0: the region's piece
      {0x1019, 1000, 25},   // mode 1: a temporary piece on top, at once
      {0x1FFF, 11000, 11},  // stop with mode 1: the temporary piece goes, the region's comes back
      {0x1FFF, 11000, -1},  // and again: the region's piece stops too
      {0x0FFF, 11000, -1},  // stop with mode 0: nothing starts
      {0x000C, 11000, 12},
      {0x0FFF, 11000, -1},  // 0xFFF of mode 0 stops a region piece
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << s.value);
    g_now += s.later;
    deliver({MusicValue(s.value)});
    if (s.playing < 0) {
      EXPECT_FALSE(sequencer.isPlaying);
    } else {
      EXPECT_TRUE(sequencer.isPlaying);
      EXPECT_EQ(lastPiece(), MusicFileName(s.playing));
    }
  }
}

}  // namespace
