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
class ChatServer {
 public:
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  std::u16string chatName;
};

}  // namespace testsupport
