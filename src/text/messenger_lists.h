// What the messaging connection and the stores ask of the messenger windows: whether the mailbox
// window is open, the body a read window waited for, the form compose window, and the redraws of
// the lists and windows after the stores changed.
#pragma once

#include <string>

bool MessengerWindowOpen();
// The body of the message at this index arrived: the pending read opens its window.
void MessageBodyArrived(int index);
void OpenGreetingCardCompose(bool pickRecipient, const std::u16string& recipientAddress,
                             const std::u16string& recipientName, bool useAccountName, bool subjectEditable,
                             const std::u16string& subject, bool bodyEditable, const std::u16string& body,
                             const std::u16string& title);
void RedrawMailboxList();
void RedrawAddressLists();
void RelayoutMessengerWindows();
