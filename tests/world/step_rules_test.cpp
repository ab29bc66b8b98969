// The height rules of a step, over tables of surface entries and stairs.
#include <gtest/gtest.h>

#include <vector>

#include "world/movement.h"
#include "world/step_placement.h"
#include "world/walkability.h"
#include "world/world_objects.h"

namespace {

// One row pairs a mover and the surfaces of the cell it enters with the height the step must give;
// -128 stands for a refused step.
struct HeightCase {
  const char* name;
  int z, low, high;  // the mover and its source range
  std::vector<SurfaceEntry> target;
  int expected;
};

// Takes plain ints so the tables need no casts; the values must fit in 16 bits. The last member
// stays null, so the rules run on heights alone.
SurfaceEntry E(uint16_t kind, int low, int high, int height) {
  return {kind, static_cast<int16_t>(low), static_cast<int16_t>(high), static_cast<int16_t>(height), nullptr};
}

TEST(ChooseStepHeight, Table) {
  const SurfaceEntry land0 = E(7, 0, 0, 0);
  // The order within a target list counts. From z 5 the surfaces at 2 and 8 are both 3 away and
  // the later one, 8, wins. From z 20 the heights 10 and 30 are both 10 away, but they lie in
  // different gaps and the lower gap wins. A ceiling 10 above the land refuses the step, one 16
  // above allows it.
  const HeightCase cases[] = {
      {"flat land", 0, 0, 2, {land0}, 0},
      {"wall", 0, 0, 2, {land0, E(1, 0, 20, 20)}, -128},
      {"table from z 0", 0, 0, 2, {land0, E(3, 0, 6, 6)}, -128},
      {"table from z 4", 4, 0, 6, {land0, E(3, 0, 6, 6)}, 6},
      {"stair reached from below", 0, 0, 2, {E(6, 0, 5, 10)}, 5},
      {"stair with land under it: the nearer height", 0, 0, 2, {land0, E(6, 0, 5, 10)}, 0},
      {"surface out of reach", 0, 0, 2, {E(2, 0, 10, 10)}, -128},
      {"low ceiling", 0, 0, 2, {land0, E(1, 10, 30, 20)}, -128},
      {"room under a ceiling 16 up", 0, 0, 2, {land0, E(1, 16, 30, 14)}, 0},
      {"floor above reached from a stair top", 5, 0, 12, {E(2, 0, 10, 10)}, 10},
      {"tie: the later of equal-distance surfaces", 5, 0, 12, {E(2, 0, 2, 2), E(2, 0, 8, 8)}, 8},
      {"tie across gaps: the lower gap first", 20, 0, 40, {E(3, 0, 10, 10), E(3, 30, 30, 0)}, 10},
  };
  for (const HeightCase& c : cases) {
    std::vector<SurfaceEntry> entries = c.target;
    // ChooseStepHeight writes a closing entry behind the last surface, so the array needs one
    // spare slot, which the count passed below leaves out.
    entries.resize(entries.size() + 1);
    EXPECT_EQ(ChooseStepHeight(entries.data(), static_cast<int>(c.target.size()), c.z, c.low, c.high), c.expected)
        << c.name;
  }
}

TEST(ChooseStepHeight, AFullCellStillTakesItsClosingEntry) {
  std::vector<SurfaceEntry> entries(kSurfaceArraySize);
  for (int i = 0; i < kMaxCellSurfaces; ++i) entries[i] = E(2, 0, 0, 0);
  EXPECT_EQ(ChooseStepHeight(entries.data(), kMaxCellSurfaces, 0, 0, 2), 0);
  // The closing entry starts at 128, one above the highest z a signed byte can hold.
  EXPECT_EQ(entries[kMaxCellSurfaces].lowZ, 128);
}

TEST(StairHeight, Table) {
  struct Case {
    int k, phase0, phase1, phase2;
  };
  // For a height of 10 the middle is 5. Directions 7, 0 and 1 climb from it through 8 to 10,
  // directions 3, 4 and 5 descend through 2 to 0, and 2 and 6 cross sideways and stay at 5. Phase
  // 3 gives the middle again in every direction.
  const Case cases[] = {{0, 5, 8, 10}, {1, 5, 8, 10}, {7, 5, 8, 10}, {3, 5, 2, 0},
                        {4, 5, 2, 0},  {5, 5, 2, 0},  {2, 5, 5, 5},  {6, 5, 5, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetStairHeight(0, 10, 0, c.k, 0), c.phase0) << c.k;
    EXPECT_EQ(GetStairHeight(0, 10, 0, c.k, 1), c.phase1) << c.k;
    EXPECT_EQ(GetStairHeight(0, 10, 0, c.k, 2), c.phase2) << c.k;
    EXPECT_EQ(GetStairHeight(0, 10, 0, c.k, 3), 5) << c.k;
  }
  // The rotation turns the table: R 2 makes direction 2 the rising one.
  EXPECT_EQ(GetStairHeight(4, 10, 2, 2, 2), 14);
  // The top two bits of the flags pick the rotation, but not in counting order: 0, 1, 2 and 3 give
  // 0, 2, 6 and 4.
  EXPECT_EQ(GetStairRotation(0x400), 0);
  EXPECT_EQ(GetStairRotation(0x40000400), 2);
  EXPECT_EQ(GetStairRotation(0x80000400), 6);
  EXPECT_EQ(GetStairRotation(0xC0000400), 4);
}

TEST(StepScrollOffset, Table) {
  // The offset and the frame count are the running client's: a view drawn by a later test in this
  // process would stand shifted by what this table leaves.
  const int32_t frames = g_stepFrames;
  const StepOffset offset = g_stepOffset;
  g_stepFrames = 4;
  struct Case {
    int direction, frame, x, y;
  };
  // Over four frames a diagonal screen move covers 22 pixels on each axis and a straight one 44 on
  // a single axis. Fractions drop toward zero: one frame of direction 0 is 5.5, giving 5 and -5.
  const Case cases[] = {{0, 1, 5, -5},   {0, 2, 11, -11}, {0, 3, 16, -16}, {0, 0, 0, 0},  {1, 2, 22, 0},
                        {2, 3, 16, 16},  {3, 1, 0, 11},   {4, 2, -11, 11}, {5, 3, -33, 0}, {6, 1, -5, -5},
                        {7, 2, 0, -22}};
  for (const Case& c : cases) {
    SetStepScrollOffset(c.direction, c.frame);
    EXPECT_EQ(g_stepOffset.x, c.x) << c.direction << "/" << c.frame;
    EXPECT_EQ(g_stepOffset.y, c.y) << c.direction << "/" << c.frame;
  }
  // The checks above are EXPECTs, which carry on after a failure, so these two lines still put the
  // globals back.
  g_stepFrames = frames;
  g_stepOffset = offset;
}

}  // namespace

namespace {

TEST(LandHeights, StretchedCellsTable) {
  struct Case {
    int8_t c[4];
    int surface, lowest;
    // Odd directions 1, 3, 5 and 7 read corners 1, 2, 3 and 0 directly; even ones halve the sum of
    // the two corners beside them. In the first row direction 2 is (4 + 10) / 2 = 7.
    int edges[8];
  };
  const Case cases[] = {
      // |c1 - c3| = 0 < |c0 - c2| = 10: split false, the c1-c3 diagonal.
      {{0, 4, 10, 4}, 4, 0, {2, 4, 7, 10, 7, 4, 2, 0}},
      // |c1 - c3| = 8 >= |c0 - c2| = 2: split true, the c0-c2 diagonal.
      {{2, 8, 0, 0}, 1, 0, {5, 8, 4, 0, 0, 0, 1, 2}},
      // Negative sums halve toward minus infinity.
      {{-3, 0, 0, 0}, 0, -3, {-2, 0, 0, 0, 0, 0, -2, -3}},
      {{-3, -4, 0, 0}, -2, -4, {-4, -4, -2, 0, 0, 0, -2, -3}},
  };
  for (const Case& c : cases) {
    StretchedLandTile tile;
    tile.initStretched(3, 5, 6, c.c);
    EXPECT_EQ(tile.x, 5);
    // The corners are int8_t, which a stream prints as characters, so they are cast to show
    // numbers.
    EXPECT_EQ(tile.getSurfaceZ(), c.surface) << int(c.c[0]) << " " << int(c.c[1]);
    EXPECT_EQ(tile.getLowestZ(), c.lowest);
    for (int d = 0; d < 8; ++d) EXPECT_EQ(tile.getEdgeZ(d), c.edges[d]) << "direction " << d;
  }
}

TEST(LandHeights, FlatCellsAreTheirZEverywhere) {
  LandTile tile;
  tile.init(3, 1, 2, -7);
  EXPECT_EQ(tile.getSurfaceZ(), -7);
  EXPECT_EQ(tile.getLowestZ(), -7);
  EXPECT_EQ(tile.getEdgeZ(3), -7);
}

}  // namespace
