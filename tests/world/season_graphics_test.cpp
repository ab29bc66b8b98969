// The season's graphics: the land tiles winter draws over grass and dirt, and the statics that spring,
// autumn and the desolation show instead of the map's, the desolation only in the old lands.
#include <gtest/gtest.h>

#include "support/world_model.h"
#include "world/player_state.h"
#include "world/season_graphics.h"
#include "world/world_objects.h"

namespace {

// The season and the player are globals that the tests write directly, so the world model is
// rebuilt before each test and the season goes back to 1 afterwards, or a later test would start
// in the last season tried here.
class SeasonTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetWorldModel(); }
  void TearDown() override {
    g_season = 1;
    testsupport::ClearWorldModel();
  }
};

TEST_F(SeasonTest, WinterCoversTheLandAndOtherSeasonsDrawItAsMapped) {
  struct Case {
    int season, id, drawn;
  };
  // Ids -1 and 0x4000 lie just outside the land tile range of 0 to 0x3FFF and must come back
  // unchanged even in winter, as must tile 3, which has no winter picture.
  const Case cases[] = {
      {3, 196, 282}, {3, 199, 285}, {3, 206, 1472}, {3, 809, 918}, {3, 1533, 283}, {3, 1540, 285}, {3, 3, 3},
      {0, 196, 196}, {1, 196, 196}, {2, 196, 196}, {4, 196, 196},
      {3, -1, -1},   {3, 0x4000, 0x4000},
  };
  for (const Case& c : cases) {
    g_season = c.season;
    EXPECT_EQ(MapLandTileId(c.id), c.drawn) << "season " << c.season << " id " << c.id;
  }
}

TEST_F(SeasonTest, StaticsFollowTheSeasonAndTheDesolationStaysInTheOldLands) {
  struct Case {
    int season, playerX, graphic, shown;
  };
  // Columns 6143 and 6144 straddle the border: in season 4 graphic 3244 shows as 7053 at the first
  // and as itself at the second.
  const Case cases[] = {
      {0, 1000, 3244, 3142}, {2, 1000, 3244, 6943}, {4, 6143, 3244, 7053}, {4, 6144, 3244, 3244},
      {1, 1000, 3244, 3244}, {3, 1000, 3244, 3244}, {0, 1000, 3346, 3128},  {2, 1000, 3481, 3483},
      {4, 1000, 3233, 7086}, {4, 1000, 7038, 7732}, {0, 1000, 100, 100},
  };
  for (const Case& c : cases) {
    g_player->x = static_cast<int16_t>(c.playerX);
    g_season = c.season;
    EXPECT_EQ(MapStaticId(c.graphic), c.shown) << "season " << c.season << " x " << c.playerX << " graphic " << c.graphic;
  }
}

TEST_F(SeasonTest, TheDesolationCountsAsSummerEastOfTheOldLands) {
  g_season = 4;
  g_player->x = 6143;
  EXPECT_EQ(GetEffectiveSeason(), 4);
  g_player->x = 6144;
  EXPECT_EQ(GetEffectiveSeason(), 1);
  // Still at 6144, so position matters to season 4 alone.
  g_season = 2;
  EXPECT_EQ(GetEffectiveSeason(), 2);
}

}  // namespace
