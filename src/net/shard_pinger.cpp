#include "net/shard_pinger.h"

#include <cstring>
#include <memory>

#include "base/tick.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/socket.h"

namespace {

constexpr uint32_t kNewsPauseMs = 500;

void WriteLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t ReadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Whether the tick `t` lies in [from, to] on the wrapping 32-bit clock.
bool TickBetween(uint32_t t, uint32_t from, uint32_t to) { return t - from <= to - from; }

struct RunningPinger {
  // The thread is joined before anything it uses goes, also when the program ends with the list
  // still open: a poll never blocks, so this returns within a poll and a 1 ms pause.
  ~RunningPinger() {
    stop.store(true);
    if (thread.joinable()) thread.join();
  }
  std::unique_ptr<ShardPinger> pinger;
  std::atomic<bool> stop{false};
  std::thread thread;
};
std::unique_ptr<RunningPinger> g_running;

void ShardPingThread(RunningPinger* running) {
  platform::LowerCurrentThreadPriority();
  while (!running->stop.load()) {
    running->pinger->poll();
    platform::SleepMs(1);
  }
}

}  // namespace

ShardPinger::~ShardPinger() {
  if (m_socket != platform::kNoSocket) platform::SocketClose(m_socket);
}

int ShardPinger::addTarget(uint32_t address, int row) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_targets.size() >= kMaxTargets) return -1;
  ShardPingTarget& target = m_targets.emplace_back();
  target.address = address;
  target.row = row;
  target.addedAt = target.lastProbe = g_getTickCount();
  return static_cast<int>(m_targets.size());
}

ShardPingTarget* ShardPinger::getTarget(int row) {
  if (row < 0) return nullptr;
  std::lock_guard<std::mutex> hold(m_lock);
  for (ShardPingTarget& target : m_targets) {
    if (target.row == row) return &target;
  }
  return nullptr;
}

ShardPingTarget* ShardPinger::targetAt(int index) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_targets.size()) return nullptr;
  return &m_targets[static_cast<size_t>(index)];
}

int ShardPinger::targetCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<int>(m_targets.size());
}

void ShardPinger::setCallback(Callback callback) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_callback = callback;
}

void ShardPinger::clearCallback() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_callback = nullptr;
}

void ShardPinger::notifyRound() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_callback) m_callback();
}

void ShardPinger::poll() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_socket == platform::kNoSocket) {
    m_socket = platform::SocketOpenUdp();
    if (m_socket == platform::kNoSocket) return;
    // Another program (or another copy) may hold the port: the socket is then used unbound.
    if (!platform::SocketBindAny(m_socket, m_port)) return;
  }
  const uint32_t now = g_getTickCount();
  sendDueProbes(now);
  bool news = false;
  uint8_t datagram[kProbeBytes];
  for (;;) {
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const platform::SocketIo got = platform::SocketRecvFrom(m_socket, datagram, sizeof datagram, from, fromPort);
    if (got.kind != platform::SocketIo::Done) break;
    news = takeEcho(datagram, got.count, from, g_getTickCount()) || news;
  }
  if (m_callback == nullptr) return;
  const uint32_t sinceLast = GetElapsedTicks(now, m_lastCallback);
  if ((news && sinceLast >= kNewsPauseMs) || sinceLast > kProbeIntervalMs) {
    m_callback();
    m_lastCallback = now;
  }
}

void ShardPinger::sendDueProbes(uint32_t now) {
  for (size_t index = 0; index < m_targets.size(); ++index) {
    ShardPingTarget& target = m_targets[index];
    if (GetElapsedTicks(now, target.lastProbe) <= kProbeIntervalMs) continue;
    uint8_t probe[kProbeBytes] = {};
    probe[0] = static_cast<uint8_t>(m_port >> 8);
    probe[1] = static_cast<uint8_t>(m_port);
    probe[2] = static_cast<uint8_t>(index);
    WriteLE32(probe + 3, now);
    const platform::SocketIo sent = platform::SocketSendTo(m_socket, probe, sizeof probe, target.address, m_port);
    if (sent.kind != platform::SocketIo::Done) continue;
    target.lastProbe = now;
    target.probes.fetch_add(1);
  }
}

// An echo counts only when it names a target, comes from that target's address and carries a time
// from when the target was added until now: a stray or forged datagram would otherwise count as a
// reply, and a time from the future as a round trip of some four billion milliseconds.
bool ShardPinger::takeEcho(const uint8_t* data, size_t size, uint32_t from, uint32_t now) {
  if (size < 7) return false;
  const int index = static_cast<int8_t>(data[2]);
  if (index < 0 || static_cast<size_t>(index) >= m_targets.size()) return false;
  ShardPingTarget& target = m_targets[static_cast<size_t>(index)];
  if (from != target.address) return false;
  const uint32_t sentAt = ReadLE32(data + 3);
  if (!TickBetween(sentAt, target.addedAt, now)) return false;
  const uint32_t roundTrip = now - sentAt;
  if (roundTrip < target.minimumMs) target.minimumMs = roundTrip;
  if (roundTrip > target.maximumMs) target.maximumMs = roundTrip;
  const uint64_t replies = target.replies.load();
  target.averageMs.store(static_cast<uint32_t>((roundTrip + replies * target.averageMs.load()) / (replies + 1)));
  target.replies.store(static_cast<uint32_t>(replies + 1));
  return true;
}

void StartShardPinger(uint16_t port) {
  StopShardPinger();
  auto running = std::make_unique<RunningPinger>();
  running->pinger = std::make_unique<ShardPinger>(port);
  RunningPinger* raw = running.get();
  g_running = std::move(running);
  raw->thread = std::thread(ShardPingThread, raw);
}

void StopShardPinger() { g_running.reset(); }

ShardPinger* GetShardPinger() { return g_running ? g_running->pinger.get() : nullptr; }
