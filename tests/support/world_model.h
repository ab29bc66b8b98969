// A fresh world model for tests: every object released, the grid and lists empty, the object
// manager's state forgotten, the recorded calls cleared, and the player made anew.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

constexpr uint32_t kTestPlayerSerial = 0x00000001;

// Releases the whole world and makes the player (serial kTestPlayerSerial, out of the world).
void ResetWorldModel();
// Releases the whole world and the player (the end of a test).
void ClearWorldModel();
// Puts the player into the world at the cell and makes that cell the terrain centre, as the
// server's position messages do.
void PlacePlayer(int x, int y, int z);
// Moves the player in the world and the terrain centre with it.
void MovePlayer(int x, int y, int z);
// Writes the scene's "tiledata.mul" into the folder, points the file layer at it and loads it.
void LoadSceneTileData(const std::string& folder);

}  // namespace testsupport
