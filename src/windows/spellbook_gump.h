// The spellbook: a read-only book on the book family's page pairs listing its item's spells by circle
// on index pages, then one page per spell; a spell is cast by a double click and dragged out as a
// desktop icon.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/book_spreads.h"

class SpellbookItem;

class SpellbookGump : public SpreadBookGump {
 public:
  // (-1, -1) centres the book on the game window.
  SpellbookGump(int x, int y, WorldObject* item);

  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  std::u16string getTooltipText(int screenX, int screenY) override;
  bool acceptsDrop() override { return true; }
  bool isSpellbookGump() const override { return true; }
  void redrawPages() override;
  void onCornerClick(int x, int y) override;
  void onCornerDoubleClick(int x, int y) override;

  // The book type of the owner's graphic, asked at each call.
  int getSchool() const;
  // Opens on the circle of the last cast spell when the book holds it.
  void turnToLastSpell();
  // The spell under a local point (icons of a spell spread; index lines when allowed), -1 for none.
  int spellAt(int x, int y, bool indexLines) const;
  int indexLineAt(int x, int y) const;
  int indexPageCount() const;

 protected:
  void onDestroy() override;

 private:
  SpellbookItem* book() const;
  // Spells of the book in list order whose circle is the given page.
  int spellOfCircle(int circle, int row) const;
  // The book's spells of a circle, in its order.
  std::vector<int> spellsOfCircle(int circle) const;
  void drawIndexPage(int circle, bool right);
  void drawSpellPage(int spell, bool right);
  void iconSize(int& w, int& h) const;
  int m_pressedSpell = -1;
  uint8_t m_shownPage = 0;
};

// 0x24 with art 0xFFFF: the spellbook window of a book item, or a rebuild of the open one.
void OpenSpellbookGump(uint32_t serial);
