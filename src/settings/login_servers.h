// The login servers the client may connect to, the chosen shard and the configured login seed.
#pragma once

#include <cstdint>
#include <string>

constexpr int kLoginServerListSize = 8;

// One server line: an address with port, or a host text resolved when the client connects.
struct LoginServerEntry {
  std::string host;  // empty for an address with port
  uint32_t address = 0;
  uint16_t port = 0;
};

struct LoginServerList {
  LoginServerEntry entries[kLoginServerListSize];
  int count = 0;
};

extern LoginServerList g_loginServers;        // "LoginServer"
extern LoginServerList g_backupLoginServers;  // "BackupLoginServer"
extern int32_t g_chosenLoginServer;           // -1 until a server is listed
extern std::string g_loginServerFile;         // "LoginServerFile", empty for "login.cfg"
extern int32_t g_configuredLoginSeed;         // "LoginSeed", 0 when not set
extern uint8_t g_nextLoginKey;                // "NextLoginKey"
extern std::string g_chosenShardName;         // name of the shard chosen in the server list

// Adds an entry; false (and nothing added) when the list is full.
bool AddLoginServerEntry(LoginServerList& list, const LoginServerEntry& entry);
void ClearLoginServerLists();
