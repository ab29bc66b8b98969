// The speech entry line: while the character is in the world, whatever the player types and no
// window takes collects here (up to 128 characters) and shows at the bottom-left of the game area
// with the prefix of its speech mode; Enter speaks it, answers a server prompt, or runs a party or
// console command. Ctrl+Q and Ctrl+W step through the last 50 lines sent; arrow and page keys walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

// The picture of the line: one text at x 0 standing on the bottom of the game area.
class SpeechLineGump : public Gump {
 public:
  SpeechLineGump();
  // 8-bit text in an ASCII font ("FrameCounter" puts the frame rate in front).
  void setText(const std::string& text, int hue, int font);
  // UTF-16 text in the "BarkFontNumber" font, colour 30 of the hue's ramp, outlined, 2 px larger.
  void setTextUnicode(const std::u16string& text, int hue, int font);
  void onMouseDown(int, int) override {}
  void onMouseUp(int, int) override {}
  void onRightMouseDown(int, int) override {}
  void onRightMouseUp(int, int) override {}
  bool isRelativeToGameArea() const override { return true; }
  bool isSpeechLineGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // the game area's foot
  bool isDisposable() const override { return false; }

 private:
  void show(int width, int height, int atY);
  uint32_t m_lastFrameTick = 0;
};

class SpeechLine {
 public:
  static constexpr size_t kMaxLength = 128;
  static constexpr size_t kMaxPartyLength = 116;
  static constexpr int kMaxWidth = 600;
  static constexpr size_t kHistorySize = 50;

  virtual ~SpeechLine();
  // True when the line used the key.
  virtual bool handleKeyDown(uint32_t virtualKey, uint32_t keyData);
  virtual void handleChar(int code);
  void appendChar(char16_t c);
  // Answers the pending server prompt (type 1 answer, 0 cancel), then empties the line.
  virtual void sendPromptReply(int type, const std::u16string& text);
  void sendPromptReply(int type, const std::string& text);
  virtual void refresh();
  void setMode(int mode);
  // The party window puts a text into the line (then sets mode 11 and refreshes).
  void setText(const std::u16string& text);
  void handlePartyCommand();

  int mode() const { return m_mode; }
  const std::u16string& text() const { return m_text; }
  SpeechLineGump* gump() const;

 private:
  struct HistoryEntry {
    std::u16string text;
    bool unicode = false;  // the form it was typed in
    int mode = 0;
  };
  void enter();
  // Sends the answer to the pending prompt, which ends it, and empties the line.
  void sendPromptMessage(std::vector<uint8_t>& message);
  void speak(const std::u16string& line, int type);
  void recall(int step);
  bool unicodeLine() const;
  std::u16string m_text;
  int m_mode = 0;
  Gump* m_gump = nullptr;
  std::vector<HistoryEntry> m_history;
  size_t m_historyCursor = 0;
};

// The speech line object; null before start-up creates it and after shutdown.
extern SpeechLine* g_speechLine;
// Keys reach the line only while the character is in the world and no waiting box runs.
extern bool g_speechLineEnabled;
// The character Windows makes for Ctrl+Q and Ctrl+W is dropped.
extern bool g_speechLineSwallowChar;
// Where the next sent line goes in the history (0 to 49).
extern size_t g_speechHistoryWrite;
// The server's text prompt that the next line typed answers: its serial and id go back with the
// answer, and the Unicode mark chooses the Unicode reply.
struct PendingPrompt {
  bool pending = false;
  bool unicode = false;
  uint32_t serial = 0;
  uint32_t promptId = 0;
  explicit operator bool() const { return pending; }
};
extern PendingPrompt g_pendingPrompt;

void CreateSpeechLine();
void DestroySpeechLine();
void EnableSpeechLine(bool enabled);
// Gives the keyboard back to the main window (start-up).
void FocusMainWindow();
// Console mode (a body 987 character): "next", "con", "dis", "sw"; 0 when the first word is none.
int HandleConsoleCommand(const std::string& line);
// Skips leading spaces, copies the next word lower-cased (A-Z) and answers the text after its space.
const char* NextLowercaseWord(const char* source, std::string& word);
