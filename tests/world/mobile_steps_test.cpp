// Other mobiles' steps, stands, idle and death actions, the action ticker and the footsteps.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "datagen/anim_data.h"
#include "datagen/dataset.h"
#include "datagen/scene_graphics.h"
#include "settings/audio_settings.h"
#include "support/message_writer.h"
#include "support/world_messages.h"
#include "world/anim_data.h"
#include "world/animated_mobiles.h"
#include "world/body_conversion.h"
#include "world/mobile_steps.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/world_fixture.h"
#include "world/world_objects.h"

namespace {

using G = datagen::SceneGraphics;
using worldtest::g_now;
using worldtest::kHuman;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// Body numbers whose types come from the mobtypes.txt that SetUp writes, so the two lists must
// stay in step. The last column there is read as hexadecimal: kBird's "60" means flags 0x20 and
// 0x40.
constexpr uint16_t kMonster = 1, kSeaMonster = 2, kAnimal = 3, kFlyingAnimal = 4, kBird = 5, kRunner = 6, kHorse = 204;

// Footsteps in the order they were made, each with the serial of its maker. The hook takes a plain
// function, so the record has to be a global, and SetUp empties it between tests.
std::vector<std::pair<int, Serial>> g_footsteps;
void RecordFootstep(int sound, const Mobile* mobile) { g_footsteps.emplace_back(sound, mobile->serial); }

class MobileStepsTest : public worldtest::WorldTest {
 protected:
  // The type table is written into the directory the base set-up prepared, and must be there
  // before LoadMobileTypeTable reads it. Body 999 is left out so that tests can use it as an
  // unlisted body.
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), "mobtypes.txt",
                                       "400 HUMAN 0\n1 MONSTER 0\n21 MONSTER 0\n2 SEA_MONSTER 0\n3 ANIMAL 0\n"
                                       "4 ANIMAL 2\n5 ANIMAL 60\n6 MONSTER 8\n204 ANIMAL 0\n"));
    ASSERT_TRUE(LoadMobileTypeTable());
    g_footsteps.clear();
    g_footstepSoundHook = RecordFootstep;
    g_footstepsEnabled = 1;
  }
  // The hook and the type table are globals, so both are reset here; otherwise a later test would
  // record into this list or see these bodies.
  void TearDown() override {
    g_footstepSoundHook = nullptr;
    g_mobileTypes.clear();
    WorldTest::TearDown();
  }
  // A mobile next to the player, facing north.
  Mobile* spawn(Serial serial, uint16_t body = kHuman, int z = 0) {
    // Every spawn lands on the same cell, one east and one south of the player. The lookup by
    // serial afterwards confirms that the mobile was registered.
    CreateOrUpdateObject(serial, body, 0, 0, kPlayerX + 1, kPlayerY + 1, z, 0, 0, 0);
    Mobile* m = mobile(serial);
    EXPECT_NE(m, nullptr);
    return m;
  }
  // Sends an update for a mobile that already exists, which queues a move; the position changes
  // when UpdateMobileStep plays it. The serial is read at the call, so a dying mobile is reached
  // by its marked serial. Bit 0x80 of the direction means running.
  static void move(Mobile* m, int x, int y, int z, uint8_t direction) {
    CreateOrUpdateObject(m->serial, m->graphic, 0, 0, x, y, z, direction, 0, 0);
  }
  // A mobile that has stood for longer than the idle wait.
  Mobile* standingFor(Serial serial, uint16_t body, uint32_t ms) {
    // Moves the shared clock forward instead of setting lastMoveTime back, so mobiles spawned
    // earlier in the test age by the same amount.
    Mobile* m = spawn(serial, body);
    m->standing = 1;
    m->lastMoveTime = g_now;
    g_now += ms;
    return m;
  }
  // A seed whose first draw gives the wanted idle chance with the current mobile count.
  static unsigned seedFor(int chance) {
    // Tries seeds until the first draw fits. The modulus depends on the mobile count, 120 + 4 * 2
    // = 128 with the player and one other, so call this after spawning and spawn nothing before
    // the draw is used. The search itself uses up a draw, so callers must pass the result to
    // KzSrand again.
    for (unsigned seed = 1;; ++seed) {
      KzSrand(seed);
      if (KzRand() % (120 + 4 * g_mobileCount) == chance) return seed;
    }
  }
};

struct Slide {
  int framesLeft, x, y;
  // Lets EXPECT_EQ compare whole vectors of slides.
  bool operator==(const Slide&) const = default;
};

// The offset is the part of the step still to go, rounded towards zero. A straight step is 22
// pixels on both axes: with 3 of 4 frames left 22 * 3 / 4 gives 16, then 11, then 5. A diagonal
// step is 44 pixels on one axis: 33, 22, 11. Running takes two frames, so its first update shows
// 22 / 2 = 11.
TEST_F(MobileStepsTest, AOneCellMoveSlidesOverTheStepLength) {
  struct Case {
    uint8_t direction;
    int dx, dy;
    std::vector<Slide> slides;
  };
  const Case cases[] = {
      {0, 0, -1, {{3, 16, -16}, {2, 11, -11}, {1, 5, -5}, {0, 0, 0}}},
      {1, 1, -1, {{3, 33, 0}, {2, 22, 0}, {1, 11, 0}, {0, 0, 0}}},
      {4, 0, 1, {{3, -16, 16}, {2, -11, 11}, {1, -5, 5}, {0, 0, 0}}},
      {7, -1, -1, {{3, 0, -33}, {2, 0, -22}, {1, 0, -11}, {0, 0, 0}}},
      {0x82, 1, 0, {{1, 11, 11}, {0, 0, 0}}},  // running: two updates
  };
  Serial serial = 0x100;
  for (const Case& c : cases) {
    Mobile* m = spawn(++serial);
    move(m, m->x + c.dx, m->y + c.dy, 0, c.direction);
    // Read after the move was sent and before any update: the message alone must leave the mobile
    // in its old cell.
    const int fromX = m->x, fromY = m->y;
    std::vector<Slide> slides;
    for (size_t i = 0; i < c.slides.size(); ++i) {
      ASSERT_TRUE(UpdateMobileStep(m));
      slides.push_back({m->stepFramesLeft, m->pixelOffsetX, m->pixelOffsetY});
    }
    EXPECT_EQ(slides, c.slides) << int(c.direction);
    EXPECT_EQ(m->x, fromX + c.dx);
    EXPECT_EQ(m->y, fromY + c.dy);
    EXPECT_EQ(m->previousX, fromX);
    // Bit 7 of the direction is the running flag: 0x82 >> 7 is 1, and the walking rows give 0.
    EXPECT_EQ(m->running, c.direction >> 7);
    EXPECT_TRUE(m->inCell);
  }
}

// All three moves are sent before the first update, so they wait in the queue. The frame on which
// one step would end already starts the next, so the first step shows 3, 2, 1 and the second
// begins at 3 without a 0 between them. The jump has no slide: the seventh update puts the mobile
// at its new cell with 0 frames left.
TEST_F(MobileStepsTest, QueuedMovesPlayOneAfterTheOther) {
  Mobile* m = spawn(0x100);
  const int x = m->x, y = m->y;
  move(m, x, y - 1, 0, 0);
  move(m, x, y - 2, 0, 0);
  move(m, x + 5, y - 2, 0, 2);  // five cells: a jump
  std::vector<std::pair<int, int>> cells;
  // Seven updates play the queue out; the last two check that nothing starts again afterwards.
  for (int i = 0; i < 9; ++i) {
    UpdateMobileStep(m);
    cells.emplace_back(m->y - y, m->stepFramesLeft);
  }
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{-1, 3}, {-1, 2}, {-1, 1}, {-2, 3}, {-2, 2}, {-2, 1},
                                                     {-2, 0}, {-2, 0}, {-2, 0}}));
  EXPECT_EQ(m->x, x + 5);
  EXPECT_EQ(m->moveQueueCount, 0);
}

// A drop of 21 keeps the walking length of 4 frames, shown as 3 left after the first update. From
// 22 on the step grows by 2 frames for 11 units of height: 22 gives 8 frames, 33 gives 10 and 44
// gives 12. The row with -30 is a climb, which must not count as a fall.
TEST_F(MobileStepsTest, DropsOf22AndMoreFall) {
  struct Case {
    int drop;
    int falling, framesLeft;
  };
  const Case cases[] = {{21, 0, 3}, {22, 1, 7}, {33, 1, 9}, {44, 1, 11}, {-30, 0, 3}};
  Serial serial = 0x100;
  for (const Case& c : cases) {
    Mobile* m = spawn(++serial, kHuman, 50);
    move(m, m->x, m->y - 1, 50 - c.drop, 0);
    UpdateMobileStep(m);
    EXPECT_EQ(m->falling, c.falling) << c.drop;
    EXPECT_EQ(m->stepFramesLeft, c.framesLeft) << c.drop;
    // The distance is checked for falls alone; the test sets no rule for its value after an
    // ordinary step.
    if (c.falling) {
      EXPECT_EQ(m->fallDistance, c.drop);
    }
  }
}

// A fall spreads over the longer step: the drawn height comes down a little every frame.
TEST_F(MobileStepsTest, AFallIsDrawnDescendingOverItsFrames) {
  Mobile* m = spawn(0x100, kHuman, 50);
  move(m, m->x, m->y - 1, 28, 0);  // a drop of 22
  std::vector<int> heights;
  // Before the first update no step has begun and the frame count is no guide, so the empty list
  // lets the loop start. The limit of 20 stops it if the step fails to end.
  for (int i = 0; i < 20 && (heights.empty() || m->stepFramesLeft > 0); ++i) {
    UpdateMobileStep(m);
    heights.push_back(m->drawZ - 28);
  }
  // The height holds for two frames, then comes down in six parts with whole-number division: 22 -
  // 22 * 1 / 6 = 19, 22 - 22 * 2 / 6 = 15, and so on to 0 on the eighth frame.
  EXPECT_EQ(heights, (std::vector<int>{22, 22, 19, 15, 11, 8, 4, 0}));
}

TEST_F(MobileStepsTest, BodiesOf1000AndMoreStepAsBody50) {
  Mobile* m = spawn(0x100, 1200);
  // The length is asked for first, and the body is checked after that call.
  EXPECT_EQ(m->getStepLength(), 4);
  EXPECT_EQ(m->graphic, 50);
}

// The wait must be exceeded: 2000 ms is not enough and 2001 is. Bodies 80 and 81 stand with no
// wait at all. The counter starts at 17 so that the reset to 3 on standing can be told apart from
// a counter left alone.
TEST_F(MobileStepsTest, AMobileStandsAfterTwoSecondsWithoutMoving) {
  struct Case {
    uint16_t body;
    uint32_t waited;
    int standing;
  };
  const Case cases[] = {{kHuman, 2000, 0}, {kHuman, 2001, 1}, {80, 0, 1}, {81, 0, 1}, {kMonster, 1500, 0}};
  Serial serial = 0x100;
  for (const Case& c : cases) {
    Mobile* m = spawn(++serial, c.body);
    m->stepCounter = 17;
    m->lastMoveTime = g_now;
    g_now += c.waited;
    UpdateMobileStep(m);
    EXPECT_EQ(m->standing, c.standing) << c.body << " " << c.waited;
    EXPECT_EQ(m->stepCounter, c.standing ? 3 : 17);
    EXPECT_TRUE(m->inCell);
  }
}

// The draw decides both whether a mobile idles and which action it plays: 0 and 1 pick between the
// two actions of its type. Body 21 is listed as a monster like kMonster, yet its action is marked
// as repeating.
TEST_F(MobileStepsTest, IdleActionsByMobileType) {
  struct Case {
    uint16_t body;
    int chance;
    uint16_t action, frames, repeat;
  };
  const Case cases[] = {
      {kMonster, 1, 17, 5, 0},     {kMonster, 0, 18, 5, 0},      {21, 0, 18, 5, 1},
      {kSeaMonster, 1, 3, 15, 0},  {kSeaMonster, 0, 4, 20, 0},   {kAnimal, 1, 9, 5, 0},
      {kAnimal, 0, 10, 3, 0},      {kFlyingAnimal, 0, 9, 5, 0},  {kHuman, 1, 5, 5, 1},
      {kHuman, 0, 6, 5, 0},        {999, 0, 6, 5, 0},  // not listed: equipment
  };
  Serial serial = 0x100;
  for (const Case& c : cases) {
    Mobile* m = standingFor(++serial, c.body, 15001);
    // The seed is sought after the mobile was spawned, because the spawn changes the count that
    // the modulus is made from.
    KzSrand(seedFor(c.chance));
    MaybePlayIdleAction(m);
    ASSERT_TRUE(m->actionPlaying) << c.body << " " << c.chance;
    EXPECT_EQ(m->action, c.action) << c.body << " " << c.chance;
    EXPECT_EQ(m->actionFrameCount, c.frames);
    EXPECT_EQ(m->actionRepeat, c.repeat);
    EXPECT_EQ(m->actionRepeatCount, 1);
    // Releasing the mobile gives the next row the same mobile count.
    m->release();
  }
}

TEST_F(MobileStepsTest, NoIdleActionWhenItIsNotTime) {
  Mobile* m = standingFor(0x100, kHuman, 15000);
  KzSrand(seedFor(0));
  MaybePlayIdleAction(m);  // exactly 15 s: too soon
  EXPECT_FALSE(m->actionPlaying);
  g_now += 1;
  KzSrand(seedFor(2));
  MaybePlayIdleAction(m);  // the chance missed
  EXPECT_FALSE(m->actionPlaying);
  // With 21 mobiles in the world (the player among them) nobody idles.
  for (Serial s = 0x200; g_mobileCount < 21; ++s) spawn(s);
  // The larger count changes the modulus to 120 + 4 * 21 = 204, so a new seed is needed. This draw
  // would hit, which leaves the crowd as the reason for the refusal.
  KzSrand(seedFor(0));
  MaybePlayIdleAction(m);
  EXPECT_FALSE(m->actionPlaying);
}

TEST_F(MobileStepsTest, StandingMobilesIdleThroughTheWorldUpdate) {
  Mobile* m = standingFor(0x100, kHuman, 20000);
  m->warMode = 1;
  // Seeded again before each update, so the second result does not depend on whether the first
  // update used a draw.
  KzSrand(seedFor(0));
  UpdateWorldObjects();
  EXPECT_FALSE(m->actionPlaying);  // at war: no idling
  m->warMode = 0;
  KzSrand(seedFor(0));
  UpdateWorldObjects();
  EXPECT_TRUE(m->actionPlaying);
  EXPECT_EQ(AnimatedMobileCount(), 1);
  // The message just queues the move; the action ends, and the mobile leaves the animation list,
  // in the update that follows.
  move(m, m->x, m->y - 1, 0, 0);  // a move ends the action
  UpdateWorldObjects();
  EXPECT_FALSE(m->actionPlaying);
  EXPECT_EQ(AnimatedMobileCount(), 0);
}

// The fall kind chooses between a type's two death actions, and the unlisted body 999 dies like a
// human. Starting a death also sets the top bit of the serial, so 0x101 becomes 0x80000101 and the
// plain serial is free for a new mobile.
TEST_F(MobileStepsTest, DeathActionsByMobileType) {
  struct Case {
    uint16_t body;
    int fallKind;
    uint16_t action, frames;
  };
  const Case cases[] = {{kMonster, 1, 2, 5},    {kMonster, 0, 3, 5}, {kSeaMonster, 0, 8, 15}, {kAnimal, 1, 8, 5},
                        {kAnimal, 0, 12, 5},    {kHuman, 1, 21, 5},  {kHuman, 0, 22, 5},      {999, 1, 21, 5}};
  Serial serial = 0x100;
  for (const Case& c : cases) {
    Mobile* m = spawn(++serial, c.body);
    m->startDeath(0, c.fallKind);
    EXPECT_EQ(m->action, c.action) << c.body << " " << c.fallKind;
    EXPECT_EQ(m->actionFrameCount, c.frames);
    EXPECT_TRUE(m->deathStarted);
    EXPECT_EQ(m->serial, serial | 0x80000000u);
    EXPECT_EQ(find(serial), nullptr);  // the server's later messages no longer find it
    EXPECT_EQ(find(serial | 0x80000000u), m);
  }
}

TEST_F(MobileStepsTest, TheDeathMessageEndsWithTheCorpseShown) {
  Mobile* m = spawn(0x100, kMonster);
  m->direction = 3;
  Item* corpse = groundItem(0x40000100, 0x2006, 2, 2);
  ASSERT_NE(corpse, nullptr);
  // The message holds the mobile's serial 0x100, the corpse's serial 0x40000100 and the fall flag,
  // four bytes each with the high byte first. Flag 0 gives action 2, which the table above lists
  // under fall kind 1.
  handle({0xAF, 0, 0, 1, 0, 0x40, 0, 1, 0, 0, 0, 0, 0});  // flag 0: falls forward
  EXPECT_EQ(m->action, 2);
  // Five frames at delay 0: a step every second tick, then the end.
  int ticks = 0;
  // The marked serial can be found for as long as the fall plays, so its disappearance is the end
  // of the death. The limit keeps a stuck action from hanging the test.
  while (find(0x80000100) != nullptr && ticks < 100) {
    TickAnimations();
    ++ticks;
  }
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(find(0x80000100), nullptr);
  // The corpse takes over the direction the mobile faced when it died.
  EXPECT_EQ(corpse->direction, 3);
  EXPECT_EQ(DyingMobileCount(), 0);
  handle({0xAF, 0x40, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // an item's serial: nothing
  EXPECT_EQ(find(0x40000100), corpse);
}

// The figures the view draws at a cell: the mobiles linked into the world there.
std::vector<Mobile*> FiguresAt(int x, int y) {
  // Serials are not looked at, so a figure that no longer answers to its own serial is found too.
  // The result is a copy, so a caller may release the mobiles while going through it.
  std::vector<Mobile*> out;
  for (Mobile* m = g_mobileList.head; m; m = m->mobileNext)
    if (m->inCell && m->x == x && m->y == y) out.push_back(m);
  return out;
}

// What reaches a client held up for a while: the mobile died, came back and died again before its
// first fall was played. Once the falls have played, nothing stands at its cell but the corpse of the
// last death, and when the server brings it back again one figure stands there, the one its serial
// names (the corpse serial may be new at each death, or the same).
TEST_F(MobileStepsTest, AMobileKilledAgainWhileItStillFallsLeavesNoFigureStanding) {
  using testsupport::DeleteObjectMessage;
  using testsupport::MobileIncomingMessage;
  constexpr uint32_t kSerial = 0x100, kFirstCorpse = 0x40000100;
  const uint16_t x = kPlayerX + 1, y = kPlayerY + 1;
  const testsupport::MobileFields fields{kSerial, kHuman, x, y, 0, 4, 0, 0, 1};
  // Sends the death, then the corpse, then the removal of the mobile. By the time the removal
  // arrives the falling figure has its marked serial, so it is not the one removed. The corpse's
  // amount field carries the dead body's number.
  const auto die = [&](uint32_t corpse) {
    testsupport::Bytes death{0xAF};
    testsupport::Put32(death, kSerial);
    testsupport::Put32(death, corpse);
    testsupport::Put32(death, 0);
    handle(death);
    handle(testsupport::WorldItemMessage({corpse, 0x2006, {}, uint16_t{kHuman}, x, y, uint8_t{4}, 0, {}, {}}));
    handle(DeleteObjectMessage(kSerial));
  };
  // In the second round both deaths name the same corpse, so the first corpse is deleted and made
  // again while a fall tied to that serial is still waiting to play.
  for (const uint32_t secondCorpse : {kFirstCorpse + 1, kFirstCorpse}) {
    handle(MobileIncomingMessage(fields, {}));
    die(kFirstCorpse);
    handle(DeleteObjectMessage(kFirstCorpse));
    handle(MobileIncomingMessage(fields, {}));
    die(secondCorpse);
    for (int ticks = 0; AnimatedMobileCount() > 0 && ticks < 100; ++ticks) TickAnimations();
    EXPECT_EQ(FiguresAt(x, y), std::vector<Mobile*>{}) << std::hex << secondCorpse;
    Item* corpse = find(secondCorpse);
    // Being found is not enough: the corpse must be linked into its cell and no longer be held
    // back by a fall in the dying table.
    EXPECT_TRUE(corpse && corpse->inCell && !IsInDyingMobileTable(secondCorpse, 0)) << "the corpse lies there";
    handle(DeleteObjectMessage(secondCorpse));
    handle(MobileIncomingMessage(fields, {}));
    EXPECT_EQ(FiguresAt(x, y), std::vector<Mobile*>{mobile(kSerial)}) << std::hex << secondCorpse;
    handle(DeleteObjectMessage(kSerial));
    // Clears any figure left over, so that a failure in the first round does not spill into the
    // second.
    for (Mobile* m : FiguresAt(x, y)) m->release();
  }
}

TEST_F(MobileStepsTest, AMoveEndsADeathAndTheWalkGoesOn) {
  // The walk meets the dying mobile first, then its shirt, then another mobile.
  Mobile* other = spawn(0x101, kHuman);
  // Five seconds is past the two-second wait, so this mobile will stand as soon as the walk
  // reaches it. That makes it the witness that the walk went on.
  other->lastMoveTime = g_now - 5000;
  Item* shirt = CreateItemByClassRule(0x40000200, G::kShirt, 0, true);
  // Puts the shirt into the list the update walks. The dying mobile and the shirt both go away
  // during that walk, so it must not depend on either of them to find its next object.
  JoinServerObjectList(shirt);
  Mobile* m = spawn(0x100, kHuman);
  shirt->equipOn(m, 5);
  m->startDeath(0, 0);
  move(m, m->x, m->y - 1, 0, 0);  // a move for the marked serial ends the death at once
  ASSERT_EQ(m->moveQueueCount, 1);
  UpdateWorldObjects();
  EXPECT_EQ(find(0x80000100), nullptr);
  EXPECT_EQ(find(0x40000200), nullptr);  // its clothes went with it
  EXPECT_EQ(other->standing, 1);         // and the walk still reached the rest
}

// Repeats count the forward passes. Ping-pong plays all of those first and then as many backward
// passes, turning without showing the last frame twice: two repeats end 3, 4, 3, 2, 1, 0, 4, 3, 2,
// 1, 0.
TEST_F(MobileStepsTest, ActionTicker) {
  struct Case {
    const char* name;
    int frames, delay, repeats, backwards, pingPong;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"forward twice", 5, 0, 2, 0, 0, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
      {"ping-pong twice", 5, 0, 2, 0, 1, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 3, 2, 1, 0, 4, 3, 2, 1, 0}},
      {"ping-pong once", 5, 0, 1, 0, 1, {0, 1, 2, 3, 4, 3, 2, 1, 0}},
      {"backwards", 3, 0, 1, 1, 0, {2, 1, 0}},
      {"no repeats", 3, 0, 0, 0, 0, {0, 1, 2}},  // a count of 0 plays once and ends
      {"delay 3", 2, 3, 1, 0, 0, {0, 1}},
  };
  Serial serial = 0x100;
  for (const Case& c : cases) {
    Mobile* m = spawn(++serial);
    m->playAction(9, c.frames, c.delay, c.repeats, c.backwards, c.pingPong);
    std::vector<int> shown{m->getActionFrame()};
    int ticks = 0, lastChange = 0;
    while (m->actionPlaying && ticks < 1000) {
      TickAnimations();
      ++ticks;
      // Checked for playing first, because the frame becomes -1 when the action ends and that must
      // not enter the list. Only changes are recorded, so a frame held over several ticks appears
      // once.
      if (m->actionPlaying && m->getActionFrame() != shown.back()) {
        shown.push_back(m->getActionFrame());
        // A frame lasts delay + 2 ticks: 5 for a delay of 3, and 2 for the delay of 0 in the other
        // rows.
        if (c.delay == 3) {
          EXPECT_EQ(ticks - lastChange, 5) << c.name;
        }
        lastChange = ticks;
      }
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_FALSE(m->actionPlaying) << c.name;
    EXPECT_EQ(m->getActionFrame(), -1);
  }
  EXPECT_EQ(AnimatedMobileCount(), 0);
}

// The frame is the step counter wrapped to the length of the action's cycle: 7 % 4 = 3 for an
// animal, 6 % 4 = 2 for a mounted human, and 6 unchanged in a human's cycle of 9. An action frame
// of -1 means nothing is playing; in the last row action 17 is at frame 3 and wins over running.
TEST_F(MobileStepsTest, ChooseMoveActionTable) {
  struct Case {
    uint16_t body;
    bool running, mounted, light;
    int stepCounter, actionFrame, playing;
    MoveAction want;
  };
  const Case cases[] = {
      {kAnimal, false, false, false, 7, -1, 0, {0, 3}},     {kAnimal, true, false, false, 7, -1, 0, {1, 3}},
      {kBird, false, false, false, 7, -1, 0, {0, 3}},       {kBird, true, false, false, 7, -1, 0, {1, 3}},
      {kFlyingAnimal, true, false, false, 10, -1, 0, {1, 2}}, {kMonster, true, false, false, 10, -1, 0, {0, 1}},
      {kRunner, true, false, false, 10, -1, 0, {19, 1}},    {kRunner, false, false, false, 10, -1, 0, {0, 1}},
      {kSeaMonster, false, false, false, 9, -1, 0, {0, 0}},  {kHuman, false, false, false, 6, -1, 0, {0, 6}},
      {kHuman, true, false, false, 6, -1, 0, {4, 6}},       {kHuman, false, false, true, 6, -1, 0, {2, 6}},
      {kHuman, true, false, true, 6, -1, 0, {6, 6}},        {kHuman, false, true, false, 6, -1, 0, {23, 2}},
      {kHuman, true, true, false, 6, -1, 0, {24, 2}},       {999, false, false, false, 1, -1, 0, {0, 1}},
      {kHuman, true, false, false, 6, 3, 17, {17, 3}},
  };
  // kBird has flags 0x20 and 0x40 (a flier), kFlyingAnimal 0x2 only.
  for (const Case& c : cases) {
    const MoveAction got = ChooseMoveAction(c.body, c.stepCounter, c.actionFrame, c.playing, c.running, c.mounted, c.light);
    EXPECT_EQ(got.action, c.want.action) << c.body << " " << c.running;
    EXPECT_EQ(got.frame, c.want.frame) << c.body << " " << c.running;
  }
}

// The horse walks beside the human and must add no entry to the record.
TEST_F(MobileStepsTest, HumansMakeFootstepsAtFrames1And6) {
  Mobile* walker = spawn(0x100, kHuman);
  Mobile* horse = spawn(0x101, kHorse);
  for (int i = 1; i <= 9; ++i) {
    move(walker, walker->x, walker->y - 1, 0, 0);
    move(horse, horse->x, horse->y - 1, 0, 0);
    // Four updates finish a walking step, so the next move is sent from the new cell and not
    // queued behind the old one.
    for (int f = 0; f < 4; ++f) {
      UpdateMobileStep(walker);
      UpdateMobileStep(horse);
    }
  }
  // 36 updates: the walk cycle is 9 frames long, sound 299 at frame 1, 300 at frame 6.
  std::vector<std::pair<int, Serial>> want;
  // Counters 1, 10, 19 and 28 give sound 299, and 6, 15, 24 and 33 give 300, so the two alternate.
  for (int counter = 1; counter <= 36; ++counter) {
    if (counter % 9 == 1) want.emplace_back(299, 0x100);
    if (counter % 9 == 6) want.emplace_back(300, 0x100);
  }
  EXPECT_EQ(g_footsteps, want);
  g_footsteps.clear();
  g_footstepsEnabled = 0;
  move(walker, walker->x, walker->y - 1, 0, 0);
  for (int f = 0; f < 4; ++f) UpdateMobileStep(walker);
  EXPECT_TRUE(g_footsteps.empty());
}

TEST_F(MobileStepsTest, AMountedHumanGallops) {
  Mobile* rider = spawn(0x100, kHuman);
  Mobile* mount = new Mobile(0x101, kHorse, 0);
  mount->equipOn(rider, kMountLayer);
  // Four running steps of two updates take the counter from 1 to 8. Wrapped to 4, counters 1 and 5
  // fall on frame 1, and 3 and 7 on frame 3.
  for (int i = 0; i < 4; ++i) {
    move(rider, rider->x, rider->y - 1, 0, 0x80);
    for (int f = 0; f < 2; ++f) UpdateMobileStep(rider);
  }
  // Action 24 over 5 frames: frames 1 and 3 of each 4-frame cycle.
  std::vector<int> sounds;
  for (auto& [sound, serial] : g_footsteps) sounds.push_back(sound);
  EXPECT_EQ(sounds, (std::vector<int>{297, 298, 297, 298}));
}

TEST_F(MobileStepsTest, ThePlayersFootstepsFollowItsOwnStepCounter) {
  g_player->graphic = kHuman;
  struct Case {
    int counter;
    bool ran;
    int sound;
  };
  // Counter 10 wraps to frame 1 of the 9-frame cycle and sounds like counter 1. A sound of 0
  // stands for silence.
  const Case cases[] = {{1, false, 299}, {6, false, 300}, {10, true, 299}, {2, false, 0}};
  for (const Case& c : cases) {
    g_footsteps.clear();
    g_stepAnimCounter = c.counter;
    g_lastStepRan = c.ran;
    // For the player the sound is made on being put into a cell, using the two globals set above
    // and not an update of its own step.
    g_player->addToCell();
    const std::vector<std::pair<int, Serial>> want =
        c.sound ? std::vector<std::pair<int, Serial>>{{c.sound, g_player->serial}} : std::vector<std::pair<int, Serial>>{};
    EXPECT_EQ(g_footsteps, want) << c.counter;
  }
  g_footsteps.clear();
  g_player->serverFlags = 0x80;  // hidden: silent
  // Counter 1 made a sound in the table above, so the silence here comes from the hidden flag.
  g_stepAnimCounter = 1;
  g_player->addToCell();
  EXPECT_TRUE(g_footsteps.empty());
}

TEST_F(MobileStepsTest, AReleasedMobileLeavesTheAnimationList) {
  Mobile* m = spawn(0x100);
  m->playAction(9, 5, 0, 1, 0, 0);
  ASSERT_EQ(AnimatedMobileCount(), 1);
  m->release();
  EXPECT_EQ(AnimatedMobileCount(), 0);
  // The action would have ended after 10 ticks, so 20 run well past every point where the ticker
  // would have touched the mobile.
  for (int i = 0; i < 20; ++i) TickAnimations();  // nothing left to step (and nothing freed read)
}

TEST_F(MobileStepsTest, AMovesHueIsKeptAndDrawnThroughTheDisplayRule) {
  Mobile* m = spawn(0x100);
  CreateOrUpdateObject(m->serial, kHuman, 0, 0, m->x, m->y - 1, 0, 0, 5000, 0);
  // Both hue fields are checked after the update has played the move that carried the hue.
  UpdateMobileStep(m);
  EXPECT_EQ(m->hue, 5000);        // as sent
  EXPECT_EQ(m->displayHue, 1);    // an index past the table draws as hue 1
}

TEST_F(MobileStepsTest, TheWorldUpdateAdvancesAnimatedItems) {
  std::map<int, datagen::AnimDataRecord> records;
  datagen::AnimDataRecord fountain;
  fountain.frames = {0, 1, 2};
  fountain.frameCount = 3;
  fountain.interval = 1;
  records[G::kAnimated] = fountain;
  const std::vector<uint8_t> bytes = datagen::EncodeAnimData(records);
  LoadAnimDataFrom(bytes.data(), bytes.size());
  Item* a = groundItem(0x40000100, G::kAnimated, 1, 0);
  Item* b = groundItem(0x40000101, G::kAnimated, 2, 0);
  std::vector<int> increments;
  // The fourth update shows the wrap: with three frames the increment goes 1, 2, 0 and back to 1.
  // Two items of one graphic must stay in step, so having a second one must not advance the first
  // any faster.
  for (int i = 0; i < 4; ++i) {
    UpdateWorldObjects();
    increments.push_back(a->increment);
    EXPECT_EQ(b->increment, a->increment);
  }
  EXPECT_EQ(increments, (std::vector<int>{1, 2, 0, 1}));
  // The animation table is global, so it is dropped here to keep this record out of later tests.
  FreeAnimData();
}

}  // namespace
