// The skills and tips kz-testserver answers: the skills request (0x34 kind 5) with a full list with
// caps (0x3A type 2), a skill lock (0x3A) logged with its skill and state, and a tip request (0xA7)
// with the next or previous of five tips (0xA6 kind 0), the first when the client has seen none,
// when answerTips is set (kz-testserver --tips; the other
// runs keep the world clear of the tips window). Each step is logged.
#pragma once

#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class SkillsAndTips {
 public:
  // The list: Alchemy 55.5 (up), Magery 70.0 (down), Tactics 100.0 (locked); for a character made
  // with character creation, the three skills it chose at their values (up).
  static Bytes SkillList();
  // The tip after (or before) the last one the client saw, going round; a last tip past the list
  // (the client's 65535 for none) gives the first one (or the last one before it).
  static uint32_t TipAfter(uint32_t last, bool next);
  static Bytes TipMessage(uint32_t number);
  // A 0xA6 of any kind (0 tip, 1 version, 2 notice) with its text; the text's length field says
  // `lengthField` when one is given (past the message's end, say).
  static Bytes TipsMessage(uint8_t kind, uint32_t number, const std::string& text, int lengthField = -1);
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  bool answerTips = false;
};

}  // namespace testsupport
