/*
 * Draws a seated mobile by gathering its animation frames in one pixel buffer and copying that
 * buffer to the screen through a table that shifts and bends it to suit the facing. A table of
 * seat graphics gives the facings each seat allows, how far the sitter is moved vertically and
 * whether part of the seat is drawn over the sitter again. UsesMobileComposite has to succeed
 * first, because it stores the seat index in the shared g_mobileComposite, which the direction
 * choice, the vertical offset and the drawing then read. After that the buffer is cleared, filled
 * frame by frame and drawn, and pixelAt answers from the same buffer and table.
 */
#include "world/mobile_composite.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/def_tables.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "world/anim_frames.h"
#include "world/anim_records.h"
#include "world/body_conversion.h"
#include "world/movement.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

// One buffer serves all mobiles, so its seat and pixels belong to whichever was prepared last.
MobileComposite g_mobileComposite;

namespace {

// Rows of graphics sharing one mask and offsets; expanded into the seat table below.
struct SeatRow {
  std::initializer_list<uint16_t> graphics;
  // The low four bits are the allowed facings as FacingBit gives them: 10 is 2 + 8, so facings 2
  // and 6. The same mask carries kSeatSpecialCase.
  uint8_t mask;
  // Vertical offsets in pixels, positive being down: b serves facings 0 and 6, a the others (see
  // seatDrop).
  int8_t a, b;
  // How many pixels past the seat's centre the redraw over the sitter reaches; 0 means no redraw.
  uint8_t back;
};

// Built on first use and never changed afterwards, so an index or pointer into it stays valid.
const std::vector<SeatRecord>& Seats() {
  static const std::vector<SeatRecord> seats = [] {
    const SeatRow rows[] = {
        {{2862}, 4, 6, 6, 0},
        {{2863}, 2, 6, 6, 0},
        {{2894, 2898}, 2, 0, 0, 0},
        {{2895, 2899}, 4, 0, 0, 0},
        {{2902}, 2, 4, 4, 0},
        {{2903}, 4, 4, 4, 0},
        {{2906}, 2, 8, 8, 0},
        {{2907}, 4, 8, 8, 0},
        {{4632}, 4, 4, 4, 0},
        {{4633}, 2, 4, 4, 0},
        {{11743}, 5, 2, 2, 0},
        {{11744}, 10, 2, 2, 0},
        {{11747, 11757, 11765}, 2, 4, 4, 0},
        {{11748, 11756, 11766}, 4, 4, 4, 0},
        {{11749, 11758}, 8, 4, 4, 0},
        {{11750, 11755}, 1, 4, 4, 0},
        {{12424, 12425}, 5, 4, 4, 0},
        {{12426, 12427}, 10, 4, 4, 0},
        {{2864}, 8, -8, 8, 1},
        {{2865}, 1, 0, 4, 1},
        {{2896, 2900}, 1, 0, 0, 1},
        {{2897, 2901}, 8, 0, 0, 1},
        {{2904, 2909}, 8, 0, 8, 1},
        {{2905, 2908}, 1, 0, 8, 1},
        {{4634}, 1, 0, 8, 3},
        {{4635}, 8, 0, 8, 3},
        {{2866, 10840, 10842}, 4, 0, 0, 0},
        {{2867, 5415, 10841, 10879, 10880}, 2, 0, 0, 0},
        {{10843}, 4, 10, 10, 0},
        {{1113, 1115, 2861, 15871}, 5, 2, 2, 0},
        {{1114, 1116, 2860, 15872}, 10, 2, 2, 0},
        {{2911, 2912, 2913}, 10, 3, 14, 0},
        {{2914, 2915, 2916, 7623, 7624, 7625, 7629, 7630, 7631, 7634}, 10, 3, 10, 0},
        {{2917, 2918, 2919, 2920, 2921, 2922, 7626, 7627, 7628, 7632, 7633}, 5, 3, 10, 0},
        {{2961, 2962}, 4, 6, 6, 0},
        {{2963, 2964}, 2, 6, 6, 0},
        {{4604}, 15, 2, 7, 0},
        {{2602}, 15, -4, -4, 0},
        {{2603}, 15, -8, -8, 0},
        {{3315, 3316}, 0x1A, 2, 8, 0},
        {{3318, 3319}, 0x15, 2, 8, 0},
        {{6001, 6006, 6009}, 0x1F, 0, 0, 0},
    };
    std::vector<SeatRecord> out;
    for (const SeatRow& row : rows)
      for (uint16_t g : row.graphics) out.push_back({g, row.mask, row.a, row.b, row.back});
    return out;
  }();
  return seats;
}

// Which buffer position each displayed pixel shows, per facing pair; built once.
using IndexTables = std::array<std::array<int32_t, MobileComposite::kWidth * MobileComposite::kHeight>, 4>;

// Maps a displayed pixel to a buffer index; a result of 0 means the top-left pixel, which serves
// as the empty one. Pairs 0 and 3 just move the picture 26 rows down and 3 columns sideways. Pairs
// 1 and 2 move the upper body 12 rows down, then slant and shorten the part below it.
int SourceOf(int pair, int i, int j) {
  constexpr int W = MobileComposite::kWidth, H = MobileComposite::kHeight;
  int row = 0, column = 0;
  if (pair == 0 || pair == 3) {
    if (i < 26) return 0;
    row = i - 26;
    column = pair == 0 ? j - 3 : j + 3;
  } else if (i < 12) {
    return 0;
  } else if (i < 56) {
    row = i - 12;
    column = j;
  } else if (i < 72) {
    // These 16 rows cover 19 source rows by skipping one after every four, while sliding a column
    // every two rows. For pair 1, i 64 and j 30 give k 8, row 44 + 8 + 2 = 54 and column 26. The
    // slide ends at the 8 columns used by the rows below, so the picture stays joined.
    const int k = i - 56;
    row = 44 + k + k / 4;
    column = j + (pair == 1 ? -(k / 2) : k / 2);
  } else {
    row = i - 8;
    column = pair == 1 ? j - 8 : j + 8;
  }
  // Clamping each axis on its own repeats an edge pixel; without it a column off the side would
  // read from the neighbouring row.
  return std::clamp(row, 0, H - 1) * W + std::clamp(column, 0, W - 1);
}

const IndexTables& Tables() {
  static const std::unique_ptr<IndexTables> tables = [] {
    auto t = std::make_unique<IndexTables>();
    for (int pair = 0; pair < 4; ++pair)
      for (int i = 0; i < MobileComposite::kHeight; ++i)
        for (int j = 0; j < MobileComposite::kWidth; ++j)
          (*t)[pair][i * MobileComposite::kWidth + j] = SourceOf(pair, i, j);
    return t;
  }();
  return *tables;
}

int FacingBit(int facing) {
  switch (facing & 7) {
    case 0: return 1;
    case 2: return 2;
    case 4: return 4;
    case 6: return 8;
    default: return 0;  // odd facings never sit
  }
}

// The seat item under a mobile: an item (not a mobile) at its x and y within 1 of its z whose graphic
// is a seat; the first found. A seat of the special case holds the mobile only while the first word
// of its queued-move area is set: the x of the first queued move, which a queue drained step by step
// leaves 0 and a jump past a full queue leaves behind.
const StaticItem* FindSeatUnder(const Mobile& m, int* seatIndex) {
  for (WorldObject* o = g_worldGrid.head(m.x, m.y); o; o = o->cellNext) {
    // Mobiles must be skipped before the cast below, which holds only for items.
    if (!o->isObject() || o->isMobile() || o == &m) continue;
    if (o->x != m.x || o->y != m.y || std::abs(o->z - m.z) > 1) continue;
    const auto* item = static_cast<const StaticItem*>(o);
    const int index = FindSeatIndex(item->graphic);
    if (index < 0 || ((Seats()[index].mask & kSeatSpecialCase) && m.moveQueue[0].x == 0)) continue;
    if (seatIndex) *seatIndex = index;
    return item;
  }
  return nullptr;
}

}  // namespace

int FindSeatIndex(int graphic) {
  // Asked of every item under every mobile each time it is placed or drawn, where most items are no
  // seat: those are told by one bit.
  static const std::vector<bool> isSeat = [] {
    // One bit for each 16-bit graphic; the range test below must come before the lookup.
    std::vector<bool> bits(0x10000, false);
    for (const SeatRecord& seat : Seats()) bits[seat.graphic] = true;
    return bits;
  }();
  if (graphic < 0 || graphic >= 0x10000 || !isSeat[static_cast<size_t>(graphic)]) return -1;
  const std::vector<SeatRecord>& seats = Seats();
  for (size_t i = 0; i < seats.size(); ++i)
    if (seats[i].graphic == graphic) return static_cast<int>(i);
  return -1;
}

// Null for an index out of range, so a stored -1 simply means no seat to the callers.
const SeatRecord* SeatAt(int index) {
  const std::vector<SeatRecord>& seats = Seats();
  return index >= 0 && index < static_cast<int>(seats.size()) ? &seats[index] : nullptr;
}

int CompositeSourceIndex(int facingPair, int row, int column) {
  if (facingPair < 0 || facingPair > 3 || row < 0 || row >= MobileComposite::kHeight || column < 0 ||
      column >= MobileComposite::kWidth)
    return 0;
  return Tables()[facingPair][row * MobileComposite::kWidth + column];
}

// Zero is the transparent value that draw skips; without clearing, the previous mobile would show
// through the gaps.
void MobileComposite::clear() { std::fill(std::begin(pixels), std::end(pixels), uint16_t{0}); }

// Frames overwrite what is already in the buffer, so the order of the calls is the layering: the
// last one added ends up on top.
void MobileComposite::addFrame(uint32_t hueWord, const AnimFrameHolder& frame) {
  if (frame.runs == nullptr) return;
  // The low 14 bits are the hue number, 0 for none; the top bit limits the hue to grey pixels.
  const int number = static_cast<int>(hueWord & 0x3FFF);
  const bool partial = (hueWord & 0x8000) != 0;
  // A hue outside the table draws unhued.
  const HueEntry* entry = number ? LookupHueNumber(number) : nullptr;
  const uint8_t* cursor = frame.runs;
  AnimRun run;
  while (NextAnimRun(cursor, frame.end, run)) {
    // This ends the whole frame, not just the run, so it counts on later runs lying no higher.
    if (run.y > 47) break;
    if (run.y < -kAnchorRow) continue;
    uint16_t* out = pixels + (run.y + kAnchorRow) * kWidth;
    for (int i = 0; i < run.count; ++i) {
      // Mirroring flips the run about the anchor and reads its pixels backwards. A run at x 2 of 3
      // pixels covers anchor + 2 to + 4 normally and anchor - 5 to - 3 when mirrored. The column
      // rises with i either way, which is why passing the right edge can end the loop.
      const int column = mirrored ? kAnchorColumn - run.x - run.count + i : kAnchorColumn + run.x + i;
      if (column >= kWidth) break;
      if (column < 0) continue;
      uint16_t p = frame.palette[run.pixels[mirrored ? run.count - 1 - i : i]];
      // The top five colour bits choose among the hue's 32 shades: 0x4210 gives entry 16.
      if (entry && (!partial || IsGreyPixel(p))) p = entry->colors[(p >> 10) & 31];
      out[column] = p;
    }
  }
}

// Added to top by both draw and pixelAt, which must agree or the pointer would miss the picture.
// Graphic 2911 gives 3 for facing 2 and 14 for facing 6.
int MobileComposite::seatDrop() const {
  const SeatRecord* seat = SeatAt(seatIndex);
  if (!seat) return 0;
  return facing == 0 || facing == 6 ? seat->offsetB : seat->offsetA;
}

void MobileComposite::draw(const Mobile& sitter) {
  const BlitTarget& target = GetBlitTarget();
  if (target.base == nullptr) return;
  // Two neighbouring facings share a table: 0 and 1 use the first, 6 and 7 the last.
  const auto& table = Tables()[(facing & 7) >> 1];
  const int top0 = top + seatDrop();
  // Cutting the loop ranges to the clip beforehand spares a test for each pixel, and an empty
  // overlap runs no iterations.
  const int rowFrom = std::max(0, clip.top - top0), rowTo = std::min(kHeight, clip.bottom - top0);
  const int colFrom = std::max(0, clip.left - left), colTo = std::min(kWidth, clip.right - left);
  for (int i = rowFrom; i < rowTo; ++i) {
    for (int j = colFrom; j < colTo; ++j) {
      const uint16_t p = pixels[table[i * kWidth + j]];
      if (p) *target.pixelAt(left + j, top0 + i) = p;
    }
  }
  const SeatRecord* seat = SeatAt(seatIndex);
  if (!seat || seat->back == 0) return;
  int found = -1;
  // Only the seat's index was stored, so the item itself is looked up again; if a different seat
  // turns up, nothing is redrawn.
  const StaticItem* item = FindSeatUnder(sitter, &found);
  if (!item || found != seatIndex) return;
  // The half of the seat behind the sitter is drawn over it.
  const int centre = (item->screenRect.left + item->screenRect.right) / 2 - g_viewOffset.x;
  Rect behind = clip;
  // Facing 0 redraws the seat left of its centre, other facings the right side, each reaching back
  // pixels past it. The item draws itself as usual and the narrowed clip does the cutting.
  if (facing != 0) behind.left = std::max(behind.left, centre - seat->back);
  else behind.right = std::min(behind.right, centre + seat->back);
  if (behind.left < behind.right && behind.top < behind.bottom) const_cast<StaticItem*>(item)->draw(behind);
}

// Undoes the placement done by draw and returns the pixel shown there, 0 outside the picture or
// where it is transparent. The redrawn seat is not taken into account.
uint16_t MobileComposite::pixelAt(int windowX, int windowY) const {
  const int row = windowY - (top + seatDrop()), column = windowX - left;
  if (row < 0 || row >= kHeight || column < 0 || column >= kWidth) return 0;
  return pixels[Tables()[(facing & 7) >> 1][row * kWidth + column]];
}

// Besides answering, this records the seat in g_mobileComposite, but only on success; after a
// false result the previous index is still there. The human test uses the translated body, the
// number range the mobile's own graphic.
bool UsesMobileComposite(const Mobile& m) {
  if (!m.inCell) return false;
  int body = m.graphic;
  if (g_bodyDefs && g_bodyDefs->contains(static_cast<uint16_t>(body)))
    body = g_bodyDefs->translate(static_cast<uint16_t>(body), 0);
  if (!g_mobileTypes.isHuman(body)) return false;
  if (m.graphic < 400 || m.graphic > 999 || m.isDead()) return false;
  // A mobile that is stepping or has queued moves is drawn the normal way, even on a seat's cell.
  if (m.stepFramesLeft != 0 || m.moveQueueCount != 0) return false;
  if (m.isPlayer() && g_stepFrame != 0) return false;
  int index = -1;
  if (!FindSeatUnder(m, &index)) return false;
  g_mobileComposite.seatIndex = index;
  return true;
}

// Tries the facing itself, then ever wider turns, the positive side first. Facing 1 with mask 10
// fails at 1 and succeeds at 2. The opposite facing comes last and is returned untested, so a mask
// of 0 always yields it.
int NearestAnimDirection(int facing, int mask) {
  static constexpr int kTries[] = {0, 1, -1, 2, -2, 3, -3};
  for (int step : kTries) {
    const int d = (facing + step) & 7;
    if (mask & FacingBit(d)) return d;
  }
  return (facing - 4) & 7;
}

// Needs the seat index left by UsesMobileComposite; without a seat the mask is 0 and the facing is
// turned round.
int NearestAnimDirection(int facing) {
  const SeatRecord* seat = SeatAt(g_mobileComposite.seatIndex);
  return NearestAnimDirection(facing, seat ? seat->mask : 0);
}

SeatedPose RemapAnimBody(int body, int facing) {
  if (g_bodyDefs && body >= 0 && body <= 0xFFFF && g_bodyDefs->contains(static_cast<uint16_t>(body)))
    body = g_bodyDefs->translate(static_cast<uint16_t>(body), 0);
  // Runs after the body translation, so a translated body that lands on one of these numbers is
  // mapped too.
  switch (body) {
    case 402: body = 400; break;
    case 403: body = 401; break;
    case 607: body = 605; break;
    case 608: body = 606; break;
    default: break;
  }
  SeatedPose pose;
  pose.fileKind = ChooseAnimFile(body);
  const int group = AnimDirectionGroup(facing);
  const bool sideways = (facing & 7) == 0 || (facing & 7) == 6;
  // Each body takes 175 entries, and facings 0 and 6 use a block 105 entries further on than the
  // others. Body 400 gives 35125 plus the group for facing 0, and 35020 plus the group for facing
  // 2.
  pose.animIndex = group + body * 175 - (sideways ? 34875 : 34980);
  return pose;
}
