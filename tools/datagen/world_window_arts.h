// The pictures of the windows that act on the world: the minimized chest (80) and the backpack's two
// animation frames (69, 70), the status window (10860, with the names of its values) and its bars
// (2051-2057, the party's 40 and 41), the target bar (4200, its fill 4201), the name plate's frame
// (9400-9408) and the party manifest's side strips (202, 203). Each is one colour of its own with a
// see-through frame of one pixel and a see-through hole of 4 x 4 pixels two pixels in from its
// top-right corner (pictures at least 12 x 12), so that a test can tell a drawn picture from a hit
// test that ignores see-through pixels.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

// The full status window's picture, which carries the names of the values the client draws on it.
constexpr uint32_t kStatusWindowArt = 10860;

struct WorldWindowArt {
  uint32_t id;
  int width, height;
  uint16_t colour;
};
// The pictures and their sizes.
extern const WorldWindowArt kWorldWindowArts[];
extern const int kWorldWindowArtCount;

// Whether the pixel at x, y of a picture of the size is see-through.
bool WorldWindowArtHole(int width, int height, int x, int y);

void AddWorldWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
