// What the transport asks of the game above it. The shell fills these once at start-up
// (shell/engine_hooks.cpp); an empty hook does nothing.
#pragma once

#include <cstdint>

#include "net/dispatch.h"

struct ConnectionRecord;

struct NetHooks {
  // The login server ordered a relay: connect to the game server at this address.
  void (*relayToGameServer)(uint32_t address, uint16_t port) = nullptr;
  // The game connection went while other connections are open: play on through this one.
  void (*switchToConnection)(ConnectionRecord* record) = nullptr;
  // The game connection went and the player is to be told (unless a waiting box already says so).
  void (*reportConnectionLost)() = nullptr;
  // Draws a frame while the transport waits.
  void (*renderFrame)() = nullptr;
  // Runs a server message's handler; the game frees the windows the handler closed once it returns.
  void (*runHandler)(MessageHandler handler, const uint8_t* message) = nullptr;
};

extern NetHooks g_netHooks;
