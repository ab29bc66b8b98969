/*
 * Tests the room sessions that report to a ping service: a start ping repeated until accepted,
 * heartbeats at an interval, and an end ping when the session is stopped or replaced. The fixture
 * installs its own ping sender, which records each ping under a mutex and answers with what accept
 * returns, while the test thread polls that record for the pings it expects. Sessions and their
 * timing are process-wide, so sessions must have ended before the sender is removed. The last test
 * covers the room id kept in the key store.
 */
#include "login/igr_sessions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/file_manager.h"
#include "platform/key_store.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Ping {
  std::string first, second, body;
  uint32_t number;
  Clock::time_point at;
};

class IgrSessionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only this test's sessions ping the service it listens to.
    StopIgrSessions();
    // Set before a session begins. A heartbeat second lasts 50 ms here, so intervals run twenty
    // times faster.
    g_igrTiming = {5, 50, 5000, 50};
    SetSendPingMessage([this](const std::string& first, uint32_t number, const std::string& second, const char* body,
                              size_t length) {
      std::lock_guard<std::mutex> hold(lock);
      pings.push_back({first, second, std::string(body, length), number, Clock::now()});
      // accept runs with the mutex held and the new ping already stored: it may read pings
      // directly, but calling seen() or count() would lock the same mutex twice.
      return accept(pings.back());
    });
  }
  void TearDown() override {
    StopIgrSessions();
    // The sender captures this fixture, so it can go only once no session is left to call it.
    // StopIgrSessions may return earlier, when its wait runs out.
    waitFor([] { return RunningIgrSessions() == 0; });
    SetSendPingMessage(nullptr);
    g_igrTiming = IgrTiming{};
  }
  template <typename Condition>
  bool waitFor(Condition condition) {
    // About four seconds at most: 400 tries 10 ms apart, then one last check.
    for (int i = 0; i < 400; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }
  std::vector<Ping> seen() {
    std::lock_guard<std::mutex> hold(lock);
    return pings;
  }
  int count(const std::string& command) {
    int n = 0;
    // rfind at position 0 matches only the start of the body, and the trailing & keeps longer
    // command names from counting.
    for (const Ping& p : seen()) n += p.body.rfind("command=" + command + "&", 0) == 0;
    return n;
  }
  // The default of 2 gives a beat about every 100 ms; the 100 passed by other tests puts the first
  // beat some 5 s away, beyond a single waitFor.
  static IgrSessionDescription Room(const std::string& id, uint32_t heartbeatSeconds = 2) {
    IgrSessionDescription d;
    d.account = "acct";
    d.pingValue = 7;
    d.heartbeatSeconds = heartbeatSeconds;
    d.roomId = id;
    d.contextId = "ctx";
    d.serviceId = 9;
    d.firstText = "first";
    d.secondText = "second";
    return d;
  }
  std::mutex lock;
  std::vector<Ping> pings;
  std::function<bool(const Ping&)> accept = [](const Ping&) { return true; };
};

TEST_F(IgrSessionsTest, ASessionStartsBeatsAtItsIntervalAndEndsWhenAskedTo) {
  BeginIgrSession(Room("room1"));
  // The start ping, two heartbeats and the end ping make up the four required below, with the
  // beats at p[1] and p[2].
  ASSERT_TRUE(waitFor([&] { return count("IGRHEARTBEAT") >= 2; }));
  RequestStopIgrSessions();
  ASSERT_TRUE(waitFor([&] { return RunningIgrSessions() == 0; }));
  std::vector<Ping> p = seen();
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p[0].body, "command=IGRSTARTGAME&username=acct&igrID=room1&contextID=ctx&serviceID=9");
  EXPECT_EQ(p[0].first, "first");
  EXPECT_EQ(p[0].second, "second");
  EXPECT_EQ(p[0].number, 7u);
  EXPECT_EQ(p[1].body.rfind("command=IGRHEARTBEAT&", 0), 0u);
  // Two seconds of 50 ms: a heartbeat about every 100 ms.
  EXPECT_GE(p[2].at - p[1].at, std::chrono::milliseconds(95));
  EXPECT_EQ(p.back().body, "command=IGRENDGAME&username=acct&igrID=room1&contextID=ctx&serviceID=9");
}

TEST_F(IgrSessionsTest, ARefusedPingIsTriedAgainAfterAPauseNotAtOnce) {
  // The size includes the ping being judged, so the first two are refused and the third is
  // accepted.
  accept = [this](const Ping&) { return pings.size() > 2; };
  BeginIgrSession(Room("room1", 100));
  ASSERT_TRUE(waitFor([&] { return count("IGRSTARTGAME") == 3; }));
  std::vector<Ping> p = seen();
  EXPECT_GE(p[1].at - p[0].at, std::chrono::milliseconds(45));
  EXPECT_GE(p[2].at - p[1].at, std::chrono::milliseconds(45));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(count("IGRSTARTGAME"), 3);  // accepted: no more start pings
}

TEST_F(IgrSessionsTest, ASecondSessionEndsTheFirst) {
  BeginIgrSession(Room("room1", 100));
  ASSERT_TRUE(waitFor([&] { return count("IGRSTARTGAME") == 1; }));
  BeginIgrSession(Room("room2", 100));
  ASSERT_TRUE(waitFor([&] { return count("IGRENDGAME") == 1 && count("IGRSTARTGAME") == 2; }));
  for (const Ping& p : seen()) {
    if (p.body.rfind("command=IGRENDGAME&", 0) == 0) {
      EXPECT_NE(p.body.find("igrID=room1&"), std::string::npos);
    }
  }
  // The request that ended room1 must not stay set once room2 runs.
  EXPECT_FALSE(IgrSessionStopRequested());
  EXPECT_EQ(RunningIgrSessions(), 1);
}

TEST_F(IgrSessionsTest, StoppingGivesUpAfterItsBoundWhileAPingBlocksAndTheSessionEndsLater) {
  g_igrTiming.stopWaitMs = 200;
  std::atomic<bool> release{false};
  accept = [&](const Ping& p) {
    if (p.body.rfind("command=IGRENDGAME&", 0) == 0) {
      // Releases the mutex the sender holds, so the test can still count pings while this one
      // blocks. It must be locked again before returning, because the sender's lock_guard will
      // unlock it.
      lock.unlock();
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      lock.lock();
    }
    return true;
  };
  BeginIgrSession(Room("room1", 100));
  ASSERT_TRUE(waitFor([&] { return count("IGRSTARTGAME") == 1; }));
  const auto start = Clock::now();
  StopIgrSessions();
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(190));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  EXPECT_EQ(RunningIgrSessions(), 1);  // its end ping still blocked
  release = true;
  // accept refers to the local release, so the session has to finish before this test returns.
  EXPECT_TRUE(waitFor([] { return RunningIgrSessions() == 0; }));
}

TEST_F(IgrSessionsTest, TheInstallationsRoomIdTurnsRoomModeOnAndOnlyANewIdIsWrittenBack) {
  testsupport::TempDir dir;
  testsupport::UseBaseDirectory(dir.path() + "/");
  const std::string store = platform::KeyStorePathIn(dir.path() + "/");
  SetIgrMode(false);
  ReadIgrRegistryValues();
  EXPECT_FALSE(IsIgrMode());  // no "noid": the plain account login
  {
    platform::KeyStore keys(store);
    keys.setString(kProductRegistryKey, "noid", "room1");
    keys.setString(kProductRegistryKey, "nourl", "http://room.example/");
    ASSERT_TRUE(keys.save());
  }
  ReadIgrRegistryValues();
  EXPECT_TRUE(IsIgrMode());
  EXPECT_EQ(LastIgrId(), "room1");
  EXPECT_EQ(GetUrlOverride(), "http://room.example/");
  // The same room: the store is not written (a line added behind its back stays).
  { std::ofstream(store, std::ios::app) << "marker\tkept\ts\tyes\n"; }
  BeginIgrSession(Room("room1", 100));
  EXPECT_EQ(platform::KeyStore(store).getString("marker", "kept"), "yes");
  BeginIgrSession(Room("room2", 100));
  // Read with no wait: the new id must be in the store by the time BeginIgrSession returns.
  EXPECT_EQ(platform::KeyStore(store).getString(kProductRegistryKey, "noid"), "room2");
  EXPECT_EQ(LastIgrId(), "room2");
  // The mode outlives the test, and TearDown does not reset it.
  SetIgrMode(false);
}

}  // namespace
