/*
 * Builds the scene's radar colour table and the radar and snow pictures. The table goes from
 * SceneRadarColours through EncodeRadarColours into the written file. The pictures are drawn as
 * rows of characters, turned into records by GumpArtRecord and stored in the caller's map, where
 * they replace a record already held at the same id.
 */
#include "datagen/radar_data.h"

#include <cstdlib>

#include "datagen/art.h"
#include "datagen/dataset.h"
#include "datagen/gump_art.h"
#include "datagen/multi_data.h"
#include "datagen/terrain_area.h"

namespace datagen {

namespace {

// Each channel must be 0 to 31, since nothing is masked and a larger value would spill into the
// channel above it. Rgb(4, 20, 4) gives 4096 + 640 + 4 = 0x1284.
constexpr uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); }
constexpr uint32_t kStatic = 0x4000;

}  // namespace

std::vector<uint16_t> SceneRadarColours() {
  std::vector<uint16_t> colours(0x10000, 0);
  colours[area::kGrass] = Rgb(4, 20, 4);
  colours[area::kDirt] = Rgb(16, 10, 4);
  colours[area::kWater] = Rgb(2, 6, 24);
  colours[kStatic + area::kWall] = Rgb(18, 18, 18);
  colours[kStatic + area::kFloor] = Rgb(20, 13, 6);
  colours[kStatic + area::kStair] = Rgb(17, 11, 5);
  colours[kStatic + area::kLanding] = Rgb(17, 11, 5);
  colours[kStatic + area::kTable] = Rgb(14, 9, 4);
  colours[kStatic + area::kRock] = Rgb(10, 10, 11);
  colours[kStatic + kHutWall] = Rgb(22, 16, 10);
  colours[kStatic + kHutFloor] = Rgb(19, 14, 8);
  colours[kStatic + kHutDoor] = Rgb(12, 7, 3);
  colours[kStatic + kHutRoof] = Rgb(24, 6, 4);
  return colours;
}

std::vector<uint8_t> EncodeRadarColours(const std::vector<uint16_t>& colours) {
  std::vector<uint8_t> bytes;
  bytes.reserve(colours.size() * 2);
  for (uint16_t c : colours) PutU16(bytes, c);
  return bytes;
}

bool WriteRadarColoursFile(const std::string& folder) {
  return WriteFile(folder, "radarcol.mul", EncodeRadarColours(SceneRadarColours()));
}

IndexedRecord RadarFrameArt(int size) {
  AsciiArt art;
  art.legend = {{'m', kRadarMarker}, {'#', kRadarFrameColour}};
  const int centre = size / 2, inner = size / 2 - kRadarFrame;
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      const int d = std::abs(x - centre) + std::abs(y - centre);
      // At size 130 the centre is 65 and inner is 62, so distances 0 to 61 take the marker, 62 to
      // 64 the frame, and 65 up stay see-through. Row 0 and column 0 are therefore blank, while
      // the last row and column each hold one frame pixel.
      row.push_back(d < inner ? 'm' : d < size / 2 ? '#' : '.');
    }
    art.rows.push_back(row);
  }
  return GumpArtRecord(art);
}

void AddRadarGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  arts[kLargeRadarArt] = RadarFrameArt(kLargeRadarSize);
  arts[kSmallRadarArt] = RadarFrameArt(kSmallRadarSize);
  // A snow flake: a white cross on light blue; 6001 only has to exist.
  AsciiArt flake;
  flake.legend = {{'#', 0x7FFF}, {'+', 0x02FF}};
  flake.rows = {"+#+", "###", "+#+"};
  arts[kSnowArt] = GumpArtRecord(flake);
  arts[kSnowCheckArt] = GumpArtRecord(flake);
}

}  // namespace datagen
