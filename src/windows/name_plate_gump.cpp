#include "windows/name_plate_gump.h"

#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/keys.h"
#include "windows/world_view_gump.h"
#include "world/terrain.h"
#include "world/world_object.h"

NamePlateGump::NamePlateGump(WorldObject* object) : Gump(0, 0, 0, object, 1, 80, 18), m_serial(object->serial) {
  m_typeName = "name plate";
}

void NamePlateGump::onDestroy() { UnregisterNamePlate(m_serial, this); }

bool g_namePlatesShown = false;
std::map<uint32_t, NamePlateGump*> g_namePlates;

namespace {

constexpr int kMostNamePlates = 100;
NamePlateSource g_namePlateSource;

bool Valid(const Gump* gump) { return IsValidObject(gump, __FILE__, __LINE__); }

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
    plates.swap(g_namePlates);
    for (auto& [serial, plate] : plates) DestroyGump(plate);
    return;
  }
  if (!g_namePlateSource) return;  // the world's objects come with the world model
  int made = 0;
  int baseX = 0, baseY = 0;
  if (Valid(g_worldViewGump)) GetGumpAbsolutePosition(g_worldViewGump, baseX, baseY);
  g_namePlateSource([&](WorldObject* object, const Rect& r) {
    if (made >= kMostNamePlates) return false;
    const int viewX = g_viewOffset.x, viewY = g_viewOffset.y;
    if (r.right < viewX || r.left > viewX + g_gameWindowSize.width || r.bottom < viewY ||
        r.top > viewY + g_gameWindowSize.height) {
      return true;
    }
    auto* plate = new NamePlateGump(object);
    plate->x = (r.left + r.right) / 2 - plate->width / 2 - viewX + baseX;
    plate->y = r.top - plate->height - viewY + baseY;
    AddGump(plate, nullptr);
    DestroyGump(g_namePlates[object->serial]);
    g_namePlates[object->serial] = plate;
    ++made;
    return true;
  });
}

void UnregisterNamePlate(uint32_t serial, const Gump* plate) {
  auto found = g_namePlates.find(serial);
  if (found != g_namePlates.end() && found->second == plate) g_namePlates.erase(found);
}

NamePlateGump* FindNamePlate(uint32_t serial) {
  auto found = g_namePlates.find(serial);
  return found != g_namePlates.end() && Valid(found->second) ? found->second : nullptr;
}
