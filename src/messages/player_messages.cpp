/*
 * Applies the server's messages about the player's own character to g_player, the map position and
 * the screen. Each handler takes its fields through a reader that moves forward only, so unused
 * fields must still be read to reach the ones after them. The login confirmation fills the record
 * of the connection it came on, and only the game connection goes on to put the player in the
 * world and send the first requests. Later messages correct position, movement and light, or start
 * the death fade, and mostly do nothing to a missing player.
 */
#include "messages/player_messages.h"

#include "messages/client_actions.h"
#include "world/player_mobile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/system_text.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "l10n/language.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "media/music.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "settings/map_files_mask.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "windows/skills.h"
#include "windows/string_query_gump.h"
#include "windows/weather.h"
#include "world/follow_view.h"
#include "world/movement.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/terrain.h"

int32_t g_deathFade = 0;
uint16_t g_mapArea[4] = {};

namespace {

bool IsPlayer(uint32_t serial) { return g_player != nullptr && IsPlayerSerial(serial); }

void Send(uint8_t* message) { SendGameMessage(message); }

// Width and height from the "GamePlayWindowSize" text, 640 x 480 when it does not read.
void GameWindowSizeSetting(uint32_t& width, uint32_t& height) {
  width = 640;
  height = 480;
  unsigned w = 0, h = 0;
  // Both numbers must be read before either is used: "800x600" gives 800 and 600, while "800"
  // reads one number and leaves 640 x 480.
  if (std::sscanf(g_optGamePlayWindowSize, "%ux%u", &w, &h) == 2) {
    width = w;
    height = h;
  }
}

// Needs g_player with its new serial, since the status request names it. One buffer serves all the
// messages, so each must be sent before the next is begun.
void SendFirstRequests() {
  uint8_t message[128];
  if (g_optShowTips) {
    BuildTipRequest(message, static_cast<uint16_t>(g_optLastTip), 1);
    Send(message);
  }
  BuildStatusRequest(message, 5, g_player->serial);
  Send(message);
  SetSkillGumpRequested(0);
  const char* version = GetClientVersionString();
  PacketBegin(message, 0xBD);
  PacketWriteBytes(message, version, std::strlen(version) + 1);
  Send(message);
  uint32_t width, height;
  GameWindowSizeSetting(width, height);
  PacketBegin(message, 0xBF);
  PacketWriteU16(message, 0x05);
  PacketWriteU32(message, width);
  PacketWriteU32(message, height);
  Send(message);
  // Three characters at most go into four zeroed bytes, so the text always ends in NUL and the
  // field is always 4 bytes long.
  char language[4] = {};
  std::strncpy(language, GetLanguageCode(), 3);
  PacketBegin(message, 0xBF);
  PacketWriteU16(message, 0x0B);
  PacketWriteBytes(message, language, 4);
  Send(message);
  PacketBegin(message, 0xBF);
  PacketWriteU16(message, 0x0F);
  PacketWriteU8(message, 10);
  PacketWriteU32(message, GetMapFilesMask());
  Send(message);
}

}  // namespace

void HandleLoginConfirm(const uint8_t* message) {
  ConnectionRecord* record = g_servicedConnection;
  // The record keeps the shard's name as the server listed it; the title shows it without the
  // trailing blanks (the first character always stays).
  std::string shard = record != nullptr ? record->shardName : std::string();
  while (shard.size() > 1 && shard.back() == ' ') shard.pop_back();
  char title[128];
  std::snprintf(title, sizeof title, "%s (%s)", g_characterName, shard.c_str());
  SetMainWindowTitle(title);
  MessageFieldReader f{message};
  uint32_t serial = f.u32();
  f.u32();
  uint16_t graphic = f.u16();
  uint16_t x = f.u16();
  uint16_t y = f.u16();
  int16_t z = static_cast<int16_t>(f.u16());
  uint8_t direction = f.u8();
  uint8_t mapKey = f.u8();
  f.u32();
  // Held locally until the connection is known to be the game's, so that a login on another
  // connection leaves g_mapArea alone.
  uint16_t area[4];
  for (uint16_t& v : area) v = f.u16();
  char line[96];
  std::snprintf(line, sizeof line, "Login confirm on %s", record != nullptr ? record->shardName.c_str() : "");
  ShowSystemMessage(55, kSystemFont, line);
  if (record == nullptr) return;
  record->playerSerial = serial;
  record->x = static_cast<int16_t>(x);
  record->y = static_cast<int16_t>(y);
  record->z = z;
  record->direction = direction;
  record->mapKey = mapKey;
  if (record->socket != nullptr) record->socket->inGame = 1;
  if (record->selectOnConfirmation && record->socket != nullptr) SelectConnection(record->socket->handle());
  // Tested after the selection above, so it judges by the game socket as it stands then. Any other
  // connection has its record filled by now and must not touch the player or the world.
  if (record->socket != g_gameSocket || g_player == nullptr) return;
  std::memcpy(g_mapArea, area, sizeof area);
  g_playerSerial = serial;
  PlayerMobile* player = g_player;
  player->setSerial(serial);
  // -1 marks the stats as unknown: ReportStat stays silent on it, so the first status after a
  // login is not announced as a change.
  player->lastStrength = player->lastDexterity = player->lastIntelligence = -1;
  player->graphic = graphic & 0x3FFF;
  player->movementMode = 0;
  player->displayGraphic = DisplayGraphicOf(player->graphic);
  // The old world goes before the player enters the new one; the other way round, the reset would
  // run on a world that already holds the player.
  ResetWorldState();
  player->direction = direction;
  player->enterWorld(x, y, z);
  SetMapPosition(x, y, z);
  CloseCreationScreens();
  CloseServerChoice();
  ShowSystemMessage(0, kSystemFont, "Welcome to Virelune!");
  ClearFrameBuffer();
  g_loginConfirmed = true;
  UpdateRoofCutoff();
  SendFirstRequests();
  ResetPropertyLists();
}

void HandlePlayerUpdate(const uint8_t* message) {
  MessageFieldReader f{message};
  uint32_t serial = f.u32();
  uint16_t graphic = f.u16();
  f.u8();
  uint16_t hue = f.u16();
  uint8_t flags = f.u8();
  uint16_t x = f.u16();
  uint16_t y = f.u16();
  f.u16();
  uint8_t direction = f.u8();
  int8_t z = static_cast<int8_t>(f.u8());
  // Updates for any other serial are dropped here, before the bank gump is closed or anything else
  // changes.
  if (!IsPlayer(serial)) return;
  PlayerMobile* player = g_player;
  CloseBankGump();
  ClearWeatherParticles();
  // The position changes inside the callback, because the cell an object is filed under depends on
  // its coordinates. Set directly, they would no longer match the cell that lists the player.
  ChangeOutOfCell(player, [&] {
    player->x = static_cast<int16_t>(x);
    player->y = static_cast<int16_t>(y);
    player->z = z;
    // Keeps the low 14 bits, so 0x4190 becomes 0x0190.
    player->graphic = graphic & 0x3FFF;
    player->direction = direction;
    player->moveToward();
  });
  SetMapPosition(x, y, z);
  // Taken before the flags are overwritten, so that the status gumps are redrawn only on a real
  // change.
  uint8_t oldFlags = player->serverFlags;
  player->hue = NormalizeHue(hue);
  player->serverFlags = flags;
  player->displayGraphic = DisplayGraphicOf(player->graphic);
  player->displayHue = DisplayHueOf(player->graphic, hue);
  ResetMovement(-1, -1, -1, -1);
  if (oldFlags != flags) RefreshStatusGumps(player->serial);
}

void HandleMoveRejected(const uint8_t* message) {
  MessageFieldReader f{message};
  uint8_t sequence = f.u8();
  uint16_t x = f.u16();
  uint16_t y = f.u16();
  uint8_t direction = f.u8();
  int8_t z = static_cast<int8_t>(f.u8());
  // Movement returns to the place the server gives, together with the rejected sequence number;
  // HandlePlayerUpdate passes -1 for all four instead. This runs even without a player, who is
  // needed only for the direction.
  ResetMovement(sequence, x, y, z);
  if (g_player != nullptr) g_player->direction = direction;
}

void HandleMoveAccepted(const uint8_t* message) {
  MessageFieldReader f{message};
  uint8_t sequence = f.u8();
  uint8_t notoriety = f.u8();
  if (g_player != nullptr) g_player->setNotoriety(notoriety);
  HandleWalkAck(sequence);
}

void HandleMapBounds(const uint8_t* message) {
  MessageFieldReader f{message};
  f.u16();
  f.u16();
  f.u16();
  f.u8();
  // The seven bytes skipped above come before the area; the four values then replace those of the
  // login confirmation.
  for (uint16_t& v : g_mapArea) v = f.u16();
  SetMapPosition(-1, -1, -1);
  g_loginConfirmed = true;
}

void HandleGlobalLight(const uint8_t* message) {
  MessageFieldReader f{message};
  uint8_t level = f.u8();
  // A repeated level costs no redraw of the radar and the screen.
  if (level == g_globalLightLevel) return;
  g_globalLightLevel = level;
  RenderRadar(false);
  InvalidateScreen();
}

void HandleDeathScreen(const uint8_t* message) {
  MessageFieldReader f{message};
  uint8_t state = f.u8();
  // The open query or text picker goes without an answer.
  CloseCurrentQuery();
  CloseTransientGumps();
  // State 1 only closes what is open. Every other state also starts the fade, silences texts and
  // leaves war mode.
  if (state == 1) {
    if (KZ_IS_VALID(g_modalGump)) DestroyGump(g_modalGump);
    return;
  }
  DestroyDragGump(g_liftedItem.dragGump);
  if (KZ_IS_VALID(g_modalGump)) DestroyGump(g_modalGump);
  g_deathFade = 1;
  // The frame darkens the game area from here on and sends the death choice when it is black.
  g_deathFadeStep = 1;
  for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) s->deleteOverheadTexts();
  DestroySystemTexts();
  PlayMusic(42, 1, 1);
  if (PlayerInWarMode()) RequestWarMode(0);
}

void HandleCombatNotice(const uint8_t* message) {
  MessageFieldReader f{message};
  f.u8();
  f.u32();
  // Only the second 32-bit value is kept, after one byte and another 32-bit value.
  g_combatTargetSerial = f.u32();
}
