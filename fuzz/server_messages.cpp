// Arbitrary server messages through the game socket's message handling, over a small seeded world:
// each input is a run of messages (a selector byte picks one of the ids that have a handler; fixed
// messages take their length from the input, variable ones a 16-bit length and up to that many
// bytes), each handed to CGameSock::handleMessage. An edit server is configured for half the inputs.
// After each input the model's links are checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "world_objects_fixture.h"
#include "base/validity.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "gump/gump.h"
#include "messages/message_handlers.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "settings/server_addresses.h"
#include "text/speech_line.h"
#include "world/animated_mobiles.h"
#include "gump/effect_sequence.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {


// Every id with a handler, gathered once the handlers are registered, except the log-in road's
// (fuzz/login_messages.cpp covers them; a relay here would dial the address it names), 0x53,
// whose refusal before a character list ends the program, and 0xA5, whose address would start the
// browser.
std::vector<uint8_t> g_ids;
bool LoginRoad(int id) {
  for (int road : {0x53, 0x81, 0x82, 0x85, 0x86, 0x8C, 0xA5, 0xA8, 0xA9, 0xCE, 0xD1}) {
    if (id == road) return true;
  }
  return false;
}
CGameSock* g_socket = nullptr;
constexpr int kX = 1000, kY = 1000;

void Setup() {
  std::string folder = (std::filesystem::temp_directory_path() / "kz-fuzz-server-messages").string();
  std::filesystem::create_directories(folder);
  datagen::WriteTileDataFile(folder);
  // 0xDB appends to "translog.txt" in the current folder: that is the fuzz folder, and the log goes
  // after each input.
  std::filesystem::current_path(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  SetGameMessageSink([](std::span<const uint8_t>) {});
  auto* socket = new CGameSock;
  g_socket = socket;
  ConnectionRecord* record = AddConnectionRecord(socket, "Fuzz");
  g_gameSocket = socket;
  RegisterMessageHandlers();
  for (int id = 0; id < 256; ++id) {
    if (FindMessageHandler(static_cast<uint8_t>(id)) != nullptr && !LoginRoad(id)) g_ids.push_back(static_cast<uint8_t>(id));
  }
  g_servicedConnection = record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  fuzzworld::Seed(kX, kY);
  if (size == 0) return 0;
  // The server's patches write the data files only while an edit server is configured.
  g_editServerAddress = (data[0] & 1) != 0 ? 0x7F000001 : 0;
  std::vector<uint8_t> message;
  size_t at = 1;
  while (at < size) {
    uint8_t id = g_ids[data[at++] % g_ids.size()];
    message.assign(1, id);
    uint16_t fixed = FixedPacketLength(id);
    if (fixed != 0) {
      for (size_t k = 1; k < fixed; ++k) message.push_back(at < size ? data[at++] : 0);
    } else {
      size_t n = at < size ? data[at++] : 0;
      n |= (at < size ? static_cast<size_t>(data[at++]) : 0) << 8;
      message.push_back(0);
      message.push_back(0);
      for (size_t k = 3; k < n && at < size; ++k) message.push_back(data[at++]);
      message[1] = static_cast<uint8_t>(message.size());
      message[2] = static_cast<uint8_t>(message.size() >> 8);
    }
    // A facet outside 0..4 ends the program by design (a fatal report): keep 0xBF 0x08's in range.
    if (id == 0xBF && message.size() > 5 && message[3] == 0 && message[4] == 0x08) message[5] %= 5;
    g_socket->handleMessage(message.data());
    FreeDeadGumps();
  }
  std::filesystem::remove("translog.txt");
  // A few world updates with the actions ticking, so that queued steps play and deaths end.
  for (int update = 0; update < 4; ++update) {
    UpdateWorldObjects();
    for (int tick = 0; tick < 6; ++tick) TickAnimations();
  }
  fuzzworld::CheckLinks();
  DestroyAllGumps();  // the windows the messages opened
  FreeDeadGumps();
  g_editServerAddress = 0;
  // A sequence left recording and a request left pending end with the input.
  delete g_recordingSequence;
  g_recordingSequence = nullptr;
  g_isSequencing = false;
  if (g_targeting) SendTargetCancel();
  g_pendingPrompt = {};
  fuzzworld::Clear();
  return 0;
}
