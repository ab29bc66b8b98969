#include "media/music.h"

#include "shell/options.h"

void InitMusic() {}
void ShutdownMusic() {}
void TickMusic() {}
void EnableMusic(bool on) { g_optMusic = on ? 1 : 0; }
void OnMusicTrackEnded() {}
