#include "gump/frame_art.h"

#include <algorithm>

#include "graphics/gump_art.h"
#include "graphics/spans.h"

namespace {

struct Size {
  int w = 0;
  int h = 0;
};

Size SizeOf(int art) {
  Size s;
  GetGumpSize(art, s.w, s.h);
  return s;
}

}  // namespace

void DrawNinePieceFrame(uint16_t* pixels, int pitch, int rows, int width, int height, const int arts[9]) {
  if (!pixels || width <= 0 || height <= 0) return;
  Size piece[9];
  for (int i = 0; i < 9; ++i) piece[i] = SizeOf(arts[i]);
  auto draw = [&](int art, const Rect& clip, int x, int y) { DrawGumpInRect(CopySpan, art, clip, x, y, pixels, pitch, rows); };
  auto band = [&](int left, int middle, int right, int y, const Rect& clip) {
    draw(arts[left], clip, 0, y);
    const int limit = width - piece[right].w;
    if (piece[middle].w > 0) {
      const Rect tileClip{std::max(clip.left, 0), clip.top, std::min(clip.right, limit), clip.bottom};
      for (int x = piece[left].w; x < limit; x += piece[middle].w) draw(arts[middle], tileClip, x, y);
    }
    draw(arts[right], clip, width - piece[right].w, y);
  };
  const Rect whole{0, 0, width, height};
  const int top = piece[1].h;
  band(0, 1, 2, 0, whole);
  const int step = std::min({piece[3].h, piece[4].h, piece[5].h});
  if (step > 0) {
    const Rect middle{0, top, width, height - top};
    for (int y = top; y < height - top; y += step) band(3, 4, 5, y, middle);
  }
  band(6, 7, 8, height - top, whole);
}
