#include "text/journal.h"

void InitJournal() {}
void FreeJournal() {}
void CloseJournalLog() {}
