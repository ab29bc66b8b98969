// The dispatch table of server messages: one entry per id the client acts on, with the handler that
// the subsystem owning the message's target provides (an entry without one counts and ignores).
#pragma once

#include <cstdint>

// A handler reads the framed message's fields with the message readers; its bytes 1-2 hold the
// length in the client's order.
using MessageHandler = void (*)(const uint8_t* message);

struct MessageHandlerEntry {
  uint8_t id;
  const char* role;
  MessageHandler handler;
};

// Every server message id of the protocol that has a handler slot, in id order.
extern const MessageHandlerEntry g_messageHandlerTable[];
extern const int g_messageHandlerCount;

// The handler for an id (null when none); tests and the fuzz target replace handlers.
MessageHandler FindMessageHandler(uint8_t id);
// Installs a handler for an id, answering the one it replaced.
MessageHandler SetMessageHandler(uint8_t id, MessageHandler handler);
// Ids a connection that is not the current one still acts on once it is in game mode.
bool IsAllowedFromOtherConnection(uint8_t id);
