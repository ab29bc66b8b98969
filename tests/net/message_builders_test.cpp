// Every client message builder: the bytes a representative call puts on the wire, in full.
#include <gtest/gtest.h>

#include "support/bytes.h"

#include <functional>
#include <string>
#include <vector>

#include "login/new_character.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::Text;
using testsupport::Zeros;


// Builds into a large buffer and sends through the capture sink: what the wire would carry.
Bytes Sent(const std::function<void(std::span<uint8_t>)>& build) {
  // The buffer is zero-filled and of the largest message size, so a byte that a builder leaves
  // alone is captured as 0 and not as leftover data.
  std::vector<uint8_t> buffer(kMaxMessageSize);
  build(buffer);
  Bytes captured;
  // The sink refers to the local captured, so it must be cleared before the function returns, or a
  // later send would write to a dead object. It copies the bytes because a span is only a view.
  SetGameMessageSink([&](std::span<const uint8_t> m) { captured.assign(m.begin(), m.end()); });
  SendGameMessage(buffer.data());
  SetGameMessageSink(nullptr);
  return captured;
}

// One row of the table: a label for failure output, a call that fills the buffer it is given, and
// the exact bytes that must come out of the send.
struct BuilderCase {
  const char* name;
  std::function<void(std::span<uint8_t>)> build;
  Bytes expected;
};

// Fifteen bytes are given and the language sets the rest to zero. The create and play rows expect
// the first 30 bytes unchanged on the wire, so in both the listed values are followed by 15 zeros.
const ClientBlock kBlock = {0, 0, 0, 0, 0, 0x03, 0x01, 0, 0, 1, 0, 0, 0, 7, 9};

// The hues and styles that are not zero all differ, so swapping two of them breaks the comparison.
// In the 0x00 row sex 1 and race 1 leave as the single byte 0x03, and the skills leave as pairs of
// number and value: 1, 50, 2, 30, 3, 20.
NewCharacterData SampleCharacter() {
  NewCharacterData d;
  std::snprintf(d.name, sizeof d.name, "%s", "Mira");
  d.sex = 1;
  d.race = 1;
  d.strength = 45;
  d.dexterity = 35;
  d.intelligence = 10;
  d.skills[0] = 1, d.skills[1] = 2, d.skills[2] = 3;
  d.skillValues[0] = 50, d.skillValues[1] = 30, d.skillValues[2] = 20;
  d.skinHue = 0x83EA, d.hairStyle = 0x203B, d.hairHue = 0x044E, d.facialHairStyle = 0, d.facialHairHue = 0;
  d.shirtHue = 0x0384, d.pantsHue = 0x01BB;
  d.serverIndex = 2, d.startLocation = 4, d.characterSlot = 1;
  return d;
}

// The rows outlive this function, so what their lambdas use must too: the item lists are captured
// by value, while cells and room are static and need no capture.
std::vector<BuilderCase> Cases() {
  // Each item takes 7 bytes on the wire: one byte, a four-byte number and a two-byte amount. With
  // 8 bytes ahead of them, two items give 22, the 0x16 in the length field.
  const std::vector<BuyReplyItem> buy = {{0x1A, 0x40000010, 3}, {0x1A, 0x40000011, 1}};
  const std::vector<SellReplyItem> sell = {{0x40000020, 2}};
  static uint8_t cells[kMapBlockReportBytes];
  // Counting values make a shifted or dropped cell visible. The 0xC5 message is 203 bytes with 7
  // ahead of the cells, so there are 196 and the cast to a byte does not wrap.
  for (size_t i = 0; i < kMapBlockReportBytes; ++i) cells[i] = static_cast<uint8_t>(i);
  Bytes cellBytes(cells, cells + kMapBlockReportBytes);
  static const uint8_t room[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Numbers go out high byte first: 300 is 0x01, 0x2C. The 0xC2 text is low byte first, so U+00E9
  // is 0xE9, 0x00. Length fields count the whole message: 0x12 with "next" gives 9, from three
  // bytes of id and length, one for 0xDA, four letters and a zero. Pin positions lose the window
  // origin, so (124, 231) becomes (100, 200). Text that fills its 30-byte field has no closing
  // zero. An empty bulletin subject has length 0 and no terminator, whereas an empty second text
  // in 0xD4 has length 1 and a zero.
  return {
      {"0x00 create", [](auto b) { BuildCreateCharacter(b, SampleCharacter(), kBlock, 0x7F000001); },
       Cat({{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, Text("Mira", 30),
            Bytes(kBlock, kBlock + 30),
            {0x03, 45, 35, 10, 1, 50, 2, 30, 3, 20, 0x83, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0, 0, 0, 0, 2, 4, 0, 0, 0, 1,
             0x7F, 0, 0, 1, 0x03, 0x84, 0x01, 0xBB}})},
      {"0x01 logout notice", [](auto b) { BuildLogoutNotice(b); }, {0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"0x02 move", [](auto b) { BuildMoveRequest(b, 0x82, 7, 0xA1B2C3D4); }, {0x02, 0x82, 7, 0xA1, 0xB2, 0xC3, 0xD4}},
      {"0x05 attack", [](auto b) { BuildAttackRequest(b, 0x00012345); }, {0x05, 0, 1, 0x23, 0x45}},
      {"0x06 use", [](auto b) { BuildUseRequest(b, 0x80000005); }, {0x06, 0x80, 0, 0, 5}},
      {"0x07 lift", [](auto b) { BuildLiftRequest(b, 0x40000001, 300); }, {0x07, 0x40, 0, 0, 1, 0x01, 0x2C}},
      {"0x08 drop", [](auto b) { BuildDropItem(b, 0x40000001, 0xFFFF, 0xFFFF, 0, 0x40000002); },
       {0x08, 0x40, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0, 2}},
      {"0x09 look", [](auto b) { BuildLookRequest(b, 7); }, {0x09, 0, 0, 0, 7}},
      {"0x12 text command", [](auto b) { BuildTextCommand(b, 0xDA, "next"); },
       {0x12, 0x00, 0x09, 0xDA, 'n', 'e', 'x', 't', 0}},
      {"0x13 equip", [](auto b) { BuildEquipRequest(b, 0x40000003, 0x0B, 0x00000042); },
       {0x13, 0x40, 0, 0, 3, 0x0B, 0, 0, 0, 0x42}},
      {"0x22 resync", [](auto b) { BuildResyncRequest(b); }, {0x22, 0, 0}},
      {"0x2C death choice", [](auto b) { BuildDeathChoice(b, 2); }, {0x2C, 2}},
      {"0x34 status", [](auto b) { BuildStatusRequest(b, 4, 0x00000042); },
       {0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 0x42}},
      {"0x3A skill lock", [](auto b) { BuildSkillLock(b, 0x002A, 2); }, {0x3A, 0x00, 0x06, 0x00, 0x2A, 2}},
      {"0x3B buy", [buy](auto b) { BuildBuyReply(b, 0x00000099, buy); },
       {0x3B, 0x00, 0x16, 0, 0, 0, 0x99, 2, 0x1A, 0x40, 0, 0, 0x10, 0, 3, 0x1A, 0x40, 0, 0, 0x11, 0, 1}},
      {"0x56 map pin at the window origin", [](auto b) { BuildMapPinEdit(b, 0x40000050, 1, 3, 24, 31); },
       {0x56, 0x40, 0, 0, 0x50, 1, 3, 0, 0, 0, 0}},
      {"0x56 map pin", [](auto b) { BuildMapPinEdit(b, 0x40000050, 2, 0, 124, 231); },
       {0x56, 0x40, 0, 0, 0x50, 2, 0, 0, 100, 0, 200}},
      {"0x5D play", [](auto b) { BuildPlayCharacter(b, "Mira", kBlock, 1, 0xC0A80102); },
       Cat({{0x5D, 0xED, 0xED, 0xED, 0xED}, Text("Mira", 30), Bytes(kBlock, kBlock + 30), {0, 0, 0, 1, 0xC0, 0xA8, 1, 2}})},
      {"0x66 page request", [](auto b) { BuildBookPageRequest(b, 0x40000060, 3); },
       {0x66, 0x00, 0x0D, 0x40, 0, 0, 0x60, 0, 1, 0, 3, 0xFF, 0xFF}},
      {"0x66 page", [](auto b) { BuildBookPage(b, 0x40000060, 2, {"ab", ""}); },
       {0x66, 0x00, 0x11, 0x40, 0, 0, 0x60, 0, 1, 0, 2, 0, 2, 'a', 'b', 0, 0}},
      {"0x6C target", [](auto b) { BuildTargetReply(b, 1, 0x11223344, 3, 0x40000001, 10, 20, 0xFFFB, 0x0EED); },
       {0x6C, 1, 0x11, 0x22, 0x33, 0x44, 3, 0x40, 0, 0, 1, 0, 10, 0, 20, 0xFF, 0xFB, 0x0E, 0xED}},
      {"0x6F trade", [](auto b) { BuildTradeAction(b, 2, 0x40000070, 1, 0); },
       {0x6F, 0x00, 0x11, 2, 0x40, 0, 0, 0x70, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"0x71 bulletin request", [](auto b) { BuildBulletinRequest(b, 3, 0x40000080, 0x40000081); },
       {0x71, 0x00, 0x0C, 3, 0x40, 0, 0, 0x80, 0x40, 0, 0, 0x81}},
      {"0x71 post with empty subject", [](auto b) { BuildBulletinPost(b, 0, 0, "", {"hi"}); },
       {0x71, 0x00, 0x12, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 'h', 'i', 0}},
      {"0x71 post", [](auto b) { BuildBulletinPost(b, 0x40000080, 9, "Re", {}); },
       {0x71, 0x00, 0x11, 5, 0x40, 0, 0, 0x80, 0, 0, 0, 9, 3, 'R', 'e', 0, 0}},
      {"0x72 war mode", [](auto b) { BuildWarModeRequest(b, 1, 0, 0x32, 0); }, {0x72, 1, 0, 0x32, 0}},
      {"0x73 ping", [](auto b) { BuildPing(b); }, {0x73, 0}},
      {"0x75 rename", [](auto b) { BuildRenameRequest(b, 0x42, "Rex"); },
       Cat({{0x75, 0, 0, 0, 0x42}, Text("Rex", 30)})},
      {"0x7D picker", [](auto b) { BuildPickerReply(b, 0x40000090, 1, 2, 0x0EED, 0); },
       {0x7D, 0x40, 0, 0, 0x90, 0, 1, 0, 2, 0x0E, 0xED, 0, 0}},
      {"0x80 account login", [](auto b) { BuildAccountLogin(b, "acct", "pw", 0x5D); },
       Cat({{0x80}, Text("acct", 30), Text("pw", 30), {0x5D}})},
      {"0x80 with a 30-character account", [](auto b) { BuildAccountLogin(b, std::string(30, 'x').c_str(), "", 0); },
       Cat({{0x80}, Bytes(30, 'x'), Zeros(30), {0}})},
      {"0x80 with a longer account", [](auto b) { BuildAccountLogin(b, std::string(40, 'y').c_str(), "p", 1); },
       Cat({{0x80}, Bytes(30, 'y'), Text("p", 30), {1}})},
      {"0x83 delete", [](auto b) { BuildDeleteCharacter(b, "pw", 2, 0x7F000001); },
       Cat({{0x83}, Text("pw", 30), {0, 0, 0, 2, 0x7F, 0, 0, 1}})},
      {"0x91 game login", [](auto b) { BuildGameLogin(b, 0xCAFEBABE, "acct", "pw"); },
       Cat({{0x91, 0xCA, 0xFE, 0xBA, 0xBE}, Text("acct", 30), Text("pw", 30)})},
      {"0x93 book header", [](auto b) { BuildBookHeader(b, 0x400000A0, "Title", "Me"); },
       Cat({{0x93, 0x40, 0, 0, 0xA0, 0, 0, 0, 0}, Text("Title", 60), Text("Me", 30)})},
      {"0x95 hue", [](auto b) { BuildHueReply(b, 0x400000B0, 0x0FAB, 0x0021); },
       {0x95, 0x40, 0, 0, 0xB0, 0x0F, 0xAB, 0, 0x21}},
      {"0x98 name", [](auto b) { BuildNameRequest(b, 0x42); }, {0x98, 0, 7, 0, 0, 0, 0x42}},
      {"0x9A prompt", [](auto b) { BuildPromptReply(b, 0x42, 0x1234, 1, "yes"); },
       {0x9A, 0, 19, 0, 0, 0, 0x42, 0, 0, 0x12, 0x34, 0, 0, 0, 1, 'y', 'e', 's', 0}},
      {"0x9B help", [](auto b) { BuildHelpRequest(b); }, Cat({{0x9B, 0}, Zeros(256)})},
      {"0x9F sell", [sell](auto b) { BuildSellReply(b, 0x99, sell); },
       {0x9F, 0, 15, 0, 0, 0, 0x99, 0, 1, 0x40, 0, 0, 0x20, 0, 2}},
      {"0xBF general command", [](auto b) { BuildGeneralCommand(b, 0x0013); }, {0xBF, 0, 5, 0, 0x13}},
      {"0xBF 0x2A race change", [](auto b) {
         // Five two-byte values follow the 5-byte header, making 15. The next row passes null
         // instead and expects the header alone, which is how a cancelled choice is told apart.
         const uint16_t values[5] = {0x03EA, 0x203B, 0x044E, 0x2040, 0x0451};
         BuildRaceChangeReply(b, values);
       },
       {0xBF, 0, 15, 0, 0x2A, 0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x20, 0x40, 0x04, 0x51}},
      {"0xBF 0x2A race change cancelled", [](auto b) { BuildRaceChangeReply(b, nullptr); }, {0xBF, 0, 5, 0, 0x2A}},
      {"0xA0 select server", [](auto b) { BuildSelectServer(b, 0x0102); }, {0xA0, 0x01, 0x02}},
      {"0xA7 tip", [](auto b) { BuildTipRequest(b, 5, 1); }, {0xA7, 0, 5, 1}},
      {"0xAC text entry", [](auto b) { BuildTextEntryReply(b, 0x42, 3, 1, "ok"); },
       {0xAC, 0, 15, 0, 0, 0, 0x42, 0, 3, 1, 0, 3, 'o', 'k', 0}},
      {"0xB6 object help", [](auto b) { BuildObjectHelpRequest(b, 0x40000001, "enu"); },
       {0xB6, 0x40, 0, 0, 1, 0, 'e', 'n', 'u'}},
      {"0xC2 unicode prompt", [](auto b) { BuildUnicodePromptReply(b, 0x42, 0x1234, 1, "ENU", u"h\u00e9"); },
       {0xC2, 0, 23, 0, 0, 0, 0x42, 0, 0, 0x12, 0x34, 0, 0, 0, 1, 'E', 'N', 'U', 0, 'h', 0, 0xE9, 0}},
      {"0xC5 map block", [](auto b) { BuildMapBlockReport(b, 0x00010203, cells); },
       Cat({{0xC5, 0, 1, 2, 3, 0, 0}, cellBytes})},
      {"0xC8 update range", [](auto b) { BuildUpdateRangeRequest(b, 18); }, {0xC8, 18}},
      {"0xCF room login", [](auto b) { BuildIgrAccountLogin(b, "acct", "pw", 7, room); },
       Cat({{0xCF}, Text("acct", 30), Text("pw", 30), {7}, Bytes(room, room + 16)})},
      {"0xD0 settings chunk", [](auto b) { BuildConfigFileChunk(b, 2, Bytes{0x78, 0x9C, 0x03}); },
       {0xD0, 0, 7, 2, 0x78, 0x9C, 0x03}},
      {"0xD1 logout request", [](auto b) { BuildLogoutRequest(b); }, {0xD1, 1}},
      {"0xD4 book header", [](auto b) { BuildBookHeaderEx(b, 0x400000A0, "T", ""); },
       {0xD4, 0, 18, 0x40, 0, 0, 0xA0, 0, 0, 0, 0, 0, 2, 'T', 0, 0, 1, 0}},
  };
}

// The checks use EXPECT, so one wrong row does not hide the rows after it, and the trace names the
// row in each failure.
TEST(MessageBuilders, EveryBuilderWritesItsFieldsInOrder) {
  for (const BuilderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes sent = Sent(c.build);
    EXPECT_EQ(sent, c.expected);
    // Follows from the comparison above, but on a mismatch it prints both lengths, which shows
    // whether bytes are missing or merely differ.
    EXPECT_EQ(sent.size(), c.expected.size());
  }
}

TEST(MessageBuilders, BookLinesAreCutAtWholeCharactersWithin239Bytes) {
  // 238 letters plus the two-byte character make 240 bytes. A cut at byte 239 would split the
  // character, so it must be dropped whole and 238 bytes kept.
  std::string line(238, 'a');
  line += "\xC3\xA9";  // a two-byte character across the limit
  Bytes sent = Sent([&](auto b) { BuildBookPage(b, 1, 1, {line}); });
  // 13 bytes of header, 238 letters and the closing zero: 252 in all. The last letter is then at
  // index 250 and the zero at 251, and ASSERT guards those reads.
  ASSERT_EQ(sent.size(), 13u + 238 + 1);
  EXPECT_EQ(sent[13 + 237], 'a');
  EXPECT_EQ(sent.back(), 0);
}

TEST(MessageBuilders, ASmallBufferIsNeverOverrun) {
  // The guard is longer than the 62 bytes of a full 0x80 message, so a builder that ignored the
  // 20-byte span would still write inside the vector, where the 0xAA check can see it.
  std::vector<uint8_t> guard(80, 0xAA);
  BuildAccountLogin(std::span<uint8_t>(guard.data(), 20), "acct", "pw", 1);
  for (size_t i = 20; i < guard.size(); ++i) EXPECT_EQ(guard[i], 0xAA) << i;
}

}  // namespace
