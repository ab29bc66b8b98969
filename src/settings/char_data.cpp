/*
 * Turns the hues of the character slots into a small binary file and back. Loading sets defaults,
 * parses the character's own file or else the shared one, then copies one slot's hues to the
 * current pair. Saving writes the slot arrays, not that pair, and tries the character's own file
 * before the shared one.
 */
#include "settings/char_data.h"

#include <cstdio>
#include <cstring>

#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/settings_files.h"

namespace {

constexpr const char* kCharDataFile = "chardata.mul";
constexpr char kHeader[] = " ver 1\n";
constexpr size_t kHeaderSize = sizeof kHeader - 1;  // 7
constexpr size_t kOldFormSize = 20;                 // five speech hues, five emote hues, no header
constexpr int kOldFormSlots = 5;

// Low byte first; the uint8_t casts stop bytes from 0x80 up sign-extending: B2 02 gives 0x02B2,
// 690. The caller must have checked the size.
uint16_t ReadU16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

void PutU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// The per-character name (path-safe components) when a character is chosen, else empty.
std::string CharacterFileName() { return CharacterSettingsName(kCharDataFile); }

}  // namespace

bool ParseCharData(const std::string& bytes) {
  // The old form has no header, so its exact size alone identifies it; slots past the fifth keep
  // what they held.
  if (bytes.size() == kOldFormSize) {
    for (int slot = 0; slot < kOldFormSlots; ++slot) {
      g_slotSpeechHues[slot] = ReadU16(bytes, 2 * slot);
      g_slotEmoteHues[slot] = ReadU16(bytes, 2 * (kOldFormSlots + slot));
    }
    return true;
  }
  // Two hues of two bytes for each slot; bytes beyond them are ignored. Both checks come before
  // the first store, so a rejected file changes no slot.
  if (bytes.size() < kHeaderSize + 4 * kCharacterSlots) return false;
  // The extra zero byte ends the text for sscanf.
  char header[kHeaderSize + 1] = {};
  std::memcpy(header, bytes.data(), kHeaderSize);
  long version = 0;
  if (std::sscanf(header, " ver %ld", &version) != 1 || version != 1) return false;
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    g_slotSpeechHues[slot] = ReadU16(bytes, kHeaderSize + 2 * slot);
    g_slotEmoteHues[slot] = ReadU16(bytes, kHeaderSize + 2 * (kCharacterSlots + slot));
  }
  return true;
}

std::string FormatCharData() {
  std::string out(kHeader, kHeaderSize);
  for (uint16_t hue : g_slotSpeechHues) PutU16(out, hue);
  for (uint16_t hue : g_slotEmoteHues) PutU16(out, hue);
  return out;
}

void LoadCharData() {
  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    g_slotSpeechHues[slot] = kDefaultSlotSpeechHue;
    g_slotEmoteHues[slot] = kDefaultSlotEmoteHue;
  }
  std::string name = CharacterFileName();
  std::string path = name.empty() ? std::string() : FindSettingsFile(name);
  // The shared file is looked for only when no own file is found, not when reading or parsing that
  // one fails.
  if (path.empty()) path = FindSettingsFile(kCharDataFile);
  std::string bytes;
  if (!path.empty() && ReadSettingsFile(path, bytes)) ParseCharData(bytes);
  // A slot number out of range falls back to slot 0, keeping the array reads in bounds.
  const int slot = g_defaultCharSlot >= 0 && g_defaultCharSlot < kCharacterSlots ? g_defaultCharSlot : 0;
  g_speechHue = g_slotSpeechHues[slot];
  g_emoteHue = g_slotEmoteHues[slot];
}

bool SaveCharData() {
  const std::string bytes = FormatCharData();
  std::string name = CharacterFileName();
  if (!name.empty()) {
    std::string path = FindSettingsFile(name);
    if (path.empty()) path = PathForNewSettingsFile(name);
    if (!path.empty() && ReplaceSettingsFile(path, bytes)) return true;
  }
  std::string path = FindSettingsFile(kCharDataFile);
  if (path.empty()) path = PathForNewSettingsFile(kCharDataFile);
  return !path.empty() && ReplaceSettingsFile(path, bytes);
}
