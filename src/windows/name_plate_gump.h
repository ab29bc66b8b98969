// The name plate shown over a visible object while Ctrl and Shift are held.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "graphics/rect.h"
#include "gump/gump.h"
#include "windows/name_plate_gump.h"

class NamePlateGump : public Gump {
 public:
  explicit NamePlateGump(WorldObject* object);
  bool isNamePlateGump() const override { return true; }
  // Re-centres above its object (after the view scrolled).
  void reposition() {}
  void reanchor() override { reposition(); }
  // Shows a name the server sent. Stand-in: the name is kept as given; the plate's drawing, which
  // shortens it with "..." to its width, replaces this body.
  void setName(const std::string& name) { m_name = name; }
  const std::string& name() const { return m_name; }

 protected:
  void onDestroy() override;

 private:
  uint32_t m_serial;
  std::string m_name;
};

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
