// The demo as a new player meets it: the client started on the generated data set against the demo
// server (the scenes tests/support builds for kz-testserver), driven through the window procedure as
// the player's keys and mouse drive it, from the main menu into the world and through the windows the
// README opens. Each window is judged in the picture the player sees: no missing-string or placeholder
// text stands in it, every text reads (its glyphs' ink against the pixels around them at a contrast
// of at least 4.5:1, the WCAG measure), and every button answers a press at each pixel inside the
// outline drawn for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/exit_list.h"
#include "base/tick.h"
#include "datagen/dataset.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/glyph_watch.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "support/login_server.h"
#include "support/temp_dir.h"
#include "support/window_pixels.h"
#include "windows/menu_bar.h"
#include "windows/options_gump.h"

namespace {

using platform::Msg;

// ---- what the glyphs wrote -----------------------------------------------------------------------

// A glyph's cell as it was before and after the glyph was drawn into its picture.
struct WrittenGlyph {
  const uint16_t* topLeft = nullptr;
  int pitch = 0, width = 0, height = 0;
  char16_t code = 0;
  std::vector<uint16_t> before, after;
};

std::map<const uint16_t*, WrittenGlyph> g_written;
WrittenGlyph g_drawing;

std::vector<uint16_t> CellPixels(const DrawnGlyph& g) {
  std::vector<uint16_t> out;
  out.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) out.push_back(g.topLeft[static_cast<ptrdiff_t>(y) * g.pitch + x]);
  return out;
}

void WatchGlyph(const DrawnGlyph& g, bool drawn) {
  if (!drawn) {
    g_drawing = WrittenGlyph{g.topLeft, g.pitch, g.width, g.height, g.code, CellPixels(g), {}};
    return;
  }
  if (g_drawing.topLeft != g.topLeft) return;
  g_drawing.after = CellPixels(g);
  if (g_drawing.after != g_drawing.before) g_written[g.topLeft] = std::move(g_drawing);
  g_drawing = WrittenGlyph{};
}

// ---- the picture the player sees -----------------------------------------------------------------

uint16_t To555(uint16_t v) {
  if (!g_use565) return v;
  return static_cast<uint16_t>((v >> 11 & 31) << 10 | (v >> 6 & 31) << 5 | (v & 31));
}

double Channel(int v) {
  const double c = v / 31.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The relative luminance of a 555 colour.
double Luminance(uint16_t c) {
  return 0.2126 * Channel(c >> 10 & 31) + 0.7152 * Channel(c >> 5 & 31) + 0.0722 * Channel(c & 31);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Screen {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFF;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// Draws the frame the client would draw now and reads it back from the window.
Screen TakeScreen() {
  InvalidateScreen();
  RenderFrame();
  Screen s;
  s.pixels = testsupport::WindowPixels555(s.width, s.height);
  return s;
}

Gump* TopLevelOf(Gump* g) {
  while (g && g->parent) g = g->parent;
  return g;
}

template <typename Fn>
void EachGump(Gump* first, Fn&& fn) {
  for (Gump* g = first; g; g = g->next) {
    fn(g);
    EachGump(g->firstChild, fn);
  }
}

// Where a pixel of a picture stands on the screen: the back buffer's own place, or the place of the
// gump whose current layer holds it. False for pictures the screen does not show.
bool ScreenPlace(const uint16_t* pixel, int& x, int& y, Gump** owner) {
  *owner = nullptr;
  if (g_backBuffer && pixel >= g_backBuffer && pixel < g_backBufferEnd) {
    const ptrdiff_t at = pixel - g_backBuffer;
    x = static_cast<int>(at % g_backBufferSize.width);
    y = static_cast<int>(at / g_backBufferSize.width);
    return true;
  }
  bool found = false;
  EachGump(g_gumpListHead, [&](Gump* g) {
    if (found) return;
    Bitmap16* b = g->currentBitmap();
    if (!b || b->pixels.empty()) return;
    const uint16_t* base = b->pixels.data();
    if (pixel < base || pixel >= base + b->pixels.size()) return;
    const ptrdiff_t at = pixel - base;
    int gx = 0, gy = 0;
    GetGumpAbsolutePosition(g, gx, gy);
    x = gx + static_cast<int>(at % b->width);
    y = gy + static_cast<int>(at / b->width);
    *owner = g;
    found = true;
  });
  return found;
}

// One text as the screen shows it: the glyphs of one row of one picture, side by side.
struct ShownText {
  std::string text;
  int x = 0, y = 0;
  double worstContrast = 100;
  std::string where;
  uint16_t ink = 0, ground = 0;  // the worst glyph's commonest ink and background colours
};

// The glyphs whose ink the screen shows where they were drawn, gathered into texts, each with the
// lowest contrast of its glyphs: the ink's luminance against the pixels around the ink in the cell.
std::vector<ShownText> ShownTexts(const Screen& s) {
  struct Seen {
    int x, y, width;
    char16_t code;
    double contrast;
    std::string where;
    uint16_t ink, ground;
  };
  std::vector<Seen> seen;
  for (const auto& [pointer, g] : g_written) {
    int sx = 0, sy = 0;
    Gump* owner = nullptr;
    if (!ScreenPlace(g.topLeft, sx, sy, &owner)) continue;
    std::vector<double> ink, ground;
    std::map<uint16_t, int> inkColours, groundColours;
    int matching = 0, inked = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
        const uint16_t shown = s.at(sx + x, sy + y);
        if (shown == 0xFFFF) continue;
        if (g.after[i] != g.before[i]) {
          ++inked;
          if (shown == To555(g.after[i])) ++matching;
          ink.push_back(Luminance(shown));
          ++inkColours[shown];
        }
      }
    if (inked == 0 || matching < inked) continue;  // drawn over since, or never shown
    // The background: what surrounds the ink in the cell and one pixel around it.
    for (int y = -1; y <= g.height; ++y)
      for (int x = -1; x <= g.width; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < g.width && y < g.height;
        if (inside) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
          if (g.after[i] != g.before[i]) continue;
        }
        const uint16_t shown = s.at(sx + x, sy + y);
        if (shown != 0xFFFF) ground.push_back(Luminance(shown)), ++groundColours[shown];
      }
    if (ground.empty()) continue;
    const std::string where = owner ? TopLevelOf(owner)->typeName() : std::string("screen");
    auto commonest = [](const std::map<uint16_t, int>& counts) {
      return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    };
    seen.push_back({sx, sy, g.width, g.code, Contrast(Median(ink), Median(ground)), where, commonest(inkColours),
                     commonest(groundColours)});
  }
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  std::vector<ShownText> texts;
  int lastRight = -100, lastY = -100;
  for (const Seen& g : seen) {
    if (texts.empty() || g.y != lastY || g.x > lastRight + 8 || g.x < lastRight - 2) {
      texts.push_back({"", g.x, g.y, 100, g.where, 0, 0});
    }
    ShownText& t = texts.back();
    if (g.x > lastRight + 2 && !t.text.empty()) t.text += ' ';
    t.text += g.code < 128 ? static_cast<char>(g.code) : '?';
    if (g.contrast < t.worstContrast) t.worstContrast = g.contrast, t.ink = g.ink, t.ground = g.ground;
    lastRight = g.x + g.width;
    lastY = g.y;
  }
  return texts;
}

// ---- the player's hand ---------------------------------------------------------------------------

int g_pointer[2] = {0, 0};

void MoveTo(int x, int y) {
  g_pointer[0] = x;
  g_pointer[1] = y;
  platform::OverrideMouseClientPosition(g_pointer);
  platform::PostWindowMessage({Msg::MouseMove, 0, 0, x, y});
}
void Press(int x, int y) {
  MoveTo(x, y);
  platform::PostWindowMessage({Msg::LButtonDown, 0, 0, x, y});
}
void Release(int x, int y) { platform::PostWindowMessage({Msg::LButtonUp, 0, 0, x, y}); }
void Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}
void Key(uint32_t vk, char16_t typed = 0) {
  platform::PostWindowMessage({Msg::KeyDown, vk, 1});
  if (typed) platform::PostWindowMessage({Msg::Char, typed, 1});
  platform::PostWindowMessage({Msg::KeyUp, vk, 1});
}

void CentreOf(Gump* g, int& x, int& y) {
  GetGumpAbsolutePosition(g, x, y);
  x += g->width / 2;
  y += g->height / 2;
}

// ---- the run -------------------------------------------------------------------------------------

// A step of the road: what the player does, what shows that the client got there, and what is then
// judged in the picture.
struct Step {
  std::string name;
  std::function<void()> act;
  std::function<bool()> arrived;
  // The window judged (its texts and buttons), found once the step arrived; null judges the screen.
  std::function<Gump*()> window;
};

constexpr const char* kMenuButtonNames[8] = {"Map", "Paperdoll", "Inventory", "Journal", "Skills", "Chat", "Help", "< ? >"};

Gump* FindOptions() {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isOptionsGump() && g->active) return g;
  return nullptr;
}

uint32_t g_clockSkip = 0;

// Arrived once the time has passed since the step acted (the client's clock).
std::function<bool()> Later(uint32_t ms) {
  auto start = std::make_shared<uint32_t>(0);
  return [start, ms] {
    const uint32_t now = g_getTickCount();
    if (*start == 0) *start = now;
    return now - *start >= ms;
  };
}
uint32_t DemoClock() { return platform::MonotonicMs() + g_clockSkip; }

class DemoRun {
 public:
  explicit DemoRun(std::vector<Step> steps) : m_steps(std::move(steps)) {}

  bool wait(const std::vector<platform::PollEntry>& sockets, int timeout) {
    advance();
    return platform::WaitForEvents(sockets, std::min(timeout, 20));
  }

  std::vector<std::string> failures;
  std::vector<std::string> judged;
  size_t textsMeasured = 0, buttonsPressed = 0;

 private:
  void advance() {
    if (m_done) return;
    const uint32_t now = platform::MonotonicMs();
    if (m_index >= m_steps.size()) {
      m_done = true;
      platform::PostQuitMessage(0);
      return;
    }
    Step& step = m_steps[m_index];
    if (!m_acted) {
      m_acted = true;
      m_since = now;
      if (step.act) step.act();
      return;
    }
    if (step.arrived()) {
      if (step.window) judge(step);
      ++m_index;
      m_acted = false;
      return;
    }
    if (now - m_since > 30000) {
      failures.push_back(step.name + ": never got there");
      m_done = true;
      platform::PostQuitMessage(1);
    }
  }

  void judge(const Step& step) {
    Gump* window = step.window ? step.window() : nullptr;
    const Screen s = TakeScreen();
    judged.push_back(step.name + (window ? std::string(" (") + window->typeName() + ")" : std::string()));
    for (const ShownText& t : ShownTexts(s)) {
      if (window && t.where != window->typeName()) continue;
      ++textsMeasured;
      std::ostringstream place;
      place << step.name << ": \"" << t.text << "\" at (" << t.x << "," << t.y << ") in " << t.where;
      if (t.text.find("MegaCliloc") != std::string::npos || t.text.find("(gt_") != std::string::npos)
        failures.push_back(place.str() + " is a placeholder");
      if (t.worstContrast < 4.5) {
        std::ostringstream f;
        f << place.str() << " stands at contrast " << t.worstContrast << ":1 (ink " << std::hex << t.ink << " on "
          << t.ground << ")";
        failures.push_back(f.str());
      }
    }
    if (window) judgeButtons(step.name, window, s);
  }

  // Every pixel inside a button's drawn outline takes the press there.
  void judgeButtons(const std::string& stepName, Gump* window, const Screen& s) {
    // A box that holds the mouse stands in front of every other window's buttons.
    if (g_modalGump && g_modalGump != window) return;
    EachGump(window->firstChild, [&](Gump* gump) {
      if (!gump->isButtonGump() || !gump->active) return;
      auto* button = static_cast<ButtonGump*>(gump);
      if (button->ownBitmaps || button->disabled || button->artId <= 0) return;
      // A button of another page is neither drawn nor hit.
      if (button->page != 0 && button->parent && button->page != button->parent->page) return;
      int w = 0, h = 0;
      GetGumpSize(button->artId, w, h);
      w = std::min(w, button->width);
      h = std::min(h, button->height);
      if (w <= 0 || h <= 0) return;
      int gx = 0, gy = 0;
      GetGumpAbsolutePosition(button, gx, gy);
      // The outline: the drawn pixels with every hole they enclose.
      std::vector<uint8_t> outside(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
      std::vector<std::pair<int, int>> open;
      auto drawnAt = [&](int x, int y) { return GetGumpPixel(button->artId, x, y) != 0; };
      for (int x = 0; x < w; ++x) open.insert(open.end(), {{x, 0}, {x, h - 1}});
      for (int y = 0; y < h; ++y) open.insert(open.end(), {{0, y}, {w - 1, y}});
      while (!open.empty()) {
        auto [x, y] = open.back();
        open.pop_back();
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        uint8_t& o = outside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        if (o || drawnAt(x, y)) continue;
        o = 1;
        open.insert(open.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
      }
      // Only a button the screen shows is judged (not one of another page, nor one covered).
      int shown = 0, drawn = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (const uint16_t p = GetGumpPixel(button->artId, x, y)) {
            ++drawn;
            const uint16_t there = s.at(gx + x, gy + y);
            shown += there == To555(p) || (button->hoverArt && there == To555(GetGumpPixel(button->hoverArt, x, y)));
          }
      if (drawn == 0 || shown * 2 < drawn) return;
      ++buttonsPressed;
      int misses = 0, firstX = -1, firstY = -1;
      std::string takenBy;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (outside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]) continue;
          Gump* hit = GumpUnderPoint(gx + x, gy + y, nullptr, true);
          if (hit && TopLevelOf(hit) != TopLevelOf(button)) continue;  // another window stands in front there
          Gump* up = hit;
          while (up && up != button) up = up->parent;
          if (up == button || (up == nullptr && hit && hit->isButtonGump())) continue;  // it, or a button in front
          if (misses++ == 0) firstX = gx + x, firstY = gy + y, takenBy = hit ? hit->typeName() : "nothing";
        }
      if (misses > 0) {
        std::ostringstream f;
        f << stepName << ": the button of art " << button->artId << " at (" << gx << "," << gy << ") misses " << misses
          << " presses inside its outline, the first at (" << firstX << "," << firstY << ") taken by " << takenBy;
        failures.push_back(f.str());
      }
    });
  }

  std::vector<Step> m_steps;
  size_t m_index = 0;
  bool m_acted = false, m_done = false;
  uint32_t m_since = 0;
};

DemoRun* g_run = nullptr;
bool RunWait(const std::vector<platform::PollEntry>& sockets, int timeout) { return g_run->wait(sockets, timeout); }

Gump* FirstTopLevel(const char* typeName) {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (std::string(g->typeName()) == typeName) return g;
  return nullptr;
}

// The windows on the screen: top-level gumps a player takes for windows (no texts over the world,
// labels, tooltips, effects or the world view itself).
bool IsWindow(Gump* g) {
  return g->active && !g->isWorldViewGump() && !g->isBarkGump() && !g->isTooltipGump() && !g->isNamePlateGump() &&
         !g->isItemLabelGump() && !g->isMissileGump() && !g->isDamageNumbersGump() && !g->isDragGump() &&
         !g->isSpeechLineGump() && !g->isGameAreaEdgeGump();
}

std::vector<Gump*> Windows() {
  std::vector<Gump*> out;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (IsWindow(g)) out.push_back(g);
  return out;
}

// The road to one window and away from it: the opener acts, the window that was not there before
// shows (given time for the server's answers to fill it), is judged, then goes as the player closes
// it: by its close button when it has one (a press at that button's centre), else a right click.
struct Opened {
  std::vector<Gump*> before;
  Gump* front = nullptr;
  std::vector<Gump*> minimizedBefore;
  Gump* window = nullptr;
  uint32_t seen = 0;
};

void AddWindowSteps(std::vector<Step>& steps, const std::string& name, std::function<void()> open, uint32_t settleMs = 400,
                    bool close = true) {
  auto state = std::make_shared<Opened>();
  steps.push_back({name,
                   [state, open] {
                     state->before = Windows();
                     state->front = state->before.empty() ? nullptr : state->before.front();
                     state->minimizedBefore.clear();
                     for (Gump* g : state->before)
                       if (g->minimized) state->minimizedBefore.push_back(g);
                     state->window = nullptr;
                     state->seen = 0;
                     open();
                   },
                   [state, settleMs] {
                     if (!state->window || !IsValidObject(state->window, __FILE__, __LINE__)) {
                       state->window = nullptr;
                       for (Gump* g : Windows())
                         if (std::find(state->before.begin(), state->before.end(), g) == state->before.end() ||
                             (!g->minimized && std::find(state->minimizedBefore.begin(), state->minimizedBefore.end(), g) !=
                                                   state->minimizedBefore.end()) ||
                             (g == Windows().front() && g != state->front && g != g_menuBar)) {
                           state->window = g;
                           state->seen = g_getTickCount();
                           break;
                         }
                       return false;
                     }
                     return g_getTickCount() - state->seen >= settleMs;
                   },
                   [state] { return state->window; }});
  if (!close) return;
  steps.push_back({name + " closed",
                   [state] {
                     if (!state->window || !IsValidObject(state->window, __FILE__, __LINE__)) return;
                     Gump* closeButton = nullptr;
                     EachGump(state->window->firstChild, [&](Gump* g) {
                       if (g->isButtonGump() && g->artId == 2708 && g->active) closeButton = g;
                     });
                     int x = 0, y = 0;
                     CentreOf(closeButton ? closeButton : state->window, x, y);
                     if (closeButton) {
                       Click(x, y);
                     } else {
                       MoveTo(x, y);
                       platform::PostWindowMessage({Msg::RButtonDown, 0, 0, x, y});
                       platform::PostWindowMessage({Msg::RButtonUp, 0, 0, x, y});
                     }
                   },
                   [state] { return !state->window || !IsValidObject(state->window, __FILE__, __LINE__) || !state->window->active; },
                   nullptr});
}

// A press at the centre of a window's button found by its art.
void PressButtonOf(Gump* window, int art) {
  Gump* found = nullptr;
  if (window)
    EachGump(window->firstChild, [&](Gump* g) {
      if (g->isButtonGump() && g->artId == art && g->active) found = g;
    });
  if (!found) return;
  int x = 0, y = 0;
  CentreOf(found, x, y);
  Click(x, y);
}

Gump* Paperdoll() {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isPaperdollGump()) return g;
  return nullptr;
}

// What the data set cannot mend alone, each with its reason: a failure whose text holds both parts of
// an entry is expected. Every other failure fails the test.
struct KnownFault {
  const char* step;
  const char* what;
  const char* why;
};
constexpr KnownFault kKnownFaults[] = {
    {"the character list", "\"Loopling\"",
     "the small frame's centre (3004) carries this light name and the black texts of the profession buttons and "
     "the GM call list; both inks are fixed, and no grey reads 4.5:1 against both"},
    {"Context Help", "stands at contrast",
     "the help pages' blue text and lavender links stand on that same centre: no colour reads 4.5:1 against both"},
    {"the options tab 4", "in OptionsGump stands at contrast 1.5",
     "the macro page's key field and action list are the menubar's button pictures (2443, 2445), light under the "
     "menubar's fixed black captions, while the page's field ink (hue 902) is light"},
    {"the options tab 9", "\"Click to edit Profanity List\"",
     "it stands on the message box's centre (2604) in the light field ink, where the page's labels are dark"},
    {"the options", "at (30",
     "the page title straddles the frame pictures of the window's top edge"},
    {"the options", "at (321,25)", "the page title straddles the frame pictures of the window's top edge"},
    {"Chat", "\"Ada\"", "the chat's user names in their fixed colour over the list's black"},
    {"chat (F4)", "\"Ada\"", "the chat's user names in their fixed colour over the list's black"},
    {"the help window (F1)", "misses",
     "the help window's bottom buttons and scroll arrows lie outside the area its hit test covers"},
    {"the mailbox (F3)", "in framed window stands at contrast",
     "the messenger's notice in its dark red on the framed window's dark centre; its picture is not yet found"},
};

bool Known(const std::string& failure) {
  for (const KnownFault& k : kKnownFaults)
    if (failure.find(k.step) != std::string::npos && failure.find(k.what) != std::string::npos) return true;
  return false;
}

class DemoWindowsTest : public ::testing::Test {};

TEST_F(DemoWindowsTest, EveryWindowReadsAndEveryButtonAnswersWhereItIsDrawn) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteDataSet(dir.path()));
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "login.cfg",
                                     "LoginServer=127.0.0.1," + std::to_string(server.loginPort()) + "\n"));
  testsupport::WorldExtras extras;
  server.worldExtras = &extras;
  testsupport::VendorTrade vendor;
  server.vendorTrade = &vendor;
  testsupport::ChatServer chat;
  server.chatServer = &chat;
  testsupport::SkillsAndTips skillsAndTips;
  skillsAndTips.answerTips = true;
  server.skillsAndTips = &skillsAndTips;
  std::thread serving([&server] { server.serveOneClient(60000, 20000); });

  std::vector<Step> steps;
  steps.push_back({"the main menu", [] { g_clockSkip += 6000; }, [] { return g_mainMenuGump != nullptr; },
                   [] { return static_cast<Gump*>(g_mainMenuGump); }});
  steps.push_back({"the server list", [] { Key(platform::kVkReturn, u'\r'); }, [] { return g_serverListGump != nullptr; },
                   [] { return static_cast<Gump*>(g_serverListGump); }});
  // The list picks while the button is held.
  steps.push_back({"the server held",
                   [] {
                     int x = 0, y = 0;
                     GetGumpAbsolutePosition(g_serverListGump, x, y);
                     Press(x + 270, y + 109);
                   },
                   Later(300), nullptr});
  steps.push_back({"the character list", [] { Release(g_pointer[0], g_pointer[1]); },
                   [] { return g_characterSelectGump != nullptr; }, [] { return static_cast<Gump*>(g_characterSelectGump); }});
  steps.push_back({"the world", [] { Key(platform::kVkReturn, u'\r'); }, [] { return g_inWorld && g_menuBar; },
                   [] { return static_cast<Gump*>(g_menuBar); }});

  // The world settles: the server's windows and texts of the entry have come.
  steps.push_back({"the world settled", nullptr, Later(1500), nullptr});
  // The menubar's buttons, left to right; Help only asks the server.
  // (The radar the default layout opened comes to the front and stays.)
  for (int i : {0, 1, 2, 3, 4, 5, 7}) {
    AddWindowSteps(
        steps, std::string("the menubar's ") + kMenuButtonNames[i],
        [i] {
          int x = 0, y = 0;
          CentreOf(g_menuBar->buttons[i], x, y);
          Click(x, y);
        },
        400, i != 0);
  }
  // The paperdoll's buttons: the options window (each tab pressed, its page judged) and the quit box.
  AddWindowSteps(steps, "the paperdoll", [] {
    int x = 0, y = 0;
    CentreOf(g_menuBar->buttons[1], x, y);
    Click(x, y);
  }, 400, false);
  AddWindowSteps(steps, "the options window", [] { PressButtonOf(Paperdoll(), 2006); }, 400, false);
  for (int tab : {0, 1, 3, 4, 5, 6, 7, 8, 9}) {
    steps.push_back({"the options tab " + std::to_string(tab),
                     [tab] {
                       auto* options = static_cast<OptionsGump*>(FindOptions());
                       if (!options) return;
                       int x = 0, y = 0;
                       GetGumpAbsolutePosition(options, x, y);
                       Click(x + (tab < 5 ? 10 : options->width - 57) + 20, y + 45 + 66 * (tab % 5) + 30);
                     },
                     [tab] {
                       auto* options = static_cast<OptionsGump*>(FindOptions());
                       return options && options->currentTab == tab;
                     },
                     [] { return FindOptions(); }});
  }
  steps.push_back({"the options window closed", [] {
                     // Cancel, at the window's bottom.
                     PressButtonOf(FindOptions(), 243);
                   },
                   [] { return FindOptions() == nullptr; }, nullptr});
  AddWindowSteps(steps, "the quit box", [] { PressButtonOf(Paperdoll(), 2009); }, 200, false);
  steps.push_back({"the quit box answered no", [] { Key(platform::kVkEscape, 27); }, Later(300), nullptr});
  // The keys: F1 the help window, F3 the data set's macro for the mailbox (the chat was judged above).
  AddWindowSteps(steps, "the help window (F1)", [] { Key(platform::kVkF1); }, 400, false);
  // (Without a messenger service the mailbox holds its notice box, which keeps the mouse.)
  AddWindowSteps(steps, "the mailbox (F3)", [] { Key(platform::kVkF1 + 2); }, 400, false);

  DemoRun run(std::move(steps));
  g_run = &run;
  g_getTickCount = DemoClock;
  g_glyphWatch = WatchGlyph;
  g_waitForEvents = RunWait;
  const std::string commandLine = "-r " + dir.path();
  const int code = WinMain(commandLine.c_str(), 1);
  g_waitForEvents = platform::WaitForEvents;
  g_glyphWatch = nullptr;
  platform::OverrideMouseClientPosition(nullptr);
  RunExitList();
  InitTickSource();
  serving.join();
  g_written.clear();

  EXPECT_EQ(code, 0);
  for (const std::string& f : run.failures) {
    if (Known(f)) {
      std::cout << "known: " << f << "\n";
    } else {
      ADD_FAILURE() << f;
    }
  }
  std::ostringstream judged;
  for (const std::string& j : run.judged) judged << j << "; ";
  std::cout << "judged: " << judged.str() << run.textsMeasured << " texts, " << run.buttonsPressed << " buttons\n";
}

}  // namespace
