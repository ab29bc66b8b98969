// Arbitrary chat and help-queue messages (0xB2, 0xB3, 0xC3, 0xCB) with the chat window open or not:
// each input is a run of messages (a selector byte picks the id; 0xCB takes its six bytes from the
// input, the others a length byte and that many bytes), handled in order, then the windows are drawn.
// Messages live in buffers of exactly their length, so the sanitizer traps any read past one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/connection.h"
#include "net/dispatch.h"
#include "net/sockets.h"
#include "text/chat_window.h"
#include "text/gm_call_list.h"
#include "text_windows_fixture.h"

namespace {

const uint8_t kIds[] = {0xB2, 0xB3, 0xC3, 0xCB};

void Setup() {
  fuzztext::Setup();
  SetGameMessageSink([](std::span<const uint8_t>) {});
  g_gameSocket = new CGameSock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  // Every other input starts with the chat open.
  if (size > 0 && data[0] % 2 == 0) new ChatWindow(0, 0, 400, 300, u"Me");
  size_t at = size > 0 ? 1 : 0;
  while (at < size) {
    const uint8_t id = kIds[data[at++] % sizeof kIds];
    std::vector<uint8_t> message(1, id);
    if (id == 0xCB) {
      for (size_t k = 1; k < 7; ++k) message.push_back(at < size ? data[at++] : 0);
    } else {
      const size_t n = at < size ? data[at++] : 0;
      message.push_back(0);
      message.push_back(0);
      for (size_t k = 0; k < n && at < size; ++k) message.push_back(data[at++]);
      message[1] = static_cast<uint8_t>(message.size());
      message[2] = static_cast<uint8_t>(message.size() >> 8);
    }
    message.shrink_to_fit();
    FindMessageHandler(id)(message.data());
    fuzztext::Step();
  }
  DestroyAllGumps();
  FreeDeadGumps();
  g_gmCallListWindow = nullptr;
  return 0;
}
