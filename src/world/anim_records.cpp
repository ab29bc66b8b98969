/*
 * Fetches single animation frames from the mapped data files and decodes their runs. A record is
 * bounds-checked on first use and the verdict is cached by file kind and index, so later fetches
 * need only a lookup. A successful fetch fills one shared holder whose run pointers lead straight
 * into the record, and NextAnimRun then walks them until the end marker. The next fetch, even a
 * failing one, overwrites that holder, so a frame must be used before another is requested.
 */
#include "world/anim_records.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/data_files.h"
#include "graphics/art_cache.h"
#include "world/world_objects.h"

namespace {

constexpr int kAnimIndexRow = 5;
constexpr int kAnimDataRow = 6;
constexpr uint32_t kPaletteBytes = 512;
constexpr uint32_t kFrameHeaderBytes = 8;
constexpr uint32_t kEndOfFrame = 0x7FFF7FFF;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
// Flipping the sign bit and subtracting its weight extends the sign: 0x3FF gives -1 and 0x1FF
// gives 511.
int SignExtend10(uint32_t v) { return static_cast<int>((v & 0x3FF) ^ 0x200) - 0x200; }

// What one check of a record found: the frames whose bytes lie wholly inside it.
struct RecordCheck {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  bool valid = false;
  std::vector<bool> frameValid;
};

struct Records {
  std::unordered_map<uint64_t, RecordCheck> checks;
  uint32_t generation = 0;
  uint64_t count = 0;
  AnimFrameHolder holder;
};

Records& CheckedRecords() {
  static Records records;
  return records;
}

// A frame at offset (from the count field) whose header and runs up to the end marker fit.
bool FrameFits(const uint8_t* data, uint32_t length, uint32_t offset) {
  // Offsets count from the end of the palette. The sum is 64-bit so that a huge offset cannot wrap
  // round and pass the length test.
  uint64_t at = static_cast<uint64_t>(kPaletteBytes) + offset;
  if (at + kFrameHeaderBytes > length) return false;
  at += kFrameHeaderBytes;
  for (;;) {
    if (at + 4 > length) return false;
    const uint32_t header = U32(data + at);
    at += 4;
    if (header == kEndOfFrame) return true;
    // The low 12 bits are the pixel count. A run reaching past the record is caught by the test at
    // the top of the next pass, and each pass moves on at least four bytes, so the loop ends.
    at += header & 0xFFF;
  }
}

RecordCheck Check(const uint8_t* data, uint32_t length) {
  ++CheckedRecords().count;
  RecordCheck check;
  check.data = data;
  check.length = length;
  if (length < kPaletteBytes + 4) return check;
  const uint32_t frames = U32(data + kPaletteBytes) & 0xFFFF;
  // The palette, the count and the whole offset table must fit: three frames need at least 512 + 4
  // + 12 = 528 bytes.
  if (kPaletteBytes + 4 + static_cast<uint64_t>(frames) * 4 > length) return check;
  check.valid = true;
  check.frameValid.resize(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t offset = U32(data + kPaletteBytes + 4 + 4 * i);
    // An offset of 0 marks an absent frame. One bad frame does not spoil the others in its record.
    check.frameValid[i] = offset != 0 && FrameFits(data, length, offset);
  }
  return check;
}

const RecordCheck& CheckedRecord(int kind, int index, const uint8_t* data, uint32_t length) {
  Records& s = CheckedRecords();
  // After the art is cleared, the same pointer and length may no longer mean the same bytes, so
  // every verdict is dropped.
  if (s.generation != GetArtCache().generation()) {
    s.checks.clear();
    s.generation = GetArtCache().generation();
  }
  // The index is cast to 32 bits unsigned first, so a negative one cannot spill into the kind in
  // the upper half.
  const uint64_t key = static_cast<uint64_t>(kind) << 32 | static_cast<uint32_t>(index);
  auto found = s.checks.find(key);
  if (found == s.checks.end() || found->second.data != data || found->second.length != length)
    found = s.checks.insert_or_assign(key, Check(data, length)).first;
  return found->second;
}

}  // namespace

bool NextAnimRun(const uint8_t*& cursor, const uint8_t* end, AnimRun& run) {
  if (!cursor || cursor + 4 > end) return false;
  const uint32_t header = U32(cursor);
  if (header == kEndOfFrame) return false;
  // Bits 0 to 11 hold the count, 12 to 21 y and 22 to 31 x: header 0x007FE005 is five pixels at x
  // 1, y -2. The cursor moves only when the whole run fits.
  run.count = static_cast<int>(header & 0xFFF);
  run.y = SignExtend10(header >> 12);
  run.x = SignExtend10(header >> 22);
  run.pixels = cursor + 4;
  if (run.pixels + run.count > end) return false;
  cursor = run.pixels + run.count;
  return true;
}

const AnimFrameHolder* FetchAnimRecordFrame(int kind, int animIndex, int frame, uint16_t* frameCount) {
  AnimFrameHolder& h = CheckedRecords().holder;
  h = AnimFrameHolder();
  uint32_t length = 0, extra = 0;
  SetAnimFileRedirect(kind);
  const uint8_t* data = GetIndexedData(kAnimIndexRow, kAnimDataRow, animIndex, &length, &extra);
  // The redirect goes back to 0 before any return, so later reads are not sent to this kind's
  // file.
  SetAnimFileRedirect(0);
  if (!data) return nullptr;
  const RecordCheck& check = CheckedRecord(kind, animIndex, data, length);
  if (!check.valid) return nullptr;
  // Stored before the frame is tested, so a caller asking for a frame that is too high still
  // learns the count.
  if (frameCount) *frameCount = static_cast<uint16_t>(check.frameValid.size());
  if (frame < 0 || static_cast<size_t>(frame) >= check.frameValid.size() || !check.frameValid[frame]) return nullptr;
  const uint8_t* at = data + kPaletteBytes + U32(data + kPaletteBytes + 4 + 4 * frame);
  for (int i = 0; i < 256; ++i) h.palette[i] = U16(data + 2 * i);
  h.centreX = static_cast<int16_t>(U16(at));
  h.centreY = static_cast<int16_t>(U16(at + 2));
  h.width = static_cast<int16_t>(U16(at + 4));
  h.height = static_cast<int16_t>(U16(at + 6));
  h.runs = at + kFrameHeaderBytes;
  h.end = data + length;
  h.length = length;
  h.extra = extra;
  return &h;
}

const AnimFrameHolder* FetchAnimFrame(int body, int direction, int frameCounter, int actionFrame,
                                      uint16_t& currentAction, int actionOffset, int running, Mobile& mobile,
                                      ResolvedAnimFrame* resolved) {
  const ResolvedAnimFrame r =
      ResolveMobileAnimFrame(body, direction, frameCounter, actionFrame, currentAction, actionOffset, running, mobile);
  if (resolved) *resolved = r;
  // The count stored here is what StepMobileAnimation compares the frame with to find the end of
  // an action.
  return FetchAnimRecordFrame(r.fileKind, r.animIndex, r.frame, &mobile.actionFrameCount);
}

void ClearAnimRecords() {
  CheckedRecords().checks.clear();
  CheckedRecords().holder = AnimFrameHolder();
}

uint64_t AnimRecordChecks() { return CheckedRecords().count; }
