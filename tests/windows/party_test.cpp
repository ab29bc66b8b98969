// The party as the server drives it (0xBF 6: member lists, removals, texts, invitations) and the
// party requests the client sends.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "view/view_fixture.h"
#include "net/connection.h"
#include "net/party_messages.h"
#include "support/gump_rects.h"
#include "gump/button_gump.h"
#include "gump/thumb_gump.h"
#include "settings/options.h"
#include "windows/party.h"
#include "windows/party_chat_gump.h"
#include "gump/text_log.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_gump.h"
#include "windows/status_gump.h"
#include "world/world_fixture.h"
#include "world/world_hooks.h"

namespace {

using testsupport::Bytes;

void PutSerial(Bytes& b, uint32_t serial) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(serial >> shift));
}

Bytes PartyMessage(uint8_t command, std::initializer_list<uint8_t> head, const std::vector<uint32_t>& serials) {
  Bytes b = {0xBF, 0, 0, 0, 6, command};
  b.insert(b.end(), head);
  for (uint32_t s : serials) PutSerial(b, s);
  b[2] = uint8_t(b.size());
  return b;
}

Bytes StatusRequest(uint32_t serial) {
  Bytes b = {0x34, 0xED, 0xED, 0xED, 0xED, 4};
  PutSerial(b, serial);
  return b;
}

class PartyTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    WorldTest::TearDown();
  }
  StatusGump* bar(uint32_t serial) {
    auto* g = new StatusGump(mobile(serial), true);
    AddGump(g, nullptr);
    return g;
  }
  static bool Open(const Gump* g) { return IsValidObject(g, __FILE__, __LINE__); }

  testsupport::GumpRectArt arts{{{2052, {150, 50, 0x2108}}, {2002, {20, 20, 0x2108}}}};
};

TEST_F(PartyTest, AMemberListWithThePlayerFirstMakesHimLeader) {
  const uint32_t me = g_player->serial;
  groundMobile(0x301);
  StatusGump* b = bar(0x301);
  ASSERT_EQ(g_statusBarSerials[1][0], 0x301u);
  sent.clear();
  handle(PartyMessage(1, {3}, {me, 0x301, 0x399}));
  EXPECT_TRUE(g_partyList.leader);
  EXPECT_TRUE(g_partyList.isMember(0x301));
  // Every member's status is asked for, the unknown one's too.
  EXPECT_EQ(sent, (std::vector<Bytes>{StatusRequest(me), StatusRequest(0x301), StatusRequest(0x399)}));
  EXPECT_STREQ(g_partyList.members[2].name, "<Not Online>");
  // The open bar moved into a party slot.
  EXPECT_TRUE(Open(b));
  EXPECT_EQ(g_statusBarSerials[0][0], 0x301u);
  EXPECT_EQ(g_statusBarSerials[1][0], 0u);
  // Another leader: the player may no longer add or kick.
  handle(PartyMessage(1, {2}, {0x301, me}));
  EXPECT_FALSE(g_partyList.leader);
}

TEST_F(PartyTest, RemovalsOfAMemberAndOfTheLeader) {
  const uint32_t me = g_player->serial;
  groundMobile(0x311);
  groundMobile(0x312, 2, 2);
  handle(PartyMessage(1, {3}, {0x311, me, 0x312}));
  StatusGump* second = bar(0x312);
  StatusGump* leader = bar(0x311);
  // A member leaves: his bar closes, the rest stay in order.
  sent.clear();
  handle(PartyMessage(2, {2}, {0x312, 0x311, me}));
  EXPECT_FALSE(Open(second));
  EXPECT_TRUE(Open(leader));
  EXPECT_EQ(g_partyList.members[0].serial, 0x311u);
  EXPECT_EQ(g_partyList.members[1].serial, me);
  EXPECT_EQ(g_partyList.members[2].serial, 0u);
  EXPECT_FALSE(g_partyList.leader);
  // The leader leaves: the party is over, the listed members' bars close, the player may add again.
  handle(PartyMessage(2, {1}, {0x311, 0x311}));
  EXPECT_FALSE(Open(leader));
  EXPECT_FALSE(g_partyList.isMember(0x311));
  EXPECT_FALSE(g_partyList.isMember(me));
  EXPECT_TRUE(g_partyList.leader);
}

TEST_F(PartyTest, TextLinesNameTheMemberAndInvitationsAreKept) {
  groundMobile(0x321);
  handle(PartyMessage(1, {1}, {0x321}));
  std::strcpy(g_partyList.members[0].name, "Wren");
  EXPECT_EQ(PartyTextLine(0x321, u"hello"), u"[Wren]: hello");
  EXPECT_EQ(PartyTextLine(0x999, u"hello"), u"");
  // A text without its closing zero is read to the message's end.
  Bytes text = PartyMessage(4, {}, {0x321});
  for (char c : std::string("hi")) text.insert(text.end(), {0, uint8_t(c)});
  text[2] = uint8_t(text.size());
  handle(text);
  handle(PartyMessage(7, {}, {0x444}));
  EXPECT_TRUE(g_partyList.invitationPending);
  EXPECT_EQ(g_partyList.inviter, 0x444u);
  // Accepting names the inviter and then sends the loot permission.
  g_partyList.canLootMe = true;
  sent.clear();
  SendPartyAccept();
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0, 10, 0, 6, 8, 0, 0, 0x04, 0x44}, {0xBF, 0, 7, 0, 6, 6, 1}}));
}

TEST_F(PartyTest, RequestsAsTheServerGetsThem) {
  sent.clear();
  SendPartyAdd(0);
  SendPartyRemove(0x321);
  SendPartyMessage(std::u16string(200, u'a'));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], (Bytes{0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 0}));
  EXPECT_EQ(sent[1], (Bytes{0xBF, 0, 10, 0, 6, 2, 0, 0, 0x03, 0x21}));
  // A long public text goes as its first 118 characters and a 0.
  Bytes text = {0xBF, 0, 0, 0, 6, 4};
  for (int i = 0; i < 118; ++i) text.insert(text.end(), {0, 'a'});
  text.insert(text.end(), {0, 0});
  text[1] = uint8_t(text.size() >> 8);
  text[2] = uint8_t(text.size());
  EXPECT_EQ(sent[2], text);
  // Without a game connection the pointer click and the bar close send nothing.
  sent.clear();
  g_gameSocket = nullptr;
  SendPointerClick(1);
  SendCloseStatusBar(0x321);
  EXPECT_TRUE(sent.empty());
  g_gameSocket = socket;
  SendPointerClick(1);
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0, 6, 0, 7, 1}}));
}

// The manifest's buttons at a column, top to bottom.
std::vector<ButtonGump*> ButtonsAt(Gump* window, int x) {
  std::vector<ButtonGump*> found;
  for (Gump* child = window->lastChild; child != nullptr; child = child->prev) {
    if (child->isButtonGump() && child->x == x) found.push_back(static_cast<ButtonGump*>(child));
  }
  std::sort(found.begin(), found.end(), [](Gump* a, Gump* b) { return a->y < b->y; });
  return found;
}

void Press(Gump* control) {
  control->onMouseDown(1, 1);
  control->onMouseUp(1, 1);
}

TEST_F(PartyTest, TheManifestOfALeaderKicksAndOfAMemberDoesNot) {
  const uint32_t me = g_player->serial;
  PartyGump* manifest = OpenPartyGump();
  EXPECT_EQ(OpenPartyGump(), manifest);
  // Without a party the player may add: the kick column and the add button are there.
  EXPECT_EQ(ButtonsAt(manifest, 80).size(), 10u);
  groundMobile(0x331);
  handle(PartyMessage(1, {3}, {me, 0x331, 0x332}));
  std::vector<ButtonGump*> kicks = ButtonsAt(manifest, 80);
  ASSERT_EQ(kicks.size(), 10u);
  // A kick on an empty row sends nothing; on a member it removes him.
  sent.clear();
  Press(kicks[5]);
  EXPECT_TRUE(sent.empty());
  Press(kicks[1]);
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0, 10, 0, 6, 2, 0, 0, 0x03, 0x31}}));
  EXPECT_FALSE(g_partyList.isMember(0x331));
  // Leave (disband for the leader) names the player.
  sent.clear();
  std::vector<ButtonGump*> column = ButtonsAt(manifest, 70);
  ASSERT_EQ(column.size(), 3u);  // tell the party, leave, add
  Press(column[1]);
  Bytes leave = {0xBF, 0, 10, 0, 6, 2};
  PutSerial(leave, me);
  EXPECT_EQ(sent, std::vector<Bytes>{leave});
  // Another member leads: the kick column and the add button go.
  handle(PartyMessage(1, {2}, {0x332, me}));
  EXPECT_TRUE(ButtonsAt(manifest, 80).empty());
  EXPECT_EQ(ButtonsAt(manifest, 70).size(), 2u);
}

TEST_F(PartyTest, TheLootToggleTellsTheServerOnlyInAParty) {
  PartyGump* manifest = OpenPartyGump();
  ToggleControl* loot = nullptr;
  for (Gump* child = manifest->lastChild; child != nullptr; child = child->prev) {
    if (child->isToggleControl()) loot = static_cast<ToggleControl*>(child);
  }
  ASSERT_NE(loot, nullptr);
  sent.clear();
  Press(loot);
  EXPECT_TRUE(g_partyList.canLootMe);
  EXPECT_TRUE(sent.empty());
  handle(PartyMessage(1, {1}, {g_player->serial}));
  sent.clear();
  Press(loot);
  EXPECT_FALSE(g_partyList.canLootMe);
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0, 7, 0, 6, 6, 0}}));
}


constexpr uint16_t kChatHueColour = 0x2345;

TEST_F(PartyTest, ThePartyChatOpensOnlyInAPartyAndShowsItsLines) {
  const uint32_t me = g_player->serial;
  EXPECT_EQ(OpenPartyChat(), nullptr);
  groundMobile(0x331);
  handle(PartyMessage(1, {2}, {me, 0x331}));
  std::strcpy(g_partyList.members[1].name, "Wren");
  const HueEntry saved = g_hueTable[g_optPartyMessageColor - 1];
  g_hueTable[g_optPartyMessageColor - 1].colors[30] = kChatHueColour;
  PartyChatGump* chat = OpenPartyChat();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(OpenPartyChat(), chat);
  EXPECT_EQ((std::vector<int>{chat->x, chat->y, chat->width, chat->height}), (std::vector<int>{1, 1, 200, 100}));
  Bytes text = PartyMessage(4, {}, {0x331});
  for (char c : std::string("hi")) text.insert(text.end(), {0, uint8_t(c)});
  text.insert(text.end(), {0, 0});
  text[2] = uint8_t(text.size());
  handle(text);
  std::vector<std::u16string> lines;
  for (const TextLogEntry& e : chat->log()->entries()) lines.push_back(e.text);
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Party Chat", u"[Wren]: hi"}));
  // The line is also shown over the world, in the party hue and the language "ENU".
  BarkGump* shown = NewestSystemText();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->hue, g_optPartyMessageColor);
  EXPECT_STREQ(shown->language, "ENU");
  // The line is drawn in the colour of the party hue, not in the hue's number taken as a colour.
  EXPECT_EQ(chat->log()->entries().back().colour, kChatHueColour);
  // The transient windows close around it; a right click closes it.
  StatusGump* b = bar(0x331);
  CloseTransientGumps();
  FreeDeadGumps();
  EXPECT_FALSE(Open(b));
  ASSERT_TRUE(Open(chat));
  chat->onRightMouseUp(5, 5);
  FreeDeadGumps();
  EXPECT_FALSE(Open(chat));
  EXPECT_EQ(g_partyChatGump, nullptr);
  g_hueTable[g_optPartyMessageColor - 1] = saved;
}

// A party member walking out of sight (the server deletes its mobile) keeps his bar; anyone else's
// bar closes with the mobile.
TEST_F(PartyTest, APartyMembersBarOutlivesHisMobile) {
  const WorldHooks saved = g_worldHooks;
  g_worldHooks.isPartyMember = [](uint32_t serial) { return g_partyList.isMember(serial); };
  const uint32_t me = g_player->serial;
  groundMobile(0x341);
  groundMobile(0x342);
  handle(PartyMessage(1, {2}, {me, 0x341}));
  StatusGump* member = bar(0x341);
  StatusGump* stranger = bar(0x342);
  for (uint32_t serial : {0x341u, 0x342u}) {
    Bytes gone = {0x1D};
    PutSerial(gone, serial);
    handle(gone);
  }
  FreeDeadGumps();
  EXPECT_EQ(mobile(0x341), nullptr);
  EXPECT_TRUE(Open(member));
  EXPECT_FALSE(Open(stranger));
  g_worldHooks = saved;
}

}  // namespace

namespace {

// The party spot of the player's own paperdoll opens the party manifest on a double click.
TEST_F(PartyTest, ThePaperdollsPartySpotOpensTheManifest) {
  auto* paperdoll = new PaperdollGump(0, 0, g_player, 260, 300, "", 0);
  AddGump(paperdoll, nullptr);
  ASSERT_EQ(g_partyGump, nullptr);
  for (int click = 0; click < 2; ++click) {
    paperdoll->onMouseDown(45, 205);
    paperdoll->onMouseUp(45, 205);
  }
  EXPECT_NE(g_partyGump, nullptr);
}

}  // namespace

namespace {

constexpr uint16_t kPartyInk = 0x03FF, kOtherInk = 0x7C1F, kBackdrop = 0x0842;

// The party's lines as the player sees them: fonts and a hue table in which only the party colour's
// hue is cyan, over a back buffer.
class PartyLinesTest : public PartyTest {
 protected:
  void SetUp() override {
    PartyTest::SetUp();
    viewtest::ResetView();
    for (int font = 0; font < 3; ++font) {
      fonts[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, fonts[font].data(), fonts[font].size());
    }
    std::vector<datagen::HueRecord> hues(3000, datagen::RampHue(kOtherInk, "other"));
    hues[size_t(g_optPartyMessageColor - 1)] = datagen::RampHue(kPartyInk, "party");
    LoadHuesFrom(datagen::EncodeHues(hues));
    partyColour = LookupHueNumber(g_optPartyMessageColor)->colors[30];
    InitJournal();
    const uint32_t me = g_player->serial;
    groundMobile(0x351);
    handle(PartyMessage(1, {2}, {me, 0x351}));
    std::strcpy(g_partyList.members[1].name, "Wren");
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    FreeJournal();
    FreeUnicodeFonts();
    LoadHuesFrom({});
    viewtest::ResetView();
    PartyTest::TearDown();
  }
  void say(uint32_t sender, const std::u16string& text) {
    Bytes m = PartyMessage(4, {}, {sender});
    for (char16_t c : text) m.insert(m.end(), {uint8_t(c >> 8), uint8_t(c)});
    m.insert(m.end(), {0, 0});
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    handle(m);
  }
  // Pixels of one colour inside a gump's rectangle of the screen, after the gump layer is drawn.
  int inkOf(const Gump* g, uint16_t colour) {
    std::fill(g_backBuffer, g_backBufferEnd, kBackdrop);
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    int ax = 0, ay = 0, n = 0;
    GetGumpAbsolutePosition(g, ax, ay);
    for (int y = std::max(ay, 0); y < std::min(ay + g->height, g_backBufferSize.height); ++y)
      for (int x = std::max(ax, 0); x < std::min(ax + g->width, g_backBufferSize.width); ++x)
        n += g_backBuffer[size_t(y) * g_backBufferSize.width + x] == colour;
    return n;
  }
  static const JournalEntry* newestJournalLine() {
    return JournalCount() ? JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1) : nullptr;
  }

  std::vector<uint8_t> fonts[3];
  uint16_t partyColour = 0;
};

TEST_F(PartyLinesTest, AMembersTextIsWrittenInThePartyColourOverTheWorldInTheChatAndInTheJournal) {
  PartyChatGump* chat = OpenPartyChat();
  ASSERT_NE(chat, nullptr);
  say(0x351, u"Meet at the bridge");
  // Over the world: a system text, drawn in the party hue.
  BarkGump* shown = NewestSystemText();
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(inkOf(shown, partyColour), 20);
  EXPECT_EQ(inkOf(shown, LookupHueNumber(1)->colors[30]), 0);
  // The chat's log: the title and the line in the same colour.
  EXPECT_GT(inkOf(chat, partyColour), 40);
  EXPECT_EQ(chat->log()->entries().back().text, u"[Wren]: Meet at the bridge");
  // The journal keeps the line with the party hue.
  const JournalEntry* line = newestJournalLine();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->unicode);
  EXPECT_EQ(line->wide, u"[Wren]: Meet at the bridge");
  EXPECT_EQ(line->hue, g_optPartyMessageColor);
}

TEST_F(PartyLinesTest, AStrangersTextIsAnEmptyLineAndALongTextArrivesWhole) {
  PartyChatGump* chat = OpenPartyChat();
  ASSERT_NE(chat, nullptr);
  say(0x999, u"not one of us");
  EXPECT_EQ(chat->log()->entries().back().text, u"");
  ASSERT_NE(newestJournalLine(), nullptr);
  EXPECT_EQ(newestJournalLine()->wide, u"");
  // Up to 2048 characters are read; the rest of a longer text is cut.
  say(0x351, std::u16string(1500, u'a'));
  EXPECT_EQ(newestJournalLine()->wide, u"[Wren]: " + std::u16string(1500, u'a'));
  say(0x351, std::u16string(2100, u'b'));
  EXPECT_EQ(newestJournalLine()->wide, u"[Wren]: " + std::u16string(2048, u'b'));
}

}  // namespace
