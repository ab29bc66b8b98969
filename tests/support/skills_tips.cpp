#include "support/skills_tips.h"

#include "support/message_writer.h"

namespace testsupport {

Bytes SkillsAndTips::SkillList() {
  struct Entry {
    uint16_t number, value;
    uint8_t lock;
  };
  const Entry entries[] = {{1, 555, 0}, {26, 700, 1}, {28, 1000, 2}};
  Bytes m = {0x3A, 0, 0, 2};
  for (const Entry& e : entries) m = Cat({m, B16(e.number), B16(e.value), B16(e.value), {e.lock}, B16(1000)});
  m = Cat({m, B16(0)});
  return WithLength(m);
}

Bytes SkillsAndTips::TipMessage(uint32_t number) {
  const std::string text = "Tip " + std::to_string(number) + ": a double click on the vendor opens its wares.";
  Bytes m = Cat({{0xA6, 0, 0, 0, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)},
                 B16(uint32_t(text.size())), Bytes(text.begin(), text.end())});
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
    return {};
  }
  if (m.size() >= 4 && m[0] == 0xA7) {
    const int last = m[1] << 8 | m[2];
    const bool next = m[3] != 0;
    log += "tip asked (0xA7) last " + std::to_string(last) + (next ? " next" : " previous") + "\n";
    if (!answerTips) return {};
    const uint32_t number = next ? uint32_t(last + 1) : uint32_t(last > 0 ? last - 1 : 0);
    return {TipMessage(number)};
  }
  return {};
}

}  // namespace testsupport
