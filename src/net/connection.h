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

#include <cstddef>
#include <cstdint>

// Set while the window is destroyed: a closed connection is then not reported.
extern bool g_suppressConnectionLost;
// Queues a built client message on the current connection.
void SendGameMessage(const uint8_t* message, size_t length);
// Cancels the server's target request (0x6C).
void SendTargetCancel();
// Builds the object help request (0xB6) for a serial; answers its length.
size_t BuildObjectHelpRequest(uint8_t* buffer, uint32_t serial, int flag);
