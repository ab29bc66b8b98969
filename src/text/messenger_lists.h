// What the messaging connection and the stores ask of the messenger windows: whether the mailbox
// window is open, the body a read window waited for, the form compose window, and the redraws of
// the lists and windows after the stores changed.
#pragma once

#include <string>
#include <vector>

#include "gump/panel_gump.h"

class HtmlTextControl;

// What the two lists share: the list rectangle in the window, the scroll bar and its extent, rows made
// again at every redraw, and presses, drags, right clicks and Escape passed on as the window's own.
class MessengerList : public PanelGump {
 public:
  explicit MessengerList(Gump* window);
  virtual void redraw() = 0;
  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onKey(int key) override;
  bool isMessengerListGump() const override { return true; }
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) override;
  void onScrollBarStep(int command, ScrollBarControl* bar) override;
  // Moves and sizes the list; the text area lies inside the frame's edges, left of the scroll bar.
  void placeList(int x, int y, int width, int height);
  // Clears the list and draws its frame, beside the scroll bar while there is one.
  Bitmap16& drawBackground();

  int left = 0, top = 0, right = 0, bottom = 0;
  int scrollExtent = 1;
  int scrollPosition = 0;
  ScrollBarControl* bar = nullptr;
  std::vector<Gump*> rows;
};

// The message list of the mailbox window: messages grouped by recipient (or, without one, by sender),
// each group a header line, the group holding the selection start expanded into its message lines.
// Rows exist only for visible lines and are made again at every redraw.
class MessagesGump : public MessengerList {
 public:
  explicit MessagesGump(Gump* window);
  // The list's rectangle in its window; negative columns take their defaults.
  void setBounds(int x, int y, int width, int height, int fromX, int subjectX, int dateX);
  void redraw() override;
  void rebuildRows();

  // Selects the messages at these mailbox indices (-1, -1: none). The list keeps the messages' ids,
  // so a list that arrives again, reordered or with messages gone, keeps the same messages selected
  // (a selection whose first message went is cleared).
  void select(int startIndex, int endIndex);
  // The selection as mailbox indices, looked up from the kept ids at every redraw.
  int selectionStart = -1, selectionEnd = -1;
  int32_t selectionStartId = 0, selectionEndId = 0;  // 0: none
  int fromX = 0, subjectX = 0, dateX = 0;
};

// The address book's list: one line per entry, one entry selected.
class AddressBookGump : public MessengerList {
 public:
  explicit AddressBookGump(Gump* window);
  void setBounds(int x, int y, int width, int height);
  void redraw() override;
  void rebuildRows();

  // The selected entry as an address-book index, looked up at every redraw from the kept address (a
  // book that arrives again keeps the same entry selected; one whose entry went selects nothing).
  int selected = -1;
  std::u16string selectedAddress;
  bool hasSelection = false;
};

// A line of a list: its index in the store, its text controls, whether it is selected.
class MessengerListRow : public PanelGump {
 public:
  enum Kind { kMessage, kHeader, kAddress };
  MessengerListRow(Gump* list, Kind kind, int index, const std::vector<std::u16string>& texts, bool italic);
  void place(int x, int y, int width, int subjectX, int dateX);
  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onRightMouseUp(int x, int y) override;

  Kind kind;
  int index;
  bool selected = false;
  bool expanded = false;
  std::vector<HtmlTextControl*> controls;
};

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
