#include "world/spells.h"

void BuildSpellTable() {}
