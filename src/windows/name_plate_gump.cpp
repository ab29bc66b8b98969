/*
 * Puts labels over world objects, keeps them in place and passes their clicks on to the object.
 * ShowNamePlates walks a source of objects and makes a plate for each one in view; g_namePlates
 * finds plates by serial, and an item also links back to its own plate. Each draw works out the
 * position again from the object's screen rectangle and destroys the plate once the object is gone
 * or out of view. The mouse handlers share a small click state, which onMouseTick resolves into a
 * single click or a drag when the double-click time has passed. onDestroy undoes both
 * registrations.
 */
#include "windows/name_plate_gump.h"

#include <cstdlib>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/unicode_text.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "view/targeting.h"
#include "world/notoriety_hue.h"
#include "windows/context_menu.h"
#include "windows/object_actions.h"
#include "world/world_objects.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/keys.h"
#include "windows/world_view_gump.h"
#include "world/terrain.h"
#include "world/transparency_circle.h"
#include "world/world_object.h"

namespace {

constexpr int kFrameArts[9] = {9400, 9401, 9402, 9403, 9404, 9405, 9406, 9407, 9408};
constexpr uint16_t kWhite = 0x7FFF;

bool LiveObject(const WorldObject* o) { return o != nullptr && IsValidObject(o, __FILE__, __LINE__); }

// The item side of an object: its name-plate link.
Item* AsItem(WorldObject* o) { return o->isObject() && o->isDynamic() ? static_cast<Item*>(o) : nullptr; }

}  // namespace

// Each pass costs one visible character: "Blacksmith" becomes "Blacks...", then "Black...". The
// loop ends at four characters at the latest, and a text shorter than five is returned whole even
// when it is too wide. The font is global state, so the caller's choice is put back.
std::u16string FitNamePlateText(std::u16string text, int plateWidth) {
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  while (MeasureUnicodeText(text.c_str()) > plateWidth - 5 && text.size() >= 5) {
    text.pop_back();
    text.replace(text.size() - 3, 3, u"...");
  }
  SetUnicodeFont(saved);
  return text;
}

NamePlateGump::NamePlateGump(WorldObject* object)
    : Gump(0, 0, 0, object, 1, kWidth, kHeight), m_serial(object->serial) {
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t(kWidth), uint16_t(kHeight));
  g_namePlates[m_serial] = this;
  drawFrame(0);
  if (Item* item = AsItem(object)) {
    // An item has room for one plate link, so an earlier plate is destroyed here. Its onDestroy
    // compares pointers and therefore leaves the map entry and the link alone once they name the
    // new plate.
    if (item->namePlate != nullptr && item->namePlate != this) DestroyGump(item->namePlate);
    item->namePlate = this;
  }
  // A mobile's name has to come from the server, so its plate shows only the coloured frame until
  // setName is called. Other objects are named at once.
  if (object->isMobile()) {
    uint8_t m[8];
    BuildNameRequest(m, m_serial);
    SendGameMessage(m);
    if (object->isObject()) drawFrame(GetNotorietyHue(*static_cast<Mobile*>(object)));
  } else if (object->isObject()) {
    setName(static_cast<StaticItem*>(object)->getName());
  }
}

// The owner may be removed from the world while the plate stands, so callers ask here each time
// and must handle null.
WorldObject* NamePlateGump::object() const { return LiveObject(owner) ? owner : nullptr; }

void NamePlateGump::drawFrame(int hue) {
  DrawGumpFrame(this, 0, 0, kWidth, kHeight, kFrameArts, true, hue, 0);
}

void NamePlateGump::setName(const std::string& name) {
  std::u16string wide(name.begin(), name.end());
  // Where char is signed, the byte 0xE9 widens to 0xFFE9; going through unsigned char brings it
  // back to 0x00E9.
  for (char16_t& c : wide) c = static_cast<char16_t>(static_cast<unsigned char>(c));
  m_shown = FitNamePlateText(wide, kWidth);
  Bitmap16* b = layers[0].bitmap.get();
  if (b == nullptr) return;
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextLine(m_shown.c_str(), &w, &h, &extra);
  // The text is centred in the frame: a name 100 pixels wide starts at (142 - 100) / 2 = 21.
  DrawUnicodeText(b->pixels.data(), b->width, m_shown.c_str(), (kWidth - w) / 2, (kHeight - h) / 2 + extra + 1, kWhite,
                  Rect{0, 0, b->width, b->height});
  SetUnicodeFont(saved);
}

bool NamePlateGump::place(int& px, int& py) {
  WorldObject* o = object();
  if (o == nullptr) return false;
  const Rect& r = o->screenRect;
  const int viewX = g_viewOffset.x, viewY = g_viewOffset.y;
  // The comparisons are strict, so a rectangle that only touches the edge of the view still counts
  // as visible.
  if (r.right < viewX || r.left > viewX + g_gameWindowSize.width || r.bottom < viewY ||
      r.top > viewY + g_gameWindowSize.height) {
    return false;
  }
  int baseX = 0, baseY = 0;
  if (IsValidObject(g_worldViewGump, __FILE__, __LINE__)) GetGumpAbsolutePosition(g_worldViewGump, baseX, baseY);
  // Converts world pixels to screen pixels and centres the plate above the object. With the view
  // offset at 1000, 600, the world view at 50, 40 and an object spanning x 1100 to 1144 with its
  // top at 700, the plate lands at 1122 - 71 - 1000 + 50 = 101 and 700 - 20 - 600 + 40 = 120.
  px = (r.left + r.right) / 2 - width / 2 - viewX + baseX;
  py = r.top - height - viewY + baseY;
  return true;
}

bool NamePlateGump::reposition() {
  int px = 0, py = 0;
  if (!place(px, py)) {
    destroy();
    return false;
  }
  if (px != x || py != y) MoveGumpTo(this, px, py, 1, 1);
  return true;
}

void NamePlateGump::draw(const Rect& clip) {
  if (!active) return;
  int px = 0, py = 0;
  if (!place(px, py)) {
    destroy();
    return;
  }
  // A plate that has to move is not drawn in this call; Gump::draw is reached only when it already
  // stands in its place.
  if (px != x || py != y) {
    MoveGumpTo(this, px, py, 1, 1);
    return;
  }
  Gump::draw(clip);
}

void NamePlateGump::onMouseDown(int lx, int ly) {
  m_leftHeld = true;
  // The handlers below read the state as 2 for a double click, 1 for a press still waiting to be
  // decided and 0 for nothing pending. The press point is kept for the drag distance.
  CountPress(m_clickState, m_clickTime);
  pressX = lx;
  pressY = ly;
}

void NamePlateGump::singleClick() {
  WorldObject* o = object();
  if (o == nullptr) return;
  // A waiting target cursor takes the click before the context menu does.
  if (g_targeting && g_targetCallback != nullptr) {
    TargetObject(o);
    return;
  }
  RequestContextMenu(m_serial);
}

void NamePlateGump::onMouseUp(int, int) {
  m_leftHeld = false;
  bringToFront(0);
  ReleaseCapturedGump(this);
  // The release that ends a drag must not count as a click as well, so the click state is dropped
  // with it.
  if (m_dragging) {
    m_dragging = false;
    m_clickState = 0;
    return;
  }
  if (m_clickState == 2) {
    m_clickState = 0;
    WorldObject* o = object();
    if (o == nullptr) {
      destroy();
      return;
    }
    DoubleClickObject(o);
    return;
  }
  // With state 1 and no target cursor nothing is sent yet: the click waits for onMouseTick, so
  // that a second press can still make it a double click. While targeting there is no such wait.
  if ((m_clickState == 0 && !m_clickSuppressed) || g_targeting) {
    m_clickState = 0;
    singleClick();
  }
  m_clickSuppressed = false;
}

void NamePlateGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void NamePlateGump::onMouseOver(int, int) { ShowWindowHoverCursor(); }

void NamePlateGump::onMouseTick() {
  // With a double-click time of 500, a press at tick 1000 stays undecided up to 1500 and is
  // settled from 1501 on: as a drag if the button is still held, otherwise as a single click.
  if (m_clickState != 1 || CurrentTick() - m_clickTime <= GetDoubleClickTime()) return;
  m_clickState = 0;
  if (m_leftHeld) {
    m_dragging = true;
    WorldObject* o = object();
    if (o == nullptr) {
      destroy();
      return;
    }
    if (IsValidObject(g_worldViewGump, __FILE__, __LINE__)) g_worldViewGump->beginDrag(o);
    return;
  }
  m_clickSuppressed = true;
  singleClick();
}

void NamePlateGump::onMouseDrag(int lx, int ly) {
  if (!m_leftHeld || m_clickState == 0 || m_dragging) return;
  // Movement beyond kDragDistance on either axis is enough to start the drag. Clearing the click
  // state then keeps onMouseTick from starting it a second time.
  if (std::abs(lx - pressX) <= kDragDistance && std::abs(ly - pressY) <= kDragDistance) return;
  m_dragging = true;
  m_clickState = 0;
  WorldObject* o = object();
  if (o == nullptr) {
    destroy();
    return;
  }
  if (IsValidObject(g_worldViewGump, __FILE__, __LINE__)) g_worldViewGump->beginDrag(o);
}

void NamePlateGump::onDestroy() {
  // The owner is touched only while it lives, but the map entry is removed either way because it
  // goes by the stored serial.
  if (LiveObject(owner)) {
    if (Item* item = AsItem(owner); item != nullptr && item->namePlate == this) item->namePlate = nullptr;
  }
  UnregisterNamePlate(m_serial, this);
}

bool g_namePlatesShown = false;
std::map<uint32_t, NamePlateGump*> g_namePlates;

namespace {

constexpr int kMostNamePlates = 100;
NamePlateSource g_namePlateSource;


constexpr uint8_t kHiddenFlag = 0x80;

// The world's objects that take a plate: movable items, mobiles and containers lying in the world
// (in no container, worn by no one), not hidden, and drawn.
void VisitWorldObjects(const NamePlateVisitor& visit) {
  for (Item* item = g_serverObjectList.head; item != nullptr; item = item->serverNext) {
    const bool mobile = item->isMobile();
    if (!mobile && !item->isMovable() && !item->isContainer()) continue;
    if ((item->serverFlags & kHiddenFlag) != 0 || item->parent != nullptr) continue;
    // The graphic test is for items alone; a mobile is offered whatever its graphic.
    if (!mobile && (item->graphic == 0 || IsNoDrawGraphic(item->graphic))) continue;
    if (!visit(item, item->screenRect)) return;
  }
}

}  // namespace

bool NamePlateKeysHeld() {
  const platform::KeyModifiers mods = platform::GetKeyModifiers();
  return mods.ctrl && mods.shift;
}

void SetNamePlateSource(NamePlateSource source) { g_namePlateSource = std::move(source); }

void ShowNamePlates(bool on) {
  if (on == g_namePlatesShown) return;
  g_namePlatesShown = on;
  if (!on) {
    std::map<uint32_t, NamePlateGump*> plates;
    // The map is emptied before the plates are destroyed, because onDestroy erases from
    // g_namePlates and would otherwise invalidate the iterator of this loop.
    plates.swap(g_namePlates);
    for (auto& [serial, plate] : plates) DestroyGump(plate);
    return;
  }
  const NamePlateSource source = g_namePlateSource ? g_namePlateSource : NamePlateSource(VisitWorldObjects);
  int made = 0;
  int baseX = 0, baseY = 0;
  if (KZ_IS_VALID(g_worldViewGump)) GetGumpAbsolutePosition(g_worldViewGump, baseX, baseY);
  // Returning false ends the walk, which happens at the limit. Objects out of view return true and
  // do not count towards it.
  source([&](WorldObject* object, const Rect& r) {
    if (made >= kMostNamePlates) return false;
    const int viewX = g_viewOffset.x, viewY = g_viewOffset.y;
    if (r.right < viewX || r.left > viewX + g_gameWindowSize.width || r.bottom < viewY ||
        r.top > viewY + g_gameWindowSize.height) {
      return true;
    }
    // An older plate for this serial goes first, since the constructor overwrites the map entry
    // and the old plate could no longer be found through it.
    DestroyGump(FindNamePlate(object->serial));
    auto* plate = new NamePlateGump(object);
    // This is the formula of place(), so the first draw finds the plate already in position unless
    // something has moved.
    plate->x = (r.left + r.right) / 2 - plate->width / 2 - viewX + baseX;
    plate->y = r.top - plate->height - viewY + baseY;
    AddGump(plate, nullptr);
    ++made;
    return true;
  });
}

void UnregisterNamePlate(uint32_t serial, const Gump* plate) {
  auto found = g_namePlates.find(serial);
  // The pointer must match too, so a replaced plate cannot remove the entry of its successor.
  if (found != g_namePlates.end() && found->second == plate) g_namePlates.erase(found);
}

NamePlateGump* FindNamePlate(uint32_t serial) {
  auto found = g_namePlates.find(serial);
  // An entry whose gump is no longer valid is reported as no plate.
  return found != g_namePlates.end() && KZ_IS_VALID(found->second) ? found->second : nullptr;
}
