#include "windows/asked_windows.h"

#include <array>

#include "base/tick.h"
#include "gump/gump.h"
#include "windows/generic_gump.h"

namespace {

struct Asked {
  bool waiting = false;
  uint32_t askedAt = 0;
  bool known = false;
  uint32_t typeId = 0;
};

std::array<Asked, 2> g_asked;

Asked& Of(AskedWindow which) { return g_asked[which == AskedWindow::Guild ? 0 : 1]; }

}  // namespace

void NoteWindowAsked(AskedWindow which) {
  Asked& a = Of(which);
  a.waiting = true;
  a.askedAt = CurrentTick();
}

void NoteServerWindowOpened(uint32_t typeId) {
  const uint32_t now = CurrentTick();
  Asked* oldest = nullptr;
  for (Asked& a : g_asked) {
    if (!a.waiting) continue;
    // An answer that never came (a server that answers the guild request with a line of text)
    // leaves no request waiting for a window opened long after.
    if (GetElapsedTicks(now, a.askedAt) > kAskedWindowAnswerMs) {
      a.waiting = false;
      continue;
    }
    if (!oldest || GetElapsedTicks(now, a.askedAt) > GetElapsedTicks(now, oldest->askedAt)) oldest = &a;
  }
  if (!oldest) return;
  oldest->waiting = false;
  oldest->known = true;
  oldest->typeId = typeId;
}

Gump* FindAskedWindow(AskedWindow which) {
  const Asked& a = Of(which);
  if (!a.known) return nullptr;
  const uint32_t typeId = a.typeId;
  return FirstTopLevelGump([typeId](const Gump& g) {
    return g.isGenericGump() && static_cast<const GenericGump&>(g).typeId == typeId;
  });
}

void ForgetAskedWindows() { g_asked = {}; }
