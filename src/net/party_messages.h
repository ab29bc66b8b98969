// The small general-information requests (0xBF) of the party, the pointer click, the wrestling
// moves and the closing of a status bar, and the help-queue text command (0x12 type 0xF7).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The loot permission the requests read (the party list's flag).
extern bool (*g_partyLootPermission)();
// The inviting leader the accept and decline answer (the party list's inviter).
extern uint32_t (*g_partyInviter)();

void SendPartyAdd(uint32_t serial);
void SendPartyRemove(uint32_t serial);
void SendPartyPrivateMessage(const std::u16string& text, uint32_t serial);
void SendPartyMessage(const std::u16string& text);
void SendPartyLootPermission();
void SendPartyAccept();
void SendPartyDecline();
// These two send only while a game connection exists.
void SendPointerClick(uint8_t value);
void SendCloseStatusBar(uint32_t serial);
void SendWrestleDisarm();
void SendWrestleStun();
// 0x12 type 0xF7: the command with its NUL, the name with a 16-bit length and no NUL, then each
// text as a 16-bit byte count and its characters with their 0, low byte first.
void BuildHelpQueueCommand(std::span<uint8_t> buffer, const char* command, const char* name, const std::u16string& first,
                           const std::u16string& second);
