/*
 * Keeps the list of server connections and runs the one poll that moves their data. A poll frees
 * the sockets scheduled earlier, makes sure a game socket exists, walks the records for close
 * requests, relays and losses, then waits on the open sockets and services the ready ones. Records
 * belong to g_connections but hold plain pointers to their sockets, so removing a record only
 * schedules its socket, which the next poll frees. Calls out of the walk can remove records, which
 * is why the walk works with record numbers.
 */
#include "net/connection.h"

#include <algorithm>

#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/net_hooks.h"
#include "net/packet_lengths.h"
#include "platform/socket.h"
#include "settings/client_core.h"

NetHooks g_netHooks;

CGameSock* g_gameSocket = nullptr;
std::vector<std::unique_ptr<ConnectionRecord>> g_connections;
ConnectionRecord* g_servicedConnection = nullptr;
std::vector<CGameSock*> g_scheduledSocketDeletes;
uint32_t g_connectionSeed = 0;
bool g_suppressConnectionLost = false;
bool g_reportConnectionLoss = false;
int32_t g_reconnectCountdown = 0;
bool g_loginConfirmed = false;
int32_t g_lastPingSecond = 0;

namespace {

constexpr size_t kMaxPollHandles = 64;
constexpr int kPollTimeoutMs = 1;
constexpr int32_t kPingIntervalSeconds = 61;
uint64_t g_nextRecordNumber = 1;

ConnectionRecord* FindRecordByNumber(uint64_t number) {
  for (auto& r : g_connections) {
    if (r->number == number) return r.get();
  }
  return nullptr;
}

void DeleteScheduledSockets() {
  std::vector<CGameSock*> doomed;
  // Swapping empties the shared list first, so a socket scheduled while these are deleted waits
  // for the next call instead of disturbing the loop.
  doomed.swap(g_scheduledSocketDeletes);
  for (CGameSock* socket : doomed) {
    if (socket == g_gameSocket) g_gameSocket = nullptr;
    delete socket;
  }
}

struct Polled {
  uint64_t record;
  CGameSock* socket;
  size_t entry;
};

// Step 3 of the poll: walks the records, carries out close requests and relays, and collects the
// open sockets; a lost connection ends the walk.
void CollectSockets(std::vector<Polled>& polled, std::vector<platform::PollEntry>& entries) {
  std::vector<uint64_t> numbers;
  // The walk runs over a copy of the numbers, because removing or adding a record would invalidate
  // an iterator into g_connections.
  for (auto& r : g_connections) numbers.push_back(r->number);
  for (uint64_t number : numbers) {
    ConnectionRecord* record = FindRecordByNumber(number);
    if (record == nullptr) continue;  // removed by an earlier step of this walk
    g_servicedConnection = record;
    if (record->closeRequest && record->socket != nullptr) record->socket->close();
    if (record->relayPending) {
      // Cleared before the hook runs, so one request is relayed once. The hook may remove the
      // record, hence the new lookup after it.
      record->relayPending = 0;
      if (g_netHooks.relayToGameServer) g_netHooks.relayToGameServer(record->relayAddress, record->relayPort);
      record = FindRecordByNumber(number);
      if (record == nullptr) continue;
    }
    CGameSock* socket = record->socket;
    if (socket == nullptr) continue;
    if (!socket->isOpen()) {
      if (g_suppressConnectionLost) {
        RemoveConnectionRecord(record);  // silently, so the walk does not stop here every pass
        continue;
      }
      socket->onConnectionLost("");
      // Sockets collected before the lost one are still polled in this pass; the records after it
      // wait for the next.
      return;
    }
    // Records beyond 64 open sockets still had their close and relay requests handled above; only
    // their polling is skipped.
    if (entries.size() >= kMaxPollHandles) continue;
    platform::PollEntry entry{socket->handle(), true, socket->hasOutput()};
    // Must come before the push into entries, whose size at this point is the index the new entry
    // will get.
    polled.push_back({number, socket, entries.size()});
    entries.push_back(entry);
  }
}

void ServiceSockets(const std::vector<Polled>& polled, const std::vector<platform::PollEntry>& entries) {
  for (const Polled& p : polled) {
    ConnectionRecord* record = FindRecordByNumber(p.record);
    // An earlier socket's handler may have removed this record or given it another socket. The
    // pointers are compared before p.socket is used, so a stale one is not dereferenced.
    if (record == nullptr || record->socket != p.socket || !p.socket->isOpen()) continue;
    g_servicedConnection = record;
    const platform::PollEntry& e = entries[p.entry];
    // A failed socket that is also readable skips onException, so that data already received is
    // still read.
    if (e.failed && !e.readable && !p.socket->onException()) continue;
    if (e.wantWrite && e.writable && !p.socket->onWritable()) continue;
    if (e.readable) p.socket->onReadable();
  }
}

}  // namespace

CWinsockInit::CWinsockInit() {}
CWinsockInit::~CWinsockInit() {}

void CreateGameConnection() { g_gameSocket = new CGameSock; }

void EnsureGameConnection() {
  if (g_gameSocket == nullptr) CreateGameConnection();
}

void DestroyConnectionAtExit() {
  if (g_gameSocket == nullptr) return;
  if (g_gameSocket->isOpen()) g_gameSocket->close();
  // The socket is deleted directly below, so it must leave the schedule, and the records must drop
  // their pointers to it, or it could be deleted or used again.
  std::erase(g_scheduledSocketDeletes, g_gameSocket);
  for (auto& r : g_connections) {
    if (r->socket == g_gameSocket) r->socket = nullptr;
  }
  delete g_gameSocket;
  g_gameSocket = nullptr;
}

void ShutdownConnections() {
  while (!g_connections.empty()) RemoveConnectionRecord(g_connections.back().get());
  // Removing the records scheduled their sockets, so this has to follow the loop. What remains is
  // a game socket that no record held.
  DeleteScheduledSockets();
  DestroyConnectionAtExit();
  g_servicedConnection = nullptr;
}

bool HasOpenConnection() { return g_gameSocket != nullptr && g_gameSocket->isOpen(); }
uint8_t IsConnectionOpen() { return HasOpenConnection() ? 1 : 0; }

void CloseCurrentConnection() {
  if (HasOpenConnection()) g_gameSocket->close();
}

int ConnectGameConnection(uint32_t address, uint16_t port) {
  if (g_gameSocket == nullptr) return 0;
  return g_gameSocket->connect(address, port) ? 1 : 0;
}

namespace {
GameMessageSink g_gameMessageSink;
}

void SendGameMessage(uint8_t* message) {
  if (g_gameMessageSink) {
    // The sink gets a copy, so swapping the length bytes into wire order leaves the caller's
    // buffer unchanged. The length must already be filled in, since PacketLength sizes the copy.
    std::vector<uint8_t> wire(message, message + PacketLength(message));
    if (IsVariablePacket(wire[0])) SwapLengthBytes(wire.data());
    g_gameMessageSink(wire);
    return;
  }
  if (g_gameSocket != nullptr) g_gameSocket->queueMessage(message);
}

void SetGameMessageSink(GameMessageSink sink) { g_gameMessageSink = std::move(sink); }

bool GameConnectionExists() { return g_gameSocket != nullptr; }

void ScheduleSocketDelete(CGameSock* socket) {
  if (socket == nullptr) return;
  // A socket listed twice would be deleted twice.
  if (std::find(g_scheduledSocketDeletes.begin(), g_scheduledSocketDeletes.end(), socket) ==
      g_scheduledSocketDeletes.end()) {
    g_scheduledSocketDeletes.push_back(socket);
  }
}

void SetRelayedFlag(int32_t value) {
  if (g_gameSocket != nullptr) g_gameSocket->relayed = value;
}

void SetGameMode(int32_t value) {
  if (g_gameSocket != nullptr) g_gameSocket->gameMode = value;
}

void ScheduleRelay(uint32_t address, uint16_t port) {
  // The relay is only noted on the connection being serviced, and CollectSockets carries it out on
  // a later walk. Without a serviced connection the request is dropped.
  if (g_servicedConnection == nullptr) return;
  g_servicedConnection->relayPending = 1;
  g_servicedConnection->relayAddress = address;
  g_servicedConnection->relayPort = port;
}

ConnectionRecord* AddConnectionRecord(CGameSock* socket, const std::string& shardName) {
  auto record = std::make_unique<ConnectionRecord>();
  record->socket = socket;
  record->shardName = shardName;
  // Numbers count up from 1 and are not reused, unlike addresses, so a number held across a
  // removal cannot match a newer record.
  record->number = g_nextRecordNumber++;
  g_connections.push_back(std::move(record));
  return g_connections.back().get();
}

ConnectionRecord* FindRecordBySocket(const CPacketSock* socket) {
  if (socket == nullptr) return nullptr;
  for (auto& r : g_connections) {
    if (r->socket == socket) return r.get();
  }
  return nullptr;
}

void RemoveConnectionRecord(ConnectionRecord* record) {
  auto it = std::find_if(g_connections.begin(), g_connections.end(),
                         [record](const auto& r) { return r.get() == record; });
  if (it == g_connections.end()) return;
  // The record leaves the list before its socket is closed, so nothing that close() sets off can
  // find or remove it a second time. It stays alive in this local until the function returns.
  std::unique_ptr<ConnectionRecord> owned = std::move(*it);
  g_connections.erase(it);
  if (owned->socket != nullptr) {
    if (owned->socket->isOpen()) owned->socket->close();
    ScheduleSocketDelete(owned->socket);
  }
  owned->destroy();
  if (g_servicedConnection == record) g_servicedConnection = nullptr;
}

namespace {

void PollConnections(int timeoutMs) {
  DeleteScheduledSockets();
  EnsureGameConnection();
  std::vector<Polled> polled;
  std::vector<platform::PollEntry> entries;
  CollectSockets(polled, entries);
  // With no open socket the wait is skipped altogether, and the poll returns at once whatever the
  // timeout.
  if (!entries.empty() && platform::PollSockets(entries, timeoutMs) > 0) ServiceSockets(polled, entries);
  g_servicedConnection = nullptr;
}

}  // namespace

void PollNetwork() { PollConnections(kPollTimeoutMs); }

void PollNetworkNow() { PollConnections(0); }

// Changes nothing itself: the conditions that make it answer true are the ones the next poll acts
// on, so a caller that waited regardless would delay them.
bool CollectSocketsToWatch(std::vector<platform::PollEntry>& entries) {
  bool due = !g_scheduledSocketDeletes.empty() || g_gameSocket == nullptr;
  for (auto& r : g_connections) {
    if (r->closeRequest || r->relayPending) due = true;
    CGameSock* socket = r->socket;
    if (socket == nullptr) continue;
    if (!socket->isOpen()) {
      due = true;
      continue;
    }
    entries.push_back({socket->handle(), true, socket->hasOutput()});
  }
  return due;
}

void SendKeepAlive() {
  int32_t now = GetClockSeconds();
  if (!g_loginConfirmed && (g_gameSocket == nullptr || !g_gameSocket->gameMode)) {
    // Restarting the interval here makes the first ping fall a full interval after the login is
    // confirmed or game mode begins.
    g_lastPingSecond = now;
    return;
  }
  // With the last ping at second 100, second 160 still returns here and second 161 sends.
  if (now - g_lastPingSecond < kPingIntervalSeconds) return;
  g_lastPingSecond = now;
  uint8_t ping[2];
  BuildPing(ping);
  SendGameMessage(ping);
}

uint32_t (*g_getLocalIPv4)() = platform::LocalIPv4;
uint32_t GetLocalIPv4() { return g_getLocalIPv4(); }
