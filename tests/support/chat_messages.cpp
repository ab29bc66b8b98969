/*
 * Builds the server's chat, queue count and help call messages as raw bytes, and plays the
 * server's side of a chat for tests. A message from the client goes to `answer`, which picks a
 * branch by its first byte, returns the replies and appends what happened to the log. Chat
 * commands are parsed by `ReadSentChatCommand` first. The 0xB5 that opens the chat sets
 * `chatName`, which later chat lines are sent under, so it has to come before them.
 */
#include "support/chat_messages.h"

#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

// The closing zero is written even for an empty text, so two texts in a row stay separable.
void Wide(Bytes& m, const std::u16string& text) {
  for (char16_t c : text) Put16(m, c);
  Put16(m, 0);
}

void Language(Bytes& m, const std::string& language) { PutText(m, language, 4); }

}  // namespace

// The language follows the event number here, but in `ChatLineMessage` it comes before the status.
Bytes ChatEventMessage(uint16_t event, const std::u16string& first, const std::u16string& second,
                       const std::string& language) {
  Bytes m{0xB2, 0, 0};
  Put16(m, event);
  Language(m, language);
  Wide(m, first);
  Wide(m, second);
  return WithLength(m);
}

Bytes ChatLineMessage(uint16_t status, const std::u16string& line, const std::string& language) {
  Bytes m{0xB3, 0, 0};
  Language(m, language);
  Put16(m, status);
  Wide(m, line);
  return WithLength(m);
}

// Unlike its neighbours it skips `WithLength`, so the two bytes after the id stay zero.
Bytes QueueCountMessage(uint32_t count) {
  Bytes m{0xCB, 0, 0};
  Put32(m, count);
  return m;
}

Bytes HelpCallMessage(const HelpCallFields& f) {
  Bytes m{0xC3, 0, 0, 0, 0, 0, 0};
  Put32(m, static_cast<uint32_t>(f.callId));
  Put32(m, f.secondCustomer);
  Put32(m, f.firstCustomer);
  Put32(m, f.serial);
  // Only a call id of -16 (0xFFFFFFF0 once cast) carries these three extra fields; for other ids
  // the name follows the serial directly.
  if (f.callId == -16) {
    PutByteText(m, f.idText);
    m.push_back(f.textOnly);
    PutByteText(m, f.typeText);
  }
  PutByteText(m, f.name);
  Put16(m, 0);
  PutByteText(m, f.shard);
  Put32(m, f.age);
  Put16(m, f.facet);
  Put32(m, f.x);
  Put32(m, f.y);
  Put32(m, static_cast<uint32_t>(f.z));
  Put32(m, f.volume);
  Put32(m, f.rank);
  Put32(m, 0);
  Put32(m, f.typeCode);
  m.push_back(static_cast<uint8_t>(f.sameShard));
  PutText(m, f.language, 3);
  // The text has its count of 16-bit units in front and no closing zero, and each unit goes low
  // byte first.
  Put16(m, static_cast<uint32_t>(f.text.size()));
  for (char16_t c : f.text) {
    m.push_back(static_cast<uint8_t>(c));
    m.push_back(static_cast<uint8_t>(c >> 8));
  }
  return WithLength(m);
}

// Eleven bytes is the least accepted: id, length, four of language, the letter and one more unit.
// Anything shorter, or with another id, gives a default result. Units are read high byte first, so
// 00 61 is the letter 'a'.
SentChatCommand ReadSentChatCommand(const Bytes& wire) {
  SentChatCommand out;
  if (wire.size() < 11 || wire[0] != 0xB3) return out;
  for (size_t i = 3; i < 7 && wire[i] != 0; ++i) out.language.push_back(static_cast<char>(wire[i]));
  out.letter = static_cast<char16_t>((wire[7] << 8) | wire[8]);
  for (size_t i = 9; i + 1 < wire.size(); i += 2) {
    const auto c = static_cast<char16_t>((wire[i] << 8) | wire[i + 1]);
    if (c == 0) break;
    out.argument.push_back(c);
  }
  return out;
}

std::vector<Bytes> ChatServer::afterEntry() const {
  // The player's own call, from where the player stands.
  HelpCallFields call;
  call.name = DemoMobileName(WorldScene::kPlayer);
  call.x = WorldScene::kX;
  call.y = WorldScene::kY;
  call.z = WorldScene::kZ;
  call.text = u"I am stuck behind the hut.";
  return {QueueCountMessage(1), HelpCallMessage(call)};
}

std::vector<Bytes> ChatServer::answer(const Bytes& message, std::string& log) {
  std::vector<Bytes> out;
  if (message.empty()) return out;
  if (message[0] == 0xB5 && message.size() >= 64) {
    chatName.clear();
    // The name fills at most 30 units, bytes 2 to 61, and ends early at a zero.
    for (size_t i = 2; i + 1 < 62; i += 2) {
      const auto c = static_cast<char16_t>((message[i] << 8) | message[i + 1]);
      if (c == 0) break;
      chatName.push_back(c);
    }
    // A blank name falls back to the demo player's, so the replies below have one to show.
    if (chatName.empty()) {
      const std::string name = DemoMobileName(WorldScene::kPlayer);
      chatName.assign(name.begin(), name.end());
    }
    out.push_back(ChatEventMessage(1005, chatName, u""));
    out.push_back(ChatEventMessage(1000, u"Lobby", u"0"));
    out.push_back(ChatEventMessage(1009, u"Lobby", u""));
    out.push_back(ChatEventMessage(1006, u"1Ada", u""));
    out.push_back(ChatEventMessage(1006, u"0" + chatName, u""));
    log += "chat opened for " + std::string(chatName.begin(), chatName.end()) + " in conference Lobby\n";
    return out;
  }
  // Without `gmCall` a 0x12 falls through to the check below and gets neither reply nor log line.
  if (message[0] == 0x12 && gmCall) {
    std::string hex;
    for (uint8_t b : message) {
      static const char* digits = "0123456789abcdef";
      hex.push_back(digits[b >> 4]);
      hex.push_back(digits[b & 15]);
    }
    log += "text command " + hex + "\n";
    return out;
  }
  if (message[0] != 0xB3) return out;
  const SentChatCommand command = ReadSentChatCommand(message);
  const std::string argument(command.argument.begin(), command.argument.end());
  if (command.letter == u'a') {
    // The line is echoed to its sender with "0" before the name: "Bo" goes out as "0Bo".
    out.push_back(ChatEventMessage(37, u"0" + chatName, command.argument));
    log += "chat line: " + argument + "\n";
  } else if (command.letter == u'X') {
    log += "chat closed\n";
  } else {
    log += "chat command " + std::string(1, static_cast<char>(command.letter)) + ": " + argument + "\n";
  }
  return out;
}

}  // namespace testsupport
