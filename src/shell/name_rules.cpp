#include "shell/name_rules.h"

void LoadWordLists() {}
