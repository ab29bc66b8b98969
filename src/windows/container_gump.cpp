#include "windows/container_gump.h"

WorldObject* ContainerGump::itemAt(int, int) { return nullptr; }
