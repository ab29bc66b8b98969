#include "windows/book_refresh.h"

#include "base/validity.h"
#include "gump/gump.h"
#include "windows/icon_gumps.h"

// RedrawSpellbookGumps lives with the spellbook and RefreshAbilityGumps with the ability book.
void RefreshSpellIconGumps(int spell) {
  for (Gump* g = g_gumpListHead; g != nullptr && IsValidObject(g, __FILE__, __LINE__); g = g->next) {
    if (g->isSpellIconGump() && static_cast<SpellIconGump*>(g)->spell == spell) static_cast<SpellIconGump*>(g)->refreshArt();
  }
}
