// The radar's and the weather's data: "radarcol.mul" (0x10000 u16 555 colours, land tiles at their
// id, statics at 0x4000 + graphic) with the scene's colours, and their pictures: the radar frames
// 5010 (small) and 5011 (large), a frame around a diamond of the marker colour where the map goes,
// and the snow flake arts 6000/6001. The small one is 5010: asked for while a large radar (a map
// wider than 100 pixels) is open, the client reopens 5010, and while a small one is open 5011, so
// Map and a double click on the radar swap the sizes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datagen/index_data.h"

namespace datagen {

constexpr uint32_t kSmallRadarArt = 5010, kLargeRadarArt = 5011;
constexpr int kLargeRadarSize = 260, kSmallRadarSize = 130;  // square pictures
constexpr int kRadarFrame = 3;                              // frame pixels outside the diamond
constexpr uint16_t kRadarMarker = 0x0421;
constexpr uint16_t kRadarFrameColour = 0x5294;
constexpr uint32_t kSnowArt = 6000, kSnowCheckArt = 6001;

// The 0x10000 colours of the scene.
std::vector<uint16_t> SceneRadarColours();
std::vector<uint8_t> EncodeRadarColours(const std::vector<uint16_t>& colours);
bool WriteRadarColoursFile(const std::string& folder);

// The square radar picture of a size: the diamond |dx| + |dy| < size / 2 - frame around the centre
// in the marker colour, the frame around it, the corners see-through.
IndexedRecord RadarFrameArt(int size);
void AddRadarGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
