// Datagrams of any content, sent over the loopback to the server list's round-trip pinger as if
// echoed by its servers, with the clock moving between them: every figure must stay sane (a reply
// only for a probe's time, averages between the smallest and largest round trip, nothing past the
// registered targets).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/tick.h"
#include "net/shard_pinger.h"
#include "platform/socket.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kTargets = 5;
std::atomic<uint32_t> g_now{50000};

// The port the pingers bind and a socket that plays the servers.
struct Setup {
  Setup() {
    g_getTickCount = [] { return g_now.load(); };
    const int probe = platform::SocketOpenUdp();
    platform::SocketBindLoopback(probe, port);
    platform::SocketClose(probe);
    sender = platform::SocketOpenUdp();
    uint16_t senderPort = 0;
    platform::SocketBindLoopback(sender, senderPort);
  }
  uint16_t port = 0;
  int sender = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  // Each input meets a new pinger (a new server list) at the same clock time.
  g_now = 50000;
  ShardPinger pinger(setup.port);
  for (int i = 0; i < kTargets; ++i) pinger.addTarget(i == 3 ? kLoopback + 1 : kLoopback, i);
  pinger.poll();
  size_t at = 0;
  while (at < size) {
    // A step: the clock moves by the first byte (times 40 ms), then a datagram of the next byte's
    // length (at most 64) follows.
    g_now += uint32_t{data[at++]} * 40;
    size_t length = 0;
    if (at < size) {
      const size_t asked = data[at++] % 65;
      length = std::min(asked, size - at);
    }
    if (length > 0) platform::SocketSendTo(setup.sender, data + at, length, kLoopback, setup.port);
    at += length;
    pinger.poll();
  }
  for (int i = 0; i < kTargets; ++i) {
    const ShardPingTarget* target = pinger.targetAt(i);
    if (target == nullptr) std::abort();
    const uint32_t replies = target->replies.load(), average = target->averageMs.load();
    if (replies == 0 && (average != 0 || target->maximumMs != 0 || target->minimumMs != 1000)) std::abort();
    if (replies > 0 && (average < target->minimumMs || average > target->maximumMs)) std::abort();
    // Every round trip counted lies between the target's adding and now.
    if (target->maximumMs > g_now - target->addedAt) std::abort();
  }
  // The server at 127.0.0.2 never sent anything.
  if (pinger.targetAt(3)->replies.load() != 0) std::abort();
  if (pinger.targetAt(kTargets) != nullptr) std::abort();
  return 0;
}
