#include "media/music.h"

#include "shell/options.h"

void InitMusic() {}
void ShutdownMusic() {}
void TickMusic() {}
void OnMusicTrackEnded() {}
