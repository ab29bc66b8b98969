/*
 * Holds the sound settings at their starting values and passes each switch or volume change to a
 * hook; the functions leave these variables unchanged.
 */
#include "settings/audio_settings.h"

#include "settings/settings_hooks.h"

uint8_t g_soundEnabled = 1;
uint8_t g_musicEnabled = 1;
uint8_t g_footstepsEnabled = 1;
uint8_t g_combatMusicEnabled = 1;
uint8_t g_sound8Bit = 0;
uint8_t g_reverseSpeakers = 0;
int32_t g_soundVolume = 255;
int32_t g_musicVolume = 255;

void EnableSound(uint8_t on) {
  // Without a hook the call does nothing; any nonzero value arrives as true.
  if (g_settingsHooks.soundSwitched) g_settingsHooks.soundSwitched(on != 0);
}
void EnableMusic(uint8_t on) {
  if (g_settingsHooks.musicSwitched) g_settingsHooks.musicSwitched(on != 0);
}
void SetSoundVolume(int32_t volume) {
  if (g_settingsHooks.soundVolumeChosen) g_settingsHooks.soundVolumeChosen(volume);
}
void SetMusicVolume(int32_t volume) {
  if (g_settingsHooks.musicVolumeChosen) g_settingsHooks.musicVolumeChosen(volume);
}
