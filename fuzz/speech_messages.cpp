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

namespace {

const uint8_t kIds[] = {0x1C, 0xAE, 0xC1, 0xCC, 0x0B, 0x2D, 0xA1, 0xA2, 0xA3, 0x16, 0xBF, 0x1D};
constexpr int kX = 1000, kY = 1000;
uint32_t g_fuzzNow = 100000;
std::vector<uint8_t> g_unicodeFont;

void Setup() {
  std::string folder = (std::filesystem::temp_directory_path() / "kz-fuzz-speech").string();
  std::filesystem::create_directories(folder);
  datagen::WriteTileDataFile(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  g_getTickCount = [] { return g_fuzzNow; };
  SetGameMessageSink([](std::span<const uint8_t>) {});
  auto* socket = new CGameSock;
  g_gameSocket = socket;
  g_servicedConnection = AddConnectionRecord(socket, "Fuzz");
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
  g_unicodeFont = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(0));
  for (int font = 0; font < 3; ++font) UseUnicodeFontBytes(font, g_unicodeFont.data(), g_unicodeFont.size());
  CreateMegaCliloc();
  const std::vector<uint8_t> cliloc = datagen::ClilocBytes(datagen::SampleEnglishTexts());
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  g_gameWindowSize = {640, 480};
  g_backBufferSize = {640, 480};
  RecreateBackBuffer();
  InitJournal();
  InitGumpSystem();
  InstallOverheadTextHooks();
  g_showSystemMessageHook = ShowAsciiSystemText;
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
  ReleaseAllWorldObjects();
  while (Item* item = g_serverObjectList.head) {
    if (item == g_player) {
      g_serverObjectList.unlink(item);
      continue;
    }
    item->release();
    if (g_serverObjectList.head == item) LeaveServerObjectList(item);
  }
  if (g_player != nullptr && !ServerObjectList::contains(g_player)) g_serverObjectList.pushFront(g_player);
  ResetObjectManagerState();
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
    g_fuzzNow += 300;
    UpdateGumps();
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    FreeDeadGumps();
  }
  for (BarkGump* text : ShownBarkGumps()) {
    if (text->layers.empty() || !text->layers[0].bitmap) continue;
    const Bitmap16& b = *text->layers[0].bitmap;
    if (b.pixels.size() != static_cast<size_t>(b.width) * b.height) __builtin_trap();
  }
  Clear();
  return 0;
}
