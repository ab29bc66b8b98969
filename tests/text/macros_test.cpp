// Keyboard macros: "macros.txt" read and written in both line forms, the steps a running macro takes
// (what it says, when), and the saved file replaced whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "datagen/macro_files.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "text/speech_throttle.h"

namespace {

using testsupport::TempDir;

// Runs keyboard macros against a temporary base directory and checks both their file form and
// their timing. Text goes through ParseMacrosFile and BuildMacrosFile, while running macros go
// from ReplaceMacroList through StartMacro to one StepMacro call per step. What a macro says is
// caught by a message sink and decoded by SpokenText. The macro list, the targeting flag and the
// sink are global, so SetUp and TearDown put them back around each test.
class MacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key names file has to be in the directory before that becomes the base directory, and
    // the reset comes last so that names are looked up afresh from there.
    ASSERT_TRUE(datagen::WriteKeyNamesFile(dir.path()));
    testsupport::UseBaseDirectory(dir.path());
    ResetKeyNames();
    // The span only views the message, so the bytes are copied into sent. The lambda holds this,
    // which is why TearDown must take the sink away before the fixture dies.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_speechByteCounter = 0;
    g_speechLineEnabled = true;
    g_targeting = false;
  }
  void TearDown() override {
    FreeMacros();
    SetGameMessageSink(nullptr);
    g_speechLineEnabled = false;
    g_targeting = false;
    ResetKeyNames();
  }
  static MacroAction Act(int type, int argument = 0, std::u16string text = {}) { return {type, argument, std::move(text)}; }
  static MacroRecord Macro(uint32_t scanCode, std::vector<MacroAction> actions, bool ctrl = false, bool alt = false,
                           bool shift = false) {
    MacroRecord m;
    // The scan code sits in the bits from 16 up: 0x3C, the F2 key, becomes 0x3C0000.
    m.keyData = scanCode << 16;
    m.ctrl = ctrl;
    m.alt = alt;
    m.shift = shift;
    // actionCount is the next free slot while filling and the number of actions afterwards.
    // Callers pass ten actions at most, the number a macro keeps when read from a file.
    for (auto& a : actions) m.actions[static_cast<size_t>(m.actionCount++)] = a;
    return m;
  }
  // The UTF-16 text of a speech message 0xAD (after its 12-byte head, to the terminator).
  static std::u16string SpokenText(const std::vector<uint8_t>& m) {
    std::u16string text;
    // Characters are two bytes, high byte first, so 0x00 0x68 gives "h". The i + 1 test keeps a
    // lone last byte from being read as half a pair.
    for (size_t i = 12; i + 1 < m.size(); i += 2) {
      const char16_t c = static_cast<char16_t>(m[i] << 8 | m[i + 1]);
      if (c == 0) break;
      text.push_back(c);
    }
    return text;
  }
  TempDir dir;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(MacrosTest, TheDataSetsMacrosBindF2ToTwoStepsEastAndF3F4ToMailAndChat) {
  TempDir data;
  ASSERT_TRUE(datagen::WriteSampleMacrosFile(data.path()));
  std::ifstream in(data.file("macros.txt"), std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto macros = ParseMacrosFile(bytes);
  ASSERT_EQ(macros.size(), 3u);
  EXPECT_EQ(macros[0].keyCode, 113u);  // F2
  EXPECT_EQ(macros[0].actionCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(macros[0].actions[i].type, 5);
    EXPECT_EQ(macros[0].actions[i].argument, 3);  // east
  }
  EXPECT_EQ(macros[1].keyCode, 114u);
  EXPECT_EQ(macros[1].actions[0].type, 8);
  EXPECT_EQ(macros[1].actions[0].argument, 9);  // Mail
  EXPECT_EQ(macros[2].keyCode, 115u);
  EXPECT_EQ(macros[2].actions[0].argument, 6);  // Chat
  EXPECT_EQ(datagen::KeyNames().size(), 89u);
}

// Formats each action, parses the result and expects the same type, argument and text back, so the
// two functions must change together.
TEST_F(MacrosTest, EveryActionReadsBackAsWrittenInBothLineForms) {
  const struct {
    MacroAction action;
    const char16_t* text;
  } cases[] = {
      {Act(1, 0, u"hello there"), u"Say hello there"}, {Act(4, 0, u"bye"), u"Yell bye"},
      {Act(5, 3), u"Walk E"},                           {Act(5, 0), u"Walk NW"},
      {Act(8, 9), u"Open Mail"},                        {Act(9, 19), u"Close QuestLog"},
      {Act(11, 5), u"Maximize MageSpellbook"},          {Act(24, 1), u"Arm/Disarm LeftHand"},
      {Act(24, 2), u"Arm/Disarm RightHand"},            {Act(28, 0, u"3"), u"Delay 3"},
      {Act(49, 3), u"InvokeVirtue Valor"},              {Act(22), u"LastTarget"},
      {Act(6), u"War/Peace"},                           {Act(38, 0, u"12"), u"SetUpdateRange 12"},
  };
  for (const auto& c : cases) {
    std::u16string text;
    FormatMacroAction(c.action.type, c.action.argument, c.action.text, text);
    EXPECT_EQ(text, c.text);
    MacroAction back;
    ASSERT_TRUE(ParseMacroAction(text, back));
    EXPECT_EQ(back.type, c.action.type);
    EXPECT_EQ(back.argument, c.action.argument);
    EXPECT_EQ(back.text, c.action.text);
  }
  // Every action number through a whole file, in chunks of ten.
  std::vector<MacroRecord> macros;
  for (int type = 1; type <= kMacroActionCount; ++type) {
    // Types 1, 11, 21 and so on open a new macro, since one holds ten actions. The reference below
    // is taken after push_back, which may move the records.
    if (type % 10 == 1) macros.push_back(Macro(0x3B + static_cast<uint32_t>(macros.size()), {}));
    MacroRecord& m = macros.back();
    m.actions[static_cast<size_t>(m.actionCount++)] = Act(type, 0, type == 1 ? u"x" : u"");
  }
  const auto back = ParseMacrosFile(BuildMacrosFile(macros));
  ASSERT_EQ(back.size(), macros.size());
  for (size_t i = 0; i < macros.size(); ++i) {
    ASSERT_EQ(back[i].actionCount, macros[i].actionCount);
    for (int a = 0; a < macros[i].actionCount; ++a) EXPECT_EQ(back[i].actions[a].type, macros[i].actions[a].type);
  }
  // The 8-bit form reads the same as the client's.
  const auto plain = ParseMacrosFile("Num 7 1 0 1\r\nSay hi  there\r\nWalk SE\r\n########\r\n");
  // The key name "Num 7" holds a space itself, so the three flags are the last fields of the line:
  // ctrl 1, alt 0, shift 1.
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].keyData, 71u << 16);
  EXPECT_TRUE(plain[0].ctrl && !plain[0].alt && plain[0].shift);
  // The two spaces typed between the words come back as one.
  EXPECT_EQ(plain[0].actions[0].text, u"hi there");
  EXPECT_EQ(plain[0].actions[1].argument, 4);
}

// In the file's low-byte-first text U+4E0A is stored as 0A 4E, so a reader that split lines at
// every 0x0A byte would cut the text in two.
TEST_F(MacrosTest, TextsHoldingALineFeedByteReadBackWholeAndOtherFilesAreUnchanged) {
  // U+4E0A and U+010A carry the byte 0x0A; U+001B is the escape itself.
  const std::u16string text = u"\u4E0A\u4E0A and \u010A \u001B end";
  std::vector<MacroRecord> macros{Macro(0x3C, {Act(1, 0, text), Act(4, 0, u"after")})};
  const auto back = ParseMacrosFile(BuildMacrosFile(macros));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].actionCount, 2);
  EXPECT_EQ(back[0].actions[0].text, text);
  // The action after the awkward text shows that the reader finds the true end of that line.
  EXPECT_EQ(back[0].actions[1].text, u"after");

  const std::string plain = BuildMacrosFile({Macro(0x3C, {Act(1, 0, u"hi")})});
  // The length is given because the text holds zero bytes, at which a plain string constructor
  // would stop: 9 bytes of key line, "+", 12 of text, a line feed and 9 of closing line make 32.
  EXPECT_EQ(plain, std::string("F2 0 0 0\n+S\0a\0y\0 \0h\0i\0\n########\n", 32));
}

TEST_F(MacrosTest, UnreadableLinesAreSkippedAsTheFileDescribes) {
  std::string file = "NoSuchKey 0 0 0\nSay lost\n########\n";
  file += "F5 0 1 0\nSay one\nDance now\nSay never\n########\n";
  file += "F6 0 0 0\n";
  for (int i = 0; i < 11; ++i) file += "Say " + std::to_string(i) + "\n";
  file += "########\n";
  const auto macros = ParseMacrosFile(file);
  // The block under the unknown key is dropped whole, its action included, which leaves F5 and F6.
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_TRUE(macros[0].alt);
  EXPECT_EQ(macros[0].actionCount, 1);  // an unknown action drops the rest
  EXPECT_EQ(macros[1].actionCount, 10);  // the eleventh line is ignored
  // The lines say 0 to 10, so slot 9 holds "9" and "10" is the one lost.
  EXPECT_EQ(macros[1].actions[9].text, u"9");
}

TEST_F(MacrosTest, SayDelayYellSpeaksOnTheStepsTheDelayLeaves) {
  ReplaceMacroList({Macro(0x3C, {Act(1, 0, u"hello"), Act(28, 0, u"3"), Act(4, 0, u"bye")})});
  StartMacro(0);
  std::vector<std::u16string> perStep;
  for (int step = 0; step < 9; ++step) {
    // Clearing before each step ties a message to the step that sent it.
    sent.clear();
    StepMacro();
    perStep.push_back(sent.empty() ? u"" : SpokenText(sent.front()));
  }
  // "hello" comes on step 0 and "bye" on step 6, so a delay of 3 leaves five silent steps between
  // them. The steps after "bye" stay silent because the macro has ended.
  const std::vector<std::u16string> expected{u"hello", u"", u"", u"", u"", u"", u"bye", u"", u""};
  EXPECT_EQ(perStep, expected);
  EXPECT_EQ(sent.size(), 0u);
}

TEST_F(MacrosTest, LastTargetWithoutACursorStopsTheMacroAfterTheEleventhFailure) {
  // After 10 failures the macro still waits on LastTarget and goes on once a cursor is up; after
  // 11 it has stopped, and the cursor comes too late.
  for (const int failures : {10, 11}) {
    ReplaceMacroList({Macro(0x3C, {Act(22), Act(1, 0, u"went on")})});
    StartMacro(0);
    for (int i = 0; i < failures; ++i) StepMacro();
    g_targeting = true;  // a cursor comes up: LastTarget now succeeds when the macro still runs
    sent.clear();
    // One step is for LastTarget and one for the speech behind it.
    StepMacro();
    StepMacro();
    g_targeting = false;
    const bool spoke = !sent.empty() && SpokenText(sent.back()) == u"went on";
    EXPECT_EQ(spoke, failures == 10) << failures;
    // Ends the macro of the 10-failure round before the next round replaces the list.
    StopMacro();
  }
}

TEST_F(MacrosTest, WaitForTargetHoldsTheMacroUntilACursorIsUp) {
  ReplaceMacroList({Macro(0x3C, {Act(25), Act(1, 0, u"targeted")})});
  StartMacro(0);
  // Fifty steps are far beyond the eleven failures that end LastTarget, so waiting has no such
  // limit here.
  for (int i = 0; i < 50; ++i) StepMacro();
  EXPECT_TRUE(sent.empty());
  g_targeting = true;
  StepMacro();  // the wait sees the cursor
  StepMacro();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(SpokenText(sent[0]), u"targeted");
}

TEST_F(MacrosTest, AReloadStopsTheRunningMacroBeforeItsRecordsGo) {
  ReplaceMacroList({Macro(0x3C, {Act(1, 0, u"a"), Act(28, 0, u"1"), Act(1, 0, u"b")})});
  StartMacro(0);
  StepMacro();
  LoadMacros();  // no macros file here: the list empties
  sent.clear();
  // Stepping goes on after the list is gone, so the reload must have let go of the running macro,
  // or StepMacro would use records that no longer exist.
  for (int i = 0; i < 6; ++i) StepMacro();
  EXPECT_TRUE(sent.empty());
}

TEST_F(MacrosTest, SavingReplacesTheFileWholeOrLeavesItAsItWas) {
  ReplaceMacroList({Macro(0x3C, {Act(5, 3), Act(1, 0, u"\u4E0A")})});
  ASSERT_TRUE(SaveMacros());
  const std::string path = dir.file("macros.txt");
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, BuildMacrosFile(CopyMacroList()));
  // Emptying the list first proves that what LoadMacros brings back comes from the disk.
  ReplaceMacroList({});
  LoadMacros();
  const auto loaded = CopyMacroList();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].keyCode, 113u);
  EXPECT_EQ(loaded[0].actions[1].text, u"\u4E0A");

  // A file that cannot be written stays as it was, and the failure is reported.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  // A different macro is put in the list, so a save that got through in spite of the read-only
  // file would change the bytes compared below.
  ReplaceMacroList({Macro(0x3D, {Act(6)})});
  EXPECT_FALSE(SaveMacros());
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), written);
  // A failed save must not leave its temporary file behind either.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
