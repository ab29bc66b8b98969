// The messenger's mailbox window (the message list with its actions) and the read window; the pending
// read that remembers which window waits for a body. The compose, address-book and picker windows
// come later.
#pragma once

#include "base/validity.h"

#include <string>

#include "gump/framed_window.h"

class MessagesGump;

class MessengerMailbox : public FramedWindow {
 public:
  MessengerMailbox(int x, int y, int width, int height);
  void onCommand(int code) override;
  bool onDialogResult(int code, int, int) override;
  void drawBody() override;
  // Refreshes itself from outside state as it draws: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  void resize(int width, int height, int) override;
  bool isMessengerListGump() const override { return true; }

  MessagesGump* list = nullptr;

 protected:
  void onDestroy() override;

 private:
  void placeList();
  void ask(const std::u16string& text, int code);
};

class ReadMessageWindow : public FramedWindow {
 public:
  ReadMessageWindow(Gump* parent, int x, int y, int width, int height, int index);
  void onCommand(int code) override;
  bool onDialogResult(int code, int, int) override;

  int32_t messageId = 0;

 protected:
  void onDestroy() override;
};

class AddressBookGump;

// A new message, a reply or a forward: recipient, subject and body; Send builds the mail ("/x").
// What the compose windows share: one of them open at a time (opening one closes the other), Tab
// clearing the body's prompt, Send lit only while the message may go, the question before a message
// is thrown away, and the mail Send builds.
class ComposeWindow : public FramedWindow {
 public:
  ComposeWindow();
  void onTab() override;
  void drawBody() override;
  // Refreshes itself from outside state as it draws: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  // Whether Send may go: a recipient, and a body that is more than its initial text.
  virtual bool canSend() const = 0;

  HtmlTextControl* recipientControl = nullptr;

 protected:
  void onDestroy() override;
  // The TO line's field that shows the recipient and opens the address list when pressed (50).
  void addRecipientLine();
  // The body holds more than its prompt.
  bool bodyWritten() const;
  // "Are you sure?" before the message is discarded; a yes comes back as result 4.
  void askDiscard();
  // The mail to `to` (an address as "<address> \"name\" (note)") with the typed subject and the body,
  // from the account name or the character.
  std::u16string mailText(const std::u16string& to, bool accountName) const;
};

class ComposeMessageWindow : public ComposeWindow {
 public:
  // recipientEntry: an address-book index; reply and forward: mailbox indices (-1 for none).
  ComposeMessageWindow(Gump* parent, int x, int y, int width, int height, int recipientEntry, int reply, int forward);
  void onCommand(int code) override;
  bool onDialogResult(int code, int, int) override;
  bool canSend() const override;

  int recipient = -1;             // address-book index when opened
  std::u16string recipientAddress;  // the recipient kept by its address, looked up when sending
  bool includeQuote = false;
  bool isReply = false;

 private:
  std::u16string recipientText() const;
  void setRecipient(int entry);
};

// The address book: the partners' list with send (the compose window, later), delete greeting card
// and edit note.
class AddressBookWindow : public FramedWindow {
 public:
  AddressBookWindow(Gump* parent, int x, int y, int width, int height);
  void onCommand(int code) override;
  bool onDialogResult(int code, int, int) override;
  void drawBody() override;
  // Refreshes itself from outside state as it draws: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  void resize(int width, int height, int) override;

  AddressBookGump* list = nullptr;

 protected:
  void onDestroy() override;

 private:
  void placeList();
};

// The form compose window of a mail whose recipient, subject or body is to be edited.
class GreetingCardComposeWindow : public ComposeWindow {
 public:
  GreetingCardComposeWindow(Gump* parent, int x, int y, int width, int height, bool pickRecipient,
                            const std::u16string& recipientAddress, const std::u16string& recipientName,
                            bool useAccountName, bool subjectEditable, const std::u16string& subject,
                            bool bodyEditable, const std::u16string& body, const std::u16string& title);
  void onCommand(int code) override;
  bool onDialogResult(int code, int, int) override;
  bool canSend() const override;

  std::u16string pickedAddress;  // the picked partner, kept by address
  std::u16string givenAddress, givenName;
  bool useAccountName = false;
};

// The address picker of a compose window: its OK hands the selected entry to the owner (result 50).
class AddressPickerWindow : public FramedWindow {
 public:
  AddressPickerWindow(Gump* owner, int x, int y, int width, int height);
  void onCommand(int code) override;
  bool onDialogResult(int, int, int) override { return true; }
  void resize(int width, int height, int) override;

  AddressBookGump* list = nullptr;
  Gump* owner = nullptr;

 protected:
  void onDestroy() override;
};

// "<address> \"name\" (note)" of an entry, as the address commands carry it; a line break in a field
// would start a line of its own and becomes a blank.
std::u16string AddressEntryText(const struct AddressEntry& entry);

extern LiveRef<AddressBookWindow> g_addressBookWindow;
extern LiveRef<MessengerMailbox> g_messengerWindow;
extern LiveRef<ReadMessageWindow> g_readMessageWindow;
// 7 reply, 10 forward, 49 read, -1 none; and which window asked.
extern int g_pendingReadAction;
extern bool g_pendingReadFromMailbox;
extern bool g_pendingReadFromReadWindow;
