// The chain of server dialogs kz-testserver plays after the world entry: the quest arrow points at
// the pool (0xBA); its click (0xBF 7) brings a name query (0xAB), its answer (0xAC) a text picker
// (0x7C), that answer (0x7D) an item picker, whose answer shows the notice board (0x71) with four
// messages, one a reply. The board's summary and body requests are answered, a post (0x71 5) is
// logged and brings a map with a course in plotting mode (0x90, 0x56); the player's pin edits are
// logged. Each step is logged as it happens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class QuestChain {
 public:
  static constexpr uint32_t kBoard = 0x40000600;
  static constexpr uint32_t kFirst = 0x40000601, kSecond = 0x40000602, kReply = 0x40000603, kThird = 0x40000604;
  static constexpr uint32_t kMap = 0x40000610;
  static constexpr uint32_t kQuery = 0x40000620;
  static constexpr uint16_t kQueryId = 0x0031, kTextMenu = 0x0001, kItemMenu = 0x0002;
  // From the player's cell: north-east of him, beyond the hut's roof.
  static constexpr int kBoardDx = 2, kBoardDy = -6, kMapDx = 1, kMapDy = -5;
  // The pool's middle (the data set's water west of the start).
  static constexpr int kPoolX = 1500 - 8, kPoolY = 1600 - 3;

  std::vector<Bytes> afterEntry() const;
  std::vector<Bytes> answer(const Bytes& message, std::string& log) const;
};

}  // namespace testsupport
