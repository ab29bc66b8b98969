// The windows that show spells and abilities, told that what they show changed.
#pragma once

// Every top-level spellbook window rebuilds its pages and redraws, first turning to the last cast
// spell when asked.
void RedrawSpellbookGumps(bool turnToLastSpell = false);
// Every spell icon of the spell redraws its art (tinted while the spell is active).
void RefreshSpellIconGumps(int spell);
// Every combat ability book redraws whole and every ability icon redraws its art.
void RefreshAbilityGumps();
