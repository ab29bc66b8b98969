#include "windows/book_refresh.h"

#include "base/validity.h"
#include "gump/gump.h"
#include "windows/icon_gumps.h"

// Least body: the spellbook window comes with the books' change, which replaces this with its
// rebuild walk over the top-level gumps.
void RedrawSpellbookGumps() {}

void RefreshSpellIconGumps(int spell) {
  for (Gump* g = g_gumpListHead; g != nullptr && IsValidObject(g, __FILE__, __LINE__); g = g->next) {
    if (g->isSpellIconGump() && static_cast<SpellIconGump*>(g)->spell == spell) static_cast<SpellIconGump*>(g)->refreshArt();
  }
}

// Combat ability books redraw whole once that window is built (the books' change adds it here).
void RefreshAbilityGumps() {
  for (Gump* g = g_gumpListHead; g != nullptr && IsValidObject(g, __FILE__, __LINE__); g = g->next) {
    if (g->isAbilityIconGump()) static_cast<AbilityIconGump*>(g)->refreshArt();
  }
}
