// Whether the journal keeps a log file, which one and in which encoding.
#pragma once

#include <cstdint>
#include <string>

extern uint8_t g_saveJournal;         // "SaveJournal"
extern uint8_t g_journalSaveUnicode;  // "JournalSaveUnicode"

// Names the log file and switches journal saving on.
void SetJournalSaveFile(const std::string& name);
const std::string& GetJournalSaveFile();
