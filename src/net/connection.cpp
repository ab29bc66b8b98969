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
