#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {
// The cursor's step for a ring played at the output's rate: one whole frame.
constexpr uint64_t kWholeFrame = uint64_t(1) << 32;
}  // namespace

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
  if (step == kWholeFrame && (position & 0xFFFFFFFFu) == 0) {
    // A ring at the output's own rate (the music) stays on whole frames: each frame is its sample
    // exactly, as the blend below gives it, taken in runs up to the ring's end without the blend's
    // per-frame cursor arithmetic.
    uint32_t index = static_cast<uint32_t>(position >> 32);
    for (uint32_t i = 0; i < frames;) {
      const uint32_t run = std::min(frames - i, ringFrames - index);
      float* to = accumulator + 2 * size_t(i);
      if (channels_ == 1) {
        const int16_t* from = samples + index;
        for (uint32_t k = 0; k < run; ++k) {
          const float s = from[k];
          to[2 * k] += s * left;
          to[2 * k + 1] += s * right;
        }
      } else {
        const int16_t* from = samples + 2 * size_t(index);
        const size_t count = 2 * size_t(run);
        size_t k = 0;
#if defined(__SSE2__)
        // Four samples at once: the same products and sums as one at a time.
        const __m128 sides = _mm_setr_ps(left, right, left, right);
        for (; k + 8 <= count; k += 8) {
          const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
          const __m128 low = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(pair, pair), 16));
          const __m128 high = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(pair, pair), 16));
          _mm_storeu_ps(to + k, _mm_add_ps(_mm_loadu_ps(to + k), _mm_mul_ps(low, sides)));
          _mm_storeu_ps(to + k + 4, _mm_add_ps(_mm_loadu_ps(to + k + 4), _mm_mul_ps(high, sides)));
        }
#endif
        for (; k < count; ++k) to[k] += float(from[k]) * (k & 1 ? right : left);
      }
      i += run;
      index += run;
      if (index == ringFrames) {
        index = 0;
        if (!looping_) {
          // A ring played once stops at its end, its cursor back at the start.
          playing_ = false;
          break;
        }
      }
    }
    position_ = uint64_t(index) << 32;
    return;
  }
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
  const size_t count = accumulator_.size();
  const float* sum = accumulator_.data();
  size_t i = 0;
#if defined(__SSE2__)
  // Four samples at once, each as the loop below takes it: the bounds taken so that a sum that is not
  // a number stays one, and the low 16 bits of the whole number kept.
  const __m128 lowest = _mm_set1_ps(-32768.0f);
  const __m128 highest = _mm_set1_ps(32767.0f);
  const __m128 rounder = _mm_set1_ps(kRounder);
  auto roundFour = [&](const float* from) {
    const __m128 clipped = _mm_min_ps(highest, _mm_max_ps(lowest, _mm_loadu_ps(from)));
    const __m128i whole = _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(clipped, rounder), rounder));
    return _mm_srai_epi32(_mm_slli_epi32(whole, 16), 16);
  };
  for (; i + 8 <= count; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(roundFour(sum + i), roundFour(sum + i + 4)));
  }
#endif
  auto rounded = [](float value) {
    const float clipped = std::clamp(value, -32768.0f, 32767.0f);
    return static_cast<int16_t>(static_cast<int32_t>((clipped + kRounder) - kRounder));
  };
  for (; i < count; ++i) out[i] = rounded(sum[i]);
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
