#include "media/sound.h"

#include "shell/options.h"

void InitSoundGlobals() {}
void ReleaseSoundChannels() {}
void InitDirectSound() {}
void UpdateSoundChannels() {}
