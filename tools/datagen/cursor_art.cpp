/*
 * Draws the cursors from geometry instead of stored pictures. An index is split into a war or
 * peace palette and a kind, the kind picks a shape, which is a test of whether a point lies
 * inside, and Render samples that test per pixel, outlines the result and adds the hot-spot marks.
 * Row 0 and column 0 belong to the marks, so shapes are never sampled there.
 */
#include "datagen/cursor_art.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr int kSize = 28;            // canvas of the arrows, target, wait sign and marks
constexpr int kPointerWidth = 18;
constexpr int kPointerHeight = 24;
// Indexes 0..22 are war arts; the remaining 16 peace arts restart at kind 0.
constexpr int kWarArts = 23;
constexpr double kPi = 3.14159265358979323846;

struct Palette {
  uint16_t fill;
  uint16_t outline;
};

// War pictures are red (their red channel is their brightness, as the combat tint expects); peace
// pictures are grey.
Palette PaletteOf(bool war, int kind) {
  if (kind == 9 || kind == 10) return war ? Palette{0x7D08, 0x2000} : Palette{0x7BDE, 0x1CE7};
  return war ? Palette{0x7C84, 0x2400} : Palette{0x6739, 0x1CE7};
}

using Shape = std::function<bool(double x, double y)>;

double Cross(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// The point is inside when it lies on the same side of all three edges; accepting both signs makes
// the corner order irrelevant, and points on an edge count.
bool InTriangle(double px, double py, const double* t) {
  const double a = Cross(t[0], t[1], t[2], t[3], px, py);
  const double b = Cross(t[2], t[3], t[4], t[5], px, py);
  const double c = Cross(t[4], t[5], t[0], t[1], px, py);
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Direction d (0 north, clockwise in steps of 45 degrees) from the canvas centre.
Shape ArrowShape(int d, int& hotX, int& hotY) {
  // Canvas y grows downwards, hence the minus on the cosine. Direction 2 gives the unit vector (1,
  // 0) and the hot spot (24, 14).
  const double angle = d * kPi / 4;
  const double ux = std::sin(angle), uy = -std::cos(angle);
  const double c = kSize / 2.0;
  hotX = static_cast<int>(std::lround(c + 10 * ux));
  hotY = static_cast<int>(std::lround(c + 10 * uy));
  return [=](double x, double y) {
    const double rx = x - c, ry = y - c;
    const double along = rx * ux + ry * uy, across = -rx * uy + ry * ux;
    // The tip is 11 from the centre, one past the hot spot, so the hot spot falls on the arrow.
    // For direction 0 the corners are (14, 3), (20, 11) and (8, 11).
    const double head[6] = {c + 11 * ux, c + 11 * uy, c + 3 * ux - 6 * uy, c + 3 * uy + 6 * ux,
                            c + 3 * ux + 6 * uy, c + 3 * uy - 6 * ux};
    return InTriangle(x, y, head) || (along >= -9 && along <= 4 && std::fabs(across) <= 2.2);
  };
}

Shape PointerShape() {
  return [](double x, double y) {
    const double head[6] = {1, 1, 1, 17, 12, 13};
    // The tail is a band 3.5 wide that slides right by 0.45 a row.
    const bool tail = y >= 13 && y <= 21 && x >= 4 + (y - 13) * 0.45 && x <= 7.5 + (y - 13) * 0.45;
    return InTriangle(x, y, head) || tail;
  };
}

Shape TargetShape() {
  const double c = kSize / 2.0;
  return [=](double x, double y) {
    const double dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
    const bool ring = r >= 7.5 && r <= 10;
    const bool cross = r <= 12.5 && r >= 3 && (std::fabs(dx) <= 1 || std::fabs(dy) <= 1);
    return ring || cross || r <= 1;
  };
}

Shape WaitShape() {
  const double c = kSize / 2.0;
  return [=](double x, double y) {
    const double dx = std::fabs(x - c), dy = std::fabs(y - c);
    if (dy > 11) return false;
    if (dy >= 9.5) return dx <= 9;
    // Half the width grows from 1.2 at the waist to 8.4 at nine rows away, just under the 9 of the
    // end bars.
    return dx <= dy * 0.8 + 1.2;
  };
}

Shape DiamondShape(int size) {
  const double c = kSize / 2.0;
  return [=](double x, double y) { return std::fabs(x - c) + std::fabs(y - c) <= size; };
}

// Draws the shape inside the canvas (columns 1..width-2, rows 1..height-1), outlined, and writes
// the hot-spot marks into the top row and the left column.
AsciiArt Render(const Shape& shape, int width, int height, int hotX, int hotY, Palette palette) {
  std::vector<std::vector<bool>> inside(height, std::vector<bool>(width, false));
  for (int y = 1; y < height; ++y) {
    for (int x = 1; x < width - 1; ++x) inside[y][x] = shape(x, y);
  }
  // Points off the canvas count as outside, so a shape cut by the bottom row still gets its
  // outline there.
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && inside[y][x]; };
  AsciiArt art;
  art.legend = {{'F', palette.fill}, {'O', palette.outline}, {'m', kCursorMarkColor}, {'k', 0x0421}};
  art.rows.assign(height, std::string(width, '.'));
  for (int y = 1; y < height; ++y) {
    for (int x = 1; x < width - 1; ++x) {
      if (!inside[y][x]) continue;
      const bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
      art.rows[y][x] = edge ? 'O' : 'F';
    }
  }
  // The top row's first run starts at column 0, so the mark's index in it is the hot spot's x.
  for (int x = 0; x < hotX; ++x) art.rows[0][x] = 'k';
  art.rows[0][hotX] = 'm';
  // Needs hotY of at least 1, or it would overwrite the start of the top row's run; the arrows
  // give 4..24 and the pointers 1.
  art.rows[hotY][0] = 'm';
  return art;
}

}  // namespace

CursorArt MakeCursorArt(int index) {
  const bool war = index < kWarArts;
  // Index 35 is kind 12 in peace colours, the target.
  const int kind = war ? index : index - kWarArts;  // 0-7 arrows, 9-10 pointers, 12 target, 13 wait
  const Palette palette = PaletteOf(war, kind);
  CursorArt out{};
  if (kind < 8) {
    Shape shape = ArrowShape(kind, out.hotSpotX, out.hotSpotY);
    out.art = Render(shape, kSize, kSize, out.hotSpotX, out.hotSpotY, palette);
  } else if (kind == 9 || kind == 10) {
    out.hotSpotX = out.hotSpotY = 1;
    out.art = Render(PointerShape(), kPointerWidth, kPointerHeight, 1, 1, palette);
  } else {
    out.hotSpotX = out.hotSpotY = kSize / 2;
    // The kinds left over (8, 11 and from 14 up) become diamonds of radius 4 to 8; kind 11 gets 5.
    Shape shape = kind == 12 ? TargetShape() : kind == 13 ? WaitShape() : DiamondShape(4 + kind % 5);
    out.art = Render(shape, kSize, kSize, out.hotSpotX, out.hotSpotY, palette);
  }
  return out;
}

void AddCursorArt(ArtFiles& files) {
  for (int i = 0; i < kCursorArtTotal; ++i) files.records[kFirstCursorArtId + i] = EncodeRleArt(MakeCursorArt(i).art);
}

}  // namespace datagen
