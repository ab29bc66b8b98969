/*
 * Brings mobiles, the player's skills and the status windows in line with the server's status
 * messages. The readers share one cursor that each moves past what it read, so they must be called
 * in the order of the message's fields. A full status is gathered in g_lastMobileStatus, stored in
 * the windows and then copied to the mobile if it is known. The attribute messages skip that
 * shared record and write to the mobile and the windows directly. Status-bar flags live in a map
 * on the object itself, which the update message amends and the list message replaces.
 */
#include "messages/status_messages.h"
#include "windows/shop_gump.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <map>
#include <utility>

#include "graphics/system_text.h"
#include "net/message_codec.h"
#include "settings/options.h"
#include "windows/skills.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "windows/status_gump.h"

// Overwritten by each full status, whichever mobile it is about, so it does not always describe
// the player.
MobileStatus g_lastMobileStatus;

namespace {

constexpr int kStatReportHue = 368;
constexpr int kSystemTextFont = 3;
constexpr uint16_t kDefaultSkillCap = 1000;

// The player is tried only when the lookup finds nothing under the serial. An object that is no
// mobile gives null, so the cast is made on mobiles alone.
Mobile* FindMobile(uint32_t serial) {
  Item* object = FindItemBySerial(serial);
  if (object == nullptr && g_player != nullptr && g_player->serial == serial) return g_player;
  return object != nullptr && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
}

uint16_t U16(const uint8_t* message, int32_t& cursor) {
  uint16_t v = 0;
  PacketReadU16(message, cursor, v);
  return v;
}
uint8_t U8(const uint8_t* message, int32_t& cursor) {
  uint8_t v = 0;
  PacketReadU8(message, cursor, v);
  return v;
}
uint32_t U32(const uint8_t* message, int32_t& cursor) {
  uint32_t v = 0;
  PacketReadU32(message, cursor, v);
  return v;
}

// The name field's bytes up to its NUL or the end of what arrived, at most 29 characters.
void ReadName(const uint8_t* message, int32_t& cursor, char (&name)[30]) {
  std::memset(name, 0, sizeof name);
  const int32_t start = cursor;
  const uint32_t available = PacketLength(message) - PacketHeaderSize(message[0]) - static_cast<uint32_t>(start);
  // The field is 30 bytes wide, but the copy stops at 29 so that the zeroed last byte remains as
  // the NUL.
  const uint32_t take = available < 30 ? available : 30;
  const uint8_t* bytes = PacketReadSpan(message, cursor, take);
  if (bytes == nullptr) return;
  for (uint32_t i = 0; i < take && i < 29 && bytes[i] != 0; ++i) name[i] = static_cast<char>(bytes[i]);
  // Moves to the end of the fixed field even when the name was shorter, or the hits would be read
  // from its padding.
  cursor = start + 30;
}

void ReportStat(const char* format, int before, int now) {
  // -1 means that no earlier value is known. Otherwise 50 followed by 52 reports a change of 2 and
  // a value of 52.
  if (before == -1 || before == now) return;
  char text[96];
  std::snprintf(text, sizeof text, format, now - before, now);
  ShowSystemMessage(kStatReportHue, kSystemTextFont, text);
}

void ReadStats(const uint8_t* message, int32_t& cursor, bool isPlayer) {
  MobileStatus& s = g_lastMobileStatus;
  s.sexRace = U8(message, cursor);
  s.strength = U16(message, cursor);
  s.dexterity = U16(message, cursor);
  s.intelligence = U16(message, cursor);
  // The reports compare with the last values, so they come before those are replaced. The values
  // are stored even with reports off, so turning them on later does not announce old changes.
  if (isPlayer) {
    if (g_optStatReport) {
      ReportStat("Your strength has changed by %d.  It is now %d.", g_player->lastStrength, s.strength);
      ReportStat("Your dexterity has changed by %d.  It is now %d.", g_player->lastDexterity, s.dexterity);
      ReportStat("Your intelligence has changed by %d.  It is now %d.", g_player->lastIntelligence, s.intelligence);
    }
    g_player->lastStrength = s.strength;
    g_player->lastDexterity = s.dexterity;
    g_player->lastIntelligence = s.intelligence;
  }
  s.stamina = U16(message, cursor);
  s.staminaMax = U16(message, cursor);
  s.mana = U16(message, cursor);
  s.manaMax = U16(message, cursor);
  s.gold = U32(message, cursor);
  s.armor = U16(message, cursor);
  s.weight = U16(message, cursor);
}

// Reads the fields that each higher version adds and fills in defaults for those a lower version
// lacks. The maximum weight and race of version 5 stand first in the message, ahead of the fields
// of versions 2 to 4, so the order of the reads must stay.
void ReadVersionedFields(const uint8_t* message, int32_t& cursor, int version, Mobile* mobile) {
  MobileStatus& s = g_lastMobileStatus;
  uint8_t race = 0;
  if (version >= 5) {
    s.weightMax = U16(message, cursor);
    race = U8(message, cursor);
  } else {
    // Worked out from strength in whole numbers: 25 gives 175 / 2 = 87, plus 40 makes 127. This
    // relies on ReadStats having stored the strength first.
    s.weightMax = static_cast<uint16_t>(s.strength * 7 / 2 + 40);
  }
  if (mobile != nullptr) mobile->race = race;
  s.statCap = version >= 2 ? U16(message, cursor) : 225;
  s.followers = version >= 3 ? U8(message, cursor) : 0;
  s.followersMax = version >= 3 ? U8(message, cursor) : 5;
  // Listed in the order of the message, because the loop reads one value for each pointer in turn.
  uint16_t* const fourth[] = {&s.fireResist, &s.coldResist, &s.poisonResist, &s.energyResist,
                              &s.luck,       &s.damageFirst, &s.damageSecond};
  for (uint16_t* field : fourth) *field = version >= 4 ? U16(message, cursor) : 0;
  s.tithingPoints = version >= 4 ? U32(message, cursor) : 0;
}

void ReadSkillNames(const uint8_t* message, int32_t& cursor) {
  const uint16_t count = U16(message, cursor);
  // The count is held to the table's size, while the loop below still runs to the announced count.
  g_skillTable.count = count < kSkillCount ? count : kSkillCount;
  // Entries past the table are read and dropped; a name is cut to its slot.
  for (int i = 0; i < count; ++i) {
    uint8_t flags = 0, length = 0;
    if (!PacketReadU8(message, cursor, flags) || !PacketReadU8(message, cursor, length)) break;
    const uint8_t* text = PacketReadSpan(message, cursor, length);
    if (text == nullptr) break;
    if (i >= kSkillCount) continue;
    SkillEntry& skill = g_skillTable.skills[i];
    skill.flags = flags;
    std::memset(skill.name, 0, sizeof skill.name);
    // The slot was zeroed and its last byte is never written, so a cut name still ends in NUL and
    // a shorter one keeps nothing of the old name.
    for (int c = 0; c < length && c < kSkillNameSize - 1 && text[c] != 0; ++c) skill.name[c] = static_cast<char>(text[c]);
  }
}

void ReadSingleSkill(const uint8_t* message, int32_t& cursor, bool withCap) {
  uint16_t index = 0, value = 0, base = 0, cap = kDefaultSkillCap;
  uint8_t lock = 0;
  // The chain stops at the first field that is cut off, and the skill is then left unchanged.
  // Without a cap in the message, kDefaultSkillCap is passed on.
  bool whole = PacketReadU16(message, cursor, index) && PacketReadU16(message, cursor, value) &&
               PacketReadU16(message, cursor, base) && PacketReadU8(message, cursor, lock);
  if (whole && withCap) whole = PacketReadU16(message, cursor, cap);
  if (whole) ApplySkillUpdate(index, value, base, lock, cap);
}

void ReadSkillList(const uint8_t* message, int32_t& cursor, uint8_t kind) {
  const bool withCap = kind == 2 || kind == 3;
  std::vector<SkillListEntry> entries;
  for (int entry = 0; entry < kSkillCount; ++entry) {
    SkillListEntry e;
    // A number of 0 ends the list, as does the message's end. Entries gathered by then are still
    // applied, and the list may be empty.
    if (!PacketReadU16(message, cursor, e.number) || e.number == 0) break;
    // An entry cut by the message's end is not stored.
    bool whole = PacketReadU16(message, cursor, e.value) && PacketReadU16(message, cursor, e.realValue) &&
                 PacketReadU8(message, cursor, e.lock);
    if (whole && withCap) whole = PacketReadU16(message, cursor, e.cap);
    if (!whole) break;
    entries.push_back(e);
  }
  ApplySkillList(kind, entries);
}

// The status-bar flags of a known object: a mobile's (the player's included), whose bars show flags
// 1 and 2, or an item's own.
struct StatusFlagSet {
  // Borrowed from the object, so it must not be kept beyond the object's life. Null means that the
  // serial is unknown, and callers must test for it before ReadFlagEntries, which does not.
  std::map<uint16_t, uint8_t>* flags = nullptr;
  Mobile* mobile = nullptr;
};

StatusFlagSet FlagSetOf(uint32_t serial) {
  Item* object = FindItemBySerial(serial);
  if (object == nullptr && g_player != nullptr && g_player->serial == serial) object = g_player;
  if (object == nullptr) return {};
  if (!object->isMobile()) return {&object->statusFlags, nullptr};
  Mobile* mobile = static_cast<Mobile*>(object);
  return {&mobile->statusBarFlags, mobile};
}

// Entries {flag, value} up to the message's end: a value sets the flag, 0 removes it; after each the
// mobile's bars are redrawn when they show that flag.
void ReadFlagEntries(const uint8_t* message, int32_t& cursor, uint16_t count, const StatusFlagSet& target) {
  for (int i = 0; i < count; ++i) {
    uint16_t flag = 0;
    uint8_t value = 0;
    // A count of 3 with only two whole entries applies those two; the entries already applied
    // stay.
    if (!PacketReadU16(message, cursor, flag) || !PacketReadU8(message, cursor, value)) break;
    if (value != 0) {
      (*target.flags)[flag] = value;
    } else {
      target.flags->erase(flag);
    }
    if (target.mobile) target.mobile->refreshStatusBars(flag);
  }
}

}  // namespace

void HandleMobileStatus(const uint8_t* message) {
  int32_t cursor = 0;
  MobileStatus& s = g_lastMobileStatus;
  const uint32_t serial = U32(message, cursor);
  ReadName(message, cursor, s.name);
  s.hits = U16(message, cursor);
  s.hitsMax = U16(message, cursor);
  const bool mayRename = U8(message, cursor) != 0;
  const uint8_t version = U8(message, cursor);
  Mobile* mobile = FindMobile(serial);
  const bool isPlayer = g_player != nullptr && serial == g_player->serial;
  // Version 0 carries nothing past this byte that is read. Since s is the shared record itself,
  // the name, hits and gumpWords are saved before the reset and put back after it. The result goes
  // to the windows only, not to the mobile.
  if (version == 0) {
    char name[30];
    std::memcpy(name, s.name, sizeof name);
    const uint16_t hits = s.hits, hitsMax = s.hitsMax;
    const MobileStatus kept = s;
    s = MobileStatus{};
    std::memcpy(s.gumpWords, kept.gumpWords, sizeof s.gumpWords);
    std::memcpy(s.name, name, sizeof name);
    s.hits = hits;
    s.hitsMax = hitsMax;
    s.followersMax = 5;
    StoreStatusInWindows(serial, s, mayRename);
    return;
  }
  ReadStats(message, cursor, isPlayer);
  ReadVersionedFields(message, cursor, version, mobile);
  if (isPlayer && version >= 4) g_player->tithingPoints = s.tithingPoints;
  // Comes before the test for a missing mobile, so a window can show the status of one that is not
  // in the world.
  StoreStatusInWindows(serial, s, mayRename);
  // Open shops show the player's gold on their bills.
  if (isPlayer) SetShopGold(s.gold);
  if (mobile == nullptr) return;
  mobile->hits = s.hits;
  mobile->hitsMax = s.hitsMax;
  mobile->stamina = s.stamina;
  mobile->staminaMax = s.staminaMax;
  mobile->mana = s.mana;
  mobile->manaMax = s.manaMax;
  mobile->refreshStatusBars(1);
}

void HandleStatusBarFlagUpdate(const uint8_t* message) {
  int32_t cursor = 0;
  const uint32_t serial = U32(message, cursor);
  const uint16_t count = U16(message, cursor);
  const StatusFlagSet target = FlagSetOf(serial);
  if (target.flags == nullptr) return;
  ReadFlagEntries(message, cursor, count, target);
}

namespace {

// 0xA1-0xA3: serial, maximum, current of one attribute pair.
void UpdateAttributePair(const uint8_t* message, uint8_t id, int Mobile::*maximum, int Mobile::*current) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  uint16_t most = 0, now = 0;
  // All three values must arrive before anything changes. The maximum comes first in the message,
  // then the current value.
  if (!PacketReadU32(message, cursor, serial) || !PacketReadU16(message, cursor, most) ||
      !PacketReadU16(message, cursor, now)) {
    return;
  }
  Mobile* mobile = FindMobile(serial);
  if (mobile == nullptr) return;
  mobile->*maximum = most;
  mobile->*current = now;
  StatusAttributes values;
  if (id == 0xA1) {
    values.hitsMax = most;
    values.hits = now;
  } else if (id == 0xA2) {
    values.manaMax = most;
    values.mana = now;
  } else {
    values.staminaMax = most;
    values.stamina = now;
  }
  StoreAttributesInWindows(serial, values);
}

}  // namespace

void HandleMobileAttributes(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  uint16_t v[6] = {};
  if (!PacketReadU32(message, cursor, serial)) return;
  // All six values are read before the mobile is looked up, so a message cut short changes
  // nothing.
  for (uint16_t& value : v)
    if (!PacketReadU16(message, cursor, value)) return;
  Mobile* mobile = FindMobile(serial);
  if (mobile == nullptr) return;
  mobile->hitsMax = v[0];
  mobile->hits = v[1];
  mobile->manaMax = v[2];
  mobile->mana = v[3];
  mobile->staminaMax = v[4];
  mobile->stamina = v[5];
  StoreAttributesInWindows(serial, StatusAttributes{v[0], v[1], v[2], v[3], v[4], v[5]});
}

void HandleUpdateHits(const uint8_t* message) { UpdateAttributePair(message, 0xA1, &Mobile::hitsMax, &Mobile::hits); }
void HandleUpdateMana(const uint8_t* message) { UpdateAttributePair(message, 0xA2, &Mobile::manaMax, &Mobile::mana); }
void HandleUpdateStamina(const uint8_t* message) {
  UpdateAttributePair(message, 0xA3, &Mobile::staminaMax, &Mobile::stamina);
}

void HandleStatusBarFlagList(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  uint16_t count = 0;
  if (!PacketReadU32(message, cursor, serial) || !PacketReadU16(message, cursor, count)) return;
  const StatusFlagSet target = FlagSetOf(serial);
  if (target.flags == nullptr) return;
  // The list replaces the whole set: with flags 1 and 2 set, a list naming only 2 removes 1, and a
  // count of 0 removes both. The map is emptied before the bars are refreshed, so they are redrawn
  // without the old flags, and the new entries then refresh their own.
  const std::map<uint16_t, uint8_t> before = std::exchange(*target.flags, {});
  if (target.mobile) {
    for (const auto& [flag, value] : before) target.mobile->refreshStatusBars(flag);
  }
  ReadFlagEntries(message, cursor, count, target);
}

void HandleSkills(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t kind = 0;
  if (!PacketReadU8(message, cursor, kind)) return;
  // 0xFE, 0xFF and 0xDF choose another layout. Any other value is a list, and goes along as its
  // kind because it decides whether entries carry a cap.
  switch (kind) {
    case 0xFE: ReadSkillNames(message, cursor); break;
    case 0xFF: ReadSingleSkill(message, cursor, false); break;
    case 0xDF: ReadSingleSkill(message, cursor, true); break;
    default: ReadSkillList(message, cursor, kind); break;
  }
}
