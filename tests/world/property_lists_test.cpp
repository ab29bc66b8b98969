// Object property lists: the requests the client sends (batched or one by one, throttled, expired),
// the lists it keeps from the server's 0xD6 and 0xDC, and the texts it formats from them.
#include "base/strings.h"
#include "datagen/cliloc.h"
#include "datagen/scene_graphics.h"
#include "net/connection.h"
#include "shell/main_window.h"
#include "settings/options.h"
#include "l10n/cliloc.h"
#include "text/journal.h"
#include "world/property_lists.h"
#include "world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using worldtest::g_now;

// Builders at the top make the server's messages and the requests expected from the client, and
// the tests pass them through handle() and compare the packets in sent. A request travels from
// QueuePropertyListRequest, or from a revision notice, into the pending queue, and leaves only
// when tick() sets the clock and runs the sender. Answers are stored per serial with a revision,
// and the formatters read that store together with the text table loaded in SetUp. The queue, the
// store, the batch flag and the lifted item are global, so they are cleared around every test.
constexpr uint32_t kFirst = 0x40000400;

using testsupport::B32;

// Server 0xD6 in wire form: entries of {cliloc, UTF-16LE argument bytes}, then the 0 cliloc.
struct PropertyEntry {
  uint32_t cliloc;
  std::u16string text;
};
// Builds the message front to back and fills in the length last. A type other than 1 or a missing
// terminator gives the malformed inputs; a caller that changes the size afterwards must rewrite
// the length bytes itself.
Bytes PropertyMessage(uint32_t serial, uint32_t revision, const std::vector<PropertyEntry>& entries, uint16_t type = 1,
                      bool terminate = true) {
  Bytes m{0xD6, 0, 0, 0, static_cast<uint8_t>(type)};
  auto put = [&](const Bytes& b) { m.insert(m.end(), b.begin(), b.end()); };
  put(B32(serial));
  put({0, 0});
  put(B32(revision));
  for (const PropertyEntry& e : entries) {
    put(B32(e.cliloc));
    // The text size is counted in bytes and written high byte first, while the characters
    // themselves go low byte first: "40" becomes 0, 4, '4', 0, '0', 0.
    const uint16_t bytes = static_cast<uint16_t>(e.text.size() * 2);
    put({static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes)});
    for (char16_t c : e.text) put({static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  }
  if (terminate) put(B32(0));
  m[1] = static_cast<uint8_t>(m.size() >> 8);
  m[2] = static_cast<uint8_t>(m.size());
  return m;
}

// This message has a fixed size of nine bytes, so it carries no length field.
Bytes RevisionMessage(uint32_t serial, uint32_t revision) {
  Bytes m{0xDC};
  for (const Bytes& b : {B32(serial), B32(revision)}) m.insert(m.end(), b.begin(), b.end());
  return m;
}

Bytes BatchRequest(uint32_t first, int count) {
  // The length must fit its low byte: 15 serials give 3 + 60 = 63, and 63 serials would be the
  // limit at 255.
  Bytes m{0xD6, 0, static_cast<uint8_t>(3 + 4 * count)};
  for (int i = 0; i < count; ++i) {
    Bytes s = B32(first + static_cast<uint32_t>(i));
    m.insert(m.end(), s.begin(), s.end());
  }
  return m;
}

Bytes SingleRequest(uint32_t serial) {
  Bytes m{0xBF, 0, 9, 0, 0x10};
  Bytes s = B32(serial);
  m.insert(m.end(), s.begin(), s.end());
  return m;
}

// Copies into a standard string, so that the checks can compare it and print it on failure.
std::u16string Str(const WideString& w) { return std::u16string(w.c_str(), static_cast<size_t>(w.length())); }

class PropertyListsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_loginConfirmed = true;
    // Starts unbatched; a test either sets the flag itself or lets a 0xDC message turn it on.
    g_batchPropertyRequests = false;
    g_itemPropsMode = 2;
    g_propertyLists.clear();
    g_pendingPropertyRequests.clear();
    // The text table is rebuilt for each test, so the formatted lines depend only on the sample
    // texts loaded below.
    DestroyMegaCliloc();
    CreateMegaCliloc();
    Bytes cliloc = datagen::ClilocBytes(datagen::SampleEnglishTexts());
    GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  }
  void TearDown() override {
    g_propertyLists.clear();
    g_pendingPropertyRequests.clear();
    g_batchPropertyRequests = false;
    g_loginConfirmed = false;
    // A lifted serial is spared by the purge and by the sender's check for gone objects, so a
    // leftover one would change later tests.
    g_liftedItem = {};
    DestroyMegaCliloc();
    WorldTest::TearDown();
  }
  // count objects next to the player, queued in serial order.
  void queueObjects(int count) {
    for (int i = 0; i < count; ++i) {
      // Three objects to a row, beginning one cell east of the player: number 7 lands at 2, 2.
      // They must exist in the world, because the sender drops requests for objects that are gone.
      groundItem(kFirst + static_cast<uint32_t>(i), G::kPile, 1 + i % 3, i / 3);
      QueuePropertyListRequest(kFirst + static_cast<uint32_t>(i));
    }
  }
  void tick(uint32_t now) {
    g_now = now;
    RequestPendingPropertyLists();
  }
};

TEST_F(PropertyListsTest, BatchedRequestsGoFifteenAtATimeAndTheRestAfterTheExpiry) {
  struct Case {
    uint32_t start;  // the clock at the first tick: ordinary, in its first 1.5 s, just before the wrap
  };
  // The expiry has to work on the elapsed time, not on absolute values. At 200 the clock is still
  // below 1500, so subtracting the wait from it would wrap; from 0xFFFFFF00 the tick 1501 ms later
  // reads 1245.
  for (const Case c : {Case{100000}, Case{200}, Case{0xFFFFFF00}}) {
    g_pendingPropertyRequests.clear();
    sent.clear();
    queueObjects(20);
    g_batchPropertyRequests = true;
    tick(c.start);
    ASSERT_EQ(sent.size(), 1u) << c.start;
    EXPECT_EQ(sent[0], BatchRequest(kFirst, 15));
    // A wait of exactly 1500 ms still counts as waiting; the fifteen places come free one
    // millisecond later.
    tick(c.start + 1500);  // still waiting for the answers
    EXPECT_EQ(sent.size(), 1u) << c.start;
    tick(c.start + 1501);  // forgotten: the last five go
    ASSERT_EQ(sent.size(), 2u) << c.start;
    // The fifteen forgotten requests are not sent again; only the five still queued go out.
    EXPECT_EQ(sent[1], BatchRequest(kFirst + 15, 5));
    // The next case creates objects with the same serials, so these have to leave the world first.
    for (int i = 0; i < 20; ++i) find(kFirst + static_cast<uint32_t>(i))->release();
  }
}

TEST_F(PropertyListsTest, UnbatchedRequestsGoOneByOneAndAnAnswerMakesRoom) {
  queueObjects(17);
  tick(100000);
  ASSERT_EQ(sent.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(sent[static_cast<size_t>(i)], SingleRequest(kFirst + static_cast<uint32_t>(i)));
  // One answer frees one of the fifteen places, so the sixteenth request goes out and the
  // seventeenth keeps waiting.
  handle(PropertyMessage(kFirst + 3, 1, {{1050039, u"2\tpile"}}));
  tick(100076);
  ASSERT_EQ(sent.size(), 16u);
  EXPECT_EQ(sent[15], SingleRequest(kFirst + 15));
}

TEST_F(PropertyListsTest, RequestsForObjectsGoneAreDroppedButTheLiftedItemStays) {
  QueuePropertyListRequest(0x40000999);  // no such object
  QueuePropertyListRequest(0x40000998);  // lifted: out of the world, kept
  g_liftedItem.serial = 0x40000998;
  g_batchPropertyRequests = true;
  tick(100000);
  ASSERT_EQ(sent.size(), 1u);
  // The length 7 leaves room for a single serial, the lifted one.
  EXPECT_EQ(sent[0], (Bytes{0xD6, 0, 7, 0x40, 0, 0x09, 0x98}));
  // Nothing is sent while the right button is held, nor before the login is confirmed.
  QueuePropertyListRequest(0x40000998 - 1);
  // Lifting this serial keeps its request from being dropped as gone, so only the held button and
  // then the missing login can hold it back.
  g_liftedItem.serial = 0x40000997;
  g_rightButtonDown = true;
  tick(100076);
  g_rightButtonDown = false;
  g_loginConfirmed = false;
  socket->gameMode = 0;
  tick(100152);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PropertyListsTest, AListArrivesWholeAndReplacesTheOld) {
  groundItem(kFirst, G::kPile);
  // The old list has the same revision as the message to come. Storing line by line under one
  // revision would add to it, so the missing 1060658 afterwards proves that a message replaces the
  // list.
  StorePropertyList(kFirst, 4, 1060658, u"old\tvalue");
  StorePropertyList(kFirst, 4, 1050039, u"1\tpearl");
  handle(PropertyMessage(kFirst, 4, {{1050039, u"3\tpile"}, {1061170, u"40"}, {1042971, u""}}));
  const PropertyList* list = FindPropertyList(kFirst);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->properties.size(), 3u);
  EXPECT_EQ(list->properties[0].cliloc, 1050039u);
  EXPECT_EQ(list->properties[0].arguments, u"3\tpile");
  EXPECT_EQ(list->properties[1].arguments, u"40");
  EXPECT_EQ(list->properties[2].arguments, u"");
  EXPECT_EQ(list->revision, 4u);
  // Two stores of one cliloc keep the later text, at the end.
  StorePropertyList(kFirst, 4, 1050039, u"9\tpile");
  // The list is read through the pointer fetched earlier, so a store under the same revision must
  // update the list in place.
  EXPECT_EQ(list->properties.back().arguments, u"9\tpile");
  EXPECT_EQ(GetPropertyCount(kFirst), 3);
  // A new revision starts the list afresh.
  StorePropertyList(kFirst, 5, 1061170, u"10");
  EXPECT_EQ(GetPropertyCount(kFirst), 1);
}

TEST_F(PropertyListsTest, MalformedListsStoreOnlyWhatArrivedWhole) {
  struct Case {
    const char* name;
    Bytes message;
    int count;  // -1: the old list untouched
  };
  Bytes cut = PropertyMessage(kFirst, 2, {{1050039, u"1\tpile"}, {1061170, u"40"}}, 1, false);
  // The second text announces four bytes and only two remain. The length field is rewritten to the
  // real size, so the fault lies in the entry and not in the header.
  cut.resize(cut.size() - 2);  // the second text is cut short
  cut[1] = static_cast<uint8_t>(cut.size() >> 8);
  cut[2] = static_cast<uint8_t>(cut.size());
  Bytes lengthPastEnd = PropertyMessage(kFirst, 2, {{1050039, u"1\tpile"}}, 1, false);
  // A further entry announcing 0xFFFF bytes of text with only two behind it. The whole message is
  // 41 bytes, so rewriting the low length byte is enough.
  lengthPastEnd.insert(lengthPastEnd.end(), {0x00, 0x10, 0x2B, 0x32, 0xFF, 0xFF, 'a', 0});
  lengthPastEnd[2] = static_cast<uint8_t>(lengthPastEnd.size());
  const Case cases[] = {
      {"text cut by the end", cut, 1},
      {"length past the end", lengthPastEnd, 1},
      {"type 2", PropertyMessage(kFirst, 2, {{1050039, u"1\tpile"}}, 2), -1},
      {"header only", Bytes{0xD6, 0, 7, 0, 1, 0x40, 0}, -1},
  };
  for (const Case& c : cases) {
    g_propertyLists.clear();
    // Two old entries tell the outcomes apart: a count of 2 means the message was ignored, and 1
    // means the list was replaced by the single entry that arrived whole.
    StorePropertyList(kFirst, 1, 1060658, u"a\tb");
    StorePropertyList(kFirst, 1, 1061170, u"5");
    handle(c.message);
    EXPECT_EQ(GetPropertyCount(kFirst), c.count == -1 ? 2 : c.count) << c.name;
  }
  // A long argument keeps its first 511 units.
  handle(PropertyMessage(kFirst, 3, {{1042971, std::u16string(700, u'x')}}));
  EXPECT_EQ(FindPropertyList(kFirst)->properties[0].arguments, std::u16string(511, u'x'));
}

TEST_F(PropertyListsTest, ARevisionQueuesOutdatedListsAndSwitchesToBatches) {
  groundItem(kFirst, G::kPile);
  groundItem(kFirst + 1, G::kPile);
  StorePropertyList(kFirst, 7, 1050039, u"1\tpile");
  StorePropertyList(kFirst + 1, 7, 1050039, u"1\tpile");
  handle(RevisionMessage(kFirst, 7));      // current
  handle(RevisionMessage(kFirst + 1, 8));  // outdated
  // This one is queued as well, but no object with that serial exists, so the sender drops it and
  // the batch holds a single serial.
  handle(RevisionMessage(kFirst + 2, 1));  // never seen (and gone before the send)
  EXPECT_TRUE(g_batchPropertyRequests);
  tick(100000);
  EXPECT_EQ(sent, (std::vector<Bytes>{BatchRequest(kFirst + 1, 1)}));
  // The revision form of 0xBF 0x10 turns the batches off again.
  HandlePropertyListRevisionInfo(kFirst, 9);
  EXPECT_FALSE(g_batchPropertyRequests);
  tick(100076);
  EXPECT_EQ(sent.back(), SingleRequest(kFirst));
}

TEST_F(PropertyListsTest, SingleClickDefersGroundObjectsUntilTheModeChangesBack) {
  groundItem(kFirst, G::kPile);
  g_itemPropsMode = 3;
  handle(RevisionMessage(kFirst, 1));
  EXPECT_TRUE(IsPropertyListDeferred(kFirst));
  tick(100000);
  EXPECT_TRUE(sent.empty());
  // Queued directly, this request lands among the pending ones even in mode 3;
  // DeferPendingPropertyLists has to move it over.
  QueuePropertyListRequest(kFirst + 5);
  DeferPendingPropertyLists();
  EXPECT_TRUE(IsPropertyListDeferred(kFirst + 5));
  g_itemPropsMode = 2;
  RequeueDeferredPropertyLists();
  // The object must exist before the tick, or its request would be dropped as gone.
  groundItem(kFirst + 5, G::kPile);
  tick(100076);
  ASSERT_EQ(sent.size(), 1u);
  // Both serials share one message, 3 + 2 * 4 = 11 bytes, because the 0xDC message above switched
  // batches on.
  EXPECT_EQ(sent[0], (Bytes{0xD6, 0, 11, 0x40, 0, 0x04, 0x00, 0x40, 0, 0x04, 0x05}));
}

TEST_F(PropertyListsTest, PurgesTakeGoneObjectsFirstAndNeverTheLiftedItem) {
  groundItem(kFirst, G::kPile);  // on the ground
  for (uint32_t s : {kFirst, kFirst + 1, kFirst + 2}) StorePropertyList(s, 1, 1050039, u"1\tpile");
  g_liftedItem.serial = kFirst + 2;  // gone from the world, lifted
  PurgePropertyLists(1);
  // Of the three lists only this one belongs to an object neither in the world nor lifted, so a
  // purge of one takes it and leaves the ground item's list.
  EXPECT_EQ(GetPropertyCount(kFirst + 1), 0);  // gone: first
  EXPECT_EQ(GetPropertyCount(kFirst), 1);
  // The full reset also takes the list of an object still in the world, but not that of the lifted
  // item.
  ResetPropertyLists();
  EXPECT_EQ(GetPropertyCount(kFirst), 0);
  EXPECT_EQ(GetPropertyCount(kFirst + 2), 1);
}

TEST_F(PropertyListsTest, TheFormattersWriteTheNameAndTheOtherLines) {
  groundItem(kFirst, G::kPile, 1, 0, 5);
  // Requirements are compared with this strength: 40 is met and stays plain, 60 is not and is
  // written in red.
  g_player->lastStrength = 50;
  struct Case {
    const char* name;
    std::vector<PropertyEntry> entries;
    // The name formatter takes centred and keep, the other takes centred and empty. With empty
    // set, a list without further lines gives an empty string, without even the centre tags, in
    // place of the "No significant properties..." text.
    bool centred, keep, empty;
    std::u16string nameLine, html;
  };
  const Case cases[] = {
      {"amount kept",
       {{1050039, u"3\tblack pearl"}, {1061170, u"40"}, {1060658, u"weight\t2"}},
       false, true, false, u"3 Black Pearl", u"Strength Requirement 40<BR>Weight: 2"},
      {"amount kept, centred",
       {{1050039, u"3\tblack pearl"}, {1061170, u"60"}},
       true, true, false, u"<CENTER>3 Black Pearl</CENTER>",
       u"<CENTER><BASEFONT COLOR=#FF0000>Strength Requirement 60<BASEFONT COLOR=#FFFFFF></CENTER>"},
      // Without the keep flag (the shop's rows) the amount goes and the name alone reads.
      {"amount dropped",
       {{1050039, u"3\tblack pearl"}, {1061170, u"40"}},
       false, false, false, u"Black Pearl", u"Strength Requirement 40"},
      {"amount dropped, centred", {{1050039, u"12\tblack pearls"}}, true, false, true,
       u"<CENTER>Black Pearls</CENTER>", u""},
      {"name only", {{1042971, u"a stone"}}, false, false, false, u"A Stone", u"No significant properties..."},
      {"name only, empty when none", {{1042971, u"a stone"}}, true, false, true, u"<CENTER>A Stone</CENTER>", u""},
      {"no list: the tile name with the amount", {}, false, false, false, u"Black Pearl : 5",
       u"No significant properties..."},
  };
  for (const Case& c : cases) {
    g_propertyLists.clear();
    for (const PropertyEntry& e : c.entries) StorePropertyList(kFirst, 1, e.cliloc, e.text);
    WideString out;
    FormatPropertyListName(kFirst, out, c.centred, c.keep);
    EXPECT_EQ(Str(out), c.nameLine) << c.name;
    // The same string is passed again, so the formatter has to replace its content and not append
    // to the name.
    FormatPropertyListHtml(kFirst, out, c.centred, c.empty);
    EXPECT_EQ(Str(out), c.html) << c.name;
  }
  // A mobile without a list has an empty name; an unknown serial none at all.
  WideString out;
  groundMobile(0x500);
  FormatPropertyListName(0x500, out, true, false);
  EXPECT_EQ(Str(out), u"<CENTER></CENTER>");
  FormatPropertyListName(0x40000FFF, out, false, false);
  EXPECT_EQ(Str(out), u"");
}

TEST_F(PropertyListsTest, ContainersAndSomeGraphicsAlwaysShowTheirList) {
  struct Case {
    uint16_t graphic;
    bool shows;
  };
  // Counted up for each item, so that no two share a serial.
  uint32_t serial = kFirst;
  // The pairs 3086 and 3087, and 7977 and 7978, show where the rule stops: the graphic one higher
  // no longer qualifies.
  for (const Case c : {Case{G::kContainer, true}, Case{2979, true}, Case{3086, true}, Case{3087, false},
                       Case{7977, true}, Case{7978, false}, Case{G::kPile, false}}) {
    Item* item = groundItem(serial++, c.graphic);
    EXPECT_EQ(AlwaysShowsPropertyList(item), c.shows) << c.graphic;
  }
  EXPECT_FALSE(AlwaysShowsPropertyList(nullptr));
}

}  // namespace

namespace {

std::u16string NewestJournalLine() {
  if (JournalCount() == 0) return u"(none)";
  // Entries are numbered onwards from the first one kept: with first number 10 and 3 entries the
  // newest is 12. An empty journal is caught above, as this would name an entry before the first.
  const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + static_cast<uint64_t>(JournalCount()) - 1);
  return e->unicode ? e->wide : std::u16string(e->text.begin(), e->text.end());
}

// With "RuntimeDebugMsg" on each line of a received list is shown formatted as a system line (in the
// journal too); without it nothing is shown.
TEST_F(PropertyListsTest, WithRuntimeDebugMsgEachReceivedLineIsShown) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    g_optRuntimeDebugMsg = debug ? 1 : 0;
    // Only the growth is compared, since the journal may already hold lines.
    const int before = JournalCount();
    handle(PropertyMessage(kFirst, 7, {{1060658, u"weight\t4"}, {1042971, u""}}));
    EXPECT_EQ(JournalCount() - before, debug ? 2 : 0);
    if (debug) {
      // Counting the earlier lines on from the first number gives the first of the two new ones.
      const JournalEntry* first = JournalEntryByNumber(JournalFirstNumber() + static_cast<uint64_t>(before));
      ASSERT_NE(first, nullptr);
      // The words stay as the server sent them; the capital in "Weight: 2" comes from the tooltip
      // formatter.
      EXPECT_EQ(first->wide, u"weight: 4");
      EXPECT_EQ(NewestJournalLine(), u"~1_NOTHING~") << "a line without text is shown as its cliloc has it";
    }
  }
  // TearDown does not reset this option, so it is switched off here.
  g_optRuntimeDebugMsg = 0;
}

}  // namespace
