// The item graphics of the world-entry scene, with the tile data entries that give them their kind
// and their names. One table: the "tiledata.mul" writer writes these entries, the cliloc writer
// their names as the localised item names (1020000 + graphic), and the loopback server's scene uses
// the same graphics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct SceneGraphics {
  static constexpr uint16_t kContainer = 0x0E75;   // a backpack
  static constexpr uint16_t kChest = 0x09B2;       // a wooden chest, whose window is art 60 as the backpack's
  static constexpr uint16_t kPile = 0x0F7A;        // a stackable reagent
  static constexpr uint16_t kLight = 0x0A0F;       // a lit candle
  static constexpr uint16_t kAnimated = 0x1A5A;    // an animated fountain piece
  static constexpr uint16_t kCanopy = 0x0CE0;      // a tree's leaves
  static constexpr uint16_t kShirt = 0x1517;       // wearable, layer 5
  static constexpr uint16_t kHelm = 0x140A;        // wearable, layer 6
  static constexpr uint16_t kBook = 0x0EFA;        // an old-style spellbook, held (layer 1)
  static constexpr uint16_t kWritableBook = 0x0FF0;  // a book to write in, held (layer 2)
  static constexpr uint16_t kMap = 0x14EB;         // a map
  static constexpr uint16_t kHeavy = 0x0B2C;       // a chest too heavy to lift
  static constexpr uint16_t kVendorStock = 11000;   // a vendor's stock container
  static constexpr uint16_t kMahjongTable = 0x0FAA;  // a mahjong table the player opens
  static constexpr uint16_t kHorseMount = 16016;    // the mount item of a horse, layer 25
  static constexpr uint16_t kChair = 2894;          // a chair a mobile sits on (facing 2)
  static constexpr uint16_t kDyeTub = 0x0FA8;       // a tub of dye: used, the server asks for a colour
  static constexpr uint16_t kNoticeBoard = 0x1E5E;  // a board on the ground whose messages a player reads
  // A shirt folded in a container: item art only, numbered after every other art record.
  static constexpr uint16_t kFoldedShirt = 0x2D00;
  static constexpr uint16_t kWeapon = 3568;        // carried in the backpack
  static constexpr uint16_t kSpellScroll = 0x1F2D;  // the spells inside a spellbook
  static constexpr uint16_t kCorpse = 0x2006;       // what a dead mobile leaves
  // What a new character is made in: a plain shirt (layer 5) and pants (layer 4), and the hair and
  // facial hair styles the appearance screen offers a human (layers 11 and 16), all grey, so that the
  // colours chosen show on them. Every style wears one picture.
  static constexpr uint16_t kPlainShirt = 0x1EFD;
  static constexpr uint16_t kPants = 0x152E;
  static constexpr uint16_t kHairStyles[] = {8251, 8252, 8253, 8260, 8261, 8262, 8263, 8264, 8265, 8266};
  static constexpr uint16_t kBeardStyles[] = {8254, 8255, 8256, 8257, 8267, 8268, 8269};
};

struct TileDataItemEntry {
  uint16_t graphic;
  uint32_t flags;
  uint8_t weight;
  uint8_t quality;  // the layer of a wearable
  uint32_t quantity;
  uint16_t animation;
  uint16_t hue;
  uint16_t light;
  uint8_t height;
  std::string name;  // at most 20 bytes are written
};

struct TileDataLandEntry {
  uint16_t tile;
  uint32_t flags;
  uint16_t texture;
  std::string name;
};

// The scene's entries.
const std::vector<TileDataItemEntry>& SceneItemTiles();
const std::vector<TileDataLandEntry>& SceneLandTiles();

}  // namespace datagen
