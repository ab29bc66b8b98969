/*
 * Builds the list of known languages, picks one and loads the texts that depend on it.
 * InitLanguage drives the order: the built-in English entry, the entries of the code file, the
 * choice, then the cliloc tables and string files, which need the chosen code. The state sits in
 * one struct, where the choice is kept both as a pointer to a list entry and as the code that led
 * to it. Shutdown resets it, after which InitLanguage can run again.
 */
#include "l10n/language.h"

#include <cstring>
#include <list>
#include <memory>

#include "base/file_manager.h"
#include "base/strings.h"
#include "l10n/cliloc.h"
#include "l10n/iff_reader.h"
#include "l10n/string_file.h"
#include "platform/locale.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"

namespace {

const uint32_t kWin3 = IffTag("WIN3");
const uint32_t kCode = IffTag("CODE");
// Larger CODE chunks are skipped unread.
constexpr size_t kMaxCodeChunk = 1024;
constexpr size_t kLanguageTextMax = 511;

const char* const kStartupStringFiles[] = {"intro",   "gt_0000", "gt_1010", "gt_2000", "gt_2310",
                                           "gt_2400", "gt_5000", "gt_5400", "chat",    "optnedition03"};

// The two pointers refer to list nodes, which a std::list keeps in place when entries are added in
// front.
struct LanguageState {
  // New entries go in front; the default entry, made first, is last.
  std::list<LanguageInfo> list;
  const LanguageInfo* defaultEntry = nullptr;
  const LanguageInfo* chosen = nullptr;
  char chosenCode[4] = {};
  bool initialised = false;
};

LanguageState g_language;

// Takes at most three characters and adds a terminator, so the destination needs four bytes; a
// null source gives an empty code.
void CopyCode(char* destination, const char* source) {
  size_t n = 0;
  while (source && n < 3 && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = '\0';
}

void MakeDefaultEntry() {
  if (g_language.defaultEntry) return;
  LanguageInfo entry;
  CopyCode(entry.code, "enu");
  entry.id = 101;
  entry.name = "English";
  entry.country = "United States";
  g_language.list.push_front(entry);
  g_language.defaultEntry = &g_language.list.front();
}

// The id is an i32; the list gives an unknown id as the character '?', which means none.
uint8_t LanguageIdOf(int32_t value) { return value == '?' ? 0 : static_cast<uint8_t>(value); }

// The fields must be read in the order they lie in the chunk: code, id, name, country.
void ReadCodeEntry(IffReader& reader) {
  LanguageInfo entry;
  char text[kLanguageTextMax + 1];
  reader.readString(entry.code, sizeof entry.code);
  entry.id = LanguageIdOf(reader.readInt32());
  reader.readString(text, sizeof text);
  entry.name = text;
  reader.readString(text, sizeof text);
  entry.country = text;
  g_language.list.push_front(entry);
}

void ReadLangCodes(const uint8_t* data, size_t size) {
  IffReader reader(data, size);
  reader.setName("langcode.iff");
  if (!reader.enterForm(kDataForm) || !reader.enterForm(kLangForm) || !reader.enterForm(kWin3)) return;
  while (!reader.atEnd()) {
    uint32_t tag = reader.peekTag();
    // Fails on a damaged block or on tag 0, which ends the walk and keeps the entries read so far.
    if (!reader.enterChunk(tag)) break;
    if (tag == kCode && reader.lastChunkSize() <= kMaxCodeChunk) ReadCodeEntry(reader);
    reader.exitChunk(tag);
  }
}

// Searches from the front, so of two entries with one code the later read wins, and the built-in
// English one is met last.
const LanguageInfo* FindEntry(const char* code) {
  for (const LanguageInfo& entry : g_language.list)
    if (CompareBytesNoCase(entry.code, code) == 0) return &entry;
  return nullptr;
}

void ChooseFromList() {
  if (g_language.chosenCode[0] == '\0') {
    char regional[4] = {};
    if (platform::RegionalLanguageCode(regional, sizeof regional) && regional[0])
      CopyCode(g_language.chosenCode, regional);
    else
      CopyCode(g_language.chosenCode, g_language.defaultEntry->code);
  }
  g_language.chosen = FindEntry(g_language.chosenCode);
  if (!g_language.chosen) {
    // The built-in entry has this code, so the second search succeeds whatever the file held.
    CopyCode(g_language.chosenCode, "enu");
    g_language.chosen = FindEntry(g_language.chosenCode);
  }
}

void LoadClilocTables() {
  CreateMegaCliloc();
  MegaCliloc* table = GetMegaCliloc();
  table->load("cliloc.enu");
  const char* code = GetLanguageCode();
  // Loaded over the English table: texts the language has replace the English ones, and the others
  // stay English.
  if (std::strncmp(code, "enu", 3) != 0) table->load((std::string("cliloc.") + code).c_str());
  for (const char* name : kStartupStringFiles) GetStringFile(name, g_language.chosenCode, name);
}

}  // namespace

void LoadLangCodes() {
  MakeDefaultEntry();
  char* buffer = nullptr;
  int32_t size = FileManager::readWholeFile("language\\langcode.iff", &buffer);
  if (size <= 0) size = FileManager::readWholeFile("langcode.iff", &buffer);
  std::unique_ptr<char[]> owned(buffer);
  if (size > 0) ReadLangCodes(reinterpret_cast<const uint8_t*>(owned.get()), static_cast<size_t>(size));
}

void SelectLanguageCode() {
  MakeDefaultEntry();
  ChooseFromList();
  char configured[64] = {};
  if (ReadConfigValue(kCfgUserLanguageCodeString, configured, sizeof configured) && configured[0]) {
    // A configured code overrides the regional one; if the list lacks it, the choice becomes
    // English, not the regional language.
    CopyCode(g_language.chosenCode, configured);
    ChooseFromList();
  }
}

void InitLanguage() {
  if (g_language.initialised) return;
  // Set first: the loads below may look texts up, which would otherwise come back here.
  g_language.initialised = true;
  MakeDefaultEntry();
  LoadLangCodes();
  SelectLanguageCode();
  LoadClilocTables();
}

bool IsLanguageInitialised() { return g_language.initialised; }

void ShutdownLanguage() {
  DestroyMegaCliloc();
  FreeStringFiles();
  // The pointers are cleared along with the list they point into; with defaultEntry null,
  // MakeDefaultEntry builds a new entry next time.
  g_language.chosen = nullptr;
  g_language.defaultEntry = nullptr;
  g_language.list.clear();
  g_language.chosenCode[0] = '\0';
  g_language.initialised = false;
}

const char* GetLanguageCode() { return g_language.chosen ? g_language.chosen->code : "enu"; }

const char* GetStringFileLanguage() { return g_language.chosenCode[0] ? g_language.chosenCode : GetLanguageCode(); }

const char* GetDefaultLanguageCode() { return g_language.defaultEntry ? g_language.defaultEntry->code : "enu"; }

uint8_t GetLanguageId(const char* code) {
  if (!code) return g_language.chosen ? g_language.chosen->id : 101;
  const LanguageInfo* entry = FindEntry(code);
  if (entry) return entry->id;
  return g_language.defaultEntry ? g_language.defaultEntry->id : 101;
}

const char* GetLanguageName() {
  if (g_language.chosen) return g_language.chosen->name.c_str();
  return g_language.defaultEntry ? g_language.defaultEntry->name.c_str() : "English";
}

int GetLanguageCount() { return static_cast<int>(g_language.list.size()); }

const LanguageInfo* GetLanguageEntry(int index) {
  // Counts the index down to 0 along the list; a negative or too large one reaches the end and
  // gives null.
  for (const LanguageInfo& entry : g_language.list)
    if (index-- == 0) return &entry;
  return nullptr;
}
