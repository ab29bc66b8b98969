// Spells and spellbooks, weapon abilities: the tables as the books show them, the requests sent and
// what the server's book contents and active marks change.
#include <set>
#include <string>

#include "settings/features.h"
#include "settings/server_addresses.h"
#include "windows/spell_messages.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"
#include "support/loopback_server.h"
#include "world_fixture.h"

namespace {

using testsupport::Bytes;

// In decimal this serial is 1073743104, and on the wire it is the bytes 40 00 05 00. The expected
// messages below spell out both forms by hand, so changing it here means changing them too.
constexpr uint32_t kBook = 0x40000500;

// 0xBF in wire form: the subcommand and the body.
Bytes General(uint16_t subcommand, const Bytes& body) {
  // The subcommand goes high byte first, so 0x1C becomes 00 1C. With the message type and the two
  // length bytes ahead of it, the body starts at byte 5, which the tests that cut or patch a
  // message count on.
  return testsupport::VariableMessage(
      0xBF, testsupport::Cat({{static_cast<uint8_t>(subcommand >> 8), static_cast<uint8_t>(subcommand)}, body}));
}

// The type byte comes before the characters and a zero ends them: type 0x56 with "18" gives the
// body 56 31 38 00. Numbers travel as decimal digits here, not as binary words.
Bytes Text(uint8_t type, const std::string& text) {
  return testsupport::VariableMessage(0x12, testsupport::Cat({{type}, Bytes(text.begin(), text.end()), {0}}));
}

// The spell table, the server flags and the last cast spell are globals that outlive a test. Each
// test therefore starts with a freshly built table and with flags and edit server at 0, which is
// the old kind of server; tests of the newer kind set flag 0x20 themselves.
class SpellsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuildSpellTable();
    SetCharacterListFlags(0);
    g_editServerAddress = 0;
    g_lastCastSpell = 0;
    g_selectedAbility = 0;
    g_currentWeaponGraphic = 0;
  }
  void TearDown() override {
    SetCharacterListFlags(0);
    DestroySpellTable();
    WorldTest::TearDown();
  }
  // The cast is unchecked, so the graphic has to be one that the world turns into a SpellbookItem.
  // The serial is fixed, which lets a test address the book in a message, but allows one such book
  // at a time.
  SpellbookItem* book(uint16_t graphic = 3643) {
    return static_cast<SpellbookItem*>(groundItem(kBook, graphic));
  }
};

TEST_F(SpellsTest, EverySpellHasItsNameReagentsAndSchool) {
  struct Expected {
    uint32_t id;
    const char* name;
    const char* reagents;
  };
  // The rows must stay in table order, because the loop below pairs row n with table position n.
  // Reagents are joined by line breaks in the order the book shows them, and the schools from 201
  // up have none, which is an empty string rather than null.
  const Expected spells[] = {
      {1, "Clumsy", "Bloodmoss\nNightshade"},
      {2, "Create Food", "Garlic\nGinseng\nMandrake Root"},
      {3, "Feeblemind", "Ginseng\nNightshade"},
      {4, "Heal", "Garlic\nGinseng\nSpiders' Silk"},
      {5, "Magic Arrow", "Sulfurous Ash"},
      {6, "Night Sight", "Spiders' Silk\nSulfurous Ash"},
      {7, "Reactive Armor", "Garlic\nSulfurous Ash\nSpiders' Silk"},
      {8, "Weaken", "Garlic\nNightshade"},
      {9, "Agility", "Bloodmoss\nMandrake Root"},
      {10, "Cunning", "Mandrake Root\nNightshade"},
      {11, "Cure", "Garlic\nGinseng"},
      {12, "Harm", "Nightshade\nSpiders' Silk"},
      {13, "Magic Trap", "Garlic\nSulfurous Ash\nSpiders' Silk"},
      {14, "Magic Untrap", "Bloodmoss\nSulfurous Ash"},
      {15, "Protection", "Garlic\nGinseng\nSulfurous Ash"},
      {16, "Strength", "Mandrake Root\nNightshade"},
      {17, "Bless", "Garlic\nMandrake Root"},
      {18, "Fireball", "Black Pearl"},
      {19, "Magic Lock", "Sulfurous Ash\nBloodmoss\nGarlic"},
      {20, "Poison", "Nightshade"},
      {21, "Telekinesis", "Bloodmoss\nMandrake Root"},
      {22, "Teleport", "Bloodmoss\nMandrake Root"},
      {23, "Unlock", "Bloodmoss\nSulfurous Ash"},
      {24, "Wall of Stone", "Bloodmoss\nGarlic"},
      {25, "Arch Cure", "Garlic\nGinseng\nMandrake Root"},
      {26, "Arch Protection", "Garlic\nGinseng\nMandrake Root\nSulfurous Ash"},
      {27, "Curse", "Garlic\nNightshade\nSulfurous Ash"},
      {28, "Fire Field", "Black Pearl\nSpiders' Silk\nSulfurous Ash"},
      {29, "Greater Heal", "Garlic\nGinseng\nMandrake Root\nSpiders' Silk"},
      {30, "Lightning", "Mandrake Root\nSulfurous Ash"},
      {31, "Mana Drain", "Black Pearl\nMandrake Root\nSpiders' Silk"},
      {32, "Recall", "Black Pearl\nBloodmoss\nMandrake Root"},
      {33, "Blade Spirits", "Black Pearl\nMandrake Root\nNightshade"},
      {34, "Dispel Field", "Garlic\nBlack Pearl\nSpiders' Silk\nSulfurous Ash"},
      {35, "Incognito", "Bloodmoss\nGarlic\nNightshade"},
      {36, "Magic Reflection", "Garlic\nMandrake Root\nSpiders' Silk"},
      {37, "Mind Blast", "Black Pearl\nMandrake Root\nNightshade\nSulfurous Ash"},
      {38, "Paralyze", "Garlic\nMandrake Root\nSpiders' Silk"},
      {39, "Poison Field", "Black Pearl\nNightshade\nSpiders' Silk"},
      {40, "Summ. Creature", "Bloodmoss\nMandrake Root\nSpiders' Silk"},
      {41, "Dispel", "Garlic\nMandrake Root\nSulfurous Ash"},
      {42, "Energy Bolt", "Black Pearl\nNightshade"},
      {43, "Explosion", "Bloodmoss\nMandrake Root"},
      {44, "Invisibility", "Bloodmoss\nNightshade"},
      {45, "Mark", "Black Pearl\nBloodmoss\nMandrake Root"},
      {46, "Mass Curse", "Garlic\nMandrake Root\nNightshade\nSulfurous Ash"},
      {47, "Paralyze Field", "Black Pearl\nGinseng\nSpiders' Silk"},
      {48, "Reveal", "Bloodmoss\nSulfurous Ash"},
      {49, "Chain Lightning", "Black Pearl\nMandrake Root\nBloodmoss\nSulfurous Ash"},
      {50, "Energy Field", "Black Pearl\nMandrake Root\nSpiders' Silk\nSulfurous Ash"},
      {51, "Flame Strike", "Spiders' Silk\nSulfurous Ash"},
      {52, "Gate Travel", "Black Pearl\nMandrake Root\nSulfurous Ash"},
      {53, "Mana Vampire", "Black Pearl\nBloodmoss\nMandrake Root\nSpiders' Silk"},
      {54, "Mass Dispel", "Black Pearl\nGarlic\nMandrake Root\nSulfurous Ash"},
      {55, "Meteor Swarm", "Bloodmoss\nSpiders' Silk\nMandrake Root\nSulfurous Ash"},
      {56, "Polymorph", "Bloodmoss\nMandrake Root\nSpiders' Silk"},
      {57, "Earthquake", "Bloodmoss\nGinseng\nMandrake Root\nSulfurous Ash"},
      {58, "Energy Vortex", "Black Pearl\nBloodmoss\nMandrake Root\nNightshade"},
      {59, "Resurrection", "Bloodmoss\nGarlic\nGinseng"},
      {60, "Air Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk"},
      {61, "Summon Daemon", "Bloodmoss\nMandrake Root\nSpiders' Silk\nSulfurous Ash"},
      {62, "Earth Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk"},
      {63, "Fire Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk\nSulfurous Ash"},
      {64, "Water Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk"},
      {101, "Animate Dead", "Daemon Blood\nGrave Dust"},
      {102, "Blood Oath", "Daemon Blood"},
      {103, "Corpse Skin", "Batwing\nGrave Dust"},
      {104, "Curse Weapon", "Pig Iron"},
      {105, "Evil Omen", "Batwing\nNox Crystal"},
      {106, "Horrific Beast", "Batwing\nDaemon Blood"},
      {107, "Lich Form", "Nox Crystal\nDaemon Blood\nGrave Dust"},
      {108, "Mind Rot", "Batwing\nDaemon Blood\nPig Iron"},
      {109, "Pain Spike", "Grave Dust\nPig Iron"},
      {110, "Poison Strike", "Nox Crystal"},
      {111, "Strangle", "Nox Crystal\nDaemon Blood"},
      {112, "Summon Familiar", "Batwing\nGrave Dust\nDaemon Blood"},
      {113, "Vampiric Embrace", "Batwing\nNox Crystal\nPig Iron"},
      {114, "Vengeful Spirit", "Batwing\nGrave Dust\nPig Iron"},
      {115, "Wither", "Nox Crystal\nGrave Dust\nPig Iron"},
      {116, "Wraith Form", "Nox Crystal\nPig Iron"},
      {117, "Exorcism", "Nox Crystal\nGrave Dust"},
      {201, "Cleanse by Fire", ""},
      {202, "Close Wounds", ""},
      {203, "Consecrate Weapon", ""},
      {204, "Dispel Evil", ""},
      {205, "Divine Fury", ""},
      {206, "Enemy of One", ""},
      {207, "Holy Light", ""},
      {208, "Noble Sacrifice", ""},
      {209, "Remove Curse", ""},
      {210, "Sacred Journey", ""},
      {401, "Honorable Execution", ""},
      {402, "Confidence", ""},
      {403, "Evasion", ""},
      {404, "Counter Attack", ""},
      {405, "Lightning Strike", ""},
      {406, "Momentum Strike", ""},
      {501, "Focus Attack", ""},
      {502, "Death Strike", ""},
      {503, "Animal Form", ""},
      {504, "Ki Attack", ""},
      {505, "Surprise Attack", ""},
      {506, "Backstab", ""},
      {507, "Shadowjump", ""},
      {508, "Mirror Image", ""},
      {601, "Arcane Circle", ""},
      {602, "Gift of Renewal", ""},
      {603, "Immolating Weapon", ""},
      {604, "Attunement", ""},
      {605, "Thunderstorm", ""},
      {606, "Nature's Fury", ""},
      {607, "Summon Fey", ""},
      {608, "Summon Fiend", ""},
      {609, "Reaper Form", ""},
      {610, "Wildfire", ""},
      {611, "Essence of Wind", ""},
      {612, "Dryad Allure", ""},
      {613, "Ethereal Voyage", ""},
      {614, "Word of Death", ""},
      {615, "Gift of Life", ""},
      {616, "Arcane Empowerment", ""},
  };
  // The schools hold 64, 17, 10, 6, 8 and 16 spells, 121 in all. A spell added to the table needs
  // a row above and a new total in each of the checks here.
  ASSERT_EQ(GetSpellCount(), 121);
  int n = 0;
  std::set<std::string> words;
  for (const Expected& s : spells) {
    // Positions run without gaps while ids do not: position 63 is spell 64 and position 64 is
    // spell 101.
    EXPECT_EQ(GetSpellIdAt(n++), s.id);
    EXPECT_STREQ(GetSpellName(s.id), s.name) << s.id;
    EXPECT_STREQ(GetSpellReagents(s.id), s.reagents) << s.id;
    EXPECT_NE(GetSpellSchool(s.id), 255) << s.id;
    EXPECT_GT(std::string(GetSpellPowerWords(s.id)).size(), 0u) << s.id;
    // A failed lookup also returns text that is not empty, so the length check alone would miss
    // it; two such failures would collide in this set and lower its size.
    words.insert(GetSpellPowerWords(s.id));
  }
  EXPECT_EQ(words.size(), 121u);  // every incantation its own
  // Positions count from 0, so 121 is one past the last spell, and id 0 stands for no spell.
  EXPECT_EQ(GetSpellIdAt(121), 0u);
  // There is no DestroySpellTable in between, so the second build has to replace the first or
  // leave it alone, not append to it.
  BuildSpellTable();  // built twice, still one of each
  EXPECT_EQ(GetSpellCount(), 121);
}

TEST_F(SpellsTest, LookupsOutsideTheTableAndPages) {
  // Ids 65 and 300 fall in the gaps between schools and 0 lies below the first. The texts answer
  // with a printable string instead of null, while the school answers 255.
  EXPECT_STREQ(GetSpellName(65), "Bad Spell");
  EXPECT_STREQ(GetSpellReagents(300), "Bad Spell");
  EXPECT_STREQ(GetSpellPowerWords(0), "Bad Spell");
  EXPECT_EQ(GetSpellSchool(65), 255);
  struct Case {
    uint32_t id;
    int circle, school;
  };
  // In school 1 the circles hold eight spells each: 17 opens the third (16 / 8 + 1) and 64 closes
  // the eighth. That count does not carry over to 406 and 508, the sixth and eighth of their
  // schools, which still answer 2. The unknown id 300 answers circle 1, so only the school tells
  // that it is missing.
  for (const Case c : {Case{17, 3, 1}, Case{64, 8, 1}, Case{117, 3, 2}, Case{210, 2, 3}, Case{406, 2, 5},
                       Case{508, 2, 6}, Case{616, 2, 7}, Case{300, 1, 255}}) {
    EXPECT_EQ(GetSpellCircle(c.id), c.circle) << c.id;
    EXPECT_EQ(GetSpellSchool(c.id), c.school) << c.id;
  }
  // Eight spells a page fits 64 on 8 pages and 16 on 2, but the 17 spells of school 2 take 4
  // pages, so the page count cannot be worked out from the number of spells that way.
  EXPECT_EQ(GetSchoolPageCount(1), 8);
  EXPECT_EQ(GetSchoolPageCount(2), 4);
  EXPECT_EQ(GetSchoolPageCount(7), 2);
}

TEST_F(SpellsTest, RequirementsArtsAndTexts) {
  struct Case {
    uint32_t id;
    int mana, tithing, skill, bookArt, desktopArt;
    uint32_t nameCliloc, infoCliloc;
  };
  // Book and desktop icons differ only for 401 and 502, where the desktop one is 32 higher. For
  // the unknown id 65 everything is 0 except the info text, which still follows the id: 1061289 +
  // 65 = 1061354, the same sum that gives 1061353 for spell 64.
  const Case cases[] = {
      {1, 4, 0, 0, 2240, 2240, 3002011, 1061290},
      {64, 50, 0, 0, 2303, 2303, 3002074, 1061353},
      {113, 23, 0, 99, 20492, 20492, 1060521, 1061402},
      {208, 20, 30, 65, 20743, 20743, 1060592, 1061497},
      {210, 10, 15, 15, 20745, 20745, 1060594, 1061499},
      {401, 0, 0, 25, 21504, 21536, 1060595, 1063263},
      {502, 30, 0, 85, 21249, 21281, 1060611, 1063280},
      {615, 70, 0, 38, 23014, 23014, 1071040, 1072056},
      {65, 0, 0, 0, 0, 0, 0, 1061354},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetSpellManaCost(c.id), c.mana) << c.id;
    EXPECT_EQ(GetSpellTithingCost(c.id), c.tithing) << c.id;
    EXPECT_EQ(GetSpellMinSkill(c.id), c.skill) << c.id;
    EXPECT_EQ(GetSpellBookIconGump(c.id), c.bookArt) << c.id;
    EXPECT_EQ(GetSpellDesktopIconGump(c.id), c.desktopArt) << c.id;
    EXPECT_EQ(GetSpellNameCliloc(c.id), c.nameCliloc) << c.id;
    EXPECT_EQ(GetSpellInfoCliloc(c.id), c.infoCliloc) << c.id;
  }
  struct Book {
    int graphic, type;
  };
  // Two graphics share type 1, and 3644, right beside one of them, is no spellbook and gives 0.
  for (const Book b : {Book{3643, 1}, Book{3834, 1}, Book{8787, 2}, Book{8786, 3}, Book{9100, 5}, Book{9120, 6},
                       Book{11600, 7}, Book{3644, 0}}) {
    EXPECT_EQ(GetSpellbookType(b.graphic), b.type) << b.graphic;
  }
}

TEST_F(SpellsTest, CastingSendsByTheServersKind) {
  struct Case {
    const char* name;
    uint32_t flags, editServer, id, bookSerial;
    Bytes expected;
  };
  // Either flag 0x20 or a set edit server address switches from text to the binary request. Its
  // first word is 1 when a book serial follows and 2 when none does, then comes the spell id: 601
  // is 02 59.
  const Case cases[] = {
      {"old server, no book", 0, 0, 18, 0, Text(0x56, "18")},
      {"old server, a book", 0, 0, 18, kBook, Text(0x27, "18 1073743104")},
      {"spell lists, no book", 0x20, 0, 601, 0, General(0x1C, {0, 2, 0x02, 0x59})},
      {"spell lists, a book", 0x20, 0, 5, kBook, General(0x1C, {0, 1, 0x40, 0, 0x05, 0, 0, 5})},
      {"edit server", 0, 0x7F000001, 5, 0, General(0x1C, {0, 2, 0, 5})},
  };
  for (const Case& c : cases) {
    sent.clear();
    SetCharacterListFlags(c.flags);
    g_editServerAddress = c.editServer;
    // None of the cases casts spell 7, so finding 7 afterwards proves that a cast with false as
    // its last argument leaves the remembered spell alone.
    g_lastCastSpell = 7;
    SendCastSpell(c.id, c.bookSerial, false);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0], c.expected) << c.name;
    EXPECT_EQ(g_lastCastSpell, 7u) << c.name;
    SendCastSpell(c.id, c.bookSerial, true);
    EXPECT_EQ(g_lastCastSpell, c.id) << c.name;
  }
}

TEST_F(SpellsTest, OpeningABookAsksByItsSchool) {
  struct Case {
    int school;
    const char* argument;  // null: nothing sent
  };
  // The number sent is not always the school: 5, 6 and 7 go out as 4, 5 and 6, since there is no
  // school 4 to ask for.
  for (const Case c : {Case{1, "1"}, Case{2, "2"}, Case{3, "3"}, Case{5, "4"}, Case{6, "5"}, Case{7, "6"},
                       Case{4, nullptr}, Case{0, nullptr}}) {
    sent.clear();
    RequestOpenSpellbook(c.school);
    if (c.argument == nullptr) {
      EXPECT_TRUE(sent.empty()) << c.school;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.school;
      EXPECT_EQ(sent[0], Text(0x43, c.argument)) << c.school;
    }
  }
}

TEST_F(SpellsTest, BookContentsFillTheListAndCutBodiesChangeNothing) {
  // Without this flag the book would list the items inside it instead of the spell list that the
  // message fills.
  SetCharacterListFlags(0x20);
  SpellbookItem* b = book(8787);
  // Spell 103 is not in the message, so its absence afterwards shows that the contents are
  // replaced, not merged.
  b->spells = {103};
  // After the serial come the book's graphic (0x2253 is 8787), the first spell id and eight bytes
  // of bits, lowest bit first. 0x81 sets bits 0 and 7, giving 101 and 108; 0x80 in the eighth byte
  // sets bit 63, giving 164, which is listed although the spell table has no such id.
  const Bytes whole = General(0x1B, {0, 1, 0x40, 0, 0x05, 0, 0x22, 0x53, 0, 101, 0x81, 0, 0, 0, 0, 0, 0, 0x80});
  handle(whole);
  ASSERT_EQ(b->getSpellCount(), 3);
  EXPECT_EQ(b->getSpellId(0), 101);
  EXPECT_EQ(b->getSpellId(1), 108);
  EXPECT_EQ(b->getSpellId(2), 101 + 63);
  EXPECT_EQ(b->getSpellId(3), -1);
  EXPECT_EQ(b->getSpellId(-1), -1);
  // Cut anywhere short of the eighth bit byte, the book keeps what it had.
  for (size_t cut = 5; cut < whole.size(); ++cut) {
    Bytes m(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
    // The length field is rewritten to match the cut, so the message is consistent in itself and
    // merely too short for its contents. One byte is enough, as the whole message is 23 bytes
    // long.
    m[2] = static_cast<uint8_t>(m.size());
    handle(m);
    EXPECT_EQ(b->getSpellCount(), 3) << cut;
  }
  // Another serial (no book) is ignored.
  Bytes other = whole;
  // Byte 10 is the last of the serial, which becomes 0x40000506.
  other[10] = 0x06;
  handle(other);
  EXPECT_EQ(b->getSpellCount(), 3);
}

TEST_F(SpellsTest, OldStyleBooksListTheirContentsAmounts) {
  SpellbookItem* b = book();
  b->spells = {1, 2, 3, 4};  // not consulted on an old server
  // Here each spell is an item in the book whose amount is the spell id, so an amount of 17 means
  // spell 17. Adding the amount to the book's serial gives every item a serial of its own.
  for (uint16_t amount : {4, 9, 17}) AddItemToContainer(kBook + amount, 0x1F2D, 0, amount, 50, 50, kBook, 0);
  ASSERT_EQ(b->getSpellCount(), 3);
  EXPECT_EQ(b->getSpellId(0), 4);
  EXPECT_EQ(b->getSpellId(2), 17);
  EXPECT_EQ(b->getSpellId(3), -1);
}

TEST_F(SpellsTest, ActiveMarksComeFromTheServer) {
  EXPECT_EQ(GetSpellToggleState(203), 0);
  handle(General(0x25, {0, 203, 1}));
  EXPECT_EQ(GetSpellToggleState(203), 1);
  // Any state byte other than 0 is meant to read as 1: the 7 must not come back as 7.
  handle(General(0x25, {0, 203, 7}));
  EXPECT_EQ(GetSpellToggleState(203), 1);
  handle(General(0x25, {0, 203, 0}));
  EXPECT_EQ(GetSpellToggleState(203), 0);
  handle(General(0x25, {0, 204}));  // cut: no mark
  // The map is searched directly because GetSpellToggleState gives 0 for a spell without a mark,
  // which would look the same as a mark stored as 0.
  EXPECT_EQ(g_spellStates.count(204), 0u);
}

}  // namespace
