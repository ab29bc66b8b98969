#include "datagen/world_art.h"

#include <cstdlib>
#include <string>

#include "datagen/multi_data.h"
#include "datagen/scene_graphics.h"
#include "datagen/terrain_area.h"

namespace datagen {

namespace {

// A block seen from the isometric view, w pixels wide and h high: a pointed top and foot, the left
// face lit ('l'), the right face in shade ('s'), a dark rim ('r').
AsciiArt Block(int w, int h, uint16_t lit, uint16_t shade, uint16_t rim) {
  AsciiArt art{{}, {{'l', lit}, {'s', shade}, {'r', rim}}};
  const int half = w / 2;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const int fromMiddle = std::abs(2 * x + 1 - w) / 2;
      const int top = fromMiddle / 2, bottom = h - 1 - fromMiddle / 2;
      if (y < top || y > bottom) {
        row += '.';
      } else if (y == top || y == bottom || x == 0 || x == w - 1) {
        row += 'r';
      } else {
        row += x < half ? 'l' : 's';
      }
    }
    art.rows.push_back(row);
  }
  return art;
}

// A land diamond of one colour with a darker rim.
AsciiArt LandDiamond(uint16_t colour, uint16_t rim) {
  AsciiArt art{{}, {{'c', colour}, {'r', rim}}};
  for (int y = 0; y < 44; ++y) {
    std::string row;
    for (int x = 0; x < 44; ++x) row += (x == 0 || y == 0 || x == 43 || y == 43) ? 'r' : 'c';
    art.rows.push_back(row);
  }
  return art;
}

void AddStatic(ArtFiles& files, uint16_t graphic, const AsciiArt& art) {
  files.records[0x4000u + graphic] = EncodeRleArt(art);
}

}  // namespace

void AddWorldArt(ArtFiles& files) {
  files.records[area::kWater] = EncodeLandArt(LandDiamond(0x0158, 0x00CE));
  files.records[area::kDirt] = EncodeLandArt(LandDiamond(0x3DA8, 0x2905));

  AddStatic(files, area::kWall, Block(44, 100, 0x5AD6, 0x3DEF, 0x2108));
  AddStatic(files, area::kFloor, Block(44, 44, 0x4E0C, 0x45AA, 0x3127));
  AddStatic(files, area::kStair, Block(44, 64, 0x5A8E, 0x4A0A, 0x2D06));
  AddStatic(files, area::kLanding, Block(44, 64, 0x5A8E, 0x4A0A, 0x2D06));
  AddStatic(files, area::kTable, Block(40, 44, 0x4D87, 0x3D05, 0x2483));
  AddStatic(files, area::kRock, Block(24, 28, 0x4A52, 0x35AD, 0x2108));

  using G = SceneGraphics;
  AddStatic(files, G::kContainer, Block(20, 22, 0x5608, 0x4186, 0x2903));   // a brown bag
  AddStatic(files, G::kPile, Block(12, 10, 0x4210, 0x318C, 0x1084));        // grey: hues show on it
  AddStatic(files, G::kLight, Block(6, 20, 0x7FF6, 0x6F50, 0x4A40));         // a candle
  AddStatic(files, G::kFoldedShirt, Block(18, 20, 0x6318, 0x5294, 0x3DEF));  // pale: hues show on it
  AddStatic(files, G::kAnimated, Block(30, 40, 0x2D7F, 0x1CDA, 0x0C53));     // water of a fountain
  AddStatic(files, G::kCanopy, Block(44, 60, 0x0300, 0x0220, 0x0140));
  AddStatic(files, G::kBook, Block(14, 12, 0x5000, 0x3C00, 0x2000));
  AddStatic(files, G::kMap, Block(14, 10, 0x6F7B, 0x5EF7, 0x3DEF));
  AddStatic(files, G::kHeavy, Block(32, 30, 0x4D45, 0x38C3, 0x2061));
  AddStatic(files, G::kMahjongTable, Block(40, 30, 0x0A82, 0x0861, 0x0441));  // green cloth on a table
  AddStatic(files, G::kChair, Block(20, 30, 0x5A40, 0x4580, 0x2C80));

  // The hut of "multi.mul": ochre walls, a brown door, a pale floor and a red roof.
  AddStatic(files, kHutWall, Block(44, 80, 0x6A86, 0x5604, 0x2902));
  AddStatic(files, kHutDoor, Block(44, 80, 0x4500, 0x3480, 0x2060));
  AddStatic(files, kHutFloor, Block(44, 44, 0x6318, 0x5294, 0x3DEF));
  AddStatic(files, kHutRoof, Block(44, 44, 0x6063, 0x4C42, 0x2821));
}

}  // namespace datagen
