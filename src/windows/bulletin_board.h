// Bulletin boards: the board window (the board's name over a threaded list of its messages, one line
// per summary, replies indented under their thread and collapsible), the message window (author,
// time, subject and body; in compose mode a small multi-line editor that posts) and the client's side
// of message 0x71 (body and summary requests, the post). A board is a container item whose contents
// are the message items; the server's 0x71 readers call the three window functions at the end.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gump/gump.h"
#include "windows/window_press.h"

class Item;
class ThumbGump;
class UnicodeInputControl;
class BulletinBoardGump;

constexpr int kBoardLineHeight = 18;
constexpr int kBoardPosterUnits = 29, kBoardSubjectUnits = 79, kBoardTimeUnits = 39;
constexpr int kBoardBodyLines = 80, kBoardBodyUnits = 80;
constexpr uint16_t kBoardTextColour = 34882;

// The body request in flight: the parent serial the coming message window remembers, and whether a
// request is pending (further double clicks send nothing until the body arrives).
struct BoardMessageRequest {
  bool pending = false;
  uint32_t parentSerial = 0;
};
extern BoardMessageRequest g_boardMessageRequest;

// One message summary on a board: thread state -1 no replies, 0 collapsed, 1 expanded.
class BBLineGump : public Gump {
 public:
  BBLineGump(BulletinBoardGump* board, Item* message, uint32_t parentSerial, std::u16string text);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  bool isBBLineGump() const override { return true; }

  // Flips the thread when the point lies on the marker of a line with replies.
  void toggleThread(int x, int y);
  // The line's picture drawn again while it shows; a line out of sight lets its picture go.
  void render();
  bool isReply() const { return parentSerial != 0; }

  uint32_t messageSerial = 0;
  uint32_t parentSerial = 0;
  int threadState = -1;
  std::u16string text;

 protected:
  void onDestroy() override;

 private:
  BulletinBoardGump* board() const;
  void requestBody();
  int m_pressed = 0, m_clickState = 0;
  uint32_t m_pressTime = 0;
  int m_pressX = 0, m_pressY = 0;
};

class BulletinBoardGump : public Gump {
 public:
  BulletinBoardGump(Item* board, const std::string& nameUtf8);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onThumbMove(int offset, int length, Gump* thumb) override;
  bool isBulletinBoardGump() const override { return true; }

  // A summary the server sent, and a message that left the world: the list is laid out again once,
  // before the next frame (LayOutBulletinBoardsBeforeFrame), however many came in between.
  void addMessageLine(Item* message, Item* parent, const std::u16string& poster, const std::u16string& subject,
                      const std::u16string& time);
  void removeMessageLine(BBLineGump* line);
  void scrollUp();
  void scrollDown();
  // The post region: a new thread.
  void post();
  // A new thread (the post region) or a reply: a compose-mode message window for this board.
  void compose(uint32_t parentSerial, const std::u16string& subject);
  // Places every line from the first visible one and shows those inside the list.
  void layoutLines();
  // The line whose replies hang under the serial, or null.
  BBLineGump* threadLine(uint32_t serial) const;
  // The message lines in list order.
  const std::vector<BBLineGump*>& lines() const;
  // For each line, in list order, whether it shows: a reply hides while its thread is folded.
  std::vector<bool> visibleLines() const;
  int visibleCount() const;

  uint32_t boardSerial = 0;
  std::u16string name;
  int firstVisible = 0;  // among the visible lines
  bool closing = false;
  ThumbGump* thumb = nullptr;

 protected:
  void onDestroy() override;

 private:
  friend void LayOutBulletinBoardsBeforeFrame();
  void placeThumb(int visibleCount);
  void layOutBeforeFrame();
  // Takes the lines removed since the last look out of the list. A removed line was destroyed at
  // once (it left the screen with its message); its entry goes here, by address alone, so that a
  // board losing thousands of messages in one message does not close up its list for each.
  void dropRemovedLines() const;
  mutable std::vector<BBLineGump*> m_lines;  // in list order
  mutable std::unordered_set<const BBLineGump*> m_removed;
  // The reply lines under each thread's serial (a thread left without any loses its marker).
  std::unordered_map<uint32_t, int> m_replies;
  bool m_layoutDue = false;
  WindowPress m_press;
};

class BBMsgGump : public Gump {
 public:
  // owner: the message (view mode) or the board (compose mode).
  BBMsgGump(Item* owner, uint32_t parentSerial, bool compose, const std::u16string& poster,
            const std::u16string& subject, const std::u16string& time);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onThumbMove(int offset, int length, Gump* thumb) override;
  void onKey(int key) override;
  // Only the height changes: the lower children move down, the body area and its thumb's track follow.
  void resize(int width, int height, int argument) override;
  void commitOnFocusLoss() override { redrawBody(); }
  bool isBBMsgGump() const override { return true; }

  void appendBodyLine(const std::u16string& line);
  void redrawBody();
  void scrollUp();
  void scrollDown();
  // View mode: composes "RE: " + subject under the thread's top message.
  void reply();
  // Compose mode: the 0x71 post, then the window closes.
  void send();
  // Breaks a too-wide line, carrying its tail to the next; true when a tail was carried.
  bool wrapLine(int line);

  uint32_t parentSerial = 0;
  bool composing = false;
  std::u16string poster, subject, time;
  std::vector<std::u16string> body;
  int firstVisible = 0;
  int caretLine = 0, caretColumn = 0;
  bool full = false;
  Rect textArea{30, 120, 245, 250};
  int bodyLineHeight = 1;
  UnicodeInputControl* subjectInput = nullptr;
  ThumbGump* thumb = nullptr;

 protected:
  void onDestroy() override;

 private:
  void drawBackground();
  void insertCharacter(char16_t c);
  void backspace();
  void enter();
  void keepCaretShown();
  int visibleBodyLines() const;
  Bitmap16 m_background;
  WindowPress m_press;
  bool m_resized = false;
};

// A board text decoded from UTF-8 and cut to at most `units` characters.
std::u16string DecodeBoardText(const std::string& utf8, int units);
// A compose-mode message window for the board (one at a time per board: an open one comes forward).
void OpenComposeWindow(Item* board, uint32_t parentSerial, const std::u16string& poster,
                       const std::u16string& subject);

// The window functions the 0x71 reader calls.
void ShowBulletinBoard(uint32_t boardSerial, const std::string& nameUtf8);
void AddBulletinSummary(uint32_t boardSerial, uint32_t messageSerial, uint32_t parentSerial,
                        const std::u16string& poster, const std::u16string& subject, const std::u16string& time);
void OpenBulletinMessage(uint32_t messageSerial, const std::u16string& poster, const std::u16string& subject,
                         const std::u16string& time, const std::vector<std::u16string>& body);

// The open board window of a board, or null.
BulletinBoardGump* FindBulletinBoardGump(uint32_t boardSerial);
// An object left the world: when it is a message listed on an open board, its line goes (found by
// the serial, whatever else is open or leaving).
void BulletinMessageLeftWorld(uint32_t serial);
// The boards whose lists the server changed are laid out, once each, before the frame shows them.
void LayOutBulletinBoardsBeforeFrame();
// Whether a container's open window is a board window (its new contents ask for their summaries).
bool IsBulletinBoardWindow(const Gump* window);
