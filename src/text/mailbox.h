// The messenger's stores: the mailbox of message headers with bodies fetched on demand, and the
// address book of greeting-card partners, filled from the texts of the messaging connection ("/s" a
// message list, "/r" a body, "/b" the address book); the mail date parser and the delimited-field
// extractor the formats rely on. Both stores are guarded by one lock, held around each access and
// never across a redraw.
#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct MailMessage {
  std::u16string recipientName, recipientAddress, senderName, senderAddress, subject, date;
  int64_t sortKey = 0;
  int32_t id = 0;
  bool bodyLoaded = false;
  std::optional<std::u16string> body;
  int32_t read = 0;
};

struct AddressEntry {
  std::u16string address, name, note;
  bool marked = false;  // the note is a code (a first character of value 1 to 5)
};

// At most this many less one are held in each store.
constexpr int kMessengerStoreSlots = 2000;
constexpr size_t kMailFieldMax = 256;  // a field keeps at most 255 characters

extern std::vector<MailMessage> g_mailbox;
extern std::vector<AddressEntry> g_addressBook;
extern std::mutex g_messengerLock;
extern bool g_newAddressPending;

// Adds every message of a list text (the caller empties the mailbox first), asks for the address
// book after a new-address notice, and redraws the open mailbox list.
void ParseMessageList(const std::u16string& text);
// Reads the header lines that start at `at` for a message id; answers where the next id line starts.
size_t ParseMessageHeaders(const std::u16string& text, size_t at, int32_t id);
// Stores the body of a "/r" text; the index of its message, or -1.
int StoreMessageBody(const std::u16string& text);
void DeleteMessage(int index);
void FreeMailbox();
// Marks the list as being rebuilt and empties the mailbox.
void ResetMailbox();
int CountUnreadMessages();
// The index of the message with an id, or -1 (the caller holds the lock or runs on the main thread).
int FindMessageIndex(int32_t id);
// Re-lays out the open messenger windows and the paperdolls (their mail marks).
void RefreshMessengerWindows();

void ParseAddressBook(const std::u16string& text);
void ParseAddressLine(const std::u16string& line);
void DeleteAddress(int index);
void FreeAddressBook();
void ResetAddressBook();
int FindAddressIndex(const std::u16string& address);

// The characters after `opening` (searched up to the first line break) up to its closing character
// (")" for "(", ">" for "<", "}" for "{", "]" for "[", else the same character), a line break or
// the end; at most maximum - 1 of them. Empty when the opening is not found.
std::u16string ExtractDelimitedField(const std::u16string& source, char16_t opening, size_t maximum);

// Reads a mail date ("Tue, Mar 7 10:20:30 2005 -0500": 4 characters of weekday, the month's 3
// letters, day, h:m:s, year and an optional zone) into local time fields. 0 success,
// -1 no text or only white space, -2 malformed, -3 the calendar conversion failed, -4 the local
// conversion failed.
int ParseMailDate(std::tm& fields, const char* text);
// The sort key of time fields.
int64_t MailSortKey(const std::tm& fields);
