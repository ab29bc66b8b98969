/*
 * Loads named text files per language, keeps them for reuse and answers lookups in them.
 * GetStringFile first searches the loaded files, then the record of failed searches, and only then
 * the disk; a file that parses joins the front of the list, which owns it. Parsing takes the entry
 * count and character size from the INFO chunk, then fills parallel arrays from whichever other
 * chunks are present. Lookups go by position, by key or by time range, and end in the same bounds
 * check.
 */
#include "l10n/string_file.h"

#include <cctype>
#include <forward_list>
#include <memory>
#include <set>
#include <string>

#include "base/file_manager.h"
#include "l10n/iff_reader.h"
#include "l10n/language.h"

namespace {

const uint32_t kInfo = IffTag("INFO");
const uint32_t kText = IffTag("TEXT");
const uint32_t kColr = IffTag("COLR");
const uint32_t kFont = IffTag("FONT");
const uint32_t kPosn = IffTag("POSN");
const uint32_t kTime = IffTag("TIME");
const uint32_t kTkey = IffTag("TKEY");

// Newest first, as the lookups expect.
std::forward_list<std::unique_ptr<StringFile>> g_stringFiles;
// The string files looked for and not found, each by its name and the language codes it was looked
// for in: a search lists the data folders, and a window asks for its texts at every opening.
std::set<std::string> g_missingStringFiles;

// Holds the current language codes too, so a change of language makes a new key and a new search.
// Lower case matches the lookups, which ignore case, and the line break after each part keeps
// "ab", "c" apart from "a", "bc".
std::string MissingKey(const char* name, const char* languageCode, const char* internalName) {
  std::string key;
  for (const char* part : {name, languageCode ? languageCode : "", GetStringFileLanguage(), GetDefaultLanguageCode(),
                           internalName ? internalName : ""}) {
    for (const char* c = part; c != nullptr && *c != 0; ++c) key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    key += '\n';
  }
  return key;
}

int32_t ReadLE32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Entries of entrySize bytes the chunk holds, at most count.
size_t EntriesHeld(const IffReader& reader, size_t entrySize, int32_t count) {
  // count must not be negative, since the cast would turn it into a huge limit; parse clamps it to
  // 0 or more.
  size_t held = reader.remaining() / entrySize;
  return held < static_cast<size_t>(count) ? held : static_cast<size_t>(count);
}

// Reads count values (each `columns` i32 wide) into the columns' arrays.
void ReadColumns(IffReader& reader, int32_t count, std::vector<int32_t>* a, std::vector<int32_t>* b,
                 std::vector<int32_t>* c) {
  // Values lie row by row: with three columns each row takes 12 bytes, so 30 bytes left hold 2
  // whole rows and the last 6 are ignored.
  size_t columns = c ? 3 : (b ? 2 : 1);
  size_t n = EntriesHeld(reader, 4 * columns, count);
  const uint8_t* p = reader.position();
  a->resize(n);
  if (b) b->resize(n);
  if (c) c->resize(n);
  for (size_t i = 0; i < n; ++i, p += 4 * columns) {
    (*a)[i] = ReadLE32(p);
    if (b) (*b)[i] = ReadLE32(p + 4);
    if (c) (*c)[i] = ReadLE32(p + 8);
  }
}

void ReadTexts(IffReader& reader, int32_t count, int32_t charSize, std::vector<WideString>& strings) {
  strings.clear();
  if (charSize != 1 && charSize != 2) return;
  const uint8_t* p = reader.position();
  size_t size = reader.remaining();
  size_t at = 0;
  std::vector<char16_t> text;
  while (static_cast<int32_t>(strings.size()) < count && at < size) {
    text.clear();
    if (charSize == 1) {
      while (at < size && p[at] != 0) text.push_back(static_cast<char16_t>(p[at++]));
      // Steps over the terminator; for a text cut off by the chunk's end this passes size, and the
      // outer test stops.
      ++at;
    } else {
      while (at + 1 < size && (p[at] | p[at + 1]) != 0) {
        text.push_back(static_cast<char16_t>(p[at] | (p[at + 1] << 8)));
        at += 2;
      }
      at += 2;
    }
    text.push_back(0);
    strings.emplace_back(text.data());
  }
}

void ReadKeyLists(IffReader& reader, int32_t count, std::vector<StringFile::KeyList>& lists) {
  const uint8_t* p = reader.position();
  size_t size = reader.remaining();
  size_t at = 0;
  for (int32_t entry = 0; entry < count; ++entry) {
    if (size - at < 8) break;
    int32_t index = ReadLE32(p + at);
    int32_t keys = ReadLE32(p + at + 4);
    at += 8;
    // Without a usable key count the start of the next entry is unknown, so reading stops and
    // keeps the lists before it.
    if (keys < 0 || keys > StringFile::kMaxKeys || static_cast<size_t>(keys) * 4 > size - at) break;
    StringFile::KeyList list{index, std::vector<int32_t>(static_cast<size_t>(keys))};
    for (int32_t k = 0; k < keys; ++k, at += 4) list.keys[static_cast<size_t>(k)] = ReadLE32(p + at);
    lists.push_back(std::move(list));
  }
}

bool SameNoCase(const char* a, const char* b, int n = -1) { return CompareBytesNoCase(a ? a : "", b ? b : "", n) == 0; }

StringFile* FindWithCode(const char* name, const char* code, const char* internalName) {
  for (const std::unique_ptr<StringFile>& file : g_stringFiles) {
    // The code compared is the one inside the file's INFO chunk, not the file name's ending, and
    // only its first three characters count.
    if (SameNoCase(file->name().c_str(), name) && SameNoCase(file->infoCode(), code, 3) &&
        SameNoCase(file->internalName(), internalName))
      return file.get();
  }
  return nullptr;
}

}  // namespace

bool StringFile::parse(const uint8_t* data, size_t size) {
  IffReader reader(data, size);
  // INFO has to come first: its count and character size decide how the later chunks are read.
  if (!reader.enterForm(kDataForm) || !reader.enterForm(kLangForm) || !reader.enterChunk(kInfo)) return false;
  reader.readString(m_infoCode, sizeof m_infoCode);
  m_charSize = reader.readInt32();
  m_unused1 = reader.readInt32();
  reader.readString(m_internalName, sizeof m_internalName);
  m_unused2 = reader.readInt32();
  int32_t count = reader.readInt32();
  m_count = count > 0 ? count : 0;
  reader.exitChunk(kInfo);

  while (!reader.atEnd()) {
    uint32_t tag = reader.peekTag();
    // Entering any tag, known or not, lets exitChunk below step over chunks that have no branch
    // here.
    if (!reader.enterChunk(tag)) break;
    if (tag == kText) {
      ReadTexts(reader, m_count, m_charSize, m_strings);
    } else if (tag == kColr) {
      std::vector<int32_t> red, green, blue;
      ReadColumns(reader, m_count, &red, &green, &blue);
      m_colours.resize(red.size());
      // Packs each row as 0xRRGGBB: 255, 128, 0 gives 0xFF8000.
      for (size_t i = 0; i < red.size(); ++i)
        m_colours[i] = static_cast<int32_t>((static_cast<uint32_t>(red[i]) << 16) +
                                            (static_cast<uint32_t>(green[i]) << 8) + static_cast<uint32_t>(blue[i]));
      m_hasColours = true;
    } else if (tag == kFont) {
      ReadColumns(reader, m_count, &m_fonts, nullptr, nullptr);
      m_hasFonts = true;
    } else if (tag == kPosn) {
      ReadColumns(reader, m_count, &m_xs, &m_ys, nullptr);
      m_hasPositions = true;
    } else if (tag == kTime) {
      ReadColumns(reader, m_count, &m_startTimes, &m_endTimes, nullptr);
      m_hasTimes = true;
    } else if (tag == kTkey) {
      m_keyLists.clear();
      ReadKeyLists(reader, m_count, m_keyLists);
      m_hasKeys = true;
    }
    reader.exitChunk(tag);
  }
  m_loaded = true;
  return true;
}

bool StringFile::load(const char* name, const char* languageCode, const char* internalName) {
  if (!name) return false;
  // Each code is tried without a folder and then under language before the next code has its turn,
  // so up to six names are tried.
  const char* codes[3] = {languageCode ? languageCode : "", GetStringFileLanguage(), GetDefaultLanguageCode()};
  for (const char* code : codes) {
    for (const char* folder : {"", "language\\"}) {
      std::string fileName = std::string(folder) + name + "." + code;
      char* buffer = nullptr;
      int32_t size = FileManager::readWholeFile(fileName.c_str(), &buffer);
      std::unique_ptr<char[]> owned(buffer);
      if (size <= 0) continue;
      m_name = name;
      // A file that is there but is no string file stops the search, as a found file does.
      return parse(reinterpret_cast<const uint8_t*>(owned.get()), static_cast<size_t>(size));
    }
  }
  (void)internalName;
  return false;
}

const WideString* StringFile::stringAt(int32_t i) const {
  static const WideString kEmpty(u"");
  if (i < 0 || i >= m_count) return nullptr;
  // An index within the count but without a stored text gives a shared empty string, so null only
  // means an index out of range.
  return static_cast<size_t>(i) < m_strings.size() ? &m_strings[static_cast<size_t>(i)] : &kEmpty;
}

const WideString* StringFile::getString(int32_t i) const {
  if (!m_hasKeys) return stringAt(i);
  // With key lists present, i is a key, not a position: a list with index 4 and keys 10 and 11
  // makes both keys give text 4.
  for (const KeyList& list : m_keyLists) {
    for (int32_t key : list.keys)
      if (key == i) return stringAt(list.index);
  }
  return nullptr;
}

const WideString* StringFile::findInRange(int32_t value, int32_t& index) const {
  index = -1;
  if (!m_hasTimes) return nullptr;
  for (size_t i = 0; i < m_startTimes.size(); ++i) {
    // Both ends belong to the range, so 100 to 200 holds 200, and the first match in file order
    // wins. The two arrays have equal length because ReadColumns fills them together.
    if (m_startTimes[i] <= value && value <= m_endTimes[i]) {
      index = static_cast<int32_t>(i);
      return stringAt(index);
    }
  }
  return nullptr;
}

StringFile* FindStringFile(const char* name, const char* languageCode, const char* internalName) {
  for (const char* code : {languageCode ? languageCode : "", GetStringFileLanguage(), GetDefaultLanguageCode()}) {
    if (StringFile* file = FindWithCode(name, code, internalName)) return file;
  }
  return nullptr;
}

StringFile* GetStringFile(const char* name, const char* languageCode, const char* internalName) {
  if (StringFile* file = FindStringFile(name, languageCode, internalName)) return file;
  std::string missing = MissingKey(name, languageCode, internalName);
  if (g_missingStringFiles.count(missing) != 0) return nullptr;
  auto file = std::make_unique<StringFile>();
  if (!file->load(name, languageCode, internalName)) {
    g_missingStringFiles.insert(std::move(missing));
    return nullptr;
  }
  g_stringFiles.push_front(std::move(file));
  // The list keeps ownership; the pointer stays good while more files are added, until
  // FreeStringFiles.
  return g_stringFiles.front().get();
}

void FreeStringFiles() {
  g_stringFiles.clear();
  // Forgetting the misses as well lets files that have appeared since be found.
  g_missingStringFiles.clear();
}

int GetLoadedStringFileCount() {
  int count = 0;
  for (const auto& file : g_stringFiles) count += file ? 1 : 0;
  return count;
}
