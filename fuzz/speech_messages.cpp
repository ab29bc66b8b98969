// Arbitrary speech, damage and attribute messages (0x1C, 0xAE, 0xC1, 0xCC, 0x0B, 0x2D, 0xA1-0xA3,
// 0x16 and 0xBF with its damage subcommand 0x22) over a small world with fonts, hues and the journal:
// each input is a run of messages (a selector byte picks the id; fixed messages take their length
// from the input, padded with zeros; variable ones take a length byte and that many bytes), handled
// in order, then the texts are drawn and the clock moves on. The messages live in buffers of exactly
// their length, so the sanitizer traps any read past a message, and every text writes only into its
// own bitmap.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/tick.h"
#include "base/validity.h"
#include "datagen/cliloc.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "datagen/tiledata.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "l10n/cliloc.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "text/kept_texts.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "game_socket_fixture.h"
#include "text_windows_fixture.h"
#include "world_objects_fixture.h"

namespace {

const uint8_t kIds[] = {0x1C, 0xAE, 0xC1, 0xCC, 0x0B, 0x2D, 0xA1, 0xA2, 0xA3, 0x16, 0xBF, 0x1D};
constexpr int kX = 1000, kY = 1000;
void Setup() {
  fuzzsocket::StartWorld("kz-fuzz-speech", [](const std::string& folder) { datagen::WriteTileDataFile(folder); }, [] {});
  fuzzsocket::MakeCurrent(new CGameSock);
  CreateMegaCliloc();
  const std::vector<uint8_t> cliloc = datagen::ClilocBytes(datagen::SampleEnglishTexts());
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  fuzztext::Setup();
  InstallOverheadTextHooks();
}

void Seed() {
  g_playerSerial = 1;
  if (g_player == nullptr) CreatePlayerMobile();
  g_player->setSerial(1);
  if (!g_player->outOfWorld) g_player->leaveWorld();
  g_player->enterWorld(kX, kY, 0);
  CreateOrUpdateObject(0x00000002, 0x190, 0, 0, kX - 1, kY, 0, 0, 0, 0);
  CreateOrUpdateObject(0x00000003, 47, 0, 0, kX - 1, kY + 1, 0, 0, 0, 0);
  CreateOrUpdateObject(0x40000001, 0x0E75, 0, 1, kX + 1, kY, 0, 0, 0, 0);
  AddItemToContainer(0x40000002, 0x0EED, 0, 5, 10, 10, 0x40000001, 0);
  CreateOrUpdateObject(0x40000005, 0x2006, 0, 0x190, kX, kY + 2, 0, 0, 0, 0);
}

void Clear() {
  DestroyAllGumps();
  FreeDeadGumps();
  fuzzworld::Clear();
  ClearPendingOverheadTexts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  Seed();
  size_t at = 0;
  while (at < size) {
    const uint8_t id = kIds[data[at++] % sizeof kIds];
    std::vector<uint8_t> message(1, id);
    const uint16_t fixed = FixedPacketLength(id);
    if (fixed != 0) {
      for (size_t k = 1; k < fixed; ++k) message.push_back(at < size ? data[at++] : 0);
    } else {
      const size_t n = at < size ? data[at++] : 0;
      message.push_back(0);
      message.push_back(0);
      // 0xBF goes to its damage subcommand more often than not.
      if (id == 0xBF && n % 2 == 0) message.insert(message.end(), {0, 0x22});
      for (size_t k = 0; k < n && at < size; ++k) message.push_back(data[at++]);
      message[1] = static_cast<uint8_t>(message.size());
      message[2] = static_cast<uint8_t>(message.size() >> 8);
    }
    message.shrink_to_fit();
    // A facet outside 0..4 ends the program by design (a fatal report): keep 0xBF 0x08's in range.
    if (id == 0xBF && message.size() > 5 && message[3] == 0 && message[4] == 0x08) message[5] %= 5;
    FindMessageHandler(id)(message.data());
    fuzztext::Step();
  }
  for (BarkGump* text : ShownBarkGumps()) {
    if (text->layers.empty() || !text->layers[0].bitmap) continue;
    const Bitmap16& b = *text->layers[0].bitmap;
    if (b.pixels.size() != static_cast<size_t>(b.width) * b.height) __builtin_trap();
  }
  Clear();
  return 0;
}
