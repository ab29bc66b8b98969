// The world messages a game server sends, in wire form (big-endian, variable lengths in bytes 1-2),
// and the world-entry scene the loopback server plays after "play".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

struct WorldItemFields {
  uint32_t serial;
  uint16_t graphic;
  std::optional<uint8_t> increment;
  std::optional<uint16_t> amount;
  uint16_t x, y;
  std::optional<uint8_t> direction;
  int8_t z;
  std::optional<uint16_t> hue;
  std::optional<uint8_t> flags;
};
struct WornItem {
  uint32_t serial;
  uint16_t graphic;
  uint8_t layer;
  std::optional<uint16_t> hue;
};
struct ContainedItem {
  uint32_t serial;
  uint16_t graphic;
  uint8_t increment;
  uint16_t amount;
  uint16_t x, y;
  uint32_t container;
  uint16_t hue;
};
struct MobileFields {
  uint32_t serial;
  uint16_t body;
  uint16_t x, y;
  int8_t z;
  uint8_t direction;
  uint16_t hue;
  uint8_t flags;
  uint8_t notoriety;
};

// The flag of a multi's graphic in 0x1A (the rest is the multi's number).
constexpr uint16_t kMultiGraphicFlag = 0x4000;
Bytes WorldItemMessage(const WorldItemFields& f);                                // 0x1A
Bytes DeleteObjectMessage(uint32_t serial);                                      // 0x1D
// 0x71 0: the board's window opens under its name (30 bytes).
Bytes BoardShowMessage(uint32_t board, const std::string& name);
// 0x71 1: a message's summary (texts with a length byte).
Bytes BoardSummaryMessage(uint32_t board, uint32_t message, uint32_t parent, const std::string& poster,
                          const std::string& subject, const std::string& time);
Bytes MobileUpdateMessage(const MobileFields& f);                                // 0x77
Bytes MobileIncomingMessage(const MobileFields& f, const std::vector<WornItem>& worn);  // 0x78
Bytes EquipItemMessage(uint32_t item, uint16_t graphic, uint8_t increment, uint8_t layer, uint32_t wearer,
                       uint16_t hue);                                            // 0x2E
Bytes ContainerItemMessage(const ContainedItem& item);                           // 0x25
// count as given (the records may be fewer).
Bytes ContainerContentMessage(const std::vector<ContainedItem>& items, int count = -1);  // 0x3C
// 0x20: the player (serial 1, the body and skin colour of the character played, no flags) at a cell,
// facing a direction.
Bytes PlayerUpdateMessage(int x, int y, int z, uint8_t direction);
Bytes LoginConfirmMessage(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int16_t z, uint8_t direction);
Bytes GlobalLightMessage(uint8_t level);                                         // 0x4F
// 0x11 version 1 of a mobile that may not be renamed, male.
struct StatusFigures {
  uint16_t hits, maxHits;
  uint16_t strength, dexterity, intelligence, stamina, maxStamina, mana, maxMana;
  uint32_t gold;
  uint16_t armour, weight;
};
Bytes StatusMessage(uint32_t serial, const std::string& name, const StatusFigures& f);
// 0x54: mode 0 sets the ambient loop, any other mode plays the sound at the position.
Bytes SoundMessage(uint8_t mode, uint16_t sound, uint16_t x, uint16_t y, int16_t z);
// 0x6D: the track in the low 12 bits (0xFFF stops), the mode in the high 4.
Bytes MusicMessage(uint16_t track, uint8_t mode);

// 0xD8: a house design with the data as given; dataLength defaults to the data's size.
Bytes HouseDesignMessage(uint8_t type, uint8_t acknowledge, uint32_t house, uint32_t revision, uint16_t count,
                         const Bytes& data, int dataLength = -1);
// 5-byte design records {graphic, x, y, z}.
struct DesignRecord {
  uint16_t graphic;
  int8_t x, y, z;
};
Bytes DesignRecords(const std::vector<DesignRecord>& records);
// zlib's compress of the bytes.
Bytes Compressed(const Bytes& raw);
// Type 1 data: uncompressed length, compressed length, the stream.
Bytes ZlibDesignData(const Bytes& raw);
// One plane of type 3 data: its 4-byte header (head byte, both lengths) and the compressed bytes.
Bytes DesignPlane(uint8_t head, const Bytes& raw);
// 0xBF with a subcommand and the fields after it.
Bytes GeneralInfoMessage(uint16_t subcommand, const Bytes& fields);

// A message as a handler receives it: the framer has put a variable length in client order.
Bytes HandlerForm(Bytes wire);

// The world-entry scene around the player.
struct WorldScene {
  static constexpr uint32_t kPlayer = 0x00000001;
  static constexpr uint16_t kPlayerBody = 0x190;
  static constexpr uint16_t kX = 1500, kY = 1600;
  static constexpr int8_t kZ = 5;
  static constexpr uint32_t kCandle = 0x40000010;     // every optional field
  static constexpr int kCandleDx = 0, kCandleDy = -1;  // on open grass north of the player, clear of the hut
  static constexpr uint32_t kPile = 0x40000011;       // a stack of 12
  static constexpr int kPileDx = 1, kPileDy = -1;      // right of the player's feet, clear of the hut's roof
  static constexpr uint32_t kFountain = 0x40000012;   // deleted again by the scene
  static constexpr uint32_t kChest = 0x40000020;      // a container on the ground
  static constexpr uint32_t kChestItemA = 0x40000021;
  static constexpr uint32_t kChestItemB = 0x40000022;
  static constexpr uint32_t kDyeTub = 0x40000023;      // in the chest: used, it brings the hue picker
  static constexpr uint16_t kDyeTubX = 110, kDyeTubY = 50;  // its place in the chest's window
  static constexpr uint32_t kMobile = 0x00000100;
  static constexpr uint32_t kMobileShirt = 0x40000101;
  static constexpr uint32_t kMobileHelm = 0x40000102;  // hued
  static constexpr uint16_t kHelmHue = 0x0021;
  static constexpr uint32_t kBackpack = 0x40000200;   // the player's, layer 21
  // Where the character beside the player walks at the entry: in front of the hut, clear of its roof.
  static constexpr uint16_t kMovedX = kX + 1, kMovedY = kY - 3;
  static constexpr uint8_t kLight = 12;
};
// The messages after play, from 0x1B (the body of the character played) to 0x55, in order (wire form).
std::vector<Bytes> WorldEntryScene();

}  // namespace testsupport
