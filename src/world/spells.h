// Spells and spellbooks.
#pragma once

void BuildSpellTable();
