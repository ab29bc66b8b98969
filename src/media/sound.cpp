#include "media/sound.h"

#include "shell/options.h"

void InitSoundGlobals() {}
void ReleaseSoundChannels() {}
void InitDirectSound() {}
void UpdateSoundChannels() {}
void EnableSound(bool on) { g_optSound = on ? 1 : 0; }
