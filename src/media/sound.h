// Sound effects: eight streaming channels fed from the mapped "sound.mul", placed in stereo and
// softened by their distance from the player, and one ambient loop that cross-fades when the server
// changes it. The channels' rings live in the platform mixer, which the music player shares.
#pragma once

#include <cstdint>

namespace platform {
class AudioMixer;
class SoundRing;
}  // namespace platform

constexpr int kSoundCount = 1488;
constexpr int kSoundChannelCount = 8;
constexpr int32_t kFreeSoundChannel = 0xFFFF;
constexpr uint32_t kSoundRingBytes = 0x10000;
constexpr uint32_t kSoundFrequency = 22048;
// Rows of the sound index and data pair in the data-file table.
constexpr int kSoundIndexRow = 7;
constexpr int kSoundDataRow = 8;

struct SoundChannel {
  platform::SoundRing* buffer = nullptr;
  const uint8_t* data = nullptr;
  uint32_t position = 0;
  uint32_t length = 0;
  int32_t soundId = 0;
  uint32_t silenceWritten = 0;
  uint32_t writeMark = 0;
  int32_t looping = 0;
  float master = 1.0f;

  void start(int id, int pan, int level, bool loop, uint32_t frequency);
  void refill();
  void fill(uint8_t* piece, uint32_t bytes);
  void service();
  void release();
};

struct AmbientLoop {
  uint16_t soundId = 0;
  int channel = -1;
  int level = 0;
};

extern SoundChannel g_soundChannels[kSoundChannelCount];
extern bool g_soundOn;
extern uint8_t g_soundMasterVolume;
extern AmbientLoop g_ambientLoop;
extern AmbientLoop g_fadingLoop;

void InitSoundGlobals();
// Releases the channels and closes the device (exit-time teardown).
void ShutdownSound();
// Opens the sound device and makes the channels; without a device the run stays silent.
void InitDirectSound();
// The same on a mixer the caller owns (tests drive a fake device); null leaves sound off.
void InitSoundOnMixer(platform::AudioMixer* mixer);
// The mixer the channels play on, null when there is no sound device.
platform::AudioMixer* GetSoundMixer();

// Returns the channel 0..7 that plays the sound, or -1. `loop` repeats it; pitchPercent varies its
// frequency at random by up to that share; a sound already on a channel is not started twice unless
// allowDuplicate is set.
int PlaySoundEffect(int soundId, int pan, int level, int loop, int pitchPercent, int allowDuplicate);
// The same with pan and level from the map position relative to the player (z is not used).
int PlaySoundAt(int soundId, int x, int y, int z, float levelScale, int loop, int pitchPercent, int allowDuplicate);
// Fades the current ambient loop out and the new one in; 0 or 0xFFFF is no loop.
void SetAmbientSound(int soundId);
// Refills every channel, frees the ended ones and steps the ambient fades.
void UpdateSoundChannels();
// True while an ambient loop fades in or out: the fades advance once per UpdateSoundChannels call.
bool SoundFadesStepping();
// The switch and master volume (0..255) behind "Sound" and "SoundVol".
void SwitchSoundEffects(bool on);
void ApplySoundVolume(int volume);
// A level (0 full .. -2500) at a master factor 0..1, in hundredths of a decibel.
int VolumeToAttenuation(int level, float master);
