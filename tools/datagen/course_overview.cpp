/*
 * Flattens text rows into one pixel string and packs it as runs behind a size header; the sample
 * map is drawn as such rows, encoded and written out.
 */
#include "datagen/course_overview.h"

#include "datagen/dataset.h"

namespace datagen {

std::vector<uint8_t> EncodeCourseOverview(const std::vector<std::string>& rows) {
  std::vector<uint8_t> out;
  // The width is the first row's alone, so a longer or shorter row would shift all pixels after
  // it.
  const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
  PutU32(out, width);
  PutU32(out, static_cast<uint32_t>(rows.size()));
  std::string all;
  for (const std::string& row : rows) all += row;
  for (size_t i = 0; i < all.size();) {
    const bool land = all[i] == '#';
    size_t run = 0;
    while (i + run < all.size() && run < 127 && (all[i + run] == '#') == land) ++run;
    out.push_back(static_cast<uint8_t>(run | (land ? 0x80 : 0)));
    i += run;
  }
  return out;
}

std::vector<uint8_t> SampleCourseOverview() {
  constexpr int kWidth = 512, kHeight = 256;
  std::vector<std::string> rows;
  for (int r = 0; r < kHeight; ++r) {
    std::string row(kWidth, '.');
    for (int c = 0; c < kWidth / 2; ++c) {
      // Row 0's 256 land pixels become 0xFF 0xFF 0x82, as a length stops at 127.
      if (r < 64 || (r < 128 && c % 2 == 0)) row[static_cast<size_t>(c)] = '#';
    }
    rows.push_back(row);
  }
  return EncodeCourseOverview(rows);
}

bool WriteCourseOverviewFile(const std::string& folder) { return WriteFile(folder, "mdeduzup.rle", SampleCourseOverview()); }

}  // namespace datagen
