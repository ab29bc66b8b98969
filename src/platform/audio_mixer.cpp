#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

float AttenuationToGain(int32_t hundredths) {
  if (hundredths >= 0) return 1.0f;
  if (hundredths <= kSilentVolume) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

SoundRing::SoundRing(const SoundRingFormat& format, AudioMixer& mixer)
    : mixer_(mixer),
      data_(format.bytes, 0),
      channels_(format.channels),
      ownFrequency_(format.frequency),
      frequency_(format.frequency) {}

void SoundRing::currentPosition(uint32_t* play, uint32_t* write) const {
  const uint32_t frames = bytes() / frameBytes();
  const uint32_t playFrame = static_cast<uint32_t>(position_.load() >> 32) % frames;
  // One device period at this ring's frequency, at least a frame and less than the ring.
  uint64_t gap = (uint64_t(mixer_.periodFrames()) * frequency_ + mixer_.outputRate() - 1) / mixer_.outputRate();
  gap = std::clamp<uint64_t>(gap, 1, frames - 1 > 0 ? frames - 1 : 1);
  if (play) *play = playFrame * frameBytes();
  if (write) *write = static_cast<uint32_t>((playFrame + gap) % frames) * frameBytes();
}

bool SoundRing::lock(uint32_t offset, uint32_t count, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                     uint32_t* secondBytes) {
  if (count > bytes() || bytes() == 0) return false;
  mutex_.lock();
  offset %= bytes();
  const uint32_t head = std::min(count, bytes() - offset);
  *first = data_.data() + offset;
  *firstBytes = head;
  if (second) *second = count > head ? data_.data() : nullptr;
  if (secondBytes) *secondBytes = count - head;
  return true;
}

void SoundRing::unlock() { mutex_.unlock(); }

void SoundRing::play(bool looping) {
  looping_ = looping;
  playing_ = true;
  mixer_.wake();
}

void SoundRing::stop() { playing_ = false; }

void SoundRing::setVolume(int32_t volume) { volume_ = std::clamp(volume, kSilentVolume, 0); }

void SoundRing::setPan(int32_t pan) { pan_ = std::clamp(pan, -10000, 10000); }

void SoundRing::setFrequency(uint32_t frequency) {
  frequency_ = frequency == 0 ? ownFrequency_ : std::clamp<uint32_t>(frequency, 100, 200000);
}

void SoundRing::setPosition(uint32_t byte) {
  const uint32_t frames = bytes() / frameBytes();
  position_ = uint64_t((byte / frameBytes()) % frames) << 32;
}

void SoundRing::mixInto(float* accumulator, uint32_t frames, float masterGain) {
  if (!playing_) return;
  const float gain = AttenuationToGain(volume_) * masterGain;
  const int32_t pan = pan_;
  const float left = gain * (pan > 0 ? AttenuationToGain(-pan) : 1.0f);
  const float right = gain * (pan < 0 ? AttenuationToGain(pan) : 1.0f);
  const uint64_t step = (uint64_t(frequency_) << 32) / mixer_.outputRate();
  std::lock_guard<std::mutex> guard(mutex_);
  const uint32_t ringFrames = bytes() / frameBytes();
  const uint64_t wrap = uint64_t(ringFrames) << 32;
  const int16_t* samples = reinterpret_cast<const int16_t*>(data_.data());
  uint64_t position = position_.load();
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t index = static_cast<uint32_t>(position >> 32);
    uint32_t next = index + 1;
    if (next == ringFrames) next = looping_ ? 0 : index;
    const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    if (channels_ == 1) {
      const float s = samples[index] + (samples[next] - samples[index]) * fraction;
      accumulator[2 * i] += s * left;
      accumulator[2 * i + 1] += s * right;
    } else {
      const float l = samples[2 * index] + (samples[2 * next] - samples[2 * index]) * fraction;
      const float r = samples[2 * index + 1] + (samples[2 * next + 1] - samples[2 * index + 1]) * fraction;
      accumulator[2 * i] += l * left;
      accumulator[2 * i + 1] += r * right;
    }
    position += step;
    if (position >= wrap) {
      if (!looping_) {
        // A ring played once stops at its end, its cursor back at the start.
        position = 0;
        playing_ = false;
        break;
      }
      position -= wrap;
    }
  }
  position_ = position;
}

AudioMixer::AudioMixer(uint32_t outputRate, uint32_t periodFrames)
    : outputRate_(outputRate ? outputRate : kAudioOutputRate), periodFrames_(std::max<uint32_t>(periodFrames, 1)) {}

AudioMixer::~AudioMixer() = default;

SoundRing* AudioMixer::createRing(const SoundRingFormat& format) {
  if (format.channels < 1 || format.channels > 2 || format.frequency < 100 || format.frequency > 200000) return nullptr;
  const uint32_t frameBytes = 2u * format.channels;
  if (format.bytes < 2 * frameBytes || format.bytes % frameBytes) return nullptr;
  std::unique_ptr<SoundRing> ring(new SoundRing(format, *this));
  SoundRing* raw = ring.get();
  std::lock_guard<std::mutex> guard(ringsMutex_);
  rings_.push_back(std::move(ring));
  return raw;
}

void AudioMixer::releaseRing(SoundRing* ring) {
  std::lock_guard<std::mutex> guard(ringsMutex_);
  rings_.erase(std::remove_if(rings_.begin(), rings_.end(), [ring](const auto& r) { return r.get() == ring; }),
               rings_.end());
}

void AudioMixer::addSource(AudioSource* source) {
  {
    std::lock_guard<std::mutex> guard(ringsMutex_);
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
  }
  wake();
}

void AudioMixer::removeSource(AudioSource* source) {
  std::lock_guard<std::mutex> guard(ringsMutex_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioMixer::setMasterVolume(int32_t volume) { masterVolume_ = std::clamp(volume, kSilentVolume, 0); }

void AudioMixer::mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> guard(ringsMutex_);
  accumulator_.assign(size_t(frames) * 2, 0.0f);
  const float master = AttenuationToGain(masterVolume_);
  for (const auto& ring : rings_) ring->mixInto(accumulator_.data(), frames, master);
  for (AudioSource* source : sources_) source->mixInto(accumulator_.data(), frames, master);
  // Rounded to the nearest, a half to the even one, as the default rounding mode does: adding and
  // taking away 1.5 * 2^23 leaves a float within the 16-bit range rounded so, in instructions the
  // loop can run several samples wide, where a call to the maths library for each sample could not.
  constexpr float kRounder = 12582912.0f;
  for (size_t i = 0; i < accumulator_.size(); ++i) {
    const float clipped = std::clamp(accumulator_[i], -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(static_cast<int32_t>((clipped + kRounder) - kRounder));
  }
}

bool AudioMixer::audible() {
  std::lock_guard<std::mutex> guard(ringsMutex_);
  for (const auto& ring : rings_) {
    if (ring->playing()) return true;
  }
  for (const AudioSource* source : sources_) {
    if (source->sounding()) return true;
  }
  return false;
}

void AudioMixer::waitUntilAudible() {
  std::unique_lock<std::mutex> hold(restMutex_);
  restCondition_.wait(hold, [this] { return waitsReleased_ || audible(); });
}

void AudioMixer::wake() {
  // Taken and left before the notice: a waiter between its test and its wait cannot miss it.
  { std::lock_guard<std::mutex> hold(restMutex_); }
  restCondition_.notify_all();
}

void AudioMixer::releaseWaits() {
  {
    std::lock_guard<std::mutex> hold(restMutex_);
    waitsReleased_ = true;
  }
  restCondition_.notify_all();
}

}  // namespace platform
