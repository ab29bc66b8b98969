/*
 * Puts texts over world objects and carries them across the deletion and return of an object. The
 * world model reaches this code through hooks, so the world code needs no direct call into the
 * text gumps. When an object goes, its texts become records in one shared list; a new object with
 * the same serial takes its records out again, and a regular ageing call drops those nobody
 * claimed.
 */
#include "text/kept_texts.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include "text/bark_gump.h"
#include "world/world_hooks.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kLabelStyle = 3;
constexpr uint8_t kKeptSeconds = 4;

struct KeptText {
  uint32_t serial = 0;
  bool unicode = false;
  std::string text;
  std::u16string wide;
  uint16_t hue = 0;
  uint16_t font = 0;
  char language[4] = {};
  uint32_t start = 0;
  uint32_t life = 0;
  // Counts ageing calls, not clock time; see AgePendingOverheadTexts.
  uint8_t age = 0;
};
// Oldest first.
std::vector<KeptText> g_keptTexts;

void DeleteTexts(StaticItem* object) { DeleteObjectBarkGumps(object); }
void RestoreTexts(StaticItem* object) { RestorePendingOverheadTexts(object); }

}  // namespace

void ShowObjectText(StaticItem* object, const std::string& text, uint16_t hue, uint16_t font, bool replace) {
  PruneObjectBarkGumps(object, replace);
  // The create call has no parameter for the name mode or the speaker, so both globals are set
  // right before it; a value left by an earlier text would otherwise apply here.
  g_barkNameMode = 1;
  g_barkSpeakerName.clear();
  BarkGump::create(object, text, hue, font, 0, 0);
}

void ShowObjectTextUnicode(StaticItem* object, const std::u16string& text, uint16_t hue, uint16_t font,
                           uint32_t style, const char* language) {
  PruneObjectBarkGumps(object, false);
  g_barkNameMode = style == kLabelStyle ? 3 : 1;
  g_barkSpeakerName.clear();
  UnicodeBarkGump::create(object, text, hue, font, language);
}

void InstallOverheadTextHooks() {
  g_worldHooks.showOverheadText = ShowObjectText;
  g_worldHooks.showOverheadTextUnicode = ShowObjectTextUnicode;
  g_worldHooks.deleteOverheadTexts = DeleteTexts;
  g_worldHooks.restoreOverheadTexts = RestoreTexts;
}

void KeepOverheadTexts(StaticItem* object) {
  if (!object) return;
  const uint32_t serial = object->isDynamic() ? object->serial : 0;
  for (BarkGump* text : ObjectBarkGumps(object)) {
    KeptText kept;
    kept.serial = serial;
    kept.unicode = !text->isAsciiText();
    if (kept.unicode) {
      kept.wide = static_cast<UnicodeBarkGump*>(text)->wideText();
    } else {
      kept.text = text->text();
    }
    kept.hue = text->hue;
    kept.font = text->font;
    // Four bytes hold a three-letter code and its terminator; a longer code is cut, not overrun.
    std::snprintf(kept.language, sizeof kept.language, "%s", text->language);
    kept.start = text->startTime;
    kept.life = text->duration;
    g_keptTexts.push_back(std::move(kept));
  }
  // As many as the texts shown at most: the oldest go first.
  if (g_keptTexts.size() > kMostOverheadTexts) {
    // New records are appended, so cutting from the front keeps the latest kMostOverheadTexts.
    g_keptTexts.erase(g_keptTexts.begin(), g_keptTexts.end() - static_cast<ptrdiff_t>(kMostOverheadTexts));
  }
  DeleteObjectBarkGumps(object);
}

void RestorePendingOverheadTexts(StaticItem* object) {
  if (!object) return;
  // Made again oldest first, so that each stands where it stood in the stack.
  std::vector<KeptText> mine;
  // The matching records leave the shared list before a gump is made, so a second call for the
  // same serial finds nothing to restore.
  std::erase_if(g_keptTexts, [&](KeptText& kept) {
    if (kept.serial != object->serial) return false;
    mine.push_back(std::move(kept));
    return true;
  });
  g_recreatingOverheadTexts = true;
  for (const KeptText& kept : mine) {
    PruneObjectBarkGumps(object, false);
    g_barkNameMode = 1;
    g_barkSpeakerName.clear();
    BarkGump* text = kept.unicode ? UnicodeBarkGump::create(object, kept.wide, kept.hue, kept.font, kept.language)
                                  : BarkGump::create(object, kept.text, kept.hue, kept.font, 0, 0);
    if (text) {
      // With its first start and duration put back, a text ends when it would have ended anyway
      // instead of starting its time anew.
      text->startTime = kept.start;
      text->duration = kept.life;
    }
  }
  g_recreatingOverheadTexts = false;
}

void AgePendingOverheadTexts() {
  // The age is raised before the test: a record passes with ages 1 to 4 and goes at the fifth
  // call.
  std::erase_if(g_keptTexts, [](KeptText& kept) { return ++kept.age > kKeptSeconds; });
}

int PendingOverheadTextCount() { return static_cast<int>(g_keptTexts.size()); }

void ClearPendingOverheadTexts() { g_keptTexts.clear(); }
