// The messenger's stores as the texts of the messaging server fill them: message lists in order,
// notices, bodies, the address book, the limits, and mail dates under TZ=UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/time_zone.h"
#include "support/wide_text.h"
#include "text/mailbox.h"
#include "text/messenger.h"

namespace {

using testsupport::Narrow;
using testsupport::Wide;

// Feeds server texts to the messenger's stores and checks what they keep, in which order, and
// which commands they queue in answer. Message builds one list entry, leaving out the Date line
// for an empty date and the Read line for a negative read. ParseMessageList fills g_mailbox from
// such entries, and StoreMessageBody then finds a message by the id on its first line. The stores
// and the command queue are global, so MailboxTest empties them around each test. The later tests
// check the field and date parsers on their own.
std::u16string Message(int id, const std::string& to, const std::string& date, const std::string& subject,
                       const std::string& from = "\"Ada\"<9@m>(x)", int read = -1) {
  std::string text = std::to_string(id) + "\nTo: <42@m> \"" + to + "\" (me)\r\nFrom: " + from + "\r\n";
  if (!date.empty()) text += "Date: " + date + "\r\n";
  text += "Subject: " + subject + "\r\n";
  if (read >= 0) text += "Read: " + std::to_string(read) + "\r\n";
  return Wide(text);
}

class MailboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // The zone is reloaded after TZ changes, so the dates below come out the same on every
    // machine.
    platform::ReloadTimeZone();
    FreeMailbox();
    FreeAddressBook();
    // A new socket starts with an empty queue, which lets tests compare the whole list of queued
    // commands.
    DestroyMessengerSocket();
    CreateMessengerSocket();
  }
  void TearDown() override {
    FreeMailbox();
    FreeAddressBook();
    DestroyMessengerSocket();
  }
  static std::vector<std::string> subjects() {
    std::vector<std::string> out;
    for (const MailMessage& m : g_mailbox) out.push_back(Narrow(m.subject));
    return out;
  }
};

// The recipient decides first, so Amy's message leads, and the date orders Zed's. Messages 1 and 4
// share a date and stay in the order they came.
TEST_F(MailboxTest, MessagesSortByRecipientThenDate) {
  ParseMessageList(Message(1, "Zed", "Tue, Mar 7 10:20:30 2005 +0000", "z late") +
                   Message(2, "Zed", "Mon, Mar 6 10:20:30 2005 +0000", "z early") +
                   Message(3, "Amy", "Sat, Jan 1 00:00:00 2000 GMT", "a") +
                   Message(4, "Zed", "Tue, Mar 7 10:20:30 2005 +0000", "z same as late"));
  EXPECT_EQ(subjects(), (std::vector<std::string>{"a", "z early", "z late", "z same as late"}));
  // Month, day and two-digit year, without leading zeros.
  EXPECT_EQ(Narrow(g_mailbox[1].date), "3/6/05");
  EXPECT_EQ(Narrow(g_mailbox[0].date), "1/1/00");
  EXPECT_EQ(Narrow(g_mailbox[1].senderAddress), "9@m");
  EXPECT_EQ(Narrow(g_mailbox[1].senderName), "Ada");
  EXPECT_EQ(Narrow(g_mailbox[1].recipientAddress), "42@m");
  EXPECT_EQ(g_mailbox[1].id, 2);
}

TEST_F(MailboxTest, AMissingOrBrokenDateLeavesAnEmptyDateAndKeyZero) {
  ParseMessageList(Message(1, "A", "", "none") + Message(2, "A", "not a date at all", "broken"));
  // A message is kept even when its date can't be read.
  ASSERT_EQ(g_mailbox.size(), 2u);
  for (const MailMessage& m : g_mailbox) {
    EXPECT_EQ(m.date, u"");
    EXPECT_EQ(m.sortKey, 0);
  }
}

TEST_F(MailboxTest, ReadLinesAndNotices) {
  ParseMessageList(Message(1, "A", "", "unread", "\"Ada\"<9@m>(x)", 0) +
                   Message(2, "A", "", "read", "\"Ada\"<9@m>(x)", 1) +
                   Message(3, "A", "", "NEW_ADDRESS", "\"0\"<0@0>(0)") +
                   Message(4, "A", "", "ordinary", "\"0\"<0@0>(0)"));
  // Message 4 has the same sender as the notice but stays, so the sender alone doesn't make a
  // notice; the subject counts too.
  EXPECT_EQ(subjects(), (std::vector<std::string>{"unread", "read", "ordinary"}));
  // "ordinary" has no Read line and counts as unread, along with the one marked 0.
  EXPECT_EQ(CountUnreadMessages(), 2);
  // The notice is deleted on the server, then the address book is asked for.
  EXPECT_EQ(QueuedMessengerCommands(), (std::vector<std::u16string>{u"/o 3\r\n", u"/b \r\n"}));
}

TEST_F(MailboxTest, BodiesAreStoredWithoutTheirEnding) {
  ParseMessageList(Message(5, "A", "", "s") + Message(6, "A", "", "t") + Message(7, "A", "", "u"));
  const struct {
    std::u16string text;
    int index;
    std::string body;
  } cases[] = {
      {u"5\r\nX: y\r\n\r\nHello\r\nthere\r\n.\r\n", 0, "Hello\r\nthere"},
      {u"6\r\nX: y\r\n\r\n.\r\n", 1, ".\r\n"},  // fewer than five characters: unchanged
      {u"6\r\nX: y\r\n\r\nz\r\n.\r\n", 1, "z"},
      {u"7\r\n\r\nab", 2, "ab"},
      {u"5\r\n\r\nagain", 0, "again"},  // stored twice: the newer stays
  };
  for (const auto& c : cases) {
    // The result is the message's place in g_mailbox, not its id: id 5 is at 0. The headers up to
    // the blank line go, and so does a closing "\r\n.\r\n" of five characters, which a body of
    // just ".\r\n" is too short to hold.
    EXPECT_EQ(StoreMessageBody(c.text), c.index);
    ASSERT_TRUE(g_mailbox[static_cast<size_t>(c.index)].body.has_value());
    EXPECT_EQ(Narrow(*g_mailbox[static_cast<size_t>(c.index)].body), c.body);
    EXPECT_TRUE(g_mailbox[static_cast<size_t>(c.index)].bodyLoaded);
  }
  EXPECT_EQ(StoreMessageBody(u"99\r\n\r\nnobody"), -1);
  // A message gone from the server asks for the list again.
  EXPECT_EQ(StoreMessageBody(u"6\r\ndead\r\n"), -1);
  // Only the "dead" answer queued a command; the unknown id 99 was passed over in silence.
  EXPECT_EQ(QueuedMessengerCommands(), std::vector<std::u16string>{u"/s \r\n"});
}

TEST_F(MailboxTest, TheStoresHoldAtMost1999) {
  std::u16string list;
  for (int id = 1; id <= 2001; ++id) list += Message(id, "A", "", "m");
  ParseMessageList(list);
  EXPECT_EQ(g_mailbox.size(), 1999u);
  std::u16string book;
  for (int i = 0; i < 2001; ++i) book += Wide("<" + std::to_string(i) + "> \"n\" (x)\n");
  ParseAddressBook(book);
  EXPECT_EQ(g_addressBook.size(), 1999u);
  // The argument is an index, and one outside the list changes nothing. Index 0 below removes a
  // message although the ids start at 1.
  DeleteMessage(5000);
  DeleteMessage(-1);
  EXPECT_EQ(g_mailbox.size(), 1999u);
  DeleteMessage(0);
  EXPECT_EQ(g_mailbox.size(), 1998u);
}

TEST_F(MailboxTest, TheAddressBookPutsMarkedEntriesFirst) {
  ParseAddressBook(u"<1> \"Cy\" (zebra)\n<2> \"Ann\" (\x03)\n<3> \"Bo\" (apple)\n<4> \"Bo\" (\x01)\n"
                   u"<5> \"Ann\" (kind)\n.\n<6> \"After\" (dot)\n");
  std::vector<std::string> order;
  for (const AddressEntry& e : g_addressBook) order.push_back(Narrow(e.address));
  // Entries 2 and 4, whose notes are the control characters 3 and 1, come first. Names order each
  // part, so Ann precedes Bo in both. The line with a lone dot ends the book, so entry 6 is not
  // read.
  EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "5", "3", "1"}));
  EXPECT_TRUE(g_addressBook[0].marked);
  EXPECT_FALSE(g_addressBook[2].marked);
  EXPECT_EQ(Narrow(g_addressBook[2].note), "kind");
  DeleteAddress(0);
  EXPECT_EQ(FindAddressIndex(u"2"), -1);
}

TEST(DelimitedField, FieldsStopAtTheirCloserALineBreakOrTheLimit) {
  const struct {
    std::u16string source;
    char16_t opening;
    size_t maximum;
    std::string out;
  } cases[] = {
      {u"a <b> c", u'<', 256, "b"},     {u"(note) x", u'(', 256, "note"}, {u"\"n\"", u'"', 256, "n"},
      {u"{x}", u'{', 256, "x"},         {u"[y]", u'[', 256, "y"},         {u"no opener", u'<', 256, ""},
      {u"x\n<after>", u'<', 256, ""},   {u"<open\nrest>", u'<', 256, "open"}, {u"<abcdef>", u'<', 4, "abc"},
      {u"<", u'<', 256, ""},
  };
  // The limit counts one place more than the text may fill: 4 gives "abc". An opener after a line
  // break isn't found, while a field left open ends at the break.
  for (const auto& c : cases) EXPECT_EQ(Narrow(ExtractDelimitedField(c.source, c.opening, c.maximum)), c.out);
}

class MailDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    platform::ReloadTimeZone();
  }
};

// The result is in UTC, so the offset is subtracted: 10:20 at +0130 is 8:50, and at -0500 it is
// 15:20. Named zones work alike, with EDT four hours behind, and a missing zone leaves the time
// alone. The weekday isn't held against the date: 7 March 2005 was a Monday, yet "Tue" passes.
TEST_F(MailDateTest, ZonesShiftTheTime) {
  const struct {
    const char* text;
    int hour, minute;
  } cases[] = {
      {"Tue, Mar 7 10:20:30 2005 +0130", 8, 50},  {"Tue, Mar 7 10:20:30 2005 -0500", 15, 20},
      {"Tue, Mar 7 10:20:30 2005 EDT", 14, 20},   {"Tue, Mar 7 10:20:30 2005 PST", 18, 20},
      {"Tue, Mar 7 10:20:30 2005 CST", 16, 20},   {"Tue, Mar 7 10:20:30 2005 MDT", 16, 20},
      {"Tue, Mar 7 10:20:30 2005 GMT", 10, 20},   {"Tue, Mar 7 10:20:30 2005 UT", 10, 20},
      {"Tue, Mar 7 10:20:30 2005 Z", 10, 20},     {"Tue, Mar 7 10:20:30 2005", 10, 20},
      {"  Tue, Mar 7 10:20:30 2005 x0100", 9, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::tm t{};
    ASSERT_EQ(ParseMailDate(t, c.text), 0);
    EXPECT_EQ(t.tm_hour, c.hour);
    EXPECT_EQ(t.tm_min, c.minute);
    EXPECT_EQ(t.tm_mday, 7);
    // std::tm counts months from 0 and years from 1900, so March is 2 and 2005 is 105.
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_year, 105);
  }
}

TEST_F(MailDateTest, MonthsFromTheirLetters) {
  const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    // With a zero offset on the 2nd, no shift can carry the date into another month.
    const std::string text = std::string("Mon, ") + months[m] + " 2 01:02:03 2001 +0000";
    std::tm t{};
    ASSERT_EQ(ParseMailDate(t, text.c_str()), 0) << text;
    EXPECT_EQ(t.tm_mon, m) << text;
  }
}

// Status -1 means there was nothing to read: null, empty or blank text. Status -2 means text that
// doesn't parse, such as a time without seconds, an unknown month or zone, or an offset with a
// letter in it.
TEST_F(MailDateTest, BadDatesAreRefused) {
  const struct {
    const char* text;
    int status;
  } cases[] = {
      {"", -1},
      {"   ", -1},
      {"Tue, Mar 7 10:20 2005", -2},
      {"Tue, Qux 7 10:20:30 2005 +0000", -2},
      {"Tue, Mar 7 10:20:30 2005 J", -2},
      {"Tue, Mar 7 10:20:30 2005 XYZ", -2},
      {"Tue, Mar 7 10:20:30 2005 +01a0", -2},
      {"Tue, Mar 7 10:20:30 2005 LONGZONE", -2},
      {"Tue, Mar 7 10:20:30 2005 ABCD", -2},
      {"Tue, Mar 7 10:20:30 2005 +0000000000000000000000000000000000", -2},
  };
  for (const auto& c : cases) {
    std::tm t{};
    EXPECT_EQ(ParseMailDate(t, c.text), c.status) << c.text;
  }
  std::tm t{};
  EXPECT_EQ(ParseMailDate(t, nullptr), -1);
}

}  // namespace
