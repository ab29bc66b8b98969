#include "datagen/desktop_file.h"

#include "datagen/dataset.h"

namespace datagen {

DesktopFileWriter::DesktopFileWriter(uint32_t playerSerial) { PutU32(m_bytes, playerSerial); }

void DesktopFileWriter::i32(int32_t value) { PutU32(m_bytes, static_cast<uint32_t>(value)); }

void DesktopFileWriter::xy(uint8_t type, int32_t x, int32_t y) {
  PutU8(m_bytes, type);
  i32(x);
  i32(y);
}

DesktopFileWriter& DesktopFileWriter::paperdoll(int32_t x, int32_t y, uint8_t min) {
  xy(0, x, y);
  PutU8(m_bytes, min);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::status(int32_t x, int32_t y, uint8_t min) {
  xy(1, x, y);
  PutU8(m_bytes, min);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::journal(int32_t x, int32_t y, uint8_t min, uint16_t w, uint16_t h) {
  xy(2, x, y);
  PutU8(m_bytes, min);
  PutU16(m_bytes, w);
  PutU16(m_bytes, h);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::container(int32_t x, int32_t y, uint32_t serial, uint8_t min) {
  xy(3, x, y);
  PutU32(m_bytes, serial);
  PutU8(m_bytes, min);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::skills(int32_t x, int32_t y, uint8_t min, uint16_t w, uint16_t h) {
  xy(4, x, y);
  PutU8(m_bytes, min);
  PutU16(m_bytes, w);
  PutU16(m_bytes, h);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::spellbook(int32_t x, int32_t y, uint8_t min, uint8_t page, uint32_t serial) {
  xy(5, x, y);
  PutU8(m_bytes, min);
  PutU8(m_bytes, page);
  PutU32(m_bytes, serial);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::options(int32_t x, int32_t y, uint8_t min) {
  xy(6, x, y);
  PutU8(m_bytes, min);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::fightingStyle(int32_t x, int32_t y, uint8_t min) {
  xy(7, x, y);
  PutU8(m_bytes, min);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::oldSpellIcon(int32_t x, int32_t y, uint8_t spell) {
  xy(8, x, y);
  PutU8(m_bytes, spell);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::popupHelp(int32_t x, int32_t y) {
  xy(9, x, y);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::chat(const int32_t values[8]) {
  PutU8(m_bytes, 10);
  for (int i = 0; i < 8; ++i) i32(values[i]);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::oldWindow(const int32_t values[6]) {
  PutU8(m_bytes, 11);
  for (int i = 0; i < 6; ++i) i32(values[i]);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::keptWindow(uint8_t type, const int32_t values[6]) {
  PutU8(m_bytes, type);
  for (int i = 0; i < 6; ++i) i32(values[i]);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::radar(int32_t x, int32_t y, uint8_t art5010) {
  xy(15, x, y);
  PutU8(m_bytes, art5010);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::window(const int32_t values[6], uint8_t maximized) {
  PutU8(m_bytes, 16);
  for (int i = 0; i < 6; ++i) i32(values[i]);
  PutU8(m_bytes, maximized);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::sizedContainer(int32_t x, int32_t y, uint32_t serial, uint8_t min, uint16_t w,
                                                     uint16_t h) {
  xy(17, x, y);
  PutU32(m_bytes, serial);
  PutU8(m_bytes, min);
  PutU16(m_bytes, w);
  PutU16(m_bytes, h);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::end() {
  PutU8(m_bytes, 18);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::skipped() {
  PutU8(m_bytes, 19);
  m_bytes.insert(m_bytes.end(), 24, 0xEE);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::skillIcon(int32_t x, int32_t y, uint8_t skill) {
  xy(20, x, y);
  PutU8(m_bytes, skill);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::abilityIcon(int32_t x, int32_t y, uint8_t ability) {
  xy(21, x, y);
  PutU8(m_bytes, ability);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::combatBook(int32_t x, int32_t y, uint8_t min, uint8_t page) {
  xy(22, x, y);
  PutU8(m_bytes, min);
  PutU8(m_bytes, page);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::itemProps(int32_t x, int32_t y) {
  xy(23, x, y);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::spellIcon(int32_t x, int32_t y, uint32_t spell) {
  xy(24, x, y);
  PutU32(m_bytes, spell);
  return *this;
}
DesktopFileWriter& DesktopFileWriter::raw(uint8_t type, const std::vector<uint8_t>& fields) {
  PutU8(m_bytes, type);
  m_bytes.insert(m_bytes.end(), fields.begin(), fields.end());
  return *this;
}

bool WriteDefaultDesktopFile(const std::string& folder) {
  // The default layout is everyone's: its serial is not a character's.
  DesktopFileWriter layout(0);
  // At world entry the client moves the radar and the status window just outside the game area,
  // each below it or to its right, whichever lies nearer: the small radar goes right, under the
  // paperdoll (at 645, 320), the full status window below, at the left (at 10, 485), so that the
  // bottom right stays free for the tip window, which the client puts below the game area from x 450
  // on. The journal (336 x 300 opened) would cover the middle of the 640 x 480 game area wherever it
  // stood: it starts minimized in the bottom-right corner, keeping every line for when it is opened.
  // The chat, when the player opens it, stands over the game area below the menubar, which stays in
  // front at the top left (a chat of no saved place opens at 0, 0, its titles under the bar). Its
  // place is read before the main window grows, so it lies within the 640 x 480 area.
  layout.radar(600, 320, 1).paperdoll(380, 20, 0).status(10, 200, 0).journal(560, 460, 1, 336, 300);
  const int32_t chat[8] = {20, 40, 600, 420, 180, 110, 0, 0};  // place, size, columns, lower area, min, open
  layout.chat(chat);
  return WriteFile(folder, "desktop.nwb", layout.bytes());
}

}  // namespace datagen
