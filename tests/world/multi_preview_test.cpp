// The placement preview: the shape loaded from a multi or an object list, its ghosts placed for one
// frame on the cursor cell's top surface and all released after it.
#include <set>
#include <tuple>

#include "base/def_tables.h"
#include "datagen/dataset.h"
#include "support/multi_data.h"
#include "world/body_conversion.h"
#include "view/targeting.h"
#include "world/multi_preview.h"
#include "world/top_surface.h"
#include "world_fixture.h"

namespace {

using worldtest::kPlayerX;
using worldtest::kPlayerY;

using Ghost = std::tuple<int, int, int, uint16_t, uint16_t>;  // x, y, z, graphic, hue

class MultiPreviewTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), datagen::SampleMultis());
    ASSERT_TRUE(data->ok);
    saved = g_multiPreview;
    g_multiPreview = &preview;
  }
  void TearDown() override {
    ReleasePreviewObjects();
    preview.clear();
    g_multiPreview = saved;
    data.reset();
    WorldTest::TearDown();
  }
  // The ghosts in the world list as they stand, and whether each is in its cell.
  static std::multiset<Ghost> ghosts() {
    std::multiset<Ghost> found;
    for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
      if (!s->isPreview()) continue;
      found.insert({s->x, s->y, s->z, s->graphic, s->displayHue});
      EXPECT_TRUE(s->inCell);
      EXPECT_EQ(static_cast<PreviewStaticItem*>(s)->translucent, 1);
    }
    return found;
  }
  static bool anyGhostLeft() {
    if (g_previewObjectList.head != nullptr) return true;
    for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
      if (s->isPreview()) return true;
    }
    return false;
  }

  MultiPreview preview;
  MultiPreview* saved = nullptr;
  std::unique_ptr<testsupport::OpenedMultiData> data;
};

TEST_F(MultiPreviewTest, OffsetsAreSubtractedAndEveryRecordBecomesAGhost) {
  const std::vector<datagen::MultiRecordEntry>& hut = *datagen::SampleMultis()[datagen::kHutMulti];
  ASSERT_TRUE(preview.loadMulti(datagen::kHutMulti, 2, 0, 0));
  ASSERT_EQ(preview.components()->size(), hut.size());
  EXPECT_EQ((*preview.components())[0].dx, hut[0].x - 2);
  ASSERT_TRUE(preview.loadMulti(datagen::kHutMulti, 0xFFFF, 0, 1));  // -1 in 16-bit arithmetic
  EXPECT_EQ((*preview.components())[0].dx, hut[0].x + 1);
  EXPECT_EQ((*preview.components())[0].dz, hut[0].z - 1);
  // Records the multi itself does not show are ghosted all the same.
  const std::vector<datagen::MultiRecordEntry>& hidden = *datagen::SampleMultis()[datagen::kHiddenMulti];
  ASSERT_TRUE(preview.loadMulti(datagen::kHiddenMulti, 0, 0, 0));
  EXPECT_EQ(preview.components()->size(), hidden.size());
  // An id without data keeps what was loaded.
  EXPECT_FALSE(preview.loadMulti(datagen::kEmptyMulti, 0, 0, 0));
  EXPECT_EQ(preview.components()->size(), hidden.size());
}

TEST_F(MultiPreviewTest, AFrameStandsTheGhostsOnTheCursorCellsTopSurfaceThenNoneRemain) {
  const uint32_t entries[3][5] = {{0x0E75, 0, 102, 50, 10}, {0x0E76, 33, 100, 52, 12}, {0x40E77, 0, 100, 50, 10}};
  ASSERT_TRUE(preview.loadObjectList(3, entries, 100, 50, 10));
  groundItem(0x40000700, datagen::kHutFloor, 2, 0);  // something to stand on at the cursor's cell
  const int cx = kPlayerX + 2, cy = kPlayerY;
  const int top = GetTopSurfaceZ(cx, cy);
  for (int frame = 0; frame < 2; ++frame) {
    preview.draw(cx, cy);
    EXPECT_EQ(ghosts(), (std::multiset<Ghost>{{cx + 2, cy, top, 0x0E75, 0},
                                               {cx, cy + 2, top + 2, 0x0E76, 33},
                                               {cx, cy, top, 0x0E77, 0}}))
        << frame;
    ReleasePreviewObjects();
    EXPECT_FALSE(anyGhostLeft()) << frame;
  }
}

// A ghost shows the hue it is given, even for a graphic that "art.def" gives a hue of its own.
TEST_F(MultiPreviewTest, AGhostTakesTheHueItIsGiven) {
  ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), "art.def", "16389 {16390} 77\n"));
  InstallDefTableHooks();
  LoadDefTables();
  ASSERT_NE(g_artDefs, nullptr);
  groundItem(0x40000700, datagen::kHutFloor, 2, 0);
  const int cx = kPlayerX + 2, cy = kPlayerY;
  const int top = GetTopSurfaceZ(cx, cy);
  for (uint32_t hue : {0u, 38u}) {
    SCOPED_TRACE(hue);
    const uint32_t entries[1][5] = {{5, hue, 0, 0, 0}};
    ASSERT_TRUE(preview.loadObjectList(1, entries, 0, 0, 0));
    preview.draw(cx, cy);
    EXPECT_EQ(ghosts(), (std::multiset<Ghost>{{cx, cy, top, 5, static_cast<uint16_t>(hue)}}));
    ReleasePreviewObjects();
  }
  FreeDefTables();
}

TEST_F(MultiPreviewTest, EmptyListsReplacingCancellingAndHues) {
  EXPECT_FALSE(IsMultiPreviewActive());
  preview.setHue(38);  // nothing loaded: nothing happens
  preview.cancel();
  EXPECT_FALSE(preview.loaded());
  ASSERT_TRUE(preview.loadObjectList(0, nullptr, 0, 0, 0));
  EXPECT_TRUE(IsMultiPreviewActive());  // loaded though empty: idle actions stay away
  preview.draw(kPlayerX, kPlayerY);
  EXPECT_FALSE(anyGhostLeft());
  ASSERT_TRUE(preview.loadMulti(datagen::kTowerMulti, 0, 0, 0));
  preview.setHue(38);
  for (const PreviewComponent& c : *preview.components()) EXPECT_EQ(c.hue, 38);
  preview.draw(kPlayerX + 3, kPlayerY);
  EXPECT_TRUE(anyGhostLeft());
  CancelTargeting();  // ends the preview and takes the ghosts away
  EXPECT_FALSE(IsMultiPreviewActive());
  EXPECT_FALSE(anyGhostLeft());
  EXPECT_EQ(preview.currentZ, 0);
}

}  // namespace
