/*
 * Builds small client requests in stack or vector buffers and hands each one to SendGameMessage.
 * BuildGeneralCommand starts a message with its subcommand, and the PacketWrite calls then append
 * fields in order, so the order of the calls is the wire layout. Party requests share subcommand 6
 * and differ in the command byte that follows it. The loot flag and the inviter come through two
 * function pointers read at sending time; while unset they give false and 0. BuildHelpQueueCommand
 * only fills the caller's buffer and leaves sending to the caller.
 */
#include "net/party_messages.h"

#include <cstring>
#include <vector>

#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"

bool (*g_partyLootPermission)() = nullptr;
uint32_t (*g_partyInviter)() = nullptr;

namespace {

constexpr uint16_t kParty = 6;
constexpr size_t kPublicLimit = 118, kPrivateLimit = 116;

bool LootPermission() { return g_partyLootPermission && g_partyLootPermission(); }
uint32_t Inviter() { return g_partyInviter ? g_partyInviter() : 0; }

void SendPartyCommand(uint8_t command, uint32_t serial) {
  uint8_t m[16];
  BuildGeneralCommand(m, kParty);
  PacketWriteU8(m, command);
  PacketWriteU32(m, serial);
  SendGameMessage(m);
}

// Big-endian characters and the closing 0.
void WriteText(std::span<uint8_t> m, const std::u16string& text) {
  for (char16_t c : text) PacketWriteU16(m, c);
  PacketWriteU16(m, 0);
}

void SendSubcommand(uint16_t subcommand) {
  uint8_t m[8];
  BuildGeneralCommand(m, subcommand);
  SendGameMessage(m);
}

}  // namespace

void SendPartyAdd(uint32_t serial) { SendPartyCommand(1, serial); }
void SendPartyRemove(uint32_t serial) { SendPartyCommand(2, serial); }

void SendPartyPrivateMessage(const std::u16string& text, uint32_t serial) {
  std::u16string t = text;
  // Cuts long text to fit: 116 characters give 2 * 116 + 8 = 240 and pass, 117 give 242 and are
  // cut to 116.
  if (2 * t.size() + 8 > 241) t.resize(kPrivateLimit);
  std::vector<uint8_t> m(16 + 2 * t.size());
  BuildGeneralCommand(m, kParty);
  PacketWriteU8(m, 3);
  PacketWriteU32(m, serial);
  WriteText(m, t);
  SendGameMessage(m.data());
}

void SendPartyMessage(const std::u16string& text) {
  std::u16string t = text;
  // Without a serial the text may be two characters longer: 118 give 2 * 118 + 4 = 240, 119 give
  // 242 and are cut.
  if (2 * t.size() + 4 > 241) t.resize(kPublicLimit);
  std::vector<uint8_t> m(16 + 2 * t.size());
  BuildGeneralCommand(m, kParty);
  PacketWriteU8(m, 4);
  WriteText(m, t);
  SendGameMessage(m.data());
}

void SendPartyLootPermission() {
  uint8_t m[8];
  BuildGeneralCommand(m, kParty);
  PacketWriteU8(m, 6);
  PacketWriteU8(m, LootPermission() ? 1 : 0);
  SendGameMessage(m);
}

void SendPartyAccept() {
  // The answer to the inviter goes out before the loot setting.
  SendPartyCommand(8, Inviter());
  SendPartyLootPermission();
}

void SendPartyDecline() { SendPartyCommand(9, Inviter()); }

void SendPointerClick(uint8_t value) {
  if (g_gameSocket == nullptr) return;
  uint8_t m[8];
  BuildGeneralCommand(m, 7);
  PacketWriteU8(m, value);
  SendGameMessage(m);
}

void SendCloseStatusBar(uint32_t serial) {
  if (g_gameSocket == nullptr) return;
  uint8_t m[12];
  BuildGeneralCommand(m, 0x0C);
  PacketWriteU32(m, serial);
  SendGameMessage(m);
}

void SendWrestleDisarm() { SendSubcommand(9); }
void SendWrestleStun() { SendSubcommand(10); }

void BuildHelpQueueCommand(std::span<uint8_t> buffer, const char* command, const char* name, const std::u16string& first,
                           const std::u16string& second) {
  PacketBegin(buffer, 0x12);
  PacketWriteU8(buffer, 0xF7);
  PacketWriteBytes(buffer, command, std::strlen(command) + 1);
  const size_t nameLength = std::strlen(name);
  PacketWriteU16(buffer, static_cast<uint32_t>(nameLength));
  PacketWriteBytes(buffer, name, nameLength);
  for (const std::u16string* text : {&first, &second}) {
    // The count is in bytes and includes the closing 0: two characters give 6, an empty text 2.
    PacketWriteU16(buffer, static_cast<uint32_t>(2 * text->size() + 2));
    std::u16string withZero = *text;
    withZero.push_back(0);
    PacketWriteUnicode(buffer, withZero.data(), withZero.size());
  }
}
