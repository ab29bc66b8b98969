// The messenger connection's receive side: 512 KB of 10-character commands (a full receive buffer)
// cut into commands and handed on in one step; commands are cut in place and the rest moved once.
// And the mailbox list redrawn and drawn over 1,999 messages in one group, the expanded one, and over
// 100,000 (the rows of the visible lines made again, with the data set's Unicode font).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/socket.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"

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

// The mailbox list over `count` messages in one group, the expanded one, scrolled to its middle (the
// rows of the visible lines made again and drawn, with the data set's Unicode font).
void RedrawMailboxList(benchmark::State& state, int count) {
  static std::vector<uint8_t> font = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(0));
  for (int f = 0; f < 3; ++f) UseUnicodeFontBytes(f, font.data(), font.size());
  InitGumpSystem();
  CreateMessengerSocket();
  // A connected socket: the list shows its rows only while the messenger is up.
  uint16_t port = 0;
  const int listener = platform::SocketListenLoopback(port);
  const int client = platform::SocketOpenTcp();
  platform::SocketConnect(client, 0x7F000001, port);
  const int server = platform::SocketAccept(listener, 2000);
  g_vurSocket->adoptConnectedHandle(client);
  g_messengerState = 2;
  for (int i = 0; i < count; ++i) {
    MailMessage m;
    m.id = i + 1;
    m.recipientName = u"Loopling";
    m.senderName = u"Ada";
    m.subject = u"Greetings from the loopback";
    m.date = u"3/7/05";
    m.read = i % 2;
    g_mailbox.push_back(m);
  }
  auto* window = new PanelGump(nullptr);
  auto* list = new MessagesGump(window);
  list->select(0, 0);
  list->setBounds(0, 0, 600, 400, -1, -1, -1);
  list->scrollPosition = count / 2 * 18;
  for (auto _ : state) {
    list->redraw();
    list->draw(Rect{0, 0, 600, 400});
    FreeDeadGumps();
    benchmark::DoNotOptimize(list->rows.size());
  }
  DestroyAllGumps();
  ShutdownGumpSystem();
  FreeMailbox();
  DestroyMessengerSocket();
  platform::SocketClose(server);
  platform::SocketClose(listener);
  FreeUnicodeFonts();
}

// A full mailbox (the store holds 1,999 messages at most).
void BM_RedrawMailboxList(benchmark::State& state) { RedrawMailboxList(state, 1999); }
BENCHMARK(BM_RedrawMailboxList)->Unit(benchmark::kMicrosecond);

// Far more than a server can store: the cost follows the lines in view, not the list.
void BM_RedrawHugeMailboxList(benchmark::State& state) { RedrawMailboxList(state, 100000); }
BENCHMARK(BM_RedrawHugeMailboxList)->Unit(benchmark::kMicrosecond);


}  // namespace
