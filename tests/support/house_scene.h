// The player's small house for kz-testserver --house: after the world entry the 8 x 8 custom house
// (the data set's foundation multi) stands around the player, whose cell is its floor 1, and the
// server opens the design tool on it (0xBF 0x20 kind 4). Every encoded command the client sends
// (0xD7) is logged with its fields and its bytes.
// The server keeps the house's design as the client edits it (pieces placed and erased, staircases,
// roof pieces, each on floor 1, where the player stands), the committed design and a backup, each at
// first the foundation's floor. The design page's commands act on them: Backup and Commit store the
// design, Restore and Revert bring back the backup or the committed one, Clear leaves the floor
// alone, Synch changes nothing; each is answered with the design as it now stands (0xD8, raw
// records) and its revision (0xBF 0x1D). A client that asks for the design (0xBF 0x1E) gets it too.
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
  // The design's first revision, as the house is placed.
  static constexpr uint32_t kFirstRevision = 1;

  struct Piece {
    uint16_t graphic;
    int8_t x, y, z;  // from the house
    bool operator==(const Piece&) const = default;
  };

  HouseScene();
  std::vector<Bytes> afterEntry(std::string& log);
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  // The design as the server holds it now.
  const std::vector<Piece>& design() const { return m_design; }

 private:
  // A piece placed: what stands at its cell in the height it takes, of its own kind, gives way.
  void place(const Piece& piece, int window);
  void erase(const Piece& piece);
  std::vector<Bytes> designMessages(std::string& log) const;

  std::vector<Piece> m_design, m_committed, m_backup;
  uint32_t m_revision = kFirstRevision;
};

}  // namespace testsupport
