#include "net/connection.h"

CWinsockInit::CWinsockInit() {}
CWinsockInit::~CWinsockInit() {}
void CreateGameConnection() {}
void DestroyConnectionAtExit() {}
void ShutdownConnections() {}
void PollNetwork() {}
void SendKeepAlive() {}

bool g_suppressConnectionLost = false;
void SendGameMessage(const uint8_t*, size_t) {}
void SendTargetCancel() {}
size_t BuildObjectHelpRequest(uint8_t*, uint32_t, int) { return 0; }
