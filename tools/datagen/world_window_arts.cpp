#include "datagen/world_window_arts.h"

#include <string>

#include "datagen/art.h"
#include "datagen/gump_art.h"
#include "datagen/reading_glyphs.h"

namespace datagen {

// The backpack's two flap pictures (69, 70), which its window swaps now and then, are patches of the
// bag's own red-brown (0x2885), a shade apart: green squares there looked like an item the bag held.
const WorldWindowArt kWorldWindowArts[] = {
    {80, 40, 40, 0x4A10},     {69, 20, 20, 0x30A6},     {70, 20, 20, 0x34C6},
    {10860, 432, 184, 0x1CE7}, {2051, 150, 60, 0x2529}, {2052, 150, 60, 0x294A},
    {2055, 150, 60, 0x5129},  {2053, 109, 11, 0x0842},  {2054, 109, 11, 0x03E0},
    {2056, 109, 11, 0x0280},  {2057, 109, 11, 0x5140},  {40, 109, 8, 0x0842},
    {41, 109, 8, 0x7C00},     {4200, 40, 12, 0x2108},   {4201, 34, 6, 0x03E0},
    {202, 20, 480, 0x1084},   {203, 20, 480, 0x14A5},
    {9400, 6, 6, 0x3DEF},     {9401, 8, 6, 0x3DEF},     {9402, 6, 6, 0x3DEF},
    {9403, 6, 8, 0x3DEF},     {9404, 8, 8, 0x0C63},     {9405, 6, 8, 0x3DEF},
    {9406, 6, 6, 0x3DEF},     {9407, 8, 6, 0x3DEF},     {9408, 6, 6, 0x3DEF},
};
const int kWorldWindowArtCount = static_cast<int>(sizeof kWorldWindowArts / sizeof kWorldWindowArts[0]);

bool WorldWindowArtHole(int width, int height, int x, int y) {
  // The name plate's frame pieces are tiled edge to edge: they keep no frame or hole.
  if (width < 12 || height < 12) return false;
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return true;
  return x >= width - 6 && x < width - 2 && y >= 2 && y < 6;
}

namespace {

// The words of the full status window: the client draws the values, the picture names them. Each
// stands left of its value, inside the area whose tooltip names it, the top of its capitals given.
struct StatusLabel {
  int x, top;
  const char* word;
};
constexpr StatusLabel kStatusLabels[] = {
    {58, 81, "Str"},  {58, 109, "Dex"},  {58, 137, "Int"},  {125, 68, "Hits"}, {125, 96, "Stam"},
    {125, 124, "Mana"}, {189, 81, "Cap"}, {189, 109, "Luck"}, {189, 124, "Wt"},  {255, 81, "Dmg"},
    {255, 109, "Gold"}, {255, 137, "Pets"}, {334, 78, "Ph"},  {334, 95, "Fi"},   {334, 110, "Co"},
    {334, 123, "Po"},  {334, 137, "En"},
};
constexpr uint16_t kStatusLabelInk = 0x6F17;  // light tan on the window's dark grey

}  // namespace

void AddWorldWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  for (const WorldWindowArt& a : kWorldWindowArts) {
    AsciiArt art;
    art.legend['#'] = a.colour;
    art.legend['*'] = kStatusLabelInk;
    for (int y = 0; y < a.height; ++y) {
      std::string row;
      for (int x = 0; x < a.width; ++x) row.push_back(WorldWindowArtHole(a.width, a.height, x, y) ? '.' : '#');
      art.rows.push_back(row);
    }
    if (a.id == kStatusWindowArt)
      for (const StatusLabel& label : kStatusLabels) PrintReadingText(art.rows, label.x, label.top, label.word, '*');
    arts[a.id] = GumpArtRecord(art);
  }
}

}  // namespace datagen
