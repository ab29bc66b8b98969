#include "windows/book_refresh.h"

// Least body: the spell icons' art comes with the desktop icons (IconGump), which replace this with
// their refreshArt walk over the top-level gumps. RedrawSpellbookGumps lives with the spellbook and
// RefreshAbilityGumps with the ability book.
void RefreshSpellIconGumps(int) {}
