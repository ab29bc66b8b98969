// The content window of a container item: the container's art with every contained item drawn at
// its own place, the item under the pointer highlighted. A click looks, a double click uses, a hold
// or a move of 5 pixels lifts the item; a carried item dropped on it goes inside (or into a
// sub-container, or onto a pile of its kind).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/rect.h"
#include "gump/gump.h"

class Item;

// A game board's piece (items 13700-13729) is drawn as the gump art this far below its graphic.
constexpr int kBoardArtOffset = 11369;
// The item art shown for flesh while the player censors it.
constexpr int kCensoredArt = 24871;

class ContainerGump : public Gump {
 public:
  using Gump::Gump;
  // (x, y, parent, owner, layer count, width, height, gump art).
  ContainerGump(int x, int y, Gump* parent, WorldObject* owner, int layerCount, int width, int height, int art);
  bool isContainerGump() const override { return true; }
  bool acceptsDrop() override { return true; }
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  WorldObject* objectAt(int x, int y) override { return itemAt(x, y); }
  // Art 9 shows its two-frame animation.
  void update() override;
  // The animated chest counts steps.
  uint32_t msUntilUpdateDue(uint32_t) const override;
  // The contained item under a local point (pixel-exact), or null.
  virtual WorldObject* itemAt(int localX, int localY);
  // Draws the art and the items again inside a rectangle of the picture.
  void redraw(const Rect& rect);
  // Keeps an added or moved item inside the item area and draws it.
  void placeItem(Item* item);
  // Moves an item inside the item area, drawing nothing.
  void fitItem(Item* item) const;
  // Draws again where an item that left the container stood, before the picture is next shown or read.
  void eraseItem(const Item* item);
  // The end of a contents message: what it added over everything is drawn over the picture; after
  // any other change the picture is drawn whole. Before a frame: what changed since the last is drawn.
  void finishBatch();
  // Draws now what changes since the last frame left to draw (a press looks at the picture's pixels).
  void drawPending();
  // Drops the carried item at a local point; false refuses.
  bool dropItem(int localX, int localY);
  // Art 60 shrinks to its minimized picture (art 80) by a hot spot; a double click restores it.
  void setMinimized(bool on);
  // The item drawn highlighted.
  Item* pointedItem = nullptr;
  int topBand = 0;
  // The whole rectangle answers the hit test, not only the opaque pixels (a trade window's offers).
  bool hitAnywhere = false;
  // The trade window that embeds this view, or null.
  Gump* tradeWindow() const;
  // A view of the trade partner's offer: nothing is lifted from it nor dropped into it.
  bool isPartnersOffer() const;

 protected:
  void onDestroy() override;

 private:
  static constexpr int kMinimizableArt = 60, kMinimizedArt = 80;
  bool isBoard() const { return artId == 2330 || artId == 2350; }
  void addMinimizedForm();
  Gump* m_minimizeSpot = nullptr;
  Rect itemRect(const Item* item) const;
  // A board piece's rectangle in the picture, its picture's size asked for only when the art differs
  // from the last piece's.
  struct BoardPieceSize {
    int art = -1;
    int width = 0, height = 0;
  };
  Rect boardPieceBox(const Item& piece, BoardPieceSize& size) const;
  // What drawing an item may cover at most (its picture, and room for a pile's second copy), the
  // picture's size asked for only when the icon differs from the last item's.
  Rect itemBound(const Item& item, BoardPieceSize& size) const;
  // What drawing the item covers: its picture, and a pile's second copy beside it.
  Rect drawnRect(const Item* item) const;
  // Draws a rectangle of the picture again before the picture is next shown or read (the whole
  // picture at the end of the contents message being applied): a read of many removals draws what
  // they uncovered once, not once a removal, each of which walks all the container holds.
  void redrawWhenDue(const Rect& rect);
  Rect clipToPicture(const Rect& rect) const;
  // A rectangle of the picture from the art's 555 to the screen's 565, or back (nothing on a 555 screen).
  void repackForScreen(const Rect& clip, bool toScreen);
  // One contained item drawn into the picture (555) inside a clip.
  void drawItem(Item* item, const Rect& clip);
  // An item drawn over what the picture shows, as the last one drawn.
  void drawOnTop(Item* item);
  bool liesOnTop(const Item* item) const;
  // What the contents message being applied added over everything, in order; whether it changed
  // more than that.
  std::vector<LiveRef<Item>> m_batchAdded;
  std::vector<Item*> m_drawOrder;  // the contents from the bottom up, while a redraw runs
  bool m_batchWhole = false;
  // What is still to be drawn again (empty: nothing): the rectangles of the changes since the picture
  // was last brought up to date, united.
  Rect m_pending{};
  // What a click or a lift acts on: the item under the press, else the pointed item.
  Item* clickedItem() const;
  // The window a press raises and a drag of empty space moves: the embedding one, else this.
  Gump* frameWindow() { return tradeWindow() ? parent : this; }
  void singleClick();
  void lift();
  int m_animationCounter = 0;
  int m_animationFrame = 0;
  int m_leftHeld = 0;
  int m_clickState = 0;
  uint32_t m_clickTime = 0;
  int m_dragStarted = 0;
  int m_clickSuppressed = 0;
  bool m_bank = false;
};

// The number of updates every art-9 window waits between its frames: 20 at first, then a random 5 to
// 24 drawn at each change.
extern int g_containerAnimationThreshold;

// A container's or a spellbook's window drawn again whole at the end of the contents message being
// applied (g_containerRedrawDeferred), else before the next frame: once, however many of its items
// change in between.
void RedrawContainerWindow(Gump* window);
// Draws now what changes left a container's or a spellbook's window to draw: input acts on what the
// window shows.
void BringContainerWindowUpToDate(Gump* window);
// The end of a contents message, and the moment before a frame: each window changed since shows what
// its container now holds, drawn once (a container's window only the items a contents message put over
// all the others, and where other items came or went, when it did no more than that).
void RedrawChangedContainerWindows();

// Closes every top-level content window whose container the player can no longer reach.
void CloseContainerGumpsOutOfReach();

// The sounds of a container art as it opens and closes; 0 for none.
int ContainerOpenSound(int art);
int ContainerCloseSound(int art);
