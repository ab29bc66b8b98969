// Music: the region and combat music stack and its players.
#pragma once

void InitMusic();
void ShutdownMusic();
void TickMusic();
