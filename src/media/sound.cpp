/*
 * Plays sound effects and one cross-fading ambient loop on a fixed set of channels, each streaming
 * PCM from the mapped data file into its own mixer ring. PlaySoundAt turns a map position into
 * level and pan, and PlaySoundEffect picks a channel and starts it. After that UpdateSoundChannels
 * must be called regularly: it refills the rings, frees channels that have run out and moves the
 * loop fades one step. InitSoundGlobals comes before InitSoundOnMixer; without a mixer no sound
 * plays.
 */
#include "media/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/random.h"
#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "settings/audio_settings.h"
#include "view/cursor.h"
#include "world/terrain.h"
#include "world/world_objects.h"

SoundChannel g_soundChannels[kSoundChannelCount];
bool g_soundOn = true;
uint8_t g_soundMasterVolume = 255;
// A loop's channel is -1 when it has none; its id may still be set, for example when chosen while
// sound was off.
AmbientLoop g_ambientLoop;
AmbientLoop g_fadingLoop;

namespace {

constexpr uint32_t kSoundHeaderBytes = 40;
constexpr int kLowestLevel = -2500;
constexpr int kAmbientTopLevel = -2200;
constexpr int kFadeStep = 20;
constexpr int kClearedFadeLevel = -10000;

// The mixer plays the channels; null when there is no sound device (the "primary buffer" is missing).
platform::AudioMixer* g_mixer = nullptr;
bool g_ownsDevice = false;

bool HasLoop(uint16_t id) { return id != 0 && id != 0xFFFF; }

// The sound's PCM inside the mapped data file, or null when it is absent or holds no samples.
const uint8_t* FetchSound(int id, uint32_t* pcmBytes) {
  uint32_t length = 0;
  uint32_t extra = 0;
  const uint8_t* entry = GetIndexedData(kSoundIndexRow, kSoundDataRow, id, &length, &extra);
  // The part after the 40 header bytes is cut to an even count: 45 bytes give 4 of PCM, 41 give
  // none.
  if (entry == nullptr || length <= kSoundHeaderBytes) return nullptr;
  *pcmBytes = (length - kSoundHeaderBytes) & ~1u;
  return *pcmBytes ? entry + kSoundHeaderBytes : nullptr;
}

void ApplyMasterToChannels() {
  for (SoundChannel& channel : g_soundChannels) {
    if (channel.buffer == nullptr) continue;
    channel.master = g_soundMasterVolume / 255.0f;
    channel.buffer->setVolume(VolumeToAttenuation(channel.buffer->volume(), channel.master));
  }
}

void StopAndFree(int index) {
  SoundChannel& channel = g_soundChannels[index];
  if (channel.buffer) channel.buffer->stop();
  channel.release();
}

// Each call moves a level by 20. A loop at the top level of -2200 reaches -2500 after 15 steps,
// where its channel is stopped and freed; a new one climbs to the top in as many.
void StepFades() {
  if (g_fadingLoop.channel >= 0) {
    g_fadingLoop.level -= kFadeStep;
    if (g_fadingLoop.level > kLowestLevel) {
      SoundChannel& channel = g_soundChannels[g_fadingLoop.channel];
      channel.buffer->setVolume(VolumeToAttenuation(g_fadingLoop.level, channel.master));
    } else {
      StopAndFree(g_fadingLoop.channel);
      g_fadingLoop = {0, -1, kClearedFadeLevel};
    }
  }
  if (g_ambientLoop.channel >= 0) {
    g_ambientLoop.level = std::min(g_ambientLoop.level + kFadeStep, kAmbientTopLevel);
    SoundChannel& channel = g_soundChannels[g_ambientLoop.channel];
    channel.buffer->setVolume(VolumeToAttenuation(g_ambientLoop.level, channel.master));
  }
}

}  // namespace

// Scales loudness linearly between -2500 and 0. Level 0 at master 1.0 gives 0, level -1250 at
// master 0.5 gives about -1875, and level -2500 stays -2500 whatever the master.
int VolumeToAttenuation(int level, float master) {
  return static_cast<int>(-2500.0 * (1.0 - master * (1.0 + level * 0.0004)));
}

void SoundChannel::release() {
  soundId = kFreeSoundChannel;
  data = nullptr;
  length = position = silenceWritten = 0;
  looping = 0;
}

void SoundChannel::start(int id, int pan, int level, bool loop, uint32_t frequency) {
  if (id < 0 || id == kFreeSoundChannel || buffer == nullptr) return;
  uint32_t pcmBytes = 0;
  const uint8_t* pcm = FetchSound(id, &pcmBytes);
  if (pcm == nullptr) return;
  soundId = id;
  data = pcm;
  length = pcmBytes;
  position = 0;
  silenceWritten = 0;
  BeginAudioBusy();
  const bool wasPlaying = buffer->playing();
  looping = loop ? 1 : 0;
  buffer->setPan(pan);
  buffer->setVolume(VolumeToAttenuation(level, master));
  buffer->setFrequency(frequency);
  // From the write cursor around to the play cursor: playback starts after only the gap between them.
  buffer->currentPosition(nullptr, &writeMark);
  refill();
  if (!wasPlaying) buffer->play(true);
  EndAudioBusy();
}

// A looping sound needs a length above 0, or the wrap to position 0 would repeat for ever; refill
// checks that. With 100 bytes left of a sound that doesn't loop, a 300-byte piece gets 100 of
// sound and 200 of silence, which service counts on.
void SoundChannel::fill(uint8_t* piece, uint32_t bytes) {
  while (bytes > 0) {
    if (position == length) {
      if (looping) {
        position = 0;
        continue;
      }
      std::memset(piece, 0, bytes);
      silenceWritten += bytes;
      return;
    }
    const uint32_t n = std::min(length - position, bytes);
    std::memcpy(piece, data + position, n);
    position += n;
    piece += n;
    bytes -= n;
  }
}

void SoundChannel::refill() {
  if (data == nullptr || length == 0) return;
  uint32_t play = 0;
  buffer->currentPosition(&play, nullptr);
  // The span runs from the mark forward to the play cursor, wrapping at the ring's end: mark 1000
  // and play 200 give the ring size less 800. Equal values mean nothing to write, not a whole
  // ring.
  const uint32_t span = play >= writeMark ? play - writeMark : play + kSoundRingBytes - writeMark;
  if (span == 0) return;
  uint8_t* first = nullptr;
  uint8_t* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  if (!buffer->lock(writeMark, span, &first, &firstBytes, &second, &secondBytes)) return;
  fill(first, firstBytes);
  if (second) fill(second, secondBytes);
  writeMark = play;
  buffer->unlock();
}

void SoundChannel::service() {
  if (soundId == kFreeSoundChannel || buffer == nullptr) return;
  BeginAudioBusy();
  const bool holdsSound = data != nullptr && length != 0;
  if (holdsSound && !buffer->playing()) buffer->play(true);
  refill();
  // A whole ring of silence behind the sound means its last sample has been heard. The free
  // channel's ring, silent all through, stops: with none playing the sound device rests.
  if (silenceWritten >= kSoundRingBytes || !holdsSound) {
    // A looping sound writes no silence, so it doesn't end here; StepFades or a new sound on its
    // channel ends it.
    release();
    buffer->setFrequency(0);
    buffer->stop();
  }
  EndAudioBusy();
}

void InitSoundGlobals() {
  g_soundOn = g_soundEnabled != 0;
  g_soundMasterVolume = static_cast<uint8_t>(std::clamp(g_soundVolume, 0, 255));
  // This forgets ring pointers without releasing them, so it must not run while the channels hold
  // rings.
  for (SoundChannel& channel : g_soundChannels) channel = SoundChannel{};
  g_ambientLoop = {0, -1, 0};
  g_fadingLoop = {0, -1, 0};
}

void InitSoundOnMixer(platform::AudioMixer* mixer) {
  g_mixer = mixer;
  if (mixer == nullptr) return;
  const platform::SoundRingFormat format{kSoundRingBytes, 1, kSoundFrequency};
  // The rings, silent, stay stopped until a sound starts on one (a playing ring keeps the sound
  // device awake); a new channel holds 0 and no data, and its first service marks it free.
  for (SoundChannel& channel : g_soundChannels) {
    channel = SoundChannel{};
    channel.buffer = mixer->createRing(format);
  }
  if (g_soundOn) ApplyMasterToChannels();
}

void InitDirectSound() {
  g_ownsDevice = platform::OpenAudioDevice();
  if (!g_ownsDevice) std::fputs("KZ: no sound device found; playing without sound.\n", stderr);
  InitSoundOnMixer(g_ownsDevice ? platform::SystemAudioMixer() : nullptr);
}

platform::AudioMixer* GetSoundMixer() { return g_mixer; }

void ShutdownSound() {
  if (g_mixer == nullptr) return;
  for (SoundChannel& channel : g_soundChannels) {
    if (channel.buffer) g_mixer->releaseRing(channel.buffer);
    channel = SoundChannel{};
  }
  g_mixer = nullptr;
  if (g_ownsDevice) platform::CloseAudioDevice();
  g_ownsDevice = false;
}

int PlaySoundEffect(int soundId, int pan, int level, int loop, int pitchPercent, int allowDuplicate) {
  if (g_soundDefs != nullptr && soundId >= 0 && soundId <= 0xFFFF &&
      g_soundDefs->contains(static_cast<uint16_t>(soundId))) {
    soundId = g_soundDefs->translate(static_cast<uint16_t>(soundId), 0);
  }
  if (!g_soundOn || soundId < 0 || soundId >= kSoundCount || g_mixer == nullptr) return -1;
  if (!allowDuplicate) {
    for (int i = 0; i < kSoundChannelCount; ++i) {
      // The running sound is not restarted, and its pan, level and loop flag stay as they were.
      if (g_soundChannels[i].soundId == soundId) return i;
    }
  }
  int chosen = -1;
  for (int i = 0; i < kSoundChannelCount && chosen < 0; ++i) {
    if (g_soundChannels[i].soundId == kFreeSoundChannel) chosen = i;
  }
  // With no channel free the quietest gives way, except the ambient loop's. Ties go to the higher
  // index: volumes -500, -1200, -1200 pick the third.
  if (chosen < 0) {
    int quietest = 1;
    for (int i = 0; i < kSoundChannelCount; ++i) {
      if (i == g_ambientLoop.channel || g_soundChannels[i].buffer == nullptr) continue;
      const int volume = g_soundChannels[i].buffer->volume();
      if (chosen < 0 || volume <= quietest) {
        chosen = i;
        quietest = volume;
      }
    }
  }
  if (chosen < 0) return -1;
  uint32_t pcmBytes = 0;
  // Checked before the chosen channel is touched, so a sound without data doesn't cut off the one
  // playing there.
  if (FetchSound(soundId, &pcmBytes) == nullptr) return -1;
  uint32_t frequency = 0;
  if (pitchPercent > 0) {
    // The remainder stays below pitchPercent: 10 shifts the frequency by 0 to 9 percent, up or
    // down at random.
    const int delta = static_cast<int>(KzRand() % pitchPercent * 0.01 * kSoundFrequency);
    frequency = (KzRand() & 1) ? kSoundFrequency + delta : kSoundFrequency - delta;
  }
  // Otherwise StepFades would go on fading the new sound and then stop it.
  if (chosen == g_fadingLoop.channel) g_fadingLoop.channel = -1;
  if (chosen == g_ambientLoop.channel) g_ambientLoop.channel = -1;
  g_soundChannels[chosen].start(soundId, pan, level, loop != 0, frequency);
  return chosen;
}

int PlaySoundAt(int soundId, int x, int y, int, float levelScale, int loop, int pitchPercent, int allowDuplicate) {
  // Without a player the sound is heard as if on the player's own tile.
  const int px = g_player ? g_player->x : x;
  const int py = g_player ? g_player->y : y;
  const int distance = g_player ? WrapDistance({x, y, 0}, {px, py, 0}) : 0;
  // The level falls over 18 tiles: distance 9 at levelScale 1 gives -1250, and from 18 on it is
  // -2500.
  const int level = static_cast<int>(-2500.0 * std::min(distance / 18.0, 1.0) * levelScale);
  const double side = std::clamp(((x - y) - (px - py)) * 0.5 / 18.0, -1.0, 1.0);
  int pan = static_cast<int>(side * 2500.0);
  if (g_reverseSpeakers) pan = -pan;
  return PlaySoundEffect(soundId, pan, level, loop, pitchPercent, allowDuplicate);
}

void SetAmbientSound(int soundId) {
  const uint16_t id = static_cast<uint16_t>(soundId);
  if (id == g_ambientLoop.soundId) return;
  // Going back to the loop still fading out swaps the two, so both carry on from their present
  // levels and nothing restarts.
  if (id == g_fadingLoop.soundId && HasLoop(id) && g_fadingLoop.channel >= 0) {
    std::swap(g_ambientLoop, g_fadingLoop);
    return;
  }
  // A loop still fading out when the next change comes would otherwise play on for ever, unreferenced.
  if (g_fadingLoop.channel >= 0 && g_mixer) StopAndFree(g_fadingLoop.channel);
  g_fadingLoop = g_ambientLoop;
  g_ambientLoop = {id, -1, kLowestLevel};
  if (!HasLoop(id)) return;
  g_ambientLoop.channel = PlaySoundEffect(id, 0, kLowestLevel, true, 0, false);
  // Two ids may translate to one sound; the duplicate search then returns the channel just handed
  // to the fading loop. Clearing that entry keeps StepFades from stopping the channel the new loop
  // uses.
  if (g_ambientLoop.channel >= 0 && g_ambientLoop.channel == g_fadingLoop.channel) {
    g_fadingLoop = {0, -1, kClearedFadeLevel};
  }
}

void UpdateSoundChannels() {
  if (g_mixer == nullptr) return;
  if (!g_soundOn) return;
  for (SoundChannel& channel : g_soundChannels) channel.service();
  // Fades advance per call, not by elapsed time, so their speed depends on how often this runs.
  StepFades();
}

bool SoundFadesStepping() {
  if (g_mixer == nullptr || !g_soundOn) return false;
  return g_fadingLoop.channel >= 0 || (g_ambientLoop.channel >= 0 && g_ambientLoop.level < kAmbientTopLevel);
}

void SwitchSoundEffects(bool on) {
  g_soundOn = on;
  if (on) {
    if (g_mixer) ApplyMasterToChannels();
    // Only a loop that got no channel needs starting here; one that kept its channel is resumed by
    // service.
    if (HasLoop(g_ambientLoop.soundId) && g_ambientLoop.channel == -1) {
      g_ambientLoop.channel = PlaySoundEffect(g_ambientLoop.soundId, 0, g_ambientLoop.level, true, 0, false);
    }
    return;
  }
  const int fadingChannel = g_fadingLoop.channel;
  g_fadingLoop = {0, -1, kClearedFadeLevel};
  if (g_mixer && fadingChannel >= 0) StopAndFree(fadingChannel);
  // The loop fades in from the bottom once sound is back on.
  g_ambientLoop.level = kLowestLevel;
  if (g_mixer == nullptr) return;
  // The channels keep their sounds; their next service starts them again where they were.
  for (SoundChannel& channel : g_soundChannels) {
    if (channel.buffer) channel.buffer->stop();
  }
}

void ApplySoundVolume(int volume) {
  g_soundMasterVolume = static_cast<uint8_t>(std::clamp(volume, 0, 255));
  if (g_mixer) ApplyMasterToChannels();
}
