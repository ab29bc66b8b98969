#include "gump/world_gumps.h"

// No missile or world-anchored windows exist yet.
void CloseMissileGumps() {}
void MoveMissileGumpsBy(int, int) {}
void ReanchorWorldGumps() {}
