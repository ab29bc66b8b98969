// The language string files: small IFF files of numbered strings with optional colours, fonts,
// screen positions, time ranges and key lists, one file per window or feature and language
// ("chat.enu", "language\intro.deu"). A file missing in the asked language is taken in the chosen
// language, then in English.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/strings.h"

class StringFile {
 public:
  // Longest INFO text kept (language code, internal name).
  static constexpr size_t kInfoTextMax = 511;
  // Most keys one key-list entry may hold.
  static constexpr int32_t kMaxKeys = 1000;

  struct KeyList {
    int32_t index;
    std::vector<int32_t> keys;
  };

  // Reads the file (fall-backs included) and parses it; false when no version can be read or it
  // holds no string-file header.
  bool load(const char* name, const char* languageCode, const char* internalName);
  // Parses a file held in memory; false without the DATA, LANG and INFO blocks.
  bool parse(const uint8_t* data, size_t size);

  // Without key lists string i (empty for one the TEXT chunk did not hold), else the string of the
  // first key-list entry listing i; null when there is none.
  const WideString* getString(int32_t i) const;
  int32_t count() const { return m_count; }
  // The first string whose time range holds the value; null and index -1 when none or no TIME.
  const WideString* findInRange(int32_t value, int32_t& index) const;

  bool isLoaded() const { return m_loaded; }
  const std::string& name() const { return m_name; }
  const char* infoCode() const { return m_infoCode; }
  const char* internalName() const { return m_internalName; }
  int32_t charSize() const { return m_charSize; }
  // The optional arrays: null when the file had no such chunk; they hold what the chunk held, at
  // most count() entries.
  const std::vector<int32_t>* colours() const { return m_hasColours ? &m_colours : nullptr; }
  const std::vector<int32_t>* fonts() const { return m_hasFonts ? &m_fonts : nullptr; }
  const std::vector<int32_t>* xs() const { return m_hasPositions ? &m_xs : nullptr; }
  const std::vector<int32_t>* ys() const { return m_hasPositions ? &m_ys : nullptr; }
  const std::vector<int32_t>* startTimes() const { return m_hasTimes ? &m_startTimes : nullptr; }
  const std::vector<int32_t>* endTimes() const { return m_hasTimes ? &m_endTimes : nullptr; }
  const std::vector<KeyList>* keyLists() const { return m_hasKeys ? &m_keyLists : nullptr; }

 private:
  const WideString* stringAt(int32_t i) const;

  bool m_loaded = false;
  std::string m_name;
  char m_infoCode[kInfoTextMax + 1] = {};
  char m_internalName[kInfoTextMax + 1] = {};
  int32_t m_charSize = 0;
  int32_t m_unused1 = 0;
  int32_t m_unused2 = 0;
  int32_t m_count = 0;
  std::vector<WideString> m_strings;
  bool m_hasColours = false, m_hasFonts = false, m_hasPositions = false, m_hasTimes = false, m_hasKeys = false;
  std::vector<int32_t> m_colours, m_fonts, m_xs, m_ys, m_startTimes, m_endTimes;
  std::vector<KeyList> m_keyLists;
};

// A loaded file that matches (asked code, then the chosen code, then English), else a newly loaded
// one, else null. Files stay loaded until the language tables are freed.
StringFile* GetStringFile(const char* name, const char* languageCode, const char* internalName);
StringFile* FindStringFile(const char* name, const char* languageCode, const char* internalName);
// Frees every loaded string file.
void FreeStringFiles();
int GetLoadedStringFileCount();
