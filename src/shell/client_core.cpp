/*
 * Holds the player's identity, the player object's lifetime, the world reset and the war-mode and
 * targeting state. g_player is null until CreatePlayerMobile, and the serial functions allow for
 * that. A war-mode request is only recorded here; the mode itself changes when ApplyWarMode is
 * called with a state, which also settles a matching request.
 */
#include "shell/client_core.h"

#include <cstdio>
#include <cstring>

#include "net/login_servers.h"
#include "shell/config_file.h"
#include "shell/cursor.h"
#include "base/report.h"
#include "base/text_field.h"
#include "base/validity.h"
#include "net/player_messages.h"
#include "shell/igr_sessions.h"
#include "view/back_buffer.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/player_state.h"
#include "world/terrain.h"
#include "world/update_range.h"
#include "world/world_objects.h"

uint32_t g_playerSerial = 0;
bool g_inWorld = false;
char g_characterName[kNameFieldSize] = "KZ Player";
char g_characterPassword[kNameFieldSize] = "";
char g_accountName[kNameFieldSize] = "";
char g_accountLastName[kNameFieldSize] = "";
char g_accountPassword[kNameFieldSize] = "";
char g_filterPassword[kNameFieldSize] = "";
char g_cdRomDataPath[kDataPathSize] = "";
int32_t g_defaultCharSlot = 0;
uint16_t g_speechHue = 995;
uint16_t g_emoteHue = 995;
uint16_t g_slotSpeechHues[kCharacterSlots] = {995, 995, 995, 995, 995, 995};
uint16_t g_slotEmoteHues[kCharacterSlots] = {995, 995, 995, 995, 995, 995};

uint32_t PlayerObjectSerial() { return g_player ? g_player->serial : 0; }
void SetPlayerObjectSerial(uint32_t serial) {
  if (g_player) g_player->setSerial(serial);
}
bool PlayerObjectExists() { return g_player != nullptr; }

void InitClient() {
  InstallOutOfMemoryHandler();
  ReadConfigFile("kz.cfg", true);
  // The name is looked at after the first file has been read, so one set during that reading is
  // used here.
  ReadConfigFile(g_loginServerFile.empty() ? "login.cfg" : g_loginServerFile.c_str(), false);
}

void ShutdownClient() {}
void SaveCharacterData() {}
void CreatePlayerMobile() {
  // An existing player is kept, even if g_playerSerial has changed since; the serial must be set
  // before the first call.
  if (g_player != nullptr) return;
  g_player = new PlayerMobile(g_playerSerial, 0, 0);
  if (!KZ_IS_VALID(g_player)) ReportFatal("The player object could not be made.");
}

void DestroyPlayerMobile() {
  if (g_player == nullptr) return;
  PlayerMobile* player = g_player;
  // Leaving the world comes before the delete, while the object is still whole and g_player still
  // points to it.
  if (!player->outOfWorld) player->leaveWorld();
  delete player;
  g_player = nullptr;
}

void ResetWorldState() {
  g_globalLightLevel = 0;
  g_personalLightLevel = 0;
  g_currentFacet = 0;
  SetMapFacet(0);
  // The reset also runs without a player, so the pointer is checked first.
  if (g_player != nullptr) g_player->personalLight = 0;
  g_backBufferScroll = 0;
  g_backBufferScrollColumn = 0;
  g_backBufferScrollRow = 0;
  ReleaseAllWorldObjects();
  ResetLoadedBlocks();
  ClearMovementState();
  ResetUpdateRange();
}

void ResetWorldStateForLogout() {
  ResetWorldState();
  StopIgrSessions();
}

const char* GetClientVersionString() {
  static char text[32] = "";
  // Formatted on the first call only, giving "5.0.1a"; later calls return the same static buffer.
  if (text[0] == '\0') std::snprintf(text, sizeof text, "%d.%d.%d%s", 5, 0, 1, "a");
  return text;
}

int32_t g_requestedWarMode = -1;
uint32_t g_warModeRequestCount = 0;
bool g_targeting = false;

namespace {
bool g_playerWarMode = false;
}

void RequestWarMode(int wanted) {
  // The opposite is taken from the mode last applied, not last requested: two toggles in peace
  // with no ApplyWarMode between them both ask for 1. Resolving -1 here also keeps it free to mean
  // no request.
  if (wanted == -1) wanted = g_playerWarMode ? 0 : 1;
  g_requestedWarMode = wanted;
  ++g_warModeRequestCount;
}

void ApplyWarMode(int state) {
  // Only a matching state settles the request: with 1 requested, a state of 0 sets peace but
  // leaves the 1 pending.
  if (state == g_requestedWarMode) g_requestedWarMode = -1;
  g_playerWarMode = state != 0;
}

bool PlayerInWarMode() { return g_playerWarMode; }

void BeginTargeting() {
  g_targeting = true;
  SetCursorKind(19);
}

void CancelTargeting() {
  // Puts back the normal cursor even when no targeting was under way.
  g_targeting = false;
  SetCursorKind(17);
}
