// The messenger connection.
#pragma once

void CreateMessengerSocket();
void DestroyMessengerSocket();
// Forget the messages and the greeting-card partners of the session.
void FreeMailbox();
void FreeAddressBook();
// The messaging server's id of the user; -1 when not signed in.
extern int g_messengerUserId;

#include <string>
#include <utility>
#include <vector>

// Commands for the messenger connection waiting to be sent (command number, text); command 1 with an
// address asks for a web page, command 0 with "leaving" tells that the web browser window closed.
extern std::vector<std::pair<int, std::u16string>> g_gmChatCommandQueue;
void SendGMChatCommand(int command, const std::u16string& text);
void SendGMChatCommandAscii(int command, const char* text);

class Gump;
// Unread mailbox messages (the minimized framed window shows its "new mail" bar while any are held).
int CountUnreadMessages();
// The messenger's open compose window and address picker; null when none.
extern Gump* g_openComposeWindow;
extern Gump* g_openAddressPicker;
