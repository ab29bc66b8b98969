/*
 * Lets the player choose a hue, through a plain grid of swatches or a larger palette window with a
 * shade slider. HueControlGump builds its grid once from its kind, then turns pointer positions
 * into cells and reports each choice to its listener. HuePickerGump splits a hue into a palette
 * cell and a shade from 0 to 4, so the palette, the thumb and the arrows all change the same pair
 * and redraw the bitmap. Its result is delivered only when it is destroyed, whichever way it was
 * closed, with two globals carrying the cancel and drag state between handlers.
 */
#include "gump/hue_picker.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/random.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "view/cursor.h"
#include "world/tile_flags.h"

// Set by a right-click just before the picker is destroyed; onDestroy reads it and clears it, so
// that one cancel does not spill over into the next picker.
int32_t g_huePickerCancelled = 0;
// Whether the current press began inside the palette. It is decided at the press and holds for the
// whole drag, which then either picks hues or moves the window.
int32_t g_huePickerPicking = 0;

namespace {

// Fills kind 6's 8 by 4 grid exactly; a change in length must be matched in the rows, columns and
// listSize set in the constructor.
constexpr int kElfSkin[] = {1245, 1899, 2100, 1071, 588, 589, 590, 190, 1190, 864, 884, 870, 999, 989, 850, 2306,
                            1900, 899, 1400, 1000, 883, 904, 900, 885, 1342, 896, 897, 898, 1898, 996, 1308, 997};
// Fills kind 7's 9 by 6 grid exactly, with 901 to 903 entered a second time in the last three
// cells.
constexpr int kElfHair[] = {51,  52,  53,  54,  55,   56,   256, 1719, 518, 528, 619, 706, 712, 483,
                            568, 872, 1436, 2130, 141, 142, 143, 144, 145, 344, 345, 346, 347, 348,
                            349, 444, 1828, 87,  295, 302, 498, 592, 796, 797, 798, 799, 800, 801,
                            802, 803, 804, 805, 901, 902, 903, 904, 905, 901, 902, 903};

// Colour 16 of an entry's ramp, in the back buffer's layout; 0 for an index outside the table.
uint16_t Swatch(int index) {
  const HueEntry* entry = LookupHue(index);
  if (!entry) return 0;
  uint16_t p = entry->colors[16];
  // Moves red and green up one bit and leaves blue in place, turning a 5-5-5 colour into 5-6-5
  // with the lowest green bit 0: 0x7FFF becomes 0xFFDF.
  if (g_use565) p = static_cast<uint16_t>(((p & 0xFFE0) << 1) | (p & 0x1F));
  return p;
}

// Clips the block to the bitmap on all four sides, so callers may pass cells that lie partly or
// wholly outside it.
void FillBlock(Bitmap16& bitmap, int x, int y, int w, int h, uint16_t colour) {
  for (int row = std::max(y, 0); row < std::min(y + h, static_cast<int>(bitmap.height)); ++row)
    for (int col = std::max(x, 0); col < std::min(x + w, static_cast<int>(bitmap.width)); ++col)
      bitmap.pixels[static_cast<size_t>(row) * bitmap.width + col] = colour;
}

void PutPixel(Bitmap16& bitmap, int x, int y, uint16_t colour) {
  if (x >= 0 && y >= 0 && x < bitmap.width && y < bitmap.height) bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] = colour;
}

}  // namespace

// An inactive gump hides its children along with itself.
void DrawBitmapGump(Gump* gump, const Rect& clip) {
  if (!gump->active) return;
  gump->blitCurrentBitmap(clip);
  gump->drawChildren(clip);
}

HueControlGump::HueControlGump(int x_, int y_, int w, int h, int kind_, Gump* listener_, int background, int randomStart)
    : Gump(x_, y_, 0, nullptr, 1, w, h), kind(kind_), listener(listener_), backgroundArt(background) {
  m_typeName = "hue control";
  artId = 2310;
  const int* list = nullptr;
  int listSize = 0;
  switch (kind) {
    case 1: case 2: rows = 8; columns = 6; minHue = 1101; maxHue = 1148; break;
    case 3: case 4: case 5: rows = 50; columns = 20; minHue = 1; maxHue = 1001; break;
    case 6: rows = 8; columns = 4; list = kElfSkin; listSize = 32; break;
    case 7: rows = 9; columns = 6; list = kElfHair; listSize = 54; break;
    default: rows = 8; columns = 8; minHue = 1001; maxHue = 1057; break;
  }
  if (list) {
    // The lists are not sorted, so their limits have to be searched for.
    minHue = *std::min_element(list, list + listSize);
    maxHue = *std::max_element(list, list + listSize);
    // Lists run along the rows, unlike the plain ranges below, which run down the columns.
    for (int i = 0; i < rows * columns && i < listSize; ++i) grid[i / columns][i % columns] = list[i];
  } else if (maxHue == 1001) {
    int step = 100, base = 1;
    for (int r = 0; r < rows; ++r) {
      step *= 2;
      int start = step + base;
      if (start > 1001) {
        ++base;
        step = 100;
        start = base + 100;
      }
      for (int c = 0; c < columns; ++c) grid[r][c] = std::min(start + 5 * c, 1001);
    }
  } else {
    // Consecutive hues run down a column. Kinds 1 and 2 end exactly at 1101 + 7 + 8 * 5 = 1148.
    // The default grid has 64 cells for 57 hues, so its last column starts at 1057 and the cap
    // repeats that hue to the bottom.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) grid[r][c] = std::min(minHue + r + rows * c, maxHue);
  }
  // Cells have whole-pixel sizes and the remainder is split between the two sides: a width of 100
  // with 6 columns gives cells of 16 and a left margin of 2. A control narrower than its column
  // count gets a cell width of 0, which pick refuses.
  cellWidth = w / columns;
  cellHeight = h / rows;
  marginX = (w % columns) / 2;
  marginY = (h - rows * cellHeight) / 2;
  usedWidth = columns * cellWidth;
  usedHeight = rows * cellHeight;
  if (randomStart) {
    // Drawn in separate statements to fix the order: the first number chooses the row, the second
    // the column.
    const int r1 = KzRand(), r2 = KzRand();
    selectedRow = r1 % rows;
    selectedColumn = r2 % columns;
    selectedHue = static_cast<uint16_t>(grid[selectedRow][selectedColumn]);
  } else {
    selectedHue = static_cast<uint16_t>(kind == 6 ? 904 : grid[0][0]);
  }
  // Negative sizes are raised to 0 before narrowing, since -1 would otherwise become 65535.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 0)), static_cast<uint16_t>(std::max(h, 0)));
  renderSwatches();
}

// Repaints everything from the background up, which also removes the previous selection mark; call
// it after the selected row or column changes.
void HueControlGump::renderSwatches() {
  Bitmap16* bitmap = layers[0].bitmap.get();
  if (!bitmap) return;
  FillWithGumpArt(backgroundArt, *bitmap);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      FillBlock(*bitmap, marginX + c * cellWidth, marginY + r * cellHeight, cellWidth, cellHeight, Swatch(grid[r][c]));
  PutPixel(*bitmap, marginX + selectedColumn * cellWidth + cellWidth / 2 - 1, marginY + selectedRow * cellHeight + cellHeight / 2,
           0x7FFF);
}

bool HueControlGump::hitTest(int px, int py) {
  const Bitmap16* bitmap = layers[0].bitmap.get();
  return active && bitmap && px >= 0 && py >= 0 && px < bitmap->width && py < bitmap->height;
}

// Converts a point to a cell, clamping so that the margins count as the nearest edge cell. Returns
// false, with the selection untouched, when a cell has no width or height and the division would
// be by zero.
bool HueControlGump::pick(int px, int py) {
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  selectedRow = std::clamp((py - marginY) / cellHeight, 0, rows - 1);
  selectedColumn = std::clamp((px - marginX) / cellWidth, 0, columns - 1);
  selectedHue = static_cast<uint16_t>(grid[selectedRow][selectedColumn]);
  return true;
}

void HueControlGump::tellListener() {
  if (listener && KZ_IS_VALID(listener)) listener->onChildChanged(this);
}

void HueControlGump::onMouseDown(int px, int py) {
  if (!pick(px, py)) return;
  tellListener();
  // The listener may have destroyed this control during the call, so no member may be touched
  // until this check has passed.
  if (!KZ_IS_VALID(this)) return;
  // A click ends the choice: the control stops accepting hits until something makes it active
  // again.
  active = false;
  renderSwatches();
}

void HueControlGump::onMouseUp(int, int) { SetCapturedGump(nullptr); }
void HueControlGump::onRightMouseUp(int, int) { SetCapturedGump(nullptr); }

// Hovering already changes the selection and reports it. The listener is told last, so nothing
// here touches the control after a call that may destroy it.
void HueControlGump::onMouseOver(int px, int py) {
  if (!pick(px, py)) return;
  renderSwatches();
  tellListener();
}

HuePickerGump::HuePickerGump(int x_, int y_, int, int, const char16_t*, int initialHue) : Gump(x_, y_, 0, nullptr, 1, 0, 0) {
  hue = static_cast<uint16_t>(initialHue);
  // The non-negative remainder: hues 0 and 1 would otherwise give a negative shade.
  shade = static_cast<uint16_t>(((initialHue - 2) % 5 + 5) % 5);
  build();
}

// The variant that answers a request: it previews an item and sends the hue back when destroyed.
// Hue 3 and shade 1 must agree, as (3 - 2) % 5 = 1. Centring comes after build, which is what sets
// the width and height.
HuePickerGump::HuePickerGump(uint32_t serial_, uint16_t requestId_, uint16_t graphic) : Gump(0, 0, 0, nullptr, 1, 0, 0) {
  serial = serial_;
  requestId = requestId_;
  previewGraphic = graphic;
  hue = 3;
  shade = 1;
  itemPreview = 1;
  sendsReply = 1;
  build();
  x = (g_gameWindowSize.width - width) / 2;
  y = (g_gameWindowSize.height - height) / 2;
}

// Takes the window's size from its art, then adds the controls. The hue and shade must be set
// beforehand, because both the palette and the thumb's position are drawn from them.
void HuePickerGump::build() {
  m_typeName = "hue gump";
  int w = 0, h = 0;
  GetGumpSize(2310, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 0)), static_cast<uint16_t>(std::max(h, 0)));
  renderPalette();
  shadeThumb = new ThumbGump(38, 142, 0, 186, this, 2117);
  shadeThumb->hoverArt = 2118;
  AddGump(shadeThumb, this);
  placeThumb();
  leftArrow = new ButtonGump(26, 142, 39, 158, 0, kAutoRepeatButton, 0, HuePickerShadeDown, 0);
  AddGump(leftArrow, this);
  rightArrow = new ButtonGump(184, 142, 197, 158, 0, kAutoRepeatButton, 0, HuePickerShadeUp, 0);
  AddGump(rightArrow, this);
  // Closing is all this button does; onDestroy then delivers the current hue.
  auto* ok = new ButtonGump(208, 138, 0, kPushButton, 0, [](Gump& picker) { picker.destroy(); }, 2311, 2312, 0);
  ok->hoverArt = 2313;
  AddGump(ok, this);
}

void HuePickerGump::placeThumb() {
  if (shadeThumb && KZ_IS_VALID(shadeThumb)) SetThumbPosition(shadeThumb, shade, 4);
}

bool HuePickerGump::inPalette(int px, int py) const {
  return px >= paletteLeft && px <= paletteRight && py >= paletteTop && py <= paletteBottom;
}

// Rows step by 100, columns by 5 and the shade by 1, from a base of 2. With shade 1, the point
// (50, 60) is column 2, row 3: 300 + 10 + 1 + 2 = 313. The caps keep a point on the palette's
// inclusive far edge in the last cell, so the largest hue is 900 + 95 + 4 + 2 = 1001.
uint16_t HuePickerGump::paletteHue(int px, int py) const {
  const int row = std::min((py - 34) / 8, 9), column = std::min((px - 34) / 8, 19);
  return static_cast<uint16_t>(100 * row + 5 * column + shade + 2);
}

void HuePickerGump::renderPalette() {
  Bitmap16* bitmap = layers[0].bitmap.get();
  if (!bitmap) return;
  // The art is copied with transparency, so pixels it skips would keep the previous drawing,
  // including the old mark and item preview.
  std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0);
  DrawGump(CopySpanTransparent, 2310, 0, 0, bitmap->pixels.data(), bitmap->width, bitmap->height);
  // The table index is one less than the hue paletteHue returns for the same cell, as with
  // g_currentHue below.
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 20; ++column)
      FillBlock(*bitmap, 34 + 8 * column, 34 + 8 * row, 8, 8, Swatch(100 * row + 5 * column + shade + 1));
  // The mark: drawn only where it falls inside the bitmap (a hue off the palette puts it elsewhere).
  const int h = hue - 2;
  // Reverses paletteHue: hue 313 gives h = 311, so row 3 and column 2, and a three-pixel cross
  // centred on (54, 62). Hues 0 and 1 make h negative and get no mark.
  if (h >= 0) {
    const int cx = 34 + 8 * ((h % 100) / 5) + 3, cy = 34 + 8 * (h / 100) + 3;
    for (int k = 0; k < 3; ++k) {
      PutPixel(*bitmap, cx + k, cy + 1, 0x7FFF);
      PutPixel(*bitmap, cx + 1, cy + k, 0x7FFF);
    }
  }
  if (!itemPreview) return;
  const uint16_t* image = FetchStaticArtOrFallback(previewGraphic);
  if (!image) return;
  const int iw = RleArtWidth(image), ih = RleArtHeight(image);
  // Centres the item in the space to the right of x = 193, and vertically in the window.
  const int px = 193 + (bitmap->width - 193 - iw) / 2, py = bitmap->height / 2 - ih / 2;
  // The span functions take their hue from this global, so the caller's value is put back once the
  // item is drawn.
  const int32_t savedHue = g_currentHue;
  g_currentHue = hue - 1;
  const Rect whole{0, 0, bitmap->width, bitmap->height};
  if (!g_use565) {
    SetBlitTarget(bitmap->pixels.data(), bitmap->width);
    const bool partial = (GetItemTileFlags(previewGraphic) & 0x40000) != 0;
    BlitRleImageClipped(partial ? PartialHueSpan : HueSpan, image, whole, px - 10, py);
  } else {
    // The palette is already in 5-6-5 here, so the item is drawn apart and only its non-zero
    // pixels are converted and copied over; converting the whole bitmap would shift the palette's
    // colours twice.
    std::vector<uint16_t> scratch(bitmap->pixels.size(), 0);
    SetBlitTarget(scratch.data(), bitmap->width);
    BlitRleImageClipped(HueSpan, image, whole, px, py);
    for (size_t i = 0; i < scratch.size(); ++i) {
      const uint16_t p = scratch[i];
      if (p) bitmap->pixels[i] = static_cast<uint16_t>(((p & 0xFFE0) << 1) | (p & 0x1F));
    }
  }
  g_currentHue = savedHue;
}

bool HuePickerGump::hitTest(int px, int py) {
  const Bitmap16* bitmap = layers[0].bitmap.get();
  return bitmap && px >= 0 && py >= 0 && px < bitmap->width && py < bitmap->height;
}

// Keeps the grabbed point for onMouseDrag and settles whether this press picks a hue or moves the
// window.
void HuePickerGump::onMouseDown(int px, int py) {
  bringToFront(0);
  pressed = 1;
  pressX = px;
  pressY = py;
  if (inPalette(px, py)) {
    hue = paletteHue(px, py);
    renderPalette();
    g_huePickerPicking = 1;
  } else {
    g_huePickerPicking = 0;
    SetCursorKind(17);
  }
}

void HuePickerGump::onMouseUp(int, int) {
  pressed = 0;
  SetCapturedGump(nullptr);
}

void HuePickerGump::onMouseDrag(int px, int py) {
  if (!pressed) return;
  if (g_huePickerPicking) {
    if (inPalette(px, py)) {
      hue = paletteHue(px, py);
      renderPalette();
    }
    // A picking drag that leaves the palette keeps the last hue and never turns into a window
    // move.
    return;
  }
  SetCursorKind(17);
  // The point is relative to the window, so its distance from the grabbed point is the movement
  // still to make; pressX and pressY stay fixed throughout the drag.
  MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

// Scales the thumb's offset to a shade, rounding down: 100 of 186 gives 2, and 4 is reached only
// at the full length.
void HuePickerGump::onThumbMove(int offset, int length, Gump* thumb) {
  if (thumb != shadeThumb || length <= 0) return;
  const int s = std::clamp(offset * 4 / length, 0, 4);
  // Swaps the old shade for the new one within the same palette cell, so it must run before shade
  // is overwritten: hue 313 with shade 1 moved to shade 2 becomes 314.
  hue = static_cast<uint16_t>(hue - shade + s);
  shade = static_cast<uint16_t>(s);
  renderPalette();
}

// Hue and shade change together, which keeps the hue in its palette cell; at shade 0 a further
// step would cross into the neighbouring cell. The thumb has to be moved as well, since the change
// did not come from it.
void HuePickerGump::shadeDown() {
  if (shade == 0) return;
  --shade;
  --hue;
  renderPalette();
  placeThumb();
}

void HuePickerGump::shadeUp() {
  if (shade >= 4) return;
  ++shade;
  ++hue;
  renderPalette();
  placeThumb();
}

// Plain functions for the arrow buttons to call. The cast is unchecked, so they may be given only
// a HuePickerGump.
void HuePickerShadeDown(Gump& picker) { static_cast<HuePickerGump&>(picker).shadeDown(); }
void HuePickerShadeUp(Gump& picker) { static_cast<HuePickerGump&>(picker).shadeUp(); }

void HuePickerGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  // A picker that owes a reply cannot be dismissed by a right-click.
  if (sendsReply) return;
  // Must be set before destroy, since onDestroy uses it to report -1 instead of the hue.
  g_huePickerCancelled = 1;
  destroy();
}

// The single place where the result leaves the picker: as a message to the server, through the
// option hook, or both, depending on the flags.
void HuePickerGump::onDestroy() {
  if (sendsReply) {
    std::array<uint8_t, 16> message{};
    BuildHueReply(message, serial, requestId, hue);
    SendGameMessage(message.data());
  }
  if (reportsOption && g_gumpHooks.applyPickedOptionColor) g_gumpHooks.applyPickedOptionColor(g_huePickerCancelled ? -1 : hue);
  g_huePickerCancelled = 0;
}
