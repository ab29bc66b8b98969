// Arbitrary server 0xB8 bodies (serial, byte header, two UTF-16 texts, any of them cut short or past
// 1023 units) handed to the profile handler in a buffer of exactly the message's length, then keys
// typed into the window and the window closed (which may send the update): nothing may be read
// outside the message, and no text may grow past its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "windows/profile_gump.h"

namespace {

uint32_t g_fuzzNow = 100000;
std::vector<uint8_t> g_unicodeFont;

void Setup() {
  CreateLiveObjectRegistry();
  g_getTickCount = [] { return g_fuzzNow; };
  SetGameMessageSink([](std::span<const uint8_t>) {});
  auto* socket = new CGameSock;
  g_gameSocket = socket;
  g_servicedConnection = AddConnectionRecord(socket, "Fuzz");
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  g_unicodeFont = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(1));
  for (int font = 0; font < 3; ++font) UseUnicodeFontBytes(font, g_unicodeFont.data(), g_unicodeFont.size());
  g_gameWindowSize = {640, 480};
  g_backBufferSize = {640, 480};
  InitGumpSystem();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  // The first byte: how many of the last input bytes are keys, and whether the profile is the player's.
  const size_t keys = std::min<size_t>(data[0] % 64, size - 1);
  const size_t body = size - 1 - keys;
  std::vector<uint8_t> message(3 + std::min<size_t>(body, 0xFFFF - 3));
  message[0] = 0xB8;
  for (size_t i = 3; i < message.size(); ++i) message[i] = data[1 + i - 3];
  message[1] = static_cast<uint8_t>(message.size());
  message[2] = static_cast<uint8_t>(message.size() >> 8);
  message.shrink_to_fit();
  g_playerSerial = (data[0] & 0x40) && message.size() >= 7
                       ? static_cast<uint32_t>(message[3]) << 24 | message[4] << 16 | message[5] << 8 | message[6]
                       : 0xFFFFFFFF;
  HandleProfileReply(message.data());
  HandleProfileReply(message.data());
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (!g->isProfileGump()) continue;
    auto* profile = static_cast<ProfileGump*>(g);
    if (profile->header.size() > ProfileGump::kTextMax || profile->profileText.size() > ProfileGump::kTextMax ||
        profile->fixedText.size() > ProfileGump::kTextMax) {
      std::abort();
    }
    profile->startEditing();
    const size_t before = profile->profileText.size();
    for (size_t i = 0; i < keys; ++i) {
      const uint8_t k = data[size - keys + i];
      profile->onKey(k < 8 ? 0xE000 + 35 + k : k == 0x7F ? 0xE000 + 46 : k);
    }
    if (profile->profileText.size() > std::max(before, ProfileGump::kEditMax)) std::abort();
  }
  DestroyAllGumps();
  FreeDeadGumps();
  return 0;
}
