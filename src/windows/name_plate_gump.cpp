#include "windows/name_plate_gump.h"

#include "gump/gump_manager.h"
#include "world/world_object.h"

NamePlateGump::NamePlateGump(WorldObject* object) : Gump(0, 0, 0, object, 1, 80, 18), m_serial(object->serial) {
  m_typeName = "name plate";
}

void NamePlateGump::onDestroy() { UnregisterNamePlate(m_serial, this); }
