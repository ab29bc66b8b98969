// Name rules for new characters, the two word lists the player edits (obscene words masked by the
// obscenity filter, and the ignore list of characters whose speech is dropped) with their files,
// and the filters themselves.
#pragma once

#include <cstdint>

constexpr int kMaxObsceneWords = 120;
constexpr int kMaxIgnoreEntries = 20;
constexpr int kWordSlotSize = 30;  // 29 characters and a terminator

struct IgnoreEntry {
  char name[kWordSlotSize];
  uint32_t serial;
};

// The lists as the options window edits them; every slot in use is terminated.
extern char16_t g_obsceneWords[kMaxObsceneWords][kWordSlotSize];
extern int32_t g_obsceneWordCount;
extern IgnoreEntry g_ignoreList[kMaxIgnoreEntries];
extern int32_t g_ignoreCount;

// 0 when the name passes every rule, 1 when it breaks one.
int IsValidCharacterName(const char* name);
// Blank, hyphen, period and apostrophe.
bool IsNamePunctuation(int character);
// True for anything the name entry field refuses: all but letters, blank, apostrophe, hyphen, period.
bool IsInvalidNameChar(int character);

// Reads "kzbscene.lst" and "ignore.lst"; a missing file leaves its list empty.
void LoadWordLists();
// 0 writes "kzbscene.lst", 1 writes "ignore.lst"; other values do nothing.
void SaveWordLists(int which);
bool IsIgnored(uint32_t serial);

// Masks every listed word in the text, in place; the text keeps its length.
void FilterObsceneWords(char* text);
void FilterObsceneWordsWide(char16_t* text);
// The obscenity filter over UTF-16 text: the byte form over its ASCII units, then the UTF-16 form.
void CensorWideText(char16_t* text);

// Index of the first occurrence of the pattern in the text with A-Z folded, -1 when there is none;
// an empty pattern is found at 0.
int FindSubstringNoCase(const char* pattern, const char* text);
