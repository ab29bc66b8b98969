#include "world/spells.h"

void BuildSpellTable() {}
void RequestOpenSpellbook(int) {}

int GetSpellbookType(int graphic) {
  switch (graphic) {
    case 3643:
    case 3834: return 1;
    case 8787: return 2;
    case 8786: return 3;
    case 9100: return 5;
    case 9120: return 6;
    case 11600: return 7;
    default: return 0;
  }
}
