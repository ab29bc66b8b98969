/*
 * Checks the tile animation table and the walk that re-places animated objects as their frames
 * change. Records are encoded, loaded from memory or from a file, and then read back through
 * GetAnimEntry or driven tick by tick: IsTileAnimationDue tells whether a graphic moves on, and
 * AdvanceTileAnimation moves its frame and returns that frame's offset. The current frame is kept
 * per graphic, not per object, which keeps objects of one graphic in step. The table is global, so
 * the fixture frees it after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/validity.h"
#include "datagen/anim_data.h"
#include "datagen/dataset.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/anim_data.h"

namespace {

using datagen::AnimDataRecord;

// An animated item as the ticker sees it, logging its re-placements.
struct FakeItem : TaggedObject {
  FakeItem(uint32_t g, std::vector<std::string>* log, const char* name) : graphic(g), log(log), name(name) {}
  bool isHidden() const { return hidden; }
  // Logs the offset held at the moment of the call, which lets a test see that the item leaves its
  // cell before the offset changes and returns after.
  void removeFromCell() { log->push_back(std::string("out ") + name + " " + std::to_string(increment)); }
  void addToCell() { log->push_back(std::string("in ") + name + " " + std::to_string(increment)); }

  uint32_t graphic;
  int8_t increment = 0;
  bool hidden = false;
  FakeItem* next = nullptr;
  std::vector<std::string>* log;
  const char* name;
};

struct FakeAccess {
  FakeItem* next(FakeItem* item) const { return item->next; }
  uint32_t graphic(FakeItem* item) const { return item->graphic; }
  void setIncrement(FakeItem* item, int8_t offset) const { item->increment = offset; }
};

// The encoded bytes are gone when this returns, so the table must hold its own copy of what it
// needs.
void Load(const std::map<int, AnimDataRecord>& records) {
  const std::vector<uint8_t> bytes = datagen::EncodeAnimData(records);
  LoadAnimDataFrom(bytes.data(), bytes.size());
}

// The ticks 1..count at which the graphic moves on, with the frame index after each.
std::vector<std::pair<int, int>> RunTicks(uint32_t graphic, int count) {
  std::vector<std::pair<int, int>> steps;
  for (int i = 0; i < count; ++i) {
    const int32_t tick = NextTileAnimationTick();
    if (!IsTileAnimationDue(graphic, tick)) continue;
    AdvanceTileAnimation(graphic, tick);
    steps.emplace_back(tick, GetAnimEntry(graphic)->current);
  }
  return steps;
}

class AnimDataTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeAnimData(); }
};

TEST_F(AnimDataTest, TheFileIsReadThroughTheFileLayer) {
  testsupport::TempDir dir;
  std::map<int, AnimDataRecord> records;
  records[0] = AnimDataRecord{{0, 1}, 0, 2, 4, 0};
  records[9] = AnimDataRecord{{5, -3, 7}, 1, 3, 2, 1};  // second group, after its header
  records[16383] = AnimDataRecord{{-1, -2}, 0, 2, 6, 3};
  ASSERT_TRUE(datagen::WriteFile(dir.path(), "animdata.mul", datagen::EncodeAnimData(records)));
  testsupport::UseBaseDirectory(dir.path());
  LoadAnimData();
  const AnimEntry* e = GetAnimEntry(9);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->frames[0], 5);
  EXPECT_EQ(e->frames[1], -3);
  EXPECT_EQ(e->frames[2], 7);
  EXPECT_EQ(e->current, 1);
  EXPECT_EQ(e->frameCount, 3);
  EXPECT_EQ(e->interval, 2);
  EXPECT_EQ(e->startDelay, 1);
  EXPECT_EQ(GetAnimEntry(16383)->frames[1], -2);
  EXPECT_EQ(GetAnimEntry(16383)->startDelay, 3);
  EXPECT_EQ(GetAnimEntry(1)->interval, 0);  // present in the file: not animated
}

TEST_F(AnimDataTest, WithoutTheFileEveryGraphicStepsEveryEightTicksWithOffsetZero) {
  testsupport::TempDir dir;
  testsupport::UseBaseDirectory(dir.path());
  LoadAnimData();
  const AnimEntry* e = GetAnimEntry(1234);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->interval, 8);
  EXPECT_EQ(e->frameCount, 0);
  const auto steps = RunTicks(1234, 24);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{8, 0}, {16, 0}, {24, 0}}));
  EXPECT_EQ(AdvanceTileAnimation(1234, 25), 0);
}

TEST_F(AnimDataTest, IntervalAndStartDelayGiveThePhase) {
  Load({{3, AnimDataRecord{{0, 1, 2, 3}, 0, 4, 3, 1}}, {4, AnimDataRecord{{0, 1}, 0, 2, 1, 0}},
        {5, AnimDataRecord{{0, 1}, 0, 2, 4, 7}}});
  std::vector<int> ticks3, ticks4, ticks5;
  for (int i = 0; i < 12; ++i) {
    const int32_t t = NextTileAnimationTick();
    if (IsTileAnimationDue(3, t)) ticks3.push_back(t);
    if (IsTileAnimationDue(4, t)) ticks4.push_back(t);
    if (IsTileAnimationDue(5, t)) ticks5.push_back(t);
  }
  // A tick is due when tick plus start delay is a multiple of the interval. Graphic 3 has interval
  // 3 and delay 1, so its first is 2, as 2 + 1 = 3. Graphic 5 has interval 4 and delay 7, so its
  // first is 1, as 1 + 7 = 8: a delay longer than the interval still only shifts the phase.
  EXPECT_EQ(ticks3, (std::vector<int>{2, 5, 8, 11}));
  EXPECT_EQ(ticks4, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(ticks5, (std::vector<int>{1, 5, 9}));
}

TEST_F(AnimDataTest, FrameCyclesWrapAtTheCountAndAtSixtyFourFrames) {
  std::vector<int8_t> many(64);
  for (int i = 0; i < 64; ++i) many[i] = static_cast<int8_t>(i + 1);
  Load({{1, AnimDataRecord{{10, 11, 12, 13}, 0, 4, 1, 0}},
        {2, AnimDataRecord{{10}, 0, 1, 1, 0}},
        {3, AnimDataRecord{many, 0, 200, 1, 0}}});
  std::vector<int> cycle4, cycle1;
  int highest = 0;
  for (int i = 1; i <= 130; ++i) {
    if (i <= 6) cycle4.push_back(AdvanceTileAnimation(1, i));
    if (i <= 3) cycle1.push_back(AdvanceTileAnimation(2, i));
    // The record claims 200 frames but holds 64, so the cycle wraps at 64. The frame moves before
    // its offset is read: step 1 gives frame 1 with offset 2, step 63 gives frame 63 with offset
    // 64, and step 64 gives frame 0 with offset 1. Running to 130 passes the wrap twice.
    const int offset = AdvanceTileAnimation(3, i);
    highest = std::max(highest, offset);
    if (i == 64) {
      EXPECT_EQ(offset, 1);  // back at frame 0 after 63 steps on
    }
  }
  EXPECT_EQ(cycle4, (std::vector<int>{11, 12, 13, 10, 11, 12}));
  EXPECT_EQ(cycle1, (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(highest, 64);
  EXPECT_LT(GetAnimEntry(3)->current, 64);
}

// The start frame is held to the smaller of the count and 64, less one: 200 of 4 becomes 3, and 70
// of 200 becomes 63. A count of 0 gives frame 0 rather than -1.
TEST_F(AnimDataTest, StartFramesAtOrPastTheCountAreClamped) {
  struct Case {
    int graphic;
    uint8_t start, count;
    uint8_t current;
  } cases[] = {{1, 3, 4, 3}, {2, 4, 4, 3}, {3, 200, 4, 3}, {4, 70, 200, 63}, {5, 9, 0, 0}, {6, 0, 0, 0}};
  std::map<int, AnimDataRecord> records;
  for (const Case& c : cases) records[c.graphic] = AnimDataRecord{{1, 2, 3, 4}, c.start, c.count, 1, 0};
  Load(records);
  for (const Case& c : cases) EXPECT_EQ(GetAnimEntry(c.graphic)->current, c.current) << c.graphic;
}

TEST_F(AnimDataTest, GraphicsPastTheTableHaveNoEntry) {
  Load({});
  EXPECT_EQ(GetAnimEntry(16384), nullptr);
  EXPECT_EQ(GetAnimEntry(0xFFFFFFFFu), nullptr);
  EXPECT_FALSE(IsTileAnimationDue(16384, 8));
  EXPECT_EQ(AdvanceTileAnimation(40000, 8), 0);
  FreeAnimData();
  EXPECT_EQ(GetAnimEntry(1), nullptr);  // nor before the table is loaded
}

TEST_F(AnimDataTest, AShortFileLeavesTheRestAtTheDefaults) {
  std::vector<uint8_t> bytes = datagen::EncodeAnimData({{0, AnimDataRecord{{1}, 0, 1, 2, 0}},
                                                         {8, AnimDataRecord{{1}, 0, 1, 3, 0}},
                                                         {9, AnimDataRecord{{1}, 0, 1, 5, 0}}});
  // Group 1 holds its header and record 8 whole, and record 9 cut short.
  bytes.resize(548 + 4 + 68 + 30);
  // The data ends at byte 650. Group 0 takes 4 + 8 * 68 = 548 bytes, the next header and record 8
  // reach 620, and record 9 would need to reach 688. A record cut short is not taken in part:
  // graphic 9 has the default interval 8, not its own 5.
  LoadAnimDataFrom(bytes.data(), bytes.size());
  EXPECT_EQ(GetAnimEntry(0)->interval, 2);
  EXPECT_EQ(GetAnimEntry(8)->interval, 3);
  EXPECT_EQ(GetAnimEntry(9)->interval, 8);
  EXPECT_EQ(GetAnimEntry(9)->frameCount, 0);
  EXPECT_EQ(GetAnimEntry(16383)->interval, 8);
  // Loading nothing does not keep the table as it was: entry 0 goes from interval 2 back to 8.
  LoadAnimDataFrom(nullptr, 0);
  EXPECT_EQ(GetAnimEntry(0)->interval, 8);
}

class AnimatedObjectsTest : public AnimDataTest {
 protected:
  void SetUp() override {
    Load({{100, AnimDataRecord{{0, 5, 9}, 0, 3, 2, 0}}, {200, AnimDataRecord{{0, 1}, 0, 2, 0, 0}}});
  }
  std::vector<std::string> log;
};

TEST_F(AnimatedObjectsTest, ObjectsSharingAGraphicShowOneFrame) {
  FakeItem a(100, &log, "a"), b(100, &log, "b"), still(200, &log, "still");
  a.next = &still;
  still.next = &b;
  std::vector<std::pair<int, int>> shown;
  for (int i = 0; i < 6; ++i) {
    StepAnimatedObjects(&a, NextTileAnimationTick(), FakeAccess{});
    EXPECT_EQ(a.increment, b.increment);
    shown.emplace_back(a.increment, b.increment);
  }
  // Interval 2 makes ticks 2, 4 and 6 due. Reaching b on the same tick must not move the shared
  // frame again, or b would show 9 at tick 2 while a shows 5.
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {5, 5}, {9, 9}, {9, 9}, {0, 0}}));
  EXPECT_EQ(still.increment, 0);  // interval 0: never re-placed
  // Each due step takes the object out with its old offset and puts it back with the new one.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"out a 0", "in a 5", "out b 0", "in b 5"}));
}

TEST_F(AnimatedObjectsTest, AHiddenObjectKeepsItsOffsetUntilItShowsAgain) {
  FakeItem a(100, &log, "a"), hidden(100, &log, "h");
  a.next = &hidden;
  StepAnimatedObjects(&a, NextTileAnimationTick(), FakeAccess{});
  StepAnimatedObjects(&a, NextTileAnimationTick(), FakeAccess{});  // tick 2: both at 5
  hidden.hidden = true;
  for (int i = 0; i < 2; ++i) StepAnimatedObjects(&a, NextTileAnimationTick(), FakeAccess{});  // tick 4
  EXPECT_EQ(a.increment, 9);
  EXPECT_EQ(hidden.increment, 5);
  hidden.hidden = false;
  for (int i = 0; i < 2; ++i) StepAnimatedObjects(&a, NextTileAnimationTick(), FakeAccess{});  // tick 6
  EXPECT_EQ(a.increment, 0);
  // The hidden object goes straight from 5 to 0 and skips 9: the frame belongs to the graphic and
  // moved on without it.
  EXPECT_EQ(hidden.increment, 0);
}

TEST_F(AnimatedObjectsTest, TheWalkStopsAtAnObjectThatIsNoLongerValid) {
  CreateLiveObjectRegistry();
  {
    FakeItem a(100, &log, "a"), gone(100, &log, "gone"), after(100, &log, "after");
    a.next = &gone;
    gone.next = &after;
    g_liveObjectRegistry->remove(&gone);
    StepAnimatedObjects(&a, 2, FakeAccess{});
    EXPECT_EQ(a.increment, 5);
    // The link of an object that is no longer valid must not be followed, so the walk ends here
    // and the object after it keeps offset 0 although it is still registered.
    EXPECT_EQ(gone.increment, 0);
    EXPECT_EQ(after.increment, 0);
    // Put back so that it is registered when it is destroyed; the inner block ends all three
    // objects before the registry is released.
    g_liveObjectRegistry->add(&gone);
  }
  ReleaseLiveObjectRegistry();
}

}  // namespace
