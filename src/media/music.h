// Music: which piece plays. The region music the server sends, a temporary piece it puts on top and
// the war music the client adds form a small stack; its top plays through the digital player when that
// lists the number, else as a MIDI file through the sequencer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class MidiSequencer;
}

constexpr int kMusicCount = 67;
constexpr uint16_t kNoMusic = 0xFFFF;

enum MusicKind { kRegionMusic = 0, kWarMusic = 1, kTemporaryMusic = 2 };

struct MusicStackEntry {
  int kind;
  uint16_t track;
};

struct MusicStack {
  std::vector<MusicStackEntry> entries;
  int lastKind = kRegionMusic;
  uint16_t lastTrack = kNoMusic;
};

extern MusicStack g_musicStack;
extern bool g_musicOn;
extern uint16_t g_currentMusic;
extern uint32_t g_lastMusicStart;
extern uint16_t g_trackCounter;

// The MIDI file of each music number ("" for the numbers only the digital player plays).
const char* MusicFileName(int number);

void InitMusic();
// The same with a sequencer of the caller's (tests); the digital player is made by the caller.
void InitMusicWith(platform::MidiSequencer* sequencer);
void ShutdownMusic();
// Number 0..66 or 0xFFFF to stop; force skips the 10-second rule. 1 when done or not needed, 0 when
// refused or failed.
int PlayMusic(int number, int replace, int force);
int OpenMidiMusic(const char* name, bool replace);
// "music\" + name under the data directory, else under the client directory, else "".
std::string MusicFilePath(const char* name);
void StopMusic();
void SwitchMusic(bool on);
void ApplyMusicVolume(int volume);
// The server's request (message 0x6D): mode 0 region music, mode 1 a temporary piece.
void SetMusicTrack(int track, int mode);
void ApplyMusicStack();
void TickMusic();
// Looks at the stack once its time has come (every 3.6 s): a temporary piece that has ended leaves it,
// war music comes and goes with the war mode.
void UpdateMusicStack();
// Milliseconds until the stack check is due while it could change the music (0: the next TickMusic
// checks); kMusicCheckNotDue while nothing on the stack waits for it.
constexpr uint32_t kMusicCheckNotDue = 0xFFFFFFFFu;
uint32_t MsUntilMusicCheckDue();
void OnMusicTrackEnded();
