/*
 * Builds a small map of the land around the player and shows it turned into a diamond inside a
 * gump picture. A rendering runs in a fixed order: land fills the colours and the height table,
 * statics and then multi parts are laid over it by comparing heights, and the result is set into a
 * fresh copy of the art. Each of these layers writes its pixels through plot, which relies on the
 * darkness worked out at the start of render. Drawing and hit testing only read the finished
 * picture or the minimized bitmap, so neither starts a rendering.
 */
#include "windows/radar_gump.h"

#include <utility>
#include <algorithm>
#include <array>
#include <cstdio>

#include "base/def_tables.h"
#include "base/file_manager.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "world/season_graphics.h"
#include "graphics/hues.h"
#include "graphics/light_tables.h"
#include "graphics/spans.h"
#include "gump/gump_manager.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/transparency_circle.h"
#include "world/world_objects.h"

LiveRef<RadarGump> g_radarGump;

namespace {

constexpr int kColourCount = 0x10000;
// The colour table holds land first and statics from this index on, so static 5 has its colour at
// 0x4005.
constexpr int kStaticColours = 0x4000;
constexpr uint32_t kRenderIntervalMs = 500;
constexpr int kBlinkEvery = 5;
// Dragging keeps this many pixels of a larger window on the screen along each axis.
constexpr int kKeepVisible = 160;
constexpr int kMinimizedWidth = 40, kMinimizedHeight = 20;
// Any value but 0 will do for hitTest, which then accepts the whole minimized window.
constexpr uint16_t kMinimizedColour = 0x1414;
// compose compares art pixels with the marker for equality, so the value has to be in the pixel
// format the art was drawn in.
constexpr uint16_t kMarker555 = 0x0421, kMarker565 = 0x0841;
constexpr uint32_t kTileLowered = 0x10, kTileSplashed = 0x20000;
// Blocks east of this column belong to the land beyond the wrap seam.
constexpr int kLastWrappedColumn = 5112;

// Both ends belong to the range, so {4974, 4974} stands for a single graphic.
struct Range {
  int first, last;
};
// Land that keeps its flat colour (water and the like).
constexpr Range kUnshadedLand[] = {{168, 171}, {310, 311}, {500, 503}};
// Statics drawn brighter than their colour.
constexpr Range kBrightStatics[] = {{8710, 8748},   {8762, 8777},   {4846, 4892},   {4974, 4974},   {4990, 4994},
                                    {5465, 5465},   {6039, 6044},   {11070, 11109}, {12950, 12953}, {13371, 13420},
                                    {13422, 13445}, {13456, 13483}, {13493, 13525}, {13549, 13616}};

template <size_t N>
bool InRanges(const Range (&ranges)[N], int value) {
  return std::any_of(ranges, ranges + N, [value](const Range& r) { return value >= r.first && value <= r.last; });
}

// The three splash patterns of 17 offsets (dx, dy).
constexpr int kSplash[3][17][2] = {
    {{0, 0}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, 0}, {1, 0}, {2, 0}, {-2, 1}, {-1, 1},
     {0, 1}, {1, 1}, {-1, 2}, {0, 2}},
    {{0, 0}, {-1, -2}, {0, -2}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-2, 0}, {-1, 0}, {1, 0}, {2, 0}, {-2, 1}, {-1, 1},
     {0, 1}, {1, 1}, {0, 2}, {1, 2}},
    {{0, 0}, {-1, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, 0}, {1, 0}, {-2, 1}, {-1, 1}, {0, 1},
     {1, 1}, {2, 1}, {-1, 2}, {1, 2}},
};

// Takes the place of a full white 0x7FFF from the colour table, for land and statics alike.
uint16_t Grey243() { return PackColor(243, 243, 243); }

// Brings a coordinate into 0 to size - 1, also from below: with size 100, -3 gives 97. A size of 0
// or less leaves it unchanged, which avoids a division by zero.
int Wrap(int v, int size) {
  if (size <= 0) return v;
  v %= size;
  return v < 0 ? v + size : v;
}

// A 555 colour times factor / 1000 in each channel; the factor is lowered so that no channel goes
// past 31 (black has no channel to limit it).
constexpr auto kLargestFactor = [] {
  std::array<int, 32> limits{};
  // Rounding down keeps the product in range: for 20 the limit is 1550, and 20 * 1550 / 1000 is
  // 31. Entry 0 is not looked up by Brighten.
  for (int c = 1; c < 32; ++c) limits[static_cast<size_t>(c)] = 31000 / c;
  return limits;
}();

uint16_t Brighten(uint16_t colour, int factor) {
  int r = (colour >> 10) & 31, g = (colour >> 5) & 31, b = colour & 31;
  const int largest = std::max({r, g, b});
  // One limit for all three channels keeps their proportions: 20, 10, 5 at factor 2000 is held to
  // 1550 and becomes 31, 15, 7.
  if (largest > 0) factor = std::min(factor, kLargestFactor[static_cast<size_t>(largest)]);
  r = r * factor / 1000;
  g = g * factor / 1000;
  b = b * factor / 1000;
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// The table has its full size whatever happens to the file: without it all colours are 0, and a
// short file leaves the rest at 0. Lookups can therefore index it without asking whether it was
// loaded.
std::vector<uint16_t> ReadRadarColours() {
  std::vector<uint16_t> colours(kColourCount, 0);
  FILE* file = FileManager::openFile("radarcol.mul", "rb");
  if (file == nullptr) return colours;
  std::vector<uint8_t> bytes(kColourCount * 2, 0);
  const size_t read = FileManager::readFile(bytes.data(), 1, bytes.size(), file);
  FileManager::closeFile(file);
  // Entries are stored low byte first; an odd last byte is dropped, so 5 bytes read fill two
  // entries.
  for (size_t i = 0; i + 1 < read; i += 2) colours[i / 2] = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
  return colours;
}

}  // namespace

// The window takes its size from the art, and the bitmaps and the height table follow from that
// size. The art copy and the colour table must both be ready before renderMap at the end, since
// the first rendering uses them.
RadarGump::RadarGump(int x_, int y_, int art) : Gump(x_, y_, 0, nullptr, 2, 0, 0), mapWidth(0), mapHeight(0) {
  m_typeName = "radar gump";
  artId = art;
  markerColour = g_use565 ? kMarker565 : kMarker555;
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  width = w;
  height = h;
  minimizedWidth = kMinimizedWidth;
  minimizedHeight = kMinimizedHeight;
  // Turned by 45 degrees, the map spans mapWidth + mapHeight pixels, so half of each side fills a
  // square art.
  mapWidth = w / 2;
  mapHeight = h / 2;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(mapWidth), static_cast<uint16_t>(mapHeight));
  layers[1].bitmap = std::make_unique<Bitmap16>(kMinimizedWidth, kMinimizedHeight);
  std::fill(layers[1].bitmap->pixels.begin(), layers[1].bitmap->pixels.end(), kMinimizedColour);
  m_heights.assign(static_cast<size_t>(mapWidth) * mapHeight, 0);
  m_picture = Bitmap16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  DrawGump(CopySpanTransparent, art, 0, 0, m_picture.pixels.data(), w, h);
  // Kept before any map is laid in: compose overwrites the marker pixels and needs them back for
  // the next rendering.
  m_artPixels = std::as_const(m_picture.pixels).values();
  m_colours = ReadRadarColours();
  g_radarGump = this;
  renderMap();
}

void RadarGump::onDestroy() {
  // A newer radar may have taken over the reference already; destroying the older one must not
  // clear it.
  if (g_radarGump == this) g_radarGump = nullptr;
}

void RadarGump::renderMap() {
  // The key is built with force off, so storing it below also clears a request made through
  // requestRender.
  const RenderKey key{g_terrain.x, g_terrain.y, g_globalLightLevel, g_terrain.facet, false};
  if (!m_key.force && key.x == m_key.x && key.y == m_key.y && key.light == m_key.light && key.facet == m_key.facet)
    return;
  m_key = key;
  // Set only when a rendering really happens. After a quiet interval refreshIfDue therefore
  // compares the key on each call and renders at the first change.
  m_renderedAt = g_getTickCount();
  render();
}

void RadarGump::refreshIfDue() {
  // The unsigned difference stays right when the tick counter rolls over.
  if (g_getTickCount() - m_renderedAt < kRenderIntervalMs) return;
  renderMap();
}

void RadarGump::render() {
  Bitmap16& map = *layers[0].bitmap;
  std::fill(map.pixels.begin(), map.pixels.end(), 0);
  std::fill(m_heights.begin(), m_heights.end(), 0);
  const bool dead = g_player != nullptr && g_player->isDead();
  // The personal light offsets the global level: 20 against 8 gives darkness 12. The clamp keeps
  // it a valid column of the darkening tables, and a dead player sees the map undarkened.
  m_darkness = dead ? 0 : std::clamp(g_globalLightLevel - g_personalLightLevel, 0, 31);
  // Puts the player's cell at the middle of the map; all three layers subtract the same corner to
  // get map pixels.
  const int left = g_terrain.x - mapWidth / 2, top = g_terrain.y - mapHeight / 2;
  renderLand(left, top);
  renderStatics(left, top);
  renderMultis(left, top);
  compose();
}

// The bounds test comes first, so callers may pass pixels off the map and use the result to decide
// whether to touch m_heights. The factor is in thousandths, with 1000 leaving the colour alone.
bool RadarGump::plot(int mx, int my, uint16_t colour, int factor) {
  if (mx < 0 || my < 0 || mx >= mapWidth || my >= mapHeight) return false;
  const uint16_t c = factor == 1000 ? colour : Brighten(colour, factor);
  uint16_t dark = static_cast<uint16_t>(g_darkenRed[(c >> 10) & 31][m_darkness] |
                                        g_darkenGreen[(c >> 5) & 31][m_darkness] | g_darkenBlue[c & 31][m_darkness]);
  // In 555 the top bit keeps even black different from 0, which hitTest takes as outside the
  // window.
  dark = g_use565 ? Repack565(dark) : static_cast<uint16_t>(dark | 0x8000);
  layers[0].bitmap->pixels[static_cast<size_t>(my) * mapWidth + mx] = dark;
  return true;
}

namespace {

// The land cells of the map area and one row and column beyond (the slope looks south and east),
// each block record fetched once per run of cells in it.
class LandArea {
 public:
  // West of the wrap seam coordinates run around the edges; beyond it, cells outside that part of
  // the map are skipped and keep their defaults. All blocks are fetched here, so reading cells
  // later with at does not touch the map data.
  LandArea(int left, int top, int width, int height) : m_width(width + 1) {
    const bool insideWrap = g_terrain.x < g_wrapWidth;
    m_cells.resize(static_cast<size_t>(m_width) * (height + 1));
    for (int my = 0; my <= height; ++my) {
      for (int mx = 0; mx < m_width; ++mx) {
        int cx = left + mx, cy = top + my;
        Cell& cell = m_cells[static_cast<size_t>(my) * m_width + mx];
        if (insideWrap) {
          cx = Wrap(cx, g_wrapWidth);
          cy = Wrap(cy, g_wrapHeight);
        } else if (!(cx >= g_wrapWidth && cx < g_terrain.width && cy >= 0 && cy < g_terrain.height)) {
          continue;
        }
        // Marks a cell that belongs to the area, even if no record is found for it; such a cell
        // keeps kNoLandTile and height 0.
        cell.read = true;
        const uint8_t* record = InsideMap(cx, cy) ? block(GetBlockNumber(cx, cy)) : nullptr;
        if (record == nullptr) continue;
        // A block record has 4 leading bytes and then 3 per cell, tile low byte, tile high byte
        // and signed height: cell 10 starts at byte 34.
        const uint8_t* bytes = record + 4 + 3 * GetCellInBlock(cx, cy);
        cell.tile = MapLandTileId(bytes[0] | bytes[1] << 8);
        cell.z = static_cast<int8_t>(bytes[2]);
      }
    }
  }
  struct Cell {
    int32_t tile = kNoLandTile;
    int z = 0;
    bool read = false;
  };
  const Cell& at(int mx, int my) const { return m_cells[static_cast<size_t>(my) * m_width + mx]; }

 private:
  const uint8_t* block(int32_t number) {
    // Neighbouring cells of a row mostly share a block, so remembering one is enough. The initial
    // -1 makes the first real block number fetch its record.
    if (number != m_lastBlock) {
      m_lastBlock = number;
      m_lastRecord = GetMapBlock(number);
    }
    return m_lastRecord;
  }
  int m_width;
  std::vector<Cell> m_cells;
  int32_t m_lastBlock = -1;
  const uint8_t* m_lastRecord = nullptr;
};

}  // namespace

void RadarGump::renderLand(int left, int top) {
  // The extra row and column of the area make the reads at mx + 1 and my + 1 below valid on the
  // map's last row and column.
  const LandArea area(left, top, mapWidth, mapHeight);
  for (int my = 0; my < mapHeight; ++my) {
    for (int mx = 0; mx < mapWidth; ++mx) {
      const LandArea::Cell& here = area.at(mx, my);
      int32_t tile = here.tile;
      const int z = here.z;
      const bool read = here.read;
      if (tile >= 0 && tile <= 0x3FFF && g_artDefs != nullptr && g_artDefs->contains(static_cast<uint16_t>(tile)))
        tile = g_artDefs->translate(static_cast<uint16_t>(tile), 0);
      // Land sets the height without a comparison, as the first layer. A signed byte plus 128 fits
      // 0 to 255: height -5 is stored as 123.
      m_heights[static_cast<size_t>(my) * mapWidth + mx] = static_cast<uint8_t>(z + 128);
      uint16_t colour;
      if (tile > 0x3FFF || tile < 0) colour = markerColour;
      else if (tile == static_cast<int32_t>(kInvisibleLandGraphic) || m_colours[static_cast<size_t>(tile)] == 0x7FFF)
        colour = Grey243();
      else colour = m_colours[static_cast<size_t>(tile)];
      int factor = 1000;
      // Cells that were not read have no real height, so a slope towards them would mean nothing.
      if (read && !InRanges(kUnshadedLand, tile)) {
        int roughness = 0;
        const int slope = LandSlopeOfCorners(z, area.at(mx + 1, my + 1).z, area.at(mx, my + 1).z, area.at(mx + 1, my).z,
                                             0, &roughness);
        // The cap bounds the shading: at 20 the factor is 1400 on the brightened slopes and 600 on
        // the darkened ones.
        const int d = std::min(roughness, 20);
        if (slope >= 5 && slope <= 8) factor = 1000 + 20 * d;
        else if (slope >= 1 && slope <= 4) factor = 1000 - 20 * d;
      }
      plot(mx, my, colour, factor);
    }
  }
}

// The graphic must be below 0xC000 for the index to stay inside the table. A hue replaces the
// colour by its own entry at the brightness of the red channel, 0 to 31; an unknown hue leaves the
// colour as it is.
uint16_t RadarGump::staticColour(int graphic, int hue) const {
  uint16_t colour = m_colours[static_cast<size_t>(kStaticColours + graphic)];
  if (hue != 0) {
    if (const HueEntry* entry = LookupHueNumber(hue)) colour = entry->colors[(colour >> 10) & 31];
  }
  return colour == 0x7FFF ? Grey243() : colour;
}

void RadarGump::renderStatics(int left, int top) {
  const bool beyondWrap = g_terrain.x >= g_wrapWidth;
  // FloorDiv8 rounds down, so a corner at -3 falls in block -1 before the limit raises it to 0.
  const int firstBx = std::max(FloorDiv8(left), 0), lastBx = std::min(FloorDiv8(left + mapWidth - 1), g_terrain.blocksAcross - 1);
  const int firstBy = std::max(FloorDiv8(top), 0), lastBy = std::min(FloorDiv8(top + mapHeight - 1), g_terrain.blocksDown - 1);
  const bool onePixelFacet = g_terrain.facet == 3 || g_terrain.facet == 4;
  for (int bx = firstBx; bx <= lastBx; ++bx) {
    // Only blocks on the player's side of the seam are drawn: the block starting at 5112 is still
    // west of it, the one at 5120 is east.
    if ((bx * 8 > kLastWrappedColumn) != beyondWrap) continue;
    for (int by = firstBy; by <= lastBy; ++by) {
      uint32_t length = 0;
      // Blocks are numbered down each column, hence the column times blocksDown.
      const uint8_t* records = GetStaticsBlock(bx * g_terrain.blocksDown + by, &length, nullptr);
      for (uint32_t at = 0; records != nullptr && at + kStaticRecordBytes <= length; at += kStaticRecordBytes) {
        const uint8_t* r = records + at;
        const int raw = r[0] | r[1] << 8;
        // Past the colour table there is no colour to show.
        if (kStaticColours + raw >= kColourCount) continue;
        const int graphic = DisplayGraphicOf(static_cast<uint16_t>(raw));
        if (IsNoDrawGraphic(static_cast<uint16_t>(graphic))) continue;
        const ItemTileData& tile = GetItemTileData(graphic);
        // The top, not the base, decides what covers what: a static at 20 with height 5 reaches 25
        // and is stored as 153.
        int cellTop = static_cast<int8_t>(r[4]) + tile.height;
        if (tile.flags & kTileRoof) cellTop += 1;
        if (tile.flags & kTileLowered) cellTop -= 1;
        // A byte holds the top plus 128: higher statics are as high as it goes.
        cellTop = std::clamp(cellTop, -128, 127);
        int cx = bx * 8 + r[2], cy = by * 8 + r[3];
        if (tile.flags & kTileRoof) {
          --cx;
          --cy;
        }
        const int mx = cx - left, my = cy - top;
        const uint16_t colour = staticColour(graphic, r[5] | r[6] << 8);
        if (!(tile.flags & kTileSplashed) || onePixelFacet) {
          if (mx < 0 || my < 0 || mx >= mapWidth || my >= mapHeight) continue;
          uint8_t& height = m_heights[static_cast<size_t>(my) * mapWidth + mx];
          // Equal heights pass, so of two statics with the same top the later record shows.
          if (cellTop + 128 < height) continue;
          height = static_cast<uint8_t>(cellTop + 128);
          int factor = 1000;
          if (InRanges(kBrightStatics, graphic)) factor = 1280;
          else if (tile.height >= 1 && tile.height <= 19) factor = 1000 + 60 * tile.height;
          plot(mx, my, colour, factor);
          continue;
        }
        // Map coordinates rather than map pixels choose the pattern, so it stays the same while
        // the player walks. Adding 3 handles a negative remainder: -1 becomes pattern 2.
        const int pattern = (((cy + cellTop + cx + graphic) % 3) + 3) % 3;
        // The centre is not tested against the map's edges, since a splash centred outside can
        // still reach in. Factors run from 400 towards the upper right to 1600 towards the lower
        // left.
        for (const auto& offset : kSplash[pattern]) {
          const int dx = offset[0], dy = offset[1];
          if (plot(mx + dx, my + dy, colour, 1000 + 200 * dy - 200 * dx))
            m_heights[static_cast<size_t>(my + dy) * mapWidth + (mx + dx)] = 255;
        }
      }
    }
  }
}

// Parts are compared by their base height without the tile's height. Running last, a part wins
// over land or a static of equal height.
void RadarGump::renderMultis(int left, int top) {
  for (StaticItem* part = g_multiComponentList.head; part != nullptr; part = part->multiComponentNext) {
    if (part->outOfWorld || kStaticColours + part->graphic >= kColourCount) continue;
    const int mx = part->x - left, my = part->y - top;
    if (mx < 0 || my < 0 || mx >= mapWidth || my >= mapHeight) continue;
    const int z = std::clamp<int>(part->z, -128, 127);
    uint8_t& height = m_heights[static_cast<size_t>(my) * mapWidth + mx];
    if (z + 128 < height) continue;
    height = static_cast<uint8_t>(z + 128);
    plot(mx, my, staticColour(part->graphic, part->hue), 1000);
  }
}

void RadarGump::compose() {
  const int w = m_picture.width, h = m_picture.height;
  // The art as drawn when the radar was made.
  std::copy(m_artPixels.begin(), m_artPixels.end(), m_picture.pixels.begin());
  const Bitmap16& map = *layers[0].bitmap;
  int row = 0, column = w / 2 - 1;
  // Each map row is laid along two neighbouring diagonals, because a single one would leave gaps
  // between rows. Map x runs down and right, map y down and left: row 0 starts at picture row 1,
  // column w / 2, and row 1 starts one lower and one further left.
  for (int n = 0; n / 2 < mapHeight && row < h; ++n) {
    const uint16_t* source = &map.pixels[static_cast<size_t>(n / 2) * mapWidth];
    for (int k = 1; k <= mapWidth; ++k) {
      const int pr = row + k, pc = column + k;
      // Both coordinates grow with k, so nothing further along this diagonal fits; a negative
      // column may still enter the picture.
      if (pr >= h || pc >= w) break;
      if (pc < 0) continue;
      uint16_t& pixel = m_picture.pixels[static_cast<size_t>(pr) * w + pc];
      // Only the art's marked area takes the map, which leaves the frame around it intact.
      if (pixel == markerColour) pixel = source[k - 1];
    }
    if (n % 2 == 0) ++row;
    else --column;
  }
  // The fresh picture shows no dot: the next toggle paints it.
  m_dotWhite = false;
  // Counts as one of the five calls, so a rendering can itself put the dot into the new picture.
  blinkPlayerDot();
}

void RadarGump::blinkPlayerDot() {
  if (++m_blinkCount < kBlinkEvery) return;
  m_blinkCount = 0;
  // A radar without its art has no picture to blink in.
  if (m_picture.width == 0 || m_picture.height == 0) return;
  uint16_t& centre = m_picture.pixels[static_cast<size_t>(m_picture.height / 2) * m_picture.width + m_picture.width / 2];
  if (!m_dotWhite) {
    // The saved pixel is valid only while the dot is white, which is why compose resets the flag
    // after replacing the picture.
    m_savedPixel = centre;
    centre = g_use565 ? 0xFFFF : 0x7FFF;
  } else {
    centre = m_savedPixel;
  }
  m_dotWhite = !m_dotWhite;
}

void RadarGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Bitmap16& shown = minimized ? *layers[1].bitmap : m_picture;
  const Rect screen{ax, ay, ax + shown.width, ay + shown.height};
  if (!g_gumpLayerTarget.base || !RectsIntersect(screen, clip)) return;
  Rect overlap;
  IntersectRects(screen, clip, overlap);
  BlitRect(CopySpanTransparent, shown.pixels.data(), overlap, shown.width, shown.height, ax, ay, g_gumpLayerTarget);
}

bool RadarGump::hitTest(int localX, int localY) {
  const Bitmap16& shown = minimized ? *layers[1].bitmap : m_picture;
  if (localX < 0 || localY < 0 || localX >= shown.width || localY >= shown.height) return false;
  // Pixels of 0 are not part of the window, so a click there misses it although it lies inside the
  // rectangle.
  return shown.pixels[static_cast<size_t>(localY) * shown.width + localX] != 0;
}

void RadarGump::onMouseDown(int localX, int localY) {
  bringToFront(0);
  pressX = localX;
  pressY = localY;
  // The window moves under the pointer during a drag, so local coordinates alone would not give
  // the distance travelled.
  m_pressScreenX = x + localX;
  m_pressScreenY = y + localY;
  m_startX = x;
  m_startY = y;
  m_dragging = true;
  m_moved = false;
  // True when the last release was a plain click; a drag or a finished double click sets the count
  // back to 0.
  m_secondPress = m_clicks == 1;
}

void RadarGump::onMouseDrag(int localX, int localY) {
  if (!m_dragging) return;
  const int dx = x + localX - m_pressScreenX, dy = y + localY - m_pressScreenY;
  // Once set, this holds until the next press, so dragging back to the start does not turn the
  // drag into a click.
  if (std::abs(dx) > kDragDistance || std::abs(dy) > kDragDistance) m_moved = true;
  int nx = m_startX + dx, ny = m_startY + dy;
  // With width 300 in a window of 1024, x may run from -140 to 864. The upper limit is applied
  // last and wins if the two conflict.
  nx = std::min(std::max(nx, kKeepVisible - width), g_gameWindowSize.width - kKeepVisible);
  ny = std::min(std::max(ny, kKeepVisible - height), g_gameWindowSize.height - kKeepVisible);
  MoveGumpTo(this, nx, ny, 1, 0);
}

void RadarGump::onMouseUp(int, int) {
  // Worked out before the flags are cleared below. Opening the other radar comes last, and no
  // member is used after it.
  const bool doubleClick = m_dragging && !m_moved && m_secondPress;
  if (m_dragging) m_clicks = m_moved || doubleClick ? 0 : 1;
  m_dragging = false;
  m_secondPress = false;
  ReleaseCapturedGump(this);
  if (doubleClick) OpenGumpByType(nullptr, 5011, nullptr, 0);
}

void RadarGump::lookPictures(std::vector<const Bitmap16*>& out) const {
  Gump::lookPictures(out);
  out.push_back(&m_picture);
}
