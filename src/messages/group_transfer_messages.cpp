/*
 * Shows group notices as overhead text and appends transfer records to a text log. For a record,
 * the handler checks the type, reads the leading fields, opens the log, writes a heading and then
 * walks the items, whose entries are turned from text numbers and arguments into UTF-8 lines. Two
 * limits govern the walk: the lengths the record states and the real end of the message, whichever
 * comes first. One cursor is passed through all the readers, so the fields must be read in exactly
 * this order.
 */
#include "messages/group_transfer_messages.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "base/strings.h"
#include "l10n/cliloc.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kNoticeHue = 0;
constexpr uint16_t kNoticeFont = 3;
constexpr uint32_t kTransferLogType = 0xBB;
constexpr uint32_t kRecordHeaderBytes = 16;
constexpr size_t kMaxArgumentUnits = 512;

// A dynamic object or the player.
StaticItem* FindShownObject(uint32_t serial) {
  if (g_player != nullptr && g_player->serial == serial) return g_player;
  return FindItemBySerial(serial);
}

// Bytes 78 56 34 12 give 0x12345678. The bytes are widened to unsigned before the shift, so a top
// byte of 0x80 or more does not shift into the sign of an int.
uint32_t ReadLE32(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A little-endian u32 of the record; false at the message's end.
bool ReadU32LE(const uint8_t* message, int32_t& cursor, uint32_t& out) {
  const uint8_t* bytes = PacketReadSpan(message, cursor, 4);
  out = bytes != nullptr ? ReadLE32(bytes) : 0;
  return bytes != nullptr;
}

std::string Utf8(const std::u16string& text) {
  // The first call has no buffer and only measures; the second one writes.
  const int bytes = EncodeUtf8(nullptr, text.c_str(), 0);
  std::string out(static_cast<size_t>(bytes) + 4, '\0');
  const int written = EncodeUtf8(out.data(), text.c_str(), static_cast<int>(out.size()));
  // The count written is taken to include the closing zero, which is cut off: 4 for "abc" leaves 3
  // characters. A count of 0 or less gives an empty string.
  out.resize(written > 0 ? static_cast<size_t>(written - 1) : 0);
  return out;
}

// The text of an entry: the number's text with its TAB-separated arguments substituted.
std::string EntryText(uint32_t cliloc, const std::u16string& arguments) {
  WideString text;
  GetCliloc(text, static_cast<int32_t>(cliloc), false);
  if (!arguments.empty()) FormatCliloc(text, arguments.c_str(), static_cast<int32_t>(cliloc));
  return Utf8(std::u16string(text.c_str(), static_cast<size_t>(text.length())));
}

// UTF-16 little-endian arguments, up to a 0 unit, at most 512 units.
std::u16string ReadArguments(const uint8_t* bytes, uint32_t length) {
  std::u16string arguments;
  // An odd last byte is ignored: 5 bytes give at most 2 units. Stopping early does not disturb the
  // caller, whose cursor is already past the whole argument block.
  for (uint32_t i = 0; i + 1 < length && arguments.size() < kMaxArgumentUnits; i += 2) {
    const auto unit = static_cast<char16_t>(ReadLE16(bytes + i));
    if (unit == 0) break;
    arguments.push_back(unit);
  }
  return arguments;
}

void WriteHeader(FILE* log, uint32_t transferId) {
  const std::string rule(80, '-');
  char date[32] = {};
  const std::time_t now = std::time(nullptr);
  // If the local time cannot be had, the zeroed buffer prints as an empty date.
  if (const std::tm* local = std::localtime(&now)) std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", local);
  std::fprintf(log, "%s\nDate: %s\n", rule.c_str(), date);
  std::fprintf(log, "Account: %s\n", g_accountName);
  std::fprintf(log, "Server: %s\n", g_chosenShardName.c_str());
  std::fprintf(log, "Character: %s\n", g_characterName);
  std::fprintf(log, "Transfer ID: %lu\n", static_cast<unsigned long>(transferId));
  std::fprintf(log, "%s\n\n", rule.c_str());
}

// One item's entries, as long as its data length lasts and the message holds them; answers the bytes
// the item counted, or -1 when the message ended inside it.
int64_t WriteItemEntries(FILE* log, const uint8_t* message, int32_t& cursor, uint32_t dataLength) {
  int64_t used = 0;
  while (used < dataLength) {
    uint32_t cliloc = 0;
    // The numbers and lengths inside an item's data use the packet reader's byte order, unlike the
    // little-endian item id and data length before them.
    if (!PacketReadU32(message, cursor, cliloc)) return -1;
    if (cliloc == 0) {
      std::fputs("Transfer Crate\n", log);
      // A crate entry that ends the item's data counts only its number.
      if (used + 4 >= dataLength) return used + 4;
      uint16_t crate = 0;
      if (!PacketReadU16(message, cursor, crate)) return -1;
      used += 6;
      continue;
    }
    uint16_t argumentLength = 0;
    if (!PacketReadU16(message, cursor, argumentLength)) return -1;
    const uint8_t* arguments = PacketReadSpan(message, cursor, argumentLength);
    if (arguments == nullptr) return -1;
    std::fprintf(log, "%s\n", EntryText(cliloc, ReadArguments(arguments, argumentLength)).c_str());
    // Number, length field and arguments: 8 bytes of arguments count 14. The sum is 64-bit, so
    // large stated lengths cannot wrap it.
    used += 6 + int64_t{argumentLength};
  }
  return used;
}

}  // namespace

void HandleGroupNotice(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t first = 0, second = 0;
  if (!PacketReadU32(message, cursor, first) || !PacketReadU32(message, cursor, second)) return;
  if (first == 0 && (second == 0 || second == 1)) {
    if (g_player != nullptr)
      g_player->addOverheadText(second == 0 ? "Illegal group." : "Removed from group.", kNoticeHue, kNoticeFont);
    return;
  }
  // The test for 0 keeps an empty first field from matching a g_playerSerial that is still 0. The
  // text appears over the object named by the second field, if it is found.
  if (first != 0 && first == g_playerSerial) {
    if (StaticItem* grouped = FindShownObject(second)) grouped->addOverheadText("Now grouped.", kNoticeHue, kNoticeFont);
  }
}

void HandleTransferCrateLog(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t type = 0, totalLength = 0, transferId = 0, unused = 0;
  if (!PacketReadU32(message, cursor, type) || type != kTransferLogType) return;
  if (!PacketReadU32(message, cursor, totalLength) || !ReadU32LE(message, cursor, transferId)) return;
  // Read only to move the cursor to the first item. The results are ignored: if the message ends
  // here, the first read in the loop fails and only the heading is logged.
  ReadU32LE(message, cursor, unused);
  ReadU32LE(message, cursor, unused);
  // Opened only after the type and leading fields are accepted, so a refused message leaves the
  // file untouched. Append mode keeps the earlier records.
  FILE* log = std::fopen("translog.txt", "a");
  if (log == nullptr) return;
  WriteHeader(log, transferId);
  int64_t counted = kRecordHeaderBytes;
  while (counted < totalLength) {
    uint32_t itemId = 0, dataLength = 0;
    if (!ReadU32LE(message, cursor, itemId) || !ReadU32LE(message, cursor, dataLength)) break;
    std::fprintf(log, "Item %lu - ", static_cast<unsigned long>(itemId));
    const int64_t used = WriteItemEntries(log, message, cursor, dataLength);
    std::fputs("\n", log);
    // The line break is already written, so an item cut short still ends its line. Leaving by
    // break also reaches the fclose below.
    if (used < 0) break;
    // The 8 are the item's id and length fields. From 16, an item with 10 bytes of entries brings
    // the count to 34, so a total of 34 ends the walk. Even an item without data adds 8, so the
    // loop always advances.
    counted += 8 + used;
  }
  std::fputs("\n\n", log);
  std::fclose(log);
}
