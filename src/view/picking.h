// Finding the world object under a point of the world view, and asking for an object's redraw.
#pragma once

class WorldObject;

// The front-most world object with an opaque pixel at a world-view point, or null.
WorldObject* PickObjectAt(int x, int y, int ignoreLand);

// Adds the object's screen rectangle to the dirty list; null is ignored.
void InvalidateObjectRect(WorldObject* object);
