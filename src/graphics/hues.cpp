#include "graphics/file_bytes.h"
#include "graphics/hues.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "settings/options.h"
#include "graphics/notoriety.h"

HueEntry g_hueTable[kHueCount] = {};
int32_t g_pendingHighlightColors[kPendingHighlightSlots] = {};

namespace {

// Reads little-endian fields one at a time; a field that does not fit in what is left stays as it
// was, like a block read at the end of a file.
class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  void skip(size_t count) { m_at += count; }
  void readU16(uint16_t& out) {
    if (m_at + 2 > m_bytes.size()) return;
    out = static_cast<uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
    m_at += 2;
  }
  void readBytes(char* out, size_t count) {
    if (m_at + count > m_bytes.size()) return;
    std::memcpy(out, m_bytes.data() + m_at, count);
    m_at += count;
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
};

void ReadEntry(FieldReader& reader, HueEntry& entry) {
  for (uint16_t& color : entry.colors) reader.readU16(color);
  reader.readU16(entry.tableStart);
  reader.readU16(entry.tableEnd);
  reader.readBytes(entry.name, sizeof entry.name);
}

// Colour 0 is the transparent value of the drawing primitives, so a ramp never holds it.
void CleanRamp(HueEntry& entry) {
  for (uint16_t& color : entry.colors) {
    if (color == 0 || color > 0x7FFF) color = 1;
  }
}

void ResolvePendingHighlightColors() {
  for (int slot = 0; slot < kPendingHighlightSlots; ++slot) {
    int32_t pending = g_pendingHighlightColors[slot];
    g_pendingHighlightColors[slot] = 0;
    // The most negative value has no positive counterpart: it names no colour.
    if (pending == 0 || pending == INT32_MIN) continue;
    g_notorietyHues[slot] = pending < 0 ? -pending : FindNearestHue(pending & 0xFFFF);
  }
}



}  // namespace

const HueEntry* LookupHue(int32_t index) {
  int32_t masked = index & 0x3FFF;
  return masked < kHueCount ? &g_hueTable[masked] : nullptr;
}

std::optional<std::vector<uint8_t>> ReadHuesFile() { return ReadFileBytes("hues.mul"); }

void LoadHuesFrom(std::span<const uint8_t> file) {
  std::memset(g_hueTable, 0, sizeof g_hueTable);
  FieldReader reader(file);
  for (int i = 0; i < kHueCount && !file.empty(); ++i) {
    if (i % 8 == 0) reader.skip(4);
    ReadEntry(reader, g_hueTable[i]);
  }
  for (HueEntry& entry : g_hueTable) CleanRamp(entry);
  ResolvePendingHighlightColors();
}

void LoadHues() {
  std::optional<std::vector<uint8_t>> file = ReadHuesFile();
  LoadHuesFrom(file ? std::span<const uint8_t>(*file) : std::span<const uint8_t>());
}

int FindNearestHue(int color) {
  int r = (color >> 10) & 31, g = (color >> 5) & 31, b = color & 31;
  int bestDistance = 320000;
  int best = 0;
  for (int i = 1; i <= 1000; ++i) {
    const HueEntry& entry = g_hueTable[i];
    if (entry.tableStart == 0 && entry.tableEnd == 0) continue;
    int dr = ((entry.tableEnd >> 10) & 31) - r;
    int dg = ((entry.tableEnd >> 5) & 31) - g;
    int db = (entry.tableEnd & 31) - b;
    int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

