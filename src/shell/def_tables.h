// Substitution tables from the ".def" files.
#pragma once

void LoadDefTables();
void FreeDefTables();
