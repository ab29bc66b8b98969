/*
 * Holds the login state flags; opening the connection-lost box marks the waiting box open and
 * counts it.
 */
#include "net/login_relay.h"

bool g_onGameServer = false;
bool g_waitingBoxOpen = false;
int g_connectionLostBoxCount = 0;

void RelayToGameServer(uint32_t, uint16_t) {}
void SwitchServer(ConnectionRecord*) {}
void ResetWorldForSwitch() {}
void ShowConnectionLostBox() {
  g_waitingBoxOpen = true;
  ++g_connectionLostBoxCount;
}
