#include "world/spells.h"

void BuildSpellTable() {}
void RequestOpenSpellbook(int) {}
