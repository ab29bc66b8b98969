#include "text/messenger_lists.h"

// Stand-ins until the messenger's windows and lists land (the mailbox window `MessengerWindow`, the
// read-message and compose windows, `MessagesGump` and `AddressBookGump`); each body is replaced by
// the window operation its name gives.
bool MessengerWindowOpen() { return false; }
void MessageBodyArrived(int) {}
void OpenGreetingCardCompose(bool, const std::u16string&, const std::u16string&, bool, bool, const std::u16string&,
                             bool, const std::u16string&, const std::u16string&) {}
void RedrawMailboxList() {}
void RedrawAddressLists() {}
void RelayoutMessengerWindows() {}
