/*
 * Answers or applies the server's short messages, each read through a cursor that the Packet
 * readers advance. Most handlers pass their values straight on to movement, the features or the
 * desktop. The season takes more care: one from another connection only changes that connection's
 * record, while the game's own changes g_season and rebuilds the world around a placed player.
 * Both version replies share SendVersion.
 */
#include "messages/small_messages.h"

#include <cstring>

#include "base/data_files.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "media/sound.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/options.h"
#include "windows/desktop.h"
#include "world/follow_view.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/player_state.h"
#include "world/terrain.h"

namespace {

constexpr int kDesolation = 4;
constexpr int kDesolationSound = 581;

// With no serviced connection the message counts as the game's own.
bool FromOtherConnection() {
  return g_servicedConnection != nullptr && g_servicedConnection->socket != g_gameSocket;
}

// Desolation counts as the first season east of the old lands.
int EffectiveSeason(int season) {
  // An x of 6143 keeps season 4, and 6144 turns it into 1. The stored season stays 4, so the
  // result changes as the player crosses the line.
  if (season == kDesolation && g_player != nullptr && g_player->x >= 6144) return 1;
  return season;
}

// Puts the world back around the player so that the season's graphics are drawn.
void RebuildWorldAroundPlayer() {
  // The place is copied first, so that entering the world again does not depend on what the
  // clearing leaves in the player.
  const int x = g_player->x, y = g_player->y, z = g_player->z;
  ClearWorldObjects();
  g_player->enterWorld(x, y, z);
  SetMapPosition(x, y, z);
  ClearFrameBuffer();
  UpdateRoofCutoff();
  InvalidateScreen();
}

void SeasonOfOtherConnection(ConnectionRecord& record, uint8_t season, uint8_t force) {
  // A record in desolation keeps it unless the message forces a change or the player's x makes it
  // count as season 1.
  if (!(record.season == kDesolation && force != 0) && EffectiveSeason(record.season) == kDesolation) return;
  if (season == kDesolation) {
    if (g_optDesolation) record.season = kDesolation;
  } else {
    // 4 is handled above, so 0 to 3 are stored as they are and anything higher becomes 0.
    record.season = season < 5 ? season : 0;
  }
}

void SendVersion(uint8_t id, const uint32_t* value) {
  const char* version = GetClientVersionString();
  uint8_t message[128];
  PacketBegin(message, id);
  if (value != nullptr) PacketWriteU32(message, *value);
  // The added 1 sends the closing NUL with the text.
  PacketWriteBytes(message, version, std::strlen(version) + 1);
  SendGameMessage(message);
}

}  // namespace

void HandleForcedStep(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t direction = 0;
  PacketReadU8(message, cursor, direction);
  HandleServerStep(direction);
}

void HandleFeatureFlags(const uint8_t* message) {
  int32_t cursor = 0;
  uint16_t flags = 0;
  PacketReadU16(message, cursor, flags);
  const uint32_t mask = FeatureMaskFromMessage(flags);
  SetClientFeatureFlags(mask);
  // Read at the next start, before any server is reached; a file that cannot be written is not an error.
  WriteFeatureMaskFile(GetDataFilePath("entitled.def"), mask);
}

void HandlePointerArrow(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t show = 0;
  uint16_t x = 0, y = 0;
  PacketReadU8(message, cursor, show);
  PacketReadU16(message, cursor, x);
  PacketReadU16(message, cursor, y);
  ShowQuestPointer(x, y, show != 0);
}

void DiscardMessageBB(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t ignored = 0;
  PacketReadU32(message, cursor, ignored);
  PacketReadU32(message, cursor, ignored);
}

void HandleSeason(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t season = 0, force = 0;
  PacketReadU8(message, cursor, season);
  PacketReadU8(message, cursor, force);
  if (FromOtherConnection()) {
    SeasonOfOtherConnection(*g_servicedConnection, season, force);
    return;
  }
  const int effective = EffectiveSeason(g_season);
  // Desolation in effect is left only by force; a message without it is ignored.
  if (effective == kDesolation && force == 0) return;
  if (season == effective) return;
  // Stays 0 for a season above 4, so 7 is taken as 0. With the option off, desolation keeps the
  // season in effect.
  int next = 0;
  if (season == kDesolation) {
    next = g_optDesolation ? kDesolation : effective;
  } else if (season < kDesolation) {
    next = season;
  }
  g_season = next;
  // At -1, -1 the player has no place yet, so the season is stored without a rebuild.
  if (g_player == nullptr || (g_player->x == -1 && g_player->y == -1)) return;
  RebuildWorldAroundPlayer();
  if (EffectiveSeason(g_season) == kDesolation && g_inWorld) {
    PlaySoundAt(kDesolationSound, g_player->x, g_player->y, g_player->z, 1.0f, 0, 0, 0);
  }
}

void HandleVersionRequest(const uint8_t*) { SendVersion(0xBD, nullptr); }

void HandleVersionQuery(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t value = 0;
  PacketReadU32(message, cursor, value);
  SendVersion(0xBE, &value);
}

void DiscardMessageC9(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t ignored8 = 0;
  uint32_t ignored32 = 0;
  PacketReadU8(message, cursor, ignored8);
  PacketReadU32(message, cursor, ignored32);
}
