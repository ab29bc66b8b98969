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
// Asks every running session to end (quit, log-out, the way back to the server list); does not wait.
void RequestStopIgrSessions();
// Ends every running session (before the process ends).
void StopIgrSessions();
// Whether the last session begun has been asked to end. The sessions' ping threads and the ping
// library's stand-in replace this record when internet-game-room sessions are built; until then a
// session is only recorded, begun and asked to stop.
bool IgrSessionStopRequested();
// The last session begun (none yet: empty account).
const IgrSessionDescription& CurrentIgrSession();
