// Builders of the client messages: each starts one message in the caller's buffer and appends its
// fields in wire order. Builders never send, never check values and keep no state; the caller passes
// the buffer to SendGameMessage (or queues it on a connection that is not current).
//
// text[n] fields are copied into exactly n bytes: zero-padded, with no terminator when the text
// fills them. A buffer too small for a message gets what fits (the writers never overrun it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct NewCharacterData;

// The 30-byte block sent in place of the character password in 0x5D and 0x00.
constexpr size_t kClientBlockSize = 30;
using ClientBlock = uint8_t[kClientBlockSize];

// Writes text into exactly n bytes (zero-padded; no terminator when it fills n).
void PacketWriteFixedText(std::span<uint8_t> buffer, const char* text, size_t n);

void BuildCreateCharacter(std::span<uint8_t> buffer, const NewCharacterData& data, const ClientBlock clientBlock,
                          uint32_t localAddress);
void BuildLogoutNotice(std::span<uint8_t> buffer);
// 0xBF: starts a general command with its 16-bit subcommand; the caller appends the fields.
void BuildGeneralCommand(std::span<uint8_t> buffer, uint16_t subcommand);
// 0xBF 0x2A: the race change editor's answer, skin hue, hair graphic, hair hue, facial-hair graphic
// and facial-hair hue; null (a cancel) sends the subcommand alone.
void BuildRaceChangeReply(std::span<uint8_t> buffer, const uint16_t* values);
void BuildMoveRequest(std::span<uint8_t> buffer, uint8_t direction, uint8_t sequence, uint32_t walkKey);
void BuildAttackRequest(std::span<uint8_t> buffer, uint32_t serial);
void BuildUseRequest(std::span<uint8_t> buffer, uint32_t serial);
void BuildLiftRequest(std::span<uint8_t> buffer, uint32_t serial, uint16_t amount);
void BuildDropItem(std::span<uint8_t> buffer, uint32_t item, uint16_t x, uint16_t y, uint8_t z, uint32_t container);
void BuildLookRequest(std::span<uint8_t> buffer, uint32_t serial);
void BuildTextCommand(std::span<uint8_t> buffer, uint8_t type, const char* text);
// 0x12 type 0xEF, an escalation of a call of the older form: the category as text with its zero, then
// the text in UTF-16 (low byte first, no zero) after its u16 byte length.
void BuildEscalation(std::span<uint8_t> buffer, const char* category, const std::u16string& text);
void BuildEquipRequest(std::span<uint8_t> buffer, uint32_t item, uint8_t layer, uint32_t mobile);
void BuildResyncRequest(std::span<uint8_t> buffer);
// 0x2C: the death choice (2 at the end of the death fade).
void BuildDeathChoice(std::span<uint8_t> buffer, uint8_t choice);
void BuildStatusRequest(std::span<uint8_t> buffer, uint8_t type, uint32_t serial);
void BuildSkillLock(std::span<uint8_t> buffer, uint16_t skill, uint8_t lockState);
// 0xB8 mode 0: the profile of a mobile.
void BuildProfileRequest(std::span<uint8_t> buffer, uint32_t serial);
// 0xB1: the virtue window of a mobile, asked for by the player.
void BuildVirtueRequest(std::span<uint8_t> buffer, uint32_t player, uint32_t mobile);

struct BuyReplyItem {
  uint8_t layer;
  uint32_t serial;
  uint16_t amount;
};
void BuildBuyReply(std::span<uint8_t> buffer, uint32_t vendor, std::span<const BuyReplyItem> items);
// x and y are the map window's own points; its offsets (24, 31) are taken off.
void BuildMapPinEdit(std::span<uint8_t> buffer, uint32_t mapItem, uint8_t action, uint8_t pin, int x, int y);
void BuildPlayCharacter(std::span<uint8_t> buffer, const char* name, const ClientBlock clientBlock, uint32_t slot,
                        uint32_t localAddress);
void BuildBookPageRequest(std::span<uint8_t> buffer, uint32_t book, uint16_t page);
// Lines are UTF-8; each is cut to at most 239 bytes (whole characters) and sent with its NUL.
void BuildBookPage(std::span<uint8_t> buffer, uint32_t book, uint16_t page, const std::vector<std::string>& lines);
void BuildTargetReply(std::span<uint8_t> buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags, uint32_t serial,
                      uint16_t x, uint16_t y, uint16_t z, uint16_t graphic);
void BuildTradeAction(std::span<uint8_t> buffer, uint8_t action, uint32_t first, uint32_t second, uint32_t third);
void BuildBulletinRequest(std::span<uint8_t> buffer, uint8_t subcommand, uint32_t board, uint32_t message);
// Subject and lines are UTF-8 (each count byte covers its text and NUL; texts are cut to fit it).
void BuildBulletinPost(std::span<uint8_t> buffer, uint32_t board, uint32_t repliedTo, const std::string& subject,
                       const std::vector<std::string>& lines);
void BuildWarModeRequest(std::span<uint8_t> buffer, uint8_t warMode, uint8_t second, uint8_t third, uint8_t fourth);
// 0x73 keep-alive ping with the byte 0.
void BuildPing(std::span<uint8_t> buffer);
void BuildRenameRequest(std::span<uint8_t> buffer, uint32_t serial, const char* name);
void BuildPickerReply(std::span<uint8_t> buffer, uint32_t serial, uint16_t a, uint16_t b, uint16_t c, uint16_t d);
void BuildAccountLogin(std::span<uint8_t> buffer, const char* account, const char* password, uint8_t nextLoginKey);
void BuildDeleteCharacter(std::span<uint8_t> buffer, const char* password, uint32_t slot, uint32_t localAddress);
void BuildGameLogin(std::span<uint8_t> buffer, uint32_t seed, const char* account, const char* password);
void BuildBookHeader(std::span<uint8_t> buffer, uint32_t book, const char* title, const char* author);
void BuildHueReply(std::span<uint8_t> buffer, uint32_t serial, uint16_t itemId, uint16_t hue);
void BuildNameRequest(std::span<uint8_t> buffer, uint32_t serial);
void BuildPromptReply(std::span<uint8_t> buffer, uint32_t first, uint32_t second, uint32_t replyType, const char* text);
void BuildHelpRequest(std::span<uint8_t> buffer);

struct SellReplyItem {
  uint32_t serial;
  uint16_t amount;
};
void BuildSellReply(std::span<uint8_t> buffer, uint32_t vendor, std::span<const SellReplyItem> items);
void BuildSelectServer(std::span<uint8_t> buffer, uint16_t serverId);
void BuildTipRequest(std::span<uint8_t> buffer, uint16_t tip, uint8_t flag);
void BuildTextEntryReply(std::span<uint8_t> buffer, uint32_t serial, uint16_t entryId, uint8_t result, const char* text);
// language: the three-letter code of the current language (fewer letters are zero-padded).
void BuildObjectHelpRequest(std::span<uint8_t> buffer, uint32_t serial, const char* language);
// language: up to four bytes of the current language code; the text has no terminator.
void BuildUnicodePromptReply(std::span<uint8_t> buffer, uint32_t first, uint32_t second, uint32_t replyType,
                             const char* language, const std::u16string& text);
constexpr size_t kMapBlockReportBytes = 196;
void BuildMapBlockReport(std::span<uint8_t> buffer, uint32_t block, const uint8_t cells[kMapBlockReportBytes]);
void BuildUpdateRangeRequest(std::span<uint8_t> buffer, uint8_t range);
void BuildIgrAccountLogin(std::span<uint8_t> buffer, const char* account, const char* password, uint8_t nextLoginKey,
                          const uint8_t roomId[16]);
void BuildConfigFileChunk(std::span<uint8_t> buffer, uint8_t fileNumber, std::span<const uint8_t> bytes);
void BuildLogoutRequest(std::span<uint8_t> buffer);
// 0xB5 with an empty name: opens the chat.
void BuildChatOpenRequest(std::span<uint8_t> buffer);
void BuildBookHeaderEx(std::span<uint8_t> buffer, uint32_t book, const std::string& title, const std::string& author);

// 0xB8 mode 1: the player's edited profile text, as big-endian UTF-16 units without terminator.
void BuildProfileUpdate(std::vector<uint8_t>& out, uint32_t serial, const std::u16string& text);
