// The login sequence: connecting to a login server, the account login, the relay to the game server,
// the play, create and delete requests, and the further shard connections that can be held open
// side by side and switched between.
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/message_builders.h"

struct ConnectionRecord;
class Gump;
class WaitingGump;

// Set once the game login has been sent on the current connection.
extern bool g_onGameServer;
// The one box that shows the login step or a connection failure; null when none is open (a box the
// player dismissed is forgotten when it goes).
extern LiveRef<WaitingGump> g_waitingBox;
bool WaitingBoxOpen();
// Times the "Connection lost" box was opened (for the loss report's tests).
extern int g_connectionLostBoxCount;
// Address (host order) and port of the last resolved login server; further shards connect there.
extern uint32_t g_resolvedServerAddress;
extern uint16_t g_resolvedServerPort;

// Opens g_waitingBox with the text over the opener (replacing an open box; the opener may be null) /
// destroys it.
void OpenWaitingBox(const std::u16string& text, Gump* opener, bool logOutWhenDismissed);
void DestroyWaitingBox();
// The wait from a chosen server to the character list, "Connecting... ": its button is inactive, and
// Enter on it gives the relay up for a fresh main menu (the log-in screen is gone beneath it).
void OpenRelayWaitingBox();

// 1 when a login connection is open (or the current connection already was), 0 when none answered
// or none is configured.
int ConnectLoginServer();
// Picks the address of the next attempt into g_resolvedServerAddress; false when there is none.
bool ResolveLoginServer();
void BeginAccountLogin(const char* account, const char* password, uint8_t key);
void RelayToGameServer(uint32_t address, uint16_t port);
void BeginPlayCharacter(const char* name, uint32_t slot);
void BeginCreateCharacter();
// The 30-byte block of 0x5D and 0x00; counts the login (ClientLogin) and saves the counter.
void BuildClientBlock(ClientBlock block, uint8_t usesServerFiles, uint8_t byte14);

void ConnectAdditionalShard(const std::string& shardName, int32_t selectFlag);
void SelectConnection(int handle);
// The popup menu of the connections: one entry per record, in the order they were opened.
struct ConnectionMenuEntry {
  int command;  // the record's socket handle
  std::string text;
  bool greyed;
};
// Shows the entries and answers the chosen command, 0 for none. The popup gump installs itself here.
using ConnectionMenuChooser = std::function<int(const std::vector<ConnectionMenuEntry>&)>;
void SetConnectionMenuChooser(ConnectionMenuChooser chooser);
// The chosen socket handle, 0 when nothing (or a greyed entry) was chosen.
int ShowConnectionMenu(bool saveCurrent);
void CloseConnectionFromMenu();
void SaveConnectionState();
void SwitchServer(ConnectionRecord* record);
void ResetWorldForSwitch();
// Opens the "Connection lost" box as the waiting box; before the world its OK logs out to a fresh
// main menu, where the player can log in again.
void ShowConnectionLostBox();
// A lost connection ends a wait for the server ("Connecting... ", "Verifying Account... "...) with
// the "Connection lost" box; a message already shown stays, and the box is shown once.
void ReportConnectionLost();
