// The world grid: the order of a cell's list, removal, scrolling and purges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/validity.h"
#include "graphics/dirty_rects.h"
#include "view/view_fixture.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_object.h"

namespace {

struct CellKind {
  bool land = false, object = true, dynamic = false, flat = false, anchor = false, player = false;
};

class TestObject : public WorldObject {
 public:
  TestObject(const char* n, int cx, int cy, int cz, CellKind k, std::vector<const char*>* log = nullptr)
      : name(n), kind(k), released(log) {
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(cy);
    z = static_cast<int16_t>(cz);
  }
  void release() override {
    if (released) released->push_back(name);
    WorldObject::release();
  }
  bool isLand() const override { return kind.land; }
  bool isObject() const override { return kind.object && !kind.land; }
  bool isDynamic() const override { return kind.dynamic || kind.land; }
  bool isFlatMultiPart() const override { return kind.flat; }
  bool isGumpAnchor() const override { return kind.anchor; }
  bool isPlayer() const override { return kind.player; }
  const char* name;
  CellKind kind;
  std::vector<const char*>* released;
};

class WorldGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLiveObjectRegistry();
    ClearWorldGrid();
  }
  void TearDown() override {
    for (int row = 0; row < 64; ++row) {
      for (int column = 0; column < 64; ++column) {
        while (WorldObject* o = g_worldGrid.head(column, row)) {
          o->removeFromCell();
          delete o;
        }
      }
    }
  }
  static std::vector<const char*> Cell(int x, int y) {
    std::vector<const char*> names;
    for (WorldObject* o = g_worldGrid.head(x, y); o != nullptr; o = o->cellNext) {
      names.push_back(static_cast<TestObject*>(o)->name);
    }
    return names;
  }
  static TestObject* Add(const char* name, int x, int y, int z, CellKind kind = {},
                         std::vector<const char*>* log = nullptr) {
    auto* o = new TestObject(name, x, y, z, kind, log);
    o->addToCell();
    return o;
  }
  using Names = std::vector<const char*>;
  static bool Same(const Names& a, const Names& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::string(a[i]) != b[i]) return false;
    }
    return true;
  }
};

TEST_F(WorldGridTest, LandComesFirstAmongEqualKeysWhateverTheOrder) {
  Add("item", 5, 5, 0);
  Add("land", 5, 5, 0, {.land = true});
  Add("low", 5, 5, -3);
  Add("high", 5, 5, 9);
  EXPECT_TRUE(Same(Cell(5, 5), {"low", "land", "item", "high"}));
}

TEST_F(WorldGridTest, LaterItemsGoAfterAndFlatOnesBeforeThoseOfTheirKey) {
  Add("first", 7, 7, 4);
  Add("second", 7, 7, 4);
  Add("flat", 7, 7, 4, {.flat = true});
  EXPECT_TRUE(Same(Cell(7, 7), {"flat", "first", "second"}));
}

TEST_F(WorldGridTest, ABandObjectTakesTheKeyOfTheLandItMeets) {
  Add("land", 9, 9, 10, {.land = true});
  Add("item", 9, 9, 12);
  TestObject* band = Add("band", 9, 9, 50, {.anchor = true});
  EXPECT_TRUE(Same(Cell(9, 9), {"band", "land", "item"}));
  EXPECT_EQ(band->sortZ, 10);
}

// A cell without land files a band object at its end whatever its key, so the list is out of key
// order there; what arrives next still goes where the walk from the head stops: before the first
// higher object, or past the band when nothing is higher. The same in a cell of a few objects and in
// one of a hundred more.
TEST_F(WorldGridTest, ObjectsArrivingAfterABandFiledOutOfOrderGoWhereTheWalkStops) {
  for (int fillers : {0, 100}) {
    SCOPED_TRACE(fillers);
    const int x = 6 + fillers / 100;
    for (int i = 0; i < fillers; ++i) Add("filler", x, 6, 5 + i % 6);
    Add("five", x, 6, 5);
    Add("ten", x, 6, 10);
    Add("band", x, 6, 3, {.anchor = true});
    Add("four", x, 6, 4);
    Add("twelve", x, 6, 12);
    Names named;
    for (const char* name : Cell(x, 6)) {
      if (std::string(name) != "filler") named.push_back(name);
    }
    EXPECT_TRUE(Same(named, {"four", "five", "ten", "band", "twelve"}));
    EXPECT_EQ(Cell(x, 6).size(), fillers + 5u);
  }
}

// A house of a thousand pieces in one cell, inserted in a scrambled order of heights, flat and
// standing pieces mixed, some taken out again: the cell is drawn back to front as the keys say, each
// height's flat pieces first (the latest in front of the earlier), then its standing ones in order.
TEST_F(WorldGridTest, AThousandPiecesInOneCellKeepTheDrawOrder) {
  struct Piece {
    int z;
    bool flat;
    int order;
    TestObject* object;
  };
  std::vector<Piece> pieces;
  std::vector<std::string> names(1000);
  for (int i = 0; i < 1000; ++i) {
    // Runs of equal heights, as a floor is sent, broken by pieces of other floors.
    const int z = (i / 40) % 2 == 0 ? (i / 80) * 20 % 60 : (i * 7) % 60;
    const bool flat = (i % 3) == 0;
    names[i] = std::to_string(i);
    pieces.push_back({z, flat, i, Add(names[i].c_str(), 30, 30, z, {.flat = flat})});
  }
  // Every seventh piece leaves and comes back at the end of the order.
  for (int i = 0; i < 1000; i += 7) {
    pieces[i].object->removeFromCell();
    pieces[i].object->addToCell();
    pieces[i].order = 1000 + i;
  }
  std::vector<Piece> expected = pieces;
  std::stable_sort(expected.begin(), expected.end(), [](const Piece& a, const Piece& b) {
    if (a.z != b.z) return a.z < b.z;
    if (a.flat != b.flat) return a.flat;
    return a.flat ? a.order > b.order : a.order < b.order;
  });
  Names order;
  for (const Piece& p : expected) order.push_back(p.object->name);
  EXPECT_TRUE(Same(Cell(30, 30), order));
  // Walking back from the last piece meets the same pieces.
  size_t count = 0;
  WorldObject* last = g_worldGrid.head(30, 30);
  while (last && last->cellNext) last = last->cellNext;
  for (WorldObject* o = last; o; o = o->cellPrev) ++count;
  EXPECT_EQ(count, 1000u);
}

TEST_F(WorldGridTest, KeysOfAnInsertedObject) {
  TestObject* o = Add("o", 10, 3, 0);
  EXPECT_EQ(o->rowKey, 13);
  EXPECT_EQ(o->columnKey, 7 + g_facetWidth);  // x - y plus the facet's width
  EXPECT_TRUE(o->inCell);
  EXPECT_FALSE(o->screenRect.isEmpty());
}

TEST_F(WorldGridTest, AnObjectThatMovedWithoutLeavingItsCellIsStillUnlinked) {
  TestObject* o = Add("o", 12, 12, 0);
  Add("other", 12, 12, 1);
  o->x = 40;  // moved behind the grid's back
  o->removeFromCell();
  EXPECT_TRUE(Same(Cell(12, 12), {"other"}));
  EXPECT_FALSE(o->inCell);
  delete o;
}

TEST_F(WorldGridTest, SortedInsertionGoesAfterEveryKeyNotLarger) {
  Add("land", 3, 4, 5, {.land = true});
  Add("item", 3, 4, 6);
  auto* mobile = new TestObject("mobile", 3, 4, 5, {});
  mobile->sortZ = 5;
  int column = 3, row = 4;
  InsertIntoCellSorted(mobile, column, row);
  EXPECT_TRUE(Same(Cell(3, 4), {"land", "mobile", "item"}));
}

TEST_F(WorldGridTest, PurgingACellReleasesLandAndDynamicObjectsAndKeepsStaticsAndThePlayer) {
  std::vector<const char*> released;
  Add("land", 20, 20, 0, {.land = true}, &released);
  Add("static", 20, 20, 1, {}, &released);
  Add("item", 20, 20, 2, {.dynamic = true}, &released);
  Add("player", 20, 20, 3, {.dynamic = true, .player = true}, &released);
  PurgeWorldCell(20, 20);
  EXPECT_TRUE(Same(released, {"land", "item"}));
  EXPECT_TRUE(Same(Cell(20, 20), {"static", "player"}));
}

TEST_F(WorldGridTest, ScrollingPurgesTheColumnsThatLeave) {
  ScrollWorldGrid(132, 132);  // corner 100, 100
  std::vector<const char*> released;
  for (int x = 100; x < 164; ++x) {
    TestObject* o = Add("land", x, 110, 0, {.land = true}, &released);
    (void)o;
  }
  ScrollWorldGrid(135, 132);
  EXPECT_EQ(released.size(), 3u);
  EXPECT_EQ(g_worldGrid.cornerX, 103);
  EXPECT_EQ(g_worldGrid.head(100, 110), nullptr);
  EXPECT_NE(g_worldGrid.head(103, 110), nullptr);
  ScrollWorldGrid(135, 132);  // the same corner: nothing
  EXPECT_EQ(released.size(), 3u);
  ScrollWorldGrid(135 + 64, 132);
  EXPECT_EQ(released.size(), 64u);
}

TEST_F(WorldGridTest, ClearingACellReleasesItsLandOnly) {
  std::vector<const char*> released;
  Add("land", 30, 30, 0, {.land = true}, &released);
  Add("item", 30, 30, 1, {.dynamic = true}, &released);
  ClearGridCell(30, 30);
  EXPECT_TRUE(Same(released, {"land"}));
  EXPECT_TRUE(Same(Cell(30, 30), {"item"}));
}

TEST_F(WorldGridTest, TheDrawOrderVisitsTheViewDiamondBackToFront) {
  BuildDrawOrderTable();
  auto indexOf = [](int column, int row) {
    for (int i = 0; i < kDrawOrderCount; ++i) {
      if (g_drawOrderTable[i] == row * 64 + column) return i;
    }
    return -1;
  };
  // The first cell is the far end of the first diagonal, the last the near end of the last one.
  EXPECT_EQ(g_drawOrderTable[0], 30 * 64 + 1);
  EXPECT_EQ(g_drawOrderTable[kDrawOrderCount - 1], 34 * 64 + 63);
  // Behind before in front: a lower column + row first, then on one diagonal the lower column.
  EXPECT_LT(indexOf(32, 31), indexOf(31, 33));
  EXPECT_LT(indexOf(31, 33), indexOf(32, 32));
  EXPECT_LT(indexOf(32, 32), indexOf(33, 32));
  struct Outside {
    int column, row;
  };
  // Outside the diamond: too far back, too far in front, too far left or right.
  for (const Outside& o : {Outside{15, 15}, Outside{49, 49}, Outside{10, 40}, Outside{50, 20}}) {
    EXPECT_EQ(indexOf(o.column, o.row), -1) << o.column << "," << o.row;
  }
  for (const Outside& o : {Outside{1, 30}, Outside{30, 1}, Outside{63, 34}, Outside{34, 63}}) {
    EXPECT_NE(indexOf(o.column, o.row), -1) << o.column << "," << o.row;
  }
}

TEST_F(WorldGridTest, TheDrawOrderCellsFollowTheGridCorner) {
  BuildDrawOrderTable();
  ScrollWorldGrid(1000 + 32, 2000 + 32);  // corner 1000, 2000
  TestObject* o = Add("o", 1000 + 1, 2000 + 30, 0);
  EXPECT_EQ(DrawOrderCellHead(0), o);
}

TEST_F(WorldGridTest, PlacingAndRemovingDirtiesTheRectangleInGameWindowPixels) {
  viewtest::ResetView();
  TestObject* o = Add("o", 5, 5, 0);
  o->removeFromCell();
  g_viewOffset = {o->screenRect.left - 100, o->screenRect.top - 50};
  g_dirtyRectCount = 0;
  o->addToCell();
  const Rect expected{100, 50, 100 + 44, 50 + 44};
  ASSERT_EQ(g_dirtyRectCount, 1);
  EXPECT_EQ(g_dirtyRects[0], expected);
  g_dirtyRectCount = 0;
  o->removeFromCell();
  ASSERT_EQ(g_dirtyRectCount, 1);
  EXPECT_EQ(g_dirtyRects[0], expected);
  g_viewOffset = {0, 0};
  viewtest::ResetView();
}

}  // namespace
