/*
 * Makes, renames and destroys the one player object in g_player. Creation does nothing when it
 * already exists, and the queries answer 0 or false without it.
 */
#include "world/player_mobile.h"

#include "base/report.h"
#include "base/validity.h"
#include "settings/client_core.h"
#include "world/world_objects.h"

uint32_t PlayerObjectSerial() { return g_player ? g_player->serial : 0; }

void SetPlayerObjectSerial(uint32_t serial) {
  if (g_player) g_player->setSerial(serial);
}

bool PlayerObjectExists() { return g_player != nullptr; }

void CreatePlayerMobile() {
  if (g_player != nullptr) return;
  g_player = new PlayerMobile(g_playerSerial, 0, 0);
  if (!KZ_IS_VALID(g_player)) ReportFatal("The player object could not be made.");
}

void DestroyPlayerMobile() {
  if (g_player == nullptr) return;
  PlayerMobile* player = g_player;
  // Leaving the world comes before deletion, and g_player is cleared only after both.
  if (!player->outOfWorld) player->leaveWorld();
  delete player;
  g_player = nullptr;
}

bool PlayerInWarMode() { return g_player && g_player->warMode != 0; }
