#include "datagen/house_arts.h"

#include <string>

#include "datagen/control_arts.h"
#include "datagen/gump_art.h"

namespace datagen {

namespace {

AsciiArt Block(int width, int height, uint16_t colour) {
  AsciiArt art;
  art.legend['#'] = colour;
  art.rows.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '#'));
  return art;
}

void Add(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int width, int height) {
  arts.try_emplace(id, GumpArtRecord(Block(width, height, ControlArtColour(id))));
}

}  // namespace

void AddHouseDesignGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // The frame from y 17: opaque ends, and a middle strip open over the thumbnails (y 36..155).
  Add(arts, kHouseFrameLeft, kHouseFrameEndWidth, kHouseFrameHeight);
  Add(arts, kHouseFrameRight, kHouseFrameEndWidth, kHouseFrameHeight);
  Add(arts, kHouseFrameRightLow, kHouseFrameEndWidth, kHouseFrameHeight);
  AsciiArt middle = Block(8, kHouseFrameHeight, ControlArtColour(kHouseFrameMiddle));
  for (int y = 19; y < 139; ++y) middle.rows[static_cast<size_t>(y)] = std::string(8, '.');
  arts.try_emplace(kHouseFrameMiddle, GumpArtRecord(middle));
  Add(arts, 22003, 200, 17);  // the style pages' header
  Add(arts, 22004, 24, 12);
  // Back to the styles, the page arrows and the alternate-walls toggle.
  for (uint32_t id : {22050u, 22052u}) Add(arts, id, 20, 14);
  for (uint32_t id : {22053u, 22055u, 22056u, 22058u}) Add(arts, id, 10, 40);
  for (uint32_t id : {22059u, 22062u}) Add(arts, id, 16, 16);
  // The category, erase, pick and design buttons.
  for (uint32_t id = 22100; id <= 22126; ++id) Add(arts, id, 28, 28);
  for (uint32_t id : {22408u, 22410u}) Add(arts, id, 28, 28);
  for (uint32_t id : {22153u, 22155u}) Add(arts, id, 20, 20);
  // The two sets of floor buttons.
  for (uint32_t id = 22221; id <= 22228; ++id) Add(arts, id, 18, 14);
  for (uint32_t id = 22250; id <= 22267; ++id) Add(arts, id, 16, 20);
  // The view buttons, by mode.
  for (uint32_t id = 22300; id <= 22326; ++id) Add(arts, id, 40, 20);
  // The door page's decorations and the roof height buttons.
  for (uint32_t id = 22400; id <= 22407; ++id) Add(arts, id, 20, 20);
  for (uint32_t id = 22411; id <= 22416; ++id) Add(arts, id, 14, 14);
}

}  // namespace datagen
