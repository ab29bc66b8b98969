#include "shell/client_core.h"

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
