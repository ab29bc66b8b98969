#include "datagen/effect_art.h"

#include <string>

#include "datagen/gump_art.h"

namespace datagen {

namespace {

using E = EffectGraphics;

// A square of one colour with a 3 x 3 mark in its top-left corner.
AsciiArt Marked(int size, uint16_t colour) {
  AsciiArt art{{}, {{'c', colour}, {'m', E::kMark}}};
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x) row += x < 3 && y < 3 ? 'm' : 'c';
    art.rows.push_back(row);
  }
  return art;
}

// A jagged bolt 20 wide and 60 high.
AsciiArt Bolt(int variant) {
  AsciiArt art{{}, {{'b', E::kLightning}}};
  for (int y = 0; y < 60; ++y) {
    const int x = 8 + ((y / 6 + variant) % 3) * 2;
    art.rows.push_back(std::string(x, '.') + "bbbb" + std::string(20 - x - 4, '.'));
  }
  return art;
}

}  // namespace

// Each keeps some green: a hued effect takes its hue's level by the green, and every ramp's level 0
// is dark.
uint16_t EffectArtColour(uint16_t graphic) {
  switch (graphic) {
    case E::kStrip: return 0x7C20;
    case E::kStrip + 1: return 0x7E00;
    case E::kStrip + 2: return 0x7FE0;
    case E::kAnimated: return 0x003F;
    case E::kAnimated + 1: return 0x021F;
    case E::kAnimated + 2: return 0x03FF;
    case E::kExplosion: return 0x7D00;
    case E::kSmallExplosion: return 0x7C30;
    default: return 0;
  }
}

void AddEffectArt(ArtFiles& files) {
  for (uint16_t g : {uint16_t(E::kStrip), uint16_t(E::kStrip + 1), uint16_t(E::kStrip + 2), uint16_t(E::kAnimated),
                     uint16_t(E::kAnimated + 1), uint16_t(E::kAnimated + 2), uint16_t(E::kExplosion),
                     uint16_t(E::kSmallExplosion)})
    files.records[0x4000u + g] = EncodeRleArt(Marked(E::kSize, EffectArtColour(g)));
}

void AddLightningGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  for (int i = 0; i < E::kLightningCount; ++i) arts[E::kFirstLightning + i] = GumpArtRecord(Bolt(i));
}

void AddEffectAnimData(std::map<int, AnimDataRecord>& records) {
  records[E::kAnimated] = AnimDataRecord{{0, 1, 2}, 0, 3, 2, 0};
}

}  // namespace datagen
