// A server-described window from arbitrary bytes: the input's first part is the layout text, the rest
// the text lines and then a run of player gestures (presses, releases, drags, hovers, keys, right
// clicks) at points from the input, each followed by a frame, ending with the reply. The sanitizers
// trap any write outside the window's bitmap and any read past the layout; a reply whose length field
// differs from its size, or longer than a message can be, is a failure; so is a building, a gesture
// or a frame over the input budget (fuzz/input_budget.h); so is a small window of elements that draw
// over what lies under them whose screen differs from its elements drawn one at a time, in order. The
// window's pictures are the data set's. Each input also opens a few more windows of its layout as the
// server's messages do, which stay open from one input to the next: the server windows fill up to
// their bound, where the arrival of another, a frame and now and then the death screen's close of all
// stay within the budget, and what the process holds stays within the bound and a margin.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "input_budget.h"
#include "net/connection.h"
#include "net/sockets.h"
#include "settings/options.h"
#include "windows/generic_gump.h"

namespace {

uint32_t s_now = 10000;
std::vector<uint8_t> s_fonts[3];
std::map<uint32_t, datagen::IndexedRecord> s_arts;

void Setup() {
  CreateLiveObjectRegistry();
  g_getTickCount = [] { return s_now; };
  g_backBufferSize = {640, 480};
  g_gameWindowSize = {640, 480};
  RecreateBackBuffer();
  InitGumpSystem();
  for (int f = 0; f < 3; ++f) {
    s_fonts[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
    UseUnicodeFontBytes(f, s_fonts[f].data(), s_fonts[f].size());
  }
  s_arts = datagen::SampleGumpArt();
  // Hues without black: a hued pixel of colour 0 is no pixel in the window's picture, so it erases
  // what the window drew under it there, which no element drawn alone shows.
  datagen::HueRecord hue = datagen::RampHue(0x7C00, "fuzz");
  for (uint16_t& colour : hue.colors) colour = std::max<uint16_t>(colour, 0x0421);
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, hue)));
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    const auto found = s_arts.find(entry);
    if (file != ArtFile::Gump || found == s_arts.end() || !found->second.bytes) return nullptr;
    length = static_cast<uint32_t>(found->second.bytes->size());
    extra = found->second.extra;
    return found->second.bytes->data();
  });
  // Frames draw the gump layer alone (nothing presented): no menu bar, no tooltip.
  g_optDisableMenubar = 1;
  g_optUseToolTips = 0;
  g_gameSocket = new CGameSock;
  SetGameMessageSink([](std::span<const uint8_t> m) {
    if (m.size() < 3 || m.size() > 0xFFFF || (size_t{m[1]} << 8 | m[2]) != m.size()) std::abort();
  });
  fuzz::MarkHeldStart();
}

// What the process may hold past the server windows' bound: the pictures, fonts and tables of the
// set-up, the allocator's own keeping, the window an input builds apart from the others.
constexpr size_t kHeldMargin = size_t{32} << 20;

// The commands of a layout text, as the window reads them: what stands between a "{" and the next "}"
// (or the text's end), blanks at both ends left out.
std::vector<std::string> Commands(const std::vector<char>& layout) {
  std::string text(layout.begin(), layout.end());
  text.resize(std::min(text.find('\0'), text.size()));
  std::vector<std::string> commands;
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
    const size_t close = std::min(text.find('}', at + 1), text.size());
    std::string command = text.substr(at + 1, close - at - 1);
    const size_t first = command.find_first_not_of(" \t\r\n\v\f");
    command = first == std::string::npos ? std::string() : command.substr(first);
    commands.push_back(command);
    at = close;
  }
  return commands;
}

// What the gump layer draws over a black world within a rectangle of the screen, row by row.
std::vector<uint16_t> Screen(const Rect& area) {
  std::fill(g_backBuffer, g_backBuffer + size_t(g_backBufferSize.width) * g_backBufferSize.height, uint16_t{0});
  RedrawGumpLayer(area, false);
  // The view is never scrolled here: the screen's rows stand one after the other in the buffer.
  std::vector<uint16_t> shown;
  for (int y = area.top; y < area.bottom; ++y) {
    const uint16_t* row = g_backBuffer + size_t(y) * g_backBufferSize.width;
    shown.insert(shown.end(), row + area.left, row + area.right);
  }
  // The world's pixels go back.
  RedrawGumpLayer(Rect{0, 0, 0, 0}, true);
  return shown;
}

// The oracle of a small window whose elements draw over what lies under them and nothing else (no
// pages or groups, no checkered area, no HTML area, which draws as a child window over the window's
// picture): what the screen shows of it is what its commands each alone show, laid one over the other
// in order (each alone stands within the window's rectangle).
void CheckDrawnAsOneByOne(const GenericGump& gump, const std::vector<char>& layout,
                          const std::vector<std::u16string>& lines) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(&gump, ax, ay);
  const Rect area{std::max(ax, 0), std::max(ay, 0), std::min(ax + gump.width, g_backBufferSize.width),
                  std::min(ay + gump.height, g_backBufferSize.height)};
  if (area.left >= area.right || area.top >= area.bottom) return;
  const std::vector<std::string> commands = Commands(layout);
  if (commands.empty() || commands.size() > 8) return;
  for (const std::string& command : commands) {
    if (command.size() > 1000) return;  // cut by the window's reading
    std::string keyword = command.substr(0, command.find_first_of(" \t\r\n\v\f"));
    for (char& c : keyword) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (keyword == "page" || keyword == "group" || keyword == "endgroup" || keyword == "checkertrans" ||
        keyword.find("html") != std::string::npos) {
      return;
    }
  }
  // The windows earlier inputs left open are not drawn meanwhile.
  std::vector<Gump*> hidden;
  for (Gump* other = g_gumpListHead; other; other = other->next) {
    if (other != &gump && other->active) hidden.push_back(other);
  }
  for (Gump* other : hidden) other->active = false;
  struct Shown {
    std::vector<Gump*>& hidden;
    ~Shown() {
      for (Gump* other : hidden) other->active = true;
    }
  } showAgain{hidden};
  const std::vector<uint16_t> shown = Screen(area);
  std::vector<uint16_t> expected(shown.size(), 0);
  for (const std::string& command : commands) {
    const std::string alone = "{" + command + "}";
    auto* single = new GenericGump(0, 0, alone.data(), alone.size(), lines, 1, 2);
    const std::vector<uint16_t> one = Screen(area);
    single->destroy();
    FreeDeadGumps();
    for (size_t i = 0; i < one.size(); ++i) {
      if (one[i] != 0) expected[i] = one[i];
    }
  }
  if (expected != shown) {
    std::fprintf(stderr, "the window's screen differs from its elements drawn one at a time\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size < 2) return 0;
  const size_t layoutLength = std::min<size_t>(size - 2, size_t{data[0]} << 8 | data[1]);
  // The layout in a buffer of its own size, so that a read past it is caught.
  std::vector<char> layout(data + 2, data + 2 + layoutLength);
  size_t at = 2 + layoutLength;
  auto u8 = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  std::vector<std::u16string> lines;
  const int lineCount = u8() % 8;
  for (int i = 0; i < lineCount; ++i) {
    std::u16string line(u8() % 40, u'\0');
    for (char16_t& c : line) c = static_cast<char16_t>(u8() << 8 | u8());
    lines.push_back(line);
  }
  GenericGump* gump = nullptr;
  {
    const fuzz::InputBudget budget("building a server-described window");
    gump = new GenericGump(0, 0, layout.data(), layout.size(), lines, 1, 2);
  }
  CheckDrawnAsOneByOne(*gump, layout, lines);
  const Rect screen{0, 0, g_backBufferSize.width, g_backBufferSize.height};
  while (at < size && IsValidObject(gump, __FILE__, __LINE__)) {
    const int x = static_cast<int8_t>(u8()) * 4, y = static_cast<int8_t>(u8()) * 4;
    const uint8_t gesture = u8() % 7;
    int key = 0;
    if (gesture == 4) {
      key = u8() << 8;
      key |= u8();
    }
    {
      const fuzz::InputBudget budget("a gesture on a server-described window");
      switch (gesture) {
        case 0: gump->onMouseDown(x, y); break;
        case 1: gump->onMouseUp(x, y); break;
        case 2: gump->onMouseDrag(x, y); break;
        case 3: gump->onMouseOver(x, y); break;
        case 4: gump->onKey(key); break;
        case 5: gump->onRightMouseUp(x, y); break;
        default: s_now += 50 * u8(); break;
      }
    }
    // The frame that shows it: a window dragged shows another part of itself.
    const fuzz::InputBudget budget("a frame of a server-described window");
    RedrawGumpLayer(screen, true);
  }
  if (IsValidObject(gump, __FILE__, __LINE__)) gump->sendReply(3);
  DestroyGump(gump);
  FreeDeadGumps();
  // More windows of the layout, as the server's messages open them: they stay open.
  const int more = u8() % 8;
  for (int i = 0; i < more; ++i) {
    const int x = static_cast<int8_t>(u8()) * 4, y = static_cast<int8_t>(u8()) * 4;
    const fuzz::InputBudget budget("a server-described window among many");
    GenericGump::open(x, y, layout.data(), layout.size(), lines, 1, 2);
    FreeDeadGumps();
  }
  {
    const fuzz::InputBudget budget("a frame of many server-described windows");
    RedrawGumpLayer(screen, true);
    FreeDeadGumps();
  }
  fuzz::CheckHeldWithin("the server-described windows", kGenericGumpsHeldBytes, kHeldMargin);
  if (u8() % 16 == 0) {
    const fuzz::InputBudget budget("the death screen's close of many server-described windows");
    CloseTransientGumps();
    FreeDeadGumps();
  }
  return 0;
}
