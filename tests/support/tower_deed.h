// The deed kz-testserver lays two cells west of the player and the tower it raises. The deed's use
// asks where the tower shall stand (0x99, its preview anchored at the doorstep in front of it); the
// answer (0x6C) raises it there (0x1A), unless it would stand over or hide from the player what
// the scene shows (the player, a mobile, a thing on the ground, the hut, the pool, the building): then
// a line says what it would hide and nothing is raised. While the tower stands, the deed's use takes
// it down again (0x1D); a new world entry finds none. Where things stand it learns from what the
// server sends. Each step is logged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class TowerDeed {
 public:
  // The placement's offsets: the tower's centre stands this far north of the cell picked, so that the
  // cell picked is the doorstep in front of its south wall and the tower rises behind the pointer.
  static constexpr int kDoorstepDy = 4;
  // The line that refuses a placement, for what it would hide ("you", a name, "the pool").
  static std::string RefusalFor(const std::string& hidden);
  static constexpr const char* kTakenDown = "You take the tower down.";

  // A new world entry: nothing known, no tower.
  void reset();
  // Each message the server sends: what it places on the ground, moves or removes.
  void observe(const Bytes& message);
  // The answers to the deed's use and to the placement (none to any other message); the player
  // stands at (playerX, playerY).
  std::vector<Bytes> answer(const Bytes& message, std::string& log, int playerX, int playerY);
  bool standing() const { return m_standing; }
  // What a tower centred at the cell would hide from the player's view, or nothing: the player when
  // it would, else the first thing of the scene.
  std::optional<std::string> hiddenBy(int x, int y, int playerX, int playerY) const;

 private:
  struct Placed {
    int x = 0, y = 0;
    int extent = 0;  // a multi's cells reach this far from its own
    bool multi = false;
  };
  std::map<uint32_t, Placed> m_placed;  // mobiles and things on the ground
  bool m_standing = false;
};

}  // namespace testsupport
