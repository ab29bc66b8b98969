#include "shell/client_core.h"

#include "shell/cursor.h"
#include "shell/report.h"

uint32_t g_playerSerial = 0;
bool g_inWorld = false;

namespace {
bool g_playerExists = false;
uint32_t g_playerObjectSerial = 0;
}

uint32_t PlayerObjectSerial() { return g_playerObjectSerial; }
void SetPlayerObjectSerial(uint32_t serial) { g_playerObjectSerial = serial; }
bool PlayerObjectExists() { return g_playerExists; }
void InitClient() { InstallOutOfMemoryHandler(); }
void ShutdownClient() {}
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

void BeginTargeting() {
  g_targeting = true;
  SetCursorKind(19);
}

void CancelTargeting() {
  g_targeting = false;
  SetCursorKind(17);
}
