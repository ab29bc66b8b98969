// Arbitrary bytes as the server's property messages: the first byte picks 0xD6 (property list), 0xDC
// (revision) or the revision form of 0xBF 0x10; the rest is the body. Then the sender runs over what
// was queued, and the formatters over the serial the body named.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/strings.h"
#include "base/tick.h"
#include "base/validity.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "l10n/cliloc.h"
#include "world/world_grid.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/world_objects.h"

namespace {

uint32_t g_clock = 1000;
uint32_t Clock() { return g_clock; }

void Setup() {
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  CreateMegaCliloc();
  SetGameMessageSink([](std::span<const uint8_t>) {});
  g_getTickCount = Clock;
  g_loginConfirmed = true;
  g_playerSerial = 1;
  CreatePlayerMobile();
  g_player->setSerial(1);
  g_player->enterWorld(1000, 1000, 0);
}

uint32_t SerialOf(const uint8_t* body, size_t size, size_t at) {
  return size >= at + 4 ? ReadBE32(body + at) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  if (size == 0 || size > 60000) return 0;
  const uint8_t kind = data[0] % 3;
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;
  std::vector<uint8_t> message;
  uint32_t serial = 0;
  if (kind == 0) {
    message = {0xD6, 0, 0};
    message.insert(message.end(), body, body + bodySize);
    WriteLE16(message.data() + 1, static_cast<uint16_t>(message.size()));
    HandlePropertyList(message.data());
    serial = SerialOf(body, bodySize, 2);
  } else if (kind == 1) {
    message = {0xDC};
    message.insert(message.end(), body, body + std::min<size_t>(bodySize, 8));
    message.resize(9, 0);
    HandlePropertyListRevision(message.data());
    serial = SerialOf(body, bodySize, 0);
  } else {
    serial = SerialOf(body, bodySize, 0);
    HandlePropertyListRevisionInfo(serial, static_cast<uint32_t>(SerialOf(body, bodySize, 4)));
  }
  g_clock += 76;
  RequestPendingPropertyLists();
  WideString out;
  FormatPropertyListName(serial, out, true, false);
  FormatPropertyListHtml(serial, out, true, false);
  if (g_propertyLists.size() > 1000) ResetPropertyLists();
  return 0;
}
