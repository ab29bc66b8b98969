/*
 * Fills three global tables at start-up: the palette bytes, a grey for each 15-bit colour and a
 * pair of step values per body. InitPalette runs the loads in turn; a file that could not be read
 * travels as nullopt, which leaves the palette zeroed and the steps at their defaults.
 */
#include "graphics/file_bytes.h"
#include "graphics/palette.h"

#include <algorithm>
#include <cstring>

#include "platform/dialog.h"

uint8_t g_paletteTable[768] = {};
uint16_t g_greyTable[32768] = {};
int8_t g_animInfo[kAnimInfoBodies][2] = {};

namespace {

constexpr int8_t kDefaultWalkStep = 4;
constexpr int8_t kDefaultRunStep = 2;

constexpr const char* kAnimInfoWarning =
    "Your \"animinfo.mul\" file is corrupted!\n"
    "Please copy the file again from the installation disc.\n"
    "\n"
    "Defaulting settings temporarily...";

// The span only views the vector, which must outlive it. A missing file and an empty one look
// alike here, so callers test the optional first.
std::span<const uint8_t> AsSpan(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>();
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadPaletteFile() { return ReadFileBytes("palette.mul"); }
std::optional<std::vector<uint8_t>> ReadAnimInfoFile() { return ReadFileBytes("animinfo.mul"); }

void LoadPaletteFrom(std::optional<std::span<const uint8_t>> file) {
  // Cleared first, so a missing or short file leaves zeros rather than an earlier palette.
  std::memset(g_paletteTable, 0, sizeof g_paletteTable);
  // Only a whole palette is taken, as a block read of 768 bytes would.
  if (file && file->size() >= sizeof g_paletteTable) std::memcpy(g_paletteTable, file->data(), sizeof g_paletteTable);
}

void BuildGreyTable() {
  g_greyTable[0] = 0;
  for (int i = 1; i < 32768; ++i) {
    int r = i >> 10, g = (i >> 5) & 31, b = i & 31;
    // The weights add up to 800, so dividing by 100 and then by 8 keeps the result within 0..31:
    // white gives 24800 / 100 = 248, then 31; full red alone gives 166, then 20.
    int c = ((536 * r + 104 * g + 160 * b) / 100) >> 3;
    g_greyTable[i] = static_cast<uint16_t>(c << 10 | c << 5 | c);
  }
}

int LoadAnimInfoFrom(std::optional<std::span<const uint8_t>> file) {
  // A missing file takes the defaults silently and counts as no replacement.
  if (!file) {
    for (auto& record : g_animInfo) {
      record[0] = kDefaultWalkStep;
      record[1] = kDefaultRunStep;
    }
    return 0;
  }
  int replaced = 0;
  for (int body = 0; body < kAnimInfoBodies; ++body) {
    size_t at = static_cast<size_t>(body) * 2;
    // A record past the end of a short file counts as a damaged one.
    int8_t walk = at < file->size() ? static_cast<int8_t>((*file)[at]) : 0;
    int8_t run = at + 1 < file->size() ? static_cast<int8_t>((*file)[at + 1]) : 0;
    // One zero byte replaces both steps, so a pair never mixes file and default values.
    if (walk == 0 || run == 0) {
      walk = kDefaultWalkStep;
      run = kDefaultRunStep;
      ++replaced;
    }
    g_animInfo[body][0] = walk;
    g_animInfo[body][1] = run;
  }
  // Shown once, after the whole table is usable, however many records were replaced.
  if (replaced) platform::ShowMessageBox(kAnimInfoWarning, "File Error", platform::BoxIcon::Warning);
  return replaced;
}

void LoadAnimInfo() {
  std::optional<std::vector<uint8_t>> file = ReadAnimInfoFile();
  LoadAnimInfoFrom(file ? std::optional<std::span<const uint8_t>>(AsSpan(file)) : std::nullopt);
}

void InitPalette() {
  std::optional<std::vector<uint8_t>> palette = ReadPaletteFile();
  LoadPaletteFrom(palette ? std::optional<std::span<const uint8_t>>(AsSpan(palette)) : std::nullopt);
  BuildGreyTable();
  LoadAnimInfo();
}

// The 8-bit desktop's palette object is never made (such desktops are refused), so there is
// nothing to delete.
void DeletePalette() {}
