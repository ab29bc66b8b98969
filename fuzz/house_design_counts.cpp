// Whole house designs (0xD8) whose component counts lie near the limits: 0, the records the data holds
// and one either side, 0x8000, 0xFF00 and 0xFFFF, with the input as the data of each encoding (raw,
// zlib-packed with any unpacked length, none, planes) and a data length either true or 0xFFFF. The
// house's cell (1, 1) may first be put out of key order: an item high up, then the band of a creature
// standing on the house's own cell, filed after it. Each message is handled within the budget of one
// message; after it the design holds no more entries than its bytes can carry, and the house stands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/deep_creature.h"
#include "gump/gump.h"
#include "messages/message_handlers.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/sockets.h"
#include "world/multi_cache.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "game_socket_fixture.h"
#include "input_budget.h"
#include "small_quarantine.h"
#include "world_objects_fixture.h"

namespace {

constexpr int kX = 1000, kY = 1000;
constexpr uint32_t kHouse = 0x40000500;
constexpr size_t kRecordSize = 5;
CGameSock* g_socket = nullptr;

void Setup() {
  fuzzsocket::StartWorldWithMultis("kz-fuzz-house-counts");
  g_socket = new CGameSock;
  fuzzsocket::MakeCurrent(g_socket);
}

void Put16(std::vector<uint8_t>& m, uint16_t v) {
  m.push_back(static_cast<uint8_t>(v >> 8));
  m.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& m, uint32_t v) {
  Put16(m, static_cast<uint16_t>(v >> 16));
  Put16(m, static_cast<uint16_t>(v));
}

size_t DesignEntries() {
  for (const CustomHouseDesign& d : g_multiCache.designs())
    if (d.serial == kHouse) return d.components.size() - 1;  // entry 0 is the design's own
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  if (size < 3) return 0;
  fuzzworld::Seed(kX, kY);
  g_multiCache.clear();
  CreateOrUpdateObject(kHouse, 0x4000 + (data[0] >> 4) % 3, 0, 1, kX + 2, kY + 2, 0, 0, 0, 0);
  if ((data[2] & 4) != 0) {
    CreateOrUpdateObject(0x40000600, 0x0EED, 0, 1, kX + 3, kY + 3, 100, 0, 0, 0);
    CreateOrUpdateObject(0x00000600, datagen::DeepCreature::kBody, 0, 0, kX + 2, kY + 2, 0, 0, 0, 0);
  }
  const uint8_t type = data[0] & 3;
  const uint8_t countChoice = data[1] % 8;
  const bool trueLength = (data[2] & 1) != 0;
  const std::vector<uint8_t> input(data + 3, data + std::min<size_t>(size, 60000));

  std::vector<uint8_t> payload;
  size_t carried = input.size();  // the bytes the records come from
  if (type == 1) {
    uLongf packedLength = compressBound(static_cast<uLong>(input.size()));
    std::vector<uint8_t> packed(packedLength);
    if (compress(packed.data(), &packedLength, input.data(), static_cast<uLong>(input.size())) != Z_OK) return 0;
    // The unpacked length named: the true one or any the input's first bytes say.
    const uint16_t named = input.size() > 2 && (data[2] & 2) ? uint16_t(input[0] << 8 | input[1])
                                                             : static_cast<uint16_t>(input.size());
    Put16(payload, named);
    Put16(payload, static_cast<uint16_t>(packedLength));
    payload.insert(payload.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedLength));
    carried = std::min<size_t>(named, input.size());
  } else {
    payload = input;
  }
  const size_t records = (carried + kRecordSize - 1) / kRecordSize;
  const uint32_t counts[8] = {0, uint32_t(records), uint32_t(records + 1), uint32_t(records ? records - 1 : 0),
                              0x8000, 0xFF00, 0xFFFF, 0xFFFE};
  const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(counts[countChoice], 0xFFFF));

  std::vector<uint8_t> m = {0xD8, 0, 0, type, static_cast<uint8_t>(data[2] >> 7)};
  Put32(m, kHouse);
  Put32(m, data[1]);
  Put16(m, count);
  Put16(m, trueLength ? static_cast<uint16_t>(payload.size()) : 0xFFFF);
  m.insert(m.end(), payload.begin(), payload.end());
  if (m.size() > 0xFFFF) m.resize(0xFFFF);
  // As the framing hands a variable message over: its length in the client's order.
  m[1] = static_cast<uint8_t>(m.size());
  m[2] = static_cast<uint8_t>(m.size() >> 8);
  {
    fuzz::InputBudget budget("a house design message");
    g_socket->handleMessage(m.data());
    FreeDeadGumps();
  }

  // Raw records and empty entries are bounded by the message's bytes; zlib's by what inflates.
  const size_t sent = m.size() > 17 ? m.size() - 17 : 0;
  if (type != 3 && DesignEntries() > (sent + kRecordSize - 1) / kRecordSize && type != 1) std::abort();
  if (type == 1 && DesignEntries() > (0xFFFF + kRecordSize - 1) / kRecordSize) std::abort();
  if (DesignEntries() > count) std::abort();
  fuzzworld::CheckLinks();
  fuzzworld::Clear();
  g_multiCache.clear();
  return 0;
}
