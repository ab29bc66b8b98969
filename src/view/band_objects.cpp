// Band objects of tall corpses and mobiles. Until the band object class exists no figure is cut
// into bands; whatever an owner holds in its band slot is released with it.
#include "view/world_grid.h"
#include "world/world_objects.h"

void AttachBandObjects(ContainerItem*, int, int) {}

void ReleaseBandObjects(ContainerItem* owner) {
  if (owner == nullptr) return;
  WorldObject* band = owner->attachment;
  owner->attachment = nullptr;
  if (KZ_IS_VALID(band)) band->release();
}
