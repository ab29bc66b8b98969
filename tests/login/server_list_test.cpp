// The server list beside its rows: the three display orders (the time-zone byte 50, servers without
// replies), the latency and loss texts from the pinger, and the pinger's refresh reaching the rows
// only through the draw.
#include <string>
#include <vector>

#include "gump/input_control.h"
#include "login/login_messages.h"
#include "login/login_screens.h"
#include "login/screen_fixture.h"
#include "login/server_list_columns.h"
#include "net/shard_pinger.h"

namespace logintest {
namespace {

struct Server {
  uint16_t id;
  const char* name;
  uint8_t full;
  int8_t zone;
  uint8_t distance;
  bool probed;  // has a pinger target
  uint32_t probes, replies, averageMs;
};

class ServerListTest : public ScreenTest {
 protected:
  void TearDown() override {
    CloseServerList();
    StopShardPinger();
    ClearLoginTables();
    ScreenTest::TearDown();
  }
  static void fill(const std::vector<Server>& servers) {
    g_serverTable.reset(static_cast<int32_t>(servers.size()));
    StartShardPinger();
    for (size_t i = 0; i < servers.size(); ++i) {
      const Server& s = servers[i];
      g_serverTable.ids[i] = s.id;
      g_serverTable.names[i] = s.name;
      g_serverTable.percentFull[i] = s.full;
      g_serverTable.timeZones[i] = s.zone;
      g_serverTable.distances[i] = s.distance;
      if (!s.probed) continue;
      GetShardPinger()->addTarget(0x0A000000 + static_cast<uint32_t>(i), static_cast<int>(i));
      ShardPingTarget* target = GetShardPinger()->getTarget(static_cast<int>(i));
      target->probes = s.probes;
      target->replies = s.replies;
      target->averageMs = s.averageMs;
    }
  }
  static std::vector<uint32_t> ids(const std::vector<ServerListEntry>& entries) {
    std::vector<uint32_t> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
  }
};

// B's time zone (50) keeps it behind every other server; C answered no probe; D has no target.
const std::vector<Server> kServers = {
    {1, "A", 50, 1, 3, true, 4, 4, 80},  {2, "B", 10, 50, 0, true, 4, 4, 10}, {3, "C", 30, 2, 1, true, 4, 0, 0},
    {4, "D", 30, 3, 1, false, 0, 0, 0}, {5, "E", 5, 4, 2, true, 2, 1, 40},
};

TEST_F(ServerListTest, TheThreeOrdersAndTheirMarkedIds) {
  fill(kServers);
  OpenServerList();
  ServerListGump* list = g_serverListGump;
  ASSERT_NE(list, nullptr);
  struct Case {
    void (ServerListGump::*sort)();
    std::vector<uint32_t> order;
    int marked;
  };
  const Case cases[] = {
      // Equal distances keep the earlier row first (C before D).
      {&ServerListGump::buildSortOrder, {3, 4, 5, 1, 2}, 0},
      {&ServerListGump::sortByFullness, {5, 3, 4, 1, 2}, 1},
      // Only probed rows move: E, A, then C without replies; D and B stay behind.
      {&ServerListGump::sortByLatency, {5, 1, 3, 4, 2}, 2},
  };
  for (const Case& c : cases) {
    (list->*c.sort)();
    EXPECT_EQ(ids(list->entries), c.order) << c.marked;
    EXPECT_EQ(list->markedIds[c.marked], int64_t{c.order.front()}) << c.marked;
    // The list shows the order and marks its first row.
    ASSERT_NE(list->list, nullptr);
    ASSERT_EQ(list->list->entryCount, static_cast<int>(c.order.size()));
    for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(list->list->ids[i], static_cast<int>(c.order[i])) << i;
    EXPECT_EQ(list->list->markedIds[size_t(c.marked)], static_cast<int>(c.order.front())) << c.marked;
  }
  // Without a pinger the latency order is the table's.
  StopShardPinger();
  list->sortByLatency();
  EXPECT_EQ(ids(list->entries), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ServerListTest, TheListsSortButtonsRunTheThreeOrders) {
  fill(kServers);
  OpenServerList();
  ServerListGump* screen = g_serverListGump;
  ASSERT_NE(screen, nullptr);
  ScrollChoiceGump* list = screen->list;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->sortAction);
  struct Case {
    int key;
    std::vector<uint32_t> order;
  };
  // Fullness first, so that a button that only re-ran the time-zone order would show.
  const Case cases[] = {{1, {5, 3, 4, 1, 2}}, {2, {5, 1, 3, 4, 2}}, {0, {3, 4, 5, 1, 2}}};
  for (const Case& c : cases) {
    list->sortAction(c.key);
    EXPECT_EQ(ids(screen->entries), c.order) << c.key;
    EXPECT_EQ(screen->markedIds[c.key], int64_t{c.order.front()}) << c.key;
    ASSERT_EQ(list->entryCount, static_cast<int>(c.order.size())) << c.key;
    EXPECT_EQ(list->ids[0], static_cast<int>(c.order.front())) << c.key;
  }
  // Every order ran once: the list marks each order's first server.
  EXPECT_EQ(list->markedIds[0], 3);
  EXPECT_EQ(list->markedIds[1], 5);
  EXPECT_EQ(list->markedIds[2], 5);
}

TEST_F(ServerListTest, LatencyAndLossTexts) {
  std::vector<Server> servers = kServers;
  servers.push_back({6, "F", 0, 0, 0, true, 0, 0, 0});  // a target not probed yet
  fill(servers);
  struct Case {
    int row;
    const char* latency;
    const char* loss;
  };
  const Case cases[] = {
      {0, " 80ms", "  0%"}, {1, " 10ms", "  0%"},
      {2, "-", "-"},  // every probe lost
      {3, "-", "-"},  // no target
      {4, " 40ms", " 50%"}, {5, "-", "-"},
  };
  for (const Case& c : cases) {
    const ServerListEntry entry = MakeServerListEntry(c.row);
    EXPECT_EQ(entry.name, servers[size_t(c.row)].name);
    EXPECT_EQ(entry.latency, c.latency) << c.row;
    EXPECT_EQ(entry.loss, c.loss) << c.row;
  }
  StopShardPinger();
  EXPECT_EQ(MakeServerListEntry(0).latency, "-");
}

TEST_F(ServerListTest, APingRoundReachesTheRowsAtTheNextDrawAndTheListsGoingStopsTheProbes) {
  fill({{1, "A", 0, 0, 0, true, 0, 0, 0}});
  OpenServerList();
  ServerListGump* list = g_serverListGump;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->entries.at(0).latency, "-");
  ShardPingTarget* target = GetShardPinger()->getTarget(0);
  target->probes = 1;
  target->replies = 1;
  target->averageMs = 7;
  EXPECT_EQ(list->entries.at(0).latency, "-");  // the pinger's thread never touches the screen
  GetShardPinger()->notifyRound();
  step();
  EXPECT_EQ(list->entries.at(0).latency, "  7ms");
  ASSERT_GE(list->list->entryCount, 1);
  EXPECT_EQ(list->list->texts2[0], "  7ms");
  CloseServerList();
  EXPECT_EQ(GetShardPinger(), nullptr) << "the list's going stops the probes";
}

}  // namespace
}  // namespace logintest
