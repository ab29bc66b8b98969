#include "gump/gump_text.h"

#include <array>

#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "l10n/string_file.h"

namespace {

GumpStringLookup g_lookup;
WideString g_lastClilocText;

struct TextRange {
  int32_t first;
  const char* file;
};

// Tried from the top: a number past the end of one file goes on to the next lower one.
constexpr std::array<TextRange, 8> kRanges = {{
    {5400, "gt_5400"}, {5000, "gt_5000"}, {4000, "gt_4000"}, {2400, "gt_2400"},
    {2310, "gt_2310"}, {2000, "gt_2000"}, {1010, "gt_1010"}, {0, "gt_0000"},
}};
constexpr const char* kTooltipFile = "tooltips";
constexpr int32_t kTooltipBase = 100000;
constexpr int32_t kClilocBase = 500000;

bool g_filesLoaded = false;

// The nine files are loaded on the first lookup; later lookups only find loaded files, so a missing
// file is not looked for again and a freed one is never read.
const StringFile* FileNamed(const char* name) {
  if (!g_filesLoaded) {
    g_filesLoaded = true;
    for (const TextRange& range : kRanges) GetStringFile(range.file, GetLanguageCode(), range.file);
    GetStringFile(kTooltipFile, GetLanguageCode(), kTooltipFile);
  }
  return FindStringFile(name, GetLanguageCode(), name);
}

const WideString* Lookup(const char* file, int32_t index) {
  if (g_lookup) return g_lookup(file, index);
  const StringFile* strings = FileNamed(file);
  if (!strings || !strings->isLoaded() || index >= strings->count()) return nullptr;
  return strings->getString(index);
}

}  // namespace

void SetGumpStringLookup(GumpStringLookup lookup) { g_lookup = std::move(lookup); }

const WideString* GetGumpText(int32_t number) {
  if (number < 0) return nullptr;
  for (const TextRange& range : kRanges) {
    if (number < range.first) continue;
    if (const WideString* text = Lookup(range.file, number - range.first)) return text;
  }
  if (number >= kTooltipBase) {
    if (const WideString* text = Lookup(kTooltipFile, number - kTooltipBase)) return text;
  }
  if (number < kClilocBase) return nullptr;
  GetCliloc(g_lastClilocText, number, true);
  return g_lastClilocText.length() > 0 ? &g_lastClilocText : nullptr;
}
