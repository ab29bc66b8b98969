// One poll of the server list's round-trip pinger with 128 servers registered, which its thread runs
// every millisecond: with nothing waiting (budget 5 us, half a percent of the period) and with an
// echo of every server waiting (budget 250 us).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "base/tick.h"
#include "net/shard_pinger.h"
#include "platform/socket.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
std::atomic<uint32_t> g_now{1000};

// A free datagram port on this machine, for the pinger to bind.
uint16_t FreePort() {
  const int probe = platform::SocketOpenUdp();
  uint16_t port = 0;
  platform::SocketBindLoopback(probe, port);
  platform::SocketClose(probe);
  return port;
}

// A pinger with 128 servers on the loopback whose probes are not due (the clock stands still).
struct Fixture {
  Fixture() : port(FreePort()), pinger(port) {
    g_getTickCount = [] { return g_now.load(); };
    for (int i = 0; i < ShardPinger::kMaxTargets; ++i) pinger.addTarget(kLoopback, i);
    pinger.poll();  // makes and binds the socket
  }
  ~Fixture() { InitTickSource(); }
  uint16_t port;
  ShardPinger pinger;
};

void BM_PollIdle(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.pinger.poll();
}
BENCHMARK(BM_PollIdle);

void BM_PollWith128Echoes(benchmark::State& state) {
  Fixture f;
  const int sender = platform::SocketOpenUdp();
  uint16_t senderPort = 0;
  platform::SocketBindLoopback(sender, senderPort);
  uint8_t echo[ShardPinger::kProbeBytes] = {};
  const uint32_t sentAt = g_now;  // when the servers were added: 7 ms before the echoes come in
  g_now += 7;
  for (int i = 0; i < 4; ++i) echo[3 + i] = static_cast<uint8_t>(sentAt >> (8 * i));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < ShardPinger::kMaxTargets; ++i) {
      echo[2] = static_cast<uint8_t>(i);
      platform::SocketSendTo(sender, echo, sizeof echo, kLoopback, f.port);
    }
    state.ResumeTiming();
    f.pinger.poll();
  }
  platform::SocketClose(sender);
  if (f.pinger.targetAt(127)->replies.load() == 0) state.SkipWithError("the echoes were not taken in");
}
BENCHMARK(BM_PollWith128Echoes);

}  // namespace
