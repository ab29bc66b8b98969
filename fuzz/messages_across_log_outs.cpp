// Every server message id through the game socket's framing, with windows of every kind the server
// can open already open (the GM call list, chat, help, party, skills, a server-described window, a
// book, a board, a vendor's shop, a trade), and the log-out's closing of the windows and reset of the
// world between runs of messages: a message kept a window across the log-out must find its own
// window or none. Each input is a run of steps: a selector byte picks a message id (fixed messages
// take their length from the input, variable ones a 16-bit length and up to that many bytes) or, for
// the last selector values, a log-out followed by the windows opened again. The messages are framed
// from the plain byte stream as the socket receives it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/tiledata.h"
#include "gump/effect_sequence.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messages/client_actions.h"
#include "messages/message_handlers.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "platform/socket.h"
#include "settings/client_core.h"
#include "text/speech_line.h"
#include "world/animated_mobiles.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "game_socket_fixture.h"
#include "world_objects_fixture.h"

namespace {

// A game socket fed from the input instead of the kernel: plain bytes, framed as received.
class FedGameSock : public CGameSock {
 public:
  void open() {
    if (!isOpen()) m_handle = platform::SocketOpenTcp();
  }
};

// Every id with a handler but the log-in road's (fuzz/game_socket_fixture.h).
std::vector<uint8_t> g_ids;
FedGameSock* g_socket = nullptr;
constexpr int kX = 1000, kY = 1000;

void Put16(std::vector<uint8_t>& m, uint16_t v) {
  m.push_back(static_cast<uint8_t>(v >> 8));
  m.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& m, uint32_t v) {
  Put16(m, static_cast<uint16_t>(v >> 16));
  Put16(m, static_cast<uint16_t>(v));
}

// A variable message in wire form: id, big-endian length, payload.
std::vector<uint8_t> Variable(uint8_t id, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> m = {id, 0, 0};
  m.insert(m.end(), payload.begin(), payload.end());
  m[1] = static_cast<uint8_t>(m.size() >> 8);
  m[2] = static_cast<uint8_t>(m.size());
  return m;
}

// The messages that open a window of each kind the server can open.
std::vector<uint8_t> Openers() {
  std::vector<uint8_t> all;
  auto add = [&all](const std::vector<uint8_t>& m) { all.insert(all.end(), m.begin(), m.end()); };
  // 0xC3: a call for the GM call list (the call's fields, then its text).
  std::vector<uint8_t> call;
  Put32(call, 7);
  Put32(call, 100);
  Put32(call, 200);
  Put32(call, 0x300);
  for (const char* text : {"Ada", "Shard"}) {
    call.push_back(static_cast<uint8_t>(std::char_traits<char>::length(text)));
    for (const char* c = text; *c; ++c) call.push_back(static_cast<uint8_t>(*c));
  }
  for (int i = 0; i < 40; ++i) call.push_back(0);
  add(Variable(0xC3, call));
  // 0xB2 event 1005: the chat window opens for the name "Me".
  add(Variable(0xB2, {0x03, 0xED, 'e', 'n', 'u', 0, 0, 'M', 0, 'e', 0, 0, 0, 0}));
  // 0xB0: a server-described window.
  std::vector<uint8_t> generic;
  Put32(generic, 0x01020304);
  Put32(generic, 0x0A0B0C0D);
  Put32(generic, 10);
  Put32(generic, 10);
  const std::string layout = "{gumppic 0 0 100}{textentry 0 0 50 20 0 1 0}{checkbox 0 30 210 211 1 2}";
  Put16(generic, static_cast<uint16_t>(layout.size() + 1));
  for (char c : layout) generic.push_back(static_cast<uint8_t>(c));
  generic.push_back(0);
  Put16(generic, 1);
  Put16(generic, 2);
  Put16(generic, 'h');
  Put16(generic, 'i');
  add(Variable(0xB0, generic));
  // 0xBF 0x06 1: a party list with the player; 0x3A: the skill list.
  add(Variable(0xBF, {0x00, 0x06, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01}));
  add(Variable(0x3A, {0x00, 0x00, 0x01, 0x00, 0x64, 0x00, 0x64, 0x00, 0x00, 0x00}));
  // 0x93 and 0xD4: a book; 0x71 0: a bulletin board; 0x24: a container window (a shop's art).
  std::vector<uint8_t> book = {0x93, 0x40, 0x00, 0x00, 0x10, 0x01, 0x00, 0x05};
  book.resize(99, 0);
  add(book);
  add({0x24, 0x40, 0x00, 0x00, 0x11, 0x00, 0x30, 0x00, 0x7D});
  add(Variable(0x71, {0x00, 0x40, 0x00, 0x00, 0x12, 'B', 'o', 'a', 'r', 'd', 0}));
  // 0x6F 0: a trade with two offer containers.
  std::vector<uint8_t> trade = {0x00};
  Put32(trade, 0x00000005);
  Put32(trade, 0x40000013);
  Put32(trade, 0x40000014);
  trade.push_back(1);
  for (const char* c = "Other"; *c; ++c) trade.push_back(static_cast<uint8_t>(*c));
  trade.resize(47, 0);
  add(Variable(0x6F, trade));
  // 0xBC 0x01: the help's context window is the client's; 0x7B 0: a sequence left recording.
  add({0x7B, 0x00});
  return all;
}

// What the messages write to the current folder (the transfer log) lands in the fuzz folder.
std::string g_folder;

void Setup() {
  g_folder = fuzzsocket::StartWorld("kz-fuzz-across-log-outs", [](const std::string& folder) { datagen::WriteTileDataFile(folder); },
                         [] {});
  InitGumpSystem();
  g_socket = new FedGameSock;
  fuzzsocket::MakeCurrent(g_socket);
  g_ids = fuzzsocket::HandledIds();
}

// Frames and handles what the stream holds, in pieces as a socket would read them.
void Feed(const std::vector<uint8_t>& stream) {
  fuzzsocket::InFolder inside(g_folder);
  g_socket->open();
  for (size_t at = 0; at < stream.size() && g_socket->isOpen();) {
    const uint32_t taken = g_socket->appendReceived(stream.data() + at, static_cast<uint32_t>(stream.size() - at));
    g_socket->frameMessages();
    FreeDeadGumps();
    if (taken == 0) break;
    at += taken;
  }
}

// What the log-out does to the windows and the world.
void LogOut() {
  ResetWorldStateForLogout();
  CloseAllGumps();
  FreeDeadGumps();
  fuzzworld::Seed(kX, kY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  static const std::vector<uint8_t> openers = Openers();
  fuzzworld::Seed(kX, kY);
  g_socket->reset();
  Feed(openers);
  std::vector<uint8_t> stream;
  size_t at = 0;
  while (at < size) {
    const uint8_t selector = data[at++];
    if (selector >= 250) {
      Feed(stream);
      stream.clear();
      LogOut();
      g_socket->reset();
      Feed(openers);
      continue;
    }
    const uint8_t id = g_ids[selector % g_ids.size()];
    const std::vector<uint8_t> message = fuzzsocket::CutMessage(id, data, size, at, true);
    stream.insert(stream.end(), message.begin(), message.end());
  }
  Feed(stream);
  for (int update = 0; update < 4; ++update) {
    UpdateWorldObjects();
    for (int tick = 0; tick < 6; ++tick) TickAnimations();
  }
  fuzzworld::CheckLinks();
  LogOut();
  if (g_targeting) SendTargetCancel();
  g_pendingPrompt = {};
  fuzzworld::Clear();
  return 0;
}
