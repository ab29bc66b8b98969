/*
 * Opens the player's status bar over plain coloured rectangles and reads one pixel back, which
 * tells the fills apart by colour.
 */
#include "support/status_probe.h"

#include <cstring>

#include "gump/gump.h"
#include "windows/status_gump.h"
#include "world/world_objects.h"

namespace testsupport {

PlayerStatusBarProbe::PlayerStatusBarProbe()
    : m_arts({{2051, {150, 60, 0x2108}},
              {2053, {109, 11, kBarBack}},
              {2054, {109, 11, kPlainFill}},
              {2056, {109, 11, kPoisonFill}},
              {2057, {109, 11, 0x7C00}}}) {
  m_bar = new StatusGump(g_player, true);
  AddGump(m_bar, nullptr);
  std::strcpy(m_bar->record.name, "Player");
  // Full hits fill the whole bar, so the sampled pixel lies on the fill.
  m_bar->record.hits = m_bar->record.hitsMax = 10;
  m_bar->refresh();
}

PlayerStatusBarProbe::~PlayerStatusBarProbe() {
  DestroyGump(m_bar);
  FreeDeadGumps();
}

uint16_t PlayerStatusBarProbe::healthColour() const {
  if (!IsValidObject(m_bar, __FILE__, __LINE__)) return 0;
  const Bitmap16* overlay = m_bar->layers[2].bitmap.get();
  // Column 84, row 17: 50 across and 5 down from 34, 12.
  return overlay->pixels[size_t(12 + 5) * overlay->width + 34 + 50];
}

}  // namespace testsupport
