#include "datagen/paperdoll_arts.h"

#include <string>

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

IndexedRecord Block(int w, int h, uint16_t colour) { return Canvas(w, h).fill({0, 0, w, h}, '#').record({{'#', colour}}); }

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
  arts[2000] = Block(P::kWidth, P::kHeight, P::kBackground);
  arts[2001] = Block(P::kWidth, P::kHeight, 0x2108);
  arts[2030] = Block(60, 20, P::kBackground);
  arts[12] = Figure(P::kSkin);
  arts[13] = Figure(P::kSkin);
  arts[50463] = Shirt(P::kShirt);
  arts[60463] = Shirt(P::kFemaleShirt);
  arts[50475] = Held({P::kHead.x - 4, P::kHead.y - 4, P::kHead.w + 8, 20}, P::kHelm);
  arts[50000 + P::kSpellbookAnimation] = Held(P::kLeftHand, P::kSpellbook);
  arts[50000 + P::kBookAnimation] = Book(P::kRightHand, P::kBook);
  // The buttons beside the figure: normal, pressed and hover (the war button's two sets).
  for (uint32_t first : {2006u, 2009u, 2015u, 2021u, 2024u, 2027u, 2031u, 22450u, 22453u}) {
    for (uint32_t i = 0; i < 3; ++i) arts[first + i] = Block(64, 20, static_cast<uint16_t>(0x2D6B + 0x0421 * i));
  }
}

}  // namespace datagen
