// Arbitrary message-list, body and address-book texts and mail dates: the first byte picks the
// reader, the rest is the text (UTF-16 from byte pairs, or 8-bit for a date). The stores stay within
// their limits and every stored field within its size.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "text/mailbox.h"
#include "text/messenger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CreateMessengerSocket();
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  switch (data[0] % 5) {
    case 0: ParseMessageList(text); break;
    case 1:
      ParseMessageList(u"1\nTo: <a> \"b\"\r\n2\nTo: <c> \"d\"\r\n");
      StoreMessageBody(text);
      break;
    case 2: ParseAddressBook(text); break;
    case 3: ParseAddressLine(text); break;
    default: {
      const std::string date(reinterpret_cast<const char*>(data + 1), size - 1);
      std::tm fields{};
      ParseMailDate(fields, date.c_str());
      break;
    }
  }
  if (g_mailbox.size() >= kMessengerStoreSlots || g_addressBook.size() >= kMessengerStoreSlots) __builtin_trap();
  for (const MailMessage& m : g_mailbox)
    if (m.subject.size() >= kMailFieldMax || m.recipientName.size() >= kMailFieldMax) __builtin_trap();
  for (const AddressEntry& e : g_addressBook)
    if (e.note.size() >= kMailFieldMax || e.address.size() >= kMailFieldMax) __builtin_trap();
  FreeMailbox();
  FreeAddressBook();
  DestroyMessengerSocket();
  return 0;
}
