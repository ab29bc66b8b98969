/*
 * Turns the server's placement requests into a target cursor with a preview of what is to be
 * placed. Each handler passes the target type and cursor id to BeginServerTarget before it loads
 * the shape into g_multiPreview. Without a preview object the cursor is still raised and only the
 * shape is left out.
 */
#include "messages/placement_target.h"

#include <vector>

#include "messages/target_request.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "world/multi_preview.h"

namespace {

constexpr int kObjectListHeader = 3 + 1 + 4 + 4 * 2;  // up to and with the count
constexpr int kObjectListEntry = 5 * 2;

}  // namespace

void HandleMultiTarget(const uint8_t* message) {
  BeginServerTarget(message[1], ReadBE32(message + 2));
  if (g_multiPreview == nullptr) return;
  g_multiPreview->loadMulti(ReadBE16(message + 18), ReadBE16(message + 20), ReadBE16(message + 22),
                            ReadBE16(message + 24));
}

void HandleObjectListTarget(const uint8_t* message) {
  const int length = static_cast<int>(PacketLength(message));
  if (length < kObjectListHeader) return;
  BeginServerTarget(message[3], ReadBE32(message + 4));
  if (g_multiPreview == nullptr) return;
  const int xRef = ReadBE16(message + 8), yRef = ReadBE16(message + 10), zRef = ReadBE16(message + 12);
  const int count = ReadBE16(message + 14);
  // Bounds the count by the bytes received: a message of 47 bytes holds (47 - 16) / 10 = 3 whole
  // entries, so a count of 5 takes 3.
  const int whole = (length - kObjectListHeader) / kObjectListEntry;
  const int taken = count < whole ? count : whole;
  std::vector<uint32_t[5]> entries(static_cast<size_t>(taken));
  const uint8_t* p = message + kObjectListHeader;
  for (int i = 0; i < taken; ++i, p += kObjectListEntry) {
    for (int field = 0; field < 5; ++field) entries[static_cast<size_t>(i)][field] = ReadBE16(p + 2 * field);
  }
  g_multiPreview->loadObjectList(taken, entries.data(), xRef, yRef, zRef);
}
