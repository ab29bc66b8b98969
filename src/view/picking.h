// Picking: the world object under a point of the game window.
#pragma once

// Map x and y of the land object nearest to a game-window point; -1, -1 when there is none.
void GetMapPositionAt(int x, int y, int& mapX, int& mapY);
