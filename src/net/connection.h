// Connections to the servers: the socket library, the connection records, the one network poll of
// each main-loop pass, connecting, the loss report and the keep-alive.
#pragma once

#include "settings/server_addresses.h"

#include <functional>
#include <span>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/sockets.h"
#include "platform/socket.h"

// Brings the socket library up for the life of the object (nothing to do on this system).
class CWinsockInit {
 public:
  CWinsockInit();
  ~CWinsockInit();
};

// One open server connection and the player's state on it.
struct ConnectionRecord {
  std::string shardName;  // empty for the login connection
  std::string characterName;  // the character played on it
  CGameSock* socket = nullptr;
  uint32_t playerSerial = 0xFFFFFFFF;
  int16_t x = 0, y = 0, z = 0;
  uint16_t currentFacet = 0;
  int32_t season = 0;
  uint8_t direction = 0;
  uint8_t mapKey = 0;  // kept from the login confirmation
  uint32_t walkKeys[5] = {};
  uint8_t updateRange = 18;
  std::set<uint32_t> serials;
  int32_t closeRequest = 0;
  int32_t selectOnConfirmation = 0;
  uint8_t relayPending = 0;
  uint32_t relayAddress = 0;  // host order
  uint16_t relayPort = 0;
  uint64_t number = 0;  // tells records apart across removals during a poll

  void destroy() { serials.clear(); }
};

extern CGameSock* g_gameSocket;
extern std::vector<std::unique_ptr<ConnectionRecord>> g_connections;
extern ConnectionRecord* g_servicedConnection;
extern std::vector<CGameSock*> g_scheduledSocketDeletes;
extern uint32_t g_connectionSeed;
extern bool g_suppressConnectionLost;
extern bool g_reportConnectionLoss;
extern int32_t g_reconnectCountdown;
extern bool g_loginConfirmed;
extern int32_t g_lastPingSecond;

void CreateGameConnection();
void EnsureGameConnection();
// True while the game connection object exists (from start-up until the connections shut down).
bool GameConnectionExists();
void DestroyConnectionAtExit();
void ShutdownConnections();
bool HasOpenConnection();
uint8_t IsConnectionOpen();
void CloseCurrentConnection();
int ConnectGameConnection(uint32_t address, uint16_t port);
// Queues a built message on the current connection; lost without one. With a sink installed the
// sink takes every message instead, as it would go on the wire (tests capture what is sent).
void SendGameMessage(uint8_t* message);
using GameMessageSink = std::function<void(std::span<const uint8_t> message)>;
void SetGameMessageSink(GameMessageSink sink);
void ScheduleSocketDelete(CGameSock* socket);
void SetRelayedFlag(int32_t value);
void SetGameMode(int32_t value);
void ScheduleRelay(uint32_t address, uint16_t port);
// Polls every connection once, waiting at most 1 ms for one to become ready.
void PollNetwork();
// The same without waiting: the main loop's pass, whose wait before it has watched these sockets.
void PollNetworkNow();
// What the main loop waits for between passes on behalf of the connections: each open socket to
// become readable, or writable while it holds output. True when the next poll has work without
// waiting (a close request, a relay, a lost connection, sockets to free).
bool CollectSocketsToWatch(std::vector<platform::PollEntry>& entries);
// Sends the keep-alive when it is due (76 ms group).
void SendKeepAlive();
// The client's own IPv4 address (host order), from the injectable source (the host name's address).
uint32_t GetLocalIPv4();
extern uint32_t (*g_getLocalIPv4)();

// Appends a new record for a socket to g_connections.
ConnectionRecord* AddConnectionRecord(CGameSock* socket, const std::string& shardName = {});
ConnectionRecord* FindRecordBySocket(const CPacketSock* socket);
// Removes a record: its socket is closed and scheduled for deletion.
void RemoveConnectionRecord(ConnectionRecord* record);
