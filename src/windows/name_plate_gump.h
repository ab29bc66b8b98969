// The name plate shown over a visible object while Ctrl and Shift are held.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "graphics/rect.h"
#include "gump/gump.h"
#include "windows/name_plate_gump.h"

// A framed label over an object while Ctrl and Shift are held: a mobile's in its notoriety colour,
// named by the server's answer to a name request; another object's tile-data name at once. It
// follows the object, takes clicks like the object (a single click targets it or asks for its
// context menu), pulls a bar or lifts the item when dragged, and takes dropped items for it.
class NamePlateGump : public Gump {
 public:
  static constexpr int kWidth = 142, kHeight = 20;
  explicit NamePlateGump(WorldObject* object);
  bool isNamePlateGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // over its object
  bool acceptsDrop() override { return true; }
  void draw(const Rect& clip) override;
  // Follows its object in the world: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  // Places the plate above its object; destroys it when the object is gone or out of the view.
  // False when it went.
  bool reposition();
  void reanchor() override { reposition(); }
  // Writes a name, cut with "..." to the plate's width.
  void setName(const std::string& name);
  // The text as drawn.
  const std::u16string& shownName() const { return m_shown; }
  uint32_t serial() const { return m_serial; }

 protected:
  void onDestroy() override;

 private:
  WorldObject* object() const;
  void drawFrame(int hue);
  bool place(int& px, int& py);
  void singleClick();
  uint32_t m_serial;
  std::u16string m_shown;
  bool m_leftHeld = false;
  int m_clickState = 0;
  uint32_t m_clickTime = 0;
  bool m_dragging = false;
  bool m_clickSuppressed = false;
};

// The name as a plate of the given width shows it: while wider than the width less 5 and at least 5
// characters long, the last character goes and the last three become "...".
std::u16string FitNamePlateText(std::u16string text, int plateWidth);

extern bool g_namePlatesShown;
extern std::map<uint32_t, NamePlateGump*> g_namePlates;
// Whether the keys that hold the name plates up (Ctrl and Shift) are down.
bool NamePlateKeysHeld();
// Name plates over the visible objects (at most 100), or none.
void ShowNamePlates(bool on);
void UnregisterNamePlate(uint32_t serial, const Gump* plate);
NamePlateGump* FindNamePlate(uint32_t serial);
// Where the plates come from: each object that takes a plate with its screen rectangle in world
// pixels, until the visitor answers false. Tests put their own objects here; null: the world's.
using NamePlateVisitor = std::function<bool(WorldObject* object, const Rect& screen)>;
using NamePlateSource = std::function<void(const NamePlateVisitor& visit)>;
void SetNamePlateSource(NamePlateSource source);
