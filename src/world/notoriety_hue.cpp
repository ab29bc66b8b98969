/*
 * Looks up a mobile's highlight hue, guarding the table index on both sides.
 */
#include "world/notoriety_hue.h"

#include "graphics/notoriety.h"
#include "world/world_objects.h"

int GetNotorietyHue(const Mobile& mobile) {
  const int notoriety = mobile.getNotoriety();
  if (notoriety < 0 || notoriety >= kNotorietyHueCount) return 0;
  return g_notorietyHues[notoriety];
}
