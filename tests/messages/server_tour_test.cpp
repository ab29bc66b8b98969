// The tour of server messages end to end: the client logs in to the loopback server, which plays the
// tour once the world is entered; the client answers each step as a server sees it and shows what the
// tour opens.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "base/data_files.h"
#include "datagen/dataset.h"
#include "datagen/terrain_area.h"
#include "graphics/fonts.h"
#include "login/login_fixture.h"
#include "messages/status_messages.h"
#include "shell/main_window.h"
#include "support/login_server.h"
#include "support/world_messages.h"
#include "windows/paperdoll_gump.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/path_following.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

using S = testsupport::WorldScene;
using Tour = testsupport::ServerTour;

class ServerTourTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
    BuildCacheFileName();
    OpenDataFiles();
    InitFonts();  // the texts the tour puts over the player and in the sign
    SetDiffCounts(0, 1, 1);
    LoadDiffLists();
    LoadTileData();
    ClearWorldGrid();
    InitTerrain();
    InitPathfinding();
    g_playerSerial = 1;
    CreatePlayerMobile();
    ASSERT_TRUE(server.listening());
    server.tour = &tour;
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = server.loginPort();
    AddLoginServerEntry(g_loginServers, entry);
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    FreePathNodes();
    ClearMovementState();
    ReleaseAllWorldObjects();
    PurgeWorldGrid();
    DestroyPlayerMobile();
    FreeTileData();
    ClearWorldGrid();
    SetDiffCounts(0, 0, 0);
    LoadDiffLists();
    FreeFonts();
    CloseDataFiles();
    LoginTest::TearDown();
  }

  static bool SignShown() {
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
      if (g->isSignGump() && g->artId == Tour::kSignArt) return true;
    return false;
  }

  // Logs in and steps the client (network, path follower, movement) at every server wait; Escape is
  // pressed once the target cursor is up, as a player would, and the client leaves once it shows the
  // tour's last windows.
  void play() {
    bool escaped = false;
    const bool done = PlayIntoWorld(
        server,
        [&] {
          StepPathFollowing();
          MovementTick();
          if (tour.step() == Tour::Step::Target && g_targeting && !escaped) {
            escaped = true;
            targetingBeforeEscape = true;
            HandleKeyChar(27);
          }
          return tour.step() == Tour::Step::Done && FindPaperdollOf(S::kMobile) != nullptr && SignShown() &&
                 g_walkQueue.length == 0;
        },
        40000);
    EXPECT_TRUE(done) << "the tour did not finish:\n" << server.log;
  }

  // The client messages of one id, in order.
  std::vector<testsupport::Bytes> receivedOf(uint8_t id) const {
    std::vector<testsupport::Bytes> out;
    for (const auto& m : server.received)
      if (!m.empty() && m[0] == id) out.push_back(m);
    return out;
  }

  testsupport::LoginFlowServer server;
  Tour tour;
  bool targetingBeforeEscape = false;
};

TEST_F(ServerTourTest, TheClientAnswersEachStepAndShowsTheLastWindows) {
  play();
  ASSERT_EQ(tour.step(), Tour::Step::Done) << server.log;

  // The version answer carries the queried value and the client's version text.
  const auto versions = receivedOf(0xBE);
  ASSERT_EQ(versions.size(), 1u);
  const std::string text = GetClientVersionString();
  testsupport::Bytes expected{0xBE, 0, static_cast<uint8_t>(7 + text.size() + 1), 0x4B, 0x5A, 0x7E, 0x01};
  expected.insert(expected.end(), text.begin(), text.end());
  expected.push_back(0);
  EXPECT_EQ(versions[0], expected);

  // The feature flags 0x8003 are kept as 0x0003 in a 2-byte "entitled.def" in the base directory.
  std::ifstream file(m_dir.path() + "/entitled.def", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, (std::vector<char>{0x03, 0x00}));

  // The ordered walk: a turn north, then steps north until beside the ordered cell, and the server's
  // step onto it; then the walk back: a turn south and steps south until beside the entry cell, and
  // the server's step onto that. Client and server agree that the player stands where he entered.
  const auto walks = receivedOf(0x02);
  size_t north = 0;
  while (north < walks.size() && (walks[north][1] & 7) == 0) ++north;
  EXPECT_GE(north, 2u) << "a turn north and a step";
  EXPECT_GE(walks.size() - north, 2u) << "a turn south and a step";
  for (size_t i = north; i < walks.size(); ++i) EXPECT_EQ(walks[i][1] & 7, 4) << "the walk back faces south";
  EXPECT_EQ(server.walk.x, S::kX);
  EXPECT_EQ(server.walk.y, S::kY);
  EXPECT_EQ(g_player->x, S::kX);
  EXPECT_EQ(g_player->y, S::kY);
  EXPECT_EQ(g_player->z, S::kZ) << "at the height of the entry";
  EXPECT_NE(server.log.find("tour: walk ended at 1500, 1597, beside the ordered cell"), std::string::npos) << server.log;
  EXPECT_NE(server.log.find("tour: walk back ended at 1500, 1599, beside the entry cell"), std::string::npos)
      << server.log;

  // Escape under the harmful cursor cancels with the stored cursor id and flags.
  EXPECT_TRUE(targetingBeforeEscape);
  EXPECT_FALSE(g_targeting);
  const auto targets = receivedOf(0x6C);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0], (testsupport::Bytes{0x6C, 0, 0x00, 0xC0, 0xFF, 0xEE, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0, 0, 0, 0}));

  // The last steps: the player's light, the mobile's action, its paperdoll, the status and the sign.
  EXPECT_EQ(g_player->personalLight, Tour::kLightLevel);
  Item* found = FindItemBySerial(S::kMobile);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(static_cast<Mobile*>(found)->action, Tour::kAction);
  PaperdollGump* paperdoll = FindPaperdollOf(S::kMobile);
  ASSERT_NE(paperdoll, nullptr);
  EXPECT_EQ(g_lastMobileStatus.hits, 70);
  EXPECT_EQ(g_lastMobileStatus.strength, 45);
  EXPECT_TRUE(SignShown());
}

}  // namespace

namespace {

using testsupport::Bytes;

// The tour brought to its walk: the query sent and answered with the value and a version text.
std::vector<Bytes> ToWalk(Tour& tour, std::string& log) {
  tour.afterEntry(log);
  return tour.answer(testsupport::VariableMessage(0xBE, {0x4B, 0x5A, 0x7E, 0x01, '7', '.', '0', 0}), log);
}

TEST(ServerTourSteps, TheVersionAnswerBringsTheFlagsAndTheWalkOrders) {
  Tour tour;
  std::string log;
  EXPECT_TRUE(tour.answer({0xBE, 0, 5, 0x4B, 0x5A}, log).empty()) << "an answer before the query";
  const auto query = tour.afterEntry(log);
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0], (Bytes{0xBE, 0, 7, 0x4B, 0x5A, 0x7E, 0x01}));
  EXPECT_TRUE(tour.answer({0xBE, 0, 5, 0x4B, 0x5A}, log).empty()) << "an answer cut before its value";
  const auto out = ToWalk(tour, log);
  EXPECT_NE(log.find("tour: version answer 0x4B5A7E01, version \"7.0\"\n"), std::string::npos) << log;
  ASSERT_EQ(out.size(), 1u + Tour::kPathOrders);
  EXPECT_EQ(out[0], (Bytes{0xB9, 0x80, 0x03}));
  const auto z = static_cast<uint16_t>(datagen::TerrainAreaLandZ(1500, 1596));
  for (size_t i = 1; i < out.size(); ++i)
    EXPECT_EQ(out[i], (Bytes{0x38, 0x05, 0xDC, 0x06, 0x3C, static_cast<uint8_t>(z >> 8), static_cast<uint8_t>(z)}));
  EXPECT_EQ(tour.step(), Tour::Step::Walk);
}

// The walk orders the tour sends to a cell.
std::vector<Bytes> OrdersTo(int x, int y) {
  const auto z = static_cast<uint16_t>(datagen::TerrainAreaLandZ(x, y));
  const Bytes order{0x38, static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x), static_cast<uint8_t>(y >> 8),
                    static_cast<uint8_t>(y), static_cast<uint8_t>(z >> 8), static_cast<uint8_t>(z)};
  return std::vector<Bytes>(Tour::kPathOrders, order);
}
// The server's step in a direction, then the orders of the walk back to the entry cell.
std::vector<Bytes> StepThenWalkBack(uint8_t direction) {
  std::vector<Bytes> out = OrdersTo(S::kX, S::kY);
  out.insert(out.begin(), Bytes{0x97, direction});
  return out;
}

TEST(ServerTourSteps, EachWalkEndsWithinOneCellOfItsCellAndTheServerStepsOn) {
  const struct Row {
    bool back;  // the walk back to the entry cell, else the ordered walk
    int x, y;
    uint8_t direction;
    const char* ended;  // nullptr: still on the way
    int afterX, afterY;
  } rows[] = {
      {false, 1500, 1599, 0, nullptr, 1500, 1599},
      {false, 1500, 1598, 0, nullptr, 1500, 1598},
      {false, 1500, 1597, 0, "tour: walk ended at 1500, 1597, beside the ordered cell", 1500, 1596},
      {false, 1501, 1597, 7, "tour: walk ended at 1501, 1597, beside the ordered cell", 1500, 1596},
      {false, 1500, 1596, 0, "tour: walk ended at 1500, 1596, on the ordered cell", 1500, 1595},
      {true, 1500, 1597, 4, nullptr, 1500, 1597},
      {true, 1500, 1599, 4, "tour: walk back ended at 1500, 1599, beside the entry cell", 1500, 1600},
      {true, 1499, 1599, 3, "tour: walk back ended at 1499, 1599, beside the entry cell", 1500, 1600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y) + (row.back ? " back" : ""));
    Tour tour;
    std::string log;
    int x = row.x, y = row.y;
    EXPECT_TRUE(tour.walked(x, y, row.direction, log).empty()) << "a walk before the order";
    EXPECT_EQ(log, "");
    ToWalk(tour, log);
    if (row.back) {
      int gx = Tour::goalX(), gy = Tour::goalY() + 1;
      ASSERT_EQ(tour.walked(gx, gy, 0, log), StepThenWalkBack(0));
      EXPECT_NE(log.find("tour: walk back ordered to 1500, 1600,"), std::string::npos) << log;
      ASSERT_EQ(tour.step(), Tour::Step::WalkBack);
    }
    const auto out = tour.walked(x, y, row.direction, log);
    EXPECT_NE(log.find(std::string(row.back ? "tour: walk back request 1, at " : "tour: walk request 1, at ") +
                       std::to_string(row.x) + ", " + std::to_string(row.y)),
              std::string::npos)
        << log;
    EXPECT_EQ(x, row.afterX);
    EXPECT_EQ(y, row.afterY);
    if (row.ended == nullptr) {
      EXPECT_TRUE(out.empty());
      EXPECT_EQ(tour.step(), row.back ? Tour::Step::WalkBack : Tour::Step::Walk);
      continue;
    }
    EXPECT_NE(log.find(row.ended), std::string::npos) << log;
    if (row.back) {
      EXPECT_EQ(out, (std::vector<Bytes>{{0x97, row.direction},
                                         {0x20, 0, 0, 0, 1, 0x01, 0x90, 0, 0, 0, 0, 0x05, 0xDC, 0x06, 0x40, 0, 0, 2, 5},
                                         {0x6C, 0, 0x00, 0xC0, 0xFF, 0xEE, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
      EXPECT_EQ(tour.step(), Tour::Step::Target);
    } else {
      EXPECT_EQ(out, StepThenWalkBack(row.direction));
      EXPECT_EQ(tour.step(), Tour::Step::WalkBack);
    }
  }
  Tour tour;
  std::string log;
  ToWalk(tour, log);
  int x = Tour::goalX(), y = Tour::goalY() + 1;
  tour.walked(x, y, 0, log);
  x = S::kX, y = S::kY - 1;
  tour.walked(x, y, 4, log);
  EXPECT_TRUE(tour.walked(x, y, 4, log).empty()) << "a walk after the walk back's end";
}

TEST(ServerTourSteps, TheTargetReplyIsLoggedWithItsCursorAndBringsTheLastSteps) {
  auto reply = [](uint32_t cursor, uint32_t serial, uint16_t x) {
    return Bytes{0x6C, 0, static_cast<uint8_t>(cursor >> 24), static_cast<uint8_t>(cursor >> 16),
                 static_cast<uint8_t>(cursor >> 8), static_cast<uint8_t>(cursor), 1,
                 static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 8),
                 static_cast<uint8_t>(serial), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x), 0xFF, 0xFF, 0, 0, 0, 0};
  };
  const struct Row {
    Bytes message;
    const char* line;
  } rows[] = {
      {reply(Tour::kCursorId, 0, 0xFFFF), "tour: target cancelled, cursor 0x00C0FFEE (the stored cursor id), flags 1"},
      {reply(0x1234, 0, 0xFFFF), "tour: target cancelled, cursor 0x00001234 (not the raised cursor), flags 1"},
      {reply(Tour::kCursorId, S::kMobile, 1503), "tour: target answered, cursor 0x00C0FFEE (the stored cursor id), flags 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Tour tour;
    std::string log;
    ToWalk(tour, log);
    EXPECT_TRUE(tour.answer(row.message, log).empty()) << "a target reply before the cursor";
    int x = Tour::goalX(), y = Tour::goalY() + 1;
    tour.walked(x, y, 0, log);
    x = S::kX, y = S::kY - 1;
    tour.walked(x, y, 4, log);
    Bytes cut(row.message.begin(), row.message.begin() + 18);
    EXPECT_TRUE(tour.answer(cut, log).empty()) << "a reply cut short";
    const auto out = tour.answer(row.message, log);
    EXPECT_NE(log.find(row.line), std::string::npos) << log;
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], (Bytes{0x4E, 0, 0, 0, 1, static_cast<uint8_t>(Tour::kLightLevel)}));
    EXPECT_EQ(out[1], (Bytes{0x6E, 0, 0, 1, 0, 0, Tour::kAction, 0, 5, 0, 1, 0, 0, 1}));
    ASSERT_EQ(out[2].size(), 66u);
    const std::string title = "Ravik, the tour guide";
    EXPECT_EQ(Tour::PaperdollTitle(), title) << "the scene's mobile by its name";
    EXPECT_EQ(Bytes(out[2].begin(), out[2].begin() + 5 + title.size() + 1),
              testsupport::Cat({{0x88, 0, 0, 1, 0}, Bytes(title.begin(), title.end()), {0}}));
    EXPECT_EQ(out[3][0], 0x11);
    EXPECT_EQ(out[4][0], 0x8B);
    EXPECT_EQ(tour.step(), Tour::Step::Done);
    EXPECT_TRUE(tour.answer(row.message, log).empty()) << "the tour plays once";
  }
}

}  // namespace
