// The player's small house for kz-testserver --house: after the world entry the 8 x 8 custom house
// (the data set's foundation multi) stands around the player, whose cell is its floor 1, and the
// server opens the design tool on it (0xBF 0x20 kind 4). Every encoded command the client sends
// (0xD7) is logged with its fields and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class HouseScene {
 public:
  static constexpr uint32_t kHouse = 0x40000700;
  // The house's position from the player's cell (clear of the hut east of the player), and its z
  // under the player's: the foundation's tiles lie 7 above it, where the player stands.
  static constexpr int kHouseDx = -2, kHouseDy = 0, kHouseDz = -7;

  std::vector<Bytes> afterEntry(std::string& log) const;
  void answer(const Bytes& message, std::string& log) const;
};

}  // namespace testsupport
