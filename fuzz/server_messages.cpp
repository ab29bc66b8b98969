// Arbitrary server messages through the game socket's message handling, over a small seeded world:
// each input is a run of messages (a selector byte picks one of the ids that have a handler; fixed
// messages take their length from the input, variable ones a 16-bit length and up to that many
// bytes), each handed to CGameSock::handleMessage within the input budget (fuzz/input_budget.h). An
// edit server is configured for half the inputs. After each input the model's links are checked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "game_socket_fixture.h"
#include "input_budget.h"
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

// Every id with a handler but the log-in road's (fuzz/game_socket_fixture.h).
std::vector<uint8_t> g_ids;
CGameSock* g_socket = nullptr;
constexpr int kX = 1000, kY = 1000;
// 0xDB appends to "translog.txt" in the current folder: the messages are handled in the fuzz
// folder, and the log goes after each input.
std::string g_folder;

void Setup() {
  g_folder = fuzzsocket::StartWorld("kz-fuzz-server-messages", [](const std::string& folder) { datagen::WriteTileDataFile(folder); },
                         [] {});
  g_socket = new CGameSock;
  fuzzsocket::MakeCurrent(g_socket);
  g_ids = fuzzsocket::HandledIds();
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
  {
    fuzzsocket::InFolder inside(g_folder);
    while (at < size) {
      const uint8_t id = g_ids[data[at++] % g_ids.size()];
      message = fuzzsocket::CutMessage(id, data, size, at, false);
      char what[32];
      std::snprintf(what, sizeof what, "server message 0x%02X", id);
      const fuzz::InputBudget budget(what);
      g_socket->handleMessage(message.data());
      FreeDeadGumps();
    }
    std::filesystem::remove("translog.txt");
  }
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
  EndEffectSequences();
  if (g_targeting) SendTargetCancel();
  g_pendingPrompt = {};
  fuzzworld::Clear();
  return 0;
}
