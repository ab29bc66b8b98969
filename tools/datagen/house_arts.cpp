#include "datagen/house_arts.h"

#include <string>

#include "datagen/art.h"
#include "datagen/control_arts.h"
#include "datagen/house_tables.h"
#include "datagen/gump_art.h"

namespace datagen {

namespace {

void AddHouseBlock(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int width, int height) {
  arts.try_emplace(id, GumpArtRecord(BlockArt(width, height, ControlArtColour(id))));
}

}  // namespace

void AddHouseDesignGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // The frame from y 17: its ends, and a middle strip open over the thumbnail field (y 36..155).
  // The window draws the frame after the thumbnails, so whatever the strip covers there is hidden:
  // the field (the dark tile 3604) and the pieces on it show through.
  AddHouseBlock(arts, kHouseFrameLeft, kHouseFrameEndWidth, kHouseFrameHeight);
  AddHouseBlock(arts, kHouseFrameRight, kHouseFrameEndWidth, kHouseFrameHeight);
  AddHouseBlock(arts, kHouseFrameRightLow, kHouseFrameEndWidth, kHouseFrameHeight);
  AsciiArt middle = BlockArt(8, kHouseFrameHeight, ControlArtColour(kHouseFrameMiddle));
  for (int y = kHouseFieldTop - 17; y < kHouseFieldBottom - 17; ++y)
    middle.rows[static_cast<size_t>(y)] = std::string(8, '.');
  arts.try_emplace(kHouseFrameMiddle, GumpArtRecord(middle));
  AddHouseBlock(arts, 22003, 200, 17);  // the style pages' header
  AddHouseBlock(arts, 22004, 24, 12);
  // Back to the styles, the page arrows and the alternate-walls toggle.
  for (uint32_t id : {22050u, 22052u}) AddHouseBlock(arts, id, 20, 14);
  for (uint32_t id : {22053u, 22055u, 22056u, 22058u}) AddHouseBlock(arts, id, 10, 40);
  for (uint32_t id : {22059u, 22062u}) AddHouseBlock(arts, id, 16, 16);
  // The category, erase, pick and design buttons.
  for (uint32_t id = 22100; id <= 22126; ++id) AddHouseBlock(arts, id, 28, 28);
  for (uint32_t id : {22408u, 22410u}) AddHouseBlock(arts, id, 28, 28);
  for (uint32_t id : {22153u, 22155u}) AddHouseBlock(arts, id, 20, 20);
  // The two sets of floor buttons.
  for (uint32_t id = 22221; id <= 22228; ++id) AddHouseBlock(arts, id, 18, 14);
  for (uint32_t id = 22250; id <= 22267; ++id) AddHouseBlock(arts, id, 16, 20);
  // The view buttons, by mode.
  for (uint32_t id = 22300; id <= 22326; ++id) AddHouseBlock(arts, id, 40, 20);
  // The door page's decorations and the roof height buttons.
  for (uint32_t id = 22400; id <= 22407; ++id) AddHouseBlock(arts, id, 20, 20);
  for (uint32_t id = 22411; id <= 22416; ++id) AddHouseBlock(arts, id, 14, 14);
}

namespace {

// A flat diamond 44 x 22, as a floor tile lies on its cell.
AsciiArt Diamond(uint16_t colour) {
  AsciiArt art;
  art.legend['#'] = colour;
  for (int y = 0; y < 22; ++y) {
    const int half = y < 11 ? 2 * y + 2 : 2 * (21 - y) + 2;
    std::string row(44, '.');
    for (int x = 22 - half; x < 22 + half; ++x) row[static_cast<size_t>(x)] = '#';
    art.rows.push_back(row);
  }
  return art;
}

void PutPieceArt(ArtFiles& files, int graphic, const AsciiArt& art) {
  files.records.try_emplace(0x4000u + static_cast<uint32_t>(graphic), EncodeRleArt(art));
}

}  // namespace

void AddHousePieceArt(ArtFiles& files) {
  using P = HousePieces;
  auto colour = [](int graphic) { return ControlArtColour(static_cast<uint32_t>(graphic)) | 0x4210; };
  for (int g : {P::kFloor, P::kFloor2, P::kFloorEraser, 1174}) PutPieceArt(files, g, Diamond(colour(g)));
  for (int g = P::kCorner; g <= P::kLowWall; ++g) PutPieceArt(files, g, BlockArt(22, 60, colour(g)));
  for (int g : {P::kDoor, P::kDoor2, P::kTeleporter}) PutPieceArt(files, g, BlockArt(22, 50, colour(g)));
  for (int g = P::kStairBlock; g <= P::kStairCorner + 3; ++g) PutPieceArt(files, g, BlockArt(44, 30, colour(g)));
  for (int g = P::kMisc; g < P::kMisc + 8; ++g) PutPieceArt(files, g, BlockArt(16, 20, colour(g)));
  for (int g = P::kRoof; g < P::kRoof + 16; ++g) PutPieceArt(files, g, BlockArt(44, 30, colour(g)));
  PutPieceArt(files, P::kDeepRoof, BlockArt(44, 40, colour(P::kDeepRoof)));
}

}  // namespace datagen
