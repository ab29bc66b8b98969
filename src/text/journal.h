// The journal of received text.
#pragma once

void InitJournal();
void FreeJournal();
void CloseJournalLog();
