// The skills and tips kz-testserver answers: the skills request (0x34 kind 5) with a full list with
// caps (0x3A type 2), a skill lock (0x3A) logged with its skill and state, and a tip request (0xA7)
// with the next or previous tip (0xA6 kind 0) when answerTips is set (kz-testserver --tips; the other
// runs keep the world clear of the tips window). Each step is logged.
#pragma once

#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class SkillsAndTips {
 public:
  // The list: Alchemy 55.5 (up), Magery 70.0 (down), Tactics 100.0 (locked).
  static Bytes SkillList();
  static Bytes TipMessage(uint32_t number);
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  bool answerTips = false;
};

}  // namespace testsupport
