/*
 * Checks the client's small file readers (map files, speech and emote hues, text lines, speech
 * keywords) and the messages it sends for war mode and text commands. The readers are fed
 * generated files, many cut short or overlong, and the loaded globals or returned values are
 * compared. The message tests put a sink in place of the connection and compare the recorded
 * bytes. The fixture resets the world model and the globals around its tests, since the code under
 * test keeps its state there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "messages/client_actions.h"
#include "view/targeting.h"
#include "world/player_mobile.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/random.h"
#include "datagen/char_data.h"
#include "datagen/dataset.h"
#include "net/connection.h"
#include "settings/settings_fixture.h"
#include "settings/char_data.h"
#include "settings/map_files_mask.h"
#include "settings/settings_files.h"
#include "settings/speech_keywords.h"
#include "settings/text_line.h"
#include "support/world_model.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives its tests a fresh settings folder and world model, and records each outgoing game message
// in sent. The base is set up first and torn down last, because the files written here live in its
// folder.
class ClientCoreTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    testsupport::ResetWorldModel();
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_requestedWarMode = -1;
    g_defaultCharSlot = 0;
  }
  void TearDown() override {
    // The sink holds this fixture's address, so it is removed first: nothing that follows can
    // write into sent, and no later test calls into a dead fixture.
    SetGameMessageSink(nullptr);
    CancelTargeting();
    testsupport::ClearWorldModel();
    g_defaultCharSlot = 0;
    SettingsTest::TearDown();
  }
  void write(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(datagen::WriteFile(m_dir.path(), name, bytes)); }

  std::vector<Bytes> sent;
};

TEST_F(ClientCoreTest, MapFilesMask) {
  struct Case {
    std::vector<const char*> files;
    uint32_t mask;
  };
  // Map n sets bit n, and map0 sets bit 1 as well: map0 with map2 gives 0b111, map0 alone 0b11. A
  // map1 file alone counts for nothing, and upper-case names are found too.
  const Case cases[] = {
      {{"map0.mul", "map2.mul"}, 0b111}, {{"map2.mul"}, 0b100},     {{"map0.mul"}, 0b11},
      {{"map1.mul"}, 0},                 {{}, 0},                   {{"MAP4.MUL", "map15.mul"}, (1u << 15) | (1u << 4)},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    for (const char* file : c.files) ASSERT_TRUE(datagen::WriteFile(dir.path(), file, {0}));
    testsupport::UseBaseDirectory(dir.path());
    EXPECT_EQ(ComputeMapFilesMask(), c.mask) << c.files.size();
    // The getter must give the mask just computed, so each case's folder replaces the result of
    // the one before.
    EXPECT_EQ(GetMapFilesMask(), c.mask);
  }
}

TEST_F(ClientCoreTest, CharDataForms) {
  struct Case {
    Bytes bytes;
    uint16_t speech[6], emote[6];
  };
  Bytes current = datagen::CharDataBytes({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16});
  // The current form is a 7-byte header and twelve 2-byte hues, 31 bytes in all. One byte less
  // makes the whole file count as unreadable, and no slot keeps a hue from it.
  Bytes shortFile(current.begin(), current.end() - 1);
  Bytes version2 = current;
  // Byte 5 is the version digit of the header " ver 1\n"; with another version all slots fall back
  // to the default hues, 690 for speech and 549 for emotes.
  version2[5] = '2';
  Bytes longer = current;
  longer.push_back(9);
  // Bytes past the known length are ignored. The old form holds five slots, so its sixth takes the
  // defaults.
  const Case cases[] = {
      {current, {1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}},
      {longer, {1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}},
      {datagen::OldCharDataBytes({1, 2, 3, 4, 5}, {11, 12, 13, 14, 15}), {1, 2, 3, 4, 5, 690}, {11, 12, 13, 14, 15, 549}},
      {shortFile, {690, 690, 690, 690, 690, 690}, {549, 549, 549, 549, 549, 549}},
      {version2, {690, 690, 690, 690, 690, 690}, {549, 549, 549, 549, 549, 549}},
      {{}, {690, 690, 690, 690, 690, 690}, {549, 549, 549, 549, 549, 549}},
  };
  // Loading also copies the hues of this slot into g_speechHue and g_emoteHue; slot 2 holds 3 and
  // 13 in the first case.
  g_defaultCharSlot = 2;
  for (const Case& c : cases) {
    write("chardata.mul", c.bytes);
    LoadCharData();
    for (int slot = 0; slot < kCharacterSlots; ++slot) {
      EXPECT_EQ(g_slotSpeechHues[slot], c.speech[slot]) << c.bytes.size() << " slot " << slot;
      EXPECT_EQ(g_slotEmoteHues[slot], c.emote[slot]) << c.bytes.size() << " slot " << slot;
    }
    EXPECT_EQ(g_speechHue, c.speech[2]);
    EXPECT_EQ(g_emoteHue, c.emote[2]);
  }
}

// Three files with different hues stand at the places the loader could look, so the values read
// tell which one it opened: 7 and 8 for the character's own, 9 for the unsanitised path, 1 for the
// shared one.
TEST_F(ClientCoreTest, CharDataFollowsTheCharacterWithPathSafeNames) {
  ChooseCharacter("acct/..", "../shard", "Bob");
  const std::string name = PerCharacterSettingsName("chardata.mul");
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.find(".."), std::string::npos);
  write(name, datagen::OldCharDataBytes({7, 7, 7, 7, 7}, {8, 8, 8, 8, 8}));
  // Where the names taken as they stand would lead.
  write("Desktop/acct/../../shard/Bob/chardata.mul", datagen::OldCharDataBytes({9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}));
  write("chardata.mul", datagen::OldCharDataBytes({1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}));
  LoadCharData();
  EXPECT_EQ(g_speechHue, 7);
  EXPECT_EQ(g_emoteHue, 8);

  // The old form read above has no sixth slot. Saving must therefore change to the versioned form,
  // or this hue would be lost on the next load.
  g_slotSpeechHues[5] = 1234;
  ASSERT_TRUE(SaveCharData());
  std::string saved;
  ASSERT_TRUE(ReadSettingsFile(m_dir.file(name), saved));
  // 7 header bytes and 12 hues of 2 bytes.
  EXPECT_EQ(saved.size(), 31u);
  EXPECT_EQ(saved.substr(0, 7), " ver 1\n");
  g_slotSpeechHues[5] = 0;
  LoadCharData();
  EXPECT_EQ(g_slotSpeechHues[5], 1234);
}

TEST_F(ClientCoreTest, CharDataWithoutACharacterUsesTheSharedFile) {
  write("chardata.mul", datagen::CharDataBytes({5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6}));
  LoadCharData();
  EXPECT_EQ(g_speechHue, 5);
  // No character is chosen and the default slot is 0, so this hue goes to the shared file and
  // comes back as g_emoteHue.
  g_slotEmoteHues[0] = 77;
  ASSERT_TRUE(SaveCharData());
  LoadCharData();
  EXPECT_EQ(g_emoteHue, 77);
}

TEST(ReadTextLine, Lines) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;  // then the empty result at the end
  };
  // A line is cut at 254 characters and the rest of it dropped, so "next" follows the 300 x's
  // directly. "\r\n" and "\n\r" end one line, while "\n\n" and "\r\r" end two and give a blank
  // line between.
  const Case cases[] = {
      {std::string(300, 'x') + "\nnext", {std::string(254, 'x'), "next"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\rb\r", {"a", "", "b"}},
      {"last", {"last"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "lines.txt", c.content));
    FILE* stream = std::fopen(dir.file("lines.txt").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    for (const std::string& line : c.lines) EXPECT_EQ(ReadTextLine(stream), line) << c.content.substr(0, 10);
    // An empty result can be a blank line or the end of the file; the stream's end flag tells them
    // apart.
    EXPECT_STREQ(ReadTextLine(stream), "");
    EXPECT_TRUE(std::feof(stream));
    std::fclose(stream);
  }
  EXPECT_STREQ(ReadTextLine(nullptr), "");
}

TEST_F(ClientCoreTest, ClientDirectoryPaths) {
  const std::string path = GetClientDirFilePath("verdata.mul");
  const std::string directory = FileManager::getClientDir();
  EXPECT_EQ(path.substr(0, directory.size()), directory);
  // The last 12 characters include the slash, so the separator between folder and name is checked
  // as well.
  EXPECT_EQ(path.substr(path.size() - 12), "/verdata.mul");
}

TEST(RandomBelow, ZeroAndNegativeGiveZero) {
  KzSrand(1);
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(-5), 0);
  // Seeded again so that the next draw is the first of the sequence, whether or not the calls with
  // 0 and -5 drew a number.
  KzSrand(1);
  EXPECT_EQ(RandomBelow(10), 41 % 10);  // the classic first value 41
  EXPECT_EQ(RandomBelow(1), 0);
}

// A record is a 2-byte id, a 2-byte text length (both high byte first) and the text. Reading stops
// at the first record that runs past the data and keeps those before it; an empty text is still a
// record.
TEST(SpeechKeywords, RecordsThatDoNotFitEndTheReading) {
  struct Case {
    Bytes bytes;
    size_t count;
  };
  const Bytes two = datagen::SpeechKeywordBytes({{0x0102, "bank"}, {7, ""}});
  Bytes cutText = datagen::SpeechKeywordBytes({{1, "bank"}, {2, "guards"}});
  cutText.pop_back();
  Bytes cutHeader = two;
  // Three of the four header bytes: the two whole records before them remain.
  cutHeader.insert(cutHeader.end(), {0, 9, 0});
  // The length claims 65535 bytes of text where one follows, so nothing may be read from this
  // record.
  Bytes huge = {0, 1, 0xFF, 0xFF, 'a'};
  const Case cases[] = {{two, 2}, {cutText, 1}, {cutHeader, 2}, {huge, 0}, {{}, 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseSpeechKeywords(c.bytes.data(), c.bytes.size()).size(), c.count);
  std::vector<SpeechKeyword> parsed = ParseSpeechKeywords(two.data(), two.size());
  EXPECT_EQ(parsed[0].id, 0x0102);
  EXPECT_EQ(parsed[0].text, "bank");
  EXPECT_EQ(parsed[1].text, "");
}

TEST_F(ClientCoreTest, SpeechKeywordFileLoads) {
  ASSERT_TRUE(datagen::WriteCharDataFiles(m_dir.path()));
  LoadSpeechKeywords();
  ASSERT_EQ(GetSpeechKeywords().size(), 5u);
  EXPECT_EQ(GetSpeechKeywords()[1].text, "*bank*");
  FreeSpeechKeywords();
  EXPECT_TRUE(GetSpeechKeywords().empty());
}

TEST_F(ClientCoreTest, WarModeRequests) {
  g_player->warMode = 1;
  // -1 asks for the opposite of the present state. The wanted state stays in g_requestedWarMode
  // until the server's answer matches it, and then returns to -1.
  RequestWarMode(-1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x72, 0, 4, 0, 0}));
  EXPECT_EQ(g_requestedWarMode, 0);
  ApplyWarMode(0);
  EXPECT_EQ(g_requestedWarMode, -1);
  EXPECT_FALSE(PlayerInWarMode());

  sent.clear();
  g_player->graphic = 402;  // a ghost
  RequestWarMode(-1);
  // For a ghost the message 0x2C goes out ahead of the war mode request.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Bytes{0x2C, 0}));
  EXPECT_EQ(sent[1], (Bytes{0x72, 1, 4, 0, 0}));
  ApplyWarMode(0);  // not the state asked for: the request stays open
  EXPECT_EQ(g_requestedWarMode, 1);
}

// Builds the expected message: 0x12, a 2-byte length, the type, the text and a closing zero. The
// length counts all of it, so "7" gives 6. The length's high byte is fixed at 0, so the text may
// have at most 250 characters.
Bytes TextCommand(uint8_t type, const std::string& text) {
  Bytes m = {0x12, 0, static_cast<uint8_t>(5 + text.size()), type};
  for (char c : text) m.push_back(static_cast<uint8_t>(c));
  m.push_back(0);
  return m;
}

TEST_F(ClientCoreTest, TextCommands) {
  Mobile* mobile = new Mobile(0x55, 400, 0);
  mobile->x = 100;
  mobile->y = 200;
  mobile->z = -5;
  Item* item = CreateItemByClassRule(0x40000077, 0x0EED, 0, false);
  ASSERT_NE(item, nullptr);
  item->x = 1;
  item->y = 2;
  item->z = 3;
  struct Case {
    const char* name;
    int mode, number;
    WorldObject* target;
    std::vector<Bytes> expected;
  };
  // A number other than 0 is sent with type 47 in place of the name; with 0 the name goes with
  // type 39. Mode 1 adds the target's position, mode 2 a mobile's id in decimal (0x55 is 85). A
  // missing or unfit target sends nothing.
  const Case cases[] = {
      {"bow", 0, 7, nullptr, {TextCommand(47, "7")}},
      {"bow", 0, 0, nullptr, {TextCommand(39, "bow")}},
      {"go", 1, 3, mobile, {TextCommand(47, "3 100 200 -5")}},
      {"go", 1, 0, item, {TextCommand(39, "go 1 2 3")}},
      {"go", 1, 0, nullptr, {}},
      {"kill", 2, 9, mobile, {TextCommand(47, "9 85")}},
      {"kill", 2, 0, mobile, {TextCommand(39, "kill 85")}},
      {"kill", 2, 9, item, {}},  // not a mobile
  };
  for (const Case& c : cases) {
    sent.clear();
    StartTextCommand(c.name, c.mode, c.number);
    // With a mode other than 0 the command waits for a target. The test plays the player's choice
    // by calling the callback itself, and targeting must be over afterwards even when nothing was
    // sent.
    if (c.mode != 0) {
      EXPECT_TRUE(g_targeting);
      EXPECT_EQ(g_targetCallback, &SendTargetedTextCommand);
      EXPECT_TRUE(sent.empty());
      g_targetCallback(c.target);
    }
    EXPECT_EQ(sent, c.expected) << c.name << ' ' << c.mode << ' ' << c.number;
    EXPECT_FALSE(g_targeting);
  }
  sent.clear();
  SendTextCommand(0x24, "skill");
  EXPECT_EQ(sent, std::vector<Bytes>{TextCommand(0x24, "skill")});
}

}  // namespace
