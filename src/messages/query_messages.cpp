#include "messages/query_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gump/gump.h"
#include "net/message_codec.h"
#include "text/speech_line.h"
#include "windows/string_query_gump.h"
#include "world/pathfinding.h"

namespace {

// Serial, prompt id and prompt type; the prompt text after them is not shown. A message too short
// for them changes nothing.
bool ReadPrompt(const uint8_t* message, uint32_t& serial, uint32_t& promptId) {
  MessageFieldReader r{message};
  serial = r.u32();
  promptId = r.u32();
  r.u32();
  return r.complete;
}

// A 16-bit length and that many bytes of text, cut at the message's end and at the first NUL.
std::string ReadCountedText(MessageFieldReader& r) {
  const uint16_t length = r.u16();
  const int64_t left = int64_t{PacketLength(r.message)} - PacketHeaderSize(r.message[0]) - r.cursor;
  const uint32_t taken = static_cast<uint32_t>(std::clamp<int64_t>(left, 0, length));
  const char* text = reinterpret_cast<const char*>(PacketReadSpan(r.message, r.cursor, taken));
  if (text == nullptr) return {};
  return std::string(text, strnlen(text, taken));
}

}  // namespace

void HandleTextPrompt(const uint8_t* message) {
  uint32_t serial = 0, promptId = 0;
  if (!ReadPrompt(message, serial, promptId)) return;
  // A pending Unicode prompt keeps its mark: the answer goes out in its form.
  g_pendingPrompt.pending = true;
  g_pendingPrompt.serial = serial;
  g_pendingPrompt.promptId = promptId;
}

void HandleUnicodePrompt(const uint8_t* message) {
  uint32_t serial = 0, promptId = 0;
  if (!ReadPrompt(message, serial, promptId)) return;
  g_pendingPrompt.pending = true;
  g_pendingPrompt.unicode = true;
  g_pendingPrompt.serial = serial;
  g_pendingPrompt.promptId = promptId;
}

void HandleStringQuery(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t queryId = r.u16();
  std::string title = ReadCountedText(r);
  const uint8_t mayCancel = r.u8();
  const uint8_t style = r.u8();
  const uint32_t maximum = r.u32();
  std::string description = ReadCountedText(r);
  OpenStringQuery(serial, queryId, std::move(title), mayCancel, style, maximum, std::move(description));
}

void HandlePathfindOrder(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint16_t x = r.u16(), y = r.u16(), z = r.u16();
  HandlePathfindRequest(x, y, z);
}
