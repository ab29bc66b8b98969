// The messenger connection's receive side: 512 KB of 10-character commands (a full receive buffer)
// cut into commands and handed on in one step; commands are cut in place and the rest moved once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "text/messenger.h"

namespace {

void BM_CutFullReceiveBuffer(benchmark::State& state) {
  CreateMessengerSocket();
  // "/q 1234567" is no incoming command: the step measures the cutting and handing on.
  std::vector<uint8_t> stream;
  const char16_t command[] = u"/q 1234567";
  while (stream.size() + 22 <= static_cast<size_t>(CGMSSock::kReceiveSize)) {
    for (int i = 0; i < 10; ++i) {
      stream.push_back(static_cast<uint8_t>(command[i]));
      stream.push_back(static_cast<uint8_t>(command[i] >> 8));
    }
    stream.push_back(0);
    stream.push_back(0);
  }
  CGMSSock& socket = *g_vurSocket;
  for (auto _ : state) {
    std::memcpy(socket.receive.data(), stream.data(), stream.size());
    socket.receivedLength = static_cast<int32_t>(stream.size());
    socket.dispatchReceived();
    benchmark::DoNotOptimize(socket.receivedLength);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
  DestroyMessengerSocket();
}
BENCHMARK(BM_CutFullReceiveBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
