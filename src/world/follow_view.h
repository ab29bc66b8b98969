// What the world view does when the player's position or the view offset changes: the roof cut-off
// over the player. The weather particles and the radar follow through the world hooks.
#pragma once

// Recomputes the z above which objects over the player are hidden.
void UpdateRoofCutoff();
