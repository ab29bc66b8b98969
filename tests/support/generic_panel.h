// The server-described panel kz-testserver opens after the world entry: a text, a check box (7), two
// radio buttons in a group (8, 9), a text entry (3, "hello"), an HTML area, a second page and the
// buttons "Rain", "Snow" and "Clear". Each reply (0xB1) is logged in full hex; the buttons are answered
// with the weather (0x65 types 0, 2 and 255), and after each of them the panel comes again (the first
// time compressed, as 0xDD), so that it stays at hand until a right click closes it. It stands in the
// bottom right corner of the game area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class GenericPanel {
 public:
  static constexpr uint32_t kSerial = 0x00004501;
  static constexpr uint32_t kType = 0x00000777;
  // The bottom right corner of the 640 x 480 game area (the panel is 230 x 230): the player's figure in
  // the middle and the ground around it stay in sight, and the system lines the world writes from the
  // bottom left corner up do not run over the panel's texts.
  static constexpr int kX = 410, kY = 250;
  enum Button : uint32_t { kRain = 1, kSnow = 2, kClear = 3 };

  std::vector<Bytes> afterEntry();
  std::vector<Bytes> answer(const Bytes& message, std::string& log);

 private:
  bool m_sentCompressed = false;
};

std::string GenericPanelLayout();
std::vector<std::u16string> GenericPanelLines();
Bytes GenericGumpMessage(uint32_t serial, uint32_t type, int x, int y, const std::string& layout,
                         const std::vector<std::u16string>& lines);
Bytes CompressedGumpMessage(uint32_t serial, uint32_t type, int x, int y, const std::string& layout,
                            const std::vector<std::u16string>& lines);

}  // namespace testsupport
