// A light source that comes, goes or is put on lists the whole box its glow covers for redrawing, so
// that no glow stays behind on the ground and a new one is drawn whole at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include "base/data_files.h"
#include "datagen/installation.h"
#include "datagen/lights.h"
#include "datagen/tiledata.h"
#include "graphics/dirty_rects.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "view/lights.h"
#include "view/view_fixture.h"
#include "world/object_manager.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kLamp = 0x104;
constexpr int kPlayerPx = 1500, kPlayerPy = 1600;
constexpr int kGlowWidth = 120, kGlowHeight = 100;

class LightBoxTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    viewtest::ViewTest::SetUp();
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    datagen::TileDataFile tiles;
    // A light source (0x800000) with light shape 1, 8 x 12 of art.
    tiles.setItem({kLamp, 0x800000, 0, 0, 0, 0, 0, 1, 2, "lamp"});
    std::ofstream(dir.file("tiledata.mul"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tiles.encode().data()), static_cast<std::streamsize>(tiles.encode().size()));
    datagen::LightGrid glow(kGlowHeight, std::vector<uint8_t>(kGlowWidth, 20));
    ASSERT_TRUE(datagen::WriteLightFiles(dir.path(), {{1, glow}}));
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    LoadTileData();
    LoadLightShapeFiles(dir.file("lightidx.mul"), dir.file("light.mul"));
    testsupport::ResetWorldModel();
    ScrollWorldGrid(kPlayerPx, kPlayerPy);
    g_viewOffset = {(kPlayerPx - kPlayerPy + g_facetWidth) * 22 - 320, (kPlayerPx + kPlayerPy) * 22 - 240};
    testsupport::PlacePlayer(kPlayerPx, kPlayerPy, 0);
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    FreeLightShapes();
    CloseDataFiles();
    g_viewOffset = {0, 0};
    viewtest::ViewTest::TearDown();
  }
  static void forgetListed() {
    g_dirtyRectCount = 0;
    g_fullRedrawPending = false;
  }
  // Whether the listed rectangles cover a box as large as the glow. The list keeps its rectangles
  // apart (an overlapping one is split around those already listed), so their areas add up.
  static bool glowListed() {
    const std::vector<Rect> rects = viewtest::ListedRects();
    if (rects.empty()) return false;
    Rect bounds = rects[0];
    long area = 0;
    for (const Rect& r : rects) {
      bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                std::max(bounds.bottom, r.bottom)};
      area += long{r.right - r.left} * (r.bottom - r.top);
    }
    return bounds.right - bounds.left >= kGlowWidth && bounds.bottom - bounds.top >= kGlowHeight &&
           area >= long{kGlowWidth} * kGlowHeight;
  }

  testsupport::TempDir dir;
};

TEST_F(LightBoxTest, TheGlowIsRedrawnWhenALightComesGoesOrIsPutOn) {
  Mobile* holder = nullptr;
  CreateOrUpdateObject(0x200, 0x190, 0, 0, kPlayerPx + 1, kPlayerPy, 0, 0, 0, 0);
  holder = static_cast<Mobile*>(FindItemBySerial(0x200));
  ASSERT_NE(holder, nullptr);
  Item* lamp = AllocItem(0x40000001, kLamp, 0);
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"enters", [&] { lamp->enterWorld(kPlayerPx + 2, kPlayerPy + 1, 0); }},
      {"leaves", [&] { lamp->leaveWorld(); }},
      {"is put on", [&] { lamp->equipOn(holder, 2); }},
      {"is taken off", [&] { lamp->leaveWorld(); }},
  };
  for (const Step& step : steps) {
    forgetListed();
    step.act();
    EXPECT_TRUE(glowListed()) << step.what;
  }
  lamp->release();
}

}  // namespace
