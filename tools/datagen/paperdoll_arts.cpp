#include "datagen/paperdoll_arts.h"

#include <string>

#include "datagen/figures.h"
#include "datagen/gump_art.h"

namespace datagen {

namespace {

using P = PaperdollArts;
constexpr int kFigureWidth = 170, kFigureHeight = 232;

// A picture of the figure's size, see-through but for the given boxes, each '#' in one colour.
class Canvas {
 public:
  Canvas(int w, int h) : m_rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.')) {}
  Canvas& fill(const P::Box& b, char c) {
    for (int y = b.y; y < b.y + b.h && y < static_cast<int>(m_rows.size()); ++y) {
      for (int x = b.x; x < b.x + b.w && x < static_cast<int>(m_rows[0].size()); ++x) {
        m_rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
      }
    }
    return *this;
  }
  IndexedRecord record(const std::map<char, uint16_t>& legend) const {
    AsciiArt art;
    art.rows = m_rows;
    art.legend = legend;
    return GumpArtRecord(art);
  }

 private:
  std::vector<std::string> m_rows;
};

IndexedRecord Figure(uint16_t skin) {
  return Canvas(kFigureWidth, kFigureHeight)
      .fill(P::kHead, '#')
      .fill(P::kTorso, '#')
      .fill({30, 46, 20, 70}, '#')   // arms
      .fill({120, 46, 20, 70}, '#')
      .fill({56, 132, 26, 96}, '#')  // legs
      .fill({88, 132, 26, 96}, '#')
      .record({{'#', skin}});
}

// The shirt over the torso and arms, with a hole the figure shows through.
IndexedRecord Shirt(uint16_t colour) {
  return Canvas(kFigureWidth, kFigureHeight)
      .fill(P::kTorso, '#')
      .fill({30, 46, 20, 40}, '#')
      .fill({120, 46, 20, 40}, '#')
      .fill(P::kShirtHole, '.')
      .record({{'#', colour}});
}

IndexedRecord Held(const P::Box& box, uint16_t colour) {
  return Canvas(kFigureWidth, kFigureHeight).fill(box, '#').record({{'#', colour}});
}

// The book: its colour with a grey band across the top, which alone takes a partial hue.
IndexedRecord Book(const P::Box& box, uint16_t colour) {
  return Canvas(kFigureWidth, kFigureHeight)
      .fill(box, '#')
      .fill({box.x, box.y, box.w, P::kBookBand}, 'g')
      .record({{'#', colour}, {'g', P::kHelm}});
}

}  // namespace

void AddPaperdollGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  arts[2000] = BlockRecord(P::kWidth, P::kHeight, P::kBackground);
  arts[2001] = BlockRecord(P::kWidth, P::kHeight, 0x2108);
  arts[2030] = BlockRecord(60, 20, P::kBackground);
  arts[12] = Figure(P::kSkin);
  arts[13] = Figure(P::kSkin);
  arts[50463] = Shirt(P::kShirt);
  arts[60463] = Shirt(P::kFemaleShirt);
  arts[50475] = Held({P::kHead.x - 4, P::kHead.y - 4, P::kHead.w + 8, 20}, P::kHelm);
  arts[50000 + P::kSpellbookAnimation] = Held(P::kLeftHand, P::kSpellbook);
  arts[50000 + P::kBookAnimation] = Book(P::kRightHand, P::kBook);
  // A new character's hair, beard, shirt and pants, grey for the colours chosen.
  arts[50000 + FigureBodies::kPlainShirtAnimation] = Shirt(P::kHelm);
  arts[50000 + FigureBodies::kHairAnimation] = Held({P::kHead.x - 4, P::kHead.y - 4, P::kHead.w + 8, 14}, P::kHelm);
  arts[50000 + FigureBodies::kBeardAnimation] = Held({P::kHead.x + 8, P::kHead.y + 22, P::kHead.w - 16, 10}, P::kHelm);
  arts[50000 + FigureBodies::kPantsAnimation] = Canvas(kFigureWidth, kFigureHeight)
                                                    .fill({P::kTorso.x, P::kTorso.y + P::kTorso.h - 10, P::kTorso.w, 10}, '#')
                                                    .fill({56, 132, 26, 80}, '#')
                                                    .fill({88, 132, 26, 80}, '#')
                                                    .record({{'#', P::kHelm}});
  // The buttons beside the figure: normal, pressed and hover (the war button's two sets); their
  // words are printed by the button words.
  for (uint32_t first : {2006u, 2009u, 2015u, 2021u, 2024u, 2027u, 2031u, 22450u, 22453u}) {
    for (uint32_t i = 0; i < 3; ++i) arts[first + i] = BlockRecord(64, 20, static_cast<uint16_t>(0x2D6B + 0x0421 * i));
  }
  // The spots a double click opens a window from: the profile's and (on the own paperdoll, right
  // beside it) the party's, a rolled scroll each; the virtue spot, a gold ring; the ability book's,
  // a closed book. Their sizes are their hit areas.
  arts[P::kProfileSpot] = Canvas(P::kProfileSpotWidth, P::kProfileSpotHeight)
                              .fill({1, 0, P::kProfileSpotWidth - 2, P::kProfileSpotHeight}, '#')
                              .fill({0, 1, P::kProfileSpotWidth, 3}, 'r')
                              .fill({0, P::kProfileSpotHeight - 4, P::kProfileSpotWidth, 3}, 'r')
                              .fill({3, 6, P::kProfileSpotWidth - 6, 1}, 'l')
                              .fill({3, 9, P::kProfileSpotWidth - 6, 1}, 'l')
                              .fill({3, 12, P::kProfileSpotWidth - 8, 1}, 'l')
                              .record({{'#', 0x6F17}, {'r', 0x4A0C}, {'l', 0x2108}});
  arts[P::kVirtueSpot] = Canvas(32, 32)
                             .fill({6, 6, 20, 20}, '#')
                             .fill({11, 11, 10, 10}, '.')
                             .record({{'#', 0x7EA0}});
  arts[P::kAbilityBookSpot] = Canvas(P::kAbilityBookSpotSize, P::kAbilityBookSpotSize)
                                  .fill({2, 1, P::kAbilityBookSpotSize - 4, P::kAbilityBookSpotSize - 2}, '#')
                                  .fill({2, 1, 3, P::kAbilityBookSpotSize - 2}, 's')
                                  .fill({8, 8, P::kAbilityBookSpotSize - 12, 3}, 'g')
                                  .record({{'#', 0x0C56}, {'s', 0x0430}, {'g', 0x7EA0}});
}

}  // namespace datagen
