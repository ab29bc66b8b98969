// The software mixer behind the sound device: streaming rings of 16-bit PCM (one or two channels, each
// at its own frequency) read at a play cursor, resampled, scaled by volume and pan in hundredths of a
// decibel, summed and clipped into 16-bit stereo. It needs no SDL: the device's callback drives it,
// and tests drive it by hand.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

constexpr uint32_t kAudioOutputRate = 44100;
// Volumes and pans are hundredths of a decibel: volume 0 is full, -10000 silence; a pan below 0 lowers
// the right channel by its size, above 0 the left.
constexpr int32_t kSilentVolume = -10000;

struct SoundRingFormat {
  uint32_t bytes = 0;      // a multiple of the frame size
  uint16_t channels = 1;   // 1 or 2
  uint32_t frequency = 0;  // sample frames per second
};

class AudioMixer;

// A producer the mixer asks for samples on its own thread, e.g. a synthesizer: it adds `frames`
// stereo frames (interleaved, in 16-bit units) scaled by `masterGain` to the accumulator.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void mixInto(float* accumulator, uint32_t frames, float masterGain) = 0;
  // Whether the next mix may add anything. A source that falls silent lets the device rest; one that
  // has sound again calls AudioMixer::wake.
  virtual bool sounding() const { return true; }
};

// One streaming ring. Writers lock a span (which may come back as two pieces across the ring's end),
// copy and unlock; the mixer waits only while such a copy runs.
class SoundRing {
 public:
  uint32_t bytes() const { return static_cast<uint32_t>(data_.size()); }
  uint16_t channels() const { return channels_; }
  uint32_t frameBytes() const { return 2u * channels_; }

  // The play cursor is the byte the mixer takes next; the write cursor lies one device period ahead,
  // the first byte a writer may still change for it to be heard on time.
  void currentPosition(uint32_t* play, uint32_t* write) const;
  // Locks `count` bytes from `offset` (both taken modulo the ring). False for a count above the ring.
  bool lock(uint32_t offset, uint32_t count, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
            uint32_t* secondBytes);
  void unlock();

  // Starting a ring wakes a resting device.
  void play(bool looping);
  void stop();
  bool playing() const { return playing_; }
  bool looping() const { return looping_; }
  void setVolume(int32_t volume);
  int32_t volume() const { return volume_; }
  void setPan(int32_t pan);
  int32_t pan() const { return pan_; }
  // 0 restores the ring's own frequency.
  void setFrequency(uint32_t frequency);
  uint32_t frequency() const { return frequency_; }
  // Moves the play cursor (a multiple of the frame size below the ring's size).
  void setPosition(uint32_t byte);

 private:
  friend class AudioMixer;
  SoundRing(const SoundRingFormat& format, AudioMixer& mixer);
  void mixInto(float* accumulator, uint32_t frames, float masterGain);

  AudioMixer& mixer_;
  std::mutex mutex_;
  std::vector<uint8_t> data_;
  uint16_t channels_;
  uint32_t ownFrequency_;
  std::atomic<uint32_t> frequency_;
  std::atomic<int32_t> volume_{0};
  std::atomic<int32_t> pan_{0};
  std::atomic<bool> playing_{false};
  std::atomic<bool> looping_{false};
  // Read position in sample frames, 32.32 fixed point.
  std::atomic<uint64_t> position_{0};
};

class AudioMixer {
 public:
  explicit AudioMixer(uint32_t outputRate = kAudioOutputRate, uint32_t periodFrames = 512);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // A ring cleared to silence, stopped; null for a size that is 0 or not whole frames, a channel count
  // other than 1 or 2, or a frequency outside 100 to 200000.
  SoundRing* createRing(const SoundRingFormat& format);
  void releaseRing(SoundRing* ring);
  // Sources are mixed after the rings until removed; removal waits for a mix in progress.
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);

  // The volume of the whole output (the primary buffer's), hundredths of a decibel.
  void setMasterVolume(int32_t volume);
  int32_t masterVolume() const { return masterVolume_; }

  // Mixes `frames` stereo sample frames into `out` (interleaved left, right) and advances every
  // playing ring's cursor.
  void mix(int16_t* out, uint32_t frames);

  // Whether a mix can be heard: a ring plays or a source sounds.
  bool audible();
  // The device's thread, before each mix: while nothing is audible it waits (mixing no periods of
  // silence) until a ring starts, a source is added or wakes it, or the waits are released.
  void waitUntilAudible();
  // Ends a wait in progress when something has become audible (any thread).
  void wake();
  // Ends every wait, now and later: the device is closing.
  void releaseWaits();

  uint32_t outputRate() const { return outputRate_; }
  uint32_t periodFrames() const { return periodFrames_; }

 private:
  uint32_t outputRate_;
  uint32_t periodFrames_;
  std::atomic<int32_t> masterVolume_{0};
  std::mutex ringsMutex_;
  std::vector<std::unique_ptr<SoundRing>> rings_;
  std::vector<AudioSource*> sources_;
  std::vector<float> accumulator_;
  // Taken before ringsMutex_ when both are held.
  std::mutex restMutex_;
  std::condition_variable restCondition_;
  bool waitsReleased_ = false;
};

// Amplitude of a level in hundredths of a decibel (0 and above: 1; -10000 and below: 0).
float AttenuationToGain(int32_t hundredths);

}  // namespace platform
