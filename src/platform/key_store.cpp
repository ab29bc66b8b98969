/*
 * Keeps typed settings as a list in memory, filled from a text file on construction and written
 * out again only by save, so a change not followed by save is lost with the object. Lookups scan
 * the list in file order, and a getter answers only when the entry has the type it asks for.
 * Numbers are held as decimal text, the form they take in the file.
 */
#include "platform/key_store.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"

namespace platform {

namespace {

bool SameNoCase(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// Tabs and line ends cannot be stored: they would split the entry.
bool Storable(const std::string& text) { return text.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

KeyStore::KeyStore(std::string path) : m_path(std::move(path)) {
  std::ifstream in(m_path);
  std::string line;
  while (std::getline(in, line)) {
    // A file with CR LF line ends would otherwise leave a CR at the end of each value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t a = line.find('\t');
    size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    // The type is one character, so the third tab stands two past the second: key K, name N, type
    // s and value V put the tabs at 1, 3 and 5. The value is the rest of the line.
    if (c == std::string::npos || c != b + 2) continue;
    char type = line[b + 1];
    // A skipped line never enters the list, so the next save drops it from the file.
    if (type != 's' && type != 'n') continue;
    m_entries.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), type, line.substr(c + 1)});
  }
}

const KeyStore::Entry* KeyStore::find(const std::string& key, const std::string& name) const {
  // Where a file repeats a key and name, the first entry wins, here as in set.
  for (const Entry& entry : m_entries)
    if (SameNoCase(entry.key, key) && SameNoCase(entry.name, name)) return &entry;
  return nullptr;
}

std::optional<std::string> KeyStore::getString(const std::string& key, const std::string& name) const {
  const Entry* entry = find(key, name);
  if (!entry || entry->type != 's') return std::nullopt;
  return entry->value;
}

std::optional<uint32_t> KeyStore::getNumber(const std::string& key, const std::string& name) const {
  const Entry* entry = find(key, name);
  if (!entry || entry->type != 'n') return std::nullopt;
  char* end = nullptr;
  unsigned long value = std::strtoul(entry->value.c_str(), &end, 10);
  // Refuses text without digits, where end never moves, and trailing characters, as in "12x".
  if (end == entry->value.c_str() || *end) return std::nullopt;
  return static_cast<uint32_t>(value);
}

void KeyStore::set(const std::string& key, const std::string& name, char type, const std::string& value) {
  if (!Storable(key) || !Storable(name) || !Storable(value)) return;
  for (Entry& entry : m_entries) {
    if (SameNoCase(entry.key, key) && SameNoCase(entry.name, name)) {
      // The entry keeps its place and spelling, but its type may change.
      entry.type = type;
      entry.value = value;
      return;
    }
  }
  m_entries.push_back({key, name, type, value});
}

bool KeyStore::hasKey(const std::string& key) const {
  std::string below = key;
  // The separator keeps "Soft" from matching "Software" while "Soft\Game" still counts as below
  // it.
  if (below.empty() || below.back() != '\\') below += '\\';
  for (const Entry& entry : m_entries) {
    if (SameNoCase(entry.key, key)) return true;
    if (entry.key.size() >= below.size() && ::strncasecmp(entry.key.c_str(), below.c_str(), below.size()) == 0)
      return true;
  }
  return false;
}

void KeyStore::setString(const std::string& key, const std::string& name, const std::string& value) {
  set(key, name, 's', value);
}

void KeyStore::setNumber(const std::string& key, const std::string& name, uint32_t value) {
  set(key, name, 'n', std::to_string(value));
}

bool KeyStore::save() const {
  std::string text;
  for (const Entry& entry : m_entries)
    text += entry.key + '\t' + entry.name + '\t' + entry.type + '\t' + entry.value + '\n';
  // Whole or not at all: a full disk keeps the store as it was rather than an empty or cut one. A
  // store the client makes is its owner's alone: installations keep secrets in such stores.
  return ReplaceFileWhole(m_path, text, NewFileReaders::Owner) == FileReplace::Replaced;
}

std::string KeyStorePathIn(const std::string& folder) { return folder + "keystore.txt"; }

}  // namespace platform
