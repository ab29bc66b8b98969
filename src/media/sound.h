// Sound effects on streaming channels.
#pragma once

void InitSoundGlobals();
void ReleaseSoundChannels();
void InitDirectSound();
// Advances channel fades and frees finished channels.
void UpdateSoundChannels();
// Switches sound effects on or off ("Sound").
