#include "windows/container_gump.h"

#include "world/world_object.h"

ContainerGump::ContainerGump(int x, int y, Gump*, WorldObject* owner, int layerCount, int width, int height, int art)
    : Gump(x, y, 0, owner, layerCount, width, height) {
  m_typeName = "container gump";
  artId = art;
  if (owner && IsValidObject(owner, __FILE__, __LINE__)) owner->containerGump = this;
}

void ContainerGump::onDestroy() {}

WorldObject* ContainerGump::itemAt(int, int) { return nullptr; }
