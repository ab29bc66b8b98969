// The world view gump: the gump that covers the game area and turns mouse actions in it into
// world actions: the single click (look, context menu, follow), the double click (use, attack, the
// own paperdoll), the drag (lifting an item), target picks, walking toward the pointer with the
// right button and walking a found path on a right double click.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class WorldViewGump : public Gump {
 public:
  // Sized to the game window.
  WorldViewGump();
  bool isWorldViewGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // the game area
  bool isDisposable() const override { return false; }
  bool isRelativeToGameArea() const override { return true; }
  bool acceptsDrop() override { return true; }
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onRightPressLost() override;
  void onCaptureLost() override;

  // The mobile (war mode or a target cursor) and the movable item under the pointer; both are
  // drawn highlighted and dropped when they leave the world.
  WorldObject* highlightedMobile() const;
  WorldObject* highlightedItem() const;
  void setHighlightedMobile(WorldObject* object);
  // A drag out of the world (or a name plate): a mobile's bar is pulled out, an item lifted.
  void beginDrag(WorldObject* object);

 protected:
  void onDestroy() override;

 private:
  void singleClick(int x, int y);
  // A pending click turned into a drag of the pressed object.
  void dragPressedObject();
  void setHighlightedItem(WorldObject* object);

  uint32_t m_pressedSerial = 0;
  int m_dragStarted = 0;
  int m_leftHeld = 0;
  int m_clickSuppressed = 0;
  uint32_t m_clickTime = 0;
  int m_clickState = 0;
  int m_rightHeld = 0;
  int m_walkPending = 0;
  uint32_t m_rightClickTime = 0;
  int m_rightClickState = 0;
  int m_rightPressX = 0, m_rightPressY = 0;
  int m_hoverX = 0, m_hoverY = 0;
  WorldObject* m_highlightedMobile = nullptr;
  WorldObject* m_highlightedItem = nullptr;
};

// The single world view gump, null until the frame code creates it.
extern WorldViewGump* g_worldViewGump;

// A right double click: walks a path to the object under the game-window point, or shows
// "Can't get there" over the player.
void StartPathfinding(int x, int y);
