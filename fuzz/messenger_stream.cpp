// Arbitrary bytes on the messenger connection, cut into reads of the sizes the input gives and taken
// across polls, with the GM chat window and the web browser window open: every command the stream
// holds reaches its handler, the mailbox and address book fill, and the windows draw (the mailbox
// open with a read pending, so that bodies open read windows).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/gm_chat_window.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"
#include "text/messenger_windows.h"
#include "windows/web_browser_window.h"
#include "text_windows_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzztext::Setup();
    return true;
  }();
  (void)ready;
  CreateMessengerSocket();
  if (size > 0 && data[0] & 1) new GMChatWindow(0, 0, 400, 300, 5, u"Gm");
  if (size > 0 && data[0] & 2) new WebBrowserWindow(0, 0, 300, 200);
  if (size > 0 && data[0] & 4) {
    auto* mailbox = new MessengerMailbox(0, 0, 400, 400);
    mailbox->list->select(0, 1);
    g_pendingReadAction = 49;
    g_pendingReadFromMailbox = true;
  }
  size_t at = size > 0 ? 1 : 0;
  while (at < size) {
    // A read of 1..256 bytes (a size byte, then the bytes), as the socket would hand them on.
    const size_t n = 1 + data[at++];
    CGMSSock& socket = *g_vurSocket;
    const size_t space = static_cast<size_t>(CGMSSock::kReceiveSize - socket.receivedLength);
    const size_t take = std::min({n, size - at, space});
    std::memcpy(socket.receive.data() + socket.receivedLength, data + at, take);
    socket.receivedLength += static_cast<int32_t>(take);
    at += take;
    socket.dispatchReceived();
    if (socket.receivedLength > 2 * static_cast<int32_t>(CGMSSock::kCommandMax) + 2) __builtin_trap();
    fuzztext::Step();
  }
  DestroyAllGumps();
  FreeDeadGumps();
  DestroyMessengerSocket();
  FreeMailbox();
  FreeAddressBook();
  return 0;
}
