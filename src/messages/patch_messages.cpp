#include "messages/patch_messages.h"

#include <algorithm>
#include <vector>

#include "base/data_files.h"
#include "graphics/art_cache.h"
#include "graphics/dirty_rects.h"
#include "net/message_codec.h"
#include "settings/server_addresses.h"
#include "world/multi_components.h"
#include "world/terrain.h"
#include "world/tile_data.h"

namespace {

// Data-file table rows of the patched files.
constexpr int kMultiIndexRow = 13, kMultiDataRow = 14;
constexpr int kSkillsIndexRow = 15, kSkillsDataRow = 16;

// The tile data group as sent: a 32-bit header and 32 entries, padded to this size.
constexpr uint32_t kTileDataPatchBytes = 1284;
constexpr uint32_t kFirstItemGroup = 512;

bool EditServer() { return g_editServerAddress != 0; }

// The bytes after the fields read so far, to the message's end.
std::pair<const uint8_t*, uint32_t> Rest(const MessageFieldReader& r) {
  const int64_t left = int64_t{PacketLength(r.message)} - PacketHeaderSize(r.message[0]) - r.cursor;
  if (left <= 0) return {nullptr, 0};
  int32_t cursor = r.cursor;
  const auto n = static_cast<uint32_t>(left);
  return {PacketReadSpan(r.message, cursor, n), n};
}

void ToLittle32(uint8_t* p) {
  const uint32_t v = ReadBE32(p);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void ToLittle16(uint8_t* p) { WriteLE16(p, ReadBE16(p)); }

}  // namespace

void HandleTileDataPatch(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t group = r.u32();
  if (!r.complete || !EditServer()) return;
  auto [data, length] = Rest(r);
  // A group cut short is not applied: half a group would write stale entries to the file.
  if (data == nullptr || length < kTileDataPatchBytes) return;
  // The file's order is little-endian; the conversion works on a copy, never on the received bytes.
  std::vector<uint8_t> group_(data, data + kTileDataPatchBytes);
  ToLittle32(group_.data());
  if (group < kFirstItemGroup) {
    PatchLandTileData(group, group_.data(), group_.size());
    return;
  }
  for (int e = 0; e < kTileDataGroupRecords; ++e) {
    uint8_t* entry = group_.data() + 4 + e * kItemRecordSize;
    ToLittle32(entry + 0);
    ToLittle32(entry + 6);
    for (int offset : {10, 12, 14}) ToLittle16(entry + offset);
  }
  PatchTileData(group, group_.data(), group_.size());
}

void HandleArtPatch(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t artId = r.u32(), extra = r.u32();
  const auto length = static_cast<int32_t>(r.u32());
  if (!r.complete || !EditServer()) return;
  auto [data, received] = Rest(r);
  static const uint8_t kNone = 0;
  // The art code refuses a length beyond the bytes received.
  if (ApplyArtPatch(data != nullptr ? data : &kNone, received, static_cast<int32_t>(artId), length, extra) == 1) {
    InvalidateScreen();
  }
}

void HandleMultiPatch(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t multiId = r.u32(), extra = r.u32();
  if (!r.complete || !EditServer()) return;
  auto [data, length] = Rest(r);
  const std::vector<MultiRecord> records = ConvertMultiRecords(data, data != nullptr ? static_cast<int>(length) : 0);
  // The multi file's 12-byte records, little-endian.
  std::vector<uint8_t> bytes;
  bytes.reserve(records.size() * 12);
  for (const MultiRecord& m : records) {
    uint8_t b[12];
    WriteLE16(b, m.graphic);
    WriteLE16(b + 2, static_cast<uint16_t>(m.x));
    WriteLE16(b + 4, static_cast<uint16_t>(m.y));
    WriteLE16(b + 6, static_cast<uint16_t>(m.z));
    for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<uint8_t>(m.flags >> (8 * i));
    bytes.insert(bytes.end(), b, b + 12);
  }
  WritePatch(kMultiIndexRow, kMultiDataRow, static_cast<int>(multiId), extra, bytes.data(),
             static_cast<int32_t>(bytes.size()));
}

void HandleSkillsFilePatch(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t record = r.u8();
  const uint32_t extra = r.u32();
  if (!r.complete || !EditServer()) return;
  auto [data, length] = Rest(r);
  static const uint8_t kNone = 0;
  WritePatch(kSkillsIndexRow, kSkillsDataRow, record, extra, data != nullptr ? data : &kNone,
             static_cast<int32_t>(length));
}

void HandleEnableMapCheck(const uint8_t*) { g_mapBlockCheck = true; }

void DiscardMessage3E(const uint8_t*) {}
void DiscardMessage3F(const uint8_t*) {}
void DiscardMessage40(const uint8_t*) {}
void DiscardMessage43(const uint8_t*) {}
void DiscardMessage44(const uint8_t*) {}
void DiscardMessage45(const uint8_t*) {}
void DiscardMessage57(const uint8_t*) {}
void DiscardMessage31(const uint8_t*) {}
void DiscardMessage69(const uint8_t*) {}
