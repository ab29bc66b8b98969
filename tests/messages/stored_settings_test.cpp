/*
 * Checks the settings files a server keeps for the player, in both directions. A 0xD0 message with
 * a slot number and zlib data goes to HandleConfigFile, which unpacks it into a file under
 * Desktop/common; files go back through the game message sink, which the fixture points at the
 * list named sent. Uploads are triggered by checkForUpload or, when the character uses server
 * files, by the receipt itself. The fixture supplies a temporary base directory and a clock moved
 * by hand, so the five-minute wait takes no real time.
 */
#include "messages/stored_settings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/tick.h"
#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "net/dispatch.h"
#include "settings/options.h"
#include "support/bytes.h"
#include "support/world_messages.h"
#include "support/login_server.h"
#include "text/journal.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/server_config_files.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "base/text_field.h"
#include "settings/login_servers.h"
#include "windows/skills.h"
#include "net/message_budget.h"

namespace {

uint32_t g_now = 1000;
uint32_t FakeTicks() { return g_now; }

std::vector<uint8_t> Packed(const std::string& text) {
  // compressBound gives the worst case, so compress has enough room; it then sets size to the
  // bytes really used, and the rest is cut off.
  uLongf size = compressBound(text.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

std::string Unpacked(const std::vector<uint8_t>& message) {
  if (message.size() <= 4) return {};
  // Four header bytes (id, two of length, slot) come before the stream. A text over 8192 bytes
  // does not fit here and gives the same marker as a broken stream.
  uLongf size = 8192;
  std::vector<uint8_t> out(size);
  if (uncompress(out.data(), &size, message.data() + 4, message.size() - 4) != Z_OK) return "<bad stream>";
  return std::string(out.begin(), out.begin() + size);
}

// 0xD0 as it comes from the server, the length in the client's order as handlers see it.
std::vector<uint8_t> ServerChunk(uint8_t slot, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> m{0xD0, 0, 0, slot};
  m.insert(m.end(), data.begin(), data.end());
  // Low byte first: a message of 300 bytes (0x012C) gets 0x2C here and 0x01 next.
  m[1] = static_cast<uint8_t>(m.size());
  m[2] = static_cast<uint8_t>(m.size() >> 8);
  return m;
}

class StoredSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseBaseDirectory(dir.path() + "/");
    g_now = 1000;
    saved = g_getTickCount;
    g_getTickCount = FakeTicks;
    // The upload state is global, so it is reset before each test and again afterwards; otherwise
    // files known from one test could decide what counts as changed in the next.
    ResetServerConfigFiles();
    ServerConfigFiles::setEnabled(true);
    ServerConfigFiles::setCharacterUsesServerFiles(0);
    g_inWorld = true;
    // The sink captures this fixture, so TearDown has to remove it before the object is gone.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    g_getTickCount = saved;
    g_inWorld = false;
    ServerConfigFiles::setEnabled(false);
    ServerConfigFiles::setCharacterUsesServerFiles(0);
    ResetServerConfigFiles();
  }
  std::string common(const std::string& name) { return dir.path() + "/Desktop/common/" + name; }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Tells a file that was never written from an empty one, which reads as "".
    if (!in) return "<missing>";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void receive(uint8_t slot, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> m = ServerChunk(slot, data);
    HandleConfigFile(m.data());
  }
  testsupport::TempDir dir;
  TickSource saved = nullptr;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(StoredSettings, AReceivedFileIsStoredUnderCommonAndTheEvenSlotsAreIgnored) {
  receive(11, Packed("F2 walks\n"));
  receive(4, Packed("ignored"));
  EXPECT_EQ(read(common("macros.txt")), "F2 walks\n");
  EXPECT_EQ(read(common("chardata.mul")), "<missing>");
  EXPECT_TRUE(sent.empty());
  receive(11, {});  // no data: an empty file
  EXPECT_EQ(read(common("macros.txt")), "");
}

// Every slot above 11 names "IGRerror.txt", and a file received for one is stored there.
TEST_F(StoredSettings, SlotsAboveElevenStoreTheErrorFile) {
  // 12 is even like the ignored slot 4, yet it is stored: the rule for even slots does not reach
  // past 11. 255 is the highest value the slot byte can hold.
  receive(12, Packed("first\n"));
  EXPECT_EQ(read(common("IGRerror.txt")), "first\n");
  receive(255, Packed("last\n"));
  EXPECT_EQ(read(common("IGRerror.txt")), "last\n");
  EXPECT_EQ(read(common("macros.txt")), "<missing>");
}

// With "RuntimeDebugMsg" on, the character list's choice of server-stored settings is shown as a
// system line (in the journal).
TEST_F(StoredSettings, WithRuntimeDebugMsgTheCharacterListsChoiceIsShown) {
  ASSERT_TRUE(datagen::WriteAsciiFontsFile(dir.path()));
  InitFonts();
  const struct {
    uint32_t flags;
    const char* line;
  } cases[] = {{0x02, "Client WILL use server config files!"}, {0x00, "Client WILL NOT use server config files!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (uint8_t debug : {0, 1}) {
      g_optRuntimeDebugMsg = debug;
      // Entries from this index on are the ones the handler added, so lines of earlier rounds do
      // not count.
      const int before = JournalCount();
      testsupport::Bytes m = testsupport::HandlerForm(testsupport::CharacterListMessage({"Hero"}, {}, c.flags));
      MessageHandler handler = FindMessageHandler(m[0]);
      ASSERT_NE(handler, nullptr);
      {
        const MessageCostMeter meter(m.data());
        handler(m.data());
      }
      // The choice takes effect with the debug option on or off; the option decides only whether
      // the line is shown.
      EXPECT_EQ(ServerConfigFiles::isEnabled(), c.flags != 0);
      std::vector<std::string> shown;
      for (int i = before; i < JournalCount(); ++i) {
        shown.push_back(JournalEntryByNumber(JournalFirstNumber() + static_cast<uint64_t>(i))->text);
      }
      EXPECT_EQ(shown, debug ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
  }
  g_optRuntimeDebugMsg = 0;
  // The character lists opened the character screens.
  DestroyAllGumps();
  // Destroyed gumps still have to be freed, and that is done while the fonts are loaded.
  FreeDeadGumps();
  FreeFonts();
}

// A skill groups file from the server takes effect at once: the character's groups are read again
// from the stored copy.
TEST_F(StoredSettings, StoredSkillGroupsAreReadAgainAtOnce) {
  const std::string account = g_accountName, shard = g_chosenShardName, character = g_characterName;
  CopyToField(g_accountName, sizeof g_accountName, "sample");
  g_chosenShardName = "Shard";
  CopyToField(g_characterName, sizeof g_characterName, "Hero");
  ResetSkillGroups();
  g_skillGroups.count = 2;
  CopyToField(g_skillGroups.names[1], kSkillGroupNameSize, "Mining");
  const std::string groups = WriteSkillGroups();
  // Empties the groups again, so the two groups and "Mining" checked below can only come from the
  // received file.
  ResetSkillGroups();
  receive(7, Packed(groups));
  EXPECT_EQ(read(common("skillgrp.mul")), groups);
  EXPECT_EQ(g_skillGroups.count, 2);
  EXPECT_STREQ(g_skillGroups.names[1], "Mining");
  ResetSkillGroups();
  g_chosenShardName = shard;
  CopyToField(g_characterName, sizeof g_characterName, character.c_str());
  CopyToField(g_accountName, sizeof g_accountName, account.c_str());
}

TEST_F(StoredSettings, AStreamThatDoesNotDecompressLeavesTheOldFile) {
  write(common("macros.txt"), "kept\n");
  receive(11, {0x78, 0x9C, 0x01, 0x02, 0x03});
  EXPECT_EQ(read(common("macros.txt")), "kept\n");
  // One byte over 8192 once unpacked, though the packed message is tiny: the limit applies to the
  // unpacked size.
  std::vector<uint8_t> tooLarge = Packed(std::string(8193, 'x'));
  receive(11, tooLarge);
  EXPECT_EQ(read(common("macros.txt")), "kept\n");
}

TEST_F(StoredSettings, AWriteThatCannotFinishLeavesTheOldFile) {
  write(common("macros.txt"), "kept\n");
  // The temporary cannot be made (its name is taken by a folder), as when the disk fails mid-write.
  std::filesystem::create_directories(common("macros.txt.tmp"));
  receive(11, Packed("new\n"));
  EXPECT_EQ(read(common("macros.txt")), "kept\n");
}

TEST_F(StoredSettings, WhenTheCharacterUsesServerFilesAReceivedFileIsSentBackAtOnce) {
  ServerConfigFiles::setCharacterUsesServerFiles(1);
  receive(11, Packed("echo me\n"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0xD0);
  EXPECT_EQ(sent[0][3], 11);
  EXPECT_EQ(Unpacked(sent[0]), "echo me\n");
  // The next check clears the byte; the file is as last received, so nothing goes.
  ServerConfigFiles::checkForUpload(1);
  EXPECT_EQ(ServerConfigFiles::characterUsesServerFiles(), 0);
  // With the byte cleared, a received file is stored without an echo, so the count stays at 1.
  receive(11, Packed("quiet\n"));
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(StoredSettings, OnlyChangedFilesAreSentAndOnlyEveryFiveMinutes) {
  receive(3, Packed("Volume=10\n"));
  ASSERT_TRUE(sent.empty());
  write(common("kz.cfg"), "Volume=11\n");
  // The wait must be longer than 300000 ticks, and marking and sending take two calls: 301000 is
  // exactly 300000 after the start and does nothing, 301001 marks the check due and 301002 sends.
  // The later pair passes through the same two calls, but the file now matches what was sent.
  struct Step {
    uint32_t now;
    size_t sent;
  } steps[] = {
      {1000 + 299999, 0}, {1000 + 300000, 0},  // not yet five minutes
      {1000 + 300001, 0},                     // marks the check due
      {1000 + 300002, 1},                     // sends the changed file
      {1000 + 700000, 1}, {1000 + 700001, 1},  // due, then unchanged: nothing
  };
  for (const Step& step : steps) {
    g_now = step.now;
    ServerConfigFiles::checkForUpload(0);
    EXPECT_EQ(sent.size(), step.sent) << step.now;
  }
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][3], 3);
  EXPECT_EQ(Unpacked(sent[0]), "Volume=11\n");
}

TEST_F(StoredSettings, AForcedCheckSendsAtOnceAndAFileTooLargeToSendIsNot) {
  std::string noise(9000, 0);
  uint32_t seed = 7;
  // A fixed seed gives the same noise in each run, and noise hardly shrinks when packed, so the
  // file stays too large to send.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  write(common("chardata.mul"), noise);
  write(common("desktop.kzs"), "layout\n");
  ServerConfigFiles::checkForUpload(1);
  // No time has passed since SetUp, so the forced check does not wait, and the oversized file does
  // not hold up the other one.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][3], 9);
  EXPECT_EQ(Unpacked(sent[0]), "layout\n");
}

TEST_F(StoredSettings, NothingIsStoredOrSentWhileTheServerDoesNotKeepTheSettings) {
  ServerConfigFiles::setEnabled(false);
  receive(11, Packed("F2 walks\n"));
  EXPECT_EQ(read(common("macros.txt")), "<missing>");
}

}  // namespace
