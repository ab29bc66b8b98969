// The chat messages a game server sends, in wire form: chat events (0xB2) and chat lines (0xB3), texts
// in big-endian UTF-16 each ended by a zero character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

Bytes ChatEventMessage(uint16_t event, const std::u16string& first, const std::u16string& second,
                       const std::string& language = "enu");  // 0xB2
Bytes ChatLineMessage(uint16_t status, const std::u16string& line, const std::string& language = "enu");  // 0xB3
// 0xCB: the number of calls in the global help queue.
Bytes QueueCountMessage(uint32_t count);
// 0xC3: one help-queue call. callId -16 is the newer form with its id text, text-only flag and type text.
struct HelpCallFields {
  int32_t callId = 7;
  uint32_t firstCustomer = 100, secondCustomer = 200, serial = 0x00000300;
  std::string idText = "GQ-1", typeText = "Stuck in a wall";
  uint8_t textOnly = 1;  // 0: show the text only
  std::string name = "Ada", shard = "Loopback";
  uint32_t age = 3601;
  uint16_t facet = 0;
  uint32_t x = 1000, y = 2000;
  int32_t z = -5;
  uint32_t volume = 3, rank = 2, typeCode = 0;
  int8_t sameShard = 1;
  std::string language = "enu";
  std::u16string text = u"Help me";
};
Bytes HelpCallMessage(const HelpCallFields& f);

// The texts of a client's 0xB3 chat command: its letter and argument (empty when the bytes are not one).
struct SentChatCommand {
  char16_t letter = 0;
  std::u16string argument;
  std::string language;
};
SentChatCommand ReadSentChatCommand(const Bytes& wire);

// The game server's chat: 0xB5 opens the chat (events 1005 with the chat name, or "Loopling" for an
// empty one, 1000 the conference "Lobby", 1009 joined, 1006 its users "Ada" and the player); a line
// (0xB3 letter 'a') comes back as event 37 from the player; each step is logged.
// With gmCall set (kz-testserver --gm) the world entry is followed by the help queue's count (0xCB)
// and one call (0xC3), and each text command (0x12) is logged in hex.
class ChatServer {
 public:
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  std::vector<Bytes> afterEntry() const;
  std::u16string chatName;
  bool gmCall = false;
};

}  // namespace testsupport
