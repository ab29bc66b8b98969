// Picking the object under a point: front to back, pixel-exact on the art, through the diamond of
// land; the nearest land cell; the top object of a cell.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "graphics/art_cache.h"
#include "settings/options.h"
#include "view/picking.h"
#include "view/tiny_world.h"
#include "world/band_objects.h"
#include "world/walkability.h"

namespace viewtest {
namespace {

constexpr uint16_t kHoled = 500;   // 8 x 8, one transparent pixel at (1, 1)
constexpr uint16_t kSolid = 501;   // 8 x 8, opaque
constexpr uint16_t kSmall = 502;   // 4 x 4, opaque, stackable: shows as a pile
constexpr uint16_t kNoArt = 503;   // no art: hit through the diamond
constexpr uint16_t kInvisible = 1;  // never drawn, never hit
constexpr uint16_t kFleshGraphic = 6941;  // a flesh graphic
constexpr int kCensoredArt = 8487;

// The scene lies at world pixels from (200, 150); the view starts at (100, 50), so the scene's
// origin is game-window pixel (100, 100).
constexpr int kOriginX = 200, kOriginY = 150;

datagen::AsciiArt Square(int size, int holeX = -1, int holeY = -1) {
  datagen::AsciiArt art;
  art.legend = {{'#', 0x7C00}};
  for (int y = 0; y < size; ++y) {
    std::string row(size, '#');
    if (y == holeY) row[holeX] = '.';
    art.rows.push_back(row);
  }
  return art;
}

class PickingTest : public TinyWorldTest {
 protected:
  void SetUp() override {
    TinyWorldTest::SetUp();
    loadTiles({{kHoled, 0}, {kSolid, 0}, {kSmall, kTileStackable}, {kNoArt, 0}, {kInvisible, 0}, {kFleshGraphic, 0}});
    m_art[0x4000 + kHoled] = datagen::EncodeRleArt(Square(8, 1, 1));
    m_art[0x4000 + kSolid] = datagen::EncodeRleArt(Square(8));
    m_art[0x4000 + kSmall] = datagen::EncodeRleArt(Square(4));
    m_art[0x4000 + kInvisible] = datagen::EncodeRleArt(Square(8));
    m_art[0x4000 + kCensoredArt] = datagen::EncodeRleArt(Square(2));
    m_art[0x4000 + kFleshGraphic] = datagen::EncodeRleArt(Square(8));
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      auto found = m_art.find(entry);
      if (file != ArtFile::Art || found == m_art.end()) return nullptr;
      length = static_cast<uint32_t>(found->second.size());
      extra = 0;
      return found->second.data();
    });
    GetArtCache().clear();
    g_viewOffset = {100, 50};
  }
  void TearDown() override {
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    g_optCensorFlesh = 0;
    TinyWorldTest::TearDown();
  }
  // Places an object and gives it the rectangle at (left, top) of the scene.
  static void at(WorldObject* o, int left, int top, int width, int height) {
    o->screenRect = {kOriginX + left, kOriginY + top, kOriginX + left + width, kOriginY + top + height};
  }
  StaticItem* item(uint16_t graphic, int dx, int dy, int left, int top, int size = 8, int z = 0) {
    StaticItem* s = addStatic(graphic, dx, dy, z);
    at(s, left, top, size, size);
    return s;
  }
  LandTile* land(int dx, int dy, int left, int top) {
    LandTile* l = addLand(dx, dy, 0);
    at(l, left, top, 44, 44);
    return l;
  }
  static WorldObject* pick(int u, int v, int ignoreLand = 0) {
    return PickObjectAt(kOriginX + u - 100, kOriginY + v - 50, ignoreLand);
  }

  std::map<uint32_t, std::vector<uint8_t>> m_art;
};

struct Scene {
  LandTile* ground;
  StaticItem* far;    // behind the ground's top-left corner
  StaticItem* back;   // on the ground's cell
  StaticItem* front;  // one cell in front, overlapping back
  StaticItem* pile;
};

TEST_F(PickingTest, TheFrontMostOpaquePixelAnswers) {
  struct Case {
    const char* name;
    int u, v;
    int ignoreLand;
    std::function<void(Scene&)> change;
    const char* expected;  // "ground", "far", "back", "front", "pile" or "none"
  };
  const Case cases[] = {
      {"the front item over the back one", 16, 16, 0, nullptr, "front"},
      {"the front item's transparent pixel shows the back one", 15, 15, 0, nullptr, "back"},
      {"the back item where the front one is not", 11, 11, 0, nullptr, "back"},
      {"land inside its diamond", 30, 22, 0, nullptr, "ground"},
      {"ignoring land", 30, 22, 1, nullptr, "none"},
      {"the diamond's corner falls through", 2, 2, 0, nullptr, "far"},
      {"the diamond's corner with nothing behind", 42, 2, 0, nullptr, "none"},
      {"right and bottom edges are outside", 22, 18, 0, nullptr, "ground"},
      {"a pile's first copy", 31, 31, 0, nullptr, "pile"},
      {"a pile's second copy", 38, 38, 0, nullptr, "pile"},
      {"between a pile's copies", 35, 30, 0, nullptr, "ground"},
      {"draw flag 8 is not picked", 16, 16, 0, [](Scene& s) { s.front->extraDrawFlags = 8; }, "back"},
      {"draw flag 4 is not picked", 16, 16, 0, [](Scene& s) { s.front->extraDrawFlags = 4; }, "back"},
      {"draw flags 4 and 8 together are picked", 16, 16, 0, [](Scene& s) { s.front->extraDrawFlags = 0xC; }, "front"},
      {"draw flag 8 beside another bit is picked", 16, 16, 0, [](Scene& s) { s.front->extraDrawFlags = 0x28; },
       "front"},
      {"land graphic 2 is not picked", 30, 22, 0, [](Scene& s) { s.ground->graphic = 2; }, "none"},
      {"a hidden item is not picked", 16, 16, 0,
       [](Scene& s) {
         s.front->moveTo(s.front->x, s.front->y, 5);
         s.front->screenRect = {kOriginX + 14, kOriginY + 14, kOriginX + 22, kOriginY + 22};
         g_roofCutoff = 5;
       },
       "back"},
      {"an invisible graphic is not picked", 16, 16, 0, [](Scene& s) { s.front->graphic = kInvisible; }, "back"},
      {"an item without art is hit through its diamond", 16, 16, 0,
       [](Scene& s) {
         s.front->graphic = s.front->displayGraphic = kNoArt;
         s.front->screenRect = {kOriginX, kOriginY, kOriginX + 44, kOriginY + 44};
       },
       "front"},
      {"an item without art misses outside its diamond", 3, 3, 0,
       [](Scene& s) {
         s.front->graphic = s.front->displayGraphic = kNoArt;
         s.front->screenRect = {kOriginX, kOriginY, kOriginX + 44, kOriginY + 44};
       },
       "far"},
      {"censored flesh answers with the censoring art", 16, 16, 0,
       [](Scene& s) {
         s.front->graphic = s.front->displayGraphic = kFleshGraphic;
         g_optCensorFlesh = 1;
       },
       "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ResetWorldModel();
    ScrollWorldGrid(kPlayerX, kPlayerY);
    g_roofCutoff = kNoRoofCut;
    g_optCensorFlesh = 0;
    Scene s;
    s.ground = land(0, 0, 0, 0);
    s.far = item(kSolid, -1, -1, 0, 0, 6);
    s.back = item(kSolid, 0, 0, 10, 10);
    s.front = item(kHoled, 1, 1, 14, 14);
    s.pile = item(kSmall, 1, 0, 30, 30, 9);
    s.pile->amount = 3;
    if (c.change) c.change(s);
    const std::map<std::string, WorldObject*> names = {
        {"ground", s.ground}, {"far", s.far}, {"back", s.back}, {"front", s.front}, {"pile", s.pile}, {"none", nullptr}};
    EXPECT_EQ(pick(c.u, c.v, c.ignoreLand), names.at(c.expected));
  }
}

// A thousand pieces of one cell, all over the same pixels at scrambled heights: the click answers with
// the piece drawn in front, the highest one; once it goes, the next highest.
TEST_F(PickingTest, AThousandPiecesInOneCellAnswerWithTheFrontOne) {
  StaticItem* top = nullptr;
  StaticItem* second = nullptr;
  for (int i = 0; i < 1000; ++i) {
    const int z = i == 500 ? 100 : i == 700 ? 99 : (i * 37) % 90;
    StaticItem* s = item(kSolid, 0, 0, 10, 10, 8, z);
    if (i == 500) top = s;
    if (i == 700) second = s;
  }
  EXPECT_EQ(pick(12, 12), top);
  top->release();
  EXPECT_EQ(pick(12, 12), second);
}

TEST_F(PickingTest, StaticsUnderTheCircleOfTransparencyAreSkipped) {
  placePlayer(0, 5, 5);
  StaticItem* back = item(kSolid, 0, 0, 10, 10);
  StaticItem* wall = item(kSolid, 1, 1, 10, 10, 8, 10);  // its top lies more than 5 above the player
  EXPECT_EQ(pick(12, 12), wall);
  g_useCircleTrans = 1;
  TransparencyCircle::setRadius(20);
  TransparencyCircle::setCentre(112, 112);  // the scene's (12, 12) in the game window
  EXPECT_EQ(pick(12, 12), back);
  wall->moveTo(wall->x, wall->y, 0);  // level with the player: drawn whole, picked
  at(wall, 10, 10, 8, 8);
  EXPECT_EQ(pick(12, 12), wall);
}

// Figures without frames (no animation data here) and band objects let the click through to what
// lies behind; figures with frames answer through their pixels (FigureTest).
TEST_F(PickingTest, FiguresWithoutFramesAndBandsLetTheClickThrough) {
  StaticItem* back = item(kSolid, 0, 0, 10, 10);
  auto* corpse = new Corpse(0x40000100, 0x2006);
  corpse->enterWorld(kPlayerX + 1, kPlayerY + 1, 0);
  at(corpse, 0, 0, 40, 40);
  auto* mobile = new Mobile(0x300, 400, 0);
  mobile->enterWorld(kPlayerX + 2, kPlayerY + 2, 0);
  at(mobile, 0, 0, 40, 40);
  EXPECT_EQ(pick(12, 12), back);
  auto* band = new GumpWorldObject(kPlayerX + 3, kPlayerY + 3, kOriginY, kOriginY + 44, corpse);
  InsertIntoCellAt(band, band->x, band->y);
  band->screenRect = {kOriginX, kOriginY, kOriginX + 40, kOriginY + 44};
  EXPECT_EQ(pick(12, 12), back);
}

TEST_F(PickingTest, TheNearestLandCellAndItsMapPosition) {
  LandTile* left = land(0, 0, 0, 0);
  LandTile* right = land(1, 0, 22, 0);  // later in the drawing order
  struct Case {
    int u, v;
    WorldObject* expected;
  };
  const Case cases[] = {{30, 22, left}, {36, 22, right}, {33, 22, right} /* a tie: the front-most */,
                        {5, 40, left} /* outside its diamond still counts */, {70, 22, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(PickNearestObject(kOriginX + c.u - 100, kOriginY + c.v - 50), c.expected) << c.u << "," << c.v;
  }
  int mapX = 0, mapY = 0;
  GetMapPositionAt(kOriginX + 36 - 100, kOriginY + 22 - 50, mapX, mapY);
  EXPECT_EQ(mapX, kPlayerX + 1);
  EXPECT_EQ(mapY, kPlayerY);
  GetMapPositionAt(kOriginX + 70 - 100, kOriginY + 22 - 50, mapX, mapY);
  EXPECT_EQ(mapX, -1);
  EXPECT_EQ(mapY, -1);
}

TEST_F(PickingTest, TheTopObjectOfACellPrefersAMultisRoofUnderASurface) {
  loadTiles({{kSolid, 0}, {600, kTileRoof}, {601, 0x200}});
  const int column = kPlayerX & 63, row = kPlayerY & 63;
  EXPECT_EQ(GetTopObjectInCell(column, row), nullptr);
  LandTile* ground = addLand(0, 0, 0);
  EXPECT_EQ(GetTopObjectInCell(column, row), ground);
  StaticItem* roof = addStatic(600, 0, 0, 20);
  StaticItem* surface = addStatic(601, 0, 0, 21);
  EXPECT_EQ(GetTopObjectInCell(column, row), surface);  // a roof outside a multi
  roof->markMultiComponent();
  EXPECT_EQ(GetTopObjectInCell(column, row), roof);
  StaticItem* top = addStatic(kSolid, 0, 0, 30);
  EXPECT_EQ(GetTopObjectInCell(column, row), top);
}

}  // namespace
}  // namespace viewtest
