#include "media/sound.h"

void InitSoundGlobals() {}
void ReleaseSoundChannels() {}
void InitDirectSound() {}
void UpdateSoundChannels() {}
