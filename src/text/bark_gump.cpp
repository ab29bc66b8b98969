#include "text/bark_gump.h"

namespace {

std::vector<std::unique_ptr<BarkGump>> g_barkGumps;

// Until the fonts measure text, every glyph of every font counts as one fixed cell.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

}  // namespace

BarkGump::BarkGump(const std::string& text, int)
    : Gump(0, 0, static_cast<int>(text.size()) * kCellWidth, kCellHeight), m_text(text) {}

BarkGump* BarkGump::create(void*, const std::string& text, int, int font, int, int) {
  g_barkGumps.push_back(std::unique_ptr<BarkGump>(new BarkGump(text, font)));
  return g_barkGumps.back().get();
}

const std::vector<std::unique_ptr<BarkGump>>& ShownBarkGumps() { return g_barkGumps; }
void DestroyBarkGumps() { g_barkGumps.clear(); }
