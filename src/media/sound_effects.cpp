#include "media/sound_effects.h"

// The effect channels do not play yet.
void PlaySoundSimple(int) {}
