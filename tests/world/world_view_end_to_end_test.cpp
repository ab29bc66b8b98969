// The world view end to end: the client logs in to the loopback server, enters the world in the
// generated area, and the frame it presents shows the land, the statics and the items around the
// player where the view puts them; a click on a static there names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "base/data_files.h"
#include "base/tick.h"
#include "datagen/dataset.h"
#include "datagen/effect_art.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "datagen/terrain_area.h"
#include "graphics/hues.h"
#include "graphics/palette.h"
#include "graphics/unicode_fonts.h"
#include "l10n/language.h"
#include "login/login_fixture.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/driven_clock.h"
#include "support/screen_text.h"
#include "text/journal.h"
#include "view/picking.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "shell/frame.h"
#include "support/login_server.h"
#include "view/lights.h"
#include "view/view_fixture.h"
#include "windows/world_view_gump.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

namespace area = datagen::area;

struct Colour {
  int r, g, b;
};
Colour Split(uint16_t p) { return {p >> 10 & 31, p >> 5 & 31, p & 31}; }

// The parameter: whether the server follows the world entry with the player's update 0x20.
class WorldViewEndToEndTest : public LoginTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
    BuildCacheFileName();
    OpenDataFiles();
    SetDiffCounts(0, 1, 1);
    LoadDiffLists();
    LoadTileData();
    LoadHues();
    LoadLightShapes();
    BuildGreyTable();
    ClearWorldGrid();
    InitTerrain();
    InitPathfinding();
    g_playerSerial = 1;
    CreatePlayerMobile();
    viewtest::ResetView();
    auto presenter = std::make_unique<platform::CapturePresenter>();
    capture = presenter.get();
    SetPresenter(std::move(presenter));
    CreateWorldViewGump();
    ASSERT_TRUE(server.listening());
    server.playerUpdateAfterEntry = GetParam();
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = server.loginPort();
    AddLoginServerEntry(g_loginServers, entry);
  }
  void TearDown() override {
    FreePathNodes();
    ClearMovementState();
    ReleaseAllWorldObjects();
    PurgeWorldGrid();
    DestroyPlayerMobile();
    FreeTileData();
    ClearWorldGrid();
    FreeLightShapes();
    SetDiffCounts(0, 0, 0);
    LoadDiffLists();
    CloseDataFiles();
    LoginTest::TearDown();
    SetPresenter(nullptr);
    g_viewOffset = {0, 0};
    viewtest::ResetView();
  }

  // Logs in and draws one full frame: once the view is placed on the player when the server sends the
  // player's update, at once after the login-complete message when it does not.
  void enterAndDraw() {
    const bool drawn = PlayIntoWorld(
        server,
        [&] {
          if (server.playerUpdateAfterEntry && g_viewOffset.x == 0) return false;
          if (beforeDraw) beforeDraw();
          InvalidateScreen();
          RenderFrame();
          return true;
        },
        40000);
    ASSERT_TRUE(drawn);
  }
  Colour at(int x, int y) const { return Split(capture->pixel(x, y)); }

  testsupport::LoginFlowServer server;
  platform::CapturePresenter* capture = nullptr;
  std::function<void()> beforeDraw;  // once in the world, before the frame is drawn
};

TEST_P(WorldViewEndToEndTest, TheFrameShowsTheLandStaticsAndItemsAroundThePlayer) {
  ASSERT_NO_FATAL_FAILURE(enterAndDraw());
  // The player stands at z 5 in the middle of the 640 x 480 window: the grass of its cell has its
  // left corner at (297, 237).
  const Colour grass = at(319, 258);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);
  // The pool's water, eight cells west and three north: its diamond's middle at (209, 17), under the
  // menubar; its lower half shows below it, at (209, 32).
  const Colour water = at(209, 32);
  EXPECT_GT(water.b, water.g);
  EXPECT_GT(water.g, water.r);
  // The backpack on the ground one cell south: a brown block over columns 287..306, rows 260..281.
  const Colour bag = at(292, 272);
  EXPECT_GT(bag.r, bag.g);
  EXPECT_GT(bag.g, bag.b);
  // The building's north-west corner wall, three cells south-east: grey stone.
  const Colour wall = at(305, 340);
  EXPECT_GT(wall.r, 4);
  EXPECT_LE(std::abs(wall.r - wall.g), 1);
  EXPECT_LE(std::abs(wall.g - wall.b), 1);
  // Nothing is left unlit black in the middle of the view.
  EXPECT_NE(capture->pixel(320, 240), 0);
}

TEST_P(WorldViewEndToEndTest, ThePlayersFigureStandsInItsCell) {
  ASSERT_NO_FATAL_FAILURE(enterAndDraw());
  // The player's anchor lies at (320, 237): its red torso fills rows 209..222 around column 320,
  // its blue legs the rows below, both shaded by the light but still of their hue.
  for (int y : {210, 216, 221}) {
    const Colour torso = at(320, y);
    EXPECT_GT(torso.r, torso.g + 5) << y;
    EXPECT_GT(torso.r, torso.b + 5) << y;
  }
  int blue = 0;
  for (int x = 310; x < 330; ++x) {
    const Colour c = at(x, 228);
    blue += c.b > c.r + 5 && c.b > c.g + 5;
  }
  EXPECT_EQ(blue, 6);  // two legs of three columns
}

// An effect standing two cells east and two north of the player is drawn in its art's red over the
// land there.
TEST_P(WorldViewEndToEndTest, AnEffectIsDrawnWhereItStands) {
  using E = datagen::EffectGraphics;
  auto redIn = [this](int left, int top, int right, int bottom) {
    int red = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const Colour c = at(x, y);
        red += c.r > c.g + 5 && c.r > c.b + 5;
      }
    return red;
  };
  beforeDraw = [] {
    const uint32_t place = static_cast<uint16_t>(g_player->x + 2) | uint32_t{static_cast<uint16_t>(g_player->y - 2)} << 16;
    ASSERT_NE(MissileGump::fixedAt(place, g_player->z, E::kStrip, 0, 10, false), nullptr);
  };
  ASSERT_NO_FATAL_FAILURE(enterAndDraw());
  // The 16 x 16 picture less its white mark, shaded by the light but still red, at (399..414,
  // 244..259), and no red anywhere else around it.
  EXPECT_EQ(redIn(399, 244, 415, 260), 16 * 16 - 9);
  EXPECT_EQ(redIn(340, 180, 480, 300), 16 * 16 - 9);
  CloseMissileGumps();
  FreeDeadGumps();
}

// A click on the building's wall, as the player's hand makes it (a press and a release through the
// window, the double-click time passing on the mouse tick), shows the wall's localised name over it
// and keeps "You see: " and the name in the journal.
TEST_P(WorldViewEndToEndTest, AClickOnTheBuildingsWallShowsItsNameOverItAndInTheJournal) {
  enterAndDraw();
  LoadUnicodeFonts();
  ShutdownLanguage();  // the names are this data set's, whatever an earlier test loaded
  // A point of the game window where the building's wall is drawn, near its north-west corner.
  int wallX = -1, wallY = -1;
  for (int y = 300; y < 380 && wallX < 0; ++y) {
    for (int x = 280; x < 340; ++x) {
      const WorldObject* o = PickObjectAt(x, y, 1);
      if (o != nullptr && !o->isDynamic() && static_cast<const StaticItem*>(o)->graphic == area::kWall) {
        wallX = x, wallY = y;
        break;
      }
    }
  }
  ASSERT_GE(wallX, 0) << "the wall is drawn near (305, 340)";
  g_getTickCount = testsupport::FakeTick;
  platform::SetDoubleClickTimeMs(500);
  int pointer[2] = {wallX, wallY};
  platform::OverrideMouseClientPosition(pointer);
  platform::PostWindowMessage({platform::Msg::LButtonDown, 0, 0, wallX, wallY});
  platform::PostWindowMessage({platform::Msg::LButtonUp, 0, 0, wallX, wallY});
  EXPECT_FALSE(DispatchWindowMessages().has_value());
  testsupport::g_now += 600;  // no second press: the click is single
  UpdateHover();
  UpdateGumps();

  ASSERT_GT(JournalCount(), 0);
  const JournalEntry* line = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
  EXPECT_EQ(line->wide, u"You see: stone wall");
  const HueEntry* hue = LookupHueNumber(995);
  ASSERT_NE(hue, nullptr);
  testsupport::PresentedScreen screen;
  screen.take();
  const testsupport::TextPicture name = testsupport::UnicodeTextPicture(g_optBarkFontNumber, u"stone wall", hue->colors[30]);
  EXPECT_TRUE(screen.showsWhole(name, Rect{wallX - 120, std::max(wallY - 200, 0), wallX + 120, wallY}));

  platform::OverrideMouseClientPosition(nullptr);
  platform::ClearWindowMessages();
  InitTickSource();
  FreeUnicodeFonts();
  ShutdownLanguage();
}

INSTANTIATE_TEST_SUITE_P(Server, WorldViewEndToEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithPlayerUpdate") : std::string("WithoutPlayerUpdate");
                         });

}  // namespace
