// The settings file "kz.cfg" and its copies: reading every known line into the variable that owns
// it, writing single values back in place, and the per-character copy that takes precedence once a
// character is chosen. The login server file ("login.cfg") is read by the same reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/config_keys.h"

// Longest line the reader takes; the rest of a longer line is skipped.
constexpr size_t kConfigLineMax = 256;

// One line of a settings file split as the reader sees it.
struct ConfigLine {
  std::string_view key;
  std::string_view value;  // from the character after the key's end to the next tab, CR, LF or FF
};
ConfigLine SplitConfigLine(std::string_view line);
// Cuts text into lines (ended by CR, LF, CR LF or LF CR); each line is cut to kConfigLineMax.
// Calls onLine(line, start, end) where [start, end) covers the line and its ending in text.
template <typename F>
void ForEachConfigLine(std::string_view text, F onLine);

// Reads a settings file and applies every known line. With asConfiguration the name is ignored and
// the per-character (or common) copy is read when there is a character, else the global "kz.cfg".
bool ReadConfigFile(const char* name, bool asConfiguration);
// Parses value by the key's rule into its variable; LoginServer lines only when !fromConfiguration.
void ApplyConfigValue(int keyId, std::string_view value, bool fromConfiguration);
// Replaces the key's last line (or appends one) in the copy in use, else the global "kz.cfg".
// False, with every file unchanged, when the file cannot be rewritten.
bool WriteConfigValue(int keyId, std::string_view value);
// The same on the global "kz.cfg" only.
bool WriteGlobalConfigValue(int keyId, std::string_view value);
// The value of the key's last line, cut at the first blank and to fit out; false when absent.
bool ReadConfigValue(int keyId, char* out, size_t outSize);

// True when shard and character names are set (a character context, whether or not a copy exists).
bool HasCharacterContext();
// "Desktop/<account>/<shard>/<character>/<file>" with every name made path-safe, or
// "Desktop/common/<file>" while server-stored settings are in use; empty without a context or
// when a name has nothing path-safe in it.
std::string CharacterSettingsName(const char* file);
// The same per-character name, never the common one.
std::string PerCharacterSettingsName(const char* file);

// Passwords are stored shifted so they are not plain text in the file.
std::string EncodePassword(std::string_view text);
std::string DecodePassword(std::string_view text);
// '#rrggbb', a decimal 0xRRGGBB or a negative decimal (taken as is) to a 555 colour.

// Four groups of 1 to 3 digits separated by '.', then ',' and a port of 4 or 5 digits.
bool IsAddressWithPort(std::string_view text);
// "host" or "host,port": each call takes the next of the host's addresses. Unresolved: unchanged.
void ResolveServerAddress(std::string_view text, uint8_t octets[4], uint16_t& port);

// Forgets that the once-per-run steps ran (for tests and a fresh start).
void ResetConfigReaderState();

template <typename F>
void ForEachConfigLine(std::string_view text, F onLine) {
  size_t position = 0;
  while (position < text.size()) {
    size_t start = position;
    size_t end = text.find_first_of("\r\n", position);
    if (end == std::string_view::npos) end = text.size();
    size_t next = end;
    if (next < text.size()) {
      char first = text[next++];
      if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != first) ++next;
    }
    std::string_view line = text.substr(start, end - start);
    if (line.size() > kConfigLineMax) line = line.substr(0, kConfigLineMax);
    onLine(line, start, next);
    position = next;
  }
}
