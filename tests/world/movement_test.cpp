/*
 * Drives the player's steps from request to arrival. A request that is accepted goes out as a walk
 * packet, captured in sent, and takes a place in g_walkQueue. Movement ticks animate the queued
 * step and move the player, while the server's acknowledgement moves the map position in
 * g_terrain. An entry leaves the queue once both have happened, in either order. The tests share
 * this global state, so the fixture sets up flat land and a standing player before each one.
 */
#include <algorithm>
#include "world/movement.h"

#include <gtest/gtest.h>

#include "graphics/back_buffer.h"
#include "graphics/palette.h"
#include "settings/options.h"
#include "support/bytes.h"
#include "support/overhead_texts.h"
#include "world/walk_fixture.h"

using namespace worldtest;
using testsupport::Bytes;

#include "settings/display_settings.h"
#include "view/view_fixture.h"
#include "world/transparency_circle.h"

namespace {

class MovementTest : public WalkWorldFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    openWorld();
    flatLand(kX, kY, 6);
    placePlayer(kX, kY, 0, 2);
    // Tests index packets from 0, so anything captured during the setup has to go first.
    sent.clear();
    g_optAlwaysRun = 0;
  }
  void TearDown() override {
    g_optAlwaysRun = 0;
    WalkWorldFixture::TearDown();
  }
  // Direction codes count one ahead of directions.
  void request(int direction, int run = 0) { RequestStep(direction + 1, run, 1); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) MovementTick();
  }
  // The last four bytes carry the walk key and stay zero when no key is held.
  static Bytes Walk(uint8_t direction, uint8_t sequence) { return {0x02, direction, sequence, 0, 0, 0, 0}; }
};

TEST_F(MovementTest, SequenceNumbersRunFromZeroAndAFifthRequestIsRefused) {
  // The queue has four places, so the fifth request sends no packet and uses up no sequence
  // number.
  for (int i = 0; i < 5; ++i) request(2);
  ASSERT_EQ(sent.size(), 4u);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(sent[i], Walk(2, i));
  EXPECT_EQ(g_stepRequestsPending, 4);
  HandleWalkAck(0);
  request(2);
  EXPECT_EQ(sent.size(), 4u) << "an acknowledged entry stays queued until it is animated";
  // Four frames finish the first step. Its entry was already acknowledged, so it leaves now and
  // frees one place for sequence 4.
  ticks(4);
  request(2);
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4], Walk(2, 4));
}

TEST_F(MovementTest, SequenceNumberAfter255IsOne) {
  // Starting at the top of the byte range shows that the counter skips 0 when it wraps. A sequence
  // of 0 is what a fresh or reset walk begins with.
  g_walkQueue.nextSequence = 255;
  request(2);
  HandleWalkAck(255);
  request(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Walk(2, 255));
  EXPECT_EQ(sent[1], Walk(2, 1));
}

TEST_F(MovementTest, WalkKeysAreTakenOneByOne) {
  g_player->setWalkKey(0x11223344, 0);
  g_player->setWalkKey(0x55667788, 1);
  request(2);
  request(2);
  request(2);
  ASSERT_EQ(sent.size(), 3u);
  // Each key is used up by one request and written high byte first. The third request finds none
  // left and sends zeros.
  EXPECT_EQ(sent[0], (Bytes{0x02, 2, 0, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(sent[1], (Bytes{0x02, 2, 1, 0x55, 0x66, 0x77, 0x88}));
  EXPECT_EQ(sent[2], Walk(2, 2));
}

TEST_F(MovementTest, AnAcknowledgementBeforeTheAnimationIsRemovedWhenAnimated) {
  request(2);
  HandleWalkAck(0);
  EXPECT_EQ(g_terrain.x, kX + 1) << "the map position moves on the acknowledgement";
  EXPECT_EQ(g_walkQueue.length, 1);
  EXPECT_EQ(g_player->x, kX);
  // A walking step lasts four frames here, and the player's own cell changes on the last one, not
  // gradually.
  ticks(3);
  EXPECT_EQ(g_player->x, kX);
  ticks(1);
  EXPECT_EQ(g_player->x, kX + 1);
  EXPECT_EQ(g_walkQueue.length, 0);
  EXPECT_EQ(g_walkQueue.executed, 0);
}

TEST_F(MovementTest, AnAcknowledgementAfterTheAnimationRemovesTheEntry) {
  request(2);
  ticks(4);
  EXPECT_EQ(g_player->x, kX + 1);
  // The executed count covers steps already animated but still waiting for their acknowledgement.
  // It returns to 0 below when the entry is removed.
  EXPECT_EQ(g_walkQueue.executed, 1);
  EXPECT_EQ(g_terrain.x, kX);
  HandleWalkAck(0);
  EXPECT_EQ(g_terrain.x, kX + 1);
  EXPECT_EQ(g_walkQueue.length, 0);
  EXPECT_EQ(g_walkQueue.executed, 0);
}

TEST_F(MovementTest, OutOfOrderAcknowledgementsResynchroniseOnceAndBlock) {
  request(2);
  request(2);
  ticks(8);
  ASSERT_EQ(g_walkQueue.executed, 2);
  sent.clear();
  // Sequence 0 is still the oldest unacknowledged step, so an answer for 1 does not fit. The whole
  // queue is dropped, one resynchronisation packet goes out and further steps are blocked.
  HandleWalkAck(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x22, 0, 0}));
  EXPECT_TRUE(g_walkQueue.blocked);
  EXPECT_EQ(g_walkQueue.length, 0);
  request(2);
  HandleWalkAck(7);  // unknown: no second resynchronisation request
  EXPECT_EQ(sent.size(), 1u);
  // The rejection (or the player update) ends the block.
  ResetMovement(0, kX, kY, 0);
  EXPECT_FALSE(g_walkQueue.blocked);
  EXPECT_EQ(g_player->x, kX);
  EXPECT_EQ(g_terrain.x, kX);
  request(2);
  ASSERT_EQ(sent.size(), 2u);
  // The reset also restarts the numbering, so this is sequence 0 and not 2.
  EXPECT_EQ(sent[1], Walk(2, 0));
}

TEST_F(MovementTest, ATurnIsSentAndDoesNotMoveTheMapPosition) {
  // The wall stands to the south, in direction 4, while the player faces direction 2. The first
  // request therefore only turns, which the wall does not prevent.
  addStatic(kWallGraphic, kX, kY + 1, 0);
  request(4);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Walk(4, 0));
  HandleWalkAck(0);
  EXPECT_EQ(g_terrain.x, kX);
  EXPECT_EQ(g_terrain.y, kY);
  // A turn finishes in a single frame, unlike a walking step.
  ticks(1);
  EXPECT_EQ(g_player->direction, 4);
  EXPECT_EQ(g_player->y, kY);
  request(4);  // facing the wall now: refused
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(MovementTest, RunningNeedsStaminaAndIsOffInMovementMode2) {
  // Running sets bit 0x80 in the direction byte, so 0x02 becomes 0x82. The four requests fill the
  // queue exactly, which is why no ticks are needed between them.
  request(2, 1);
  g_player->stamina = 1;
  request(2, 1);
  g_player->stamina = 50;
  g_player->movementMode = 0x02;
  request(2, 1);
  g_player->movementMode = 0;
  g_optAlwaysRun = 1;
  request(2, 0);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0][1], 0x82);
  EXPECT_EQ(sent[1][1], 0x02);
  EXPECT_EQ(sent[2][1], 0x02);
  EXPECT_EQ(sent[3][1], 0x82);
}

TEST_F(MovementTest, AFallTakesExtraFramesAndSaysOuch) {
  testsupport::UseOverheadTexts();
  // The player stands on a block 22 high and steps down to the land.
  addStatic(kBlockGraphic, kX, kY, 0);
  // The player leaves the cell before its height changes and joins it again afterwards, so the
  // cell never holds it under a changed height.
  g_player->removeFromCell();
  g_player->z = 22;
  g_terrain.z = 22;
  g_player->addToCell();
  request(2);
  ASSERT_EQ(g_walkQueue.length, 1);
  EXPECT_TRUE(g_walkQueue.entries[0].bigDrop);
  EXPECT_EQ(g_walkQueue.entries[0].z, 0);
  ticks(1);
  EXPECT_EQ(g_stepFrames, 8);  // 4 + 2 x (22 / 11)
  // Seven of the eight frames have now run, so neither the arrival nor the text may show yet.
  ticks(6);
  EXPECT_EQ(g_player->x, kX);
  EXPECT_TRUE(testsupport::OverheadTextsOf(g_player).empty());
  ticks(1);
  EXPECT_EQ(g_player->x, kX + 1);
  EXPECT_EQ(g_player->z, 0);
  EXPECT_EQ(testsupport::OverheadTextsOf(g_player), std::vector<std::string>{"ouch!"});
}

TEST_F(MovementTest, StepFramesComeFromTheBodyAndBadCountsTakeTheDefaults) {
  struct Case {
    int8_t walking, running;
    int expectedWalking, expectedRunning;
  };
  // One count of zero or below discards both: {5, -1} gives 4 and 2, not 5 and 2.
  const Case cases[] = {{6, 3, 6, 3}, {0, 3, 4, 2}, {-5, 2, 4, 2}, {5, -1, 4, 2}};
  for (const Case& c : cases) {
    g_animInfo[400][0] = c.walking;
    g_animInfo[400][1] = c.running;
    int walking = 0, running = 0;
    GetBodyStepFrames(400, walking, running);
    EXPECT_EQ(walking, c.expectedWalking);
    EXPECT_EQ(running, c.expectedRunning);
  }
  g_animInfo[400][0] = 4;
  g_animInfo[400][1] = 2;
  int walking = 0, running = 0;
  GetBodyStepFrames(5000, walking, running);
  EXPECT_EQ(walking, 4);
}

TEST_F(MovementTest, AHalvedStepOfOneFrameStillTakesAFrame) {
  // Movement mode 0x01 halves the frame count. Half of 1 is 0 in whole numbers, so a minimum of
  // one frame is needed for the step to run at all.
  g_animInfo[0][0] = 1;
  g_animInfo[0][1] = 1;
  g_player->movementMode = 0x01;
  request(2);
  ticks(1);
  EXPECT_EQ(g_stepFrames, 1);
  EXPECT_EQ(g_player->x, kX + 1);
  EXPECT_EQ(g_stepOffset.x, 0);
  // The animation table is shared between tests, so the changed entry is put back.
  g_animInfo[0][0] = 4;
  g_animInfo[0][1] = 2;
}

TEST_F(MovementTest, FollowingWaitsForEachAcknowledgement) {
  g_following = true;
  request(2);
  // Six ticks would be enough for a whole step, yet frame 0 shows that it has not begun without
  // its acknowledgement.
  ticks(6);
  EXPECT_EQ(g_stepFrame, 0);
  EXPECT_EQ(g_player->x, kX);
  HandleWalkAck(0);
  ticks(4);
  EXPECT_EQ(g_player->x, kX + 1);
  g_following = false;
}

TEST_F(MovementTest, TheViewFollowsThePlayerThroughAStep) {
  request(0);  // facing east: a turn first
  ticks(1);
  HandleWalkAck(0);
  request(0);
  const int baseX = (kX - kY + g_terrain.width) * 22 - GetGameWindowHalfWidth() + 1;
  const int baseY = (kX + kY) * 22 - GetGameWindowHalfHeight() + 23;
  // A step north moves the view by 22 pixels on both axes over four frames: 22 x 1/4 is 5.5, cut
  // to 5, then 11, then 16.5, cut to 16.
  const int expected[3][2] = {{5, -5}, {11, -11}, {16, -16}};
  for (const auto& e : expected) {
    ticks(1);
    EXPECT_EQ(g_stepOffset.x, e[0]);
    EXPECT_EQ(g_stepOffset.y, e[1]);
    EXPECT_EQ(g_viewOffset.x, baseX + e[0]);
    EXPECT_EQ(g_viewOffset.y, baseY + e[1]);
  }
  ticks(1);
  EXPECT_EQ(g_stepOffset.x, 0);
  EXPECT_EQ(g_player->y, kY - 1);
  EXPECT_EQ(g_viewOffset.x, (kX - (kY - 1) + g_terrain.width) * 22 - GetGameWindowHalfWidth() + 1);
}

TEST_F(MovementTest, ServerStepsAreAcknowledgedAtOnceAndMaskTheirDirection) {
  // The server already knows of this step, so no packet goes out and the entry counts as
  // acknowledged from the start.
  HandleServerStep(2);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_terrain.x, kX + 1);
  ticks(4);
  EXPECT_EQ(g_player->x, kX + 1);
  EXPECT_EQ(g_walkQueue.length, 0);
  // Only the low three bits give the direction: 0x0A & 7 is 2.
  HandleServerStep(0x0A);  // 10: east again
  EXPECT_EQ(g_terrain.x, kX + 2);
}

TEST_F(MovementTest, AFullQueueResynchronisesOnAServerStep) {
  // Four unanswered requests leave no place for the server's step, so the client can only ask for
  // its position again.
  for (int i = 0; i < 4; ++i) request(2);
  sent.clear();
  HandleServerStep(2);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x22, 0, 0}));
  EXPECT_TRUE(g_walkQueue.blocked);
}

// Every frame of a step draws the player's light and see-through circle again where the player now
// stands, so neither trails behind.
TEST_F(MovementTest, EachStepFrameRedrawsThePlayersCircle) {
  viewtest::ResetView();
  g_useCircleTrans = 1;
  TransparencyCircle::setRadius(40);
  TransparencyCircle::setCentre(320, 235);
  const Rect circle = TransparencyCircle::bounds();
  request(2);
  for (int frame = 0; frame < 3; ++frame) {
    // Clearing the list before each tick ensures that only this frame's rectangles can cover the
    // circle.
    g_dirtyRectCount = 0;
    g_fullRedrawPending = false;
    MovementTick();
    // A full redraw covers the circle anyway, so there are no single rectangles to check.
    if (g_fullRedrawPending) continue;
    const std::vector<Rect> listed = viewtest::ListedRects();
    for (int y = circle.top; y < circle.bottom; y += 4) {
      for (int x = circle.left; x < circle.right; x += 4) {
        const bool covered = std::any_of(listed.begin(), listed.end(), [&](const Rect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
        ASSERT_TRUE(covered) << "frame " << frame << " at " << x << "," << y;
      }
    }
  }
  g_useCircleTrans = 0;
  viewtest::ResetView();
}

}  // namespace
