// What the world view does when the player's position or the view offset changes: the roof cut-off
// over the player, the weather particles and the radar. The drawing code fills these in.
#pragma once

// Recomputes the z above which objects over the player are hidden.
void UpdateRoofCutoff();
// Shifts every weather particle by a view change.
void ScrollWeatherParticles(int dx, int dy);
// Re-renders the radar window around the player when one is open.
void RefreshRadarMap();
