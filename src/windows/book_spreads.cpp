/*
 * Gives the picture books their page corners, spread turning, hit test and icon dragging.
 * `current` is the first page of the open spread, and a turn moves it by two. A click goes from
 * BookCornerAt through cornerTurns or cornerTurnsToEnd to a change of `current`, after which the
 * pages are redrawn and the page sound plays.
 */
#include "windows/book_spreads.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/minimize.h"

namespace {

constexpr int kBackCornerArt = 2235, kForwardCornerArt = 2236;
constexpr int kBackX = 50, kCornerY = 8, kForwardX = 321;

}  // namespace

BookCorner BookCornerAt(int x, int y) {
  if (InGumpArt(kBackCornerArt, kBackX, kCornerY, x, y)) return BookCorner::Back;
  if (InGumpArt(kForwardCornerArt, kForwardX, kCornerY, x, y)) return BookCorner::Forward;
  return BookCorner::None;
}

void DrawBookCorners(Bitmap16& p, bool back, bool forward) {
  if (back) DrawGump(CopySpanTransparent, kBackCornerArt, kBackX, kCornerY, p.pixels.data(), p.width, p.height);
  if (forward) DrawGump(CopySpanTransparent, kForwardCornerArt, kForwardX, kCornerY, p.pixels.data(), p.width, p.height);
}

bool TurnSpread(int& current, int by, int pageCount) {
  if (by > 0 ? current + 1 >= pageCount : current <= 1) return false;
  current += by;
  return true;
}

int BookFontLineHeight(int font) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, "Aq", &w, &h, &b);
  return std::max(h, 1);
}

void SelectBookLayer(Gump& book) { book.currentLayer = book.minimized ? 1 : 0; }

bool BookPictureHit(Gump& book, int x, int y) {
  // The layer comes first, since it decides which picture is tested. The range test must come
  // before the pixel lookup; a pixel of 0 is clear.
  SelectBookLayer(book);
  const Bitmap16* b = book.currentBitmap();
  if (b == nullptr || x < 0 || y < 0 || x >= b->width || y >= b->height) return false;
  return b->pixels[static_cast<size_t>(y) * b->width + static_cast<size_t>(x)] != 0;
}

void AddBookMinimizeRegion(Gump* book) {
  AddGump(new ButtonGump(3, 100, 21, 118, 0, kPushButton, 0, [](Gump& g) { MinimizeGump(&g); }, 0), book);
}

bool IconDragStarts(Gump& book, int x, int y, bool onIcon) {
  if (!onIcon) {
    // x and y are local to the book, so once it has moved the pointer is over the press point
    // again, and pressX and pressY need no update.
    MoveGumpBy(&book, x - book.pressX, y - book.pressY, 1, 1);
    return false;
  }
  // Either axis is enough: with a distance of 4, a move of 5 across starts the drag, while 4
  // across and 4 down does not.
  return std::abs(x - book.pressX) > kDragDistance || std::abs(y - book.pressY) > kDragDistance;
}

void SpreadBookGump::draw(const Rect& clip) {
  SelectBookLayer(*this);
  BookGump::draw(clip);
}

bool SpreadBookGump::hitTest(int localX, int localY) { return BookPictureHit(*this, localX, localY); }

void SpreadBookGump::onMouseUp(int x_, int y_) {
  endPress(x_, y_);
  ReleaseCapturedGump(this);
}

void SpreadBookGump::nextPages() {
  if (!TurnSpread(current, 2, pageCount())) return;
  redrawPages();
  playPageSound();
}

void SpreadBookGump::previousPages() {
  if (!TurnSpread(current, -2, pageCount())) return;
  redrawPages();
  playPageSound();
}

bool SpreadBookGump::cornerTurns(int x, int y) {
  const BookCorner corner = BookCornerAt(x, y);
  if (corner == BookCorner::Back) {
    previousPages();
  } else if (corner == BookCorner::Forward) {
    nextPages();
  } else {
    return false;
  }
  // True even where the turn was refused: the click still belonged to the corner.
  return true;
}

bool SpreadBookGump::cornerTurnsToEnd(int x, int y, int lastPage) {
  const BookCorner corner = BookCornerAt(x, y);
  if (corner == BookCorner::Back && current > 1) {
    current = 1;
  } else if (corner == BookCorner::Forward) {
    current = lastPage;
  } else {
    // A double click on the back corner of the first spread also ends here and is left to the
    // caller.
    return false;
  }
  redrawPages();
  playPageSound();
  return true;
}
