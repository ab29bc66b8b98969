#include "windows/generic_gump_messages.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

#include "net/message_codec.h"
#include "windows/generic_gump.h"

namespace {

// A line count the server sends is not trusted: no more lines are kept than its bytes could hold.
constexpr uint32_t kMaxLines = 0xFFFF;

}  // namespace

std::optional<InflatedBlock> InflateLengthPrefixed(std::span<const uint8_t> block) {
  if (block.size() <= 4) return InflatedBlock();
  const uint32_t size = ReadBE32(block.data());
  if (size > kMaxInflatedBlock) return std::nullopt;
  // The output takes memory as the stream really fills it, up to the size the block claims: a claim
  // alone only reserves (the pages are not touched). Past the claim, or a stream that stops short, is
  // refused as zlib's one-call inflation refuses it.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(block.data() + 4);
  stream.avail_in = static_cast<uInt>(block.size() - 4);
  InflatedBlock out;
  out.reserve(size);
  size_t produced = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    if (produced == out.size() && out.size() < size) out.resize(std::min<size_t>(size, out.size() + (size_t{64} << 10)));
    // At the claimed size a byte more would land in `past`, which refuses the block.
    uint8_t past = 0;
    const bool atClaim = produced == out.size();
    stream.next_out = atClaim ? &past : out.data() + produced;
    stream.avail_out = atClaim ? 1 : static_cast<uInt>(out.size() - produced);
    result = inflate(&stream, Z_NO_FLUSH);
    if (atClaim && stream.avail_out == 0) result = Z_BUF_ERROR;
    if (!atClaim) produced = out.size() - stream.avail_out;
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return out;
}

std::vector<std::u16string> ReadUnicodeStringArray(uint32_t count, std::span<const uint8_t> bytes) {
  std::vector<std::u16string> lines;
  size_t at = 0;
  for (uint32_t i = 0; i < count && i < kMaxLines && at + 2 <= bytes.size(); ++i) {
    const size_t characters = std::min<size_t>(ReadBE16(bytes.data() + at), (bytes.size() - at - 2) / 2);
    at += 2;
    std::u16string line(characters, u'\0');
    for (size_t c = 0; c < characters; ++c) line[c] = static_cast<char16_t>(ReadBE16(bytes.data() + at + 2 * c));
    // A NUL ends a line as the window reads it.
    line.resize(std::min(line.find(u'\0'), line.size()));
    lines.push_back(std::move(line));
    at += 2 * characters;
  }
  return lines;
}

void HandleGenericGump(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32(), typeId = r.u32();
  const auto x = static_cast<int32_t>(r.u32()), y = static_cast<int32_t>(r.u32());
  const uint16_t layoutLength = r.u16();
  const uint8_t* layout = PacketReadSpan(message, r.cursor, layoutLength);
  if (!r.complete || layout == nullptr) return;
  const uint16_t count = r.u16();
  std::vector<std::u16string> lines;
  for (uint16_t i = 0; i < count && r.complete; ++i) {
    const uint16_t characters = r.u16();
    const uint8_t* text = PacketReadSpan(message, r.cursor, 2u * characters);
    if (!r.complete || text == nullptr) break;
    std::u16string line(characters, u'\0');
    for (uint16_t c = 0; c < characters; ++c) line[c] = static_cast<char16_t>(ReadBE16(text + 2 * c));
    line.resize(std::min(line.find(u'\0'), line.size()));
    lines.push_back(std::move(line));
  }
  GenericGump::open(x, y, reinterpret_cast<const char*>(layout), layoutLength, std::move(lines), serial, typeId);
}

void HandleCompressedGump(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32(), typeId = r.u32();
  const auto x = static_cast<int32_t>(r.u32()), y = static_cast<int32_t>(r.u32());
  const uint32_t layoutLength = r.u32();
  const uint8_t* layoutBlock = PacketReadSpan(message, r.cursor, layoutLength);
  if (!r.complete || layoutBlock == nullptr) return;
  const uint32_t count = r.u32();
  const uint32_t textLength = r.u32();
  const uint8_t* textBlock = PacketReadSpan(message, r.cursor, textLength);
  if (!r.complete || textBlock == nullptr) return;
  const auto layout = InflateLengthPrefixed({layoutBlock, layoutLength});
  const auto text = InflateLengthPrefixed({textBlock, textLength});
  if (!layout || !text) return;
  std::vector<std::u16string> lines = ReadUnicodeStringArray(count, *text);
  if (layout->empty()) return;
  GenericGump::open(x, y, reinterpret_cast<const char*>(layout->data()), layout->size(), std::move(lines), serial, typeId);
}
