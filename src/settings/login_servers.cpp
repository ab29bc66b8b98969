/*
 * Stores the login server lists and the current choice; clearing the lists also resets the choice.
 */
#include "settings/login_servers.h"

LoginServerList g_loginServers;
LoginServerList g_backupLoginServers;
int32_t g_chosenLoginServer = -1;
std::string g_loginServerFile;
int32_t g_configuredLoginSeed = 0;
uint8_t g_nextLoginKey = 0;
std::string g_chosenShardName;

bool AddLoginServerEntry(LoginServerList& list, const LoginServerEntry& entry) {
  // The count indexes the array, so both ends are checked; at 8 the list is full.
  if (list.count < 0 || list.count >= kLoginServerListSize) return false;
  list.entries[list.count++] = entry;
  return true;
}

void ClearLoginServerLists() {
  g_loginServers = LoginServerList{};
  g_backupLoginServers = LoginServerList{};
  g_chosenLoginServer = -1;
}
