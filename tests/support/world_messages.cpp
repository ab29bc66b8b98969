/*
 * Builds server messages byte by byte into Bytes vectors and strings a fixed series of them into a
 * world entry. Small helpers append the records that several messages share; the builders then
 * either start from the message id and append fixed fields, or hand a finished body to
 * VariableMessage with its id. House designs are layered: records become raw bytes, are compressed
 * behind a length header, and go as data into the design message. Nothing is stored between calls,
 * though the player's body and skin colour are read from PlayedCharacter.
 */
#include "support/world_messages.h"

#include <zlib.h>

#include "datagen/scene_graphics.h"
#include "net/packet_lengths.h"
#include "support/demo_cast.h"
#include "support/loopback_server.h"
#include "support/message_writer.h"

namespace testsupport {

namespace {

void Put8(Bytes& b, uint8_t v) { b.push_back(v); }

// Sixteen bytes shared by 0x77 and 0x78, so a change of order here alters both messages.
void PutMobile(Bytes& b, const MobileFields& f) {
  Put32(b, f.serial);
  Put16(b, f.body);
  Put16(b, f.x);
  Put16(b, f.y);
  Put8(b, static_cast<uint8_t>(f.z));
  Put8(b, f.direction);
  Put16(b, f.hue);
  Put8(b, f.flags);
  Put8(b, f.notoriety);
}

// A 19-byte record, used alone in 0x25 and repeated in 0x3C; the container's serial is in each
// record, so one list could name several containers.
void PutContained(Bytes& b, const ContainedItem& i) {
  Put32(b, i.serial);
  Put16(b, i.graphic);
  Put8(b, i.increment);
  Put16(b, i.amount);
  Put16(b, i.x);
  Put16(b, i.y);
  Put32(b, i.container);
  Put16(b, i.hue);
}

}  // namespace

// Optional fields are announced by high bits of earlier fields, so the bits and the bytes written
// later must agree. Presence decides, not value: an increment of 0 still sets its bit and is sent.
// Graphic and x must stay below 0x8000 and y below 0x4000, or they would read as flags. The candle
// at 1500, 1599 with direction, hue and flags sends x as 0x85DC and y as 0xC63F.
Bytes WorldItemMessage(const WorldItemFields& f) {
  Bytes p;
  Put32(p, f.serial | (f.amount ? 0x80000000u : 0));
  Put16(p, static_cast<uint16_t>(f.graphic | (f.increment ? 0x8000 : 0)));
  if (f.increment) Put8(p, *f.increment);
  if (f.amount) Put16(p, *f.amount);
  Put16(p, static_cast<uint16_t>(f.x | (f.direction ? 0x8000 : 0)));
  Put16(p, static_cast<uint16_t>(f.y | (f.hue ? 0x8000 : 0) | (f.flags ? 0x4000 : 0)));
  if (f.direction) Put8(p, *f.direction);
  Put8(p, static_cast<uint8_t>(f.z));
  if (f.hue) Put16(p, *f.hue);
  if (f.flags) Put8(p, *f.flags);
  return VariableMessage(0x1A, p);
}

Bytes DeleteObjectMessage(uint32_t serial) {
  Bytes b{0x1D};
  Put32(b, serial);
  return b;
}

Bytes BoardShowMessage(uint32_t board, const std::string& name) {
  Bytes b{0x71, 0, 0, 0};
  Put32(b, board);
  // A fixed field: shorter names are padded with zeros, longer ones cut at 30 bytes, and a name of
  // 30 or more leaves no closing zero.
  for (size_t i = 0; i < 30; ++i) Put8(b, i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  b[1] = static_cast<uint8_t>(b.size() >> 8);
  b[2] = static_cast<uint8_t>(b.size());
  return b;
}

Bytes BoardSummaryMessage(uint32_t board, uint32_t message, uint32_t parent, const std::string& poster,
                          const std::string& subject, const std::string& time) {
  Bytes b{0x71, 0, 0, 1};
  Put32(b, board);
  Put32(b, message);
  Put32(b, parent);
  for (const std::string* text : {&poster, &subject, &time}) {
    // The length goes in one byte, so each text must be at most 255 bytes; an empty one is just a
    // 0.
    Put8(b, static_cast<uint8_t>(text->size()));
    b.insert(b.end(), text->begin(), text->end());
  }
  // The length counts the whole message, id included, so it can be filled in only after the last
  // text.
  b[1] = static_cast<uint8_t>(b.size() >> 8);
  b[2] = static_cast<uint8_t>(b.size());
  return b;
}

Bytes MobileUpdateMessage(const MobileFields& f) {
  Bytes b{0x77};
  PutMobile(b, f);
  return b;
}

Bytes MobileIncomingMessage(const MobileFields& f, const std::vector<WornItem>& worn) {
  Bytes p;
  PutMobile(p, f);
  for (const WornItem& w : worn) {
    Put32(p, w.serial);
    // The high bit tells the reader whether two hue bytes follow the layer, making a record 7 or 9
    // bytes long.
    Put16(p, static_cast<uint16_t>(w.graphic | (w.hue ? 0x8000 : 0)));
    Put8(p, w.layer);
    if (w.hue) Put16(p, *w.hue);
  }
  // A zero serial ends the worn list, which carries no count; it is needed even when nothing is
  // worn.
  Put32(p, 0);
  return VariableMessage(0x78, p);
}

Bytes EquipItemMessage(uint32_t item, uint16_t graphic, uint8_t increment, uint8_t layer, uint32_t wearer,
                       uint16_t hue) {
  Bytes b{0x2E};
  Put32(b, item);
  Put16(b, graphic);
  Put8(b, increment);
  Put8(b, layer);
  Put32(b, wearer);
  Put16(b, hue);
  return b;
}

Bytes ContainerItemMessage(const ContainedItem& item) {
  Bytes b{0x25};
  PutContained(b, item);
  return b;
}

Bytes ContainerContentMessage(const std::vector<ContainedItem>& items, int count) {
  Bytes p;
  // A negative count means the real number of records; 0 or more is sent as it is, even where it
  // disagrees with the records that follow.
  Put16(p, static_cast<uint16_t>(count >= 0 ? count : static_cast<int>(items.size())));
  for (const ContainedItem& i : items) PutContained(p, i);
  return VariableMessage(0x3C, p);
}

Bytes LoginConfirmMessage(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int16_t z, uint8_t direction) {
  Bytes b{0x1B};
  Put32(b, serial);
  Put32(b, 0);
  Put16(b, body);
  Put16(b, x);
  Put16(b, y);
  Put16(b, static_cast<uint16_t>(z));
  Put8(b, direction);
  Put8(b, 0);
  Put32(b, 0xFFFFFFFF);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 7168);
  Put16(b, 4096);
  // The fields above fill 31 bytes; zeros bring the message to its fixed 37.
  b.resize(37, 0);
  return b;
}

Bytes GlobalLightMessage(uint8_t level) { return {0x4F, level}; }

Bytes PlayerUpdateMessage(int x, int y, int z, uint8_t direction) {
  const DemoCharacter played = PlayedCharacter();
  Bytes m{0x20, 0, 0, 0, 1};  // the player's serial 1
  Put16(m, played.body());
  m.push_back(0);
  Put16(m, played.skinHue);
  m.push_back(0);
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  Put16(m, 0);
  m.push_back(direction);
  m.push_back(static_cast<uint8_t>(z));
  return m;
}

Bytes StatusMessage(uint32_t serial, const std::string& name, const StatusFigures& f) {
  Bytes m{0x11, 0, 0};
  Put32(m, serial);
  PutText(m, name, 30);
  Put16(m, f.hits);
  Put16(m, f.maxHits);
  m.push_back(0);  // may not rename
  m.push_back(1);  // version
  m.push_back(0);  // sex
  // The order in these braces is the wire order.
  for (uint16_t v : {f.strength, f.dexterity, f.intelligence, f.stamina, f.maxStamina, f.mana, f.maxMana}) Put16(m, v);
  Put32(m, f.gold);
  Put16(m, f.armour);
  Put16(m, f.weight);
  SetLength(m);
  return m;
}

Bytes SoundMessage(uint8_t mode, uint16_t sound, uint16_t x, uint16_t y, int16_t z) {
  Bytes b{0x54, mode};
  Put16(b, sound);
  Put16(b, 0);  // not used
  Put16(b, x);
  Put16(b, y);
  Put16(b, static_cast<uint16_t>(z));
  return b;
}

Bytes MusicMessage(uint16_t track, uint8_t mode) {
  Bytes b{0x6D};
  // Mode 1 with track 5 gives 0x1005; the mask keeps a large track number out of the mode's bits.
  Put16(b, static_cast<uint16_t>((mode << 12) | (track & 0x0FFF)));
  return b;
}

Bytes HouseDesignMessage(uint8_t type, uint8_t acknowledge, uint32_t house, uint32_t revision, uint16_t count,
                         const Bytes& data, int dataLength) {
  Bytes b{type, acknowledge};
  Put32(b, house);
  Put32(b, revision);
  Put16(b, count);
  // Only the announced length changes with dataLength; the data is appended whole either way.
  Put16(b, static_cast<uint16_t>(dataLength >= 0 ? dataLength : static_cast<int>(data.size())));
  b.insert(b.end(), data.begin(), data.end());
  return VariableMessage(0xD8, b);
}

Bytes DesignRecords(const std::vector<DesignRecord>& records) {
  Bytes b;
  for (const DesignRecord& r : records) {
    Put16(b, r.graphic);
    // Negative offsets go out as two's complement, so -3 becomes 0xFD.
    Put8(b, static_cast<uint8_t>(r.x));
    Put8(b, static_cast<uint8_t>(r.y));
    Put8(b, static_cast<uint8_t>(r.z));
  }
  return b;
}

Bytes Compressed(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  // The buffer starts at zlib's worst-case size; compress sets size to the bytes written, and the
  // rest is cut off here.
  out.resize(size);
  return out;
}

Bytes ZlibDesignData(const Bytes& raw) {
  Bytes z = Compressed(raw);
  Bytes b;
  Put16(b, static_cast<uint16_t>(raw.size()));
  Put16(b, static_cast<uint16_t>(z.size()));
  b.insert(b.end(), z.begin(), z.end());
  return b;
}

Bytes DesignPlane(uint8_t head, const Bytes& raw) {
  Bytes z = Compressed(raw);
  const size_t u = raw.size(), c = z.size();
  Bytes b{head, static_cast<uint8_t>(u), static_cast<uint8_t>(c),
          static_cast<uint8_t>(((u >> 4) & 0xF0) | ((c >> 8) & 0x0F))};
  b.insert(b.end(), z.begin(), z.end());
  return b;
}

Bytes GeneralInfoMessage(uint16_t subcommand, const Bytes& fields) {
  Bytes b;
  Put16(b, subcommand);
  b.insert(b.end(), fields.begin(), fields.end());
  return VariableMessage(0xBF, b);
}

Bytes HandlerForm(Bytes wire) {
  // A fixed length of 0 marks a variable message; its two length bytes are swapped, fixed ones
  // stay untouched. A second call would swap them back.
  if (wire.size() >= 3 && FixedPacketLength(wire[0]) == 0) std::swap(wire[1], wire[2]);
  return wire;
}

std::vector<Bytes> WorldEntryScene() {
  using G = datagen::SceneGraphics;
  using S = WorldScene;
  std::vector<Bytes> scene;
  scene.push_back(LoginConfirmMessage(S::kPlayer, PlayedCharacter().body(), S::kX, S::kY, S::kZ, 2));
  scene.push_back(WorldItemMessage({S::kCandle, G::kLight, uint8_t{0}, uint16_t{1}, S::kX + S::kCandleDx,
                                    S::kY + S::kCandleDy, uint8_t{3},
                                    S::kZ, uint16_t{0x0035}, uint8_t{0x20}}));
  scene.push_back(WorldItemMessage({S::kPile, G::kPile, {}, uint16_t{12}, S::kX + S::kPileDx, S::kY + S::kPileDy, {}, S::kZ, {}, {}}));
  // Placed so that the delete below has an object to remove; it must stay ahead of it.
  scene.push_back(WorldItemMessage({S::kFountain, G::kAnimated, {}, {}, S::kX - 2, S::kY, {}, S::kZ, {}, {}}));
  scene.push_back(WorldItemMessage({S::kChest, G::kChest, {}, {}, S::kX, S::kY + 1, {}, S::kZ, {}, {}}));
  scene.push_back(ContainerContentMessage({{S::kChestItemA, G::kPile, 0, 5, 40, 60, S::kChest, 0},
                                           {S::kChestItemB, G::kShirt, 0, 1, 70, 80, S::kChest, 0x0022}}));
  scene.push_back(MobileIncomingMessage({S::kMobile, 0x190, S::kX - 1, S::kY - 1, S::kZ, 4, 0x83EA, 0, 1},
                                        {{S::kMobileShirt, G::kShirt, 5, {}},
                                         {S::kMobileHelm, G::kHelm, 6, uint16_t{S::kHelmHue}}}));
  scene.push_back(EquipItemMessage(S::kBackpack, G::kContainer, 0, 21, S::kPlayer, 0));
  // The same serial as the 0x78 above, so the mobile already shown moves from 1499, 1599 to 1501,
  // 1597.
  scene.push_back(MobileUpdateMessage({S::kMobile, 0x190, S::kMovedX, S::kMovedY, S::kZ, 2, 0x83EA, 0, 1}));
  scene.push_back(DeleteObjectMessage(S::kFountain));
  scene.push_back(GlobalLightMessage(S::kLight));
  scene.push_back({0x55});
  return scene;
}

}  // namespace testsupport
