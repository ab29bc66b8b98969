/*
 * Sends keyboard messages through the window procedure and checks where each one ends: at the
 * focus gump, the speech line, a macro, a command or nowhere. The recording gumps and the speech
 * line note what reaches them in g_log, and the speech line's characters gather in speech.typed,
 * so most tests compare those two with what they expect. Held modifiers come from setModifiers,
 * which has to run before the key is sent. Focus, targeting, options and the macro list are
 * globals, so a test sets the state it depends on before its first key.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/tick.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump_manager.h"
#include "messages/client_actions.h"
#include "platform/clipboard.h"
#include "platform/keys.h"
#include "settings/audio_settings.h"
#include "settings/client_core.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "shell/routing_fixture.h"
#include "shell/startup.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "datagen/macro_files.h"
#include "text/help.h"
#include "text/macros.h"
#include "windows/house_customization.h"
#include "windows/name_plate_gump.h"
#include "windows/options_gump.h"

namespace routing_test {
namespace {

using platform::Msg;
using Log = std::vector<std::string>;

// Combined with the repeat count 1 in a key-down's data, this marks the message as auto-repeat of
// a key already held.
constexpr uint32_t kRepeat = platform::kKeyDataRepeatBit;

class KeyRoutingTest : public RoutingTest {
 protected:
  intptr_t keyDown(uint32_t vk, uint32_t data = 1) { return send(Msg::KeyDown, vk, data); }
  // The data follows Win32's key-up layout: repeat count 1 in the low word, bit 30 for a key that
  // was down and bit 31 for its release.
  intptr_t keyUp(uint32_t vk) { return send(Msg::KeyUp, vk, 0xC0000001u); }
  void typeChar(uint32_t code) { send(Msg::Char, code, 1); }
};

// Navigation keys reach a focus gump as 0xE000 plus the virtual key, which keeps them apart from
// characters: the left arrow, 37, arrives as 57344 + 37 = 57381. The speech line gets the same key
// with its plain number, as a key-down. A letter's key-down leaves no trace at the focus gump,
// because its text comes with the Char message.
TEST_F(KeyRoutingTest, CharactersAndNavigationKeysGoToTheFocusOrTheSpeechLine) {
  struct Case {
    const char* name;
    bool focus;
    Msg kind;
    uint32_t code;
    Log log;
    std::u16string spoken;
  } cases[] = {
      {"letter to the focus gump", true, Msg::Char, 'a', {"F key 97"}, u""},
      {"letter to the speech line", false, Msg::Char, 'a', {}, u"a"},
      {"Tab character to the focus gump", true, Msg::Char, 9, {"F key 9"}, u""},
      {"Tab character without a focus goes nowhere", false, Msg::Char, 9, {}, u""},
      {"Enter to the speech line", false, Msg::Char, 13, {}, u"\r"},
      {"arrow to the focus gump", true, Msg::KeyDown, 37, {"F key 57381"}, u""},
      {"Delete to the focus gump", true, Msg::KeyDown, 46, {"F key 57390"}, u""},
      {"Page Up to the focus gump", true, Msg::KeyDown, 33, {"F key 57377"}, u""},
      {"letter key down is not a focus key", true, Msg::KeyDown, 'A', {}, u""},
      {"key down to the speech line", false, Msg::KeyDown, 37, {"speech keydown 37"}, u""},
      {"a character beyond the byte range", false, Msg::Char, 0x4E2D, {}, u"\u4E2D"},
  };
  for (const Case& c : cases) {
    // GoogleTest has already run SetUp before the body and runs TearDown again after it, so the
    // fixture has to bear either one twice in a row. In return each row starts with an empty log
    // and no focus left from the row before.
    SetUp();
    if (c.focus) SetKeyboardFocus(new RecordingGump("F", 0, 0, 10, 10));
    send(c.kind, c.code, 1);
    EXPECT_EQ(g_log, c.log) << c.name;
    EXPECT_EQ(speech.typed, c.spoken) << c.name;
    TearDown();
  }
}

// One Escape does one job, in the order prompt, target, focus gump. Prompt and target are both set
// at first, so the single log entry shows that the prompt wins.
TEST_F(KeyRoutingTest, EscapeAnswersThePromptOrCancelsTheTargetBeforeReachingTheFocus) {
  auto* focus = new RecordingGump("F", 0, 0, 10, 10);
  SetKeyboardFocus(focus);

  g_pendingPrompt.pending = true;
  g_targeting = true;
  typeChar(27);
  EXPECT_EQ(g_log, (Log{"speech prompt 0 empty"}));
  EXPECT_FALSE(g_pendingPrompt.pending);

  g_log.clear();
  typeChar(27);  // the target cursor is still up: the focus gump does not see the key
  EXPECT_TRUE(g_log.empty());

  // Cleared by the test itself, so the last Escape finds neither prompt nor target, whatever the
  // key before it did to the flag.
  g_targeting = false;
  typeChar(27);
  EXPECT_EQ(g_log, (Log{"F key 27"}));
}

// Counts the calls without passing them on to the base class, so the real cancelling does not run.
class RecordingHouseGump : public HouseCustomizationGump {
 public:
  using HouseCustomizationGump::HouseCustomizationGump;
  void cancelTool() override { ++cancels; }
  int cancels = 0;
};

// The letter after Escape shows that only Escape cancels the tool: two characters, one cancel.
// Creating the gump sets g_houseCustomizationGump and destroying it clears the pointer, which the
// last Escape must cope with.
TEST_F(KeyRoutingTest, EscapeAlsoDropsTheHouseToolButLeavesTheGumpOpen) {
  auto* house = new RecordingHouseGump(0, 0);
  typeChar(27);
  typeChar('a');
  EXPECT_EQ(house->cancels, 1);
  EXPECT_EQ(g_houseCustomizationGump, house);
  house->destroy();
  EXPECT_EQ(g_houseCustomizationGump, nullptr);
  typeChar(27);  // nothing left to cancel
}

// The request count is what tells one press from many. The first hold makes two requests, war on
// the press and peace on the release, with the repeats adding none whether or not the server has
// answered.
TEST_F(KeyRoutingTest, HeldTabRequestsWarOncePerPressAndPeaceOnRelease) {
  g_inWorld = true;
  keyDown(platform::kVkTab);
  EXPECT_EQ(g_requestedWarMode, 1);
  keyDown(platform::kVkTab, 1 | kRepeat);
  keyDown(platform::kVkTab, 1 | kRepeat);
  EXPECT_EQ(g_warModeRequestCount, 1u);
  // Stands in for the server's answer. The repeat that follows must not take the new mode as a
  // reason to ask again.
  ApplyWarMode(1);  // the server agrees
  keyDown(platform::kVkTab, 1 | kRepeat);
  EXPECT_EQ(g_warModeRequestCount, 1u);
  keyUp(platform::kVkTab);
  EXPECT_EQ(g_warModeRequestCount, 2u);
  EXPECT_EQ(g_requestedWarMode, 0);
  // Released before the server answered the war request: peace is asked at once.
  ApplyWarMode(0);
  keyDown(platform::kVkTab);
  keyUp(platform::kVkTab);
  // Two requests from the first hold and two from this quick press and release. Peace is asked
  // although war was never confirmed, so the release does not wait for the current mode to change.
  EXPECT_EQ(g_warModeRequestCount, 4u);
  EXPECT_EQ(g_requestedWarMode, 0);
}

// Here the release asks for nothing, so the count stays at 1 after it. The second press asks for
// peace because ApplyWarMode has made war the current mode.
TEST_F(KeyRoutingTest, TabTogglesOnEachPressWhenNotHeldForCombat) {
  g_optHoldTabForCombat = 0;
  g_inWorld = true;
  keyDown(platform::kVkTab);
  EXPECT_EQ(g_requestedWarMode, 1);
  ApplyWarMode(1);
  keyDown(platform::kVkTab, 1 | kRepeat);  // auto-repeat does not toggle again
  keyUp(platform::kVkTab);
  EXPECT_EQ(g_warModeRequestCount, 1u);
  keyDown(platform::kVkTab);
  EXPECT_EQ(g_requestedWarMode, 0);
  EXPECT_EQ(g_warModeRequestCount, 2u);
}

// Tries both settings of the Tab option, since each has its own path to a request: press and
// release when held for combat, press alone when toggling.
TEST_F(KeyRoutingTest, TabOutsideTheWorldRequestsNothing) {
  keyDown(platform::kVkTab);
  keyUp(platform::kVkTab);
  g_optHoldTabForCombat = 0;
  keyDown(platform::kVkTab);
  EXPECT_EQ(g_warModeRequestCount, 0u);
}

TEST_F(KeyRoutingTest, NamePlatesShowWhileCtrlAndShiftAreHeld) {
  g_inWorld = true;
  setModifiers(true, false, false);
  keyDown(platform::kVkControl);
  EXPECT_FALSE(g_namePlatesShown);
  setModifiers(true, true, false);
  keyDown(platform::kVkShift);
  EXPECT_TRUE(g_namePlatesShown);
  // The modifiers set above still say Ctrl and Shift are held, so it is the key-up itself that
  // hides the plates.
  keyUp(platform::kVkShift);
  EXPECT_FALSE(g_namePlatesShown);
  // Both modifiers still count as held, so only the option keeps the plates hidden on the next
  // press.
  g_optObjectHandles = 0;
  keyDown(platform::kVkShift);
  EXPECT_FALSE(g_namePlatesShown);
}

TEST_F(KeyRoutingTest, TheOptionsKeyCaptureFieldTakesTheKeyWhole) {
  auto* options = new OptionsGump(0, 0, 500, 400);
  AddGump(options, nullptr);
  auto* field = new RecordingGump("K", 10, 10, 50, 20, options);
  options->keyCaptureField = field;
  SetKeyboardFocus(field);
  MacroRecord macro;
  // A macro is bound to the same key, so a key that got past the capture field would show up as a
  // running macro.
  macro.keyCode = 'Q';
  g_macroList = &macro;
  keyDown('Q', 0x00100001);
  EXPECT_EQ(g_capturedKey.virtualKey, static_cast<uint32_t>('Q'));
  EXPECT_EQ(g_capturedKey.keyData, 0x00100001u);
  EXPECT_EQ(g_runningMacro, -1);
  EXPECT_TRUE(g_log.empty());  // the options window is told through its own child-changed operation
  // Another field of the window is an ordinary focus.
  options->keyCaptureField = nullptr;
  // The field still has the keyboard focus, yet the macro starts: having the focus does not hold
  // back a macro key. Macro 0 is the first in the list, and -1 means none runs.
  keyDown('Q');
  EXPECT_EQ(g_runningMacro, 0);
}

// g_runningMacro holds the macro's place in the list: plain is 0, withCtrl 1 and withCtrlToo 2.
// Ctrl+M passes over plain because the modifiers must match exactly, then stops at 1 although 2
// matches as well.
TEST_F(KeyRoutingTest, MacroKeysStartTheFirstMatchingMacro) {
  MacroRecord plain, withCtrl, withCtrlToo;
  plain.keyCode = 'M';
  withCtrl.keyCode = 'M';
  withCtrl.ctrl = true;
  // Copied before the links are set, so the copy ends the list. Copied after them, its next would
  // point to itself and a search without a match would never end.
  withCtrlToo = withCtrl;
  plain.next = &withCtrl;
  withCtrl.next = &withCtrlToo;
  g_macroList = &plain;
  setModifiers(true, false, false);
  EXPECT_EQ(keyDown('M'), 0);
  EXPECT_EQ(g_runningMacro, 1);
  g_runningMacro = -1;
  setModifiers(true, true, false);
  keyDown('M');  // no macro for Ctrl+Shift+M
  EXPECT_EQ(g_runningMacro, -1);
  // Only the second M, key 77, is logged: a key that starts a macro does not go on to the speech
  // line.
  EXPECT_EQ(g_log, (Log{"speech keydown 77"}));
}

TEST_F(KeyRoutingTest, AKeyTheTableDoesNotKnowStartsNoMacro) {
  MacroRecord keyless;  // a macro with no key assigned
  // The keyless macro heads the list so that an unknown key has something it could be mistaken
  // for.
  g_macroList = &keyless;
  // Keys outside the keyboard table (media keys, F13 and the like) arrive as virtual key 0.
  keyDown(0);
  EXPECT_EQ(g_runningMacro, -1);
}

// The character sits between two other messages in the queue, so it has to be picked out by kind.
// Taking whichever message comes first would lose the button release and leave a button seemingly
// held.
TEST_F(KeyRoutingTest, AnAltMacroDropsOnlyItsCharacterNotAButtonRelease) {
  MacroRecord macro;
  macro.keyCode = 'A';
  macro.alt = true;
  g_macroList = &macro;
  setModifiers(false, false, true);
  platform::PostWindowMessage({Msg::LButtonUp, 0, 0, 35, 40});
  platform::PostWindowMessage({Msg::SysChar, 'a'});
  platform::PostWindowMessage({Msg::KeyDown, 'B'});
  send(Msg::SysKeyDown, 'A', 1 | platform::kKeyDataAltBit);
  EXPECT_EQ(g_runningMacro, 0);
  platform::WindowMessage m;
  ASSERT_TRUE(platform::PeekWindowMessage(m));
  EXPECT_EQ(m.kind, Msg::LButtonUp);
  ASSERT_TRUE(platform::PeekWindowMessage(m));
  EXPECT_EQ(m.kind, Msg::KeyDown);
  EXPECT_FALSE(platform::PeekWindowMessage(m));

  // No character queued: nothing else is taken.
  platform::PostWindowMessage({Msg::LButtonUp, 0, 0, 35, 40});
  send(Msg::SysKeyDown, 'A', 1 | platform::kKeyDataAltBit);
  EXPECT_EQ(platform::QueuedWindowMessageCount(), 1u);
}

TEST_F(KeyRoutingTest, F1OpensContextHelpOnceThenBringsItForward) {
  keyDown(platform::kVkF1);
  ContextHelpGump* help = g_contextHelpGump;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(g_gumpListHead, help);
  auto* other = new RecordingGump("O", 0, 0, 10, 10);
  EXPECT_EQ(g_gumpListHead, other);
  help->y = -5;
  keyDown(platform::kVkF1);
  EXPECT_EQ(g_contextHelpGump, help);
  EXPECT_EQ(g_gumpListHead, help);
  EXPECT_EQ(help->y, 20);  // kept on the screen
  // The list is exactly help, then other: help was moved to the front, not linked in a second
  // time.
  EXPECT_EQ(help->next, other);
  EXPECT_EQ(other->next, nullptr);
  // With a modifier F1 is an ordinary key.
  help->destroy();
  setModifiers(false, true, false);
  keyDown(platform::kVkF1);
  // Null here shows two things: destroying the gump cleared the pointer, and Shift+F1 did not open
  // a new one.
  EXPECT_EQ(g_contextHelpGump, nullptr);
}

// The macros are read as the client starts, so a key bound on the log-in screens does its macro there:
// F1 bound to AlwaysRun switches running on instead of opening the help.
TEST_F(KeyRoutingTest, MacroKeysWorkFromStartUpOnTheLogInScreens) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteKeyNamesFile(dir.path()));
  std::ofstream(dir.file("macros.txt")) << "F1 0 0 0\nAlwaysRun\n########\n";
  testsupport::UseBaseDirectory(dir.path());
  // Macros and key names are dropped and the client shut down, so that InitClient has to read both
  // from the directory just set. The files must be written before this point.
  FreeMacros();
  ResetKeyNames();
  ShutdownClient();
  g_optAlwaysRun = 0;
  InitClient();
  keyDown(platform::kVkF1);
  EXPECT_EQ(g_contextHelpGump, nullptr) << "F1 opened the help";
  // The key-down only selects the macro; its action runs when the macro is stepped.
  StepMacro();
  EXPECT_EQ(g_optAlwaysRun, 1) << "the macro did not run";
  // These tables and the option outlive the test, so they are put back to keep F1 from staying
  // bound in later ones.
  FreeMacros();
  ResetKeyNames();
  g_optAlwaysRun = 0;
}

// The speech line is told to refuse keys, so the 0 that marks them as handled has to come from the
// routing itself.
TEST_F(KeyRoutingTest, AltAndF10NeverReachTheSystemMenu) {
  speech.takesKeys = false;
  EXPECT_EQ(send(Msg::SysKeyDown, platform::kVkMenu, 1), 0);
  EXPECT_EQ(send(Msg::SysKeyDown, platform::kVkF10, 1), 0);
}

// The limits are 240 characters for the speech line, 80 for a one-line input and 1000 for another
// focus gump. Only the one-line input ends at a return: "ab", return, "cd" delivers 2 characters
// there and all 5 to the other gump.
TEST_F(KeyRoutingTest, PasteIsLimitedByWhereTheTextGoes) {
  struct Case {
    const char* name;
    int target;  // 0 speech line, 1 one-line input, 2 another focus gump
    std::u16string clip;
    size_t delivered;
  } cases[] = {
      {"speech line", 0, std::u16string(300, u'x'), 240},
      {"speech line, short", 0, u"hi\rthere", 8},
      {"one-line input", 1, std::u16string(100, u'x'), 80},
      {"one-line input stops before a return", 1, u"ab\rcd", 2},
      {"other focus gump", 2, std::u16string(1200, u'x'), 1000},
      {"other focus gump keeps returns", 2, u"ab\rcd", 5},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingGump* focus = nullptr;
    if (c.target) {
      focus = new RecordingGump("F", 0, 0, 10, 10);
      focus->inputControl = c.target == 1;
      SetKeyboardFocus(focus);
    }
    platform::SetClipboardUnicodeText(c.clip);
    setModifiers(true, false, false);
    EXPECT_EQ(send(Msg::KeyDown, 'V', 1), 0);
    // A focus gump logs one entry for each character, so the log's size is the number delivered.
    size_t got = c.target ? g_log.size() : speech.typed.size();
    EXPECT_EQ(got, c.delivered) << c.name;
    TearDown();
  }
}

// The byte 0xFF is negative where char is signed. Widened without going through an unsigned type
// it would arrive as U+FFFF instead of U+00FF.
TEST_F(KeyRoutingTest, ByteClipboardTextArrivesAsUnsignedCodes) {
  platform::SetClipboardByteText("a\xFF");
  setModifiers(true, false, false);
  send(Msg::KeyDown, 'V', 1);
  EXPECT_EQ(speech.typed, u"a\u00FF");
  // Ctrl+Shift+V is not a paste.
  speech.typed.clear();
  setModifiers(true, true, false);
  send(Msg::KeyDown, 'V', 1);
  EXPECT_TRUE(speech.typed.empty());
  // An empty clipboard pastes nothing.
  platform::ClearClipboard();
  // Called directly because Ctrl+Shift is still set, and with it the V key would not paste.
  PasteClipboard();
  EXPECT_TRUE(speech.typed.empty());
}

// Translated means the key was used up, even when nothing happens, as with Ctrl+Z. Footsteps start
// at 1, so 0 in a row means the command ran.
TEST_F(KeyRoutingTest, AcceleratorsBecomeCommandsAndEatTheirCharacter) {
  struct Case {
    const char* name;
    bool ctrl, shift, alt;
    Msg kind;
    uint32_t vk;
    bool translated;
    uint8_t footsteps;
    bool fullScreen;
  } cases[] = {
      {"Ctrl+Shift+F toggles footsteps", true, true, false, Msg::KeyDown, 'F', true, 0, false},
      {"Ctrl+F is no accelerator", true, false, false, Msg::KeyDown, 'F', false, 1, false},
      {"Alt+Enter toggles full screen", false, false, true, Msg::SysKeyDown, 13, true, 1, true},
      {"Enter alone is no accelerator", false, false, false, Msg::KeyDown, 13, false, 1, false},
      {"Ctrl+Z does nothing", true, false, false, Msg::KeyDown, 'Z', true, 1, false},
      {"Alt+Z does nothing", false, false, true, Msg::SysKeyDown, 'Z', true, 1, false},
      {"a key release is never one", true, true, false, Msg::KeyUp, 'F', false, 1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    setModifiers(c.ctrl, c.shift, c.alt);
    // Character 6 is what Ctrl+F types. It waits in the queue in every row and must be gone
    // exactly when the key was translated, or the accelerator would also type.
    platform::PostWindowMessage({Msg::Char, 6});
    bool translated = TranslateMainAccelerator(platform::WindowMessage{c.kind, c.vk, 1});
    EXPECT_EQ(translated, c.translated) << c.name;
    EXPECT_EQ(g_footstepsEnabled, c.footsteps) << c.name;
    EXPECT_EQ(g_fullScreenActive, c.fullScreen) << c.name;
    EXPECT_EQ(g_fullScreen, c.fullScreen ? 1 : 0) << c.name;
    EXPECT_EQ(platform::QueuedWindowMessageCount(), c.translated ? 0u : 1u) << c.name;
    // Full screen is left before the teardown so that the next row starts in a window.
    if (g_fullScreenActive) ShutdownDirectDraw();
    TearDown();
  }
}

// The quit is queued last, so the loop handles the keys before it and then returns the quit code,
// 3.
TEST_F(KeyRoutingTest, TheMainLoopTranslatesAcceleratorsBeforeDispatch) {
  setModifiers(true, true, false);
  platform::PostWindowMessage({Msg::KeyDown, 'F', 1});
  platform::PostWindowMessage({Msg::Char, 6, 1});
  platform::PostWindowMessage({Msg::KeyDown, 'G', 1});
  platform::PostQuitMessage(3);
  EXPECT_EQ(RunMainLoop(g_getTickCount()), 3);
  EXPECT_EQ(g_footstepsEnabled, 0);
  EXPECT_EQ(g_log, (Log{"speech keydown 71"}));  // Ctrl+Shift+G is an ordinary key
  EXPECT_TRUE(speech.typed.empty());             // and Ctrl+Shift+F typed nothing
}

TEST_F(KeyRoutingTest, FullScreenToggleSwitchesBackAndForth) {
  send(Msg::Command, kCmdToggleFullScreen);
  EXPECT_TRUE(g_fullScreenActive);
  EXPECT_EQ(g_fullScreen, 1);
  EXPECT_FALSE(g_screenModeSwitching);
  // Either command leaves full screen when it is on, so the two can be mixed.
  send(Msg::Command, kCmdScreenMode);
  EXPECT_FALSE(g_fullScreenActive);
  EXPECT_EQ(g_fullScreen, 0);
  SetFullScreen(true);
  EXPECT_TRUE(g_fullScreenActive);
  // SetFullScreen sets a state and does not toggle it: a second call with true changes nothing.
  SetFullScreen(true);
  EXPECT_TRUE(g_fullScreenActive);
  // Set away from the origin so that the reset to 0, 0 on leaving full screen can be seen.
  g_gameAreaPosition = {30, 40};
  LeaveFullScreen();
  EXPECT_FALSE(g_fullScreenActive);
  EXPECT_EQ(g_gameAreaPosition.x, 0);
  EXPECT_EQ(g_gameAreaPosition.y, 0);
}

TEST_F(KeyRoutingTest, WindowCommands) {
  // The starting values are read first because the commands toggle. Sending each one twice checks
  // both directions for the filter and puts these settings back for later tests.
  uint8_t filter = g_optObscenityFilter;
  send(Msg::Command, kCmdObscenityFilter);
  EXPECT_EQ(g_optObscenityFilter, filter ? 0 : 1);
  send(Msg::Command, kCmdObscenityFilter);
  EXPECT_EQ(g_optObscenityFilter, filter);

  uint8_t music = g_musicEnabled, sound = g_soundEnabled;
  send(Msg::Command, kCmdMusic);
  send(Msg::Command, kCmdSound);
  EXPECT_EQ(g_musicEnabled, music ? 0 : 1);
  EXPECT_EQ(g_soundEnabled, sound ? 0 : 1);
  send(Msg::Command, kCmdMusic);
  send(Msg::Command, kCmdSound);

  send(Msg::Command, kCmdWarMode);  // outside the world: nothing
  EXPECT_EQ(g_warModeRequestCount, 0u);
  g_inWorld = true;
  send(Msg::Command, kCmdWarMode);
  EXPECT_EQ(g_requestedWarMode, 1);
  send(Msg::Command, kCmdFootsteps);
  EXPECT_EQ(g_footstepsEnabled, 0);
}

}  // namespace
}  // namespace routing_test
