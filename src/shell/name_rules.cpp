#include "shell/name_rules.h"

void LoadWordLists() {}

// The obscenity word list arrives with the name rules; until then there is nothing to replace.
void FilterObsceneWordsWide(char16_t*) {}
