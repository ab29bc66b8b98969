// What the spellbook and the combat ability book share: the corners that turn their spreads, their
// text metrics, the hit test on the open or minimized picture, and dragging an icon out of a page.
#pragma once

#include "base/validity.h"
#include "gump/gump.h"
#include "windows/book_gump.h"

// The two books of pictures: the open or minimized picture, hit where it is not clear; the corners
// turn the spread with the page sound; a single click turns a page only once the double-click time
// has passed (the family's tick).
class SpreadBookGump : public BookGump {
 public:
  void draw(const Rect& clip) override;
  bool hitTest(int localX, int localY) override;
  void onMouseUp(int x, int y) override;
  void nextPages() override;
  void previousPages() override;

 protected:
  SpreadBookGump(int x, int y, WorldObject* owner) : BookGump(Family{}, x, y, owner, 2, 1, 1) {}
  // A click on a corner turns one spread back or forward; false where it fell on neither.
  bool cornerTurns(int x, int y);
  // A double click on the back corner turns to the first spread (from any other), on the forward one
  // to the spread that starts at `lastPage`; false where it is for the book's own action.
  bool cornerTurnsToEnd(int x, int y, int lastPage);
};

// The corner of a spread under a local point.
enum class BookCorner { None, Back, Forward };
BookCorner BookCornerAt(int x, int y);
// Draws the back corner (when there is a spread before) and the forward corner (one after).
void DrawBookCorners(Bitmap16& pages, bool back, bool forward);

// Turns the open spread forward (by 2) or back (by -2) within pages 1 to pageCount - 1; false at
// either end.
bool TurnSpread(int& current, int by, int pageCount);

// Line height of a font (at least 1), measured on "Aq".
int BookFontLineHeight(int font);

// Selects the open picture or, while minimized, the minimized one; a point hits where it is not clear.
void SelectBookLayer(Gump& book);
bool BookPictureHit(Gump& book, int x, int y);

// The region over the book's edge that minimizes it.
void AddBookMinimizeRegion(Gump* book);

// A press and a move on a book: off its icons the book moves with the pointer. On an icon, once the
// pointer is more than 4 pixels from the press, the icon of that number comes out: the one already on
// the screen (the last in the top-level list) comes to the front, else a new one opens 20 pixels up
// and left of the pointer; it then follows the pointer from its centre. True when an icon came out
// (the press is over).
bool IconDragStarts(Gump& book, int x, int y, bool onIcon);
template <typename Icon, bool (Gump::*IsKind)() const, int Icon::*Number>
bool DragIconOrBook(Gump& book, int x, int y, bool onIcon, int number) {
  if (!IconDragStarts(book, x, y, onIcon)) return false;
  Icon* icon = nullptr;
  for (Gump* g = g_gumpListHead; g != nullptr && KZ_IS_VALID(g); g = g->next) {
    if ((g->*IsKind)() && static_cast<Icon*>(g)->*Number == number) icon = static_cast<Icon*>(g);
  }
  int sx = x, sy = y;
  GetGumpAbsolutePosition(&book, sx, sy);
  if (icon != nullptr) {
    icon->bringToFront(0);
  } else {
    icon = new Icon(sx - 20, sy - 20, number);
    AddGump(icon, nullptr);
  }
  icon->followPointerFromCentre();
  return true;
}
