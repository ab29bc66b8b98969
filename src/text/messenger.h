// The messenger connection.
#pragma once

void CreateMessengerSocket();
void DestroyMessengerSocket();
// Forget the messages and the greeting-card partners of the session.
void FreeMailbox();
void FreeAddressBook();
// The messaging server's id of the user; -1 when not signed in.
extern int g_messengerUserId;
