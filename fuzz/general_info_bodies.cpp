// Arbitrary bytes as the bodies of the general-information message and of the placement targets: the
// first byte picks 0xBF 0x14 (context menu entries), 0x1B (spellbook contents), 0x25 (spell active
// mark), or an object list of {graphic, hue, x, y, z} entries as 0xB4 brings, whose ghosts are placed
// for a frame and released. The serials the bodies name exist, so the readers go past their checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/validity.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messages/general_info.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "windows/context_menu.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/spells.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kMobile = 0x00000100;
constexpr uint32_t kBook = 0x40000001;

void Setup() {
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  InitGumpSystem();
  SetGameMessageSink([](std::span<const uint8_t>) {});
  SetCharacterListFlags(0x08 | 0x20);
  BuildSpellTable();
  CreateMultiPreview();
  g_playerSerial = 1;
  CreatePlayerMobile();
  g_player->setSerial(1);
  g_player->enterWorld(1000, 1000, 0);
  CreateOrUpdateObject(kMobile, 0x190, 0, 0, 1001, 1001, 0, 0, 0, 0);
  CreateOrUpdateObject(kBook, 3643, 0, 1, 1002, 1000, 0, 0, 0, 0);
}

void PutBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

std::vector<uint8_t> General(uint16_t subcommand, const uint8_t* body, size_t size) {
  std::vector<uint8_t> m{0xBF, 0, 0, static_cast<uint8_t>(subcommand >> 8), static_cast<uint8_t>(subcommand)};
  m.insert(m.end(), body, body + size);
  WriteLE16(m.data() + 1, static_cast<uint16_t>(m.size()));
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  if (size == 0 || size > 60000) return 0;
  const uint8_t kind = data[0] % 4;
  std::vector<uint8_t> body(data + 1, data + size);
  if (kind == 0) {
    // The menu is asked of the mobile; the body's serial is made that one half of the time.
    g_contextMenuData.requestedSerial = kMobile;
    if (body.size() >= 6 && (body[0] & 1)) PutBE32(body.data() + 2, kMobile);
    HandleGeneralInfo(General(0x14, body.data(), body.size()).data());
    if (IsContextMenuOpen()) static_cast<ContextMenuGump*>(g_contextMenu.get())->onMouseUp(14, 13);
    CloseContextMenu();
  } else if (kind == 1) {
    if (body.size() >= 6) PutBE32(body.data() + 2, kBook);
    HandleGeneralInfo(General(0x1B, body.data(), body.size()).data());
  } else if (kind == 2) {
    HandleGeneralInfo(General(0x25, body.data(), body.size()).data());
    if (g_spellStates.size() > 1000) g_spellStates.clear();
  } else {
    const size_t count = std::min<size_t>(body.size() / 20, 200);
    std::vector<uint32_t> entries(count * 5);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = ReadBE32(body.data() + 4 * i);
    g_multiPreview->loadObjectList(static_cast<int>(count), reinterpret_cast<const uint32_t(*)[5]>(entries.data()),
                                   1000, 1000, 0);
    g_multiPreview->draw(1000, 1000);
    ReleasePreviewObjects();
    g_multiPreview->cancel();
  }
  FreeDeadGumps();
  return 0;
}
