#include "media/sound.h"

#include "settings/options.h"

void InitSoundGlobals() {}
void ReleaseSoundChannels() {}
void InitDirectSound() {}
void UpdateSoundChannels() {}

int PlaySoundEffect(int, int, int, int, int, int) { return 0; }
int PlaySoundAt(int, int, int, int, float, int, int, int) { return 0; }
