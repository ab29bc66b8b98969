// The slider groups of the custom profession keep their sums.
#include <gtest/gtest.h>

#include "login/slider_group.h"

namespace {

constexpr int kThumb = 16;

// Each slider lists its id, value, minimum and maximum. The three start values must add up to the
// group's total, 100 here and 80 for Stats.
SliderGroup Skills(int a, int b, int c) {
  return SliderGroup(100, 12, {{4, a, 0, 50}, {5, b, 0, 50}, {6, c, 0, 50}}, kThumb);
}
SliderGroup Stats(int a, int b, int c) {
  return SliderGroup(80, 11, {{1, a, 10, 60}, {2, b, 10, 60}, {3, c, 10, 60}}, kThumb);
}

std::vector<int> Values(const SliderGroup& g) {
  std::vector<int> out;
  for (const GroupSlider& s : g.sliders()) out.push_back(s.value);
  return out;
}

TEST(SliderGroup, MovesKeepTheSum) {
  struct Case {
    const char* name;
    bool stats;
    int start[3];
    int moved;
    int value;
    std::vector<int> expected;
  };
  // The other two sliders share the change equally until one meets a limit, then the last one
  // takes the rest. Moving slider 2 from 30 to 60 asks 15 of each, but slider 1 can give only 10
  // before its minimum, so slider 3 gives 20. An odd 25 splits into 12 and 13.
  const Case cases[] = {
      {"skill to 0", false, {50, 50, 0}, 4, 0, {0, 50, 50}},
      {"skill to 20: the second cannot pass 50", false, {50, 50, 0}, 4, 20, {20, 50, 30}},
      {"third skill up", false, {50, 50, 0}, 6, 30, {35, 35, 30}},
      {"odd excess: the first other takes the smaller half", false, {50, 50, 0}, 6, 25, {38, 37, 25}},
      {"strength to 20", true, {60, 10, 10}, 1, 20, {20, 30, 30}},
      {"strength back to 60", true, {20, 30, 30}, 1, 60, {60, 10, 10}},
      {"dexterity up: the others stop at 10", true, {20, 30, 30}, 2, 60, {10, 60, 10}},
      {"dexterity below its minimum", true, {60, 10, 10}, 2, 0, {60, 10, 10}},
      {"intelligence up", true, {60, 10, 10}, 3, 40, {30, 10, 40}},
  };
  for (const Case& c : cases) {
    SliderGroup g = c.stats ? Stats(c.start[0], c.start[1], c.start[2]) : Skills(c.start[0], c.start[1], c.start[2]);
    g.notify(c.moved, c.value);
    EXPECT_EQ(Values(g), c.expected) << c.name;
    int sum = 0;
    for (int v : Values(g)) sum += v;
    EXPECT_EQ(sum, g.total()) << c.name;
    EXPECT_EQ(g.lastChanged(), c.moved) << c.name;
  }
}

TEST(SliderGroup, DexterityNeverFallsBelowTen) {
  SliderGroup g = Stats(60, 10, 10);
  // Moves build on each other, from 60 down to 11 in steps of 7, so limits are checked on values
  // left by earlier moves.
  for (int value = 60; value >= 10; value -= 7) {
    g.notify(1, value);
    for (const GroupSlider& s : g.sliders()) EXPECT_GE(s.value, 10) << value;
  }
}

TEST(SliderGroup, ThumbsFollowTheValues) {
  EXPECT_EQ(SliderThumbX(0, 50, kThumb), 0);
  EXPECT_EQ(SliderThumbX(50, 50, kThumb), 80);
  EXPECT_EQ(SliderThumbX(25, 50, kThumb), 40);
  // The position is measured from zero, not from the slider's minimum: 10 of 60 over 80 pixels of
  // travel is 13.3, cut to 13. A maximum of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(SliderThumbX(10, 60, kThumb), 13);
  EXPECT_EQ(SliderThumbX(5, 0, kThumb), 0);
  SliderGroup g = Skills(50, 50, 0);
  g.notify(4, 20);
  EXPECT_EQ(g.slider(4)->thumbX, SliderThumbX(20, 50, kThumb));
  EXPECT_EQ(g.slider(5)->thumbX, 80);
  EXPECT_EQ(g.slider(6)->thumbX, SliderThumbX(30, 50, kThumb));
}

// Id 9 is not in the group, so even lastChanged() keeps its initial 0.
TEST(SliderGroup, AnUnknownSliderChangesNothing) {
  SliderGroup g = Skills(50, 50, 0);
  g.notify(9, 0);
  EXPECT_EQ(Values(g), (std::vector<int>{50, 50, 0}));
  EXPECT_EQ(g.lastChanged(), 0);
}

}  // namespace
