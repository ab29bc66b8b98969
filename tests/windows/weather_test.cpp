// The weather on the screen: seeded, stepped rain and snow read back from the captured frame, the
// particle counts the server's messages ask for, fading, storms, and particles closed by others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "base/tick.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "view/view_fixture.h"
#include "windows/weather.h"

namespace {

constexpr uint16_t kRainPicture[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E, 0x01A5};
constexpr uint16_t kSnowPicture[9] = {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF, 0x7FFF, 0x001E, 0x7FFF, 0x001E};
constexpr uint16_t kBackground = 0x1234;

std::vector<WeatherParticleGump*> Particles() {
  std::vector<WeatherParticleGump*> found;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
    if (std::string(g->typeName()) == "weather particle") found.push_back(static_cast<WeatherParticleGump*>(g));
  return found;
}

int MissileCount() {
  int n = 0;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) n += g->isMissileGump();
  return n;
}

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewtest::ResetView();
    auto presenter = std::make_unique<platform::CapturePresenter>();
    capture = presenter.get();
    SetPresenter(std::move(presenter));
    KzSrand(7);
    g_optFilterWeather = 0;
    InitWeather();
    // The flake art 6001 exists only when a test gives it.
    datagen::AsciiArt flake;
    flake.legend = {{'#', 0x7C00}};
    flake.rows = {"###", "###", "###"};
    m_flake = datagen::GumpArtRecord(flake);
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump || (entry != 6000 && entry != 6001) || !flakeArt) return nullptr;
      length = static_cast<uint32_t>(m_flake.bytes->size());
      extra = m_flake.extra;
      return m_flake.bytes->data();
    });
    GetArtCache().clear();
  }
  void TearDown() override {
    DeleteWeatherGumps();
    DestroyAllGumps();
    InitWeather();
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    SetPresenter(nullptr);
    viewtest::ResetView();
  }
  // The game window over a plain background with the gumps on it.
  void frame() {
    viewtest::PaintGameWindow([](int, int) { return kBackground; });
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
  }
  bool showsPicture(int x, int y, const uint16_t (&picture)[9]) const {
    for (int i = 0; i < 9; ++i)
      if (capture->pixel(x + i % 3, y + i / 3) != picture[i]) return false;
    return true;
  }
  void updates(int n) {
    for (int i = 0; i < n; ++i) UpdateWeather();
  }

  platform::CapturePresenter* capture = nullptr;
  datagen::IndexedRecord m_flake;
  bool flakeArt = false;
};

TEST_F(WeatherTest, RainStartsWith23DropsThenMovesOnePerUpdateTowardTheCount) {
  struct Row {
    uint8_t type, count;
    size_t atOnce, afterTenUpdates;
  };
  const Row rows[] = {
      {0, 30, 23, 30},  // rain: 23 at once, then one more per update
      {0, 5, 23, 13},   // and one fewer per update
      {1, 200, 70, 70}, // a fierce storm: the count at once, at most 70
      {1, 3, 3, 3},
  };
  for (const Row& r : rows) {
    HandleWeather(r.type, r.count, 0);
    EXPECT_EQ(Particles().size(), r.atOnce) << int(r.type) << " " << int(r.count);
    updates(10);
    EXPECT_EQ(Particles().size(), r.afterTenUpdates) << int(r.type) << " " << int(r.count);
    HandleWeather(255, 0, 0);
    EXPECT_TRUE(Particles().empty());
  }
}

TEST_F(WeatherTest, ADropFallsSixteenLeftAndDownAndStartsAgainWhenItLeaves) {
  HandleWeather(1, 1, 0);
  ASSERT_EQ(Particles().size(), 1u);
  WeatherParticleGump* drop = Particles()[0];
  drop->x = 100;
  drop->y = 100;
  drop->life = 5;
  frame();
  EXPECT_TRUE(showsPicture(100, 100, kRainPicture));
  UpdateWeather();
  frame();
  EXPECT_TRUE(showsPicture(84, 116, kRainPicture));
  EXPECT_EQ(capture->pixel(100, 100), kBackground);
  // Past the left edge it starts again somewhere in the window, with a new life.
  drop->x = 10;
  UpdateWeather();
  EXPECT_GE(drop->x, 0);
  EXPECT_LT(drop->x, 640);
  EXPECT_GE(drop->life, 10);
  EXPECT_LT(drop->life, 20);
  frame();
  EXPECT_TRUE(showsPicture(drop->x, drop->y, kRainPicture) || drop->x > 637 || drop->y > 477);
}

TEST_F(WeatherTest, ParticlesFollowTheViewsScroll) {
  HandleWeather(1, 1, 0);
  WeatherParticleGump* drop = Particles()[0];
  drop->x = 200;
  drop->y = 150;
  ScrollWeatherParticles(-44, 22);
  frame();
  EXPECT_TRUE(showsPicture(156, 172, kRainPicture));
}

TEST_F(WeatherTest, SnowNeedsItsArtAndRedrawsItsFlakeFromIt) {
  HandleWeather(2, 10, 0);
  EXPECT_TRUE(Particles().empty());
  HandleWeather(255, 0, 0);
  flakeArt = true;
  GetArtCache().clear();
  HandleWeather(2, 10, 0);
  ASSERT_EQ(Particles().size(), 10u);
  WeatherParticleGump* flake = Particles()[0];
  flake->x = 300;
  flake->y = 200;
  frame();
  EXPECT_TRUE(showsPicture(300, 200, kSnowPicture));
  // A flake that starts again is drawn from art 6000.
  flake->life = 1;
  UpdateWeather();
  frame();
  const uint16_t red[9] = {0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00};
  EXPECT_TRUE(showsPicture(flake->x, flake->y, red) || flake->x > 637 || flake->y > 477);
}

TEST_F(WeatherTest, StrengthFourEndsAfterTwoFades) {
  HandleWeather(1, 4, 0);
  updates(721);
  EXPECT_EQ(Particles().size(), 4u);
  UpdateWeather();  // the 722nd: the second fade uses the strength up
  UpdateWeather();
  EXPECT_TRUE(Particles().empty());
  // A new message restarts the fade counter.
  HandleWeather(1, 4, 0);
  updates(360);
  HandleWeather(1, 4, 0);
  updates(721);
  EXPECT_EQ(Particles().size(), 4u);
}

TEST_F(WeatherTest, StormsAndTheFilter) {
  // A storm brewing shows no particles; during rain it strikes lightning.
  HandleWeather(3, 20, 0);
  EXPECT_TRUE(Particles().empty());
  EXPECT_EQ(MissileCount(), 0);
  HandleWeather(1, 2, 0);
  HandleWeather(3, 20, 0);
  EXPECT_EQ(Particles().size(), 2u);
  EXPECT_EQ(MissileCount(), 1);
  // Filtered, a message changes nothing, not even the fade: strength 2 ends at the first fade,
  // 361 updates after the last message taken.
  updates(300);
  g_optFilterWeather = 1;
  HandleWeather(255, 0, 0);
  HandleWeather(1, 2, 0);
  g_optFilterWeather = 0;
  updates(60);
  EXPECT_FALSE(Particles().empty());
  updates(2);
  EXPECT_TRUE(Particles().empty());
}

TEST_F(WeatherTest, ParticlesClosedByOthersLeaveTheirSlotsOnce) {
  HandleWeather(0, 23, 0);
  ASSERT_EQ(Particles().size(), 23u);
  // Everything closed at once: the table forgets them, and a gump made afterwards is not taken for one.
  DestroyAllGumps();
  Gump* other = new Gump(0, 0, 10, 10);
  AddGump(other, nullptr);
  updates(3);
  EXPECT_TRUE(IsValidObject(other, __FILE__, __LINE__));
  EXPECT_EQ(Particles().size(), 3u);
  // Fewer left than the strength: a lower count deletes only what there is.
  HandleWeather(0, 0, 0);
  EXPECT_TRUE(Particles().empty());
  EXPECT_TRUE(IsValidObject(other, __FILE__, __LINE__));
  HandleWeather(0, 40, 0);
  EXPECT_EQ(Particles().size(), 40u);
}

TEST_F(WeatherTest, PlacingThePlayerClearsTheWeather) {
  HandleWeather(0, 23, 0);
  ClearWeatherParticles();
  EXPECT_TRUE(Particles().empty());
  HandleWeather(0, 23, 0);  // a new start, as with no weather
  EXPECT_EQ(Particles().size(), 23u);
}

}  // namespace
