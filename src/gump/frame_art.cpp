#include "gump/frame_art.h"

#include <algorithm>

#include "graphics/gump_art.h"
#include "graphics/spans.h"

namespace {

}  // namespace

void DrawNinePieceFrame(uint16_t* pixels, int pitch, int rows, int width, int height, const int arts[9], int left,
                        int top) {
  if (!pixels || width <= 0 || height <= 0) return;
  GumpSize piece[9];
  for (int i = 0; i < 9; ++i) piece[i] = GumpArtSize(arts[i]);
  // Positions are the frame's; the bitmap holds its points from (-left, -top) on. Pieces wholly
  // outside the bitmap are passed over: what is drawn follows the bitmap, not the frame.
  const int heldLeft = -left, heldTop = -top, heldRight = pitch - left, heldBottom = rows - top;
  auto draw = [&](int art, const Rect& clip, int x, int y) {
    const Rect moved{clip.left + left, clip.top + top, clip.right + left, clip.bottom + top};
    DrawGumpInRect(CopySpan, art, moved, x + left, y + top, pixels, pitch, rows);
  };
  auto band = [&](int first, int middle, int last, int y, const Rect& clip) {
    draw(arts[first], clip, 0, y);
    const int limit = width - piece[last].w;
    const int step = piece[middle].w;
    GumpRecord tile;
    if (step > 0 && arts[middle] >= 0 && FetchGumpRecord(static_cast<uint32_t>(arts[middle]), tile)) {
      const Rect tileClip{std::max(clip.left, 0), clip.top, std::min(clip.right, limit), clip.bottom};
      const Rect moved{tileClip.left + left, tileClip.top + top, tileClip.right + left, tileClip.bottom + top};
      int x = piece[first].w;
      // The first tile that reaches the bitmap, then none past its right edge; the art fetched once.
      if (x + step <= heldLeft) x += (heldLeft - x) / step * step;
      for (; x < limit && x < heldRight; x += step) {
        DrawGumpRecordInRect(CopySpan, tile, moved, x + left, y + top, pixels, pitch, rows);
      }
    }
    draw(arts[last], clip, width - piece[last].w, y);
  };
  const Rect whole{0, 0, width, height};
  const int bandTop = piece[1].h;
  band(0, 1, 2, 0, whole);
  const int step = std::min({piece[3].h, piece[4].h, piece[5].h});
  if (step > 0) {
    const Rect middle{0, bandTop, width, height - bandTop};
    // A row reaches as far down as its tallest piece.
    const int reach = std::max({piece[3].h, piece[4].h, piece[5].h});
    int y = bandTop;
    if (y + reach <= heldTop) y += (heldTop - reach - y) / step * step;
    for (; y < height - bandTop && y < heldBottom; y += step) band(3, 4, 5, y, middle);
  }
  band(6, 7, 8, height - bandTop, whole);
}
