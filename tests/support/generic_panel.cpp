#include "support/generic_panel.h"

#include <zlib.h>

#include "datagen/hues.h"
#include "support/message_writer.h"

namespace testsupport {
namespace {

Bytes LineRecords(const std::vector<std::u16string>& lines) {
  Bytes out;
  for (const std::u16string& line : lines) {
    Put16(out, static_cast<uint32_t>(line.size()));
    for (char16_t c : line) Put16(out, c);
  }
  return out;
}
// A 32-bit uncompressed size, then the zlib data.
Bytes Block(const Bytes& plain) {
  uLongf size = compressBound(plain.size());
  Bytes z(size);
  compress(z.data(), &size, plain.data(), plain.size());
  Bytes out;
  Put32(out, static_cast<uint32_t>(plain.size()));
  out.insert(out.end(), z.begin(), z.begin() + static_cast<long>(size));
  return out;
}

}  // namespace

// The frame (2600) is dark for 44 pixels along its left, right and bottom edges and in its corners,
// light along its top edge and in its middle: every text stands in the light part, from x 48 and
// above y 186, in the dark ink hue the data set keeps for them. The check box is the data set's
// (2151, ticked 2153), the radio buttons its round marks' stand-ins (208 open, 209 filled).
std::string GenericPanelLayout() {
  const std::string ink = std::to_string(datagen::kDarkTextHueEntry);
  const auto text = [&ink](int x, int y, int line) {
    return "{text " + std::to_string(x) + " " + std::to_string(y) + " " + ink + " " + std::to_string(line) + "}";
  };
  return "{resizepic 0 0 2600 230 230}"
         "{checkbox 48 46 2151 2153 0 7}" + text(68, 45, 1) +
         "{group 1}{radio 48 68 208 209 1 8}" + text(68, 67, 2) + "{radio 118 68 208 209 0 9}" + text(138, 67, 3) +
         "{endgroup}"
         "{textentry 48 90 134 20 " + ink + " 3 4}"
         "{htmlgump 48 112 136 28 5 0 0}"
         "{button 48 142 4032 4033 1 0 1}" + text(48, 163, 6) +
         "{button 96 142 4034 4035 1 0 2}" + text(96, 163, 7) +
         "{button 144 142 4036 4037 1 0 3}" + text(144, 163, 8) +
         // Each page has its title in the same place, so that neither runs into the other.
         "{page 1}" + text(50, 16, 0) + "{button 175 10 4038 4039 0 2 0}"
         // The way back stands at the bottom, not where the way on stood: a press turns the page, and
         // its release goes on to whatever the new page shows at the pressed point.
         "{page 2}" + text(50, 16, 9) + "{button 175 188 4040 4041 0 1 0}";
}

std::vector<std::u16string> GenericPanelLines() {
  return {u"Weather", u"Shelter", u"North", u"South", u"hello", u"<B>Choose</B> the weather",
          u"Rain",    u"Snow",    u"Clear", u"Second page"};
}

Bytes GenericGumpMessage(uint32_t serial, uint32_t type, int x, int y, const std::string& layout,
                         const std::vector<std::u16string>& lines) {
  Bytes m = {0xB0, 0, 0};
  Put32(m, serial);
  Put32(m, type);
  Put32(m, static_cast<uint32_t>(x));
  Put32(m, static_cast<uint32_t>(y));
  Put16(m, static_cast<uint32_t>(layout.size()));
  m.insert(m.end(), layout.begin(), layout.end());
  Put16(m, static_cast<uint32_t>(lines.size()));
  const Bytes records = LineRecords(lines);
  m.insert(m.end(), records.begin(), records.end());
  SetLength(m);
  return m;
}

Bytes CompressedGumpMessage(uint32_t serial, uint32_t type, int x, int y, const std::string& layout,
                            const std::vector<std::u16string>& lines) {
  Bytes m = {0xDD, 0, 0};
  Put32(m, serial);
  Put32(m, type);
  Put32(m, static_cast<uint32_t>(x));
  Put32(m, static_cast<uint32_t>(y));
  const Bytes layoutBlock = Block(Bytes(layout.begin(), layout.end()));
  Put32(m, static_cast<uint32_t>(layoutBlock.size()));
  m.insert(m.end(), layoutBlock.begin(), layoutBlock.end());
  Put32(m, static_cast<uint32_t>(lines.size()));
  const Bytes textBlock = Block(LineRecords(lines));
  Put32(m, static_cast<uint32_t>(textBlock.size()));
  m.insert(m.end(), textBlock.begin(), textBlock.end());
  SetLength(m);
  return m;
}

std::vector<Bytes> GenericPanel::afterEntry() {
  return {GenericGumpMessage(kSerial, kType, kX, kY, GenericPanelLayout(), GenericPanelLines())};
}

std::vector<Bytes> GenericPanel::answer(const Bytes& m, std::string& log) {
  // Replies to the other server-described windows are theirs.
  if (m.size() < 7 || m[0] != 0xB1 || Get32(m, 3) != kSerial) return {};
  log += "generic gump reply: " + HexBytes(m) + "\n";
  if (m.size() < 15) return {};
  const uint32_t button = Get32(m, 11);
  std::vector<Bytes> out;
  if (button == kRain || button == kSnow || button == kClear) {
    const uint8_t type = button == kRain ? 0 : button == kSnow ? 2 : 255;
    out.push_back({0x65, type, 70, 10});
    log += std::string("weather ") + (button == kRain ? "rain" : button == kSnow ? "snow" : "clear") + "\n";
  }
  if (button == kRain || button == kSnow || button == kClear) {
    if (!m_sentCompressed) {
      out.push_back(CompressedGumpMessage(kSerial, kType, kX, kY, GenericPanelLayout(), GenericPanelLines()));
      m_sentCompressed = true;
    } else {
      out.push_back(GenericGumpMessage(kSerial, kType, kX, kY, GenericPanelLayout(), GenericPanelLines()));
    }
  }
  return out;
}

}  // namespace testsupport
