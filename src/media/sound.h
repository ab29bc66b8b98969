// Sound effects on streaming channels.
#pragma once

void InitSoundGlobals();
void ReleaseSoundChannels();
void InitDirectSound();
// Advances channel fades and frees finished channels.
void UpdateSoundChannels();
// Switches sound effects on or off ("Sound").

// Plays a sound effect (id, pan, attenuation, restart, pitch, duplicate flag); callers here pass the
// id and zeros.
int PlaySoundEffect(int soundId, int pan, int attenuation, int restart, int pitch, int duplicate);
// Plays a sound effect at a map position, panned and attenuated by its place relative to the player
// (volume factor, loop, pitch variation, duplicate flag).
int PlaySoundAt(int soundId, int x, int y, int z, float factor, int loop, int pitch, int duplicate);
