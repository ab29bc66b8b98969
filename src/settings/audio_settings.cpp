#include "settings/audio_settings.h"

uint8_t g_soundEnabled = 1;
uint8_t g_musicEnabled = 1;
uint8_t g_footstepsEnabled = 1;
uint8_t g_combatMusicEnabled = 1;
uint8_t g_sound8Bit = 0;
uint8_t g_reverseSpeakers = 0;
int32_t g_soundVolume = 255;
int32_t g_musicVolume = 255;

// The channels and the sequencer do not exist yet: nothing is playing that the switch could stop.
void EnableSound(uint8_t) {}
void EnableMusic(uint8_t) {}
void SetSoundVolume(int32_t) {}
void SetMusicVolume(int32_t) {}
