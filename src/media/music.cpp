#include "media/music.h"

void InitMusic() {}
void ShutdownMusic() {}
void TickMusic() {}
