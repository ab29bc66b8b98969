// The client's own help: the topic table read from "helpindx.dat", the recent topics, the history of
// shown pages, the page builders and the word search; the context help window that shows the pages
// and follows their links; the server's help-window command (0xBF 0x17).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gump/gump.h"

class HtmlTextControl;
class TextButtonGump;
class UnicodeInputControl;

struct HelpTopic {
  int titleId = 0;
  int keywordsId = 0;
  int bodyId = 0;
  bool listed = false;
  std::vector<int> related;
};

// type 0 index, 1 topic, 2 related topics, 3 search results, 4 no page.
struct HelpCommand {
  int type = 0;
  int value = 0;
  std::u16string text;
};

extern std::map<int, HelpTopic> g_helpTopics;
extern std::vector<int> g_recentTopics;          // newest first, at most 16
extern std::vector<HelpCommand> g_helpHistory;   // newest first, at most 31
extern std::vector<int> g_searchResults;

// Reads "helpindx.dat" and starts the history on the index page.
void InitHelp();
void LoadHelpIndex();
// The same from the file's bytes (the table is emptied first).
void ParseHelpIndex(const std::string& bytes);
void PushHelpCommand(const HelpCommand& command);
void RunHelpCommand(const HelpCommand& command, std::u16string& page);
void HelpGoBack(std::u16string& page);
void RenderHelpIndex(std::u16string& page);
void RenderHelpTopic(int topic, std::u16string& page);
void RenderRelatedTopics(int topic, std::u16string& page);
void RenderRecentTopics(std::u16string& page);
void RenderSearchResults(std::u16string& page);
int SearchHelp(const std::u16string& text);
void ShowHelpTopic(int topic, bool openWindow);
// 0xBF 0x17: the payload after the subcommand.
void HandleHelpWindowCommand(const uint8_t* data, size_t size);

// The context help window (F1): 400 x 300, centred, the page and four buttons (back, index, recent,
// search).
class ContextHelpGump : public Gump {
 public:
  ContextHelpGump();
  ~ContextHelpGump() override;
  bool isContextHelpGump() const override { return true; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onEnter() override;
  void onCommand(int command) override;
  void setText(const std::u16string& text);

  HtmlTextControl* textControl = nullptr;
  bool movable = true;
  bool keepOnRightClick = false;
  bool dragging = false;
  int pressX = 0, pressY = 0;
  int searchX = 0, searchY = 258;
  TextButtonGump* backButton = nullptr;
  TextButtonGump* indexButton = nullptr;
  TextButtonGump* recentButton = nullptr;
  TextButtonGump* searchButton = nullptr;
  UnicodeInputControl* searchEntry = nullptr;
  // The page shown last (what setText was given).
  std::u16string htmlText;

 protected:
  void onDestroy() override;

 private:
  void drawTitle(Bitmap16& frame);
};

// The menubar's context-help button blinks while help waits unseen, and stops when it is seen.
void StartHelpButtonBlink();
void StopHelpButtonBlink();

// The open context help window, or null.
extern LiveRef<ContextHelpGump> g_contextHelpGump;

// The page of the newest history entry (the index when the history is empty).
void ShowCurrentHelpPage(std::u16string& text);
void SetHtmlText(ContextHelpGump* gump, const std::u16string& text, int flag);
// Window command: asks for help.
void SendHelpRequest();
// A "?Topic" (force false) or "?ForceTopic" (force true) link of an HTML text.
void OnHelpLink(int topic, bool force);
// Any other "?" link, followed inside the open context help window.
void FollowHelpLink(ContextHelpGump* window, const std::u16string& address);
// A "?" link of an HTML text, whichever of the above it is.
void FollowHelpAddress(const std::u16string& address);
