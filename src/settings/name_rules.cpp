#include "settings/name_rules.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/strings.h"
#include "settings/settings_files.h"

char16_t g_obsceneWords[kMaxObsceneWords][kWordSlotSize] = {};
int32_t g_obsceneWordCount = 0;
IgnoreEntry g_ignoreList[kMaxIgnoreEntries] = {};
int32_t g_ignoreCount = 0;

namespace {

constexpr const char* kObsceneWordFile = "kzbscene.lst";
constexpr const char* kIgnoreFile = "ignore.lst";
// Word-list characters are stored shifted so the file is not plain text.
constexpr uint16_t kWordShift = 13;
constexpr size_t kIgnoreRecordSize = kWordSlotSize + 4;
constexpr char kMaskSymbols[] = "!@#$%&*";

constexpr const char* kReservedPrefixes[] = {"Lord", "Lady", "GM", "Counselor", "Seer"};

// Names of the world's own personalities, which players may not take.
constexpr const char* kWorldPersonalities[32] = {
    "Aldamar",  "Belwyn",   "Corvane",  "Dravik",   "Elowen",   "Faerith",  "Gorath",   "Halvard",
    "Isembard", "Jorund",   "Kaelith",  "Lysandra", "Morrow",   "Nerys",    "Orlaith",  "Pellam",
    "Quillon",  "Rhoswen",  "Sarvok",   "Thessaly", "Ulvane",   "Vaelen",   "Wystan",   "Xandor",
    "Yselde",   "Zorvath",  "Mirelda",  "Tavish",   "Caddoc",   "Brannoch", "Selvane",  "Ombrith",
};

// The makers of the client and their initials.
constexpr const char* kMakers[6] = {"KZ", "KZ Team", "KZTeam", "KZDev", "Developer", "Admin"};

constexpr const char* kObsceneWordsA[23] = {
    "fuck",    "fucker", "fucking", "motherfucker", "shit",   "shithead", "bullshit", "cunt",
    "cock",    "cocksucker", "dick", "dickhead",    "prick",  "pussy",    "twat",     "wanker",
    "bastard", "bitch",  "asshole", "arsehole",     "whore",  "slut",     "jackass",
};

constexpr const char* kObsceneWordsB[22] = {
    "ass",   "arse",   "tit",    "tits",   "piss",   "crap",  "bollocks", "bugger",
    "shag",  "knob",   "tosser", "douche", "douchebag", "skank", "jizz",  "cum",
    "spunk", "turd",   "dildo",  "butthole", "scrotum", "testicle",
};

bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
unsigned char LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++prefix, ++text)
    if (LowerAscii(static_cast<unsigned char>(*text)) != LowerAscii(static_cast<unsigned char>(*prefix))) return false;
  return true;
}

// A listed word rejects the name only as a whole word: at the start or after a separator, and
// reaching the end or followed by one. Only its first occurrence counts.
bool ContainsWholeWord(const char* name, const char* word) {
  int at = FindSubstringNoCase(word, name);
  if (at < 0) return false;
  if (at > 0 && !IsNamePunctuation(static_cast<unsigned char>(name[at - 1]))) return false;
  char after = name[at + std::strlen(word)];
  return after == 0 || IsNamePunctuation(static_cast<unsigned char>(after));
}

template <size_t N>
bool ContainsAnyWord(const char* name, const char* const (&words)[N]) {
  for (const char* word : words)
    if (ContainsWholeWord(name, word)) return true;
  return false;
}

// Masks every occurrence of the word, each character by the symbol its own code selects. The
// search goes on after each masked occurrence, so a word that its mask reproduces ("@") ends.
void MaskWord(char16_t* text, const char16_t* word) {
  const int length = GetWideLength(word);
  if (length == 0) return;
  char16_t* from = text;
  for (int at; (at = FindTextNoCase(word, from)) >= 0;) {
    char16_t* occurrence = from + at;
    for (int i = 0; i < length; ++i) occurrence[i] = static_cast<char16_t>(kMaskSymbols[occurrence[i] % 7]);
    from = occurrence + length;
  }
}

// One stored word from the file's units; false when nothing is left to read.
bool ReadWord(FILE* stream, char16_t* word, bool& atEnd) {
  int length = 0;
  for (;;) {
    uint8_t bytes[2];
    if (FileManager::readFile(bytes, 1, 2, stream) != 2) {
      atEnd = true;
      break;
    }
    const char16_t unit = static_cast<char16_t>((bytes[0] | bytes[1] << 8) - kWordShift);
    if (unit == u'\n' || unit == u'\r') break;
    // A unit standing for code 0 is no character: kept, it would end the stored word where it
    // stands, hiding what follows and losing it at the next save.
    if (unit == 0) continue;
    // Characters past a slot's room are dropped rather than spilling into the next slot.
    if (length < kWordSlotSize - 1) word[length++] = unit;
  }
  word[length] = 0;
  return length > 0;
}

void LoadObsceneWords() {
  FILE* stream = FileManager::openFile(kObsceneWordFile, "rb");
  if (!stream) return;
  bool atEnd = false;
  while (!atEnd && g_obsceneWordCount < kMaxObsceneWords) {
    if (ReadWord(stream, g_obsceneWords[g_obsceneWordCount], atEnd)) ++g_obsceneWordCount;
  }
  FileManager::closeFile(stream);
}

void LoadIgnoreList() {
  FILE* stream = FileManager::openFile(kIgnoreFile, "rb");
  if (!stream) return;
  uint8_t record[kIgnoreRecordSize];
  // A record cut short at the end of the file is not an entry.
  while (g_ignoreCount < kMaxIgnoreEntries &&
         FileManager::readFile(record, 1, kIgnoreRecordSize, stream) == kIgnoreRecordSize) {
    IgnoreEntry& entry = g_ignoreList[g_ignoreCount++];
    std::memcpy(entry.name, record, kWordSlotSize);
    entry.name[kWordSlotSize - 1] = 0;
    const uint8_t* s = record + kWordSlotSize;
    entry.serial = s[0] | s[1] << 8 | s[2] << 16 | static_cast<uint32_t>(s[3]) << 24;
  }
  FileManager::closeFile(stream);
}

// A word list goes through the settings writer: a temporary file renamed over the old one, so a
// failed save leaves the previous list whole.
void WriteListFile(const char* name, const std::string& bytes) {
  std::string path = FindSettingsFile(name);
  if (path.empty()) path = PathForNewSettingsFile(name);
  if (!path.empty()) ReplaceSettingsFile(path, bytes);
}

void SaveObsceneWords() {
  std::string bytes;
  auto put = [&bytes](uint16_t unit) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  };
  for (int i = 0; i < g_obsceneWordCount && i < kMaxObsceneWords; ++i) {
    const char16_t* word = g_obsceneWords[i];
    for (int j = 0; j < kWordSlotSize - 1 && word[j]; ++j) put(static_cast<uint16_t>(word[j] + kWordShift));
    put(u'\n' + kWordShift);
  }
  WriteListFile(kObsceneWordFile, bytes);
}

void SaveIgnoreList() {
  std::string bytes;
  for (int i = 0; i < g_ignoreCount && i < kMaxIgnoreEntries; ++i) {
    char record[kIgnoreRecordSize] = {};
    const IgnoreEntry& entry = g_ignoreList[i];
    // The field always carries a terminator, whatever the slot held.
    size_t length = strnlen(entry.name, kWordSlotSize - 1);
    std::memcpy(record, entry.name, length);
    for (int b = 0; b < 4; ++b) record[kWordSlotSize + b] = static_cast<char>(entry.serial >> (8 * b));
    bytes.append(record, kIgnoreRecordSize);
  }
  WriteListFile(kIgnoreFile, bytes);
}

}  // namespace

bool IsNamePunctuation(int character) {
  return character == ' ' || character == '-' || character == '.' || character == '\'';
}

bool IsInvalidNameChar(int character) { return !IsAsciiLetter(character) && !IsNamePunctuation(character); }

int IsValidCharacterName(const char* name) {
  if (!name || !IsAsciiLetter(static_cast<unsigned char>(name[0]))) return 1;
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (IsInvalidNameChar(c)) return 1;
    if (IsNamePunctuation(c) && p[1] && IsNamePunctuation(static_cast<unsigned char>(p[1]))) return 1;
  }
  for (const char* prefix : kReservedPrefixes)
    if (StartsWithNoCase(name, prefix)) return 1;
  if (ContainsAnyWord(name, kWorldPersonalities) || ContainsAnyWord(name, kMakers) ||
      ContainsAnyWord(name, kObsceneWordsA) || ContainsAnyWord(name, kObsceneWordsB))
    return 1;
  return 0;
}

int FindSubstringNoCase(const char* pattern, const char* text) {
  if (!pattern || !text) return -1;
  const int m = static_cast<int>(std::strlen(pattern));
  const int n = static_cast<int>(std::strlen(text));
  if (m == 0) return 0;
  if (m > n) return -1;
  // Boyer-Moore with both shift tables, sized to the pattern so any length is safe.
  std::vector<unsigned char> x(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) x[i] = LowerAscii(static_cast<unsigned char>(pattern[i]));
  int badChar[256];
  for (int& shift : badChar) shift = m;
  for (int i = 0; i < m - 1; ++i) badChar[x[i]] = m - 1 - i;

  const std::vector<int> goodSuffix = GoodSuffixShifts(x.data(), m);

  for (int j = 0; j <= n - m;) {
    int i = m - 1;
    while (i >= 0 && x[i] == LowerAscii(static_cast<unsigned char>(text[i + j]))) --i;
    if (i < 0) return j;
    const int bad = badChar[LowerAscii(static_cast<unsigned char>(text[i + j]))] - m + 1 + i;
    j += goodSuffix[i] > bad ? goodSuffix[i] : bad;
  }
  return -1;
}

void LoadWordLists() {
  g_obsceneWordCount = 0;
  g_ignoreCount = 0;
  LoadObsceneWords();
  LoadIgnoreList();
}

void SaveWordLists(int which) {
  if (which == 0) SaveObsceneWords();
  if (which == 1) SaveIgnoreList();
}

bool IsIgnored(uint32_t serial) {
  for (int i = 0; i < g_ignoreCount && i < kMaxIgnoreEntries; ++i)
    if (g_ignoreList[i].serial == serial) return true;
  return false;
}

void FilterObsceneWordsWide(char16_t* text) {
  if (!text) return;
  for (int i = 0; i < g_obsceneWordCount && i < kMaxObsceneWords; ++i) {
    // A slot the editor left unterminated still ends at its last unit.
    char16_t word[kWordSlotSize];
    CopyWideN(word, g_obsceneWords[i], kWordSlotSize - 1);
    MaskWord(text, word);
  }
}

void FilterObsceneWords(char* text) {
  if (!text) return;
  // The whole text is widened, whatever its length, so nothing past a fixed buffer is lost.
  const size_t length = std::strlen(text);
  std::u16string wide(length, u'\0');
  for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  FilterObsceneWordsWide(wide.data());
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(wide[i]);
}

void CensorWideText(char16_t* text) {
  if (!text) return;
  const int length = GetWideLength(text);
  std::string bytes(static_cast<size_t>(length), ' ');
  for (int i = 0; i < length; ++i)
    if (text[i] < 0x80) bytes[i] = static_cast<char>(text[i]);
  const std::string before = bytes;
  FilterObsceneWords(bytes.data());
  for (int i = 0; i < length; ++i)
    if (text[i] < 0x80 && bytes[i] != before[i]) text[i] = static_cast<unsigned char>(bytes[i]);
  FilterObsceneWordsWide(text);
}
