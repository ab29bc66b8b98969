// Spells and spellbooks.
#pragma once

void BuildSpellTable();
// Asks the server to open the spellbook of the school (1 the first).
void RequestOpenSpellbook(int school);
// The school of a spellbook graphic (1 the first), 0 for a graphic that is no spellbook.
int GetSpellbookType(int graphic);
