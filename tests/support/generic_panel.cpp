#include "support/generic_panel.h"

#include <zlib.h>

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

std::string GenericPanelLayout() {
  return "{resizepic 0 0 2600 230 230}{text 20 15 0 0}"
         "{checkbox 20 45 2084 2085 0 7}{text 40 43 0 1}"
         "{group 1}{radio 20 70 2084 2085 1 8}{text 40 68 0 2}{radio 120 70 2084 2085 0 9}{text 140 68 0 3}{endgroup}"
         "{textentry 20 100 190 20 0 3 4}"
         "{htmlgump 50 125 150 40 5 0 0}"
         "{button 20 175 4032 4033 1 0 1}{text 20 197 0 6}"
         "{button 95 175 4034 4035 1 0 2}{text 95 197 0 7}"
         "{button 170 175 4036 4037 1 0 3}{text 170 197 0 8}"
         "{page 1}{button 175 10 4038 4039 0 2 0}"
         "{page 2}{text 100 15 0 9}{button 175 10 4040 4041 0 1 0}";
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
