/*
 * Encodes plain coloured rectangles as gump records and serves them through the process-wide art
 * record source. The constructor builds the records before installing the source; the destructor
 * removes it, so lifetimes of two such objects must not overlap.
 */
#include "support/gump_rects.h"

#include <string>

#include "datagen/art.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"

namespace testsupport {

GumpRectArt::GumpRectArt(std::map<int, GumpRect> arts, int itemSide, uint16_t itemColour) : m_arts(std::move(arts)) {
  if (itemSide > 0) {
    datagen::AsciiArt square;
    square.legend = {{'#', itemColour}};
    for (int y = 0; y < itemSide; ++y) square.rows.push_back(std::string(size_t(itemSide), '#'));
    m_itemSquare = datagen::EncodeRleArt(square);
  }
  for (const auto& [id, r] : m_arts) {
    datagen::AsciiArt art;
    art.legend = {{'#', r.colour}};
    for (int y = 0; y < r.height; ++y) {
      std::string row(size_t(r.width), '#');
      // The right edge is cut at the width: width 10 with a hole from 4 to 20 clears columns 4 to
      // 9.
      if (y >= r.holeTop && y < r.holeBottom) {
        for (int x = r.holeLeft; x < r.holeRight && x < r.width; ++x) row[size_t(x)] = '.';
      }
      art.rows.push_back(row);
    }
    m_records[id] = datagen::EncodeGumpArt(art);
  }
  // The source holds this object's address and returns pointers into its members, so the object
  // must not move while installed.
  SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file == ArtFile::Art && entry >= kStaticArtBase && !m_itemSquare.empty()) {
      length = static_cast<uint32_t>(m_itemSquare.size());
      extra = 0;
      return m_itemSquare.data();
    }
    if (file != ArtFile::Gump) return nullptr;
    auto found = m_records.find(int(entry));
    if (found == m_records.end()) return nullptr;
    const GumpRect& r = m_arts.at(int(entry));
    length = static_cast<uint32_t>(found->second.size());
    extra = datagen::GumpSizeExtra(uint32_t(r.width), uint32_t(r.height));
    return found->second.data();
  });
  GetArtCache().clear();
}

GumpRectArt::~GumpRectArt() {
  // The source goes before the members it reads are destroyed.
  SetArtRecordSource(nullptr);
  GetArtCache().clear();
}

}  // namespace testsupport
