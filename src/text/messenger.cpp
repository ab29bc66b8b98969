#include "text/messenger.h"

void CreateMessengerSocket() {}
void DestroyMessengerSocket() {}
void FreeMailbox() {}
void FreeAddressBook() {}
int g_messengerUserId = -1;
