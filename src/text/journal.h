// The journal: the last 100 lines of text the player was shown (overhead and system texts), each
// with its hue, copied line by line into a log file when one is configured, and shown by the
// journal windows.
#pragma once

#include <cstdint>
#include <string>

constexpr int kJournalCapacity = 100;
constexpr int kJournalAsciiFont = 9;

struct JournalEntry {
  std::string text;     // the 8-bit form
  std::u16string wide;  // the UTF-16 form
  bool unicode = false;
  uint16_t hue = 0;
  int height = 0;  // unwrapped, as measured when added
  int baseline = 0;
  // Its height wrapped to a width, as the journal's views last measured it (every view measures every
  // line whenever a line is added), with the width and the Unicode font state it was measured in: one
  // for each of two widths (the journal window's and the mahjong table's pane), the older replaced.
  struct Wrapped {
    int width = -1;
    int font = 0, space = 0;
    uint32_t style = 0;
    uint8_t shading = 0;
    int height = 0;
    bool operator==(const Wrapped& o) const {
      return width == o.width && font == o.font && space == o.space && style == o.style && shading == o.shading;
    }
  };
  mutable Wrapped wrapped[2];
};

// While set, posting does nothing (texts remade for a returning object were journalled once).
extern bool g_journalSuspended;

// Start-up: an empty list. FreeJournal frees every entry; CloseJournalLog closes the log file.
void InitJournal();
void FreeJournal();
void CloseJournalLog();

void AddJournalEntry(const std::string& text, uint16_t hue);
void AddJournalEntryUnicode(const std::u16string& text, uint16_t hue);
void WriteJournalLog(const std::string& text);
void WriteJournalLogUnicode(const std::u16string& text);
// Unless suspended: add the entry, write the log line and refresh the open journal windows.
void PostJournalText(const std::string& text, uint16_t hue);
void PostJournalTextUnicode(const std::u16string& text, uint16_t hue);

// Entries are numbered from the first ever added; the oldest kept has JournalFirstNumber().
int JournalCount();
uint64_t JournalFirstNumber();
// The entry of a number, or null when it was dropped or is not there yet.
const JournalEntry* JournalEntryByNumber(uint64_t number);
