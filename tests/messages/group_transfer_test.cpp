// The group notices over the player and the grouped object, the transfer-crate record appended to
// "translog.txt", and a handler behind every server message of the catalogue.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "datagen/cliloc.h"
#include "l10n/cliloc.h"
#include "net/dispatch.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "support/overhead_texts.h"
#include "world/world_fixture.h"
#include "support/loopback_server.h"

namespace {

using testsupport::B16;
using testsupport::B32;
using testsupport::Bytes;
using testsupport::VariableMessage;
using testsupport::Cat;

// Lowest byte first. The transfer log mixes byte orders: the transfer id, the item ids and the
// items' lengths are built with this, while the type, the total length and the entries' fields go
// through B32 and B16.
Bytes L32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
// Each UTF-16 unit becomes two bytes, low byte first, with no terminator, so the reader depends on
// the length sent before the text.
Bytes Utf16Le(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return out;
}
// With a first serial of 0 the second field is a code (0 illegal, 1 removed). With the player's
// serial first, it names the object that gets the notice.
Bytes GroupNotice(uint32_t first, uint32_t second) { return Cat({{0x39}, B32(first), B32(second)}); }

// 0xDB: type, total length, transfer id and two unused words, then the items.
Bytes TransferLog(uint32_t type, uint32_t totalLength, uint32_t transferId, const Bytes& items) {
  // The rows pass 16 plus the bytes of the items as totalLength, so one 14-byte item gives 30. The
  // value is free so that a row can also claim more than the message holds.
  return VariableMessage(0xDB, Cat({B32(type), B32(totalLength), L32(transferId), L32(7), L32(9), items}));
}
// The length counts the bytes of the entries alone, without the 8 bytes of id and length before
// them.
Bytes CrateItem(uint32_t id, const Bytes& entries) {
  return Cat({L32(id), L32(static_cast<uint32_t>(entries.size())), entries});
}
// The length before the text is in bytes, not characters: nine UTF-16 units are announced as 18.
// Tabs in the text separate the arguments.
Bytes Entry(uint32_t cliloc, const std::u16string& arguments) {
  const Bytes text = Utf16Le(arguments);
  return Cat({B32(cliloc), B16(static_cast<uint16_t>(text.size())), text});
}

// This text takes two arguments and the plain one takes none, so the log shows both a filled and
// an unfilled line.
constexpr uint32_t kCrateCliloc = 1070001;
constexpr uint32_t kPlainCliloc = 1070002;

class GroupTransferTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    testsupport::UseOverheadTexts();
    // The log is opened by a bare file name, so the test runs inside its own directory and log()
    // finds the file there. The old directory is kept for TearDown.
    m_cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    DestroyMegaCliloc();
    CreateMegaCliloc();
    const Bytes cliloc = datagen::ClilocBytes({{kCrateCliloc, "Crate of ~1_WHAT~ for ~2_WHO~"},
                                               {kPlainCliloc, "A sealed crate"}});
    GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
    // These three names come back in the header of each record; Header() spells them out and must
    // change with them.
    std::snprintf(g_accountName, sizeof g_accountName, "sample");
    std::snprintf(g_characterName, sizeof g_characterName, "Loopling");
    g_chosenShardName = "Loopback";
    g_playerSerial = g_player->serial;
  }
  void TearDown() override {
    // The process leaves the fixture's directory before the base class tears down.
    std::filesystem::current_path(m_cwd);
    DestroyMegaCliloc();
    g_accountName[0] = g_characterName[0] = 0;
    g_chosenShardName.clear();
    g_playerSerial = 0;
    WorldTest::TearDown();
  }
  void receive(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    socket->handleMessage(m.data());
  }
  // "translog.txt" with each date line's 24 characters replaced by "DATE" once they have the form.
  std::string log() const {
    // Binary mode leaves line ends untouched, so a stray carriage return would show up in the
    // comparison. A log not yet written reads as empty text.
    std::ifstream in(m_dir.file("translog.txt"), std::ios::binary);
    if (!in) return "";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The form is weekday, month, day padded with a space, time and year. A date line of another
    // form is not replaced, so the comparison with the expected text then fails.
    static const std::regex kDate("Date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
    return std::regex_replace(text, kDate, "Date: DATE\n");
  }
  static std::string Header(uint32_t transferId) {
    const std::string rule(80, '-');
    return rule + "\nDate: DATE\nAccount: sample\nServer: Loopback\nCharacter: Loopling\nTransfer ID: " +
           std::to_string(transferId) + "\n" + rule + "\n\n";
  }

  std::filesystem::path m_cwd;
};

// Walks the whole table, so an entry added without a handler fails here and is reported by its id
// in hex and its role.
TEST_F(GroupTransferTest, EveryServerMessageOfTheCatalogueHasAHandler) {
  // Only the pause (0x33) is acted on by the dispatcher itself.
  for (int i = 0; i < g_messageHandlerCount; ++i) {
    const MessageHandlerEntry& entry = g_messageHandlerTable[i];
    if (entry.id == 0x33) continue;
    EXPECT_NE(FindMessageHandler(entry.id), nullptr) << std::hex << "0x" << int{entry.id} << " " << entry.role;
  }
}

TEST_F(GroupTransferTest, GroupNoticesStandOverThePlayerOrTheGroupedObject) {
  constexpr uint32_t kMate = 0x00000300, kChest = 0x40000310, kUnknown = 0x00000399;
  using Texts = std::vector<std::string>;
  struct Row {
    std::string name;
    Bytes message;
    Texts player, mate, chest;
  };
  const uint32_t player = g_player->serial;
  const std::vector<Row> rows = {
      {"illegal group", GroupNotice(0, 0), {"Illegal group."}, {}, {}},
      {"removed from group", GroupNotice(0, 1), {"Removed from group."}, {}, {}},
      {"first 0, second 2", GroupNotice(0, 2), {}, {}, {}},
      {"grouped with a mobile", GroupNotice(player, kMate), {}, {"Now grouped."}, {}},
      {"grouped with an item", GroupNotice(player, kChest), {}, {}, {"Now grouped."}},
      {"grouped with an unknown serial", GroupNotice(player, kUnknown), {}, {}, {}},
      {"first another serial", GroupNotice(kMate, player), {}, {}, {}},
  };
  for (const Row& row : rows) {
    Mobile* mate = groundMobile(kMate);
    Item* chest = groundItem(kChest, 0x0E42);
    // Texts left by the row before would otherwise be counted again, as the same serials serve
    // every row.
    g_player->deleteOverheadTexts();
    mate->deleteOverheadTexts();
    chest->deleteOverheadTexts();
    receive(row.message);
    EXPECT_EQ(testsupport::OverheadTextsOf(g_player), row.player) << row.name;
    EXPECT_EQ(testsupport::OverheadTextsOf(mate), row.mate) << row.name;
    EXPECT_EQ(testsupport::OverheadTextsOf(chest), row.chest) << row.name;
  }
}

TEST_F(GroupTransferTest, TransferLogAppendsTheRecordAsLaidOut) {
  struct Row {
    std::string name;
    Bytes message;
    std::string body;  // after the header
  };
  const Bytes crateOnly = CrateItem(41, Cat({B32(0), B16(5)}));
  // The first entry's text is nine units with the tab, so its entry takes 4 + 2 + 18 = 24 bytes.
  // With 6 for the empty one and 4 for the closing zero, the item announces 34 bytes.
  const Bytes texts = CrateItem(42, Cat({Entry(kCrateCliloc, u"b\u00e9ton\tZo\u00eb"), Entry(kPlainCliloc, u""), B32(0)}));
  const std::vector<Row> rows = {
      {"no item", TransferLog(0xBB, 16, 77, {}), "\n\n"},
      {"another type", TransferLog(0xBC, 16, 77, {}), ""},
      {"a crate entry and its unused number", TransferLog(0xBB, 16 + 8 + 6, 78, crateOnly),
       "Item 41 - Transfer Crate\n\n\n\n"},
      {"texts in UTF-8, a closing crate entry of 4 bytes, then a second item",
       TransferLog(0xBB, 16 + static_cast<uint32_t>(texts.size() + crateOnly.size()), 79, Cat({texts, crateOnly})),
       "Item 42 - Crate of b\xC3\xA9ton for Zo\xC3\xAB\nA sealed crate\nTransfer Crate\n\n"
       "Item 41 - Transfer Crate\n\n\n\n"},
      {"a total length beyond the message stops at its end", TransferLog(0xBB, 5000, 80, crateOnly),
       "Item 41 - Transfer Crate\n\n\n\n"},
      {"an entry cut by the message's end", TransferLog(0xBB, 5000, 81, Cat({L32(43), L32(100), B32(kCrateCliloc), B16(40)})),
       "Item 43 - \n\n\n"},
  };
  // The file is appended to and never cleared between rows, so the expected text grows with it and
  // each row also proves that the earlier records are still intact.
  std::string expected;
  for (const Row& row : rows) {
    receive(row.message);
    // After the id byte and a two-byte length, the type fills bytes 3 to 6 and the total length 7
    // to 10, so the transfer id starts at 11. Two of its bytes are enough for ids 77 to 81.
    const uint32_t transferId = row.message[11] | (row.message[12] << 8);
    // Byte 6 is the low byte of the type. The 0xBC row adds nothing, not even a header, so the log
    // must stay as it was.
    if (row.message[6] == 0xBB) expected += Header(transferId) + row.body;
    EXPECT_EQ(log(), expected) << row.name;
  }
}

}  // namespace
