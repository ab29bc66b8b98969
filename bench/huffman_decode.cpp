// Game-mode input on a realistic stream of server messages: unmasking, Huffman decoding and framing
// into dispatched messages, in bytes of compressed input per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "net/huffman.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "platform/socket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Packs codes most significant bit first. Fewer than 8 bits stay pending between codes, and bits
// already written out may linger high in acc because the cast to a byte drops them.
void AppendCoded(const Bytes& message, Bytes& out) {
  uint64_t acc = 0;
  int bits = 0;
  auto put = [&](const HuffmanCode& c) {
    acc = (acc << c.bitCount) | c.code;
    bits += static_cast<int>(c.bitCount);
    // With 11 bits pending, the top 8 go out through a shift by 3 and 3 remain for the next code.
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
      bits -= 8;
    }
  };
  for (uint8_t b : message) put(HuffmanCodeTable[b]);
  put(HuffmanCodeTable[kHuffmanEndOfMessage]);
  // Zero bits fill the last byte, so the next message's codes start on a byte boundary; 3 leftover
  // bits are shifted up by 5.
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
}

Bytes Variable(uint8_t id, const Bytes& payload) {
  Bytes m;
  m.reserve(payload.size() + 3);
  m.push_back(id);
  // The length goes high byte first and counts the id and itself: a 16-byte payload gives 19, sent
  // as 0x00 0x13. A payload above 65,532 bytes would not fit.
  m.push_back(static_cast<uint8_t>((payload.size() + 3) >> 8));
  m.push_back(static_cast<uint8_t>(payload.size() + 3));
  m.insert(m.end(), payload.begin(), payload.end());
  return m;
}

// A mix like a busy world: moves, items, speech, container contents, hits, effects.
Bytes MakeStream(size_t messages) {
  // The fixed seed gives both benchmarks the same stream on every run.
  std::mt19937 rng(42);
  auto small = [&](size_t n, int range) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng() % range);
    return b;
  };
  Bytes stream;
  for (size_t i = 0; i < messages; ++i) {
    Bytes m;
    switch (rng() % 8) {
      // Two of the eight draws land here, so about a quarter of the messages are this one. The id
      // replaces the first random byte.
      case 0: case 1: m = small(17, 64); m[0] = 0x77; break;
      case 2: m = Variable(0x1A, small(16, 128)); break;
      case 3: {
        std::string text = "Greetings traveller, the bank is north of here.";
        Bytes payload = small(41, 32);
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
        m = Variable(0x1C, payload);
        break;
      }
      case 4: m = Variable(0x3C, small(2 + 19 * 12, 200)); break;
      case 5: m = small(9, 40); m[0] = 0xA1; break;
      case 6: m = small(28, 96); m[0] = 0x70; break;
      default: m = Variable(0xAE, small(60, 128)); break;
    }
    AppendCoded(m, stream);
  }
  return stream;
}

// Takes bytes from memory through appendReceived and counts the messages that frameMessages
// dispatches.
class BenchSock : public CPacketSock {
 public:
  BenchSock() {
    m_handle = platform::SocketOpenTcp();
    gameMode = 1;
    cipherEnabled = 1;
  }
  void onConnectionLost(const std::string&) override { lost = true; }
  void handleMessage(uint8_t* m) override {
    ++count;
    benchmark::DoNotOptimize(m[0]);
  }
  uint64_t count = 0;
  bool lost = false;
};

void BM_FrameGameStream(benchmark::State& state) {
  Bytes stream = MakeStream(20000);
  const size_t chunk = static_cast<size_t>(state.range(0));
  BenchSock sock;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size();) {
      // Chunks ignore message boundaries, so a message can begin in one chunk and end in a later
      // one.
      size_t n = std::min(chunk, stream.size() - at);
      sock.appendReceived(stream.data() + at, static_cast<uint32_t>(n));
      sock.frameMessages();
      at += n;
    }
    // The next pass replays the same bytes, so the mask position must return to the start with
    // them.
    sock.receiveMaskPosition = 0;
  }
  if (sock.lost) state.SkipWithError("stream out of step");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["messages"] = static_cast<double>(sock.count);
}
BENCHMARK(BM_FrameGameStream)->Arg(1460)->Arg(65536);

void BM_DecodeHuffman(benchmark::State& state) {
  Bytes stream = MakeStream(20000);
  std::vector<uint8_t> out(65536);
  for (auto _ : state) {
    HuffmanState st{0, 0};
    size_t at = 0;
    while (at < stream.size()) {
      // Each message is decoded over the previous one in the same buffer.
      st.decodedLength = 0;
      HuffmanResult r = DecodeHuffman(stream.data() + at, stream.size() - at, out.data(), 65536, st);
      at += st.bitPosition / 8;
      st.bitPosition = 0;
      if (r != HuffmanResult::EndOfMessage) break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_DecodeHuffman);

}  // namespace
