// Drawing rectangles of the world: every object of the grid that meets one, in the draw order, each
// clipped to each rectangle it meets, in one walk of the grid however many rectangles a frame lists.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/rle_art.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_object.h"
#include "world/world_objects.h"

namespace {

// Edges included: an object whose rectangle only touches the drawn one is drawn (clipped to nothing).
bool Meets(const Rect& a, const Rect& b) {
  return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

void ClearRect(const Rect& rect) {
  const BlitTarget& target = GetBlitTarget();
  for (int y = rect.top; y < rect.bottom; ++y) std::fill_n(target.pixelAt(rect.left, y), rect.right - rect.left, 0);
}

// A hidden item of the splashed kind is still drawn, translucent: its tile is flagged 0x8 while it
// draws.
void DrawHiddenTranslucent(WorldObject* object, const Rect& clip) {
  auto* item = static_cast<StaticItem*>(object);
  const int tile = item->graphic + item->increment;
  const uint32_t saved = GetItemTileFlags(tile);
  SetItemTileFlags(tile, saved | 0x8);
  object->draw(clip);
  SetItemTileFlags(tile, saved);
}

// The targets by bands of rows, each target in every band its rows (edges included) reach: an object
// asks only the targets of the bands it reaches, each once. The bands are 32 rows high, or higher
// where the targets span more than 256 bands.
class TargetBands {
 public:
  explicit TargetBands(const std::vector<WorldDrawTarget>& targets) : m_targets(targets) {
    m_bounds = targets.front().rect;
    for (const WorldDrawTarget& t : targets) {
      m_bounds = Rect{std::min(m_bounds.left, t.rect.left), std::min(m_bounds.top, t.rect.top),
                      std::max(m_bounds.right, t.rect.right), std::max(m_bounds.bottom, t.rect.bottom)};
    }
    const int64_t height = int64_t{m_bounds.bottom} - m_bounds.top + 1;
    m_rows = std::max<int64_t>(kRows, (height + kMostBands - 1) / kMostBands);
    m_bands.resize(static_cast<size_t>((height + m_rows - 1) / m_rows));
    for (size_t i = 0; i < targets.size(); ++i)
      for (int32_t b = bandOf(targets[i].rect.top); b <= bandOf(targets[i].rect.bottom); ++b)
        m_bands[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(i));
  }

  const Rect& bounds() const { return m_bounds; }

  // Each target whose band range shares a band with the object's (world) rectangle, once.
  template <typename Visit>
  void forEachMet(const Rect& object, int32_t viewY, Visit&& visit) const {
    const int32_t first = bandOf(int64_t{object.top} - viewY), last = bandOf(int64_t{object.bottom} - viewY);
    for (int32_t b = first; b <= last; ++b) {
      for (uint32_t i : m_bands[static_cast<size_t>(b)]) {
        const WorldDrawTarget& t = m_targets[i];
        if (b == std::max(first, bandOf(t.rect.top))) visit(t);
      }
    }
  }

 private:
  static constexpr int64_t kRows = 32, kMostBands = 256;

  // The band of a row of the game window, those above the first and below the last in them.
  int32_t bandOf(int64_t y) const {
    const int64_t band = (std::max<int64_t>(y, m_bounds.top) - m_bounds.top) / m_rows;
    return static_cast<int32_t>(std::min<int64_t>(band, static_cast<int64_t>(m_bands.size()) - 1));
  }

  const std::vector<WorldDrawTarget>& m_targets;
  Rect m_bounds{};
  int64_t m_rows = kRows;
  std::vector<std::vector<uint32_t>> m_bands;
};

}  // namespace

void DrawWorldRect(const Rect& rect, uint16_t* base, ptrdiff_t origin) {
  const WorldDrawTarget target{rect, origin};
  DrawWorldRects(std::span(&target, 1), base);
}

void DrawWorldRects(std::span<const WorldDrawTarget> given, uint16_t* base) {
  if (base == nullptr) return;
  static std::vector<WorldDrawTarget> targets;
  targets.clear();
  for (const WorldDrawTarget& t : given)
    if (!t.rect.isEmpty()) targets.push_back(t);
  if (targets.empty()) return;
  const int32_t pitch = g_backBufferSize.width;
  const int32_t viewX = g_viewOffset.x, viewY = g_viewOffset.y;
  if (g_undergroundView) {
    for (const WorldDrawTarget& t : targets) {
      SetBlitTargetOrigin(base, t.origin, pitch);
      ClearRect(t.rect);
    }
  }
  const TargetBands bands(targets);
  const Rect world{bands.bounds().left + viewX, bands.bounds().top + viewY, bands.bounds().right + viewX,
                   bands.bounds().bottom + viewY};
  WorldWalkGuard guard;
  for (int i = 0; i < kDrawOrderCount; ++i) {
    for (WorldObject* object = DrawOrderCellHead(i); object != nullptr; object = object->cellNext) {
      if (!Meets(object->screenRect, world)) continue;
      bands.forEachMet(object->screenRect, viewY, [&](const WorldDrawTarget& t) {
        // Asked again before each rectangle: a draw may change what the next one meets.
        const Rect r{t.rect.left + viewX, t.rect.top + viewY, t.rect.right + viewX, t.rect.bottom + viewY};
        if (!Meets(object->screenRect, r)) return;
        SetBlitTargetOrigin(base, t.origin, pitch);
        if (!object->isHidden()) {
          object->draw(t.rect);
        } else if (object->isObject() && (object->getTileFlags() & kTileCanopy)) {
          DrawHiddenTranslucent(object, t.rect);
        }
      });
    }
  }
}
