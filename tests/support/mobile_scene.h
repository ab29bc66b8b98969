// The mobiles kz-testserver keeps busy around the player after the world entry: one patrols (walking
// there, running back), a rider sits on a horse, a monster and an animal idle, one sits on a chair,
// and one dies every 20 s, leaving its corpse dressed in its shirt and helm (which its window shows
// once opened, support/carried_items.h), then returns. The monster throws a missile at the animal, a
// hued explosion flares beside it and a recorded sequence replays an effect with the animal's action. Everything is timed from the world entry; each step
// that a watcher waits for is logged ("mobile scene placed", "death sent", ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class MobileScene {
 public:
  static constexpr uint32_t kPatrol = 0x00000640;
  static constexpr uint32_t kRider = 0x00000641;
  static constexpr uint32_t kMonster = 0x00000642;
  static constexpr uint32_t kAnimal = 0x00000643;
  static constexpr uint32_t kSitter = 0x00000644;
  static constexpr uint32_t kDoomed = 0x00000645;
  static constexpr uint32_t kRiderMount = 0x40000640;
  static constexpr uint32_t kChair = 0x40000641;
  static constexpr uint32_t kDoomedShirt = 0x40000642;
  static constexpr uint32_t kDoomedHelm = 0x40000643;
  static constexpr uint32_t kCorpse = 0x40000644;
  static constexpr uint16_t kDoomedHelmHue = 0x0021;

  // Places from the player's cell, all at the player's z: west of the player, clear of the pool, the
  // other characters and the windows the default layout opens. The patrol walks kPatrolSteps cells
  // north-east from its start (drawn straight to the right), then runs back.
  struct Place {
    int dx, dy;
  };
  static constexpr Place kPatrolStart{-6, 4};
  static constexpr int kPatrolSteps = 2;
  static constexpr Place kRiderPlace{-6, 5};
  static constexpr Place kMonsterPlace{-3, 4};
  static constexpr Place kAnimalPlace{-3, 6};
  static constexpr Place kChairPlace{-6, 7};
  static constexpr Place kDoomedPlace{-4, 7};

  // Timings in milliseconds from the world entry.
  static constexpr uint32_t kWalkStepMs = 500, kRunStepMs = 250, kPatrolPauseMs = 1500;
  static constexpr uint32_t kFirstDeathMs = 8000, kDeathPeriodMs = 20000, kCorpseLiesMs = 12000;
  static constexpr uint32_t kFirstEffectsMs = 3000, kEffectsPeriodMs = 6000;

  MobileScene(int playerX, int playerY, int playerZ) : m_x(playerX), m_y(playerY), m_z(playerZ) {}

  // Where the server serves property lists: the corpse's list is announced as it falls (0xDC), the
  // dead one's again as he stands up.
  bool announceLists = false;

  // The mobiles and the chair, sent right after the world entry.
  std::vector<Bytes> afterEntry(std::string& log);
  // What is due from the last call up to msSinceEntry, in order.
  std::vector<Bytes> due(uint32_t msSinceEntry, std::string& log);

  // The patrol's cell offset from its start after the given time: 0 .. kPatrolSteps.
  static int PatrolOffsetAt(uint32_t msSinceEntry);

 private:
  Bytes doomedIncoming() const;
  void appendDeath(std::vector<Bytes>& out) const;
  void appendEffects(std::vector<Bytes>& out) const;
  uint16_t cellX(const Place& p) const { return static_cast<uint16_t>(m_x + p.dx); }
  uint16_t cellY(const Place& p) const { return static_cast<uint16_t>(m_y + p.dy); }

  int m_x, m_y, m_z;
  uint32_t m_last = 0;
};

}  // namespace testsupport
