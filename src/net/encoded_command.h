// The encoded command (client message 0xD7): a general request envelope of the acting player's
// serial, a subcommand and typed arguments. The house designer, weapon abilities, the guild and
// quest-log buttons and a macro action send their requests through it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

// One argument: type 0 a 32-bit integer, 2 a UTF-16 text (terminated), 3 a record of two 16-bit
// values and a byte. Any other type writes nothing.
struct EncodedArgument {
  int type = 0;
  int32_t value = 0;
  const char16_t* text = nullptr;
  uint16_t first = 0, second = 0;
  uint8_t third = 0;
};
inline EncodedArgument EncodedInt(int32_t value) { return {0, value, nullptr, 0, 0, 0}; }
inline EncodedArgument EncodedText(const char16_t* text) { return {2, 0, text, 0, 0, 0}; }
inline EncodedArgument EncodedRecord(uint16_t first, uint16_t second, uint8_t third) {
  return {3, 0, nullptr, first, second, third};
}

// Writes 0xD7 into the buffer: serial, subcommand, the arguments in order and the end marker 0x0A.
// The caller sends it with SendGameMessage.
void BuildEncodedCommand(std::span<uint8_t> buffer, uint32_t serial, uint16_t subcommand,
                         std::span<const EncodedArgument> arguments);
inline void BuildEncodedCommand(std::span<uint8_t> buffer, uint32_t serial, uint16_t subcommand,
                                std::initializer_list<EncodedArgument> arguments) {
  BuildEncodedCommand(buffer, serial, subcommand, std::span<const EncodedArgument>(arguments.begin(), arguments.size()));
}

// The subcommands the client sends.
enum EncodedSubcommand : uint16_t {
  kEncodedBackup = 2,
  kEncodedRestore = 3,
  kEncodedCommit = 4,
  kEncodedDeletePiece = 5,
  kEncodedAddPiece = 6,
  kEncodedDesignClosed = 12,
  kEncodedAddStairs = 13,
  kEncodedSynch = 14,
  kEncodedDesignReceived = 15,
  kEncodedClear = 16,
  kEncodedFloor = 18,
  kEncodedAddRoof = 19,
  kEncodedDeleteRoof = 20,
  kEncodedWeaponAbility = 25,
  kEncodedRevert = 26,
  kEncodedMacroAction = 30,
  kEncodedGuild = 40,
  kEncodedQuestLog = 50,
};
