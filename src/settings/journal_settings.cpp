/*
 * Keeps the file name private; setting it, even to an empty name, enables saving.
 */
#include "settings/journal_settings.h"

uint8_t g_saveJournal = 0;
uint8_t g_journalSaveUnicode = 0;

namespace {
std::string g_journalSaveFile;
}

void SetJournalSaveFile(const std::string& name) {
  g_journalSaveFile = name;
  g_saveJournal = 1;
}
const std::string& GetJournalSaveFile() { return g_journalSaveFile; }
