// The sound effects ("soundidx.mul"/"sound.mul": a 40-byte header, then mono 16-bit PCM at 22048 Hz)
// and the digital music ("MUSIC\DIGITAL\CONFIG.TXT" and its MP3 tunes, encoded by lame when it is
// installed; without it the set has no digital music and every number falls back to MIDI).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

constexpr int kSoundRecords = 1488;
constexpr uint32_t kSoundSampleRate = 22048;
// A loop that sounds at one level throughout, and a full-scale tone only it reaches.
constexpr int kSampleAmbientSound = 43;
constexpr int kSampleTestToneSound = 1487;
// The music numbers the configuration lists: the theme, the creation theme, a town, the combat themes.
constexpr int kSampleTownMusic = 11;
std::vector<int> SampleDigitalMusicNumbers();

// One sound record's bytes: the header, then the samples.
std::vector<uint8_t> SoundRecord(const std::vector<int16_t>& samples);
// Samples of a tone of `hz` for `seconds` with a peak at `levelDb` dBFS, faded in and out over 5 ms.
std::vector<int16_t> ToneSamples(double hz, double seconds, double levelDb, int rate = kSoundSampleRate);

bool WriteSampleSounds(const std::string& folder);
// The configuration text and one MP3 per listed number; true without writing tunes when lame is missing.
bool WriteSampleDigitalMusic(const std::string& folder);

}  // namespace datagen
