/*
 * Keeps the latest lines of shown text in a bounded queue and copies posted lines to an optional
 * log file. The Post functions are the full path: they add a measured entry, write the log line,
 * then refresh the views, in that order because the views lay themselves out from the queue. Views
 * refer to a line by its running number and not by its position, so dropping the oldest line
 * leaves the other numbers unchanged.
 */
#include "text/journal.h"

#include <cstdio>
#include <deque>

#include "base/file_manager.h"
#include "graphics/fonts.h"
#include "graphics/unicode_text.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "settings/journal_settings.h"
#include "text/journal_gump.h"

bool g_journalSuspended = false;

namespace {

std::deque<JournalEntry> g_entries;
uint64_t g_firstNumber = 0;  // the number of g_entries.front()
FILE* g_log = nullptr;

// An entry's number is g_firstNumber plus its index, so the two change together here. With 100
// entries numbered 0 to 99, one more drops 0, makes 1 the first number and becomes number 100.
void Append(JournalEntry entry) {
  if (g_entries.size() >= static_cast<size_t>(kJournalCapacity)) {
    g_entries.pop_front();
    ++g_firstNumber;
    // A window whose first line went moves on to the next: JournalGump reads its first line by
    // number and takes the oldest kept one when its own is gone.
  }
  g_entries.push_back(std::move(entry));
}

// The log file, opened on first use; a file that cannot be opened is tried again next line.
FILE* Log() {
  // An open file is used before the settings are looked at, so a changed setting or path takes
  // effect only after CloseJournalLog.
  if (g_log) return g_log;
  if (!g_saveJournal || GetJournalSaveFile().empty()) return nullptr;
  g_log = FileManager::openFileAtPath(GetJournalSaveFile().c_str(), "a+");
  return g_log;
}

// The journal windows and the open mahjong table's pane.
void RefreshJournalWindows() {
  JournalWindowsFollowNewLine();
  MahjongPaneJournalChanged();
}

}  // namespace

void InitJournal() { FreeJournal(); }

void FreeJournal() {
  // Numbering restarts at 0, so a number kept from before no longer names the same line. The log
  // file stays open.
  g_entries.clear();
  g_firstNumber = 0;
}

void CloseJournalLog() {
  if (g_log) FileManager::closeFile(g_log);
  g_log = nullptr;
}

void AddJournalEntry(const std::string& text, uint16_t hue) {
  JournalEntry e;
  e.text = text;
  e.hue = hue;
  int w = 0;
  MeasureAsciiText(kJournalAsciiFont, text.c_str(), &w, &e.height, &e.baseline);
  Append(std::move(e));
}

void AddJournalEntryUnicode(const std::u16string& text, uint16_t hue) {
  JournalEntry e;
  e.wide = text;
  e.unicode = true;
  e.hue = hue;
  int w = 0, extra = 0;
  MeasureUnicodeTextLine(text.c_str(), &w, &e.height, &extra);
  e.baseline = extra;
  Append(std::move(e));
}

void WriteJournalLog(const std::string& text) {
  FILE* log = Log();
  if (!log) return;
  if (g_journalSaveUnicode) {
    std::u16string wide;
    // The cast keeps a byte such as 0xE9 as 0x00E9; where char is signed it would otherwise widen
    // to 0xFFE9.
    for (char c : text) wide.push_back(static_cast<unsigned char>(c));
    WriteJournalLogUnicode(wide);
    return;
  }
  const std::string line = text + "\n";
  FileManager::writeFile(line.data(), 1, line.size(), log);
  std::fflush(log);
}

void WriteJournalLogUnicode(const std::u16string& text) {
  FILE* log = Log();
  if (!log) return;
  if (!g_journalSaveUnicode) {
    std::string narrow;
    // An 8-bit log keeps only ASCII; any other character is left out, not replaced.
    for (char16_t c : text)
      if (c < 128) narrow.push_back(static_cast<char>(c));
    WriteJournalLog(narrow);
    return;
  }
  std::string bytes;
  bytes.reserve(text.size() * 2 + 4);
  // Each UTF-16 unit goes out low byte first, so 'A' becomes the bytes 41 00.
  for (char16_t c : text + u"\n\r") {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  FileManager::writeFile(bytes.data(), 1, bytes.size(), log);
  std::fflush(log);
}

void PostJournalText(const std::string& text, uint16_t hue) {
  if (g_journalSuspended) return;
  AddJournalEntry(text, hue);
  WriteJournalLog(text);
  RefreshJournalWindows();
}

void PostJournalTextUnicode(const std::u16string& text, uint16_t hue) {
  if (g_journalSuspended) return;
  AddJournalEntryUnicode(text, hue);
  WriteJournalLogUnicode(text);
  RefreshJournalWindows();
}

int JournalCount() { return static_cast<int>(g_entries.size()); }
uint64_t JournalFirstNumber() { return g_firstNumber; }

const JournalEntry* JournalEntryByNumber(uint64_t number) {
  // The first test must come first: the subtraction is unsigned and would wrap for a dropped
  // number. With first number 5 and 100 entries, 5 to 104 are found, 4 and 105 give null. The
  // pointer holds until its entry is dropped or the journal freed.
  if (number < g_firstNumber || number - g_firstNumber >= g_entries.size()) return nullptr;
  return &g_entries[static_cast<size_t>(number - g_firstNumber)];
}
