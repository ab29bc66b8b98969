#include "support/mobile_scene.h"

#include "datagen/effect_art.h"
#include "datagen/figures.h"
#include "datagen/scene_graphics.h"
#include "support/loopback_server.h"
#include "support/message_writer.h"
#include "support/world_extras.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using G = datagen::SceneGraphics;
using B = datagen::FigureBodies;
using E = datagen::EffectGraphics;

constexpr uint16_t kCorpseGraphic = G::kCorpse;
// Facings: north-east (drawn to the right), south-west (back), east (the chair's), south.
constexpr uint8_t kNorthEast = 1, kSouthWest = 5, kEast = 2, kSouth = 4;

struct EffectPlace {
  uint16_t x, y;
  int8_t z;
};

// 0x70 (hue and render mode absent) or 0xC0 (with them).
Bytes EffectMessage(bool hued, uint8_t type, uint32_t source, uint32_t target, uint16_t graphic, EffectPlace from,
                    EffectPlace to, uint8_t speed, uint8_t duration, bool explode, uint32_t hue = 0,
                    uint32_t renderMode = 0) {
  Bytes b{static_cast<uint8_t>(hued ? 0xC0 : 0x70), type};
  Put32(b, source);
  Put32(b, target);
  Put16(b, graphic);
  Put16(b, from.x);
  Put16(b, from.y);
  b.push_back(static_cast<uint8_t>(from.z));
  Put16(b, to.x);
  Put16(b, to.y);
  b.push_back(static_cast<uint8_t>(to.z));
  for (uint8_t v : {speed, duration, uint8_t{0}, uint8_t{0}, uint8_t{0}, static_cast<uint8_t>(explode ? 1 : 0)})
    b.push_back(v);
  if (hued) {
    Put32(b, hue);
    Put32(b, renderMode);
  }
  return b;
}

// 0x6E: the action played once, forwards.
Bytes ActionMessage(uint32_t serial, uint16_t action, uint16_t frames) {
  Bytes b{0x6E};
  Put32(b, serial);
  Put16(b, action);
  Put16(b, frames);
  Put16(b, 1);  // repeats
  b.push_back(0);  // forwards
  b.push_back(0);  // once
  b.push_back(1);  // delay
  return b;
}

// The patrol's cycle: kPatrolSteps walked steps, a pause, as many run back, a pause.
constexpr uint32_t kWalkLeg = MobileScene::kPatrolSteps * MobileScene::kWalkStepMs;
constexpr uint32_t kRunLeg = MobileScene::kPatrolSteps * MobileScene::kRunStepMs;
constexpr uint32_t kPatrolCycle = kWalkLeg + MobileScene::kPatrolPauseMs + kRunLeg + MobileScene::kPatrolPauseMs;

}  // namespace

int MobileScene::PatrolOffsetAt(uint32_t ms) {
  const uint32_t t = ms % kPatrolCycle;
  if (t < kWalkLeg) return static_cast<int>(t / kWalkStepMs);
  if (t < kWalkLeg + kPatrolPauseMs) return kPatrolSteps;
  const uint32_t back = t - kWalkLeg - kPatrolPauseMs;
  if (back < kRunLeg) return kPatrolSteps - static_cast<int>(back / kRunStepMs);
  return 0;
}

Bytes MobileScene::doomedIncoming() const {
  return MobileIncomingMessage({kDoomed, B::kMale, cellX(kDoomedPlace), cellY(kDoomedPlace), static_cast<int8_t>(m_z),
                                kSouth, 0, 0, 1},
                               {{kDoomedShirt, G::kShirt, 5, {}}, {kDoomedHelm, G::kHelm, 6, uint16_t{kDoomedHelmHue}}});
}

std::vector<Bytes> MobileScene::afterEntry(std::string& log) {
  const auto z = static_cast<int8_t>(m_z);
  std::vector<Bytes> out;
  out.push_back(MobileIncomingMessage(
      {kPatrol, B::kFemale, cellX(kPatrolStart), cellY(kPatrolStart), z, kNorthEast, 0, 0, 1}, {}));
  out.push_back(MobileIncomingMessage({kRider, B::kMale, cellX(kRiderPlace), cellY(kRiderPlace), z, kSouth, 0, 0, 1},
                                      {{kRiderMount, G::kHorseMount, 25, {}}}));
  out.push_back(MobileIncomingMessage(
      {kMonster, static_cast<uint16_t>(B::kMonster), cellX(kMonsterPlace), cellY(kMonsterPlace), z, kEast, 0, 0, 3},
      {}));
  out.push_back(MobileIncomingMessage(
      {kAnimal, static_cast<uint16_t>(B::kAnimal), cellX(kAnimalPlace), cellY(kAnimalPlace), z, kSouthWest, 0, 0, 3},
      {}));
  out.push_back(WorldItemMessage({kChair, G::kChair, {}, {}, cellX(kChairPlace), cellY(kChairPlace), {}, z, {}, {}}));
  out.push_back(MobileIncomingMessage(
      {kSitter, B::kFemale, cellX(kChairPlace), cellY(kChairPlace), z, kEast, 0, 0, 1}, {}));
  out.push_back(doomedIncoming());
  m_last = 0;
  log += "mobile scene placed\n";
  return out;
}

void MobileScene::appendDeath(std::vector<Bytes>& out) const {
  const uint16_t x = cellX(kDoomedPlace), y = cellY(kDoomedPlace);
  Bytes death{0xAF};
  Put32(death, kDoomed);
  Put32(death, kCorpse);
  Put32(death, 0);  // falls forwards
  out.push_back(death);
  out.push_back(WorldItemMessage({kCorpse, kCorpseGraphic, {}, uint16_t{B::kMale}, x, y, uint8_t{kSouth},
                                  static_cast<int8_t>(m_z), {}, {}}));
  // Side by side inside the corpse window's item area.
  out.push_back(ContainerContentMessage({{kDoomedShirt, G::kShirt, 0, 1, 50, 60, kCorpse, 0},
                                         {kDoomedHelm, G::kHelm, 0, 1, 95, 60, kCorpse, kDoomedHelmHue}}));
  if (announceLists) out.push_back(PropertyRevisionMessage(kCorpse, WorldExtras::kRevision));
  Bytes worn;
  Put32(worn, kCorpse);
  worn.push_back(5);
  Put32(worn, kDoomedShirt);
  worn.push_back(6);
  Put32(worn, kDoomedHelm);
  worn.push_back(0);
  out.push_back(VariableMessage(0x89, worn));
  out.push_back(DeleteObjectMessage(kDoomed));
}

void MobileScene::appendEffects(std::vector<Bytes>& out) const {
  const auto z = static_cast<int8_t>(m_z);
  const EffectPlace monster{cellX(kMonsterPlace), cellY(kMonsterPlace), z};
  const EffectPlace animal{cellX(kAnimalPlace), cellY(kAnimalPlace), z};
  // The monster strikes and throws a missile that homes in on the animal and explodes there.
  out.push_back(ActionMessage(kMonster, 4, 6));
  out.push_back(EffectMessage(false, 0, kMonster, kAnimal, E::kStrip, monster, animal, 4, 0, true));
  // A hued explosion flares on the cell between the patrol and the rider.
  const EffectPlace between{static_cast<uint16_t>(m_x + kRiderPlace.dx + 1), static_cast<uint16_t>(m_y + kRiderPlace.dy - 1),
                            z};
  out.push_back(EffectMessage(true, 2, 0, 0, E::kSmallExplosion, between, between, 10, 20, false, 0x0021, 0));
  // A recorded sequence: a picture clings to the animal while it plays an action; replayed twice.
  out.push_back({0x7B, 0});
  out.push_back(EffectMessage(false, 3, kAnimal, kAnimal, E::kStrip, animal, animal, 10, 12, false));
  out.push_back(ActionMessage(kAnimal, 5, 5));
  out.push_back({0x7B, 2});
}

std::vector<Bytes> MobileScene::due(uint32_t now, std::string& log) {
  std::vector<Bytes> out;
  if (now <= m_last) return out;
  const uint32_t from = m_last;
  m_last = now;
  // Each change of the patrol's cell within (from, now] is sent as the step it is.
  for (uint32_t t = from + 1; t <= now; ++t) {
    const int before = PatrolOffsetAt(t - 1), after = PatrolOffsetAt(t);
    if (before == after) continue;
    const bool running = after < before;
    const Place at{kPatrolStart.dx + after, kPatrolStart.dy - after};
    const uint8_t direction = running ? static_cast<uint8_t>(kSouthWest | 0x80) : kNorthEast;
    out.push_back(MobileUpdateMessage({kPatrol, B::kFemale, cellX(at), cellY(at), static_cast<int8_t>(m_z), direction,
                                       0, 0, 1}));
    if (after == kPatrolSteps) log += "patrol walked " + std::to_string(kPatrolSteps) + " cells\n";
    if (after == 0) log += "patrol ran back\n";
  }
  auto crossed = [&](uint32_t first, uint32_t period, uint32_t offset) {
    // Whether a moment first + offset + k * period lies in (from, now].
    if (now < first + offset) return false;
    const uint32_t k = (now - first - offset) / period;
    const uint32_t moment = first + offset + k * period;
    return moment > from;
  };
  if (crossed(kFirstEffectsMs, kEffectsPeriodMs, 0)) {
    appendEffects(out);
    log += "effects sent\n";
  }
  if (crossed(kFirstDeathMs, kDeathPeriodMs, 0)) {
    appendDeath(out);
    log += "death sent\n";
  }
  if (crossed(kFirstDeathMs, kDeathPeriodMs, kCorpseLiesMs)) {
    out.push_back(DeleteObjectMessage(kCorpse));
    out.push_back(doomedIncoming());
    // Standing again, he is a mobile the client meets anew: his list is announced with him.
    if (announceLists) out.push_back(PropertyRevisionMessage(kDoomed, WorldExtras::kRevision));
    log += "corpse removed, the dead returned\n";
  }
  return out;
}

}  // namespace testsupport
