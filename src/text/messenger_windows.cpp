/*
 * Builds the messenger's windows (mailbox, read window, address book, recipient picker and compose
 * forms) and turns their button codes into chat commands and changes to the shared stores. Each
 * kind of window has one global reference: a constructor destroys the window found there, then
 * registers itself. Codes arrive at onCommand, which acts at once or opens a question box whose
 * answer comes to onDialogResult under the same code. Where a body is not loaded yet, the wish is
 * kept in the pending-read globals and the body requested. Message and address data is copied out
 * under g_messengerLock, and commands and new windows follow after its release.
 */
#include "text/messenger_windows.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "base/strings.h"
#include "gump/button_gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/message_boxes.h"
#include "media/sound.h"
#include "settings/client_core.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"

LiveRef<MessengerMailbox> g_messengerWindow;
LiveRef<AddressBookWindow> g_addressBookWindow;
LiveRef<ReadMessageWindow> g_readMessageWindow;
// The command code to carry out once the requested body arrives: 7 to reply, 10 to forward, 49 to
// read, -1 for none. The two flags below tell which window asked.
int g_pendingReadAction = -1;
bool g_pendingReadFromMailbox = false;
bool g_pendingReadFromReadWindow = false;

namespace {

// A message's fields stand on the window's own page: their words in near black, since the controls
// copy their pictures with colour 0 left see-through and words in 0 would show what lies beneath.
constexpr int kMessagePageInk = 1;

// Runs when a mailbox opens and when it closes, so a request left over from one mailbox window
// does not stay recorded for the next.
void ResetPendingRead() {
  g_pendingReadAction = -1;
  g_pendingReadFromMailbox = false;
  g_pendingReadFromReadWindow = false;
}

std::u16string EntryText(const AddressEntry& e) { return AddressEntryText(e); }

// The name with the note when the note is free text (its first character above 5).
std::u16string NameWithNote(const AddressEntry& e) {
  // A note starting with a character of code 5 or below is not shown. Name "Ann" with note "guild"
  // gives "Ann (guild)", while a note starting with U+0003 gives plain "Ann". The digit "3" is
  // code 51 and counts as text.
  if (!e.note.empty() && e.note[0] > 5) return e.name + u" (" + e.note + u")";
  return e.name;
}

// Deletes a message by id: "/o" and the local copy.
void DeleteById(int32_t id) {
  // The index is looked up from the id here, at the moment of deletion, so a caller can delete
  // several messages in a row without its indices going stale.
  SendGMChatCommand(8, DecimalText(id));
  DeleteMessage(FindMessageIndex(id));
  RefreshMessengerWindows();
}

// Deletes the greeting card of a message by id: the sender's address entry ("/v") and the message.
void DeleteCardById(int32_t id) {
  const int index = FindMessageIndex(id);
  // A message that is already gone ends here: no command is sent and the address book stays as it
  // is.
  if (index < 0) return;
  std::u16string entryText;
  int entry = -1;
  {
    // The sender and the entry's text are copied while the lock is held, because the command below
    // needs the text and DeleteAddress then removes the entry it came from.
    std::lock_guard<std::mutex> lock(g_messengerLock);
    const std::u16string sender = g_mailbox[static_cast<size_t>(index)].senderAddress;
    entry = FindAddressIndex(sender);
    if (entry >= 0) entryText = EntryText(g_addressBook[static_cast<size_t>(entry)]);
  }
  // Without an address entry for the sender only the message goes. That can happen within one
  // batch, when an earlier card from the same sender already took the entry.
  if (entry >= 0) {
    SendGMChatCommand(5, entryText);
    DeleteAddress(entry);
  }
  // The message itself is dropped without the command 8 that DeleteById sends; the callers send
  // command 9 after their cards.
  DeleteMessage(index);
  RefreshMessengerWindows();
}

}  // namespace

// Gives the form used in commands and in mail headers: address 12@x, name Ann and note hi become
// <12@x> "Ann" (hi). Each field passes through OneLine because the result stands in a single "To:"
// line, where a line break would begin another header.
std::u16string AddressEntryText(const AddressEntry& e) {
  return u"<" + OneLine(e.address) + u"> \"" + OneLine(e.name) + u"\" (" + OneLine(e.note) + u")";
}

// ---- the mailbox --------------------------------------------------------------------------------

MessengerMailbox::MessengerMailbox(int x_, int y_, int w, int h) : FramedWindow(0) {
  // The old mailbox must be destroyed before the reference is overwritten, since afterwards it
  // could no longer be reached through it.
  if (KZ_IS_VALID(g_messengerWindow)) g_messengerWindow->destroy();
  g_messengerWindow = this;
  ResetPendingRead();
  beginWindow(x_, y_);
  SetText(title, u"Messages");
  // The first number is the button's kind: it is the index into frameButtons and, for 7 to 10, 12
  // and 13, also the case in onCommand. Changing one means changing it in drawBody and placeList
  // as well.
  addFrameButton(1, 0);
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  addFrameButton(12, 1);
  addFrameButton(7, 6);
  addFrameButton(9, 7);
  addFrameButton(10, 8);
  addFrameButton(8, 9);
  addFrameButton(13, 5);
  minimumWidth = 400;
  minimumHeight = 300;
  list = new MessagesGump(this);
  messageList = list;
  finishWindow(nullptr, w, h);
  // Runs after finishWindow, because the list's rectangle is worked out from the finished window's
  // size and the height of its buttons.
  placeList();
  PlaySoundEffect(81, 0, 0, 0, 0, 0);
}

// Fits the list between the frame's edges and above the button row, with 5 pixels free above and
// below. In a 400 by 300 window with a frame of 20 by 15 and buttons 25 high, it stands at 10, 20
// and measures 380 by 300 - 30 - 25 - 10 = 235. Width and height never fall below 1, however small
// the window gets.
void MessengerMailbox::placeList() {
  if (!KZ_IS_VALID(list)) return;
  const int fw = frameWidth(), fh = frameHeight();
  int buttonHeight = 0;
  if (KZ_IS_VALID(frameButtons[12])) buttonHeight = frameButtons[12]->height;
  list->setBounds(fw / 2, fh + 5, std::max(width - fw, 1), std::max(height - 2 * fh - buttonHeight - 10, 1), -1, -1,
                  -1);
}

void MessengerMailbox::resize(int w, int h, int) {
  resizeWindow(w, h);
  placeList();
}

void MessengerMailbox::ask(const std::u16string& text, int code) {
  // Centres a 260 by 190 box: in a 400 by 300 window it stands at 70, 55. The code decides which
  // case of onDialogResult handles the answer.
  new HtmlMessageBox(this, width / 2 - 130, height / 2 - 95, 260, 190, code, text, 0);
}

void MessengerMailbox::onCommand(int code) {
  const int start = KZ_IS_VALID(list) ? list->selectionStart : -1;
  const int end = KZ_IS_VALID(list) ? list->selectionEnd : -1;
  switch (code) {
    case 7:
    case 10:
    case 49: {
      // These three act on one message: with a range selected, the first of it is taken.
      if (start < 0) return;
      int32_t id = 0;
      bool loaded = false;
      {
        std::lock_guard<std::mutex> lock(g_messengerLock);
        if (start >= static_cast<int>(g_mailbox.size())) return;
        id = g_mailbox[static_cast<size_t>(start)].id;
        loaded = g_mailbox[static_cast<size_t>(start)].bodyLoaded;
      }
      if (loaded && code == 49) {
        new ReadMessageWindow(this, 0, 0, width, height, start);
        return;
      }
      if (loaded) {
        new ComposeMessageWindow(this, 5, 5, width, height, -1, code == 7 ? start : -1, code == 10 ? start : -1);
        return;
      }
      // The body has to be fetched first. The action and its flags are recorded before the command
      // goes out, so that the arriving body finds this request and not an older one.
      g_pendingReadAction = code;
      g_pendingReadFromMailbox = true;
      g_pendingReadFromReadWindow = false;
      SendGMChatCommand(6, DecimalText(id));
      return;
    }
    case 8:
      // A range of more than one message gets its own code, so that the answer knows whether to
      // delete one or all: start 3 and end 5 ask with 47, start 3 and end 3 with 8.
      if (start >= 0 && start != end) {
        ask(u"Are you sure you want to delete these messages?", 47);
      } else {
        ask(u"Are you sure you want to delete this message?", 8);
      }
      return;
    case 9: {
      if (start >= 0 && start != end) {
        ask(u"This will permanently delete all of these greeting cards. Are you sure you want to do this?", 48);
        return;
      }
      std::u16string sender;
      {
        std::lock_guard<std::mutex> lock(g_messengerLock);
        if (start >= 0 && start < static_cast<int>(g_mailbox.size())) sender = g_mailbox[static_cast<size_t>(start)].senderName;
      }
      ask(u"This will permanently delete the greeting card you gave " + sender + u". Are you sure you want to do this?",
          9);
      return;
    }
    case 13:
      new AddressBookWindow(this, width / 4, height / 4, width / 2, height / 2);
      return;
    case 12:
      new ComposeMessageWindow(this, 5, 5, width, height, -1, -1, -1);
      return;
    default:
      return;
  }
}

bool MessengerMailbox::onDialogResult(int code, int, int) {
  if (!KZ_IS_VALID(list)) return true;
  // The selected messages by id, taken now: a list that arrived since keeps them by id.
  std::vector<int32_t> ids;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    const int count = static_cast<int>(g_mailbox.size());
    // The range is cut to the mailbox's present size: start 2 and end 4 with 4 messages give
    // indices 2 and 3. Since max turns -1 into 0, the condition tests the start again, or no
    // selection could pass for the first message. Ids also outlast the deletions below, which
    // change the indices.
    for (int i = std::max(list->selectionStart, 0); list->selectionStart >= 0 && i <= list->selectionEnd && i < count; ++i)
      ids.push_back(g_mailbox[static_cast<size_t>(i)].id);
  }
  switch (code) {
    case 8:
      if (!ids.empty()) DeleteById(ids.front());
      break;
    case 47:
      for (int32_t id : ids) DeleteById(id);
      break;
    case 9:
      if (!ids.empty()) DeleteCardById(ids.front());
      SendGMChatCommand(9, u"");
      break;
    case 48:
      for (int32_t id : ids) DeleteCardById(id);
      // Sent once after the whole batch, not once for each card.
      SendGMChatCommand(9, u"");
      break;
    default:
      return true;
  }
  resize(width, height, 0);
  return true;
}

void MessengerMailbox::drawBody() {
  const int start = KZ_IS_VALID(list) ? list->selectionStart : -1;
  bool exists = false;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    exists = start >= 0 && start < static_cast<int>(g_mailbox.size());
  }
  // Reply, forward and new message are off while a form is open, because the ComposeWindow
  // constructor destroys the open form and its draft would be lost.
  const bool composing = KZ_IS_VALID(g_openComposeWindow);
  auto set = [&](int kind, bool enabled) {
    if (KZ_IS_VALID(frameButtons[kind])) frameButtons[kind]->disabled = enabled ? 0 : 1;
  };
  set(7, !composing && exists);
  set(10, !composing && exists);
  set(8, exists);
  set(9, exists);
  set(12, !composing);
}

void MessengerMailbox::onDestroy() {
  // The reference is cleared only if it still names this window, so a newer mailbox that has
  // already registered itself is left alone.
  if (g_messengerWindow == this) g_messengerWindow = nullptr;
  ResetPendingRead();
  // Closing the mailbox takes the other messenger windows with it. An open form goes without the
  // discard question, since destroy is called on it directly.
  if (KZ_IS_VALID(g_openComposeWindow)) g_openComposeWindow->destroy();
  if (KZ_IS_VALID(g_readMessageWindow)) g_readMessageWindow->destroy();
  if (KZ_IS_VALID(g_addressBookWindow)) g_addressBookWindow->destroy();
  if (KZ_IS_VALID(g_openAddressPicker)) g_openAddressPicker->destroy();
  SendGMChatCommand(13, u"");
}

// ---- the read window ----------------------------------------------------------------------------

ReadMessageWindow::ReadMessageWindow(Gump* parentGump, int x_, int y_, int w, int h, int index) : FramedWindow(0) {
  if (KZ_IS_VALID(g_readMessageWindow)) g_readMessageWindow->destroy();
  g_readMessageWindow = this;
  g_pendingReadFromReadWindow = false;
  beginWindow(x_, y_);
  SetText(title, u"Read Message");
  addFrameButton(1, 0);
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  addFrameButton(7, 1);
  addFrameButton(10, 3);
  addFrameButton(8, 4);
  addFrameButton(9, 5);
  minimumWidth = 450;
  minimumHeight = 300;
  std::u16string body;
  bool linksActive = false;
  {
    // The fields are filled before finishWindow, which draws the header's texts into the frame.
    // The message is marked read in the same locked step.
    std::lock_guard<std::mutex> lock(g_messengerLock);
    if (index >= 0 && index < static_cast<int>(g_mailbox.size())) {
      MailMessage& m = g_mailbox[static_cast<size_t>(index)];
      messageId = m.id;
      const std::string account = g_accountName;
      // A message without a recipient name is addressed to the account itself, so the account name
      // stands in the To line. The name is copied first so that begin() and end() belong to one
      // string.
      SetText(toText, m.recipientName.empty() ? std::u16string(account.begin(), account.end()) : m.recipientName);
      SetText(fromText, m.senderName);
      SetText(dateText, m.date);
      SetText(subjectText, m.subject);
      body = m.body.value_or(u"");
      // Links work only in messages without a recipient name; others get kHtmlNoLinks below.
      linksActive = m.recipientName.empty();
      m.read = 1;
    }
  }
  showTo = showFrom = showDate = showSubject = 1;
  bodyControl = new HtmlTextControl(this, 0, kHtmlReadOnly | (linksActive ? 0u : kHtmlNoLinks), 0, 1);
  // The body shown is real text, not a prompt that a first edit would clear.
  bodyControl->initialTextPending = 0;
  finishWindow(nullptr, w, h);
  SetHtmlText(bodyControl, body, kMessagePageInk);
  (void)parentGump;
  // messageId is taken from the mailbox only when the index was in range; 0 means no message, and
  // nothing is reported. For id 42 the command's text is "42 1".
  if (messageId != 0) {
    SendGMChatCommand(14, DecimalText(messageId) + u" 1");
    RefreshMessengerWindows();
  }
}

void ReadMessageWindow::onCommand(int code) {
  switch (code) {
    case 7:
    case 10: {
      bool loaded = false;
      int index = -1;
      {
        std::lock_guard<std::mutex> lock(g_messengerLock);
        // The window keeps the message's id and looks the index up at each press, because the
        // mailbox may have been reordered since the window opened.
        index = FindMessageIndex(messageId);
        loaded = index >= 0 && g_mailbox[static_cast<size_t>(index)].bodyLoaded;
      }
      if (loaded) {
        new ComposeMessageWindow(this, 5, 5, width, height, -1, code == 7 ? index : -1, code == 10 ? index : -1);
        return;
      }
      // As in the mailbox, but with the flags the other way round, so that the arriving body is
      // matched to the read window.
      g_pendingReadAction = code;
      g_pendingReadFromMailbox = false;
      g_pendingReadFromReadWindow = true;
      SendGMChatCommand(6, DecimalText(messageId));
      return;
    }
    case 8:
      new HtmlMessageBox(this, width / 2 - 130, height / 2 - 95, 260, 190, 8,
                         u"Are you sure you want to delete this message?", 0);
      return;
    case 9:
      // The name comes from the text stored when the window was made, so the question needs no
      // lookup in the mailbox.
      new HtmlMessageBox(this, width / 2 - 130, height / 2 - 95, 260, 190, 9,
                         u"This will permanently delete the greeting card you gave " + fromText +
                             u". Are you sure you want to do this?",
                         0);
      return;
    default: return;
  }
}

bool ReadMessageWindow::onDialogResult(int code, int, int) {
  if (code == 8) {
    DeleteById(messageId);
  } else if (code == 9) {
    DeleteCardById(messageId);
    SendGMChatCommand(9, u"");
  } else {
    return true;
  }
  // The message shown is gone, so the window goes too. In this file false is returned right after
  // a window destroys itself, and true while it stays open.
  destroy();
  return false;
}

void ReadMessageWindow::onDestroy() {
  if (g_readMessageWindow == this) g_readMessageWindow = nullptr;
  g_pendingReadFromReadWindow = false;
}

// ---- the address book ---------------------------------------------------------------------------

AddressBookWindow::AddressBookWindow(Gump*, int x_, int y_, int w, int h) : FramedWindow(0) {
  if (KZ_IS_VALID(g_addressBookWindow)) g_addressBookWindow->destroy();
  g_addressBookWindow = this;
  beginWindow(x_, y_);
  SetText(title, u"Addresses");
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  addFrameButton(6, 1);
  addFrameButton(9, 2);
  addFrameButton(11, 5);
  minimumWidth = 400;
  minimumHeight = 400;
  list = new AddressBookGump(this);
  addressList = list;
  finishWindow(nullptr, w, h);
  placeList();
}

void AddressBookWindow::placeList() {
  if (!KZ_IS_VALID(list)) return;
  const int fw = frameWidth(), fh = frameHeight();
  const int buttonHeight = KZ_IS_VALID(frameButtons[6]) ? frameButtons[6]->height : 0;
  // The same layout as the mailbox list, with the height of button 6 kept free below.
  list->setBounds(fw / 2, fh + 5, std::max(width - fw, 1), std::max(height - 2 * fh - buttonHeight - 10, 1));
}

void AddressBookWindow::resize(int w, int h, int) {
  resizeWindow(w, h);
  placeList();
}

void AddressBookWindow::onCommand(int code) {
  // A copy of the selected entry, so that the boxes below can be made after the lock is released.
  // Without a selection it stays empty, and then codes 6 and 11 do nothing.
  std::optional<AddressEntry> entry;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    const int selected = KZ_IS_VALID(list) ? list->selected : -1;
    if (selected >= 0 && selected < static_cast<int>(g_addressBook.size())) entry = g_addressBook[static_cast<size_t>(selected)];
  }
  if (code == 9) {
    const std::u16string name = entry ? NameWithNote(*entry) : std::u16string();
    new HtmlMessageBox(this, width / 2 - 130, height / 2 - 95, 260, 190, 9,
                       u"This will permanently delete the greeting card you gave " + name +
                           u". Are you sure you want to do this?",
                       0);
  } else if (code == 11 && entry) {
    new DescriptionEditor(this, width / 2 - 125, height / 2 - 75, 250, 150, 11, entry->name, entry->note);
  }
  // Not while another form is open: making a second one would destroy the first along with its
  // text.
  if (code == 6 && entry && !KZ_IS_VALID(g_openComposeWindow)) {
    new ComposeMessageWindow(this, 5, 5, width, height, KZ_IS_VALID(list) ? list->selected : -1, -1, -1);
  }
}

bool AddressBookWindow::onDialogResult(int code, int, int) {
  if (!KZ_IS_VALID(list)) return true;
  int selected = -1;
  std::optional<AddressEntry> entry;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    selected = list->selected;
    if (selected >= 0 && selected < static_cast<int>(g_addressBook.size())) entry = g_addressBook[static_cast<size_t>(selected)];
  }
  if (code == 9 && entry) {
    // The command's text comes from the copy, as the stored entry is gone after DeleteAddress.
    SendGMChatCommand(5, AddressEntryText(*entry));
    DeleteAddress(selected);
    SendGMChatCommand(9, u"");
  } else if (code == 11 && entry) {
    {
      std::lock_guard<std::mutex> lock(g_messengerLock);
      AddressEntry& stored = g_addressBook[static_cast<size_t>(selected)];
      // The note is cut to kMailFieldMax - 1 characters, and the copy is then refreshed from the
      // store, so the command below carries the new note exactly as it was kept.
      stored.note = g_dialogResultText.substr(0, kMailFieldMax - 1);
      entry = stored;
    }
    // The command names the owner first, then the changed entry, for user 7: <7@domain> <12@x>
    // "Ann" (hi).
    SendGMChatCommand(3, u"<" + DecimalText(g_messengerUserId) + u"@" + kMessengerMailDomain + u"> " +
                             AddressEntryText(*entry));
  }
  resize(width, height, 0);
  return true;
}

void AddressBookWindow::drawBody() {
  bool exists = false, marked = false;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    const int selected = KZ_IS_VALID(list) ? list->selected : -1;
    exists = selected >= 0 && selected < static_cast<int>(g_addressBook.size());
    // A marked entry can be written to, but its delete and note buttons stay off.
    marked = exists && g_addressBook[static_cast<size_t>(selected)].marked;
  }
  auto set = [&](int kind, bool enabled) {
    if (KZ_IS_VALID(frameButtons[kind])) frameButtons[kind]->disabled = enabled ? 0 : 1;
  };
  set(6, exists && !KZ_IS_VALID(g_openComposeWindow));
  set(9, exists && !marked);
  set(11, exists && !marked);
}

void AddressBookWindow::onDestroy() {
  if (g_addressBookWindow == this) g_addressBookWindow = nullptr;
}

// ---- composing ----------------------------------------------------------------------------------

namespace {

constexpr char16_t kBodyPrompt[] = u"[Enter message body here.]\n";
// The same constant fills an empty subject and is compared with the field in mailText, which then
// sends a blank subject. Fill and comparison must stay the same text, or the prompt itself would
// be sent.
constexpr char16_t kSubjectPrompt[] = u"[Enter message subject here.]";

// The sender name: the account name for a marked (card) recipient, else the character "of" the shard.
std::u16string FromName(bool accountName) { return MessengerSenderName(accountName); }

}  // namespace

ComposeWindow::ComposeWindow() : FramedWindow(0) {
  // The reference is shared by both kinds of form, so opening a greeting card form also replaces
  // an ordinary message being written, and the other way round.
  if (KZ_IS_VALID(g_openComposeWindow)) g_openComposeWindow->destroy();
  g_openComposeWindow = this;
}

// Makes the To field that can be pressed to choose a recipient. Its number 50 is the code on which
// onCommand opens the picker, and the one the picker hands back to onDialogResult. A form that
// skips this call keeps recipientControl null, which later code reads as a fixed recipient.
void ComposeWindow::addRecipientLine() {
  // One line, as the subject below it: the header fields are a line high, and a field of several
  // lines keeps a deeper frame that would cut its words in half.
  recipientControl =
      new HtmlTextControl(this, 50, kHtmlReadOnly | kHtmlNoScrollBar | kHtmlSingleLine | kHtmlPressReports, 0, 1);
  toField = recipientControl;
}

void ComposeWindow::onTab() {
  if (KZ_IS_VALID(bodyControl)) bodyControl->clearInitialText();
}

void ComposeWindow::drawBody() {
  // The Send button is judged afresh at each draw. The canSend of both forms may take
  // g_messengerLock, a plain mutex, so drawing must not happen while it is held.
  if (KZ_IS_VALID(frameButtons[6])) frameButtons[6]->disabled = canSend() ? 0 : 1;
}

void ComposeWindow::onDestroy() {
  if (g_openComposeWindow == this) g_openComposeWindow = nullptr;
  // The picker reports to the form that opened it, so it is closed along with it.
  if (KZ_IS_VALID(g_openAddressPicker)) g_openAddressPicker->destroy();
}

bool ComposeWindow::bodyWritten() const {
  // The body is still its prompt until its first edit clears it.
  return KZ_IS_VALID(bodyControl) && !bodyControl->initialTextPending && bodyControl->text() != kBodyPrompt;
}

void ComposeWindow::askDiscard() {
  // The answer returns as code 4 to onDialogResult, which is where the form is destroyed.
  new HtmlMessageBox(this, width / 2 - 130, height / 2 - 95, 260, 190, 4,
                     u"You have not sent this message. Are you sure you want to discard it?", 0);
}

// Builds the mail: To, From and Subject lines, a blank line, then the body. A subject still equal
// to its prompt is sent empty. bodyControl is used unchecked here, so callers must have passed
// canSend, whose bodyWritten tests it.
std::u16string ComposeWindow::mailText(const std::u16string& to, bool accountName) const {
  std::u16string subject = KZ_IS_VALID(subjectField) ? subjectField->text() : std::u16string();
  if (subject == kSubjectPrompt) subject.clear();
  return u"To: " + to + u"\r\nFrom: <" + DecimalText(g_messengerUserId) + u"@" + kMessengerMailDomain + u"> \"" +
         OneLine(FromName(accountName)) + u"\"\r\nSubject: " + OneLine(subject) + u"\r\n\r\n" + bodyControl->text();
}

ComposeMessageWindow::ComposeMessageWindow(Gump*, int x_, int y_, int w, int h, int recipientEntry, int reply,
                                           int forward) {
  std::optional<MailMessage> quoted;
  // A reply index wins over a forward index; with both at -1 the form starts a new message.
  int quotedIndex = reply >= 0 ? reply : forward;
  isReply = reply >= 0;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    if (quotedIndex >= 0 && quotedIndex < static_cast<int>(g_mailbox.size())) {
      quoted = g_mailbox[static_cast<size_t>(quotedIndex)];
    } else {
      quotedIndex = -1;
    }
    int entry = recipientEntry;
    if (isReply && quoted) {
      // A reply ignores recipientEntry and looks for the sender's own entry, matching address and
      // name together. Without a match recipientAddress stays empty and canSend refuses, as a
      // reply has no line for picking someone else.
      entry = -1;
      for (size_t i = 0; i < g_addressBook.size(); ++i)
        if (g_addressBook[i].address == quoted->senderAddress && g_addressBook[i].name == quoted->senderName) {
          entry = static_cast<int>(i);
          break;
        }
    }
    if (entry >= 0 && entry < static_cast<int>(g_addressBook.size())) {
      recipient = entry;
      // The address is kept besides the index because recipientText, canSend and sending look the
      // entry up by address, which still finds the same person after the book was reordered.
      recipientAddress = g_addressBook[static_cast<size_t>(entry)].address;
    }
  }
  beginWindow(x_, y_);
  SetText(title, isReply ? u"Reply To Message" : (quoted ? u"Forward Message" : u"Send Message"));
  addFrameButton(1, 0);
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  if (quoted) {
    toggleLabel = u"Include Original Message";
    addFrameButton(14, 1);
    addFrameButton(6, 4);
  } else {
    addFrameButton(6, 1);
  }
  addFrameButton(4, 5);
  minimumWidth = 450;
  minimumHeight = 300;
  showTo = showFrom = showSubject = 1;
  // A reply's recipient is fixed and drawn as header text below; a new or forwarded message gets
  // the pressable line.
  if (!isReply) addRecipientLine();
  subjectField = new HtmlTextControl(this, 1, kHtmlNoScrollBar | kHtmlSingleLine, 0, 1);
  const bool links = quoted && !quoted->recipientName.empty();
  bodyControl = new HtmlTextControl(this, 2, links ? 0u : static_cast<uint32_t>(kHtmlNoLinks), 0, 1);
  // The header's texts are drawn into the frame as it is made: they are set first.
  SetText(fromText, FromName(false));
  if (isReply) SetText(toText, recipientText());
  finishWindow(nullptr, w, h);
  if (recipientControl) SetHtmlText(recipientControl, recipientText(), kMessagePageInk);
  if (quoted) {
    SetHtmlText(subjectField, (isReply ? u"Re: " : u"Fwd: ") + quoted->subject, kMessagePageInk);
    // "Re: " or "Fwd: " with the old subject counts as real text. The body's prompt is not
    // released in this way, so Send stays off until the body is edited.
    subjectField->initialTextPending = 0;
    SetHtmlText(bodyControl, u"[Enter message body here.]\n\n<BQ>" + quoted->body.value_or(u"") + u"\n</BQ>", kMessagePageInk);
    includeQuote = true;
  } else {
    SetHtmlText(subjectField, kSubjectPrompt, kMessagePageInk);
    SetHtmlText(bodyControl, kBodyPrompt, kMessagePageInk);
  }
  if (quoted) {
    {
      std::lock_guard<std::mutex> lock(g_messengerLock);
      // The lock was released after the message was copied, so its place is looked up again by id
      // before it is marked read.
      const int index = FindMessageIndex(quoted->id);
      if (index >= 0) g_mailbox[static_cast<size_t>(index)].read = 1;
    }
    SendGMChatCommand(14, DecimalText(quoted->id) + u" 1");
    RefreshMessengerWindows();
  }
}

// Takes the lock itself, so it must be called without it. An address that is empty or no longer in
// the book gives the prompt.
std::u16string ComposeMessageWindow::recipientText() const {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  const int index = recipientAddress.empty() ? -1 : FindAddressIndex(recipientAddress);
  if (index < 0) return u"[Click here to select recipient.]";
  return NameWithNote(g_addressBook[static_cast<size_t>(index)]);
}

void ComposeMessageWindow::setRecipient(int entry) {
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    // An index outside the book leaves the earlier recipient in place.
    if (entry < 0 || entry >= static_cast<int>(g_addressBook.size())) return;
    recipient = entry;
    recipientAddress = g_addressBook[static_cast<size_t>(entry)].address;
  }
  // Stands outside the block above because recipientText takes the same mutex again, which would
  // hang if it were still held.
  if (KZ_IS_VALID(recipientControl)) SetHtmlText(recipientControl, recipientText(), kMessagePageInk);
}

bool ComposeMessageWindow::canSend() const {
  bool known = false;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    // An address deleted from the book after it was chosen turns Send off again.
    known = !recipientAddress.empty() && FindAddressIndex(recipientAddress) >= 0;
  }
  return known && bodyWritten();
}

void ComposeMessageWindow::onCommand(int code) {
  if (code == 4) {
    askDiscard();
    return;
  }
  if (code == 14) {
    includeQuote = !includeQuote;
    if (KZ_IS_VALID(bodyControl)) {
      // Leaving the quote out only limits the control to its first run; the quoted text stays in
      // the document, so a second press brings it back. The document holds its own flags and needs
      // the same value before the redraw.
      bodyControl->flags = includeQuote ? (bodyControl->flags & ~kHtmlFirstRunOnly) : (bodyControl->flags | kHtmlFirstRunOnly);
      if (bodyControl->document()) bodyControl->document()->flags = bodyControl->flags;
      bodyControl->redraw();
    }
    resize(width, height, 0);
    return;
  }
  if (code == 50) {
    new AddressPickerWindow(this, width / 4, height / 4, width / 2, height / 2);
    return;
  }
  // Tested again at the press, since the lookup below uses FindAddressIndex's result directly as
  // an index and mailText needs a valid body.
  if (code != 6 || !canSend()) return;
  AddressEntry entry;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    entry = g_addressBook[static_cast<size_t>(FindAddressIndex(recipientAddress))];
  }
  std::u16string mail = mailText(AddressEntryText(entry), entry.marked);
  if (includeQuote && bodyControl->document()) {
    const auto& runs = bodyControl->document()->runs;
    // Starts at 1 because run 0 is the writer's own text and the later runs are the quote. With
    // runs "Hello" and "old text", this adds <BQ>old text, a line break and </BQ>.
    for (size_t i = 1; i < runs.size(); ++i) mail += u"<BQ>" + runs[i].text + u"\n</BQ>";
  }
  SendGMChatCommand(7, mail);
  destroy();
}

bool ComposeMessageWindow::onDialogResult(int code, int, int index) {
  // Two windows answer here: the discard box with 4, and the address picker with 50 and the chosen
  // index.
  if (code == 4) {
    destroy();
    return false;
  }
  if (code == 50 && index >= 0) setRecipient(index);
  return true;
}

// ---- the address picker -------------------------------------------------------------------------

AddressPickerWindow::AddressPickerWindow(Gump* owner_, int x_, int y_, int w, int h) : FramedWindow(0), owner(owner_) {
  if (KZ_IS_VALID(g_openAddressPicker)) g_openAddressPicker->destroy();
  g_openAddressPicker = this;
  beginWindow(x_, y_);
  SetText(title, u"Addresses");
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  addFrameButton(3, 1);
  addFrameButton(4, 5);
  minimumWidth = 400;
  minimumHeight = 200;
  list = new AddressBookGump(this);
  addressList = list;
  finishWindow(nullptr, w, h);
  resize(width, height, 0);
}

void AddressPickerWindow::resize(int w, int h, int) {
  resizeWindow(w, h);
  if (!KZ_IS_VALID(list)) return;
  const int fw = frameWidth(), fh = frameHeight();
  const int buttonHeight = KZ_IS_VALID(frameButtons[3]) ? frameButtons[3]->height : 0;
  list->setBounds(fw / 2, fh + 5, std::max(width - fw, 1), std::max(height - 2 * fh - buttonHeight - 10, 1));
}

void AddressPickerWindow::onCommand(int code) {
  if (code == 3) {
    bool exists = false;
    {
      std::lock_guard<std::mutex> lock(g_messengerLock);
      exists = KZ_IS_VALID(list) && list->selected >= 0 && list->selected < static_cast<int>(g_addressBook.size());
    }
    // Called after the lock is released, because the owner's onDialogResult takes it to read the
    // entry. With nothing selected, or the owner gone, the picker just closes.
    if (exists && KZ_IS_VALID(owner)) owner->onDialogResult(50, 0, list->selected);
    destroy();
  } else if (code == 4) {
    destroy();
  }
}

void AddressPickerWindow::onDestroy() {
  if (g_openAddressPicker == this) g_openAddressPicker = nullptr;
}

// ---- the form compose window --------------------------------------------------------------------

GreetingCardComposeWindow::GreetingCardComposeWindow(Gump*, int x_, int y_, int w, int h, bool pickRecipient,
                                                     const std::u16string& recipientAddress,
                                                     const std::u16string& recipientName, bool useAccountName_,
                                                     bool subjectEditable, const std::u16string& subject,
                                                     bool bodyEditable, const std::u16string& body,
                                                     const std::u16string& windowTitle)
    : givenAddress(recipientAddress), givenName(recipientName), useAccountName(useAccountName_) {
  beginWindow(x_, y_);
  SetText(title, windowTitle.empty() ? u"Send Message" : windowTitle);
  addFrameButton(1, 0);
  addFrameButton(2, 0);
  addFrameButton(0, 0);
  addFrameButton(6, 1);
  addFrameButton(4, 5);
  minimumWidth = 450;
  minimumHeight = 300;
  showTo = showFrom = showSubject = 1;
  // Chooses between the form's two modes: a recipient picked from the address book, or the one
  // given by the caller, shown as fixed text. The methods below tell them apart by whether
  // recipientControl exists.
  if (pickRecipient) {
    addRecipientLine();
  } else {
    SetText(toText, recipientName);
  }
  subjectField = new HtmlTextControl(this, 1, kHtmlNoScrollBar | kHtmlSingleLine | (subjectEditable ? 0u : kHtmlReadOnly), 0, 1);
  bodyControl = new HtmlTextControl(this, 2, bodyEditable ? 0u : static_cast<uint32_t>(kHtmlReadOnly), 0, 1);
  SetText(fromText, MessengerSenderName(useAccountName));
  finishWindow(nullptr, w, h);
  if (recipientControl) SetHtmlText(recipientControl, u"[Click here to select recipient.]", kMessagePageInk);
  SetHtmlText(subjectField, subject.empty() ? std::u16string(kSubjectPrompt) : subject, kMessagePageInk);
  subjectField->initialTextPending = subject.empty() ? 1 : 0;
  SetHtmlText(bodyControl, body.empty() ? std::u16string(u"[Enter message body here.]") : body, kMessagePageInk);
  // A body supplied by the caller counts as written, so the form can be sent unedited; an empty
  // one shows the prompt and must be edited first.
  bodyControl->initialTextPending = body.empty() ? 1 : 0;
}

bool GreetingCardComposeWindow::canSend() const {
  // A recipient given by the caller needs no lookup; a picked one must still be in the address
  // book.
  bool picked = !recipientControl;
  if (recipientControl) {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    picked = !pickedAddress.empty() && FindAddressIndex(pickedAddress) >= 0;
  }
  return picked && bodyWritten();
}

void GreetingCardComposeWindow::onCommand(int code) {
  if (code == 4) {
    askDiscard();
    return;
  }
  if (code == 50) {
    if (recipientControl) new AddressPickerWindow(this, width / 4, height / 4, width / 2, height / 2);
    return;
  }
  if (code != 6 || !canSend()) return;
  std::u16string to;
  bool marked = false;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    const int index = pickedAddress.empty() ? -1 : FindAddressIndex(pickedAddress);
    if (index >= 0) {
      const AddressEntry& e = g_addressBook[static_cast<size_t>(index)];
      to = AddressEntryText(e);
      marked = e.marked;
    } else {
      // The given recipient is written in the form of an address entry, with "dummy" where the
      // note would be: <12@x> "Ann" (dummy).
      to = u"<" + OneLine(givenAddress) + u"> \"" + OneLine(givenName) + u"\" (dummy)";
    }
  }
  // The account name signs the card if the caller asked for it or the picked entry is marked;
  // otherwise MessengerSenderName gets false.
  SendGMChatCommand(7, mailText(to, useAccountName || marked));
  destroy();
}

bool GreetingCardComposeWindow::onDialogResult(int code, int, int index) {
  if (code == 4) {
    destroy();
    return false;
  }
  if (code == 50 && index >= 0) {
    {
      std::lock_guard<std::mutex> lock(g_messengerLock);
      // The index is checked against the book as it is now; one past its end keeps the earlier
      // pick.
      if (index < static_cast<int>(g_addressBook.size())) pickedAddress = g_addressBook[static_cast<size_t>(index)].address;
    }
    std::u16string text;
    {
      std::lock_guard<std::mutex> lock(g_messengerLock);
      const int found = FindAddressIndex(pickedAddress);
      if (found >= 0) text = NameWithNote(g_addressBook[static_cast<size_t>(found)]);
    }
    // The line changes only if the address was found, so a failed lookup leaves the text that was
    // there.
    if (KZ_IS_VALID(recipientControl) && !text.empty()) SetHtmlText(recipientControl, text, kMessagePageInk);
  }
  return true;
}
