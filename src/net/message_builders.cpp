/*
 * Lays out the client's outgoing messages field by field. Each builder starts a message with
 * PacketBegin and its id, then appends fields in wire order, so the order of the write calls is
 * the message format. Spans are passed by value and a helper's writes are continued by its caller,
 * so the write position is not kept in the span: one message has to be finished before the next is
 * begun. Callers supply the buffer, except for the profile update, which sizes its own vector.
 * Text goes out as a zero-padded fixed field, a zero-terminated string, or counted text.
 */
#include "net/message_builders.h"

#include <algorithm>
#include <cstring>

#include "net/message_codec.h"
#include "net/new_character_data.h"

namespace {

// Shared first field of the create, play and status messages, written straight after the id.
constexpr uint32_t kOpening = 0xEDEDEDED;
// Width of the name, account and password fields; shorter text is padded with zeros to this size.
constexpr size_t kNameField = 30;
// The terminating zero comes on top, so a book line takes at most 240 bytes.
constexpr size_t kBookLineBytes = 239;
constexpr size_t kCountedTextBytes = 254;  // so that text bytes + 1 fits the count byte

// The longest prefix of at most max bytes that does not split a UTF-8 sequence.
size_t Utf8Prefix(const std::string& text, size_t max) {
  // Returning here for text that fits also keeps text[n] below inside the string.
  if (text.size() <= max) return text.size();
  // text[n] is the first byte left out. While it is a continuation byte the cut lies inside a
  // character, so it moves back. With max 254 and a two-byte character at 253 and 254, text[254]
  // is a continuation byte and text[253] is not, so the result is 253 and the whole character is
  // dropped.
  size_t n = max;
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

// The + 1 sends the terminating zero along with the text. The text must not be null, unlike in
// PacketWriteFixedText.
void WriteTextZ(std::span<uint8_t> buffer, const char* text) {
  PacketWriteBytes(buffer, text, std::strlen(text) + 1);
}

// Takes n + 1 bytes in the message, which is why callers that send a count in front write n + 1. n
// must not exceed the text's size.
void WriteUtf8Z(std::span<uint8_t> buffer, const std::string& text, size_t n) {
  PacketWriteBytes(buffer, text.data(), n);
  PacketWriteU8(buffer, 0);
}

// Common start of the messages that open with a 32-bit value after the id. Callers go on appending
// their own fields behind it.
void BuildSerialOnly(std::span<uint8_t> buffer, uint8_t id, uint32_t serial) {
  PacketBegin(buffer, id);
  PacketWriteU32(buffer, serial);
}

}  // namespace

// Writes exactly n bytes whatever the text, so the fields behind it keep their places. A null text
// gives n zeros. Text of n bytes or more is cut and fills the field without a terminator: "ABCD"
// in a field of 3 goes out as "ABC", in a field of 6 as "ABCD" and two zeros.
void PacketWriteFixedText(std::span<uint8_t> buffer, const char* text, size_t n) {
  size_t length = text != nullptr ? strnlen(text, n) : 0;
  if (length > 0) PacketWriteBytes(buffer, text, length);
  for (size_t i = length; i < n; ++i) PacketWriteU8(buffer, 0);
}

void BuildCreateCharacter(std::span<uint8_t> buffer, const NewCharacterData& d, const ClientBlock clientBlock,
                          uint32_t localAddress) {
  PacketBegin(buffer, 0x00);
  PacketWriteU32(buffer, kOpening);
  PacketWriteU16(buffer, 0xFFFF);
  PacketWriteU16(buffer, 0xFFFF);
  PacketWriteU8(buffer, 0);
  PacketWriteFixedText(buffer, d.name, kNameField);
  PacketWriteBytes(buffer, clientBlock, kClientBlockSize);
  // Sex takes bit 0 and race the bits above it: sex 1 with race 2 gives 1 | 4 = 5. Sex has to be 0
  // or 1, or it would run into the race bits.
  PacketWriteU8(buffer, static_cast<uint8_t>(d.sex | (d.race << 1)));
  PacketWriteU8(buffer, d.strength);
  PacketWriteU8(buffer, d.dexterity);
  PacketWriteU8(buffer, d.intelligence);
  // Each skill is followed directly by its value; the two arrays are matched by index.
  for (int i = 0; i < 3; ++i) {
    PacketWriteU8(buffer, d.skills[i]);
    PacketWriteU8(buffer, d.skillValues[i]);
  }
  // The order of this list is the order on the wire.
  for (uint16_t v : {d.skinHue, d.hairStyle, d.hairHue, d.facialHairStyle, d.facialHairHue}) PacketWriteU16(buffer, v);
  PacketWriteU8(buffer, d.serverIndex);
  PacketWriteU8(buffer, d.startLocation);
  PacketWriteU32(buffer, d.characterSlot);
  PacketWriteU32(buffer, localAddress);
  PacketWriteU16(buffer, d.shirtHue);
  PacketWriteU16(buffer, d.pantsHue);
}

// Callers append the subcommand's own fields after this, as BuildRaceChangeReply does.
void BuildGeneralCommand(std::span<uint8_t> buffer, uint16_t subcommand) {
  PacketBegin(buffer, 0xBF);
  PacketWriteU16(buffer, subcommand);
}

// A null pointer leaves the reply at the bare subcommand. Otherwise exactly five values are read,
// so the array must hold that many.
void BuildRaceChangeReply(std::span<uint8_t> buffer, const uint16_t* values) {
  BuildGeneralCommand(buffer, 0x2A);
  if (values == nullptr) return;
  for (int i = 0; i < 5; ++i) PacketWriteU16(buffer, values[i]);
}

// No object is meant here, so the serial's place is filled with all ones.
void BuildLogoutNotice(std::span<uint8_t> buffer) { BuildSerialOnly(buffer, 0x01, 0xFFFFFFFF); }

void BuildMoveRequest(std::span<uint8_t> buffer, uint8_t direction, uint8_t sequence, uint32_t walkKey) {
  PacketBegin(buffer, 0x02);
  PacketWriteU8(buffer, direction);
  PacketWriteU8(buffer, sequence);
  PacketWriteU32(buffer, walkKey);
}

void BuildAttackRequest(std::span<uint8_t> buffer, uint32_t serial) { BuildSerialOnly(buffer, 0x05, serial); }
void BuildUseRequest(std::span<uint8_t> buffer, uint32_t serial) { BuildSerialOnly(buffer, 0x06, serial); }

void BuildLiftRequest(std::span<uint8_t> buffer, uint32_t serial, uint16_t amount) {
  BuildSerialOnly(buffer, 0x07, serial);
  PacketWriteU16(buffer, amount);
}

void BuildDropItem(std::span<uint8_t> buffer, uint32_t item, uint16_t x, uint16_t y, uint8_t z, uint32_t container) {
  BuildSerialOnly(buffer, 0x08, item);
  PacketWriteU16(buffer, x);
  PacketWriteU16(buffer, y);
  PacketWriteU8(buffer, z);
  PacketWriteU32(buffer, container);
}

void BuildLookRequest(std::span<uint8_t> buffer, uint32_t serial) { BuildSerialOnly(buffer, 0x09, serial); }

// The type byte tells the receiver how to read the text, since different commands share this id;
// BuildEscalation uses it too, with type 0xEF.
void BuildTextCommand(std::span<uint8_t> buffer, uint8_t type, const char* text) {
  PacketBegin(buffer, 0x12);
  PacketWriteU8(buffer, type);
  WriteTextZ(buffer, text);
}

void BuildEscalation(std::span<uint8_t> buffer, const char* category, const std::u16string& text) {
  PacketBegin(buffer, 0x12);
  PacketWriteU8(buffer, 0xEF);
  WriteTextZ(buffer, category);
  // The count is in bytes, two for each UTF-16 unit: 5 units send 10. It has to fit 16 bits, so
  // the text may have at most 32767 units.
  PacketWriteU16(buffer, static_cast<uint32_t>(2 * text.size()));
  PacketWriteUnicode(buffer, text.c_str(), text.size());
}

void BuildEquipRequest(std::span<uint8_t> buffer, uint32_t item, uint8_t layer, uint32_t mobile) {
  BuildSerialOnly(buffer, 0x13, item);
  PacketWriteU8(buffer, layer);
  PacketWriteU32(buffer, mobile);
}

void BuildResyncRequest(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0x22);
  PacketWriteU8(buffer, 0);
  PacketWriteU8(buffer, 0);
}

void BuildDeathChoice(std::span<uint8_t> buffer, uint8_t choice) {
  PacketBegin(buffer, 0x2C);
  PacketWriteU8(buffer, choice);
}

void BuildStatusRequest(std::span<uint8_t> buffer, uint8_t type, uint32_t serial) {
  PacketBegin(buffer, 0x34);
  PacketWriteU32(buffer, kOpening);
  PacketWriteU8(buffer, type);
  PacketWriteU32(buffer, serial);
}

void BuildProfileRequest(std::span<uint8_t> buffer, uint32_t serial) {
  PacketBegin(buffer, 0xB8);
  PacketWriteU8(buffer, 0);
  PacketWriteU32(buffer, serial);
}

// Only the two serials vary; the three values between them are the same in each request.
void BuildVirtueRequest(std::span<uint8_t> buffer, uint32_t player, uint32_t mobile) {
  PacketBegin(buffer, 0xB1);
  PacketWriteU32(buffer, player);
  PacketWriteU32(buffer, 461);
  PacketWriteU32(buffer, 1);
  PacketWriteU32(buffer, 1);
  PacketWriteU32(buffer, mobile);
}

void BuildSkillLock(std::span<uint8_t> buffer, uint16_t skill, uint8_t lockState) {
  PacketBegin(buffer, 0x3A);
  PacketWriteU16(buffer, skill);
  PacketWriteU8(buffer, lockState);
}

// No item count is written, so the number of entries can only come from the message's length. Each
// entry takes 7 bytes: layer 1, serial 4, amount 2. BuildSellReply, by contrast, does send a
// count.
void BuildBuyReply(std::span<uint8_t> buffer, uint32_t vendor, std::span<const BuyReplyItem> items) {
  PacketBegin(buffer, 0x3B);
  PacketWriteU32(buffer, vendor);
  PacketWriteU8(buffer, 2);
  for (const BuyReplyItem& item : items) {
    PacketWriteU8(buffer, item.layer);
    PacketWriteU32(buffer, item.serial);
    PacketWriteU16(buffer, item.amount);
  }
}

void BuildMapPinEdit(std::span<uint8_t> buffer, uint32_t mapItem, uint8_t action, uint8_t pin, int x, int y) {
  BuildSerialOnly(buffer, 0x56, mapItem);
  PacketWriteU8(buffer, action);
  PacketWriteU8(buffer, pin);
  // Moves the point from the caller's coordinates to ones whose origin is at (24, 31): x 124 and y
  // 131 both send 100. The subtraction is done on signed values, so a point left of or above that
  // origin turns into a large unsigned number.
  PacketWriteU16(buffer, static_cast<uint32_t>(x - 24));
  PacketWriteU16(buffer, static_cast<uint32_t>(y - 31));
}

void BuildPlayCharacter(std::span<uint8_t> buffer, const char* name, const ClientBlock clientBlock, uint32_t slot,
                        uint32_t localAddress) {
  PacketBegin(buffer, 0x5D);
  PacketWriteU32(buffer, kOpening);
  PacketWriteFixedText(buffer, name, kNameField);
  PacketWriteBytes(buffer, clientBlock, kClientBlockSize);
  PacketWriteU32(buffer, slot);
  PacketWriteU32(buffer, localAddress);
}

// Shares its id and layout with BuildBookPage. The 0xFFFF stands where that message has its line
// count, and marks this one as asking for the page instead of sending it.
void BuildBookPageRequest(std::span<uint8_t> buffer, uint32_t book, uint16_t page) {
  BuildSerialOnly(buffer, 0x66, book);
  PacketWriteU16(buffer, 1);
  PacketWriteU16(buffer, page);
  PacketWriteU16(buffer, 0xFFFF);
}

// Sends one page, with the number of lines and then each line zero-terminated. The number must
// stay below 0xFFFF, the value that BuildBookPageRequest uses in the same place.
void BuildBookPage(std::span<uint8_t> buffer, uint32_t book, uint16_t page, const std::vector<std::string>& lines) {
  BuildSerialOnly(buffer, 0x66, book);
  PacketWriteU16(buffer, 1);
  PacketWriteU16(buffer, page);
  PacketWriteU16(buffer, static_cast<uint32_t>(lines.size()));
  // A line over the limit is shortened at a character boundary, not split into two, so the line
  // count written above stays right.
  for (const std::string& line : lines) WriteUtf8Z(buffer, line, Utf8Prefix(line, kBookLineBytes));
}

void BuildTargetReply(std::span<uint8_t> buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags, uint32_t serial,
                      uint16_t x, uint16_t y, uint16_t z, uint16_t graphic) {
  PacketBegin(buffer, 0x6C);
  PacketWriteU8(buffer, type);
  PacketWriteU32(buffer, cursorId);
  PacketWriteU8(buffer, cursorFlags);
  PacketWriteU32(buffer, serial);
  // The braced list fixes the wire order: position first, graphic last.
  for (uint16_t v : {x, y, z, graphic}) PacketWriteU16(buffer, v);
}

// All three values go out whatever the action, so a caller with fewer to send still has to fill
// the rest.
void BuildTradeAction(std::span<uint8_t> buffer, uint8_t action, uint32_t first, uint32_t second, uint32_t third) {
  PacketBegin(buffer, 0x6F);
  PacketWriteU8(buffer, action);
  for (uint32_t v : {first, second, third}) PacketWriteU32(buffer, v);
  PacketWriteU8(buffer, 0);
}

void BuildBulletinRequest(std::span<uint8_t> buffer, uint8_t subcommand, uint32_t board, uint32_t message) {
  PacketBegin(buffer, 0x71);
  PacketWriteU8(buffer, subcommand);
  PacketWriteU32(buffer, board);
  PacketWriteU32(buffer, message);
}

// Uses the bulletin id with subcommand 5. The subject and each line carry a one-byte count that
// includes the terminating zero, and the number of lines is a single byte too, so both the texts
// and the list are cut to fit.
void BuildBulletinPost(std::span<uint8_t> buffer, uint32_t board, uint32_t repliedTo, const std::string& subject,
                       const std::vector<std::string>& lines) {
  PacketBegin(buffer, 0x71);
  PacketWriteU8(buffer, 5);
  PacketWriteU32(buffer, board);
  PacketWriteU32(buffer, repliedTo);
  // An empty subject sends a count of 0 and no text at all. An empty line further down differs: it
  // sends a count of 1 and a lone zero.
  if (subject.empty()) {
    PacketWriteU8(buffer, 0);
  } else {
    // At most 254 bytes of text are kept, so n + 1 reaches 255 at most and fits its byte.
    size_t n = Utf8Prefix(subject, kCountedTextBytes);
    PacketWriteU8(buffer, static_cast<uint32_t>(n + 1));
    WriteUtf8Z(buffer, subject, n);
  }
  // Lines after the 255th are left out; 300 lines send a count of 255 and the first 255.
  size_t lineCount = lines.size() > 255 ? 255 : lines.size();
  PacketWriteU8(buffer, static_cast<uint32_t>(lineCount));
  for (size_t i = 0; i < lineCount; ++i) {
    size_t n = Utf8Prefix(lines[i], kCountedTextBytes);
    PacketWriteU8(buffer, static_cast<uint32_t>(n + 1));
    WriteUtf8Z(buffer, lines[i], n);
  }
}

void BuildWarModeRequest(std::span<uint8_t> buffer, uint8_t warMode, uint8_t second, uint8_t third, uint8_t fourth) {
  PacketBegin(buffer, 0x72);
  for (uint8_t v : {warMode, second, third, fourth}) PacketWriteU8(buffer, v);
}

void BuildPing(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0x73);
  PacketWriteU8(buffer, 0);
}

void BuildRenameRequest(std::span<uint8_t> buffer, uint32_t serial, const char* name) {
  BuildSerialOnly(buffer, 0x75, serial);
  PacketWriteFixedText(buffer, name, kNameField);
}

void BuildPickerReply(std::span<uint8_t> buffer, uint32_t serial, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  BuildSerialOnly(buffer, 0x7D, serial);
  for (uint16_t v : {a, b, c, d}) PacketWriteU16(buffer, v);
}

void BuildAccountLogin(std::span<uint8_t> buffer, const char* account, const char* password, uint8_t nextLoginKey) {
  PacketBegin(buffer, 0x80);
  PacketWriteFixedText(buffer, account, kNameField);
  PacketWriteFixedText(buffer, password, kNameField);
  PacketWriteU8(buffer, nextLoginKey);
}

void BuildDeleteCharacter(std::span<uint8_t> buffer, const char* password, uint32_t slot, uint32_t localAddress) {
  PacketBegin(buffer, 0x83);
  PacketWriteFixedText(buffer, password, kNameField);
  PacketWriteU32(buffer, slot);
  PacketWriteU32(buffer, localAddress);
}

// The seed takes the place right after the id that other messages use for a serial.
void BuildGameLogin(std::span<uint8_t> buffer, uint32_t seed, const char* account, const char* password) {
  BuildSerialOnly(buffer, 0x91, seed);
  PacketWriteFixedText(buffer, account, kNameField);
  PacketWriteFixedText(buffer, password, kNameField);
}

// Title and author go into fixed fields of 60 and 30 bytes, so longer text is cut;
// BuildBookHeaderEx sends them with counts instead.
void BuildBookHeader(std::span<uint8_t> buffer, uint32_t book, const char* title, const char* author) {
  BuildSerialOnly(buffer, 0x93, book);
  PacketWriteU8(buffer, 0);
  PacketWriteU8(buffer, 0);
  PacketWriteU16(buffer, 0);
  PacketWriteFixedText(buffer, title, 60);
  PacketWriteFixedText(buffer, author, kNameField);
}

void BuildHueReply(std::span<uint8_t> buffer, uint32_t serial, uint16_t itemId, uint16_t hue) {
  BuildSerialOnly(buffer, 0x95, serial);
  PacketWriteU16(buffer, itemId);
  PacketWriteU16(buffer, hue);
}

void BuildNameRequest(std::span<uint8_t> buffer, uint32_t serial) { BuildSerialOnly(buffer, 0x98, serial); }

void BuildPromptReply(std::span<uint8_t> buffer, uint32_t first, uint32_t second, uint32_t replyType, const char* text) {
  BuildSerialOnly(buffer, 0x9A, first);
  PacketWriteU32(buffer, second);
  PacketWriteU32(buffer, replyType);
  WriteTextZ(buffer, text);
}

void BuildHelpRequest(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0x9B);
  PacketWriteU8(buffer, 0);
  PacketWriteFixedText(buffer, "", 256);
}

// Each entry takes 6 bytes, serial 4 and amount 2, and the count in front has 16 bits.
void BuildSellReply(std::span<uint8_t> buffer, uint32_t vendor, std::span<const SellReplyItem> items) {
  BuildSerialOnly(buffer, 0x9F, vendor);
  PacketWriteU16(buffer, static_cast<uint32_t>(items.size()));
  for (const SellReplyItem& item : items) {
    PacketWriteU32(buffer, item.serial);
    PacketWriteU16(buffer, item.amount);
  }
}

void BuildSelectServer(std::span<uint8_t> buffer, uint16_t serverId) {
  PacketBegin(buffer, 0xA0);
  PacketWriteU16(buffer, serverId);
}

void BuildTipRequest(std::span<uint8_t> buffer, uint16_t tip, uint8_t flag) {
  PacketBegin(buffer, 0xA7);
  PacketWriteU16(buffer, tip);
  PacketWriteU8(buffer, flag);
}

void BuildTextEntryReply(std::span<uint8_t> buffer, uint32_t serial, uint16_t entryId, uint8_t result,
                         const char* text) {
  BuildSerialOnly(buffer, 0xAC, serial);
  PacketWriteU16(buffer, entryId);
  PacketWriteU8(buffer, result);
  // The count covers the terminating zero as well: "abc" sends 4, followed by 4 bytes.
  PacketWriteU16(buffer, static_cast<uint32_t>(std::strlen(text) + 1));
  WriteTextZ(buffer, text);
}

void BuildObjectHelpRequest(std::span<uint8_t> buffer, uint32_t serial, const char* language) {
  BuildSerialOnly(buffer, 0xB6, serial);
  PacketWriteU8(buffer, 0);
  // A three-letter language code fills this field with no zero after it; the 4-byte field in
  // BuildUnicodePromptReply leaves room for one.
  PacketWriteFixedText(buffer, language, 3);
}

void BuildUnicodePromptReply(std::span<uint8_t> buffer, uint32_t first, uint32_t second, uint32_t replyType,
                             const char* language, const std::u16string& text) {
  BuildSerialOnly(buffer, 0xC2, first);
  PacketWriteU32(buffer, second);
  PacketWriteU32(buffer, replyType);
  PacketWriteFixedText(buffer, language, 4);
  // No length field is written in front of the text.
  PacketWriteUnicode(buffer, text.data(), text.size());
}

// The array parameter is really a pointer, so its size is not checked: cells must point to at
// least kMapBlockReportBytes readable bytes.
void BuildMapBlockReport(std::span<uint8_t> buffer, uint32_t block, const uint8_t cells[kMapBlockReportBytes]) {
  BuildSerialOnly(buffer, 0xC5, block);
  PacketWriteU16(buffer, 0);
  PacketWriteBytes(buffer, cells, kMapBlockReportBytes);
}

void BuildUpdateRangeRequest(std::span<uint8_t> buffer, uint8_t range) {
  PacketBegin(buffer, 0xC8);
  PacketWriteU8(buffer, range);
}

// Same fields in the same order as BuildAccountLogin, with 16 bytes of roomId added at the end.
// They are copied as they are and need no terminator.
void BuildIgrAccountLogin(std::span<uint8_t> buffer, const char* account, const char* password, uint8_t nextLoginKey,
                          const uint8_t roomId[16]) {
  PacketBegin(buffer, 0xCF);
  PacketWriteFixedText(buffer, account, kNameField);
  PacketWriteFixedText(buffer, password, kNameField);
  PacketWriteU8(buffer, nextLoginKey);
  PacketWriteBytes(buffer, roomId, 16);
}

// The chunk is copied whole with no count of its own, so the caller has to cut the file into
// pieces that fit the buffer.
void BuildConfigFileChunk(std::span<uint8_t> buffer, uint8_t fileNumber, std::span<const uint8_t> bytes) {
  PacketBegin(buffer, 0xD0);
  PacketWriteU8(buffer, fileNumber);
  PacketWriteBytes(buffer, bytes.data(), bytes.size());
}

void BuildLogoutRequest(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0xD1);
  PacketWriteU8(buffer, 1);
}

void BuildChatOpenRequest(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0xB5);
  const uint8_t name[63] = {};
  PacketWriteBytes(buffer, name, sizeof name);
}

void BuildBookHeaderEx(std::span<uint8_t> buffer, uint32_t book, const std::string& title, const std::string& author) {
  BuildSerialOnly(buffer, 0xD4, book);
  PacketWriteU8(buffer, 0);
  PacketWriteU8(buffer, 0);
  PacketWriteU16(buffer, 0);
  for (const std::string* text : {&title, &author}) {
    // Keeps n + 1 within the 16-bit count: a text of 70000 bytes is cut to 65534 and sends a count
    // of 65535.
    size_t n = text->size() > 0xFFFE ? 0xFFFE : text->size();
    PacketWriteU16(buffer, static_cast<uint32_t>(n + 1));
    WriteUtf8Z(buffer, *text, n);
  }
}

void BuildProfileUpdate(std::vector<uint8_t>& out, uint32_t serial, const std::u16string& text) {
  // The message's 16-bit length bounds the text.
  const size_t count = std::min<size_t>(text.size(), (kMaxMessageSize - 12) / 2);
  // The 12 bytes are id 1, message length 2, the flag byte 1, serial 4, and two 16-bit fields;
  // each UTF-16 unit adds 2, so 5 units make 22 bytes. The vector gets its final size before the
  // span is made, because growing it later could leave the span pointing at freed memory.
  out.assign(12 + 2 * count, 0);
  std::span<uint8_t> buffer(out);
  PacketBegin(buffer, 0xB8);
  PacketWriteU8(buffer, 1);
  PacketWriteU32(buffer, serial);
  PacketWriteU16(buffer, 1);
  // Counts UTF-16 units, not bytes as BuildEscalation does, and uses the shortened count so that
  // it matches the units written below.
  PacketWriteU16(buffer, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) PacketWriteU16(buffer, text[i]);
}
