#include "net/connection.h"

CWinsockInit::CWinsockInit() {}
CWinsockInit::~CWinsockInit() {}
namespace {
bool g_gameConnectionExists = false;
}

void CreateGameConnection() { g_gameConnectionExists = true; }
bool GameConnectionExists() { return g_gameConnectionExists; }
void DestroyConnectionAtExit() { g_gameConnectionExists = false; }
void ShutdownConnections() { g_gameConnectionExists = false; }
void PollNetwork() {}
void SendKeepAlive() {}

bool g_suppressConnectionLost = false;
void SendGameMessage(const uint8_t*, size_t) {}
void SendTargetCancel() {}
size_t BuildObjectHelpRequest(uint8_t*, uint32_t, int) { return 0; }
