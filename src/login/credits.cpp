/*
 * Plays a scrolling text with its own music, running its own loop until the text has run out or a
 * key or mouse button event arrives. Loading turns the file into measured lines; each step then
 * waits or catches up by the timer, scrolls one pixel per timer step and redraws the whole
 * picture. The Unicode font is a global setting, so loading and drawing save it and put it back.
 */
#include "login/credits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/exit_list.h"
#include "base/file_manager.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "media/music.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

int32_t g_defaultColour = 0x7777;
int32_t g_defaultFont = 0;
std::function<void(uint32_t)> g_sleepHook;

void SleepFor(uint32_t ms) {
  if (g_sleepHook) {
    g_sleepHook(ms);
  } else {
    platform::SleepMs(ms);
  }
}

std::u16string WidenLine(const char* text) {
  std::u16string out;
  // The cast through unsigned char keeps a byte such as 0xE9 at U+00E9; where char is signed, sign
  // extension would give U+FFE9.
  for (const char* c = text; *c && *c != '\r' && *c != '\n'; ++c) out += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return out;
}

}  // namespace

void SetCreditsSleepHook(std::function<void(uint32_t)> hook) { g_sleepHook = std::move(hook); }

void FixedStepTimer::markStart() { start = g_getTickCount(); }
void FixedStepTimer::markEnd() { end = g_getTickCount(); }
int32_t FixedStepTimer::stepsBehind() {
  // A negative balance is time owed. With -45 and a stepMs of 20 this returns 2 and leaves -5, so
  // the remainder still counts later.
  const int32_t steps = -(balance / stepMs);
  balance %= stepMs;
  return steps;
}
int32_t FixedStepTimer::takeWait() {
  const int32_t wait = balance;
  balance = 0;
  return wait;
}

bool CreditsScreen::loadCredits() {
  FILE* file = FileManager::openFile("credits.dat", "rt");
  if (!file) return false;
  CreditsLine working{u"", g_defaultColour, g_defaultFont};
  char buffer[512];
  for (;;) {
    const bool got = std::fgets(buffer, sizeof buffer, file) != nullptr;
    // The end of the file is treated as one more empty line, so a file that opens gives at least
    // one line.
    if (!got) buffer[0] = '\0';
    char copy[512];
    // strtok_r writes nulls into what it splits, and a text line needs its bytes intact.
    std::memcpy(copy, buffer, sizeof copy);
    char* save = nullptr;
    const char* first = strtok_r(copy, " \t\n\r\f=", &save);
    // The mark must stand alone: "! font 3" is a directive, "!font 3" is text.
    if (got && first && std::strcmp(first, "!") == 0) {
      while (const char* keyword = strtok_r(nullptr, " \t\n\r\f", &save)) {
        const char* value = strtok_r(nullptr, " \t\n\r\f", &save);
        if (!value) break;
        if (std::strcmp(keyword, "color") == 0) {
          // A plain color or font lasts for the next text line only; the default forms also change
          // what later lines start from.
          working.colour = ParseColor(value);
        } else if (std::strcmp(keyword, "defaultcolor") == 0) {
          working.colour = g_defaultColour = ParseColor(value);
        } else if (std::strcmp(keyword, "font") == 0) {
          working.font = std::atoi(value);
        } else if (std::strcmp(keyword, "defaultfont") == 0) {
          working.font = g_defaultFont = std::atoi(value);
        } else if (std::strcmp(keyword, "song") == 0) {
          // The list holds 32 songs; later ones are ignored rather than written past it.
          if (songCount < kMaxSongs) songs[songCount++] = std::atoi(value);
        }
      }
    } else {
      working.text = WidenLine(buffer);
      lines.push_back(working);
      working = CreditsLine{u"", g_defaultColour, g_defaultFont};
    }
    if (!got) break;
  }
  FileManager::closeFile(file);
  if (lines.empty()) return false;
  const int saved = GetUnicodeFont();
  for (CreditsLine& line : lines) {
    SetUnicodeFont(line.font);
    int extra = 0;
    // The width centres the line and the height drives the scrolling; both depend on the line's
    // own font, set just above.
    MeasureUnicodeTextLine(line.text.c_str(), &line.width, &line.height, &extra);
  }
  SetUnicodeFont(saved);
  return true;
}

bool CreditsScreen::run() {
  if (!loadCredits()) return false;
  // The credits have their own song in place of the menu's music, which does not come back after them.
  StopMusic();
  // No songs, no music: the song list is never read empty.
  if (songCount > 0) PlayMusic(songs[songCursor], 1, 0);
  while (!finished) step();
  StopMusic();
  ClearGameWindowBuffer();
  if (g_backBuffer) {
    const Rect whole{0, 0, 640, 480};
    DrawGumpInRect(CopySpan, 5500, whole, 0, 0, g_backBuffer, g_backBufferSize.width, g_backBufferSize.height);
  }
  return true;
}

void CreditsScreen::step() {
  int steps = 1;
  int32_t wait = 0;
  if (timer.isBehind()) {
    // Two steps owed and the current one make 3 pixels of scrolling, shown by a single redraw.
    steps = timer.stepsBehind() + 1;
  } else {
    wait = timer.takeWait();
  }
  while (wait > 0 && !finished) {
    // Short slices keep input responsive: a wait of 45 is slept as 20, 20 and 5, with a message
    // check after each.
    const int32_t slice = std::min<int32_t>(wait, 20);
    SleepFor(static_cast<uint32_t>(slice));
    wait -= slice;
    pumpMessage();
  }
  if (!finished) pumpMessage();
  if (finished) return;
  timer.markStart();
  for (int i = 0; i < steps && !finished; ++i) {
    const int a = firstLine < static_cast<int>(lines.size()) ? lines[size_t(firstLine)].height : 0;
    ++scroll;
    if (scroll >= a + 480) {
      ++firstLine;
      if (firstLine < static_cast<int>(lines.size())) {
        scroll = a - lines[size_t(firstLine)].height + 480;
      } else {
        finished = true;
      }
    }
  }
  draw();
  PresentFrame();
  timer.markEnd();
  timer.update();
}

void CreditsScreen::draw() {
  if (!g_backBuffer) return;
  const int w = g_backBufferSize.width;
  const int h = g_backBufferSize.height;
  const Rect clip{0, 0, std::min(640, w), std::min(480, h)};
  DrawGumpInRect(CopySpan, 1280, clip, 0, 0, g_backBuffer, w, h);
  const int saved = GetUnicodeFont();
  int y = 480 - scroll;
  for (size_t i = static_cast<size_t>(firstLine); i < lines.size() && y <= 479; ++i) {
    const CreditsLine& line = lines[i];
    if (line.font != GetUnicodeFont()) SetUnicodeFont(line.font);
    DrawUnicodeText(g_backBuffer, w, line.text.c_str(), (640 - line.width) / 2, y, static_cast<uint16_t>(line.colour),
                    clip);
    y += line.height;
  }
  SetUnicodeFont(saved);
}

void CreditsScreen::pumpMessage() {
  platform::WindowMessage message;
  if (!platform::PeekWindowMessage(message)) return;
  using platform::Msg;
  switch (message.kind) {
    case Msg::KeyDown:
    case Msg::LButtonDown:
    case Msg::LButtonUp:
    case Msg::RButtonDown:
    case Msg::RButtonUp:
      finished = true;
      break;
    case Msg::Destroy:
    case Msg::Close:
    case Msg::Quit:
      // Set first, so that the loop ends even if EndProgram returns.
      finished = true;
      EndProgram(1);
    default:
      break;
  }
}
