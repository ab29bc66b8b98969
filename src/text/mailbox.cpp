/*
 * Turns the texts of the messaging connection into two vectors, the mailbox and the address book,
 * which are kept sorted by inserting each new record at its place. A message list is walked line
 * by line: an id line starts a block of header lines, whose date becomes local time, display text
 * and sort key. Bodies come later and are attached to the header with the same id. Functions that
 * change a store take the lock themselves, and the index lookups do not, so a function that
 * already holds the lock can call them. Redraws run after the lock is released.
 */
#include "text/mailbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/strings.h"
#include "gump/gump.h"
#include "platform/time_zone.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"
#include "windows/paperdoll_gump.h"

std::vector<MailMessage> g_mailbox;
std::vector<AddressEntry> g_addressBook;
std::mutex g_messengerLock;
bool g_newAddressPending = false;

namespace {

constexpr int kStoreMax = kMessengerStoreSlots - 1;

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Whether the text at `at` starts with `word`, ignoring ASCII case.
bool StartsNoCase(const std::u16string& text, size_t at, std::u16string_view word) {
  // The first test must come before the subtraction, which is unsigned and would wrap for a start
  // past the end.
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(text[at + i]) != UpperAscii(word[i])) return false;
  return true;
}

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Answers the index of the break, or the text's size when the last line has none, so callers can
// slice up to it without a check.
size_t LineEnd(const std::u16string& text, size_t at) {
  while (at < text.size() && !IsBreak(text[at])) ++at;
  return at;
}

// Passes the line at `at`: up to its line break, that character and one more line-break character.
size_t SkipLine(const std::u16string& text, size_t at) {
  at = LineEnd(text, at);
  // The two steps pass "\r\n" as one break but leave a blank line alone: in "a\r\n\r\nb" a call at
  // 0 answers 3 and a call at 3 answers 5.
  if (at < text.size()) ++at;
  if (at < text.size() && IsBreak(text[at])) ++at;
  return at;
}

// Answers 0 at the end of the text, which the list parser takes as "not an id line", since ids are
// positive.
int ParseIntAt(const std::u16string& text, size_t at) { return at < text.size() ? ParseWideInt(text.c_str() + at) : 0; }

// Leaves at most 255 units, the same limit ExtractDelimitedField keeps when it is given
// kMailFieldMax.
std::u16string Cut(std::u16string text) {
  if (text.size() > kMailFieldMax - 1) text.resize(kMailFieldMax - 1);
  return text;
}

// Groups messages by recipient, oldest first within a group. A message whose date could not be
// read keeps key 0 and so comes before the dated mail of later years.
bool MessageBefore(const MailMessage& a, const MailMessage& b) {
  if (a.recipientName != b.recipientName) return a.recipientName < b.recipientName;
  return a.sortKey < b.sortKey;
}

// Marked entries lead, then name and note decide. The address takes no part, so entries that
// differ only there count as equal and stay in order of arrival.
bool EntryBefore(const AddressEntry& a, const AddressEntry& b) {
  if (a.marked != b.marked) return a.marked;
  if (a.name != b.name) return a.name < b.name;
  return a.note < b.note;
}

// Month, day and two-digit year without padding except in the year: 7 March 2005 gives "3/7/05".
std::u16string DateText(const std::tm& t) {
  const int year = t.tm_year % 100;
  std::string s = std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday) + "/" + (year < 10 ? "0" : "") +
                  std::to_string(year);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

// ---- mail dates ---------------------------------------------------------------------------------

int64_t MailSortKey(const std::tm& t) {
  // Kept in 64 bits: years since 1900 times the seconds of a year run past 32 bits after 1968.
  return static_cast<int64_t>(t.tm_sec) + 60LL * t.tm_min + 3600LL * t.tm_hour + 86400LL * t.tm_yday +
         31536000LL * t.tm_year;
}

namespace {

// Answers the month from 0, as tm_mon counts. It looks at just the letters needed to tell months
// with the same initial apart, so for 'J' the second letter finds January and the third splits
// June from July.
int MonthOf(const char m[3]) {
  const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(m[0])));
  const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(m[1])));
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(m[2])));
  switch (a) {
    case 'A': return b == 'P' ? 3 : 7;
    case 'D': return 11;
    case 'F': return 1;
    case 'J': return b == 'A' ? 0 : (c == 'N' ? 5 : 6);
    case 'M': return c == 'R' ? 2 : 4;
    case 'N': return 10;
    case 'O': return 9;
    case 'S': return 8;
    default: return -1;
  }
}

// Minutes east of UTC of a zone word; false when it is not one.
bool ZoneOffset(const char* zone, int& minutes) {
  const size_t n = std::strlen(zone);
  minutes = 0;
  if (n == 1) {
    const char z = static_cast<char>(std::toupper(static_cast<unsigned char>(zone[0])));
    return z >= 'A' && z <= 'Z' && z != 'J';
  }
  // Two characters count as UTC whatever they are; this covers the "UT" that ParseMailDate fills
  // in for a date without a zone.
  if (n == 2) return true;
  if (n == 3) {
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(zone[0])));
    // The second letter picks standard or daylight time: "EST" gives -300 and "EDT" -240.
    const bool standard = std::toupper(static_cast<unsigned char>(zone[1])) == 'S';
    switch (first) {
      case 'C': minutes = standard ? -360 : -300; return true;
      case 'E': minutes = standard ? -300 : -240; return true;
      case 'G': minutes = 0; return true;
      case 'M': minutes = standard ? -420 : -360; return true;
      case 'P': minutes = standard ? -480 : -420; return true;
      default: return false;
    }
  }
  if (n == 5) {
    for (int i = 1; i < 5; ++i)
      if (zone[i] < '0' || zone[i] > '9') return false;
    // Hours and minutes become minutes: "-0500" gives 0 * 600 + 5 * 60 = 300, then -300 for the
    // minus sign. A first character other than '-' counts as plus.
    const int hhmm = (zone[1] - '0') * 60 * 10 + (zone[2] - '0') * 60 + (zone[3] - '0') * 10 + (zone[4] - '0');
    minutes = zone[0] == '-' ? -hhmm : hhmm;
    return true;
  }
  return false;
}

}  // namespace

int ParseMailDate(std::tm& fields, const char* text) {
  if (!text) return -1;
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  if (*text == 0) return -1;
  char weekday[5] = {}, month[4] = {};
  int day = 0, hours = 0, minutes = 0, seconds = 0, year = 0;
  char zone[16] = {};
  // The %c conversions write no terminator, so the zeroed arrays with one spare element supply it.
  // The weekday takes four characters, comma included ("Tue,"), and is not used further.
  const int read = std::sscanf(text, "%4c %3c %d %d:%d:%d %d %15s", weekday, month, &day, &hours, &minutes, &seconds,
                               &year, zone);
  // Seven conversions reach the year; the zone is the eighth and may be missing.
  if (read < 7) return -2;
  if (read == 7) std::strcpy(zone, "UT");
  if (std::strlen(zone) > 7) return -2;
  const int mon = MonthOf(month);
  if (mon < 0) return -2;
  int offset = 0;
  if (!ZoneOffset(zone, offset)) return -2;
  std::tm t{};
  t.tm_sec = seconds;
  t.tm_min = minutes;
  t.tm_hour = hours;
  t.tm_mday = day;
  t.tm_mon = mon;
  t.tm_year = year - 1900;
  t.tm_isdst = 0;
  int64_t calendar = 0;
  if (!platform::LocalFieldsToTime(t, calendar)) return -3;
  // The offset counts minutes east of UTC, so it is subtracted: for -0500 it is -300 and the time
  // grows by 18000 seconds.
  calendar -= 60LL * offset;
  std::tm local{};
  if (!platform::TimeToLocalFields(calendar, local)) return -4;
  // Written only on success, so a failed parse leaves the caller's fields as they were.
  fields = local;
  return 0;
}

// ---- delimited fields ---------------------------------------------------------------------------

std::u16string ExtractDelimitedField(const std::u16string& source, char16_t opening, size_t maximum) {
  size_t at = 0;
  while (at < source.size() && source[at] != opening && !IsBreak(source[at])) ++at;
  if (at >= source.size() || source[at] != opening) return {};
  char16_t closing = opening;
  switch (opening) {
    case u'(': closing = u')'; break;
    case u'<': closing = u'>'; break;
    case u'{': closing = u'}'; break;
    case u'[': closing = u']'; break;
    default: break;
  }
  std::u16string out;
  for (++at; at < source.size() && source[at] != closing && !IsBreak(source[at]); ++at) {
    // The zero test comes first because maximum - 1 would wrap. With a maximum of 256 the copy
    // stops at 255 units.
    if (maximum == 0 || out.size() >= maximum - 1) break;
    out.push_back(source[at]);
  }
  return out;
}

// ---- the mailbox --------------------------------------------------------------------------------

size_t ParseMessageHeaders(const std::u16string& text, size_t at, int32_t id) {
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    // Answering the end of the text makes the loop in ParseMessageList stop, as no further message
    // would fit. The lock is let go before the headers are read.
    if (static_cast<int>(g_mailbox.size()) >= kStoreMax) return text.size();
  }
  MailMessage message;
  message.id = id;
  bool notice = false;
  std::u16string dateText;
  while (at < text.size()) {
    const size_t end = LineEnd(text, at);
    // Slices the current line after its prefix. A matched prefix holds no line break, so at + skip
    // cannot pass the line's end.
    auto rest = [&](size_t skip) { return text.substr(at + skip, end - (at + skip)); };
    if (StartsNoCase(text, at, u"To: ")) {
      const std::u16string line = rest(4);
      message.recipientAddress = ExtractDelimitedField(line, u'<', kMailFieldMax);
      message.recipientName = ExtractDelimitedField(line, u'"', kMailFieldMax);
    } else if (StartsNoCase(text, at, u"From: ")) {
      const std::u16string line = rest(6);
      message.senderAddress = ExtractDelimitedField(line, u'<', kMailFieldMax);
      message.senderName = ExtractDelimitedField(line, u'"', kMailFieldMax);
      notice = StartsNoCase(line, 0, u"\"0\"<0@0>(0)");
    } else if (StartsNoCase(text, at, u"Date: ")) {
      dateText = Cut(rest(6));
    } else if (StartsNoCase(text, at, u"Subject: ")) {
      message.subject = Cut(rest(9));
    } else if (StartsNoCase(text, at, u"Read: ")) {
      const size_t value = at + 6;
      // A digit becomes its value; an empty value gives 0, which CountUnreadMessages counts as
      // unread.
      message.read = value < end ? text[value] - u'0' : 0;
    } else if (ParseIntAt(text, at) > 0) {
      // A line that begins with a positive number is the next message's id. It is left unread here
      // so that ParseMessageList finds it at the answered position.
      break;
    }
    at = SkipLine(text, at);
  }
  // Such a notice is not stored as mail. It raises the flag and sends command 8 with its id, for
  // example "/o 17" for message 17.
  if (notice && StartsNoCase(message.subject, 0, u"NEW_ADDRESS")) {
    g_newAddressPending = true;
    SendGMChatCommand(8, DecimalText(id));
    return at;
  }
  std::string narrow(dateText.size() + 1, '\0');
  NarrowWideAsciiOnly(narrow.data(), dateText.c_str());
  platform::ReloadTimeZone();
  std::tm fields{};
  // A date that is missing or malformed does not drop the message; it is stored with an empty date
  // and key 0.
  if (!dateText.empty() && ParseMailDate(fields, narrow.c_str()) == 0) {
    message.date = DateText(fields);
    message.sortKey = MailSortKey(fields);
  }
  std::lock_guard<std::mutex> lock(g_messengerLock);
  // Checked again because the lock was released while the headers were read.
  if (static_cast<int>(g_mailbox.size()) >= kStoreMax) return at;
  // The upper bound puts a message after those equal to it, which keeps arrival order and the
  // sorting the next insertion relies on.
  const auto place = std::upper_bound(g_mailbox.begin(), g_mailbox.end(), message, MessageBefore);
  g_mailbox.insert(place, std::move(message));
  return at;
}

void ParseMessageList(const std::u16string& text) {
  g_newAddressPending = false;
  size_t at = 0;
  while (at < text.size()) {
    const int id = ParseIntAt(text, at);
    if (id > 0) {
      at = ParseMessageHeaders(text, SkipLine(text, at), id);
    } else {
      at = SkipLine(text, at);
    }
  }
  // Sent once after the whole list, however many notices it held.
  if (g_newAddressPending) SendGMChatCommand(2, u"");
  RedrawMailboxList();
}

int StoreMessageBody(const std::u16string& text) {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  // The lookup takes no lock, and the index must stay good until the body is stored, so the lock
  // is held from here on.
  const int index = FindMessageIndex(ParseWideInt(text.c_str()));
  if (index < 0) return -1;
  const size_t pair = text.find(u"\r\n");
  // "DEAD" on the line after the id means there is no body to store; a new message list is
  // requested instead.
  if (pair != std::u16string::npos && StartsNoCase(text, pair, u"\r\nDEAD\r\n")) {
    SendGMChatCommand(9, u"");
    return -1;
  }
  size_t start = text.size();
  if (pair != std::u16string::npos) {
    // The search starts at the break ending the id line, which may be half of the blank line:
    // "17\r\n\r\nHi" gives the body "Hi". Without a blank line the body is empty but still counts
    // as loaded.
    const size_t blank = text.find(u"\r\n\r\n", pair);
    start = blank == std::u16string::npos ? text.size() : blank + 4;
  }
  std::u16string body = text.substr(start);
  // Drops the closing line that holds a single dot, with the break before it: five units.
  if (body.size() >= 5 && body.compare(body.size() - 5, 5, u"\r\n.\r\n") == 0) body.resize(body.size() - 5);
  MailMessage& message = g_mailbox[static_cast<size_t>(index)];
  message.bodyLoaded = true;
  message.body = std::move(body);
  return index;
}

int FindMessageIndex(int32_t id) {
  for (size_t i = 0; i < g_mailbox.size(); ++i)
    if (g_mailbox[i].id == id) return static_cast<int>(i);
  return -1;
}

void DeleteMessage(int index) {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  if (index < 0 || index >= static_cast<int>(g_mailbox.size())) return;
  // Later messages move down by one, so an index obtained before this call may now name another
  // message.
  g_mailbox.erase(g_mailbox.begin() + index);
}

void FreeMailbox() {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  g_mailbox.clear();
  g_mailbox.shrink_to_fit();
}

void ResetMailbox() {
  // State 3 lasts until the "/s" handler has parsed the new list and sets 2.
  g_messengerState = 3;
  std::lock_guard<std::mutex> lock(g_messengerLock);
  g_mailbox.clear();
}

int CountUnreadMessages() {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  return static_cast<int>(std::count_if(g_mailbox.begin(), g_mailbox.end(), [](const MailMessage& m) { return m.read == 0; }));
}

void RefreshMessengerWindows() {
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    // The walk ends at an invalid gump, since its next link cannot be followed.
    if (!IsValidObject(g, __FILE__, __LINE__)) break;
    if (g->isPaperdollGump()) static_cast<PaperdollGump*>(g)->invalidate();
  }
  RelayoutMessengerWindows();
}

// ---- the address book ---------------------------------------------------------------------------

void ParseAddressLine(const std::u16string& line) {
  AddressEntry entry;
  entry.address = ExtractDelimitedField(line, u'<', kMailFieldMax);
  entry.name = ExtractDelimitedField(line, u'"', kMailFieldMax);
  entry.note = ExtractDelimitedField(line, u'(', kMailFieldMax);
  // The test is on the raw values 1 to 5, not on the digits '1' to '5'.
  entry.marked = !entry.note.empty() && entry.note[0] >= 1 && entry.note[0] <= 5;
  std::lock_guard<std::mutex> lock(g_messengerLock);
  if (static_cast<int>(g_addressBook.size()) >= kStoreMax) return;
  const auto place = std::upper_bound(g_addressBook.begin(), g_addressBook.end(), entry, EntryBefore);
  g_addressBook.insert(place, std::move(entry));
}

void ParseAddressBook(const std::u16string& text) {
  size_t at = 0;
  // The dot ends the book only as the first character of a line; dots inside an address do not
  // matter.
  while (at < text.size() && text[at] != u'.') {
    size_t end = at;
    while (end < text.size() && text[end] != u'\n') ++end;
    // The line may still end in '\r', which the field extractor treats as a line break.
    ParseAddressLine(text.substr(at, end - at));
    at = end < text.size() ? end + 1 : end;
  }
  RedrawAddressLists();
}

// Compares exactly, case included, and answers the first match. It takes no lock.
int FindAddressIndex(const std::u16string& address) {
  for (size_t i = 0; i < g_addressBook.size(); ++i)
    if (g_addressBook[i].address == address) return static_cast<int>(i);
  return -1;
}

void DeleteAddress(int index) {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  if (index < 0 || index >= static_cast<int>(g_addressBook.size())) return;
  g_addressBook.erase(g_addressBook.begin() + index);
}

void FreeAddressBook() {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  g_addressBook.clear();
  g_addressBook.shrink_to_fit();
}

void ResetAddressBook() {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  g_addressBook.clear();
}
