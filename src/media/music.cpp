#include "media/music.h"

#include "settings/options.h"

void InitMusic() {}
void ShutdownMusic() {}
void TickMusic() {}
void OnMusicTrackEnded() {}

#include "world/object_gumps.h"

void PlayMusic(int music, int, int) {
  ++g_objectGumpCalls.musicPlays;
  g_objectGumpCalls.lastMusic = music;
}
