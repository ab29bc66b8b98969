// The base of every object drawn in the world view: its place in a cell list of the world grid, its
// screen rectangle, its map position and the sort key that orders a cell, with the operations every
// class of the world model answers.
#pragma once

#include <cstdint>

#include "base/validity.h"
#include "graphics/rect.h"

class Gump;
class WorldObject;
void DestroyWorldObjectDeferred(WorldObject* object);

class WorldObject : public TaggedObject {
 public:
  WorldObject() = default;
  WorldObject(const WorldObject&) = delete;
  WorldObject& operator=(const WorldObject&) = delete;
  // Takes the object out of its cell (its rectangle is dirtied) and clears the links.
  ~WorldObject() override;

  // Destroys the object, or gives it back to the pool it came from.
  virtual void release() { DestroyWorldObjectDeferred(this); }
  // Draws the object clipped to a game-window rectangle.
  virtual void draw(const Rect& /*clip*/) {}
  // A cell-sized box until the art-based rectangles of the drawing code replace it.
  virtual void computeScreenRect();
  virtual void addToCell();
  virtual void removeFromCell();
  virtual bool isObject() const { return false; }
  virtual bool isLand() const { return false; }
  virtual bool isStretchedLand() const { return false; }
  virtual bool isMobile() const { return false; }
  virtual bool isPlayer() const { return false; }
  virtual bool isDynamic() const { return true; }
  virtual bool isContainer() const { return false; }
  virtual bool isEffect() const { return false; }
  virtual bool isGumpAnchor() const { return false; }
  virtual bool isHidden() const { return !inCell; }
  virtual uint32_t getTileFlags() const { return 0; }
  virtual int getSurfaceZ() const { return z; }
  virtual int getLowestZ() const { return z; }
  virtual int getEdgeZ(int /*direction*/) const { return z; }
  virtual void leaveWorld() {}
  virtual bool withinRange(int range, int cellX, int cellY) const;
  virtual bool nearPlayer(int range) const;
  virtual bool inUpdateRange() const;
  virtual bool isReleasedWithCell() const { return true; }
  virtual bool isCorpse() const { return false; }
  // An item of the world model, and the count of its stack (0 for anything else).
  virtual bool isItem() const { return false; }
  virtual int stackAmount() const { return 0; }

  // The cell offset of container-like objects (mobiles drawn wider than their cell); 0 otherwise.
  virtual int cellOffsetValue() const { return 0; }
  // Set on statics a multi is built from; flat ones sort before what shares their key.
  virtual bool isFlatMultiPart() const { return false; }

  // A pooled object going back to its pool stops being valid (IsValidObject refuses stored
  // pointers to it) and becomes valid again when handed out.
  void leavePoolUse() { leaveLiveRegistry(); }
  // The map cell the object is filed in (its own, or shifted for wide or stepping figures).
  void currentCell(int& cellX, int& cellY) const { homeCell(cellX, cellY); }
  void enterPoolUse() { rejoinLiveRegistry(); }

  Rect screenRect{0, 0, 0, 0};
  WorldObject* cellNext = nullptr;
  WorldObject* cellPrev = nullptr;
  int32_t inCell = 0;
  // The grid cell (its index) the object is linked into while inCell, and its entry in that cell's
  // index of a long list (-1 while the cell keeps none).
  int32_t cellIndex = -1;
  int32_t cellSlot = -1;
  int16_t x = 0, y = 0, z = 0;
  int32_t columnKey = 0;
  int32_t rowKey = 0;
  int32_t sortZ = 0;
  // The server object's serial; 0 for land and statics.
  uint32_t serial = 0;

  // Back-links to the windows that show the object. A gump clears those that point at it when it
  // goes; kept with the window's live id, they read as null once that window is gone whoever set them.
  LiveRef<Gump> gump;
  LiveRef<Gump> containerGump;

 protected:
  // The cell the object is linked into; mobiles stepping between cells override it.
  virtual void homeCell(int& cellX, int& cellY) const;
  friend class WorldGrid;
};

// A cell-sized box at the object's place in the isometric picture, for classes whose art-based
// rectangle is not known.
Rect CellBoxRect(const WorldObject& object);

// Takes an object out of its cell when it is in one; true when it was (the caller files it again,
// where it stays in the world).
inline bool TakeOutOfCell(WorldObject* object) {
  if (object->inCell == 0) return false;
  object->removeFromCell();
  return true;
}

// Takes an object out of its cell around a change (of its place, picture or step) and files it again
// when it was in one, so that it is sorted and redrawn as what it has become.
template <typename Change>
void ChangeOutOfCell(WorldObject* object, Change change) {
  const bool wasInCell = TakeOutOfCell(object);
  change();
  if (wasInCell) object->addToCell();
}

// World objects release themselves and each other from inside walks and handlers. A plain object's
// release runs its destructor at once (every unlink step) and frees its memory only once the
// outermost guard of the walk or handler ends.
class WorldWalkGuard {
 public:
  WorldWalkGuard();
  ~WorldWalkGuard();
  WorldWalkGuard(const WorldWalkGuard&) = delete;
  WorldWalkGuard& operator=(const WorldWalkGuard&) = delete;
};
void DestroyWorldObjectDeferred(WorldObject* object);
// Frees what waits (nothing while a guard is held).
void FreeDeferredWorldObjects();
