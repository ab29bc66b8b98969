#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

using platform::KeyModifiers;
using platform::Msg;
using platform::WindowMessage;

// SDL scancode numbers (the USB usage ids) of the keys these tests press.
constexpr int kScanA = 4;
constexpr int kScanF = 9;
constexpr int kScanV = 25;
constexpr int kScanReturn = 40;
constexpr int kScanEscape = 41;
constexpr int kScanBackspace = 42;
constexpr int kScanTab = 43;
constexpr int kScanF10 = 67;
constexpr int kScanLeft = 80;
constexpr int kScanKpEnter = 88;

std::vector<WindowMessage> Drain() {
  std::vector<WindowMessage> out;
  WindowMessage m;
  while (platform::PeekWindowMessage(m)) out.push_back(m);
  return out;
}

TEST(KeyTable, GivesVirtualKeysAndSetOneScanCodes) {
  struct Case {
    int sdl;
    uint32_t vk, scan;
    bool extended;
  } cases[] = {
      {kScanA, 'A', 0x1E, false},     {kScanReturn, 13, 0x1C, false}, {kScanKpEnter, 13, 0x1C, true},
      {kScanLeft, 37, 0x4B, true},    {kScanF10, 121, 0x44, false},   {kScanTab, 9, 0x0F, false},
      {0, 0, 0, false},  // unknown
  };
  for (const Case& c : cases) {
    platform::KeyCode key = platform::KeyCodeFromSdlScancode(c.sdl);
    EXPECT_EQ(key.virtualKey, c.vk) << c.sdl;
    EXPECT_EQ(key.scanCode, c.scan) << c.sdl;
    EXPECT_EQ(key.extended, c.extended) << c.sdl;
  }
}

TEST(KeyEvents, BecomeKeyAndCharacterMessages) {
  struct Case {
    const char* name;
    int scan;
    bool repeat;
    KeyModifiers mods;
    Msg keyKind;
    uint32_t vk;
    Msg charKind;  // Msg::None when no character follows
    uint32_t code;
  } cases[] = {
      {"plain letter: text input types it", kScanA, false, {}, Msg::KeyDown, 'A', Msg::None, 0},
      {"Ctrl+A", kScanA, false, {true, false, false}, Msg::KeyDown, 'A', Msg::Char, 1},
      {"Ctrl+V", kScanV, false, {true, false, false}, Msg::KeyDown, 'V', Msg::Char, 22},
      {"Backspace", kScanBackspace, false, {}, Msg::KeyDown, 8, Msg::Char, 8},
      {"Tab", kScanTab, false, {}, Msg::KeyDown, 9, Msg::Char, 9},
      {"Enter", kScanReturn, false, {}, Msg::KeyDown, 13, Msg::Char, 13},
      {"Escape", kScanEscape, false, {}, Msg::KeyDown, 27, Msg::Char, 27},
      {"Alt+Enter", kScanReturn, false, {false, false, true}, Msg::SysKeyDown, 13, Msg::SysChar, 13},
      {"Alt+F", kScanF, false, {false, false, true}, Msg::SysKeyDown, 'F', Msg::None, 0},
      {"F10 alone", kScanF10, false, {}, Msg::SysKeyDown, 121, Msg::None, 0},
      {"arrow", kScanLeft, true, {}, Msg::KeyDown, 37, Msg::None, 0},
  };
  for (const Case& c : cases) {
    platform::ClearWindowMessages();
    platform::PostKeyEvent(c.scan, true, c.repeat, c.mods);
    std::vector<WindowMessage> got = Drain();
    ASSERT_EQ(got.size(), c.charKind == Msg::None ? 1u : 2u) << c.name;
    EXPECT_EQ(got[0].kind, c.keyKind) << c.name;
    EXPECT_EQ(got[0].wParam, c.vk) << c.name;
    uint32_t data = static_cast<uint32_t>(got[0].lParam);
    EXPECT_EQ((data >> 16) & 0xFF, platform::KeyCodeFromSdlScancode(c.scan).scanCode) << c.name;
    EXPECT_EQ((data & platform::kKeyDataRepeatBit) != 0, c.repeat) << c.name;
    EXPECT_EQ((data & platform::kKeyDataAltBit) != 0, c.mods.alt) << c.name;
    if (c.charKind != Msg::None) {
      EXPECT_EQ(got[1].kind, c.charKind) << c.name;
      EXPECT_EQ(got[1].wParam, c.code) << c.name;
      EXPECT_EQ(got[1].lParam, got[0].lParam) << c.name;
    }
  }
}

TEST(KeyEvents, ReleaseIsAKeyUpWithTheTransitionBits) {
  platform::ClearWindowMessages();
  platform::PostKeyEvent(kScanTab, false, false, {});
  std::vector<WindowMessage> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Msg::KeyUp);
  uint32_t data = static_cast<uint32_t>(got[0].lParam);
  EXPECT_TRUE(data & platform::kKeyDataUpBit);
  EXPECT_TRUE(data & platform::kKeyDataRepeatBit);
}

TEST(KeyEvents, TheModifiersAreThoseOfTheMessageTakenLast) {
  // A quick Ctrl+W: the Ctrl is released before the main loop takes the W's messages; while it
  // handles them Ctrl still counts as held, as it was when W went down.
  constexpr int kScanW = 26, kScanLeftCtrl = 224;
  const KeyModifiers ctrl{true, false, false};
  platform::ClearWindowMessages();
  platform::PostKeyEvent(kScanLeftCtrl, true, false, ctrl);
  platform::PostKeyEvent(kScanW, true, false, ctrl);
  platform::PostKeyEvent(kScanW, false, false, ctrl);
  platform::PostKeyEvent(kScanLeftCtrl, false, false, {});
  std::vector<bool> held;
  WindowMessage m;
  while (platform::PeekWindowMessage(m)) held.push_back(platform::GetKeyModifiers().ctrl);
  // Ctrl down, W down, its Ctrl+W character, W up: held; Ctrl up: released.
  EXPECT_EQ(held, (std::vector<bool>{true, true, true, true, false}));
  platform::ClearWindowMessages();
  EXPECT_FALSE(platform::GetKeyModifiers().ctrl);
}

TEST(KeyEvents, AReleasedOrForgottenModifierNoLongerCounts) {
  // Alt pressed and released; Alt held while the focus goes to another window (Alt+Tab), whose
  // release this window never sees.
  constexpr int kScanLeftAlt = 226;
  const KeyModifiers alt{false, false, true};
  struct Case {
    const char* name;
    bool releaseSeen;
  };
  for (const Case& c : {Case{"released", true}, Case{"focus lost while held", false}}) {
    platform::ClearWindowMessages();
    platform::PostKeyEvent(kScanLeftAlt, true, false, alt);
    if (c.releaseSeen) {
      platform::PostKeyEvent(kScanLeftAlt, false, false, {});
    } else {
      platform::PostWindowMessage({Msg::Activate, 0});
    }
    std::vector<bool> held;
    WindowMessage m;
    while (platform::PeekWindowMessage(m)) held.push_back(platform::GetKeyModifiers().alt);
    EXPECT_EQ(held, (std::vector<bool>{true, false})) << c.name;
    EXPECT_FALSE(platform::GetKeyModifiers().alt) << c.name;
  }
  platform::ClearWindowMessages();
}

TEST(TextInput, BecomesUtf16Characters) {
  platform::ClearWindowMessages();
  platform::PostTextInput("a\xC3\xA9\xF0\x9F\x98\x80", {});  // a, e-acute, an emoji outside the BMP
  std::vector<WindowMessage> got = Drain();
  std::vector<uint32_t> units;
  for (const WindowMessage& m : got) {
    EXPECT_EQ(m.kind, Msg::Char);
    units.push_back(m.wParam);
  }
  EXPECT_EQ(units, (std::vector<uint32_t>{'a', 0xE9, 0xD83D, 0xDE00}));

  platform::PostTextInput("q", {false, false, true});
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Msg::SysChar);
}

TEST(TextInput, TextTypedWithAltGrIsAnOrdinaryCharacter) {
  // SDL's modifier bits: left Alt 0x0100, right Alt (AltGr) 0x0200, left Ctrl 0x0040.
  platform::ClearWindowMessages();
  platform::PostTextInput("@", platform::TextModifiersFromSdl(0x0200));
  platform::PostTextInput("q", platform::TextModifiersFromSdl(0x0100));
  platform::PostTextInput("\xE2\x82\xAC", platform::TextModifiersFromSdl(0x0040 | 0x0100));
  std::vector<WindowMessage> got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, Msg::Char);
  EXPECT_EQ(got[0].wParam, static_cast<uint32_t>('@'));
  EXPECT_EQ(got[1].kind, Msg::SysChar);
  EXPECT_EQ(got[2].kind, Msg::Char);  // Ctrl+Alt types as AltGr does
}

TEST(TextInput, CarriesTheKeyDataOfTheKeyThatTypedIt) {
  platform::ClearWindowMessages();
  platform::PostKeyEvent(kScanA, true, true, {});
  platform::PostTextInput("a", {});
  platform::PostKeyEvent(kScanA, false, false, {});
  platform::PostTextInput("b", {});  // typed without a key (an input method)
  std::vector<WindowMessage> got = Drain();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].kind, Msg::Char);
  EXPECT_EQ(got[1].lParam, got[0].lParam);
  EXPECT_TRUE(static_cast<uint32_t>(got[1].lParam) & platform::kKeyDataRepeatBit);
  EXPECT_EQ(got[3].lParam, 1);
}

TEST(Utf8ToUtf16, ReplacesMalformedSequences) {
  EXPECT_EQ(platform::Utf8ToUtf16("A\xFF" "B"), u"A\uFFFDB");
  EXPECT_EQ(platform::Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
}

TEST(RemoveNextCharMessage, TakesOnlyTheCharacterAndStopsAtTheNextKey) {
  platform::ClearWindowMessages();
  platform::PostWindowMessage({Msg::LButtonUp, 0, 0, 5, 5});
  platform::PostWindowMessage({Msg::SysChar, 'a'});
  platform::PostWindowMessage({Msg::Char, 'b'});
  EXPECT_TRUE(platform::RemoveNextCharMessage());
  std::vector<WindowMessage> got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, Msg::LButtonUp);
  EXPECT_EQ(got[1].wParam, static_cast<uint32_t>('b'));

  // A character behind the next key press belongs to that key.
  platform::PostWindowMessage({Msg::KeyDown, 'B'});
  platform::PostWindowMessage({Msg::Char, 'b'});
  EXPECT_FALSE(platform::RemoveNextCharMessage());
  EXPECT_EQ(platform::QueuedWindowMessageCount(), 2u);
  platform::ClearWindowMessages();
  EXPECT_FALSE(platform::RemoveNextCharMessage());
}

TEST(Clipboard, OffersUnicodeAndByteForms) {
  platform::SetClipboardUnicodeText(u"a\u00FF\u4E2D");
  EXPECT_TRUE(platform::ClipboardHasUnicodeText());
  EXPECT_EQ(platform::GetClipboardUnicodeText(), u"a\u00FF\u4E2D");
  EXPECT_EQ(platform::GetClipboardByteText(), std::string("a\xFF?"));

  platform::SetClipboardByteText("\xFF");
  EXPECT_FALSE(platform::ClipboardHasUnicodeText());
  EXPECT_TRUE(platform::ClipboardHasByteText());
  EXPECT_EQ(platform::GetClipboardByteText(), "\xFF");

  platform::ClearClipboard();
  EXPECT_FALSE(platform::ClipboardHasByteText());
}

TEST(DoubleClickTime, IsFiveHundredUnlessSet) {
  EXPECT_EQ(platform::DoubleClickTimeMs(), 500u);
  platform::SetDoubleClickTimeMs(250);
  EXPECT_EQ(platform::DoubleClickTimeMs(), 250u);
  platform::SetDoubleClickTimeMs(500);
}

std::atomic<int> g_timerCalls{0};
void CountCall(uint32_t, uintptr_t userData) { g_timerCalls += static_cast<int>(userData); }

TEST(PeriodicTimer, RunsUntilStopped) {
  g_timerCalls = 0;
  uint32_t id = platform::StartPeriodicTimer(5, CountCall, 1);
  ASSERT_NE(id, 0u);
  uint32_t start = platform::MonotonicMs();
  while (g_timerCalls < 3 && platform::MonotonicMs() - start < 5000) platform::SleepMs(1);
  platform::StopPeriodicTimer(id);
  int after = g_timerCalls;
  EXPECT_GE(after, 3);
  platform::SleepMs(20);
  EXPECT_EQ(g_timerCalls, after);  // no call once stopped
  platform::StopPeriodicTimer(id);  // a second stop is ignored
}

// A process that ends through the run time with a timer still running (a test program, a path that
// forgot it) destroys its statics with the timer's thread alive: the timers stop first, so that the
// process ends with its code rather than aborting.
TEST(PeriodicTimerDeathTest, ATimerLeftRunningDoesNotAbortTheProcessAtItsEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::StartPeriodicTimer(1, CountCall, 1);
        while (g_timerCalls < 2) platform::SleepMs(1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

std::mutex g_heldByTheStopper;
std::atomic<bool> g_callbackWaits{false};
void WaitForTheStopper(uint32_t, uintptr_t) {
  g_callbackWaits = true;
  std::lock_guard<std::mutex> hold(g_heldByTheStopper);
}

// While the process ends, a stop does not wait without end for a callback that waits on a lock the
// stopping code holds (the end may come from inside a frame that holds the presentation's lock).
TEST(PeriodicTimerDeathTest, AStopWhileTheProcessEndsWaitsOnlySoLongForABlockedCallback) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Without the bound the stop never returns: the watch ends the process instead.
        std::thread([] {
          platform::SleepMs(30000);
          std::_Exit(3);
        }).detach();
        std::lock_guard<std::mutex> hold(g_heldByTheStopper);
        const uint32_t id = platform::StartPeriodicTimer(1, WaitForTheStopper, 0);
        while (!g_callbackWaits) platform::SleepMs(1);
        platform::MarkProcessEnding();
        const uint32_t start = platform::MonotonicMs();
        platform::StopPeriodicTimer(id);
        platform::StopAllPeriodicTimers();
        std::fprintf(stderr, "stopped after %u ms\n", platform::MonotonicMs() - start);
        platform::TerminateProcess(platform::MonotonicMs() - start < 10000 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "stopped after");
}

}  // namespace
