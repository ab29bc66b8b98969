#include "media/music.h"

#include <algorithm>
#include <ctime>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "base/file_manager.h"
#include "base/random.h"
#include "base/tick.h"
#include "media/music_player.h"
#include "media/sound.h"
#include "platform/files.h"
#include "platform/midi_sequencer.h"
#include "settings/audio_settings.h"
#include "view/cursor.h"
#include "world/player_state.h"
#include "world/world_objects.h"

MusicStack g_musicStack;
bool g_musicOn = true;
uint16_t g_currentMusic = kNoMusic;
uint32_t g_lastMusicStart = 0;
uint16_t g_trackCounter = 0;

namespace {

constexpr uint32_t kMusicHoldMilliseconds = 10000;
// The stack is looked at every 3.6 s (36 runs of the step's second group, which comes every other 50 ms
// step), on the clock: a loop that sleeps through idle steps must not stretch it.
constexpr uint32_t kStackCheckMilliseconds = 3600;

int g_appliedMusicVolume = 255;
platform::MidiSequencer* g_sequencer = nullptr;
bool g_midiOpen = false;
bool g_musicVolumeApplied = false;
int g_savedMidiVolume = -1;
// Until the first check has run, the next call checks.
bool g_stackChecked = false;
uint32_t g_nextStackCheck = 0;

// Whether the top may switch at once, by [last kind][new kind]; else the 10-second rule applies.
constexpr int kForceTable[3][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 1}};

// Our own names, by role: the theme and its variations, places, kinds of place, combat, and the
// numbers 49-56 that repeat earlier files.
const char* const kMusicNames[kMusicCount] = {
    "theme.mid",     "creation.mid",  "overture.mid",  "theme_a.mid",   "theme_b.mid",   "theme_c.mid",
    "theme_d.mid",   "theme_e.mid",   "ballad.mid",    "harbour1.mid",  "harbour2.mid",  "capital.mid",
    "market.mid",    "abbey.mid",     "fortress.mid",  "desert.mid",    "isle.mid",      "hamlet.mid",
    "ruins.mid",     "citadel.mid",   "marsh_town.mid", "lakeside.mid", "highland.mid",  "mines.mid",
    "vale.mid",      "cave.mid",      "dungeon.mid",   "forest.mid",    "in_town.mid",   "jungle.mid",
    "mountains.mid", "plains.mid",    "sailing.mid",   "swamp.mid",     "tavern1.mid",   "tavern2.mid",
    "tavern3.mid",   "tavern4.mid",   "combat1.mid",   "combat2.mid",   "combat3.mid",   "approach.mid",
    "death.mid",     "victory.mid",   "shrine.mid",    "tower.mid",     "glade.mid",     "crypt.mid",
    "frontier.mid",  "theme_a.mid",   "citadel.mid",   "theme_c.mid",   "overture.mid",  "creation.mid",
    "approach.mid",  "combat3.mid",   "jungle.mid",    "",              "",              "",
    "",              "",              "",              "",              "",              "",
    "",
};

platform::MidiSequencer& Sequencer() { return g_sequencer ? *g_sequencer : platform::SystemMidiSequencer(); }

void CloseMidi() {
  if (g_midiOpen) Sequencer().close();
  g_midiOpen = false;
}

bool SomethingPlaying() {
  MusicPlayer* player = GetMusicPlayer();
  return (player && player->isPlaying()) || (g_midiOpen && Sequencer().playing());
}

void StopEverything() {
  if (MusicPlayer* player = GetMusicPlayer()) player->stopAll();
  CloseMidi();
  g_currentMusic = kNoMusic;
}

void ApplyVolume(int volume) {
  if (Sequencer().hasVolume()) Sequencer().setVolume(volume);
  if (MusicPlayer* player = GetMusicPlayer()) player->setVolume(volume);
}

const MusicStackEntry* Top() { return g_musicStack.entries.empty() ? nullptr : &g_musicStack.entries.back(); }

MusicStackEntry* FindKind(int kind) {
  for (MusicStackEntry& entry : g_musicStack.entries) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

void RemoveKind(int kind) {
  auto& entries = g_musicStack.entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [kind](const MusicStackEntry& e) { return e.kind == kind; }),
                entries.end());
}

bool PlayerInWar() { return g_player != nullptr && g_player->warMode != 0; }

// The war piece for where the player stands.
uint16_t ChooseWarPiece() {
  if (g_currentFacet == 4) return 51;
  if (g_currentFacet == 3) {
    const int x = g_player->x;
    const int y = g_player->y;
    if ((x >= 0 && x < 280 && y >= 0 && y < 712) || (x >= 263 && x < 460 && y >= 623 && y < 1176)) return 51;
  }
  return static_cast<uint16_t>(38 + KzRand() % 3);
}

// Milliseconds until the next stack check, 0 once it is due (or further off than a check ever is).
uint32_t StackCheckDueIn(uint32_t now) {
  if (!g_stackChecked) return 0;
  const uint32_t left = g_nextStackCheck - now;
  return left <= kStackCheckMilliseconds ? left : 0;
}

// Whether a stack check could change what plays without anything else happening first: a temporary
// piece may have ended, or war music is to come or go with the war mode.
bool StackCheckMayChangeMusic() {
  if (!g_musicOn) return false;
  const MusicStackEntry* top = Top();
  if (top && top->kind == kTemporaryMusic) return true;
  if (g_player == nullptr) return false;
  return FindKind(kWarMusic) ? !PlayerInWar() : PlayerInWar() && g_combatMusicEnabled;
}

}  // namespace

const char* MusicFileName(int number) { return number >= 0 && number < kMusicCount ? kMusicNames[number] : ""; }

void InitMusicWith(platform::MidiSequencer* sequencer) {
  g_sequencer = sequencer;
  g_musicOn = g_musicEnabled != 0;
  g_appliedMusicVolume = std::clamp(g_musicVolume, 0, 255);
  g_musicStack = MusicStack{};
  g_currentMusic = kNoMusic;
  g_lastMusicStart = 0;
  g_trackCounter = 0;
  g_midiOpen = false;
  g_musicVolumeApplied = false;
  g_stackChecked = false;
  g_savedMidiVolume = Sequencer().hasVolume() ? Sequencer().volume() : -1;
}

void InitMusic() {
  InitMusicWith(nullptr);
  KzSrand(static_cast<unsigned>(std::time(nullptr)));
  CreateMusicPlayer(GetSoundMixer());
  if (g_musicOn) PlayMusic(0, true, false);
}

void ShutdownMusic() {
  DestroyMusicPlayer();
  CloseMidi();
  if (g_savedMidiVolume >= 0 && Sequencer().hasVolume()) Sequencer().setVolume(g_savedMidiVolume);
  g_sequencer = nullptr;
}

std::string MusicFilePath(const char* name) {
  const std::string relative = std::string("music\\") + name;
  const std::string data = GetDataFilePath(relative.c_str());
  if (platform::FileSizeOf(platform::ResolvePathNoCase(data)) >= 0) return platform::ResolvePathNoCase(data);
  // Without a client directory there is nowhere else to look (asking would end the program).
  const char* clientDir = FileManager::getClientDir();
  if (clientDir == nullptr || *clientDir == '\0') return "";
  const std::string client = GetClientDirFilePath(relative.c_str());
  return platform::FileSizeOf(client) >= 0 ? client : "";
}

int OpenMidiMusic(const char* name, bool replace) {
  if (!g_musicOn) return 1;
  if (name == nullptr || *name == '\0') return 0;
  if (g_midiOpen) {
    if (!replace) return 0;
    CloseMidi();
  }
  const std::string path = MusicFilePath(name);
  if (path.empty() || !Sequencer().open(path)) return 0;
  g_midiOpen = true;
  if (!Sequencer().play()) {
    CloseMidi();
    return 0;
  }
  return 1;
}

int PlayMusic(int number, int replace, int force) {
  if (g_shuttingDown) return 0;
  const uint32_t now = g_getTickCount();
  if (SomethingPlaying() && !force && now - g_lastMusicStart < kMusicHoldMilliseconds) return 1;
  if (number >= kMusicCount && number != kNoMusic) return 0;
  if (!g_musicOn || number == g_currentMusic) return 1;
  if (number < 0) return 0;
  BeginAudioBusy();
  StopEverything();
  if (number == kNoMusic) {
    EndAudioBusy();
    return 1;
  }
  int result = 0;
  MusicPlayer* player = GetMusicPlayer();
  if (player && player->playIndex(number)) {
    g_appliedMusicVolume = std::clamp(g_musicVolume, 0, 255);
    ApplyVolume(g_appliedMusicVolume);
    result = 1;
  } else {
    const MusicStackEntry* top = Top();
    if (number == 0 && (top == nullptr || top->kind != kTemporaryMusic)) {
      number = static_cast<int>(std::time(nullptr) % 9);
    }
    result = OpenMidiMusic(kMusicNames[number], replace != 0);
  }
  EndAudioBusy();
  if (result == 0) return 0;
  if (!g_musicVolumeApplied) {
    g_appliedMusicVolume = std::clamp(g_musicVolume, 0, 255);
    ApplyVolume(g_appliedMusicVolume);
    g_musicVolumeApplied = true;
  }
  g_currentMusic = static_cast<uint16_t>(number);
  g_lastMusicStart = g_getTickCount();
  return result;
}

void StopMusic() { StopEverything(); }

void SwitchMusic(bool on) {
  g_musicOn = on;
  if (on) return;
  CloseMidi();
  if (MusicPlayer* player = GetMusicPlayer()) player->stopAll();
}

void ApplyMusicVolume(int volume) {
  g_appliedMusicVolume = std::clamp(volume, 0, 255);
  ApplyVolume(g_appliedMusicVolume);
}

void ApplyMusicStack() {
  const MusicStackEntry* top = Top();
  if (top == nullptr) {
    g_musicStack.lastKind = kRegionMusic;
    g_musicStack.lastTrack = kNoMusic;
    StopEverything();
    return;
  }
  const MusicStackEntry entry = *top;
  if (entry.track != g_musicStack.lastTrack) {
    if (entry.track == kNoMusic) {
      StopEverything();
    } else {
      PlayMusic(entry.track, true, kForceTable[std::clamp(g_musicStack.lastKind, 0, 2)][entry.kind]);
    }
  }
  g_musicStack.lastKind = entry.kind;
  g_musicStack.lastTrack = entry.track;
}

void SetMusicTrack(int track, int mode) {
  const uint16_t piece = static_cast<uint16_t>(track);
  auto& entries = g_musicStack.entries;
  if (mode == 0) {
    if (MusicStackEntry* region = FindKind(kRegionMusic)) {
      region->track = piece;
    } else {
      entries.push_back({kRegionMusic, piece});
    }
    ApplyMusicStack();
  } else if (mode == 1 && piece == kNoMusic) {
    if (FindKind(kTemporaryMusic)) {
      RemoveKind(kTemporaryMusic);
    } else if (MusicStackEntry* region = FindKind(kRegionMusic)) {
      region->track = kNoMusic;
    } else {
      entries.push_back({kRegionMusic, kNoMusic});
    }
    ApplyMusicStack();
  } else if (mode == 1) {
    if (Top() && Top()->track == piece) {
      RemoveKind(kTemporaryMusic);
      entries.push_back({kTemporaryMusic, kNoMusic});
      ApplyMusicStack();
    }
    RemoveKind(kTemporaryMusic);
    entries.push_back({kTemporaryMusic, piece});
    ApplyMusicStack();
  }
}

void UpdateMusicStack() {
  const uint32_t now = g_getTickCount();
  if (StackCheckDueIn(now) > 0) return;
  g_stackChecked = true;
  g_nextStackCheck = now + kStackCheckMilliseconds;
  if (!g_musicOn) return;
  const MusicStackEntry* top = Top();
  if (!SomethingPlaying() && top && top->kind == kTemporaryMusic) {
    g_musicStack.entries.pop_back();
    ApplyMusicStack();
  }
  if (g_player == nullptr) return;
  if (FindKind(kWarMusic)) {
    if (!PlayerInWar()) {
      RemoveKind(kWarMusic);
      ApplyMusicStack();
    }
    return;
  }
  if (PlayerInWar() && g_combatMusicEnabled) {
    g_musicStack.entries.push_back({kWarMusic, ChooseWarPiece()});
    ApplyMusicStack();
  }
}

uint32_t MsUntilMusicCheckDue() {
  if (!StackCheckMayChangeMusic()) return kMusicCheckNotDue;
  return StackCheckDueIn(g_getTickCount());
}

void TickMusic() {
  UpdateMusicStack();
  ApplyVolume(g_appliedMusicVolume);
}

void OnMusicTrackEnded() {
  const MusicStackEntry* top = Top();
  if (top && top->kind == kTemporaryMusic) return;
  if (PlayMusic(g_trackCounter, false, false) == 0) return;
  ++g_trackCounter;
  if (g_player && PlayerInWar() && g_combatMusicEnabled) {
    if (g_trackCounter >= 41) g_trackCounter = 38;
  } else if (g_player) {
    if (g_trackCounter >= 9) g_trackCounter = 0;
  } else if (g_trackCounter >= kMusicCount) {
    g_trackCounter = 0;
  }
}
