// Effects stepped through gump updates: where their pictures stand, how they turn, when they end
// and what they leave, and sequences replaying them with mobiles that come and go.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gump/effect_sequence.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "world/animated_mobiles.h"
#include "world/terrain.h"
#include "world/world_fixture.h"
#include "world/world_hooks.h"
#include "world/world_objects.h"

namespace {

class MissileEffectsTest : public worldtest::WorldTest {
 protected:
  void TearDown() override {
    CloseMissileGumps();
    FreeDeadGumps();
    WorldTest::TearDown();
  }
  static std::vector<MissileGump*> effects() {
    std::vector<MissileGump*> found;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
      if (g->isMissileGump()) found.push_back(static_cast<MissileGump*>(g));
    return found;
  }
  static uint32_t At(int x, int y) { return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16; }
  // An effect fixed at (100, 100) for 3 updates.
  static EffectFields FixedAtAPlace() {
    EffectFields fields;
    fields.type = 2;
    fields.sourceLocation = At(100, 100);
    fields.graphic = 0x36D4;
    fields.duration = 3;
    return fields;
  }
  // Updates until no effect runs (at most `limit`); answers the updates taken.
  static int runOut(int limit = 1000) {
    int updates = 0;
    while (!effects().empty() && updates < limit) {
      UpdateGumps();
      ++updates;
    }
    return updates;
  }
};

TEST_F(MissileEffectsTest, AProjectileStepsEvenlyAndEndsAfterItsLastStep) {
  // 200 pixels straight down at speed 5: 10 steps of 20 pixels, gone on the 11th update.
  MissileGump* g = MissileGump::movingBetweenLocations(At(100, 100), 0, At(100, 100), -50, 0x36D4, 5, false, false);
  const int startY = g->y;
  std::vector<int> ys;
  for (int i = 0; i < 10; ++i) {
    UpdateGumps();
    ASSERT_EQ(effects().size(), 1u) << i;
    ys.push_back(g->y - startY);
  }
  EXPECT_EQ(ys, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200}));
  UpdateGumps();
  EXPECT_TRUE(effects().empty());
}

TEST_F(MissileEffectsTest, PicturesTurnWithTheirPathUnlessTheDirectionIsFixed) {
  // Straight right on the screen: one cell on in x and one back in y.
  EXPECT_EQ(MissileGump::movingBetweenLocations(At(100, 100), 0, At(110, 90), 0, 0x36D4, 0, false, false)->picture().angle,
            128);
  EXPECT_EQ(MissileGump::movingBetweenLocations(At(100, 100), 0, At(110, 90), 0, 0x36D4, 0, true, false)->picture().angle,
            0);
  EXPECT_EQ(DirectionBetweenPoints(0, 0, 0, -10), 0);
  EXPECT_EQ(DirectionBetweenPoints(0, 0, -10, 0), 192);
  EXPECT_EQ(DirectionBetweenPoints(0, 0, 10, 0), 64);
}

TEST_F(MissileEffectsTest, PathsShorterThanAStepEndAtOnceAndStillExplode) {
  MissileGump::movingBetweenLocations(At(100, 100), 0, At(100, 100), 0, 0x36D4, 5, false, true);
  UpdateGumps();
  const auto left = effects();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->picture().graphic, 14001);
  EXPECT_EQ(runOut(), 13);
}

// From a mobile the steps are counted between the figure's drawn centre and the target: a figure
// drawn 100 pixels above its own cell, shooting at that cell at speed 0 (10 pixels a step), takes
// 10 steps and is gone on the 11th update, where the cell-to-cell path would end at once. The
// server's effect message (0x70) starts it.
TEST_F(MissileEffectsTest, AnEffectFromAMobileCountsItsStepsFromTheDrawnFigure) {
  Mobile* source = groundMobile(0x300, 2, 2);
  const int cellX = (source->x - source->y + g_facetWidth) * 22, cellY = (source->x + source->y) * 22 + 43;
  source->screenRect = {cellX - 10, cellY - 110, cellX + 10, cellY - 90};
  const uint16_t x = static_cast<uint16_t>(source->x), y = static_cast<uint16_t>(source->y);
  handle({0x70, 0, 0x00, 0x00, 0x03, 0x00, 0, 0, 0, 0, 0x36, 0xD4, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8),
          uint8_t(y), 0, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0, 0, 0, 0, 0, 1, 0});
  ASSERT_EQ(effects().size(), 1u);
  EXPECT_EQ(runOut(), 11);
}

TEST_F(MissileEffectsTest, HomingFollowsItsTargetAndEndsWhenTheTargetGoes) {
  Mobile* target = groundMobile(0x300, 6, 6);
  // From a location far up the screen, speed 0: 6 pixels an update.
  MissileGump* g = MissileGump::movingToMobile(At(worldtest::kPlayerX - 8, worldtest::kPlayerY - 8), 0, 0, 0x300,
                                               0x36D4, 0, false, false);
  ASSERT_NE(g, nullptr);
  const int x0 = g->x, y0 = g->y;
  for (int i = 0; i < 10; ++i) UpdateGumps();
  // Ten updates of 6 pixels toward the target (the anchor truncates the exact position).
  const double moved = std::hypot(g->x - x0, g->y - y0);
  EXPECT_NEAR(moved, 60, 1.5);
  EXPECT_GT(g->y, y0);
  // The target leaves the world mid-flight: the effect ends on its next update.
  target->release();
  UpdateGumps();
  EXPECT_TRUE(effects().empty());
}

TEST_F(MissileEffectsTest, AttachedEffectsEndWithTheirMobile) {
  Mobile* m = groundMobile(0x301);
  MissileGump* g = MissileGump::attachedTo(0x301, 0x36D4, 10, 0, false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(m->attachedEffects, &g->picture());
  UpdateGumps();
  EXPECT_EQ(effects().size(), 1u);
  m->release();
  UpdateGumps();
  EXPECT_TRUE(effects().empty());
  // Lightning and attached effects need their mobile.
  EXPECT_EQ(MissileGump::attachedTo(0x301, 0x36D4, 10, 5, false), nullptr);
  EXPECT_EQ(MissileGump::lightningOn(0x301), nullptr);
}

TEST_F(MissileEffectsTest, LightningLastsSixUpdates) {
  groundMobile(0x302);
  MissileGump* g = MissileGump::lightningOn(0x302);
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < 5; ++i) {
    EXPECT_GE(g->picture().graphic, 20000);
    EXPECT_LE(g->picture().graphic, 20009);
    UpdateGumps();
  }
  EXPECT_EQ(runOut(), 1);
}

TEST_F(MissileEffectsTest, SequencesSkipMobilesThatWentAndEndHugeRecordingsWithoutRecursion) {
  groundMobile(0x303);
  auto* sequence = new EffectSequence();
  EffectFields onMobile;
  onMobile.type = 3;
  onMobile.source = 0x303;
  onMobile.graphic = 0x36D4;
  onMobile.speed = 10;
  onMobile.duration = 2;
  const EffectFields atPlace = FixedAtAPlace();
  sequence->appendEffect(onMobile);
  sequence->appendEffect(atPlace);
  static_cast<Mobile*>(FindObjectBySerial(0x303))->release();
  sequence->play(1);
  // The mobile's step is skipped: the fixed effect plays for its 3 updates, and the sequence ends.
  ASSERT_EQ(effects().size(), 1u);
  EXPECT_EQ(runOut(), 3);

  // Sound steps move on at once; a recording keeps 4,096 of 10,000, and 255 passes run through.
  int sounds = 0;
  static int* counter = &sounds;
  g_worldHooks.playSoundAt = [](int, int, int, int, float, int, int, int) { return ++*counter, 0; };
  auto* loud = new EffectSequence();
  for (int i = 0; i < 10000; ++i) loud->appendSound(0x1F5, 1, 2, 3);
  EXPECT_EQ(loud->recordCount(), 4096u);
  loud->play(255);
  EXPECT_EQ(sounds, 4096 * 255);
  g_worldHooks.playSoundAt = nullptr;
}

// Two sequences each with an action of the same mobile: the second takes the mobile over, and the
// first, which waited for the mobile's action, goes on with its next step instead of waiting forever.
TEST_F(MissileEffectsTest, ASequenceWhoseMobileAnotherSequenceTakesOverGoesOn) {
  groundMobile(0x304);
  const EffectFields atPlace = FixedAtAPlace();
  auto* first = new EffectSequence();
  first->appendAction(0x304, 9, 50, 0, 1, 0, 0);
  first->appendEffect(atPlace);
  auto* second = new EffectSequence();
  second->appendAction(0x304, 9, 50, 0, 1, 0, 0);
  first->play(1);
  second->play(1);
  EXPECT_TRUE(effects().empty());
  TickAnimations();
  ASSERT_EQ(effects().size(), 1u);  // the first sequence's effect
  EXPECT_EQ(runOut(), 3);
  // The second still waits for the action; it ends with its mobile.
  static_cast<Mobile*>(FindObjectBySerial(0x304))->release();
  TickAnimations();
  EXPECT_TRUE(effects().empty());
}

// The program ends while sequences still wait: one on a mobile's action, one on an effect, one
// whose mobile went. Each is freed (the sanitizer build's leak check sees any that is not), the
// effect then closes without playing a freed sequence's next step, and the mobile, which lives on in the next run of the same process, plays that run's
// actions and is released without moving a freed sequence on.
TEST_F(MissileEffectsTest, SequencesCutByTheProgramsEndAreFreedAndTheirMobilePlaysOn) {
  groundMobile(0x305);
  groundMobile(0x306);
  const EffectFields atPlace = FixedAtAPlace();
  auto* onAction = new EffectSequence();
  onAction->appendAction(0x305, 9, 50, 0, 1, 0, 0);
  auto* onEffect = new EffectSequence();
  onEffect->appendEffect(atPlace);
  onEffect->appendEffect(atPlace);
  auto* orphaned = new EffectSequence();
  orphaned->appendAction(0x306, 9, 50, 0, 1, 0, 0);
  onAction->play(1);
  onEffect->play(1);
  orphaned->play(1);
  static_cast<Mobile*>(FindObjectBySerial(0x306))->release();
  ASSERT_EQ(effects().size(), 1u);

  FreeEffectSequences();
  // The effect shown then goes with the windows, and no freed sequence plays its next step.
  CloseMissileGumps();
  FreeDeadGumps();
  EXPECT_TRUE(effects().empty());

  auto* mobile = static_cast<Mobile*>(FindObjectBySerial(0x305));
  ASSERT_NE(mobile, nullptr);
  auto* next = new EffectSequence();
  next->appendAction(0x305, 4, 2, 0, 1, 0, 0);
  next->play(1);
  EXPECT_EQ(mobile->action, 4);
  for (int i = 0; i < 20 && mobile->actionPlaying; ++i) TickAnimations();
  EXPECT_FALSE(mobile->actionPlaying);
  mobile->release();
  TickAnimations();
}

}  // namespace
