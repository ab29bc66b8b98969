// Connections to the servers: the socket library, the game connection and its polling.
#pragma once

// Brings the socket library up for the life of the object.
class CWinsockInit {
 public:
  CWinsockInit();
  ~CWinsockInit();
};

void CreateGameConnection();
// True while the game connection object exists (from start-up until the connections shut down).
bool GameConnectionExists();
void DestroyConnectionAtExit();
void ShutdownConnections();
// Polls every connection once (called once per main-loop pass).
void PollNetwork();
// Sends the keep-alive when it is due (76 ms group).
void SendKeepAlive();
