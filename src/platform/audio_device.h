// The sound output device: 16-bit stereo at 44.1 kHz through SDL, its samples made by the mixer in
// SDL's audio callback. While nothing plays (no ring playing, no source sounding) the device rests:
// its thread waits in the callback until a sound starts, holding SDL's lock of the device, so a call
// here that takes that lock (closing, pausing) releases the wait first. Headless runs use SDL's
// dummy or disk driver; tests use the fake device, whose cursors move only when the test pulls
// samples.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio_mixer.h"

namespace platform {

// Opens the device and starts it; false (and no sound for the run) when SDL has no audio. Shows no box.
bool OpenAudioDevice();
void CloseAudioDevice();
// The open device's mixer, or null.
AudioMixer* SystemAudioMixer();

// A device driven by hand: each pull mixes that many frames, as one callback of the real device would.
class FakeAudioDevice {
 public:
  explicit FakeAudioDevice(uint32_t periodFrames = 512) : mixer_(kAudioOutputRate, periodFrames) {}
  AudioMixer& mixer() { return mixer_; }
  std::vector<int16_t> pull(uint32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    mixer_.mix(out.data(), frames);
    return out;
  }

 private:
  AudioMixer mixer_;
};

}  // namespace platform
