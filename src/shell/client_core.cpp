#include "shell/client_core.h"

#include <cstring>

#include "net/login_servers.h"
#include "shell/config_file.h"
#include "shell/cursor.h"
#include "base/report.h"
#include "base/text_field.h"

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

namespace {
bool g_playerExists = false;
uint32_t g_playerObjectSerial = 0;
}

uint32_t PlayerObjectSerial() { return g_playerObjectSerial; }
void SetPlayerObjectSerial(uint32_t serial) { g_playerObjectSerial = serial; }
bool PlayerObjectExists() { return g_playerExists; }

void InitClient() {
  InstallOutOfMemoryHandler();
  ReadConfigFile("kz.cfg", true);
  ReadConfigFile(g_loginServerFile.empty() ? "login.cfg" : g_loginServerFile.c_str(), false);
}

void ShutdownClient() {}
void SaveCharacterData() {}
void CreatePlayerMobile() { g_playerExists = true; }
void DestroyPlayerMobile() {
  g_playerExists = false;
  g_playerObjectSerial = 0;
}

int32_t g_requestedWarMode = -1;
uint32_t g_warModeRequestCount = 0;
bool g_targeting = false;

namespace {
bool g_playerWarMode = false;
}

void RequestWarMode(int wanted) {
  if (wanted == -1) wanted = g_playerWarMode ? 0 : 1;
  g_requestedWarMode = wanted;
  ++g_warModeRequestCount;
}

void ApplyWarMode(int state) {
  if (state == g_requestedWarMode) g_requestedWarMode = -1;
  g_playerWarMode = state != 0;
}

bool PlayerInWarMode() { return g_playerWarMode; }

int g_targetType = 0;
void (*g_targetResponse)(WorldObject* picked) = nullptr;
uint32_t g_targetFlags = 0;

void BeginTargeting() {
  g_targeting = true;
  SetCursorKind(19);
}

void CancelTargeting() {
  g_targeting = false;
  SetCursorKind(17);
}
