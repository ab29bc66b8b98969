/*
 * Builds the skill list and the tip messages and answers the client's requests for them. answer
 * picks the request by its id and a minimum size, logs it and returns the reply, if there is one.
 * No tip position is kept here: the last number the client sends decides which tip comes next.
 */
#include "support/skills_tips.h"

#include <vector>

#include "support/demo_cast.h"
#include "support/message_writer.h"

namespace testsupport {

Bytes SkillsAndTips::SkillList() {
  struct Entry {
    uint16_t number, value;
    uint8_t lock;
  };
  std::vector<Entry> entries = {{1, 555, 0}, {26, 700, 1}, {28, 1000, 2}};
  // A character made with character creation has the three skills it chose, at their values.
  const DemoCharacter played = PlayedCharacter();
  // Chosen skills replace the sample ones altogether. The list counts skills from 1 and values in
  // tenths, so skill 25 at 50 becomes number 26, value 500.
  if (!played.skills.empty()) {
    entries.clear();
    for (const DemoCharacter::Skill& skill : played.skills)
      entries.push_back({static_cast<uint16_t>(skill.skill + 1), static_cast<uint16_t>(skill.value * 10), 0});
  }
  Bytes m = {0x3A, 0, 0, 2};
  for (const Entry& e : entries) m = Cat({m, B16(e.number), B16(e.value), B16(e.value), {e.lock}, B16(1000)});
  // Number 0 ends the list, which is why the entries count from 1.
  m = Cat({m, B16(0)});
  return WithLength(m);
}

namespace {

// The tips, from the first (number 0): what a new player tries first in the demo's world.
constexpr const char* kTips[] = {
    "A double click on the chest south of you opens it; drag the shirt out onto the grass and back.",
    "A double click on the vendor opens his wares; the next one, what he buys from you.",
    "Hold Ctrl and Shift to see the name of everyone and everything around you.",
    "Type a line and press Enter to speak; the journal keeps what was said.",
    "Hold the right button over the ground to walk towards the pointer.",
};
constexpr uint32_t kTipCount = sizeof kTips / sizeof kTips[0];

}  // namespace

uint32_t SkillsAndTips::TipAfter(uint32_t last, bool next) {
  if (last >= kTipCount) return next ? 0 : kTipCount - 1;  // none shown yet (the client's 65535)
  // Going back adds kTipCount - 1 because the numbers are unsigned: with five tips, 0 gives (0 +
  // 4) % 5 = 4, where 0 - 1 would wrap round and give 0.
  return next ? (last + 1) % kTipCount : (last + kTipCount - 1) % kTipCount;
}

Bytes SkillsAndTips::TipMessage(uint32_t number) { return TipsMessage(0, number, kTips[number % kTipCount]); }

Bytes SkillsAndTips::TipsMessage(uint8_t kind, uint32_t number, const std::string& text, int lengthField) {
  // A given lengthField changes only the number written; the text's bytes go out whole either way.
  const uint32_t length = lengthField < 0 ? uint32_t(text.size()) : uint32_t(lengthField);
  Bytes m = Cat({{0xA6, 0, 0, kind, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)},
                 B16(length), Bytes(text.begin(), text.end())});
  return WithLength(m);
}

std::vector<Bytes> SkillsAndTips::answer(const Bytes& m, std::string& log) {
  if (m.size() >= 10 && m[0] == 0x34 && m[5] == 5) {
    log += "skills asked (0x34 kind 5), list sent\n";
    return {SkillList()};
  }
  if (m.size() >= 6 && m[0] == 0x3A) {
    const int skill = m[3] << 8 | m[4];
    log += "skill lock (0x3A) skill " + std::to_string(skill) + " state " + std::to_string(m[5]) + "\n";
    // The lock is only logged; a list sent later carries the same lock states as before.
    return {};
  }
  if (m.size() >= 4 && m[0] == 0xA7) {
    const int last = m[1] << 8 | m[2];
    const bool next = m[3] != 0;
    log += "tip asked (0xA7) last " + std::to_string(last) + (next ? " next" : " previous") + "\n";
    if (!answerTips) return {};
    return {TipMessage(TipAfter(static_cast<uint32_t>(last), next))};
  }
  return {};
}

}  // namespace testsupport
