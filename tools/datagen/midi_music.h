// The MIDI music under "music\": a small tune under each of the music table's 57 names, and the
// standard MIDI file writer that makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct MidiNote {
  int key = 60;       // MIDI key, 60 = middle C
  int velocity = 100;
  int ticks = 96;     // length in ticks; the tunes count 96 ticks to the beat
};

// A format-0 standard MIDI file: tempo `beatsPerMinute`, one General MIDI `program` on channel 0,
// the notes one after another, then the end of the track.
std::vector<uint8_t> MidiTune(int program, const std::vector<MidiNote>& notes, int beatsPerMinute = 120);

// The file names of music numbers 0 to 56 (several numbers share a file).
const std::vector<std::string>& SampleMidiNames();

// One tune per distinct name under folder/MUSIC/, each a few seconds long.
bool WriteSampleMidiMusic(const std::string& folder);

}  // namespace datagen
