// The mixer and its rings on the fake device: cursors, two-piece locks, refills across the ring's
// end, volume and pan, resampling, summing and clipping, and writers racing the mixer thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/audio_device.h"
#include "support/temp_dir.h"

#include <SDL.h>

namespace platform {
namespace {

void Fill(SoundRing* ring, uint32_t offset, const std::vector<int16_t>& samples) {
  uint8_t *first = nullptr, *second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  ASSERT_TRUE(ring->lock(offset, uint32_t(samples.size() * 2), &first, &firstBytes, &second, &secondBytes));
  std::memcpy(first, samples.data(), firstBytes);
  if (secondBytes) std::memcpy(second, reinterpret_cast<const uint8_t*>(samples.data()) + firstBytes, secondBytes);
  ring->unlock();
}

TEST(AudioMixer, CursorsMoveWithTheSamplesTakenAndKeepOnePeriodApart) {
  FakeAudioDevice device(256);
  const struct { uint16_t channels; uint32_t frequency; uint32_t pulled; uint32_t play; uint32_t gap; } cases[] = {
      {2, 44100, 1000, 4000, 256 * 4},  // stereo at the output rate: 4 bytes a frame
      {1, 22050, 1000, 1000, 128 * 2},  // half the rate: half the frames
      {1, 22048, 4410, 4408, 128 * 2},  // the effects' own rate: 2204.8 frames, 2204 whole ones
  };
  for (const auto& c : cases) {
    SoundRing* ring = device.mixer().createRing({65536, c.channels, c.frequency});
    ASSERT_NE(ring, nullptr);
    ring->play(true);
    device.pull(c.pulled);
    uint32_t play = 0, write = 0;
    ring->currentPosition(&play, &write);
    EXPECT_EQ(play, c.play);
    EXPECT_EQ(write, (c.play + c.gap) % 65536);
    device.mixer().releaseRing(ring);
  }
}

TEST(AudioMixer, RejectsRingsItCannotPlay) {
  AudioMixer mixer;
  EXPECT_EQ(mixer.createRing({0, 1, 22050}), nullptr);
  EXPECT_EQ(mixer.createRing({1001, 2, 22050}), nullptr);
  EXPECT_EQ(mixer.createRing({4096, 3, 22050}), nullptr);
  EXPECT_EQ(mixer.createRing({4096, 1, 0}), nullptr);
  SoundRing* ring = mixer.createRing({4096, 1, 22050});
  ASSERT_NE(ring, nullptr);
  uint8_t *a, *b;
  uint32_t na, nb;
  EXPECT_FALSE(ring->lock(0, 4097, &a, &na, &b, &nb));
}

TEST(AudioMixer, LockAcrossTheEndComesInTwoPiecesAndPlaysInOrder) {
  FakeAudioDevice device(64);
  SoundRing* ring = device.mixer().createRing({4000, 2, 44100});  // 1000 frames
  std::vector<int16_t> ramp(2 * 300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 10 - 3000);
  uint8_t *first, *second;
  uint32_t firstBytes, secondBytes;
  ASSERT_TRUE(ring->lock(3600, 1200, &first, &firstBytes, &second, &secondBytes));
  EXPECT_EQ(firstBytes, 400u);
  EXPECT_EQ(secondBytes, 800u);
  ring->unlock();
  Fill(ring, 3600, ramp);
  ring->setPosition(3600);
  ring->play(true);
  const auto out = device.pull(300);
  EXPECT_EQ(out, ramp);
}

TEST(AudioMixer, VolumeAndPanInHundredthsOfADecibel) {
  const struct { int32_t volume, pan, master; double left, right; } cases[] = {
      {0, 0, 0, 10000, 10000},
      {-600, 0, 0, 5011.9, 5011.9},     // -6 dB
      {0, 2000, 0, 1000, 10000},        // right: the left 20 dB down
      {0, -2000, 0, 10000, 1000},
      {-2000, -600, -600, 501.19, 251.19},
      {-10000, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    FakeAudioDevice device;
    SoundRing* ring = device.mixer().createRing({4096, 1, 44100});
    Fill(ring, 0, std::vector<int16_t>(2048, 10000));
    ring->setVolume(c.volume);
    ring->setPan(c.pan);
    device.mixer().setMasterVolume(c.master);
    ring->play(true);
    const auto out = device.pull(100);
    EXPECT_NEAR(out[100], c.left, 0.6) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[101], c.right, 0.6) << c.volume << " " << c.pan;
  }
}

TEST(AudioMixer, ResamplesSumsAndClips) {
  FakeAudioDevice device;
  SoundRing* slow = device.mixer().createRing({8000, 1, 22050});
  std::vector<int16_t> steps(4000);
  for (size_t i = 0; i < steps.size(); ++i) steps[i] = int16_t(i * 4);
  Fill(slow, 0, steps);
  slow->play(true);
  auto out = device.pull(200);
  // Every other output frame falls between two input samples: the mean of both.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(out[2 * i], i * 2) << i;
  // A second full-scale ring pushes the sum past the 16-bit range: clipped.
  SoundRing* loud = device.mixer().createRing({4096, 2, 44100});
  Fill(loud, 0, std::vector<int16_t>(2048, 32700));
  loud->play(true);
  out = device.pull(10);
  EXPECT_EQ(out[0], 32767);
  Fill(loud, 0, std::vector<int16_t>(2048, -32768));
  slow->stop();
  Fill(slow, 0, std::vector<int16_t>(4000, -100));
  slow->play(true);
  out = device.pull(10);
  EXPECT_EQ(out[1], -32768);
  // A frequency change plays twice as fast; 0 restores the ring's own.
  slow->setFrequency(44100);
  EXPECT_EQ(slow->frequency(), 44100u);
  slow->setFrequency(0);
  EXPECT_EQ(slow->frequency(), 22050u);
}

TEST(AudioMixer, AFrameBetweenTwoSamplesRoundsHalvesToEven) {
  FakeAudioDevice device;
  SoundRing* slow = device.mixer().createRing({8000, 1, 22050});
  std::vector<int16_t> ramp(4000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i) - 3);
  Fill(slow, 0, ramp);
  slow->play(true);
  auto out = device.pull(12);
  // Samples -3, -2, ... at half the output rate: every other frame is a half, taken to the even side.
  const int16_t heard[12] = {-3, -2, -2, -2, -1, 0, 0, 0, 1, 2, 2, 2};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(out[2 * i], heard[i]) << i;
    EXPECT_EQ(out[2 * i + 1], heard[i]) << i;
  }
}

// A ring at the output's own rate, the music's case, is heard sample for sample: each scaled by its
// side's gain, summed with what else plays, clipped and rounded, across the ring's end in pulls of any
// size, once or looping.
TEST(AudioMixer, ARingAtTheOutputRateIsHeardSampleForSample) {
  const struct { uint16_t channels; bool looping; int32_t volume, pan; } cases[] = {
      {2, true, -10, 0}, {2, false, -600, 1500}, {1, true, 0, -2500}, {1, false, -1234, 0},
  };
  constexpr uint32_t kFrames = 1003;  // no whole number of the mixer's blocks
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, looping " << c.looping);
    FakeAudioDevice device(333);
    SoundRing* ring = device.mixer().createRing({kFrames * 2 * c.channels, c.channels, kAudioOutputRate});
    std::mt19937 random(c.channels * 7 + c.looping);
    std::vector<int16_t> samples(size_t(kFrames) * c.channels);
    for (int16_t& s : samples) s = int16_t(int(random() % 65536) - 32768);
    Fill(ring, 0, samples);
    ring->setVolume(c.volume);
    ring->setPan(c.pan);
    // A steady second ring, so that some sums pass the 16-bit range.
    SoundRing* steady = device.mixer().createRing({64, 2, kAudioOutputRate});
    Fill(steady, 0, std::vector<int16_t>(32, 12000));
    steady->play(true);
    ring->play(c.looping);
    std::vector<int16_t> heard;
    for (int pull = 0; pull < 7; ++pull) {
      const auto part = device.pull(333);
      heard.insert(heard.end(), part.begin(), part.end());
    }
    const float gain = AttenuationToGain(c.volume);
    const float sides[2] = {gain * (c.pan > 0 ? AttenuationToGain(-c.pan) : 1.0f),
                            gain * (c.pan < 0 ? AttenuationToGain(c.pan) : 1.0f)};
    size_t differing = 0;
    for (size_t frame = 0; frame < heard.size() / 2; ++frame) {
      for (int side = 0; side < 2; ++side) {
        float sum = 0.0f;
        if (c.looping || frame < kFrames) {
          sum = float(samples[(frame % kFrames) * c.channels + (c.channels == 2 ? side : 0)]) * sides[side];
        }
        sum += 12000.0f;
        const auto expected = int16_t(std::nearbyint(std::clamp(sum, -32768.0f, 32767.0f)));
        differing += heard[2 * frame + side] != expected;
      }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(ring->playing(), c.looping);
  }
}

TEST(AudioMixer, RingPlayedOnceStopsAtItsEnd) {
  FakeAudioDevice device;
  SoundRing* ring = device.mixer().createRing({400, 1, 44100});
  Fill(ring, 0, std::vector<int16_t>(200, 500));
  ring->play(false);
  const auto out = device.pull(300);
  EXPECT_EQ(out[2 * 199], 500);
  EXPECT_EQ(out[2 * 200], 0);
  EXPECT_FALSE(ring->playing());
}

// The effects' refill pattern: write from the mark to the play cursor, in two pieces across the end.
// A stream fed that way comes out whole, after the first gap, whatever the sizes of the device's pulls.
TEST(AudioMixer, RefillsAcrossTheRingEndLoseNothing) {
  for (uint32_t frequency : {44100u, 22050u}) {
    FakeAudioDevice device(128);
    SoundRing* ring = device.mixer().createRing({4096, 2, frequency});
    std::vector<int16_t> stream(2 * 20000);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = int16_t((i * 7919) % 20000 - 10000);
    size_t fed = 0;
    uint32_t mark = 0, play = 0;
    ring->currentPosition(&play, &mark);
    auto refill = [&] {
      ring->currentPosition(&play, nullptr);
      const uint32_t span = (play + 4096 - mark) % 4096;
      if (!span) return;
      std::vector<int16_t> piece(span / 2, 0);
      for (auto& s : piece) if (fed < stream.size()) s = stream[fed++];
      Fill(ring, mark, piece);
      mark = play;
    };
    refill();
    ring->play(true);
    std::vector<int16_t> heard;
    std::mt19937 random(4);
    while (heard.size() < stream.size() * (44100 / frequency) + 8000) {
      const auto out = device.pull(1 + random() % 300);
      heard.insert(heard.end(), out.begin(), out.end());
      refill();
    }
    // Skip the silence of the first gap (and, resampled, the frame between it and the stream); then every
    // sample of the stream in order.
    size_t start = 0;
    while (start + 1 < heard.size() && !(heard[start] == stream[0] && heard[start + 1] == stream[1])) start += 2;
    const size_t stepOut = 44100 / frequency;
    ASSERT_LT(start, 4000u);
    for (size_t i = 0; i < 2 * 15000; i += 2)
      ASSERT_EQ(heard[start + i * stepOut], stream[i]) << frequency << " " << i;
  }
}

TEST(AudioMixer, WritersRaceTheMixerThread) {
  AudioMixer mixer(44100, 256);
  std::atomic<bool> running{true};
  std::thread callback([&] {
    std::vector<int16_t> out(2 * 256);
    while (running) mixer.mix(out.data(), 256);
  });
  std::mt19937 random(9);
  for (int round = 0; round < 300; ++round) {
    SoundRing* ring = mixer.createRing({uint32_t(2048 + 4 * (random() % 512)), uint16_t(1 + random() % 2), uint32_t(8000 + random() % 40000)});
    ring->play(true);
    for (int n = 0; n < 5; ++n) {
      uint32_t play = 0, write = 0;
      ring->currentPosition(&play, &write);
      Fill(ring, write, std::vector<int16_t>(200, int16_t(random())));
      ring->setVolume(-int32_t(random() % 3000));
      ring->setPan(int32_t(random() % 4000) - 2000);
      ring->setFrequency(random() % 2 ? 0 : 11025);
    }
    mixer.releaseRing(ring);
  }
  running = false;
  callback.join();
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The real device on SDL's dummy driver: its callback takes samples, so a playing ring's cursor moves.
TEST(AudioDevice, OpensAndItsCallbackMovesTheCursors) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);  // headless, unless the run chose a driver
  if (!OpenAudioDevice()) GTEST_SKIP() << "no SDL audio driver";
  AudioMixer* mixer = SystemAudioMixer();
  ASSERT_NE(mixer, nullptr);
  SoundRing* ring = mixer->createRing({65536, 1, 22050});
  ring->play(true);
  uint32_t play = 0;
  for (int i = 0; i < 200 && play == 0; ++i) {
    SDL_Delay(10);
    ring->currentPosition(&play, nullptr);
  }
  EXPECT_GT(play, 0u);
  CloseAudioDevice();
  EXPECT_EQ(SystemAudioMixer(), nullptr);
}

// A variable of the environment set for one test and put back after it.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentValue() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What the device plays, as SDL's disk driver writes it to a file: a ramp played once, then again
// after the device has rested, comes out whole twice, each from the first frame of a period, with no
// period lost, played twice or mixed while nothing played.
TEST(AudioDevice, RestsAndWakesWithoutALostOrDoubledPeriod) {
  testsupport::TempDir dir;
  const std::string capture = dir.file("capture.raw");
  EnvironmentValue driver("SDL_AUDIODRIVER", "disk");
  EnvironmentValue file("SDL_DISKAUDIOFILE", capture);
  EnvironmentValue pace("SDL_DISKAUDIODELAY", "0");  // the periods as fast as the thread takes them
  if (!OpenAudioDevice()) GTEST_SKIP() << "no SDL disk audio driver";
  AudioMixer* mixer = SystemAudioMixer();
  const uint32_t period = mixer->periodFrames();
  const uint32_t frames = 3 * period + 700;
  SoundRing* ring = mixer->createRing({frames * 4, 2, kAudioOutputRate});
  ASSERT_NE(ring, nullptr);
  std::vector<int16_t> ramp(size_t(frames) * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    ramp[2 * i] = int16_t(i + 1);
    ramp[2 * i + 1] = int16_t(-int(i + 1));
  }
  Fill(ring, 0, ramp);
  auto captured = [&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(capture, error);
    return error ? uintmax_t(0) : size;
  };
  // Played out, then resting: the ring has stopped and the file has stopped growing.
  auto playAndRest = [&] {
    ring->setPosition(0);
    ring->play(false);
    for (int tries = 0; tries < 1000 && ring->playing(); ++tries) SDL_Delay(5);
    ASSERT_FALSE(ring->playing()) << "the ring did not play out";
    uintmax_t size = captured();
    for (int tries = 0; tries < 100; ++tries) {
      SDL_Delay(100);
      if (captured() == size) return;
      size = captured();
    }
    FAIL() << "the device kept writing periods while nothing played";
  };
  playAndRest();
  playAndRest();
  CloseAudioDevice();

  std::ifstream in(capture, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> heard(bytes.size() / 2);
  std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
  ASSERT_EQ(heard.size() % (2 * size_t(period)), 0u) << "a part of a period was written";
  // SDL writes silence while the device opens paused, which its thread may reach before the device
  // starts: whole periods of it before the first sound.
  size_t before = 0;
  while (before < heard.size() && heard[before] == 0) ++before;
  before = before / (2 * size_t(period)) * (2 * size_t(period));
  heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(before));
  // After each ramp only the rest of its last period, silent; closing ends the waits, and what the
  // thread mixes until it has stopped is silence too.
  const size_t tail = period - frames % period;
  std::vector<int16_t> expected;
  for (int pass = 0; pass < 2; ++pass) {
    expected.insert(expected.end(), ramp.begin(), ramp.end());
    expected.insert(expected.end(), 2 * tail, 0);
  }
  ASSERT_GE(heard.size(), expected.size());
  expected.resize(heard.size(), 0);
  // What was heard instead, in runs: "+1..6844 at 0" for a rising run from 1 at frame 0, "0 x1348" for
  // a silent one.
  std::string runs;
  for (size_t frame = 0, count = heard.size() / 2; frame < count && runs.size() < 2000;) {
    size_t end = frame + 1;
    if (heard[2 * frame] == 0) {
      while (end < count && heard[2 * end] == 0) ++end;
      runs += " 0 x" + std::to_string(end - frame);
    } else {
      while (end < count && heard[2 * end] == heard[2 * end - 2] + 1) ++end;
      runs += " +" + std::to_string(heard[2 * frame]) + ".." + std::to_string(heard[2 * end - 2]) + " at " +
              std::to_string(frame);
    }
    frame = end;
  }
  EXPECT_TRUE(heard == expected) << "the capture is not the ramp twice, each from a period's first frame:" << runs;
}

}  // namespace
}  // namespace platform
