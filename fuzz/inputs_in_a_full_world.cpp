// Every kind of user input in the world a player has (fuzz/full_world.h: containers open with their items, a
// crowd in view saying lines, server windows, the paperdoll, the journal, the menubar). An input is a short run
// of gestures, each handed to the client as the main loop hands it a user's input: button presses and releases,
// double clicks, the wheel, keys and typed text posted to the window's queue as the event pump posts them and
// taken by the window procedure; the pointer resting on a point (the hover tick of the next game step); a press
// then moves (a drag: an item lifted out of a container and dropped on a window, the world or the paperdoll, a
// window moved by its title); the focus lost and given back; the window resized. Each gesture, and the frame the
// game step draws after it through the real frame path, is held to the input budget (fuzz/input_budget.h): 50 ms
// of CPU and 64 MB in the release build, whatever the gesture. The routing's own checks are on, as in every test
// program: a mouse or the keys left with a window the player does not see end the run.
//
// The points are biased to where windows stand: a point names a window (the top-level windows the player sees
// and their parts, from the gump list) and a place inside its rectangle, or the whole screen. What the client
// sends goes to the fixture's socket. A gesture that ends the program (the window's close box, a quit confirmed)
// ends that input's run: the end is seen through the client's exit path, and the world is built again, as it is
// when a gesture logs out or changes what no piece of the world makes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "full_world.h"
#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "input_budget.h"
#include "login/login_road.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "settings/input_state.h"
#include "shell/input_owners.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "user_input.h"
#include "world_objects_fixture.h"

namespace {

using userinput::Button;
using userinput::MovePointer;
using userinput::PostModifiers;

fullworld::FullWorld* g_world = nullptr;
// Set when a gesture reached the program's end.
bool g_ended = false;

// The bytes of an input, read one at a time (zeros past the end).
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t u8() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
};

// The rectangles a point may aim at: every window the player sees and each of its visible parts.
struct Target {
  int left, top, width, height;
};

void CollectTargets(Gump* gump, std::vector<Target>& out) {
  if (!gump->active) return;
  int left = 0, top = 0;
  GetGumpAbsolutePosition(gump, left, top);
  const int w = gump->minimized ? gump->minimizedWidth : gump->width;
  const int h = gump->minimized ? gump->minimizedHeight : gump->height;
  if (w > 0 && h > 0) out.push_back({left, top, w, h});
  if (gump->minimized) return;
  ForEachChildGump(gump, [&](Gump* child) { CollectTargets(child, out); });
}

std::vector<Target> Targets() {
  std::vector<Target> targets;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) CollectTargets(g, targets);
  return targets;
}

// A point: the first byte picks a window's rectangle (or the whole screen), the next two a place in it.
void ReadPoint(Reader& in, int& x, int& y) {
  const std::vector<Target> targets = Targets();
  const uint8_t pick = in.u8();
  Target area{0, 0, g_backBufferSize.width, g_backBufferSize.height};
  if (!targets.empty() && pick % 4 != 0) area = targets[(pick / 4) % targets.size()];
  x = area.left + area.width * in.u8() / 256;
  y = area.top + area.height * in.u8() / 256;
}

// The keys a player presses most, by their keyboard scan codes (the numbers the event pump reads), and any
// other code the byte names.
int ReadScancode(Reader& in) {
  static const int kKeys[] = {
      40,  41,  42,  43,  44,           // Enter, Escape, Backspace, Tab, Space
      79,  80,  81,  82,                // the arrows
      74,  75,  76,  77,  78,  73,      // Home, Page Up, Delete, End, Page Down, Insert
      58,  59,  60,  61,  62,  63,  64, 65, 66, 67, 68, 69,  // F1..F12
      88,  89,  90,  91,  92,  93,  94, 95, 96, 97, 98,      // the keypad
      4,   20,  26,  25,  22,  29,  17, 16,                   // A, Q, W, V, S, Z, N, M
  };
  const uint8_t b = in.u8();
  if (b < 200) return kKeys[b % (sizeof kKeys / sizeof kKeys[0])];
  return in.u8();
}

platform::KeyModifiers ReadModifiers(uint8_t bits) {
  platform::KeyModifiers mods;
  mods.ctrl = bits & 1;
  mods.shift = bits & 2;
  mods.alt = bits & 4;
  return mods;
}

// Hands the window procedure what the gesture queued; a Quit taken is the program's end.
void Dispatch() {
  if (userinput::Dispatch()) g_ended = true;
}

// The game step after a gesture: the hover tick at the pointer and the frame.
void Frame(const char* after) {
  if (g_ended) return;
  char what[96];
  std::snprintf(what, sizeof what, "the frame after %s", after);
  const fuzz::InputBudget budget(what);
  g_world->step();
}

// One gesture, held to the budget, then the frame after it.
template <typename Gesture>
void Timed(const char* what, Gesture gesture) {
  if (g_ended) return;
  {
    fuzzsocket::InFolder inside(g_world->folder());
    const fuzz::InputBudget budget(what);
    gesture();
    Dispatch();
    // A log-out to the main menu leaves the world: the rest of the run would play the menus.
    if (g_world->left()) g_ended = true;
  }
  Frame(what);
}

void Gesture(Reader& in) {
  int x = 0, y = 0;
  const uint8_t kind = in.u8() % 13;
  switch (kind) {
    case 0:
      ReadPoint(in, x, y);
      Timed("a left click", [&] {
        Button(platform::Msg::LButtonDown, x, y);
        Button(platform::Msg::LButtonUp, x, y);
      });
      break;
    case 1:
      ReadPoint(in, x, y);
      Timed("a double click", [&] {
        Button(platform::Msg::LButtonDown, x, y);
        Button(platform::Msg::LButtonUp, x, y);
        Button(platform::Msg::LButtonDown, x, y);
        Button(platform::Msg::LButtonUp, x, y);
      });
      break;
    case 2:
      ReadPoint(in, x, y);
      Timed("a right click", [&] {
        Button(platform::Msg::RButtonDown, x, y);
        Button(platform::Msg::RButtonUp, x, y);
      });
      break;
    case 3:
    case 4: {
      // A press, the pointer moved a few times (each move a game step's drag), the release elsewhere.
      const bool right = kind == 4;
      ReadPoint(in, x, y);
      Timed(right ? "a right press" : "a left press",
            [&] { Button(right ? platform::Msg::RButtonDown : platform::Msg::LButtonDown, x, y); });
      const int moves = 1 + in.u8() % 4;
      int tx = 0, ty = 0;
      ReadPoint(in, tx, ty);
      for (int m = 1; m <= moves && !g_ended; ++m) {
        const int mx = x + (tx - x) * m / moves, my = y + (ty - y) * m / moves;
        Timed("a move with a button held", [&] { MovePointer(mx, my); });
      }
      Timed(right ? "a right release after a move" : "a drop",
            [&] { Button(right ? platform::Msg::RButtonUp : platform::Msg::LButtonUp, tx, ty); });
      break;
    }
    case 5:
      ReadPoint(in, x, y);
      Timed("the pointer come to rest", [&] { MovePointer(x, y); });
      // The rest: the hover's later steps (popup help, the properties' popup, the object help).
      for (int n = in.u8() % 8; n > 0 && !g_ended; --n) Frame("the pointer at rest");
      break;
    case 6: {
      ReadPoint(in, x, y);
      const int notches = static_cast<int8_t>(in.u8());
      Timed("the wheel", [&] {
        MovePointer(x, y);
        platform::PostWindowMessage({platform::Msg::MouseWheel, static_cast<uint32_t>(notches * 120), 0, x, y});
      });
      break;
    }
    case 7:
    case 8: {
      // A key pressed and released, with modifiers held around it, a few times over (held: repeats).
      const int scancode = ReadScancode(in);
      const platform::KeyModifiers mods = ReadModifiers(kind == 8 ? in.u8() : 0);
      const int repeats = in.u8() % 4;
      Timed("a key", [&] {
        PostModifiers(mods, true);
        platform::PostKeyEvent(scancode, true, false, mods);
        for (int r = 0; r < repeats; ++r) platform::PostKeyEvent(scancode, true, true, mods);
        platform::PostKeyEvent(scancode, false, false, mods);
        PostModifiers(mods, false);
      });
      break;
    }
    case 9: {
      // Typed text: a run of characters from the input (UTF-8 as the pump gets it, any bytes).
      std::string text;
      for (int n = 1 + in.u8() % 24; n > 0; --n) text.push_back(static_cast<char>(in.u8()));
      Timed("typed text", [&] { platform::PostTextInput(text, {}); });
      break;
    }
    case 10: {
      const bool gained = in.u8() & 1;
      Timed(gained ? "the focus given back" : "the focus lost",
            [&] { platform::PostWindowMessage({platform::Msg::Activate, gained ? 1u : 0u}); });
      break;
    }
    case 11: {
      const int w = 320 + in.u8() * 4, h = 240 + in.u8() * 4;
      Timed("the window resized", [&] { platform::PostWindowMessage({platform::Msg::Size, 0, 0, w, h}); });
      break;
    }
    default: {
      // The window's own commands: its close box, and the game clock let run (a click becomes single).
      const uint8_t what = in.u8();
      if (what % 8 == 0) {
        Timed("the window's close box", [&] { platform::PostWindowMessage({platform::Msg::Close}); });
      } else {
        for (int n = what % 8; n > 0 && !g_ended; --n) Frame("a pause");
      }
      break;
    }
  }
}

// The buttons and keys a run left held are released, as the player lets go at the end.
void LetGo() {
  if (g_ended) return;
  if (g_leftButtonDown) Timed("the left release at the end", [&] { Button(platform::Msg::LButtonUp, userinput::Pointer()[0], userinput::Pointer()[1]); });
  if (g_rightButtonDown) Timed("the right release at the end", [&] { Button(platform::Msg::RButtonUp, userinput::Pointer()[0], userinput::Pointer()[1]); });
}

void Setup() {
  g_world = new fullworld::FullWorld;
  g_world->setUp();
  // The client's end comes here instead of ending the process: the input's run ends there.
  SetProcessExitForTests([](int) { g_ended = true; });
  SetInputChecks(true);
  MovePointer(userinput::Pointer()[0], userinput::Pointer()[1]);
  platform::ClearWindowMessages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  Reader in{data, size};
  for (int gestures = 0; gestures < 12 && in.more() && !g_ended; ++gestures) Gesture(in);
  LetGo();
  platform::ClearWindowMessages();
  fuzzworld::CheckLinks();
  if (g_ended) {
    g_ended = false;
    g_world->afterEnd();
  }
  if (g_backBufferSize.width != 640 || g_backBufferSize.height != 480) {
    platform::PostWindowMessage({platform::Msg::Size, 0, 0, 640, 480});
    Dispatch();
  }
  g_world->restore();
  return 0;
}
