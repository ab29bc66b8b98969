// The MIDI sequencer on the fake device: a tune sounds at its notes' pitch, mixed with the rings; its
// end is noticed once, or at once when it is closed or replaced first; volume scales it; closing
// silences it; missing files and soundfonts refuse to open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "datagen/midi_music.h"
#include "platform/audio_device.h"
#include "platform/midi_sequencer.h"
#include "platform/window.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

constexpr uint32_t kBlock = 441;  // 10 ms

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// Power of the left channel at `hz` (Goertzel).
double PowerAt(const std::vector<int16_t>& stereo, double hz) {
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / kAudioOutputRate);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) {
    const double s = stereo[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

int MusicNoticesQueued() {
  int count = 0;
  WindowMessage message;
  while (PeekWindowMessage(message)) count += message.kind == Msg::MusicNotify;
  return count;
}

class MidiSequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearWindowMessages();
    // Two seconds at 120 beats a minute: A4, C5, E5, A5, one beat each.
    tune = dir.file("tune.mid");
    Write(tune, datagen::MidiTune(0, {{69, 100, 96}, {72, 100, 96}, {76, 100, 96}, {81, 100, 96}}, 120));
  }
  void TearDown() override { ClearWindowMessages(); }

  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::unique_ptr<MidiSequencer> sequencer(FakeAudioDevice& device, const std::string& font = kDefaultSoundFont) {
    return CreateSoftSynthSequencer(&device.mixer(), font);
  }

  testsupport::TempDir dir;
  std::string tune;
};

TEST_F(MidiSequencerTest, MissingFilesAndSoundfontsFailToOpenAndStaySilent) {
  Write(dir.file("text.mid"), {'n', 'o', 't', ' ', 'a', ' ', 'm', 'i', 'd', 'i', ' ', 'f', 'i', 'l', 'e', '\n'});
  std::vector<uint8_t> cut = datagen::MidiTune(0, {{60, 100, 96}});
  cut.resize(10);
  Write(dir.file("cut.mid"), cut);
  Write(dir.file("font.sf2"), {'R', 'I', 'F', 'F', 0, 0, 0, 0});
  const struct { const char* what; std::string file; std::string font; } cases[] = {
      {"no such file", dir.file("absent.mid"), kDefaultSoundFont},
      {"not a MIDI file", dir.file("text.mid"), kDefaultSoundFont},
      {"header cut short", dir.file("cut.mid"), kDefaultSoundFont},
      {"no soundfont", tune, dir.file("absent.sf2")},
      {"unreadable soundfont", tune, dir.file("font.sf2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAudioDevice device;
    auto midi = sequencer(device, c.font);
    EXPECT_FALSE(midi->open(c.file));
    EXPECT_FALSE(midi->play());
    EXPECT_FALSE(midi->playing());
    EXPECT_EQ(Peak(device.pull(44100)), 0);
    EXPECT_EQ(MusicNoticesQueued(), 0);
  }
}

TEST_F(MidiSequencerTest, ATuneSoundsAtItsPitchAndItsEndIsNoticedOnce) {
  FakeAudioDevice device;
  auto midi = sequencer(device);
  ASSERT_TRUE(midi->open(tune));
  EXPECT_FALSE(midi->playing());
  EXPECT_EQ(Peak(device.pull(kBlock)), 0) << "nothing sounds before play";
  ASSERT_TRUE(midi->play());
  EXPECT_TRUE(midi->playing());

  std::vector<int16_t> firstNote;
  int noticeBlock = -1;
  int lastPlayingBlock = -1;
  for (int block = 0; block < 400; ++block) {
    const std::vector<int16_t> out = device.pull(kBlock);
    if (block >= 10 && block < 40) firstNote.insert(firstNote.end(), out.begin(), out.end());
    if (midi->playing()) lastPlayingBlock = block;
    const int notices = MusicNoticesQueued();
    if (notices > 0) {
      EXPECT_EQ(noticeBlock, -1) << "a second notice at block " << block;
      EXPECT_EQ(notices, 1);
      noticeBlock = block;
    }
  }
  EXPECT_GT(Peak(firstNote), 1000);
  // A4 rings; C5 (the next note) and G#4 (a semitone below) do not yet.
  EXPECT_GT(PowerAt(firstNote, 440.0), 20 * PowerAt(firstNote, 523.25));
  EXPECT_GT(PowerAt(firstNote, 440.0), 20 * PowerAt(firstNote, 415.30));
  // Four beats at 120 a minute end at 2 s: block 200.
  EXPECT_GE(noticeBlock, 195);
  EXPECT_LE(noticeBlock, 205);
  EXPECT_EQ(lastPlayingBlock, noticeBlock - 1);
  EXPECT_FALSE(midi->playing());
}

TEST_F(MidiSequencerTest, VolumeScalesTheOutput) {
  std::vector<int16_t> full;
  {
    FakeAudioDevice device;
    auto midi = sequencer(device);
    EXPECT_TRUE(midi->hasVolume());
    EXPECT_EQ(midi->volume(), 255);
    ASSERT_TRUE(midi->open(tune) && midi->play());
    full = device.pull(22050);
  }
  ASSERT_GT(Peak(full), 1000);
  const struct { int set; int kept; double ratio; } cases[] = {{128, 128, 128.0 / 255}, {51, 51, 0.2}, {0, 0, 0.0},
                                                             {300, 255, 1.0}, {-4, 0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    FakeAudioDevice device;
    auto midi = sequencer(device);
    midi->setVolume(c.set);
    EXPECT_EQ(midi->volume(), c.kept);
    ASSERT_TRUE(midi->open(tune) && midi->play());
    const std::vector<int16_t> out = device.pull(22050);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], full[i] * c.ratio, 1.0) << "sample " << i;
    }
  }
}

TEST_F(MidiSequencerTest, ItIsMixedWithTheRingsOfTheSameDevice) {
  FakeAudioDevice alone;
  FakeAudioDevice mixed;
  SoundRing* ring = mixed.mixer().createRing({4000, 2, kAudioOutputRate});
  ASSERT_NE(ring, nullptr);
  uint8_t *first = nullptr, *second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  ASSERT_TRUE(ring->lock(0, 4000, &first, &firstBytes, &second, &secondBytes));
  for (uint32_t i = 0; i < firstBytes / 2; ++i) reinterpret_cast<int16_t*>(first)[i] = 1000;
  ring->unlock();
  ring->play(true);
  auto a = sequencer(alone);
  auto b = sequencer(mixed);
  ASSERT_TRUE(a->open(tune) && a->play());
  ASSERT_TRUE(b->open(tune) && b->play());
  const std::vector<int16_t> midi = alone.pull(22050);
  const std::vector<int16_t> sum = mixed.pull(22050);
  for (size_t i = 0; i < sum.size(); ++i) ASSERT_NEAR(sum[i], std::clamp(midi[i] + 1000, -32768, 32767), 1) << i;
}

// A piece closed while its notice is pending gets it then (aborted), once; the file plays again.
TEST_F(MidiSequencerTest, ClosingSilencesAtOnceWithItsPendingNoticeAndTheFilePlaysAgain) {
  FakeAudioDevice device;
  auto midi = sequencer(device);
  ASSERT_TRUE(midi->open(tune) && midi->play());
  ASSERT_GT(Peak(device.pull(22050)), 1000);
  midi->close();
  EXPECT_FALSE(midi->playing());
  EXPECT_FALSE(midi->play());
  EXPECT_EQ(MusicNoticesQueued(), 1);
  midi->close();
  EXPECT_EQ(Peak(device.pull(44100 * 3)), 0);
  EXPECT_EQ(MusicNoticesQueued(), 0);

  // Opened again, it starts from its first note and ends as before.
  ASSERT_TRUE(midi->open(tune) && midi->play());
  const std::vector<int16_t> again = device.pull(22050);
  EXPECT_GT(Peak(again), 1000);
  EXPECT_GT(PowerAt(again, 440.0), 20 * PowerAt(again, 523.25));
  device.pull(44100 * 2);
  EXPECT_EQ(MusicNoticesQueued(), 1);
  // Its notice came at its end: closing it now adds none.
  midi->close();
  EXPECT_EQ(MusicNoticesQueued(), 0);
}

// The notice of a piece follows whatever ends it: another file opened over it, or a second play of it,
// posts its notice at once; the new piece's own notice comes at its end.
TEST_F(MidiSequencerTest, APieceReplacedWhileItsNoticeIsPendingGetsItThen) {
  const struct {
    const char* what;
    bool reopen;
  } cases[] = {{"another file opened over it", true}, {"played again", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAudioDevice device;
    auto midi = sequencer(device);
    ASSERT_TRUE(midi->open(tune) && midi->play());
    device.pull(22050);
    if (c.reopen) {
      ASSERT_TRUE(midi->open(tune));
    }
    EXPECT_EQ(MusicNoticesQueued(), c.reopen ? 1 : 0);
    ASSERT_TRUE(midi->play());
    EXPECT_EQ(MusicNoticesQueued(), c.reopen ? 0 : 1);
    EXPECT_TRUE(midi->playing());
    device.pull(44100 * 3);
    EXPECT_EQ(MusicNoticesQueued(), 1);
  }
}

TEST_F(MidiSequencerTest, WithoutADeviceTheSystemSequencerOpensNothing) {
  EXPECT_EQ(SystemAudioMixer(), nullptr);
  EXPECT_FALSE(SystemMidiSequencer().open(tune));
  EXPECT_FALSE(SystemMidiSequencer().playing());
}

}  // namespace
}  // namespace platform
