// Picking: the world object under a point of the world view, found front to back and pixel-exact,
// and the land cell nearest a point (the object on top of a cell is the walk code's).
#pragma once

class WorldObject;

// The front-most visible world object with an opaque pixel at a game-window point, or null. Land
// is left out when ignoreLand is set; band objects and effects never answer.
WorldObject* PickObjectAt(int x, int y, int ignoreLand);
// The land object whose rectangle holds the game-window point and whose centre lies nearest to it
// (|dx| + |dy|); on a tie the front-most. Null when none.
WorldObject* PickNearestObject(int x, int y);

// Map x and y of the land object nearest to a game-window point; -1, -1 when there is none.
void GetMapPositionAt(int x, int y, int& mapX, int& mapY);

// The dynamic world object under a screen point, or null.
WorldObject* FindObjectAtScreenPoint(int x, int y);
