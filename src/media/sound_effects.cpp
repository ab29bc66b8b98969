/*
 * Forwards one-shot sounds to the sound channels while sound is on.
 */
#include "media/sound_effects.h"

#include "media/sound.h"

void PlaySoundSimple(int sound) {
  if (g_soundOn) PlaySoundEffect(sound, 0, 0, false, 0, false);
}
