/*
 * Builds small single-track MIDI files in memory and writes one for each distinct name in a fixed
 * list. WriteSampleMidiMusic derives notes, instrument and tempo from a name's position in the
 * list, MidiTune encodes them as a track behind a file header, and the two Put helpers write the
 * format's numbers. Nothing is random, so a tune changes only when its name moves in the list or
 * the tables change.
 */
#include "datagen/midi_music.h"

#include <filesystem>
#include <set>

#include "datagen/dataset.h"

namespace datagen {

namespace {

constexpr int kTicksPerBeat = 96;

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Seven bits a byte, highest group first, with bit 7 set on all but the last byte: 192 splits into
// 0x40 and 0x01 and comes out as 0x81 0x40. Zero still yields one byte.
void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count-- > 0) out.push_back(static_cast<uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
}

}  // namespace

std::vector<uint8_t> MidiTune(int program, const std::vector<MidiNote>& notes, int beatsPerMinute) {
  std::vector<uint8_t> track;
  PutVariableLength(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03});
  // Microseconds per beat in three bytes: 120 beats a minute give 500000. The tempo must not be
  // zero, and below 4 the value outgrows the three bytes.
  PutBigEndian(track, static_cast<uint32_t>(60000000 / beatsPerMinute), 3);
  PutVariableLength(track, 0);
  track.push_back(0xC0);
  track.push_back(static_cast<uint8_t>(program & 0x7F));
  for (const MidiNote& note : notes) {
    PutVariableLength(track, 0);
    track.insert(track.end(), {0x90, static_cast<uint8_t>(note.key & 0x7F), static_cast<uint8_t>(note.velocity & 0x7F)});
    // The delta before the note-off is the note's length; the next note-on follows at delta 0, so
    // the notes neither overlap nor leave gaps.
    PutVariableLength(track, static_cast<uint32_t>(note.ticks));
    track.insert(track.end(), {0x80, static_cast<uint8_t>(note.key & 0x7F), 0x40});
  }
  PutVariableLength(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBigEndian(out, 6, 4);
  PutBigEndian(out, 0, 2);
  PutBigEndian(out, 1, 2);
  PutBigEndian(out, kTicksPerBeat, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutBigEndian(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

const std::vector<std::string>& SampleMidiNames() {
  static const std::vector<std::string> names = {
      "theme.mid",     "creation.mid",   "overture.mid", "theme_a.mid",  "theme_b.mid",   "theme_c.mid",
      "theme_d.mid",   "theme_e.mid",    "ballad.mid",   "harbour1.mid", "harbour2.mid",  "capital.mid",
      "market.mid",    "abbey.mid",      "fortress.mid", "desert.mid",   "isle.mid",      "hamlet.mid",
      "ruins.mid",     "citadel.mid",    "marsh_town.mid", "lakeside.mid", "highland.mid", "mines.mid",
      "vale.mid",      "cave.mid",       "dungeon.mid",  "forest.mid",   "in_town.mid",   "jungle.mid",
      "mountains.mid", "plains.mid",     "sailing.mid",  "swamp.mid",    "tavern1.mid",   "tavern2.mid",
      "tavern3.mid",   "tavern4.mid",    "combat1.mid",  "combat2.mid",  "combat3.mid",   "approach.mid",
      "death.mid",     "victory.mid",    "shrine.mid",   "tower.mid",    "glade.mid",     "crypt.mid",
      "frontier.mid",  "theme_a.mid",    "citadel.mid",  "theme_c.mid",  "overture.mid",  "creation.mid",
      "approach.mid",  "combat3.mid",    "jungle.mid",
  };
  return names;
}

bool WriteSampleMidiMusic(const std::string& folder) {
  // Pentatonic steps above a base key, so that every tune sounds like a tune; its instrument, base key
  // and steps follow from the number of the first music entry with the name.
  static const int kSteps[] = {0, 2, 4, 7, 9, 12, 9, 7};
  static const int kPrograms[] = {0, 24, 40, 46, 48, 56, 68, 73};
  const std::string dir = folder + "/MUSIC";
  std::filesystem::create_directories(dir);
  std::set<std::string> written;
  bool ok = true;
  const auto& names = SampleMidiNames();
  for (size_t number = 0; number < names.size(); ++number) {
    // The first position of a name decides its tune: theme_a.mid is written for 3 and skipped at
    // 49.
    if (!written.insert(names[number]).second) continue;
    const int n = static_cast<int>(number);
    std::vector<MidiNote> notes;
    for (int i = 0; i < 8; ++i) {
      // For number 1 the first key is 48 + 1 + kSteps[1] = 51, and its stride of 2 takes every
      // other step. Keys stay within 48 to 71; the last note lasts two beats, the others half a
      // beat.
      notes.push_back({48 + n % 12 + kSteps[(i * (n % 3 + 1) + n) % 8], 90, i == 7 ? kTicksPerBeat * 2 : kTicksPerBeat / 2});
    }
    ok &= WriteFile(dir, names[number], MidiTune(kPrograms[n % 8], notes, 100 + 4 * (n % 10)));
  }
  return ok;
}

}  // namespace datagen
