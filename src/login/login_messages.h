// The server messages between the account login and the entry into the world: the server list, the
// character lists, the refusals and error notices, the relay, the room session data and the login
// completion. What they carry is kept here for the login screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kCharacterSlotCount = 6;
constexpr size_t kSlotTextSize = 30;  // 29 characters and the terminator

struct CharacterSlot {
  int32_t slotId = -1;  // its own position when filled
  char name[kSlotTextSize] = {};
  char password[kSlotTextSize] = {};
};
extern CharacterSlot g_characterSlots[kCharacterSlotCount];
// The slot count of the last character list (at most six).
extern int32_t g_characterCount;
// The character-list row chosen for play or deletion.
extern int32_t g_selectedCharacterSlot;

// The listed game servers, by their position in the last list.
struct ServerTable {
  int32_t count = 0;
  std::vector<std::string> names;
  std::vector<uint16_t> ids;
  std::vector<uint8_t> percentFull;
  std::vector<int8_t> timeZones;
  std::vector<uint8_t> distances;
  std::vector<uint16_t> unused;
  std::vector<uint32_t> addresses;  // as on the wire: a.b.c.d is a << 24 | b << 16 | c << 8 | d
  void reset(int32_t newCount);
};
extern ServerTable g_serverTable;

// The start locations of character creation: "name: area" texts and their index numbers.
struct StartLocationTable {
  int32_t count = 0;
  std::vector<std::string> texts;  // count + 1 entries; empty for none
  std::vector<int32_t> indices;
  void reset(int32_t newCount);
};
extern StartLocationTable g_startLocations;

// The servers hold at most this many entries in a list.
constexpr int kMaxListedServers = 127;

// Time-zone distance of a server zone t against the local zone b (hours).
uint8_t TimeZoneDistance(int t, int b);
// The local time zone in hours, as the server list compares it.
int GetTimeZoneBiasHours();
// Forgets every list (tests, teardown).
void ClearLoginTables();

void HandleErrorNotice(const uint8_t* message);
void HandleLoginComplete(const uint8_t* message);
void HandleCharacterSlots(const uint8_t* message);
void HandleLoginDenied(const uint8_t* message);
void HandleDeleteCharacterError(const uint8_t* message);
void HandleCharacterListUpdate(const uint8_t* message);
void HandleServerRelay(const uint8_t* message);
void HandleServerList(const uint8_t* message);
void HandleCharacterList(const uint8_t* message);
void HandleIgrSession(const uint8_t* message);
