/*
 * Swaps land tile ids and static graphics according to g_season. Winter changes land only, through
 * a full table indexed by id, while seasons 0, 2 and the desolation change statics only, through
 * small hash maps. The tables are built once on first use and then only read; the season and the
 * player's x are read anew on each call, so results obtained earlier do not follow a change.
 */
#include "world/season_graphics.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include "world/player_state.h"
#include "world/world_objects.h"

namespace {

constexpr int kLandIds = 0x4000;
constexpr int kWinter = 3;
constexpr int kDesolation = 4;
constexpr int kEastOfOldLands = 6144;

// The list only refers to its ids and does not own them, so rows belong in constants that live as
// long as the program, like those below.
struct Substitution {
  std::initializer_list<int> from;
  int to;
};

// Winter's land tiles: snow over grass, dirt and furrows.
const Substitution kWinterLand[] = {
    {{196, 197, 198, 199}, 282}, {{206}, 1472}, {{248, 249, 250, 251}, 282}, {{804, 805, 806, 807, 808, 809}, 913},
    {{1521, 1522, 1523, 1524}, 282}, {{1529, 1530, 1531, 1532}, 282}, {{1533, 1534, 1535}, 283},
    {{1536, 1537, 1538}, 283}, {{1539, 1540}, 284},
};

// Rows mapping each graphic to one graphic.
using StaticRows = std::initializer_list<Substitution>;

const StaticRows kSeason0Statics = {
    {{3239}, 3204}, {{3244}, 3142}, {{3245}, 3144}, {{3246, 3253}, 3146}, {{3247}, 3150}, {{3248}, 3149},
    {{3254, 3341, 3348}, 3371}, {{3340}, 3369}, {{3342}, 3262}, {{3343}, 3263}, {{3344}, 3264}, {{3345}, 3207},
    {{3346}, 3128}, {{3347}, 3375},
};
const StaticRows kSeason2Statics = {
    {{3204, 3248}, 6946}, {{3211, 3212, 3213, 3214}, 3270}, {{3230, 3305}, 3391}, {{3239}, 3144}, {{3244}, 6943},
    {{3245}, 6944}, {{3246}, 6945}, {{3247}, 3341}, {{3253}, 3344}, {{3254}, 3371}, {{3271}, 3150}, {{3278}, 3279},
    {{3281}, 3282}, {{3284}, 3285}, {{3291}, 3292}, {{3294}, 3295}, {{3297}, 3298}, {{3300}, 3301}, {{3303}, 3304},
    {{3306}, 3392}, {{3477}, 3479}, {{3481}, 3483},
};
const StaticRows kDesolationStatics = {
    {{3127, 3128, 3143, 3146, 3147, 3149, 3212, 3213, 3219, 3220, 3224, 3231, 3232, 3233, 3234, 3235, 3236, 3248,
      3249, 3250, 3251, 3252, 3255, 3269, 3340, 3341, 3342, 3344, 3346, 3347, 3352, 3353, 3373, 3375},
     7086},
    {{3141, 3144, 3150, 3205, 3239, 3246, 3247, 3253, 3349, 3369}, 7068},
    {{3142, 3145, 3254}, 7069},
    {{3148}, 6934},
    {{3204, 3211}, 7044},
    {{3214, 3225, 3244, 3257, 3258, 3259, 3260, 3261, 3262, 3350}, 7053},
    {{3230}, 4482},
    {{3245}, 6881},
    {{3256}, 7402},
    {{3271}, 6925},
    {{3305}, 3799},
    {{3306}, 3391},
    {{3343}, 6940},
    {{3345, 3348, 3351}, 4651},
    {{3371}, 6933},
    {{7038}, 7732},
};

// The winter table, built on first use: identity but for the rows above, whose n-th id takes the
// n-th of the consecutive ids from the row's first target.
const std::array<int32_t, kLandIds>& WinterLand() {
  static const std::unique_ptr<std::array<int32_t, kLandIds>> table = [] {
    auto t = std::make_unique<std::array<int32_t, kLandIds>>();
    for (int n = 0; n < kLandIds; ++n) (*t)[n] = n;
    for (const Substitution& row : kWinterLand) {
      // The row {196, 197, 198, 199} with target 282 yields 282, 283, 284 and 285, so the order of
      // the ids within a row matters.
      int to = row.to;
      for (int id : row.from) (*t)[id] = to++;
    }
    return t;
  }();
  return *table;
}

using StaticMap = std::unordered_map<int32_t, int32_t>;
// Unlike the land rows, all ids of a row share one target: in season 0 both 3246 and 3253 become
// 3146. Were an id listed twice, emplace would keep the first.
StaticMap Build(const StaticRows& rows) {
  StaticMap map;
  for (const Substitution& row : rows)
    for (int id : row.from) map.emplace(id, row.to);
  return map;
}

int32_t Look(const StaticMap& map, int32_t graphic) {
  const auto found = map.find(graphic);
  return found == map.end() ? graphic : found->second;
}

// Without a player this is false, so GetEffectiveSeason then still reports the desolation.
bool PlayerEastOfOldLands() { return g_player != nullptr && g_player->x >= kEastOfOldLands; }

}  // namespace

int GetEffectiveSeason() { return g_season == kDesolation && PlayerEastOfOldLands() ? 1 : g_season; }

int32_t MapLandTileId(int32_t id) {
  // The range test also guards the array access below.
  if (id < 0 || id >= kLandIds || g_season != kWinter) return id;
  return WinterLand()[id];
}

int32_t MapStaticId(int32_t graphic) {
  static const StaticMap season0 = Build(kSeason0Statics), season2 = Build(kSeason2Statics),
                         desolation = Build(kDesolationStatics);
  switch (g_season) {
    case 0: return Look(season0, graphic);
    case 2: return Look(season2, graphic);
    // Needs a player at x 6143 or less. From 6144 on statics stay unchanged, just as in season 1,
    // which falls to the default.
    case kDesolation: return g_player != nullptr && !PlayerEastOfOldLands() ? Look(desolation, graphic) : graphic;
    default: return graphic;
  }
}
