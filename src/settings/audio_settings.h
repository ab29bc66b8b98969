// The sound and music switches and volumes the settings set; the players read them.
#pragma once

#include <cstdint>

extern uint8_t g_soundEnabled;        // "Sound"
extern uint8_t g_musicEnabled;        // "Music"
extern uint8_t g_footstepsEnabled;    // "Footsteps"
extern uint8_t g_combatMusicEnabled;  // "CombatMusic"
extern uint8_t g_sound8Bit;           // "Sound8Bit", applied at the next start
extern uint8_t g_reverseSpeakers;     // "ReverseSpeakers", applied at the next start
extern int32_t g_soundVolume;         // "SoundVol", 0-255
extern int32_t g_musicVolume;         // "MusicVol", 0-255

// Switch the players on or off at once (the settings store the switch afterwards).
void EnableSound(uint8_t on);
void EnableMusic(uint8_t on);
void SetSoundVolume(int32_t volume);
void SetMusicVolume(int32_t volume);
