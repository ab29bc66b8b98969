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
AsciiArt ShadedBlock(int w, int h, uint16_t lit, uint16_t shade, uint16_t rim) {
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

// The practice sword as the backpack shows it: a steel blade point up and to the right, a gold
// guard across it and a leather grip, three pixels across where a pointer takes it.
AsciiArt PracticeSword() {
  return {{
              "....................e.",
              "...................ebe",
              "..................ebe.",
              ".................ebe..",
              "................ebe...",
              "...............ebe....",
              "..............ebe.....",
              ".............ebe......",
              "............ebe.......",
              "...........ebe........",
              "...gg.....ebe.........",
              "....gg...ebe..........",
              ".....gg.ebe...........",
              "......ggbe............",
              ".......gg.............",
              ".....hh.gg............",
              "....hh...gg...........",
              "...hh.....gg..........",
              "..hh.......gg.........",
              ".pp...................",
              "ppp...................",
              ".p....................",
          },
          {{'b', 0x6F7B}, {'e', 0x4E73}, {'g', 0x6A84}, {'h', 0x3D05}, {'p', 0x6A84}}};
}

void AddWorldStatic(ArtFiles& files, uint16_t graphic, const AsciiArt& art) {
  files.records[0x4000u + graphic] = EncodeRleArt(art);
}

}  // namespace

void AddWorldArt(ArtFiles& files) {
  files.records[area::kWater] = EncodeLandArt(LandDiamond(0x0158, 0x00CE));
  files.records[area::kDirt] = EncodeLandArt(LandDiamond(0x3DA8, 0x2905));

  AddWorldStatic(files, area::kWall, ShadedBlock(44, 100, 0x5AD6, 0x3DEF, 0x2108));
  AddWorldStatic(files, area::kFloor, ShadedBlock(44, 44, 0x4E0C, 0x45AA, 0x3127));
  AddWorldStatic(files, area::kStair, ShadedBlock(44, 64, 0x5A8E, 0x4A0A, 0x2D06));
  AddWorldStatic(files, area::kLanding, ShadedBlock(44, 64, 0x5A8E, 0x4A0A, 0x2D06));
  AddWorldStatic(files, area::kTable, ShadedBlock(40, 44, 0x4D87, 0x3D05, 0x2483));
  AddWorldStatic(files, area::kRock, ShadedBlock(24, 28, 0x4A52, 0x35AD, 0x2108));

  using G = SceneGraphics;
  AddWorldStatic(files, G::kContainer, ShadedBlock(20, 22, 0x5608, 0x4186, 0x2903));   // a brown bag
  AddWorldStatic(files, G::kChest, ShadedBlock(28, 24, 0x5A49, 0x4164, 0x2482));       // a wooden chest
  AddWorldStatic(files, G::kPile, ShadedBlock(12, 10, 0x4210, 0x318C, 0x1084));        // grey: hues show on it
  AddWorldStatic(files, G::kLight, ShadedBlock(6, 20, 0x7FF6, 0x6F50, 0x4A40));         // a candle
  AddWorldStatic(files, G::kFoldedShirt, ShadedBlock(18, 20, 0x6318, 0x5294, 0x3DEF));  // pale: hues show on it
  // The shirt and the helm as they lie in a container or on the ground (worn, their animations draw
  // them): the teal of the figures' shirts, and the grey a hue shows on.
  AddWorldStatic(files, G::kShirt, ShadedBlock(20, 18, 0x01CE, 0x014A, 0x00A5));
  AddWorldStatic(files, G::kHelm, ShadedBlock(14, 12, 0x5294, 0x4210, 0x2108));
  AddWorldStatic(files, G::kPlainShirt, ShadedBlock(20, 18, 0x5294, 0x4210, 0x2108));  // a new character's, grey
  AddWorldStatic(files, G::kPants, ShadedBlock(16, 20, 0x5294, 0x4210, 0x2108));
  AddWorldStatic(files, G::kAnimated, ShadedBlock(30, 40, 0x2D7F, 0x1CDA, 0x0C53));     // water of a fountain
  AddWorldStatic(files, G::kCanopy, ShadedBlock(44, 60, 0x0300, 0x0220, 0x0140));
  AddWorldStatic(files, G::kBook, ShadedBlock(14, 12, 0x5000, 0x3C00, 0x2000));
  AddWorldStatic(files, G::kMap, ShadedBlock(14, 10, 0x6F7B, 0x5EF7, 0x3DEF));
  AddWorldStatic(files, G::kHeavy, ShadedBlock(32, 30, 0x4D45, 0x38C3, 0x2061));
  AddWorldStatic(files, G::kMahjongTable, ShadedBlock(40, 30, 0x0A82, 0x0861, 0x0441));  // green cloth on a table
  AddWorldStatic(files, G::kChair, ShadedBlock(20, 30, 0x5A40, 0x4580, 0x2C80));
  AddWorldStatic(files, G::kDyeTub, ShadedBlock(16, 14, 0x6318, 0x4A52, 0x2D6B));  // a pale tub
  AddWorldStatic(files, G::kNoticeBoard, ShadedBlock(24, 30, 0x5A49, 0x4164, 0x2482));  // brown boards
  AddWorldStatic(files, G::kWeapon, PracticeSword());

  // The hut of "multi.mul": ochre walls, a brown door, a pale floor and a red roof.
  AddWorldStatic(files, kHutWall, ShadedBlock(44, 80, 0x6A86, 0x5604, 0x2902));
  AddWorldStatic(files, kHutDoor, ShadedBlock(44, 80, 0x4500, 0x3480, 0x2060));
  AddWorldStatic(files, kHutFloor, ShadedBlock(44, 44, 0x6318, 0x5294, 0x3DEF));
  AddWorldStatic(files, kHutRoof, ShadedBlock(44, 44, 0x6063, 0x4C42, 0x2821));
}

}  // namespace datagen
