// Internet-game-room sessions: each session the server announces (0xCE) runs on a thread of its own
// that reports the start, a heartbeat at the server's interval and the end to the room's service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Sends one ping to the room's service: the first text, the ping number, the second text and the
// body ("command=...&username=...&igrID=...&contextID=...&serviceID=..."); true when accepted. It
// runs on the session threads and may block. kz's accepts every ping and writes a report line; tests
// put their own.
using SendPingMessageFunction =
    std::function<bool(const std::string& first, uint32_t number, const std::string& second, const char* body,
                       size_t length)>;
void SetSendPingMessage(SendPingMessageFunction send);  // null restores kz's

// Starts a session (asking every running one to end first).
void BeginIgrSession(const IgrSessionDescription& session);
// Asks every running session to end (quit, log-out, the way back to the server list); does not wait.
void RequestStopIgrSessions();
// Asks every running session to end and waits until each has sent its end ping, at most 5 s (a ping
// that blocks longer is left to finish on its own: its session outlives the wait safely).
void StopIgrSessions();
// Whether the last session begun has been asked to end.
bool IgrSessionStopRequested();
// The last session begun (none yet: empty account).
const IgrSessionDescription& CurrentIgrSession();
// Sessions whose threads have not ended yet.
int RunningIgrSessions();

// Room mode: the installation names the room ("noid" under the product's key), or a session's room
// id was stored there. In room mode the account login is 0xCF carrying the last room id.
bool IsIgrMode();
void SetIgrMode(bool on);
const std::string& LastIgrId();
// The address the login screens open in place of their registration page; empty for theirs.
const std::string& GetUrlOverride();
// From the installation's key store at start-up: "noid" (room mode and the id) and "nourl".
void ReadIgrRegistryValues();
bool ReadIgrIdFromRegistry();
bool ReadUrlOverrideFromRegistry();

// The waits of the session threads, shortened by tests.
struct IgrTiming {
  uint32_t pollMs = 100;          // between looks at the stop request
  uint32_t retryMs = 1000;        // between refused pings, and the least heartbeat interval
  uint32_t stopWaitMs = 5000;     // the longest StopIgrSessions waits
  uint32_t secondMs = 1000;       // one heartbeat second
};
extern IgrTiming g_igrTiming;
