#include "gump/gump_text.h"

#include "text/cliloc.h"
#include "text/language.h"

namespace {

GumpStringLookup g_lookup;
std::u16string g_lastClilocText;

struct TextRange {
  int32_t first;
  const char* file;
};

// Tried from the top: a number past the end of one file goes on to the next lower one.
constexpr TextRange kRanges[] = {
    {5400, "gt_5400"}, {5000, "gt_5000"}, {4000, "gt_4000"}, {2400, "gt_2400"},
    {2310, "gt_2310"}, {2000, "gt_2000"}, {1010, "gt_1010"}, {0, "gt_0000"},
};
constexpr int32_t kTooltipBase = 100000;
constexpr int32_t kClilocBase = 500000;

const std::u16string* Lookup(const char* file, uint32_t index) {
  return g_lookup ? g_lookup(file, index) : LookupLanguageString(file, index);
}

}  // namespace

void SetGumpStringLookup(GumpStringLookup lookup) { g_lookup = std::move(lookup); }

const std::u16string* GetGumpText(int32_t number) {
  if (number < 0) return nullptr;
  for (const TextRange& range : kRanges) {
    if (number < range.first) continue;
    if (const std::u16string* text = Lookup(range.file, static_cast<uint32_t>(number - range.first))) return text;
  }
  if (number >= kTooltipBase) {
    if (const std::u16string* text = Lookup("tooltips", static_cast<uint32_t>(number - kTooltipBase))) return text;
  }
  if (number < kClilocBase) return nullptr;
  g_lastClilocText = GetCliloc(static_cast<uint32_t>(number));
  return g_lastClilocText.empty() ? nullptr : &g_lastClilocText;
}
