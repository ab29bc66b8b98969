// The paperdoll: a mobile drawn as a dressed figure, every worn item as its paperdoll art in the
// order of the equipment layers, with the title, the profile, party and virtue spots and, on the
// player's own, five small slots (rings, bracelets, earrings, gloves and neck) and a column of
// buttons. Worn items are looked at with a click, used with a double click and lifted by a drag; a
// carried item previews translucent on an empty layer.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"
#include "world/equipment_layers.h"

class ButtonGump;
class Mobile;

class PaperdollGump : public Gump {
 public:
  // The pictures and buttons; the player's own takes the saved layout's place and minimized state.
  PaperdollGump(int x, int y, WorldObject* mobile, int width, int height, const char* title, int warMode);
  ~PaperdollGump() override;

  void draw(const Rect& clip) override;
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  bool acceptsDrop() override { return true; }
  bool isPaperdollGump() const override { return true; }

  // The picture is rebuilt at the next draw.
  void invalidate() { m_needsRebuild = true; }
  void setItemsLiftable(int flag) { m_itemsLiftable = static_cast<uint8_t>(flag != 0); }
  bool itemsLiftable() const { return m_itemsLiftable != 0; }
  // The worn item's layer under a local point, or -1 (always -1 while minimized).
  int layerAt(int x, int y, bool withLayer21);
  // The war button shows the mode.
  void setWarMode(int warMode);
  // Draws the picture again now.
  void rebuildImage();
  // A double click at a local point.
  void click(int x, int y);
  // Lifts the item of the active layer when allowed.
  void liftItem();
  Mobile* mobile() const;

  std::string title;
  bool isOwn = false;
  ButtonGump* warButton = nullptr;
  // -1, the layer pressed last, or the layer that previews the carried item.
  int activeLayer = -1;
  int previewHeld = 0;

 protected:
  void onDestroy() override;

 private:
  void singleClick(int x, int y);
  void addButtons(int warMode);
  bool insideProfileSpot(int x, int y) const;
  bool insidePartySpot(int x, int y) const;
  int m_dragStarted = 0;
  int m_leftHeld = 0;
  uint32_t m_clickTime = 0;
  int m_clickState = 0;
  int m_pressX = 0, m_pressY = 0;
  bool m_needsRebuild = true;
  uint8_t m_itemsLiftable = 0;
};

// Server 0x88: opens (or raises) a mobile's paperdoll.
void HandleOpenPaperdoll(const uint8_t* message);
// The first top-level paperdoll of a mobile, or null.
PaperdollGump* FindPaperdollOf(uint32_t serial);
// Every paperdoll of the mobile is rebuilt at its next draw.
void InvalidatePaperdollsOf(uint32_t serial);
// The paperdoll that shows what the carried item would look like worn (set by the drag), or null.
extern LiveRef<PaperdollGump> g_previewPaperdoll;
