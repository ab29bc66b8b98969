// Internet-game-room sessions.
#pragma once

#include <cstdint>
#include <string>

void CreateIgrListMutex();

// What the server's session message describes, with the account it belongs to.
struct IgrSessionDescription {
  std::string account;  // "default" when no account name is set
  uint32_t pingValue = 0;
  uint32_t heartbeatSeconds = 0;
  std::string roomId;     // at most 16 bytes
  std::string contextId;  // at most 36 bytes
  uint32_t serviceId = 0;
  std::string firstText;  // passed with every ping
  std::string secondText;
};
void BeginIgrSession(const IgrSessionDescription& session);
// Ends every running session (before the process ends).
void StopIgrSessions();
// The last session begun (none yet: empty account).
const IgrSessionDescription& CurrentIgrSession();
