#include "settings/config_file.h"

#include <cctype>
#include <string>

#include "base/report.h"
#include "base/text_field.h"
#include "platform/files.h"
#include "platform/name_lookup.h"
#include "settings/account_login.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "settings/settings_files.h"

void ResetConfigValueState();

namespace {

constexpr const char* kGlobalConfig = "kz.cfg";
// Account, shard and character names become folder names no longer than this.
constexpr size_t kFolderNameSize = 64;

// The obscenity-filter step at the end of the first configuration read.
bool g_firstReadDone = false;
// Rotates through a host's addresses on every resolution.
size_t g_resolveCounter = 0;

bool IsKeyEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '='; }
bool IsValueEnd(char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsPasswordKey(int id) { return id == kCfgRememberAcctPW || id == kCfgAcctPassword || id == kCfgNumPassTries; }

// Keys a per-character or server-stored copy may not set: the account's secrets and login
// switches, and everything that reaches local paths, switches or servers.
bool IsExcludedFromCopies(int id) {
  switch (id) {
    case kCfgRememberAcctPW: case kCfgGlobalQueue: case kCfgAcctPassword: case kCfgNextLoginKey:
    case kCfgNumPassTries: case kCfgClientLogin: case kCfgFileManagerAddSearchPath:
    case kCfgJournalSaveFile: case kCfgCdRomDataPath: case kCfgEditServer:
      return true;
    default:
      return id >= kCfgTranslationServer && id <= kCfgTranslationServerSystranDocumentType;
  }
}

void ApplyLines(const std::string& text, bool asConfiguration, bool isCopy) {
  ForEachConfigLine(text, [&](std::string_view line, size_t, size_t) {
    ConfigLine parts = SplitConfigLine(line);
    int id = FindConfigKey(parts.key);
    if (id == kConfigKeyCount || parts.value.empty()) return;
    if (isCopy && IsExcludedFromCopies(id)) return;
    if (isCopy && id == kCfgFullScreen && !ServerConfigFiles::isEnabled()) return;
    ApplyConfigValue(id, parts.value, asConfiguration);
  });
}

// Where the key's last line starts and ends (its line ending included) in text.
struct LineSpan {
  size_t start = 0, end = 0;
  bool found = false;
};
LineSpan FindLastKeyLine(const std::string& text, int id) {
  LineSpan span;
  ForEachConfigLine(text, [&](std::string_view line, size_t start, size_t end) {
    if (FindConfigKey(SplitConfigLine(line).key) == id) span = {start, end, true};
  });
  return span;
}

// The value as the reader will take it back: up to its first tab, CR, LF or FF. A name or text with a
// line break in it must not add lines of its own to the file.
std::string KeyLine(int id, std::string_view value) {
  value = value.substr(0, value.find_first_of("\t\r\n\f"));
  return std::string(ConfigKeyName(id)) + "=" + std::string(value) + "\r\n";
}

using platform::FileReplace;

// A settings file that keeps a password (the remembered one, a character's, the filter's) is made
// readable by its owner alone when the client makes it; one the player already has keeps its mode.
platform::NewFileReaders ReadersOf(const std::string& text) {
  bool secret = false;
  ForEachConfigLine(text, [&](std::string_view line, size_t, size_t) {
    const ConfigLine parts = SplitConfigLine(line);
    const int id = FindConfigKey(parts.key);
    if ((id == kCfgAcctPassword || id == kCfgPassword || id == kCfgFilterPassword) && !parts.value.empty()) secret = true;
  });
  return secret ? platform::NewFileReaders::Owner : platform::NewFileReaders::Everyone;
}

// Replaces (or drops) the key's last line in the file at path.
FileReplace RewriteKeyLine(const std::string& path, const std::string& text, LineSpan span, int id,
                           std::string_view value, bool drop) {
  std::string updated = text.substr(0, span.start);
  if (!drop) updated += KeyLine(id, value);
  updated += text.substr(span.end);
  return WriteSettingsFile(path, updated, ReadersOf(updated));
}

FileReplace AppendKeyLine(const std::string& path, int id, std::string_view value) {
  std::string text;
  // A file that is there but cannot be read is left alone: rewriting it would keep only this line.
  if (!ReadSettingsFile(path, text) && platform::FileSizeOf(path) >= 0) return FileReplace::NotOpened;
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
  text += KeyLine(id, value);
  return WriteSettingsFile(path, text, ReadersOf(text));
}

// A file written again has room once more.
void NoteWritten(const std::string& path) { NoteRoomFound(path); }

// Each file a write fell short on (a full disk) is reported once until it is written again: every
// value a step writes would otherwise say the same.
void ReportNoRoom(const std::string& path, int id) {
  if (FirstNoRoomFor(path)) {
    ReportError("Could not rewrite %s, the disk is full: %s left unchanged\n", path.c_str(), ConfigKeyName(id));
  }
}

struct WriteTarget {
  std::string copyName;   // the per-character or common copy's name, empty without a context
  std::string copyPath;   // the copy's path when it exists
  std::string globalPath; // the global file's path when it exists
};

bool WriteValue(int id, std::string_view value, bool characterContext, const WriteTarget& target) {
  bool suppressPassword = IsPasswordKey(id) && (characterContext || !AccountLoginRemembersPassword());
  bool useCopy = !target.copyPath.empty();
  const std::string& path = useCopy ? target.copyPath : target.globalPath;
  std::string text;
  LineSpan span;
  if (!path.empty() && ReadSettingsFile(path, text)) span = FindLastKeyLine(text, id);

  if (span.found) {
    const FileReplace rewritten = RewriteKeyLine(path, text, span, id, value, suppressPassword);
    if (rewritten == FileReplace::Replaced) {
      NoteWritten(path);
      return true;
    }
    // The file stays whole and the game goes on: a full disk costs this value, not the session.
    if (rewritten == FileReplace::FellShort) {
      ReportNoRoom(path, id);
      return false;
    }
    if (useCopy) {
      ReportError("Could not rewrite %s: %s left unchanged\n", path.c_str(), ConfigKeyName(id));
      return false;
    }
    ReportFatal("Could not rewrite %s", path.c_str());
  }
  if (suppressPassword) return true;

  std::string appendPath;
  if (!target.copyName.empty()) {
    appendPath = useCopy ? target.copyPath : PathForNewSettingsFile(target.copyName);
    if (useCopy && !IsSettingsFileWritable(appendPath)) {
      ReportError("Could not write %s: %s left unchanged\n", appendPath.c_str(), ConfigKeyName(id));
      return false;
    }
  }
  if (appendPath.empty()) appendPath = target.globalPath.empty() ? PathForNewSettingsFile(kGlobalConfig) : target.globalPath;
  if (appendPath.empty()) return false;
  const FileReplace appended = AppendKeyLine(appendPath, id, value);
  if (appended == FileReplace::Replaced) {
    NoteWritten(appendPath);
    return true;
  }
  if (appended == FileReplace::FellShort) {
    ReportNoRoom(appendPath, id);
  } else {
    ReportError("Could not write %s: %s left unchanged\n", appendPath.c_str(), ConfigKeyName(id));
  }
  return false;
}

std::string LastValue(const std::string& path, int id) {
  std::string text, value;
  if (!ReadSettingsFile(path, text)) return value;
  ForEachConfigLine(text, [&](std::string_view line, size_t, size_t) {
    ConfigLine parts = SplitConfigLine(line);
    if (FindConfigKey(parts.key) == id) value = "=" + std::string(parts.value);
  });
  return value;  // "=" and the value when a line was found, empty otherwise
}

void RunFirstReadSteps() {
  if (g_firstReadDone) return;
  g_firstReadDone = true;
  if (g_optClientLogin == 0 || g_optClientLogin == 1) {
    g_optObscenityFilter = 0;
    WriteConfigValue(kCfgObscenityFilter, "off");
  }
}

}  // namespace

ConfigLine SplitConfigLine(std::string_view line) {
  size_t keyEnd = 0;
  while (keyEnd < line.size() && !IsKeyEnd(line[keyEnd])) ++keyEnd;
  ConfigLine parts{line.substr(0, keyEnd), {}};
  if (keyEnd >= line.size()) return parts;
  size_t valueStart = keyEnd + 1;
  size_t valueEnd = valueStart;
  while (valueEnd < line.size() && !IsValueEnd(line[valueEnd])) ++valueEnd;
  parts.value = line.substr(valueStart, valueEnd - valueStart);
  return parts;
}

bool HasCharacterContext() { return !g_chosenShardName.empty() && g_characterName[0] != '\0'; }

std::string PerCharacterSettingsName(const char* file) {
  if (!HasCharacterContext()) return {};
  std::string account = PathSafeName(g_accountName, kFolderNameSize);
  std::string shard = PathSafeName(g_chosenShardName, kFolderNameSize);
  std::string character = PathSafeName(g_characterName, kPathSafeNameSize);
  if (account.empty() || shard.empty() || character.empty()) return {};
  return "Desktop/" + account + "/" + shard + "/" + character + "/" + file;
}

std::string CharacterSettingsName(const char* file) {
  if (!HasCharacterContext()) return {};
  if (ServerConfigFiles::isEnabled()) return std::string("Desktop/common/") + file;
  return PerCharacterSettingsName(file);
}

bool ReadConfigFile(const char* name, bool asConfiguration) {
  std::string path;
  bool isCopy = false;
  if (asConfiguration) {
    if (ServerConfigFiles::isEnabled()) ResetConfigDefaults();
    std::string copyName = CharacterSettingsName(kGlobalConfig);
    if (!copyName.empty()) path = FindSettingsFile(copyName);
    isCopy = !path.empty();
    if (!isCopy) path = FindSettingsFile(kGlobalConfig);
  } else if (name) {
    path = FindSettingsFile(name);
  }
  std::string text;
  if (path.empty() || !ReadSettingsFile(path, text)) return false;
  ApplyLines(text, asConfiguration, isCopy);
  if (asConfiguration) RunFirstReadSteps();
  return true;
}

bool WriteConfigValue(int keyId, std::string_view value) {
  if (keyId < 0 || keyId >= kConfigKeyCount) return false;
  WriteTarget target;
  target.copyName = CharacterSettingsName(kGlobalConfig);
  if (!target.copyName.empty()) target.copyPath = FindSettingsFile(target.copyName);
  target.globalPath = FindSettingsFile(kGlobalConfig);
  return WriteValue(keyId, value, HasCharacterContext(), target);
}

bool WriteGlobalConfigValue(int keyId, std::string_view value) {
  if (keyId < 0 || keyId >= kConfigKeyCount) return false;
  WriteTarget target;
  target.globalPath = FindSettingsFile(kGlobalConfig);
  return WriteValue(keyId, value, false, target);
}

bool ReadConfigValue(int keyId, char* out, size_t outSize) {
  if (out && outSize) out[0] = '\0';
  if (keyId < 0 || keyId >= kConfigKeyCount) return false;
  std::string found;
  std::string copyName = PerCharacterSettingsName(kGlobalConfig);
  std::string copyPath = copyName.empty() ? std::string() : FindSettingsFile(copyName);
  if (!copyPath.empty()) found = LastValue(copyPath, keyId);
  if (copyPath.empty()) {
    std::string globalPath = FindSettingsFile(kGlobalConfig);
    if (!globalPath.empty()) found = LastValue(globalPath, keyId);
  }
  if (found.empty()) return false;
  std::string_view value = std::string_view(found).substr(1);
  CopyToField(out, outSize, value.substr(0, value.find(' ')));
  return true;
}

void ResetConfigReaderState() {
  g_firstReadDone = false;
  g_resolveCounter = 0;
  ResetConfigValueState();
}

std::string EncodePassword(std::string_view text) {
  std::string encoded(text);
  for (char& c : encoded) {
    int value = static_cast<unsigned char>(c) + 13;
    if (value >= 128) value -= 95;
    c = static_cast<char>(value);
  }
  return encoded;
}

std::string DecodePassword(std::string_view text) {
  std::string decoded(text);
  for (char& c : decoded) {
    int value = static_cast<unsigned char>(c) - 13;
    if (value < 32) value += 95;
    c = static_cast<char>(value);
  }
  return decoded;
}

bool IsAddressWithPort(std::string_view text) {
  size_t i = 0;
  auto digits = [&](size_t least, size_t most) {
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < most) ++i;
    return i - start >= least && (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])));
  };
  for (int group = 0; group < 4; ++group) {
    if (!digits(1, 3)) return false;
    char separator = group < 3 ? '.' : ',';
    if (i >= text.size() || text[i] != separator) return false;
    ++i;
  }
  return digits(4, 5) && i == text.size();
}

void ResolveServerAddress(std::string_view text, uint8_t octets[4], uint16_t& port) {
  size_t comma = text.find(',');
  std::string host(text.substr(0, comma));
  std::vector<uint32_t> addresses = platform::LookUpHostAddresses(host);
  if (addresses.empty()) return;
  uint32_t address = addresses[g_resolveCounter++ % addresses.size()];
  for (int i = 0; i < 4; ++i) octets[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
  int number = 0;
  if (comma != std::string_view::npos) {
    for (size_t i = comma + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      number = number * 10 + (text[i] - '0');
      if (number > 0xFFFF) break;
    }
  }
  port = static_cast<uint16_t>(number);
}
