// Music: the region and combat music stack and its players.
#pragma once

void InitMusic();
void ShutdownMusic();
void TickMusic();
// Switches music on or off ("Music"); off stops everything.
// The sequencer finished a track.
void OnMusicTrackEnded();
// Plays a music number (the region or combat music stack decides how it joins).
void PlayMusic(int music, int a, int b);
