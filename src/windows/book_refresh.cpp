#include "windows/book_refresh.h"

// Least bodies: the spellbook window, the spell and ability icons' art and the combat ability book
// come with the paperdoll-and-books windows, which replace these with their rebuild and refreshArt
// walks over the top-level gumps.
void RedrawSpellbookGumps() {}
void RefreshSpellIconGumps(int) {}
void RefreshAbilityGumps() {}
