#include "net/connection.h"

CWinsockInit::CWinsockInit() {}
CWinsockInit::~CWinsockInit() {}
void CreateGameConnection() {}
void DestroyConnectionAtExit() {}
void ShutdownConnections() {}
void PollNetwork() {}
void SendKeepAlive() {}
