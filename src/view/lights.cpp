/*
 * Darkens a rectangle of 15-bit pixels by one starting darkness and takes part of that away again
 * around light sources. RenderColoredLight and RenderLight gather levels and sources from the
 * world for RenderLightPass, which works in blocks of at most 64 x 48: a block that no light box
 * overlaps goes through a cached table, any other collects its darkness in a buffer before its
 * pixels are written. Shapes are views into the mapped files, so lights show only between
 * LoadLightShapes and FreeLightShapes. Light lists and the table are static, so two passes must
 * not run at once.
 */
#include "view/lights.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/data_files.h"
#include "base/mapped_file.h"
#include "base/validity.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/light_tables.h"
#include "settings/options.h"
#include "world/movement.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/transparency_circle.h"
#include "world/world_objects.h"

namespace {

constexpr int kIndexEntryBytes = 12;
// Upper clamp for the starting darkness; levels count from 0.
constexpr int kFullDarkness = kDarknessLevels - 1;

// Shapes from GetLightShape point into the data mapping, so they die when it is reset or replaced.
std::unique_ptr<MappedFile> g_lightIndexFile;
std::unique_ptr<MappedFile> g_lightDataFile;

// Little-endian whatever the host order, with no alignment needed: bytes 0x2C 0x01 give 300.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// How much a light of shape intensity n (0..31) takes off a darkness, by curve.
using Curve = std::array<uint8_t, 32>;
constexpr Curve kLinear = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
constexpr Curve kHalf = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15};
// Steeper than linear: intensity 10 already takes off 23, and 14 and above take off the full 31.
constexpr Curve kC1 = {0, 1, 2, 4, 6, 8, 11, 14, 17, 20, 23, 26, 29, 30, 31, 31,
                       31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
// Intensities below 8 take nothing off and 31 takes 27, so the lit area is smaller than the shape.
constexpr Curve kC2 = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27};
constexpr Curve kC3 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr Curve kC4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// All zeros: a channel with this curve keeps its starting darkness.
constexpr Curve kNone = {};

// Rounds down, so 23 becomes 11.
constexpr Curve Halved(const Curve& curve) {
  Curve out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(curve[i] >> 1);
  return out;
}
constexpr Curve kC1Half = Halved(kC1);
constexpr Curve kC3Half = Halved(kC3);

// What each tint takes off the red, green and blue darkness.
struct Tint {
  int code;
  const Curve* red;
  const Curve* green;
  const Curve* blue;
};
// The first row must stay the white one, since TintOfCode falls back to it for an unlisted code.
constexpr Tint kTints[] = {
    {666, &kLinear, &kLinear, &kLinear}, {62, &kC2, &kC2, &kC2},      {2, &kHalf, &kHalf, &kLinear},
    {1, &kNone, &kC3, &kNone},           {6, &kC4, &kNone, &kC3},     {30, &kC1, &kC1Half, &kNone},
    {31, &kC3, &kC3Half, &kNone},        {40, &kLinear, &kNone, &kNone}, {60, &kC3, &kC3, &kNone},
    {61, &kC2, &kC2, &kNone},
};

// The reference is to a static table, so callers may keep its address.
const Tint& TintOfCode(int code) {
  for (const Tint& tint : kTints) {
    if (tint.code == code) return tint;
  }
  return kTints[0];
}

// Tint rules by graphic: within a rule the first matching range wins; a later rule overrides an
// earlier one.
struct TintRange {
  // Both ends belong to the range.
  uint16_t first;
  uint16_t last;
  int code;
};
constexpr TintRange kTintRule1[] = {{4012, 4012, 30}, {4017, 4017, 60}, {5703, 5703, 61}, {6587, 6587, 40}, {7979, 7979, 40}};
constexpr TintRange kTintRule2[] = {{2555, 2580, 30},  {2581, 2601, 666}, {2842, 2856, 666}, {3553, 3562, 31},
                                    {6217, 6224, 61},  {6227, 6234, 61},  {6522, 6569, 60},  {6571, 6582, 60},
                                    {7885, 7890, 1}};
constexpr TintRange kTintRule3[] = {{8148, 8148, 2}, {3948, 3948, 2}};
constexpr TintRange kTintRule4[] = {{3629, 3632, 62},   {3633, 3635, 40},   {3676, 3690, 6},    {4846, 4941, 31},
                                    {12394, 12955, 31}, {13371, 13420, 31}, {13639, 13644, 31}, {14612, 14633, 1},
                                    {14662, 14692, 6},  {14695, 14714, 6},  {14732, 14751, 31}, {15874, 15883, 1},
                                    {15911, 15930, 31}};

// Leaves code alone when no range matches, so an earlier rule's code or the initial 666 survives.
template <size_t N>
void ApplyTintRule(const TintRange (&rule)[N], uint16_t graphic, int& code) {
  for (const TintRange& range : rule) {
    if (graphic >= range.first && graphic <= range.last) {
      code = range.code;
      return;
    }
  }
}

// These two ranges also carry code 1 in kTintRule4; keep both places in step.
bool HasFixedColouredLight(uint16_t graphic) {
  return (graphic >= 15874 && graphic <= 15883) || (graphic >= 14612 && graphic <= 14633);
}

// A light ready for the blocks: its box, shape and what it takes off each darkness.
struct PreparedLight {
  // Owns nothing: the shape points into the mapped file and the tint into kTints.
  Rect box;
  LightShape shape;
  const Tint* tint;
};

// The intensity of a shape byte; files may hold bytes above full light, which count as full.
inline int Intensity(uint8_t n) { return n > 31 ? 31 : n; }

// Stops at 0: 10 less 12 gives 0 instead of wrapping to 254, which matters where several lights
// overlap.
inline uint8_t Subtract(uint8_t darkness, int amount) {
  return static_cast<uint8_t>(darkness > amount ? darkness - amount : 0);
}

// The part of a light's box inside the block, in both frames.
struct Overlap {
  int32_t left, top, right, bottom;
};
// Edges are half-open, so boxes that merely touch do not overlap.
bool OverlapOf(const Rect& box, const Rect& block, Overlap& out) {
  out = {std::max(box.left, block.left), std::max(box.top, block.top), std::min(box.right, block.right),
         std::min(box.bottom, block.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

// The shape is indexed from the light's box and the buffer from the block. With box.left 50 and
// block.left 64, x = 64 reads shape column 14 and lowers buffer column 0.
void LightBlockPlain(uint8_t* buffer, const Rect& block, const PreparedLight& light) {
  Overlap o;
  if (!OverlapOf(light.box, block, o)) return;
  // Rows are packed at the clipped block's width, not at 64, because WriteBlock reads the buffer
  // straight through.
  const int32_t blockWidth = block.right - block.left;
  for (int32_t y = o.top; y < o.bottom; ++y) {
    const uint8_t* shape = light.shape.intensities + static_cast<ptrdiff_t>(y - light.box.top) * light.shape.width;
    uint8_t* row = buffer + (y - block.top) * blockWidth;
    for (int32_t x = o.left; x < o.right; ++x) {
      uint8_t& k = row[x - block.left];
      k = Subtract(k, Intensity(shape[x - light.box.left]));
    }
  }
}

// Keeps three bytes per pixel in the order red, green, blue. With tint 30 and intensity 10 the
// curves take off 23, 11 and 0, so a darkness of 20 becomes 0, 9 and 20.
void LightBlockColoured(uint8_t* buffer, const Rect& block, const PreparedLight& light) {
  Overlap o;
  if (!OverlapOf(light.box, block, o)) return;
  const int32_t blockWidth = block.right - block.left;
  const Curve& red = *light.tint->red;
  const Curve& green = *light.tint->green;
  const Curve& blue = *light.tint->blue;
  for (int32_t y = o.top; y < o.bottom; ++y) {
    const uint8_t* shape = light.shape.intensities + static_cast<ptrdiff_t>(y - light.box.top) * light.shape.width;
    uint8_t* row = buffer + (y - block.top) * blockWidth * 3;
    for (int32_t x = o.left; x < o.right; ++x) {
      // The cap at 31 also keeps n inside the 32 entries of a curve.
      const int n = Intensity(shape[x - light.box.left]);
      uint8_t* k = row + (x - block.left) * 3;
      k[0] = Subtract(k[0], red[n]);
      k[1] = Subtract(k[1], green[n]);
      k[2] = Subtract(k[2], blue[n]);
    }
  }
}

// Reads the pixel as 555 in either mode, so a 565 result must not go through a second pass. In 565
// the five green bits move up to bit 6 and bit 5 stays 0: channels 31, 31, 31 pack as 0xFFDF,
// against 0x7FFF in 555.
inline uint16_t LitPixel(uint16_t p, int kr, int kg, int kb, bool use565) {
  const int r = g_darknessTable[kr][(p >> 10) & 31];
  const int g = g_darknessTable[kg][(p >> 5) & 31];
  const int b = g_darknessTable[kb][p & 31];
  return static_cast<uint16_t>(use565 ? (r << 11 | g << 6 | b) : (r << 10 | g << 5 | b));
}

struct PassTarget {
  uint16_t* base;
  ptrdiff_t origin;
  int32_t pitch;
  // Pitch and origin count pixels, not bytes.
  uint16_t* row(int32_t x, int32_t y) const { return base + (origin + static_cast<ptrdiff_t>(y) * pitch + x); }
};

// Every 15-bit colour lit by one darkness, for the blocks no light touched; rebuilt when the
// darkness or the output layout changes, which is rare within a frame.
struct UniformTable {
  // Matches no real darkness, so the first request fills the table.
  int darkness = -1;
  bool use565 = false;
  uint16_t out[32768];
};
UniformTable g_uniform;

// There is a single table, so the returned pointer is good only until a call with another darkness
// or layout.
const uint16_t* UniformTableFor(int k, bool use565) {
  if (g_uniform.darkness != k || g_uniform.use565 != use565) {
    for (uint32_t p = 0; p < 32768; ++p) g_uniform.out[p] = LitPixel(static_cast<uint16_t>(p), k, k, k, use565);
    g_uniform.darkness = k;
    g_uniform.use565 = use565;
  }
  return g_uniform.out;
}

// A block no light touched: one darkness for every pixel. Darkness 0 in 555 changes nothing.
void WriteUniformBlock(const PassTarget& target, const Rect& block, int k, bool use565) {
  // In 565 even darkness 0 has to be written, because the pixels still need converting.
  if (k == 0 && !use565) return;
  const uint16_t* table = UniformTableFor(k, use565);
  const int32_t width = block.right - block.left;
  for (int32_t y = block.top; y < block.bottom; ++y) {
    uint16_t* p = target.row(block.left, y);
    // The mask keeps a pixel with bit 15 set inside the table; LitPixel ignores that bit too, so
    // both kinds of block agree.
    for (int32_t i = 0; i < width; ++i) p[i] = table[p[i] & 0x7FFF];
  }
}

// The buffer advances with the pixels and has no gap between rows. A plain block uses its one byte
// for all three channels.
void WriteBlock(const PassTarget& target, const Rect& block, const uint8_t* buffer, bool coloured, bool use565) {
  const int step = coloured ? 3 : 1;
  for (int32_t y = block.top; y < block.bottom; ++y) {
    uint16_t* p = target.row(block.left, y);
    for (int32_t x = block.left; x < block.right; ++x, ++p, buffer += step) {
      *p = coloured ? LitPixel(*p, buffer[0], buffer[1], buffer[2], use565)
                    : LitPixel(*p, buffer[0], buffer[0], buffer[0], use565);
    }
  }
}

// The lights that reach the rectangle, each with its box and shape.
void PrepareLights(const Rect& rect, bool coloured, std::span<const LightSourceView> sources,
                   std::vector<PreparedLight>& out) {
  out.clear();
  for (const LightSourceView& source : sources) {
    if (source.covered) continue;
    PreparedLight light{};
    // GetLightBox must run first, as it fills the box that the overlap test reads.
    if (!GetLightBox(source, coloured, light.box, light.shape) || !light.box.overlaps(rect)) continue;
    light.tint = &TintOfCode(coloured ? GetLightTintCode(source.graphic) : 666);
    out.push_back(light);
  }
}

}  // namespace

// Loading again replaces the old mappings, so shapes fetched before are no longer valid.
void LoadLightShapeFiles(const std::string& indexPath, const std::string& dataPath) {
  g_lightIndexFile = std::make_unique<MappedFile>(indexPath.c_str());
  g_lightDataFile = std::make_unique<MappedFile>(dataPath.c_str());
  g_lightIndexFile->map(true);
  g_lightDataFile->map(true);
}

void LoadLightShapes() { LoadLightShapeFiles(GetDataFilePath("lightidx.mul"), GetDataFilePath("light.mul")); }

// Afterwards GetLightShape returns no shape, and a pass darkens without lights.
void FreeLightShapes() {
  g_lightIndexFile.reset();
  g_lightDataFile.reset();
}

// An index entry is 12 bytes: offset, length, then 16-bit width and height. Light 2 starts at byte
// 24.
LightShape LightShapeFromFiles(std::span<const uint8_t> index, std::span<const uint8_t> data, int32_t lightNumber) {
  if (lightNumber < 0 || lightNumber >= kLightNumbers) return {};
  const uint64_t at = uint64_t(lightNumber) * kIndexEntryBytes;
  if (at + kIndexEntryBytes > index.size()) return {};
  const uint8_t* entry = index.data() + at;
  const uint64_t offset = ReadFileU32(entry);
  const uint64_t length = ReadFileU32(entry + 4);
  const uint16_t width = ReadU16(entry + 8);
  const uint16_t height = ReadU16(entry + 10);
  // A zero size is refused, and the shape's bytes must fit the stated length because the light
  // loops index it without further checks.
  if (width == 0 || height == 0 || uint64_t{width} * height > length) return {};
  // The sum is 64-bit: offset 0xFFFFFFFF with length 2 is refused, where a 32-bit sum would wrap
  // to 1 and pass.
  if (offset + length > data.size()) return {};
  return LightShape{data.data() + offset, width, height};
}

LightShape GetLightShape(int32_t lightNumber) {
  if (!g_lightIndexFile || !g_lightDataFile || !g_lightIndexFile->view() || !g_lightDataFile->view()) return {};
  return LightShapeFromFiles(std::span(g_lightIndexFile->view(), g_lightIndexFile->size()),
                             std::span(g_lightDataFile->view(), g_lightDataFile->size()), lightNumber);
}

// Graphic 6575, for instance, misses rule 1, matches 6571-6582 in rule 2 and no later rule, and
// gets 60.
int GetLightTintCode(uint16_t graphic) {
  int code = 666;
  ApplyTintRule(kTintRule1, graphic, code);
  ApplyTintRule(kTintRule2, graphic, code);
  ApplyTintRule(kTintRule3, graphic, code);
  ApplyTintRule(kTintRule4, graphic, code);
  return code;
}

int32_t GetLightNumber(const LightSourceView& source, bool coloured) {
  // Tested first, so for these graphics it overrides both the quality byte and the light word.
  if (coloured && HasFixedColouredLight(source.graphic)) return 2;
  // The kept-roof bit also says that the quality byte is the light number.
  return (source.tileFlags & kTileKeptRoof) ? source.quality : source.lightWord;
}

void GetLightAnchor(const LightSourceView& source, int32_t& x, int32_t& y) {
  switch (source.kind) {
    case LightAnchorKind::Object:
      // The keys count half tiles of 22 pixels, and each z step lifts the anchor by 4. Row key
      // 200, z 5 and view offset 4000 give y = 4400 - 20 - 4000 + 43 = 423.
      x = 22 * source.columnKey - g_viewOffset.x;
      y = 22 * source.rowKey - 4 * source.z - g_viewOffset.y + 43;
      return;
    case LightAnchorKind::Mobile:
    case LightAnchorKind::Player: {
      // The step offset is added for the player and subtracted for other mobiles: stepX 4 moves
      // the player's light right and another mobile's left.
      const int32_t sign = source.kind == LightAnchorKind::Player ? 1 : -1;
      x = 22 * (source.x - source.y + g_facetWidth) + sign * source.stepX - g_viewOffset.x + 1;
      y = 22 * (source.x + source.y) - 4 * source.z + sign * source.stepY - g_viewOffset.y + 20;
      return;
    }
  }
}

// Centres the box 22 pixels above the anchor. A 65 x 64 shape at (100, 200) spans x 68 to 133 and
// y 146 to 210. Right and bottom come from left and top, so the box keeps the exact shape size
// that the block loops index by. On false the box is not written.
bool GetLightBox(const LightSourceView& source, bool coloured, Rect& box, LightShape& shape) {
  shape = GetLightShape(GetLightNumber(source, coloured));
  if (!shape.intensities) return false;
  int32_t ax = 0, ay = 0;
  GetLightAnchor(source, ax, ay);
  box.left = ax - shape.width / 2;
  box.top = ay - shape.height / 2 - 22;
  box.right = box.left + shape.width;
  box.bottom = box.top + shape.height;
  return true;
}

// Global 20 and personal 5 differ by 15, which gives 30 with dark nights and 15 without. A
// personal level above the global one clamps to 0.
int ColoredBlockDarkness(const LightLevels& levels, bool darkNights, bool playerDead) {
  if (playerDead) return 0;
  const int32_t d = levels.global - levels.personal;
  if (darkNights && levels.global >= 12 && d >= 12) return 30;
  return std::clamp(d, 0, kFullDarkness);
}

int PlainBlockDarkness(const LightLevels& levels, bool darkNights, bool playerDead) {
  if (playerDead) return 0;
  const int64_t d = int64_t{levels.global} - levels.personal;
  // Here a global level of exactly 12 is still an ordinary night, unlike in ColoredBlockDarkness.
  // Differences of 4 and 5 give 8 and 10; 6 gives 18, which passes 16 and jumps to 24.
  if (darkNights && levels.global > 12) {
    const int64_t p = d * (d >> 1);
    return p > 16 ? 24 : static_cast<int>(std::clamp<int64_t>(p, 0, kFullDarkness));
  }
  return static_cast<int>(std::clamp<int64_t>(d, 0, kFullDarkness));
}

void RenderLightPass(const Rect& rect, uint16_t* base, ptrdiff_t origin, int32_t pitch, bool coloured,
                     const LightPassInputs& inputs) {
  if (!base || rect.isEmpty()) return;
  const int darkness = coloured ? ColoredBlockDarkness(inputs.levels, inputs.darkNights, inputs.playerDead)
                                : PlainBlockDarkness(inputs.levels, inputs.darkNights, inputs.playerDead);
  // Static to keep its capacity between passes; PrepareLights clears it.
  static std::vector<PreparedLight> lights;
  PrepareLights(rect, coloured, inputs.sources, lights);
  const PassTarget target{base, origin, pitch};
  // Room for a full coloured block, 9216 bytes; clipped and plain blocks use only the front of it.
  uint8_t buffer[kLightBlockWidth * kLightBlockHeight * 3];
  for (int32_t top = rect.top; top < rect.bottom; top += kLightBlockHeight) {
    for (int32_t left = rect.left; left < rect.right; left += kLightBlockWidth) {
      // Blocks at the right and bottom are cut to the rectangle: a width of 100 gives blocks of 64
      // and 36.
      const Rect block{left, top, std::min(left + kLightBlockWidth, rect.right),
                       std::min(top + kLightBlockHeight, rect.bottom)};
      bool lit = false;
      for (const PreparedLight& light : lights) lit = lit || light.box.overlaps(block);
      if (!lit) {
        WriteUniformBlock(target, block, darkness, inputs.use565);
        continue;
      }
      const size_t bytes = size_t(block.right - block.left) * (block.bottom - block.top) * (coloured ? 3 : 1);
      // In the coloured pass all three channels start at the same darkness.
      std::fill_n(buffer, bytes, static_cast<uint8_t>(darkness));
      // Because each light subtracts and stops at 0, the order of the lights does not change the
      // result.
      for (const PreparedLight& light : lights) {
        if (coloured) {
          LightBlockColoured(buffer, block, light);
        } else {
          LightBlockPlain(buffer, block, light);
        }
      }
      // Pixels are written once, after all lights; writing per light would darken them repeatedly.
      WriteBlock(target, block, buffer, coloured, inputs.use565);
    }
  }
}

void InvalidateLightRect(const LightSourceView& source) {
  Rect box{};
  LightShape shape;
  // Follows the colour option because it can change the light number and so the box size.
  if (GetLightBox(source, g_optColoredLighting != 0, box, shape)) AddDirtyRect(&box);
}

namespace {

void RenderWithWorld(const Rect& rect, uint16_t* base, ptrdiff_t origin, bool coloured) {
  static std::vector<LightSourceView> sources;
  CollectLightSources(sources);
  LightPassInputs inputs;
  inputs.levels = GetLightLevels();
  inputs.darkNights = g_optDarkNights != 0;
  inputs.playerDead = IsPlayerDead();
  inputs.use565 = g_use565 != 0;
  // Only a view of the static vector, which must stay unchanged until the pass returns.
  inputs.sources = sources;
  RenderLightPass(rect, base, origin, g_backBufferSize.width, coloured, inputs);
}

}  // namespace

void RenderColoredLight(const Rect& rect, uint16_t* base, ptrdiff_t origin) { RenderWithWorld(rect, base, origin, true); }
void RenderLight(const Rect& rect, uint16_t* base, ptrdiff_t origin) { RenderWithWorld(rect, base, origin, false); }

namespace {

// IsLightSource takes a reference, so the validity test has to come first.
bool GivesLight(const Item* item) { return KZ_IS_VALID(item) && IsLightSource(*item); }

}  // namespace

void InvalidateMobileLight(const Mobile& mobile) {
  for (int layer = 0; layer < kMobileLayerCount; ++layer) {
    const Item* item = mobile.layers[layer];
    if (!GivesLight(item)) continue;
    const ItemTileData& tile = GetItemTileData(item->graphic);
    // The column and row keys are left out, since the mobile and player anchors use x, y and z
    // instead.
    LightSourceView light;
    light.graphic = item->graphic;
    light.lightWord = tile.light;
    light.tileFlags = tile.flags;
    light.quality = tile.quality;
    light.kind = mobile.isPlayer() ? LightAnchorKind::Player : LightAnchorKind::Mobile;
    light.x = mobile.x;
    light.y = mobile.y;
    light.z = mobile.z;
    // The source of the offset must match the kind set above, as GetLightAnchor applies it with
    // opposite signs.
    light.stepX = mobile.isPlayer() ? g_stepOffset.x : mobile.pixelOffsetX;
    light.stepY = mobile.isPlayer() ? g_stepOffset.y : mobile.pixelOffsetY;
    InvalidateLightRect(light);
  }
  // Outside the loop, so the circle is listed even when the player wears no light.
  if (mobile.isPlayer() && g_useCircleTrans) {
    const Rect circle = TransparencyCircle::bounds();
    AddDirtyRect(&circle);
  }
}
