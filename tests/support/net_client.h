// Client-side helpers for network tests: a connection of the real client code to the loopback
// server, made as the login sequence makes one, and a clean slate between tests.
#pragma once

#include <cstdint>
#include <vector>

#include "net/connection.h"
#include "support/loopback_server.h"

namespace testsupport {

// Connects a new CGameSock to the server, adds its record and makes it current; in game mode the
// client's relayed and game-mode flags are set as the relay sets them. The server accepts and reads
// the seed. Null on failure.
CGameSock* ConnectClient(LoopbackServer& server, bool gameMode = false, bool relayed = true);
// Closes and frees every connection and puts the network globals back to their start values.
void ResetNetwork();
// Runs PollNetwork until the predicate holds or the attempts run out (a few ms each).
template <typename Pred>
bool PollUntil(Pred pred, int attempts = 400) {
  for (int i = 0; i < attempts; ++i) {
    if (pred()) return true;
    PollNetwork();
  }
  return pred();
}

// Records every message a handler receives, by id, for the tests' handlers.
struct HandledMessage {
  CPacketSock* socket;
  std::vector<uint8_t> bytes;  // as delivered (bytes 1-2 of a variable message in client order)
};
extern std::vector<HandledMessage> g_handled;
// Installs a recording handler for the ids (the previous handlers come back with RestoreHandlers).
void RecordMessages(std::initializer_list<uint8_t> ids);
void RestoreHandlers();

}  // namespace testsupport
