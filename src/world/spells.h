// Spells and spellbooks.
#pragma once

void BuildSpellTable();
// Asks the server to open the spellbook of the school (1 the first).
void RequestOpenSpellbook(int school);
