// Band objects of tall figures: how a figure's lower part is cut into bands placed in front of it,
// and that bands never outlive their owner.
#include <gtest/gtest.h>

#include <vector>

#include "view/picking.h"
#include "view/tiny_world.h"
#include "world/band_objects.h"
#include "world/world_fixture.h"

namespace viewtest {
namespace {

using worldtest::kCreature;
using worldtest::kHuman;

struct BandView {
  int32_t top, bottom;
  int dx, dy;  // its cell, relative to the owner's
};

std::vector<GumpWorldObject*> Bands(const ContainerItem* owner) {
  std::vector<GumpWorldObject*> bands;
  for (GumpWorldObject* b = owner->bands; b != nullptr; b = b->nextAnchor) bands.push_back(b);
  return bands;
}

// The bands oldest first, as placed.
std::vector<BandView> Placed(const ContainerItem* owner) {
  std::vector<BandView> views;
  for (GumpWorldObject* b : Bands(owner)) {
    views.insert(views.begin(), {b->bandTop, b->bandBottom, b->x - owner->x, b->y - owner->y});
  }
  return views;
}

bool InCell(const WorldObject* object, int x, int y) {
  for (const WorldObject* s = g_worldGrid.head(x, y); s != nullptr; s = s->cellNext) {
    if (s == object) return true;
  }
  return false;
}

int CountBandsInGrid() {
  int count = 0;
  for (WorldObject* head : g_worldGrid.heads) {
    for (WorldObject* s = head; s != nullptr; s = s->cellNext) count += s->isGumpAnchor() ? 1 : 0;
  }
  return count;
}

class BandObjectsTest : public TinyWorldTest {
 protected:
  void SetUp() override {
    TinyWorldTest::SetUp();
    loadTiles({});
    placePlayer(0, -5, -5);
  }
  TallMobile* mobile(uint16_t body, int32_t bottom, int dx = 0, int dy = 0) {
    auto* m = new TallMobile(m_nextSerial++, body, 0);
    m->layOut(bottom);
    m->enterWorld(kPlayerX + dx, kPlayerY + dy, 0);
    return m;
  }
  uint32_t m_nextSerial = 0x500;
};

TEST_F(BandObjectsTest, TheFigureBelowItsBaseLineIsCutIntoBandsOf44Rows) {
  struct Case {
    const char* name;
    int32_t below;  // rows of the picture below the base line
    std::vector<BandView> bands;
  };
  const Case cases[] = {
      {"ending at the base line", 0, {}},
      {"ending above it", -10, {}},
      {"one row below", 1, {{kBase, kBase + 1, 1, 1}}},
      {"exactly one band", 44, {{kBase, kBase + 44, 1, 1}}},
      {"100 rows: 44, 44 and 12",
       100,
       {{kBase, kBase + 44, 1, 1}, {kBase + 44, kBase + 88, 2, 2}, {kBase + 88, kBase + 100, 3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TallMobile* m = mobile(kCreature, kBase + c.below);
    const std::vector<BandView> placed = Placed(m);
    ASSERT_EQ(placed.size(), c.bands.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].top, c.bands[i].top);
      EXPECT_EQ(placed[i].bottom, c.bands[i].bottom);
      EXPECT_EQ(placed[i].dx, c.bands[i].dx);
      EXPECT_EQ(placed[i].dy, c.bands[i].dy);
    }
    for (GumpWorldObject* b : Bands(m)) {
      EXPECT_TRUE(InCell(b, b->x, b->y));
      EXPECT_EQ(b->screenRect.left, 100);
      EXPECT_EQ(b->screenRect.right, 140);
      EXPECT_EQ(b->screenRect.top, b->bandTop);
      EXPECT_EQ(b->screenRect.bottom, b->bandBottom);
      EXPECT_EQ(b->columnKey, m->columnKey);
      EXPECT_EQ(b->rowKey, b->x + b->y);
    }
    m->release();
    EXPECT_EQ(CountBandsInGrid(), 0);
  }
}

TEST_F(BandObjectsTest, WhoGetsBands) {
  EXPECT_TRUE(Placed(mobile(kHuman, kBase + 50)).empty());  // a human on foot stays in its cell
  EXPECT_EQ(Placed(mobile(kCreature, kBase + 50, 3, 0)).size(), 2u);
  auto* notLaidOut = new TallMobile(m_nextSerial++, kCreature, 0);  // its picture is not known yet
  notLaidOut->enterWorld(kPlayerX + 30, kPlayerY, 0);
  EXPECT_TRUE(Placed(notLaidOut).empty());

  auto* corpse = new TallCorpse(0x40000700, 0x2006);
  corpse->layOut(kBase + 50);
  corpse->enterWorld(kPlayerX + 6, kPlayerY, 0);
  EXPECT_EQ(Placed(corpse).size(), 2u);
  EXPECT_EQ(corpse->sortZ, 1);

  // A human riding a creature: the tall mounts get a band round the base line first.
  struct Mount {
    uint16_t graphic;
    size_t bands;
  };
  const Mount mounts[] = {{16016, 3}, {16020, 3}, {16024, 3}, {16061, 0} /* body 794 is no creature here */,
                          {16017, 2}, {0x1234, 2} /* stands for body 200 */};
  int column = 10;
  for (const Mount& mt : mounts) {
    auto* rider = new TallMobile(m_nextSerial++, kHuman, 0);
    rider->layOut(kBase + 50);
    auto* mount = new Item();
    mount->graphic = mt.graphic;
    rider->layers[kMountLayer] = mount;
    rider->mounted = 1;
    rider->enterWorld(kPlayerX + column, kPlayerY, 0);
    column += 4;
    const std::vector<BandView> placed = Placed(rider);
    ASSERT_EQ(placed.size(), mt.bands) << mt.graphic;
    if (mt.bands == 3) {
      EXPECT_EQ(placed[0].top, kBase - 22);
      EXPECT_EQ(placed[0].bottom, kBase + 22);
      EXPECT_EQ(placed[0].dx, 1);
      EXPECT_EQ(placed[0].dy, 1);
    }
  }
}

TEST_F(BandObjectsTest, ACellOffsetMovesTheBandsWithTheFigure) {
  auto* m = new TallMobile(m_nextSerial++, kCreature, 0);
  m->layOut(kBase + 10);
  m->cellOffset = 2;
  m->enterWorld(kPlayerX, kPlayerY, 0);
  const std::vector<BandView> placed = Placed(m);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].dx, 3);
  EXPECT_EQ(placed[0].dy, -1);
}

TEST_F(BandObjectsTest, RemovingTheMiddleBandRelinksTheOthers) {
  TallMobile* m = mobile(kCreature, kBase + 100);
  std::vector<GumpWorldObject*> bands = Bands(m);  // newest first
  ASSERT_EQ(bands.size(), 3u);
  bands[1]->release();
  EXPECT_EQ(m->bands, bands[0]);
  EXPECT_EQ(bands[0]->nextAnchor, bands[2]);
  EXPECT_EQ(bands[2]->prevAnchor, bands[0]);
  bands[0]->release();  // the head
  EXPECT_EQ(m->bands, bands[2]);
  EXPECT_EQ(bands[2]->prevAnchor, nullptr);
  EXPECT_EQ(CountBandsInGrid(), 1);
}

TEST_F(BandObjectsTest, BandsAreHiddenWithTheirOwner) {
  TallMobile* m = mobile(kCreature, kBase + 100);
  for (GumpWorldObject* b : Bands(m)) EXPECT_FALSE(b->isHidden());
  g_roofCutoff = 0;  // cuts the figure away
  for (GumpWorldObject* b : Bands(m)) EXPECT_TRUE(b->isHidden());
}

TEST_F(BandObjectsTest, ABandDrawsItsOwnerClippedToItsRows) {
  g_viewOffset = {50, kBase - 100};
  TallMobile* m = mobile(kCreature, kBase + 100);
  std::vector<GumpWorldObject*> bands = Bands(m);
  ASSERT_EQ(bands.size(), 3u);
  bands[1]->draw({0, 0, 640, 480});  // rows kBase + 44 .. kBase + 88
  bands[0]->draw({0, 0, 640, 190});  // rows kBase + 88 .. kBase + 100, cut by the clip
  bands[2]->draw({0, 300, 640, 480});  // its rows lie above the clip: nothing
  ASSERT_EQ(m->draws.size(), 2u);
  EXPECT_EQ(m->draws[0].clip.top, 144);
  EXPECT_EQ(m->draws[0].clip.bottom, 188);
  EXPECT_EQ(m->draws[1].clip.top, 188);
  EXPECT_EQ(m->draws[1].clip.bottom, 190);
  EXPECT_TRUE(m->draws[0].throughAnchor);
  EXPECT_FALSE(g_drawingThroughAnchor);
}

TEST_F(BandObjectsTest, PlacingAgainReplacesTheBands) {
  TallMobile* m = mobile(kCreature, kBase + 100);
  m->addToCell();
  m->moveTo(kPlayerX + 1, kPlayerY, 0);
  EXPECT_EQ(Bands(m).size(), 3u);
  EXPECT_EQ(CountBandsInGrid(), 3);
  EXPECT_TRUE(InCell(m->bands, kPlayerX + 4, kPlayerY + 3));
}

// The owner goes first in every way it can; under the address sanitizer a band that read its owner
// afterwards would be caught.
TEST_F(BandObjectsTest, BandsGoBeforeTheirOwner) {
  {
    TallMobile* m = mobile(kCreature, kBase + 100);
    delete m;
    EXPECT_EQ(CountBandsInGrid(), 0);
  }
  {
    // A purge releases the owner from its cell without a removal: its bands still go with it.
    TallMobile* m = mobile(kCreature, kBase + 100);
    PurgeWorldCell(m->x, m->y);
    FreeDeferredWorldObjects();
    EXPECT_EQ(CountBandsInGrid(), 0);
  }
  {
    // A purge of a band's cell first, then of the owner's.
    TallMobile* m = mobile(kCreature, kBase + 100, 2, 0);
    GumpWorldObject* middle = Bands(m)[1];
    PurgeWorldCell(middle->x, middle->y);
    EXPECT_EQ(Bands(m).size(), 2u);
    PurgeWorldCell(m->x, m->y);
    EXPECT_EQ(CountBandsInGrid(), 0);
  }
  {
    // Inside a walk the owner's memory waits, and so do its bands'.
    WorldWalkGuard guard;
    auto* corpse = new TallCorpse(0x40000800, 0x2006);
    corpse->layOut(kBase + 60);
    corpse->enterWorld(kPlayerX + 8, kPlayerY, 0);
    std::vector<GumpWorldObject*> bands = Bands(corpse);
    ASSERT_EQ(bands.size(), 2u);
    corpse->release();
    EXPECT_FALSE(KZ_IS_VALID(bands[0]));
    EXPECT_FALSE(KZ_IS_VALID(bands[1]));
    EXPECT_EQ(PickObjectAt(0, 0, 0), nullptr);
  }
  EXPECT_EQ(CountBandsInGrid(), 0);
}

TEST_F(BandObjectsTest, AStalePointerIsNeverDirtied) {
  TallMobile* m = mobile(kCreature, kBase);
  // Kept where the compiler cannot follow it: using it after the delete is the point.
  WorldObject* volatile stale = m;
  delete m;
  g_dirtyRectCount = 0;
  InvalidateObjectRect(stale);
  InvalidateObjectRect(reinterpret_cast<WorldObject*>(uintptr_t{0xFEEEFEEE}));
  InvalidateObjectRect(nullptr);
  EXPECT_EQ(g_dirtyRectCount, 0);
}

}  // namespace
}  // namespace viewtest
