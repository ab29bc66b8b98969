// The login, relay and shard-switching sequence: the entry points the connection layer calls.
// The connection layer only reaches these; the sequence itself fills them.
#pragma once

#include <cstdint>

struct ConnectionRecord;

// Set once the game login has been sent on the current connection.
extern bool g_onGameServer;
// The one modal box that shows the login step or a connection failure.
extern bool g_waitingBoxOpen;
// Times the "Connection lost" box was opened (for the loss report's tests).
extern int g_connectionLostBoxCount;

void RelayToGameServer(uint32_t address, uint16_t port);
void SwitchServer(ConnectionRecord* record);
void ResetWorldForSwitch();
// Opens the modal "Connection lost" box as the waiting box (the drag picture goes first).
void ShowConnectionLostBox();
