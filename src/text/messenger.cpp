#include "text/messenger.h"

void CreateMessengerSocket() {}
void DestroyMessengerSocket() {}
void FreeMailbox() {}
void FreeAddressBook() {}
int g_messengerUserId = -1;

std::vector<std::pair<int, std::u16string>> g_gmChatCommandQueue;

void SendGMChatCommand(int command, const std::u16string& text) { g_gmChatCommandQueue.emplace_back(command, text); }

void SendGMChatCommandAscii(int command, const char* text) {
  std::u16string wide;
  for (const char* p = text; p && *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  SendGMChatCommand(command, wide);
}

int CountUnreadMessages() { return 0; }
Gump* g_openComposeWindow = nullptr;
Gump* g_openAddressPicker = nullptr;
