#include "text/bark_gump.h"

#include "base/tick.h"

namespace {

// The texts made here, oldest first; the tree owns them, so the list is read through validity.
std::vector<BarkGump*> g_barkGumps;

// Until the fonts measure text, every glyph of every font counts as one fixed cell.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

void DropDestroyed() {
  std::erase_if(g_barkGumps, [](BarkGump* text) { return !IsValidObject(text, __FILE__, __LINE__); });
}

}  // namespace

BarkGump::BarkGump(const std::string& text, int)
    : Gump(0, 0, static_cast<int>(text.size()) * kCellWidth, kCellHeight), startTime(g_getTickCount()), m_text(text) {
  m_typeName = "bark gump";
}

BarkGump* BarkGump::create(void*, const std::string& text, int, int font, int, int) {
  DropDestroyed();
  auto* bark = new BarkGump(text, font);
  AddGump(bark, nullptr);
  g_barkGumps.push_back(bark);
  return bark;
}

std::vector<BarkGump*> ShownBarkGumps() {
  DropDestroyed();
  return g_barkGumps;
}

void DestroyBarkGumps() {
  DropDestroyed();
  for (BarkGump* text : g_barkGumps) DestroyGump(text);
  g_barkGumps.clear();
}
