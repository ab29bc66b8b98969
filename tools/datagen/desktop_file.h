// The window layout file of a character ("desktop.kzs", and its default form "desktop.nwb"): the
// player's serial, then records of a type byte and their fields, little-endian. The writer has one
// call per record type, so tests can lay out any layout, the legacy types included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

class DesktopFileWriter {
 public:
  explicit DesktopFileWriter(uint32_t playerSerial);

  DesktopFileWriter& paperdoll(int32_t x, int32_t y, uint8_t min);                              // 0
  DesktopFileWriter& status(int32_t x, int32_t y, uint8_t min);                                 // 1
  DesktopFileWriter& journal(int32_t x, int32_t y, uint8_t min, uint16_t w, uint16_t h);        // 2
  DesktopFileWriter& container(int32_t x, int32_t y, uint32_t serial, uint8_t min);             // 3
  DesktopFileWriter& skills(int32_t x, int32_t y, uint8_t min, uint16_t w, uint16_t h);         // 4
  DesktopFileWriter& spellbook(int32_t x, int32_t y, uint8_t min, uint8_t page, uint32_t serial);  // 5
  DesktopFileWriter& options(int32_t x, int32_t y, uint8_t min);                                // 6
  DesktopFileWriter& fightingStyle(int32_t x, int32_t y, uint8_t min);                          // 7
  DesktopFileWriter& oldSpellIcon(int32_t x, int32_t y, uint8_t spell);                         // 8
  DesktopFileWriter& popupHelp(int32_t x, int32_t y);                                           // 9
  // x, y, width, height, two layout values, min, open.
  DesktopFileWriter& chat(const int32_t values[8]);                                             // 10
  // game-area x, y, window x, y, width, height.
  DesktopFileWriter& oldWindow(const int32_t values[6]);                                        // 11
  // x, y, width, height, min, open: 12 GM chat, 13 web browser, 14 messenger.
  DesktopFileWriter& keptWindow(uint8_t type, const int32_t values[6]);                         // 12-14
  // art5010: 1 reopens the radar on art 5010 (the data set's small one), 0 on art 5011.
  DesktopFileWriter& radar(int32_t x, int32_t y, uint8_t art5010);                              // 15
  DesktopFileWriter& window(const int32_t values[6], uint8_t maximized);                        // 16
  DesktopFileWriter& sizedContainer(int32_t x, int32_t y, uint32_t serial, uint8_t min, uint16_t w,
                                    uint16_t h);                                                // 17
  DesktopFileWriter& end();                                                                     // 18
  DesktopFileWriter& skipped();                                                                 // 19: 24 bytes
  DesktopFileWriter& skillIcon(int32_t x, int32_t y, uint8_t skill);                            // 20
  DesktopFileWriter& abilityIcon(int32_t x, int32_t y, uint8_t ability);                        // 21
  DesktopFileWriter& combatBook(int32_t x, int32_t y, uint8_t min, uint8_t page);               // 22
  DesktopFileWriter& itemProps(int32_t x, int32_t y);                                           // 23
  DesktopFileWriter& spellIcon(int32_t x, int32_t y, uint32_t spell);                           // 24
  // Any type byte with raw bytes after it (unknown types, records cut short).
  DesktopFileWriter& raw(uint8_t type, const std::vector<uint8_t>& fields);

  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  std::string text() const { return std::string(m_bytes.begin(), m_bytes.end()); }

 private:
  void xy(uint8_t type, int32_t x, int32_t y);
  void i32(int32_t value);
  std::vector<uint8_t> m_bytes;
};

// "desktop.nwb", the layout of a new character: the small radar, the player's paperdoll and status
// window, and the journal (minimized).
bool WriteDefaultDesktopFile(const std::string& folder);

}  // namespace datagen
