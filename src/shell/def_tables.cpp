/*
 * Loading and freeing are both empty, so no table is kept.
 */
#include "shell/def_tables.h"

void LoadDefTables() {}
void FreeDefTables() {}
