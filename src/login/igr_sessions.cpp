/*
 * Runs each game-room session on a detached thread that repeats a start ping until it is accepted,
 * then sends heartbeats, and finally an end ping. Callers talk to the threads through a shared
 * list under one lock and through atomic flags in each session. Stopping is only a request: the
 * thread notices it between pings, says goodbye and takes itself off the list. The room id and the
 * address override come from the key store.
 */
#include "login/igr_sessions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/file_manager.h"
#include "base/report.h"
#include "platform/key_store.h"

// Session threads read this without a lock, so change it only while none is running.
IgrTiming g_igrTiming;

namespace {

using Clock = std::chrono::steady_clock;

// The description is complete before the thread starts and is only read afterwards; what changes
// later is atomic.
struct Session {
  IgrSessionDescription description;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> startAccepted{false};
  std::atomic<bool> finished{false};
};

// The list and its lock are shared by every session thread: each thread holds them until it ends, so
// a ping still blocked when the process tears its objects down never touches freed memory.
struct SessionList {
  std::mutex lock;
  std::list<std::shared_ptr<Session>> sessions;
  SendPingMessageFunction send;
};

bool ReportPing(const std::string&, uint32_t number, const std::string&, const char* body, size_t) {
  ReportMessage("room ping %u: %s\n", number, body);
  return true;
}

std::shared_ptr<SessionList>& Sessions() {
  static std::shared_ptr<SessionList> list = [] {
    auto l = std::make_shared<SessionList>();
    l->send = ReportPing;
    return l;
  }();
  return list;
}

IgrSessionDescription g_current;
bool g_igrMode = false;
std::string g_lastIgrId;
std::string g_urlOverride;
constexpr size_t kRegistryBuffer = 1024;

// A product value: read when shorter than the 1024-byte buffer; one that fills it is fatal.
bool ReadProductValue(const char* name, std::string& out) {
  const std::string path = FileManager::getKeyStorePath();
  if (path.empty()) return false;
  std::optional<std::string> value = platform::KeyStore(path).getString(kProductRegistryKey, name);
  if (!value) return false;
  // The added 1 stands for a terminator: 1023 bytes pass, 1024 do not.
  if (value->size() + 1 > kRegistryBuffer) ReportFatal("%s", "");
  out = *value;
  return true;
}
std::shared_ptr<Session> g_last;

std::string Body(const char* command, const IgrSessionDescription& d) {
  char body[2048];
  // Cut at 2047 characters and still terminated, so the length passed on is that of the cut text.
  std::snprintf(body, sizeof body, "command=%s&username=%s&igrID=%s&contextID=%s&serviceID=%u", command,
                d.account.c_str(), d.roomId.c_str(), d.contextId.c_str(), d.serviceId);
  return body;
}

bool Ping(SessionList& list, const Session& session, const char* command) {
  SendPingMessageFunction send;
  {
    // The function is copied under the lock and called outside it. A ping may block, and holding
    // the lock would stall every caller that starts, stops or counts sessions.
    std::lock_guard<std::mutex> hold(list.lock);
    send = list.send;
  }
  const std::string body = Body(command, session.description);
  return send(session.description.firstText, session.description.pingValue, session.description.secondText,
              body.c_str(), body.size());
}

// Waits until the time, looking at the stop request every poll; false when a stop came.
bool WaitUntil(const Session& session, Clock::time_point until) {
  while (Clock::now() < until) {
    if (session.stopRequested) return false;
    // Sleeps no longer than the time left, so a poll does not overshoot the due time.
    auto step = std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(g_igrTiming.pollMs));
    std::this_thread::sleep_for(step);
  }
  // Catches a stop that came during the last sleep.
  return !session.stopRequested;
}

void RunPings(std::shared_ptr<SessionList> list, std::shared_ptr<Session> session) {
  const auto retry = std::chrono::milliseconds(g_igrTiming.retryMs);
  // The retry time is the lower bound, so a heartbeat of 0 seconds pings once a second with the
  // default timing instead of spinning. The 64-bit cast keeps a large number of seconds from
  // overflowing when multiplied by 1000.
  const auto interval = std::max<Clock::duration>(
      std::chrono::milliseconds(static_cast<uint64_t>(session->description.heartbeatSeconds) * g_igrTiming.secondMs),
      retry);
  Clock::time_point lastAccepted{};
  // A refused ping is tried again a second later, not at once: a service that refuses is not
  // flooded.
  bool started = false;
  while (!session->stopRequested) {
    if (Ping(*list, *session, "IGRSTARTGAME")) {
      lastAccepted = Clock::now();
      started = true;
      break;
    }
    if (!WaitUntil(*session, Clock::now() + retry)) break;
  }
  session->startAccepted = started;
  if (started) {
    Clock::time_point due = lastAccepted + interval;
    while (WaitUntil(*session, due)) {
      // Counted from the end of the ping, so a slow one pushes back the next. With a 60-second
      // heartbeat, the next ping follows after 60 s if accepted and after 1 s if refused.
      due = Ping(*list, *session, "IGRHEARTBEAT") ? Clock::now() + interval : Clock::now() + retry;
    }
  }
  // Sent once on every way out, even when the start was never accepted; its answer is not used.
  Ping(*list, *session, "IGRENDGAME");
  // Set before taking the lock, so StopIgrSessions can count this session as done while it is
  // still listed.
  session->finished = true;
  std::lock_guard<std::mutex> hold(list->lock);
  list->sessions.remove(session);
}

}  // namespace

void CreateIgrListMutex() { Sessions(); }

bool IsIgrMode() { return g_igrMode; }
void SetIgrMode(bool on) { g_igrMode = on; }
const std::string& LastIgrId() { return g_lastIgrId; }
const std::string& GetUrlOverride() { return g_urlOverride; }

// Turns room mode on when the value is found; a missing one leaves mode and id as they were.
bool ReadIgrIdFromRegistry() {
  if (!ReadProductValue("noid", g_lastIgrId)) return false;
  g_igrMode = true;
  return true;
}

bool ReadUrlOverrideFromRegistry() { return ReadProductValue("nourl", g_urlOverride); }

void ReadIgrRegistryValues() {
  ReadIgrIdFromRegistry();
  ReadUrlOverrideFromRegistry();
}

// Applies from the next ping on; one already under way keeps the function it copied.
void SetSendPingMessage(SendPingMessageFunction send) {
  auto list = Sessions();
  std::lock_guard<std::mutex> hold(list->lock);
  list->send = send ? std::move(send) : SendPingMessageFunction(ReportPing);
}

void BeginIgrSession(const IgrSessionDescription& description) {
  g_current = description;
  if (description.roomId != g_lastIgrId) {
    const std::string path = FileManager::getKeyStorePath();
    if (!path.empty()) {
      platform::KeyStore store(path);
      store.setString(kProductRegistryKey, "noid", description.roomId);
      // The id is adopted only once saved, so after a failed save the next session with that room
      // tries again.
      if (store.save()) g_lastIgrId = description.roomId;
    }
  }
  auto session = std::make_shared<Session>();
  session->description = description;
  auto list = Sessions();
  {
    std::lock_guard<std::mutex> hold(list->lock);
    // Done before the new session joins the list, or it would be told to stop as well. The older
    // ones may still be sending their end pings while it starts.
    for (auto& running : list->sessions) running->stopRequested = true;
    list->sessions.push_back(session);
  }
  g_last = session;
  // The thread gets its own shared pointers, so list and session last until it ends, though nobody
  // joins it.
  std::thread(RunPings, list, session).detach();
}

void RequestStopIgrSessions() {
  auto list = Sessions();
  std::lock_guard<std::mutex> hold(list->lock);
  for (auto& running : list->sessions) running->stopRequested = true;
}

void StopIgrSessions() {
  RequestStopIgrSessions();
  auto list = Sessions();
  const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(g_igrTiming.stopWaitMs);
  for (;;) {
    {
      // Held only for the check and released before the sleep, because ending threads need it to
      // leave the list.
      std::lock_guard<std::mutex> hold(list->lock);
      bool done = true;
      // A session begun during the wait has no stop request and does not prolong it. An empty list
      // is done at once.
      for (auto& running : list->sessions) done = done && (!running->stopRequested || running->finished);
      if (done) return;
    }
    if (Clock::now() >= giveUp) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(g_igrTiming.pollMs));
  }
}

bool IgrSessionStopRequested() { return g_last && g_last->stopRequested; }

const IgrSessionDescription& CurrentIgrSession() { return g_current; }

// Counts sessions already asked to stop until their threads take them off the list.
int RunningIgrSessions() {
  auto list = Sessions();
  std::lock_guard<std::mutex> hold(list->lock);
  return static_cast<int>(list->sessions.size());
}
