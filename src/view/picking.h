// Picking: the world object under a point of the world view, the map cell under a point, and
// asking for an object's redraw.
#pragma once

class WorldObject;

// The front-most world object with an opaque pixel at a world-view point, or null.
WorldObject* PickObjectAt(int x, int y, int ignoreLand);


// Map x and y of the land object nearest to a game-window point; -1, -1 when there is none.
void GetMapPositionAt(int x, int y, int& mapX, int& mapY);
