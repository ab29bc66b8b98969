// "lightidx.mul" and "light.mul": light shapes of width x height intensity bytes (0 none .. 31
// full), row by row; index entries of 12 bytes: offset, length, width (u16), height (u16).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

// A shape drawn as a grid of intensities, one row per vector.
using LightGrid = std::vector<std::vector<uint8_t>>;

// A round light of the radius: full at the centre, fading to nothing at the rim.
LightGrid RoundLight(int radius);
// Writes both files with entries 0 .. the highest listed (unlisted ones absent).
bool WriteLightFiles(const std::string& folder, const std::map<uint32_t, LightGrid>& shapes);
// The data set's lights: 1 a round light of radius 20, 2 a small round one of radius 6, 3 a wide
// low glow of 40 x 16.
bool WriteSampleLights(const std::string& folder);

}  // namespace datagen
