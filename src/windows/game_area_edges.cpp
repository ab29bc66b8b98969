/*
 * Builds four bars around the game area and turns a drag on one of them into a change of
 * g_gameAreaPosition. The bars are placed in coordinates relative to that corner, so moving the
 * area needs no new layout, while a new window size does. g_edgeGumps holds one bar per side,
 * indexed by side number; creation fills its empty slots and a destroyed bar clears its own.
 */
#include "windows/game_area_edges.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/gump_manager.h"

GameAreaEdgeGump* g_edgeGumps[4] = {nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr int kHorizontalArt = 2700;
constexpr int kVerticalArt = 2701;

// The most a move may take along one axis: none past 0, none past the back buffer's far edge.
int ClampMove(int delta, int corner, int area, int buffer) {
  if (corner + delta < 0) delta = -corner;
  if (corner + delta + area > buffer) delta = std::max(buffer - area - corner, -corner);
  return delta;
}

}  // namespace

GameAreaEdgeGump::GameAreaEdgeGump(int side) : Gump(0, 0, 0, nullptr, 1, 0, 0), m_side(side) {
  m_typeName = "GameAreaEdgeGump";
  layout(side);
}

// Emptying the slot lets CreateGameAreaEdges make this bar again.
void GameAreaEdgeGump::onDestroy() {
  for (GameAreaEdgeGump*& edge : g_edgeGumps) {
    if (edge == this) edge = nullptr;
  }
}

void GameAreaEdgeGump::layout(int side) {
  m_side = side;
  const int W = GetGameWindowWidth(), H = GetGameWindowHeight();
  int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
  GetGumpSize(kHorizontalArt, w0, h0);
  GetGumpSize(kVerticalArt, w1, h1);
  const bool horizontal = side == kTop || side == kBottom;
  switch (side) {
    // The top and bottom bars reach one side bar's width past the area at both ends, filling the
    // corners; the side bars span only its height.
    case kTop: x = -w1, y = -h0; break;
    case kBottom: x = -w1, y = H; break;
    case kLeft: x = -w1, y = 0; break;
    default: x = W, y = 0; break;
  }
  width = horizontal ? W + 2 * w1 : w1;
  height = horizontal ? h0 : H;
  auto picture = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 0)),
                                            static_cast<uint16_t>(std::max(height, 0)));
  // Tiles along the bar; the last one is cut at the bar's end.
  const int art = horizontal ? kHorizontalArt : kVerticalArt;
  const int step = horizontal ? w0 : h1;
  const int length = horizontal ? width : height;
  // A step of 0 would keep the loop below from ever advancing.
  if (step > 0 && picture->width > 0 && picture->height > 0) {
    for (int at = 0; at < length; at += step) {
      const int tx = horizontal ? at : 0, ty = horizontal ? 0 : at;
      // For a length of 100 and a step of 30, the tiles at 0, 30 and 60 are whole and the one at
      // 90 is cut to 10.
      if (at + step <= length) {
        DrawGump(CopySpan, art, tx, ty, picture->pixels.data(), picture->width, picture->height);
      } else {
        DrawGumpInRect(CopySpan, art, Rect{0, 0, width, height}, tx, ty, picture->pixels.data(), picture->width,
                       picture->height);
      }
    }
  }
  layers[0].bitmap = std::move(picture);
}

void GameAreaEdgeGump::onMouseDown(int px, int py) {
  m_grabX = px - g_gameAreaPosition.x;
  m_grabY = py - g_gameAreaPosition.y;
  m_moving = true;
}

void GameAreaEdgeGump::onMouseUp(int, int) {
  m_moving = false;
  SetCapturedGump(nullptr);
}

void GameAreaEdgeGump::onRightMouseDown(int px, int py) {
  m_grabX = px - g_gameAreaPosition.x;
  m_grabY = py - g_gameAreaPosition.y;
  // A drag with the right button therefore moves nothing.
  m_moving = false;
}

void GameAreaEdgeGump::onRightMouseUp(int, int) { SetCapturedGump(nullptr); }

void GameAreaEdgeGump::onMouseDrag(int px, int py) {
  if (!m_moving) return;
  // The pointer is read relative to the bar, which moves with the area; corner plus grab stays at
  // the press point, so each move is the pointer's distance from where it took the bar.
  const int dx = ClampMove(px - g_gameAreaPosition.x - m_grabX, g_gameAreaPosition.x, GetGameWindowWidth(),
                           g_backBufferSize.width);
  const int dy = ClampMove(py - g_gameAreaPosition.y - m_grabY, g_gameAreaPosition.y, GetGameWindowHeight(),
                           g_backBufferSize.height);
  if (dx == 0 && dy == 0) return;
  // With the area at 100, a press at 5 gives a grab of -95. Moving the pointer to 13 yields 8, so
  // the corner becomes 108 and the grab -103; the resting pointer then reads 5 again and yields 0.
  m_grabX -= dx;
  m_grabY -= dy;
  g_gameAreaPosition.x += dx;
  g_gameAreaPosition.y += dy;
  InvalidateScreen();
}

void CreateGameAreaEdges() {
  for (int side = 0; side < 4; ++side) {
    // Valid bars are kept, so a repeated call makes only those that are gone.
    if (g_edgeGumps[side] != nullptr && IsValidObject(g_edgeGumps[side], __FILE__, __LINE__)) continue;
    g_edgeGumps[side] = new GameAreaEdgeGump(side);
    AddGump(g_edgeGumps[side], nullptr);
  }
}

void LayoutGameAreaEdges() {
  for (int side = 0; side < 4; ++side) {
    GameAreaEdgeGump* edge = g_edgeGumps[side];
    if (edge != nullptr && IsValidObject(edge, __FILE__, __LINE__)) edge->layout(side);
  }
}
