// Gumps attached to the world: the missile effect windows and the windows anchored to world
// positions, moved when the view moves.
#pragma once

void CloseMissileGumps();
void MoveMissileGumpsBy(int dx, int dy);
void ReanchorWorldGumps();
