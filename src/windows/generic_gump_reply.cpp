// The answer of a server-described window (0xB1): the button, the switches that are on and the texts
// of every entry, listed children before their element. The message grows with what it lists and stops
// at the 16-bit length with whole switches and entries.
#include <algorithm>
#include <span>

#include "net/connection.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "windows/generic_gump.h"

std::vector<uint8_t> BuildGenericGumpReply(const GenericGump& gump, uint32_t buttonId) {
  std::vector<uint32_t> switches;
  std::vector<const GenericGumpElement*> entries;
  WalkElementsChildrenFirst(gump.firstElement(), [&](GenericGumpElement& e) {
    if ((e.kind == ElementKind::CheckBox || e.kind == ElementKind::Radio) && e.state) {
      switches.push_back(static_cast<uint32_t>(e.id));
    } else if (e.kind == ElementKind::TextEntry) {
      entries.push_back(&e);
    }
  });
  // The head runs to the switch count; the entry count follows the switches.
  constexpr size_t kHead = 19, kEntryCountSize = 4, kLimit = kMaxMessageSize;
  size_t size = kHead;
  const size_t switchCount = std::min(switches.size(), (kLimit - kHead - kEntryCountSize) / 4);
  size += 4 * switchCount;
  size_t entryCount = 0;
  for (const GenericGumpElement* entry : entries) {
    const size_t length = std::min(entry->text().size(), kEntryTextMax);
    if (size + kEntryCountSize + 4 + 2 * length > kLimit) break;
    size += 4 + 2 * length;
    ++entryCount;
  }
  size += kEntryCountSize;
  std::vector<uint8_t> message(size);
  const std::span<uint8_t> buffer(message);
  PacketBegin(buffer, 0xB1);
  PacketWriteU32(buffer, gump.serial);
  PacketWriteU32(buffer, gump.typeId);
  PacketWriteU32(buffer, buttonId);
  PacketWriteU32(buffer, static_cast<uint32_t>(switchCount));
  for (size_t i = 0; i < switchCount; ++i) PacketWriteU32(buffer, switches[i]);
  PacketWriteU32(buffer, static_cast<uint32_t>(entryCount));
  for (size_t i = 0; i < entryCount; ++i) {
    const GenericGumpElement& entry = *entries[i];
    const ElementText& text = entry.text();
    const size_t length = std::min(text.size(), kEntryTextMax);
    PacketWriteU16(buffer, static_cast<uint32_t>(entry.id) & 0xFFFF);
    PacketWriteU16(buffer, static_cast<uint32_t>(length));
    for (size_t c = 0; c < length; ++c) PacketWriteU16(buffer, text[c]);
  }
  return message;
}

void GenericGump::sendReply(uint32_t buttonId) {
  if (serial == 0 || !GameConnectionExists()) return;
  std::vector<uint8_t> message = BuildGenericGumpReply(*this, buttonId);
  // The message is sent in the client's order: the length in bytes 1-2 as the writers keep it.
  SendGameMessage(message.data());
}

void SendVirtueRequest(uint32_t art) {
  if (!GameConnectionExists()) return;
  std::vector<uint8_t> message(15);
  const std::span<uint8_t> buffer(message);
  PacketBegin(buffer, 0xB1);
  PacketWriteU32(buffer, g_playerSerial);
  PacketWriteU32(buffer, 461);
  PacketWriteU32(buffer, art);
  SendGameMessage(message.data());
}
