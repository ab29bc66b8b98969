/*
 * Reads the help index into g_helpTopics, turns topics, lists and search results into HTML pages,
 * and shows them in a single help window. Moving about works through g_helpHistory: a link, button
 * or server command pushes a HelpCommand to the front, ShowCurrentHelpPage renders the front
 * entry, and going back removes it. Pages are rendered anew from their command each time, not
 * stored. InitHelp has to run first, since it loads the topics and puts the index page at the
 * bottom of the history.
 */
#include "text/help.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/file_manager.h"
#include "base/strings.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/html_text_control.h"
#include "gump/unicode_input_control.h"
#include "l10n/cliloc.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "windows/menu_bar.h"

// Keyed by topic number, so the index and each search word go through the topics in ascending
// order.
std::map<int, HelpTopic> g_helpTopics;
// Newest first, without repeats, at most kRecentMax.
std::vector<int> g_recentTopics;
// Newest first; the front entry is what ShowCurrentHelpPage renders. Repeats are allowed here.
std::vector<HelpCommand> g_helpHistory;
// Outlives the search page, so a search command with empty text can show the last results again.
std::vector<int> g_searchResults;
LiveRef<ContextHelpGump> g_contextHelpGump;

namespace {

constexpr size_t kRecentMax = 16;
constexpr size_t kHistoryMax = 31;
constexpr int kWindowWidth = 400, kWindowHeight = 300;
// A page is set with its re-layout flag standing where a text colour goes, so its text is colour 1
// (near black); its links are pure blue. Both are dark, so one light page colour carries them.
constexpr int kPageTextColour = 1;
constexpr int kPageLinkColour = 31;

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::u16string Number(int n) { return Ascii(std::to_string(n)); }
std::u16string Title(int topic) {
  const auto it = g_helpTopics.find(topic);
  return it == g_helpTopics.end() ? std::u16string() : GetCliloc(static_cast<uint32_t>(it->second.titleId));
}
// Changes A to Z alone; other letters are compared as they stand.
std::u16string LowerText(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}
std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}
// Topic 1203 becomes the address "?1203", which FollowHelpLink reads back by parsing what follows
// the question mark.
std::u16string Link(int topic, const std::u16string& title) {
  return u"<A HREF=\"?" + Number(topic) + u"\">" + title + u"</A>";
}
// A topic's line as the index and the related-topics page list it.
void IndexLine(int topic, std::u16string& page) {
  const auto it = g_helpTopics.find(topic);
  if (it == g_helpTopics.end() || it->second.related.empty()) {
    // Three blanks take the place of the "[+]" that topics with related ones carry.
    page += u"   " + Link(topic, Title(topic));
  } else {
    page += u"<A HREF=\"?RelatedTopics" + Number(topic) + u"\">[+]</A> " + Link(topic, Title(topic));
  }
  page += u"<BR>";
}

// A decimal field: an optional sign and digits; anything else reads as 0.
int Field(const std::string& text) {
  long value = 0;
  if (std::sscanf(text.c_str(), "%ld", &value) != 1) return 0;
  // Where long is wider than int, 3000000000 becomes 2147483647 instead of wrapping in the cast.
  return static_cast<int>(std::clamp(value, -2147483647L, 2147483647L));
}

// A line is a topic number, three string ids and then any related topics, parted by tabs; a
// leading "@" keeps the topic out of the index. "@12", 3010020, 3010021, 3010022, 7, 9 gives topic
// 12, unlisted, with 7 and 9 as related topics.
void ParseHelpLine(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  bool listed = true;
  if (!line.empty() && line[0] == '@') {
    listed = false;
    line.erase(0, 1);
  }
  std::vector<int> fields;
  size_t start = 0;
  // The comparison includes the end of the line so that an empty last field still counts; after
  // the last field, start is one past the end and the loop stops.
  while (start <= line.size()) {
    size_t tab = line.find('\t', start);
    if (tab == std::string::npos) tab = line.size();
    fields.push_back(Field(line.substr(start, tab - start)));
    start = tab + 1;
  }
  // Short lines are padded with zeros so that the first four fields can be read without a check.
  fields.resize(std::max<size_t>(fields.size(), 4), 0);
  const int topic = fields[0];
  if (topic != 0 && fields[1] != 0 && fields[2] != 0 && fields[3] != 0) {
    HelpTopic& entry = g_helpTopics[topic];
    // Replaces an earlier entry of the same number along with its related list, so this must come
    // before the related topics are added.
    entry = HelpTopic{fields[1], fields[2], fields[3], listed, {}};
  }
  for (size_t i = 4; i < fields.size(); ++i) g_helpTopics[topic].related.push_back(fields[i]);
}

void ClampAndRaise(Gump* gump) {
  ClampGumpToScreen(gump);
  gump->bringToFront(0);
}

}  // namespace

// Replaces the whole index; empty input leaves no topics.
void ParseHelpIndex(const std::string& bytes) {
  g_helpTopics.clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Pieces of at most 511 characters with the line end included.
    size_t end = bytes.find('\n', pos);
    end = end == std::string::npos ? bytes.size() : end + 1;
    end = std::min(end, pos + 511);
    const std::string piece = bytes.substr(pos, end - pos);
    pos = end;
    // Lines starting with "#" are skipped, and so are pieces that fill the whole 511 characters.
    if (piece.empty() || piece[0] == '#' || piece.size() > 510) continue;
    ParseHelpLine(piece);
  }
}

void LoadHelpIndex() {
  char* buffer = nullptr;
  const int32_t size = FileManager::readWholeFile("helpindx.dat", &buffer);
  // The buffer is owned here before size is checked, so it is released on every path. A failed
  // read parses as an empty index.
  std::unique_ptr<char[]> owned(buffer);
  ParseHelpIndex(size > 0 && buffer ? std::string(buffer, static_cast<size_t>(size)) : std::string());
}

void InitHelp() {
  LoadHelpIndex();
  g_helpHistory.clear();
  g_recentTopics.clear();
  PushHelpCommand({0, 0, {}});
}

// Puts a command at the front of the history and, for a topic (type 1), its number at the front of
// the recent list.
void PushHelpCommand(const HelpCommand& command) {
  if (command.type == 1) {
    // Removing the number first avoids a repeat and frees its place: revisiting one of 16 recent
    // topics leaves 15, so no other topic is dropped.
    std::erase(g_recentTopics, command.value);
    if (g_recentTopics.size() >= kRecentMax) g_recentTopics.pop_back();
    g_recentTopics.insert(g_recentTopics.begin(), command.value);
  }
  if (g_helpHistory.size() >= kHistoryMax) g_helpHistory.pop_back();
  g_helpHistory.insert(g_helpHistory.begin(), command);
}

void RenderHelpIndex(std::u16string& page) {
  page.clear();
  for (const auto& [number, topic] : g_helpTopics) {
    if (topic.listed) IndexLine(number, page);
  }
}

// An unknown topic leaves the page empty, which ShowHelpTopic takes as a sign to keep the text
// already shown.
void RenderHelpTopic(int topic, std::u16string& page) {
  page.clear();
  const auto it = g_helpTopics.find(topic);
  if (it == g_helpTopics.end()) return;
  page = u"<U>" + Upper(Title(topic)) + u"</U>";
  if (!it->second.related.empty()) {
    page += u" <A HREF=\"?RelatedTopics" + Number(topic) + u"\">" + GetCliloc(3010007) + u"</A>";
  }
  page += u"<BR>" + GetCliloc(static_cast<uint32_t>(it->second.bodyId));
}

void RenderRelatedTopics(int topic, std::u16string& page) {
  page.clear();
  const auto it = g_helpTopics.find(topic);
  if (it == g_helpTopics.end()) return;
  page = Link(topic, Title(topic)) + u"<BR>";
  // Related topics are listed as in the index, so those with related topics of their own get a
  // "[+]" link and can be followed further.
  for (int related : it->second.related) IndexLine(related, page);
}

void RenderRecentTopics(std::u16string& page) {
  page.clear();
  for (int topic : g_recentTopics) {
    // PushHelpCommand accepts any number, so topics that are not in the index are left out here.
    if (g_helpTopics.count(topic)) page += Link(topic, Title(topic)) + u"<BR>";
  }
}

void RenderSearchResults(std::u16string& page) {
  page.clear();
  if (g_searchResults.empty()) {
    page = GetCliloc(3010011);
    return;
  }
  for (int topic : g_searchResults) {
    if (g_helpTopics.count(topic)) page += Link(topic, Title(topic)) + u"<BR>";
  }
}

// Finds topics containing at least one of the words in title, keywords or body, as a part of a
// longer word too. Results follow the order of the words, then topic number: if "red" matches 5
// and 9 and "mage" matches 3 and 5, "red mage" gives 5, 9, 3. Text without words clears the
// results and returns 0.
int SearchHelp(const std::u16string& text) {
  g_searchResults.clear();
  const std::u16string lower = LowerText(text);
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < lower.size()) {
    while (i < lower.size() && (lower[i] == u' ' || lower[i] == u'\t')) ++i;
    const size_t start = i;
    while (i < lower.size() && lower[i] != u' ' && lower[i] != u'\t') ++i;
    if (i > start) words.push_back(lower.substr(start, i - start));
  }
  for (const std::u16string& word : words) {
    for (const auto& [number, topic] : g_helpTopics) {
      const bool match = LowerText(GetCliloc(static_cast<uint32_t>(topic.titleId))).find(word) != std::u16string::npos ||
                         LowerText(GetCliloc(static_cast<uint32_t>(topic.keywordsId))).find(word) != std::u16string::npos ||
                         LowerText(GetCliloc(static_cast<uint32_t>(topic.bodyId))).find(word) != std::u16string::npos;
      if (match && std::find(g_searchResults.begin(), g_searchResults.end(), number) == g_searchResults.end()) {
        g_searchResults.push_back(number);
      }
    }
  }
  return static_cast<int>(g_searchResults.size());
}

void RunHelpCommand(const HelpCommand& command, std::u16string& page) {
  page.clear();
  switch (command.type) {
    case 0: RenderHelpIndex(page); break;
    case 1: RenderHelpTopic(command.value, page); break;
    case 2: RenderRelatedTopics(command.value, page); break;
    case 3:
      // The search is run again whenever its page is shown, so going back to an older search
      // brings its own results, not those of a later one.
      if (!command.text.empty()) SearchHelp(command.text);
      RenderSearchResults(page);
      break;
    default: break;
  }
}

void ShowCurrentHelpPage(std::u16string& text) {
  if (g_helpHistory.empty()) {
    RenderHelpIndex(text);
  } else {
    RunHelpCommand(g_helpHistory.front(), text);
  }
}

namespace {
// The menubar's "< ? >" button while it is there.
TextButtonGump* HelpButton() {
  Gump* button = g_contextHelpButton;
  if (button == nullptr || !IsValidObject(button, __FILE__, __LINE__) || !button->isButtonGump()) return nullptr;
  return static_cast<TextButtonGump*>(button);
}
}  // namespace

void StartHelpButtonBlink() {
  // Zero in blinkArt means no blinking, so a button without art gets 1 instead.
  if (TextButtonGump* button = HelpButton()) button->blinkArt = button->artId != 0 ? button->artId : 1;
}

void StopHelpButtonBlink() {
  if (TextButtonGump* button = HelpButton()) {
    button->blinkArt = 0;
    button->blinkLit = 0;
  }
}

// Drops the shown page and renders the one before it. The last entry is never removed; with one or
// none left the index is shown and the history stays as it is.
void HelpGoBack(std::u16string& page) {
  if (g_helpHistory.size() < 2) {
    RenderHelpIndex(page);
    return;
  }
  g_helpHistory.erase(g_helpHistory.begin());
  ShowCurrentHelpPage(page);
}

// Records the topic and shows it. openWindow matters only while no help window exists; an open one
// takes the page either way.
void ShowHelpTopic(int topic, bool openWindow) {
  if (topic == 0) return;
  PushHelpCommand({1, topic, {}});
  std::u16string page;
  ShowCurrentHelpPage(page);
  if (!g_contextHelpGump) {
    // Without a window the menubar's help button blinks: help is waiting.
    if (!openWindow) {
      StartHelpButtonBlink();
      return;
    }
    // The constructor stores the window in g_contextHelpGump, which the lines below rely on.
    new ContextHelpGump();
  }
  if (!page.empty()) g_contextHelpGump->setText(page);
  ClampAndRaise(g_contextHelpGump);
}

// The first byte is the command: 1 shows a topic, 2 stops the blinking, 3 places the window, 4
// locks or frees its position, 5 sets whether a right click closes it. Data too short for its
// command is ignored. The bytes 1, 0, 0, 4, 179, 1 show topic 1203 and open the window if needed.
void HandleHelpWindowCommand(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 1) return;
  const int command = data[0];
  size_t at = 1;
  int topic = 0;
  if (command == 1) {
    if (size < at + 4) return;
    // The topic has its highest byte first; the cast keeps a first byte of 128 or more from
    // overflowing a signed int in the shift.
    topic = static_cast<int>(static_cast<uint32_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3]);
    at += 4;
  }
  int value = 0;
  if (command == 1 || (command >= 3 && command <= 5)) {
    if (size < at + 1) return;
    value = data[at];
  }
  if (command == 1) {
    ShowHelpTopic(topic, value != 0);
    return;
  }
  if (command == 2) {
    StopHelpButtonBlink();
    return;
  }
  // The remaining commands act on an open window and never create one.
  ContextHelpGump* window = g_contextHelpGump;
  if (window == nullptr) return;
  if (command == 3) {
    // Values 1 to 9 are the cells of a three by three grid, counted row by row from the top left.
    // Value 6 gives column 2, row 1: on an 800 by 600 screen the window goes to x 400, y 150.
    // Other values leave the position alone apart from the clamping.
    const int column = (value - 1) % 3, row = (value - 1) / 3;
    if (value >= 1 && value <= 9) {
      const int w = g_backBufferSize.width, h = g_backBufferSize.height;
      window->x = column == 0 ? 0 : column == 1 ? (w - kWindowWidth) / 2 : w - kWindowWidth;
      window->y = row == 0 ? 0 : row == 1 ? (h - kWindowHeight) / 2 : h - kWindowHeight;
    }
    ClampAndRaise(window);
  } else if (command == 4) {
    window->movable = value == 0;
  } else if (command == 5) {
    window->keepOnRightClick = value != 0;
  }
}

ContextHelpGump::ContextHelpGump()
    : Gump((g_backBufferSize.width - kWindowWidth) / 2, (g_backBufferSize.height - kWindowHeight) / 2, 0, nullptr, 2,
           kWindowWidth, kWindowHeight) {
  m_typeName = "Context Help";
  g_contextHelpGump = this;
  AddGump(this, nullptr);
  StopHelpButtonBlink();
  textControl = new HtmlTextControl(this, 0, 0x2002, 0, 1);
  textControl->setBounds(20, 42, 362, 216);
  setText(u" ");
  // The narrower art when four of the usual ones would not fit beside the margins.
  int w = 0, h = 0;
  GetGumpSize(2445, w, h);
  // The limit is reached at a width of 79, where four buttons and two margins of 42 fill the 400
  // pixels.
  const int art = 4 * w + 84 >= kWindowWidth ? 2443 : 2445;
  GetGumpSize(art, w, h);
  // Spreads what four buttons leave of 316 pixels over the three gaps between them. Width 70 gives
  // a gap of 12: 4 * 70 + 3 * 12 = 316, so the row runs from 42 to 358.
  const int gap = ((79 - w) * 4) / 3;
  TextButtonGump** buttons[4] = {&backButton, &indexButton, &recentButton, &searchButton};
  for (int k = 0; k < 4; ++k) {
    auto* button = new TextButtonGump(42 + k * (gap + w), 260, 0, 0, 0,
                                      [k](Gump&) { if (g_contextHelpGump) g_contextHelpGump->onCommand(k); }, art,
                                      art, 0);
    button->setCaptionId(3010002 + k);
    AddGump(button, this);
    *buttons[k] = button;
  }
  int entryWidth = 0;
  GetGumpSize(3507, entryWidth, h);
  // The search field ends 4 pixels left of the search button, whose x is 42 + 3 * (gap + w).
  searchX = 3 * (gap + w) + 38 - entryWidth;
  for (GumpLayer& layer : layers) {
    layer.bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(kWindowWidth), static_cast<uint16_t>(kWindowHeight));
  }
  {
    Bitmap16& frame = *layers[0].bitmap;
    // The background is drawn before the title, which it would otherwise cover.
    DrawNinePieceBackground(0, 0, kWindowWidth, kWindowHeight, 2600, frame, false);
    drawTitle(frame);
  }
}

// The title, string 3010000, centred at y 20 in Unicode font 0 and hue 902, inside its 40-pixel band.
void ContextHelpGump::drawTitle(Bitmap16& frame) {
  const std::u16string title = GetCliloc(3010000);
  if (title.empty()) return;
  // The font is a shared setting, so it is put back after drawing.
  const int previousFont = GetUnicodeFont();
  SetUnicodeFont(0);
  const Rect band{0, 20, std::min<int>(kWindowWidth, frame.width), std::min<int>(60, frame.height)};
  DrawUnicodeTextWrapped(frame.pixels.data(), kWindowWidth, frame.width, title.c_str(), 0, 20, HueTextColour(902),
                         band, 1);
  SetUnicodeFont(previousFont);
}

ContextHelpGump::~ContextHelpGump() {
  // Cleared here as well as in onDestroy, whichever comes first, and only while the reference
  // still names this window.
  if (g_contextHelpGump == this) g_contextHelpGump = nullptr;
}

void ContextHelpGump::onDestroy() {
  if (g_contextHelpGump == this) g_contextHelpGump = nullptr;
}

void ContextHelpGump::setText(const std::u16string& text) {
  htmlText = text;
  // The text is kept even when there is no control to show it.
  if (!textControl) return;
  SetHtmlText(textControl, text, kPageTextColour);
  if (HtmlDocument* page = textControl->document()) {
    // The link colour belongs to the document, so it is set after the text has been handed over,
    // and the redraw makes it visible.
    page->linkColour = kPageLinkColour;
    textControl->redraw();
  }
}

void ContextHelpGump::onMouseDown(int x_, int y_) {
  dragging = true;
  pressX = x_;
  pressY = y_;
  bringToFront(0);
}

void ContextHelpGump::onMouseUp(int, int) {
  dragging = false;
  ReleaseCapturedGump(this);
}

void ContextHelpGump::onMouseDrag(int x_, int y_) {
  if (!dragging || !movable) return;
  // The step is measured from the point of the press: pressed at 30 and dragged to 35, the window
  // moves by 5.
  x += x_ - pressX;
  y += y_ - pressY;
  ClampGumpToScreen(this);
}

void ContextHelpGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (!keepOnRightClick) DestroyGump(this);
}

// Enter does the same as the search button, so it opens the search field or, when that is open,
// runs the search.
void ContextHelpGump::onEnter() { onCommand(3); }

void ContextHelpGump::onCommand(int command) {
  std::u16string page;
  switch (command) {
    case 0: HelpGoBack(page); break;
    case 1:
      PushHelpCommand({0, 0, {}});
      ShowCurrentHelpPage(page);
      break;
    // The recent list is rendered directly and gets no history entry.
    case 2: RenderRecentTopics(page); break;
    case 3:
      // Search takes two steps. The first creates the field, switches the other three buttons off
      // and leaves the page unchanged; the second runs the search, removes the field and switches
      // them on again.
      if (searchEntry == nullptr) {
        searchEntry = new UnicodeInputControl(searchX, searchY, 0, 3507, 3507, 0, 80, 1, 902, 1, 0, 0);
        AddGump(searchEntry, this);
        backButton->active = indexButton->active = recentButton->active = false;
        // The new field gets a press and a release as if the player had clicked it.
        searchEntry->onMouseDown(0, 0);
        searchEntry->onMouseUp(0, 0);
        return;
      } else {
        // The text is copied before the field is destroyed. Empty text shows the results of the
        // last search again.
        const std::u16string text = searchEntry->text();
        PushHelpCommand({3, 0, text});
        ShowCurrentHelpPage(page);
        DestroyGump(searchEntry);
        searchEntry = nullptr;
        backButton->active = indexButton->active = recentButton->active = true;
      }
      break;
    default: return;
  }
  setText(page);
}

// The colour argument is ignored, as setText uses the page's own colours.
void SetHtmlText(ContextHelpGump* gump, const std::u16string& text, int) { gump->setText(text); }
// The help request (0x9B): the server answers with its help menu. The text is left empty.
void SendHelpRequest() {
  if (!GameConnectionExists()) return;
  uint8_t message[258] = {};
  BuildHelpRequest(message);
  SendGameMessage(message);
}
void OnHelpLink(int topic, bool force) { ShowHelpTopic(topic, force); }

// Follows a link inside the window: "?RelatedTopics12" lists what is related to topic 12, "?Index"
// shows the index, and "?1203" shows topic 1203. Keywords match in either case and are tried
// before the plain number.
void FollowHelpLink(ContextHelpGump* window, const std::u16string& address) {
  if (window == nullptr) return;
  const auto starts = [&](const char16_t* keyword, int length) {
    return static_cast<int>(address.size()) >= length && CompareWideNoCaseN(address.c_str(), keyword, length) == 0;
  };
  if (starts(u"?RelatedTopics", 14)) {
    PushHelpCommand({2, ParseWideInt(address.c_str() + 14), {}});
  } else if (starts(u"?Index", 6)) {
    PushHelpCommand({0, 0, {}});
  } else {
    const int n = address.size() > 1 ? ParseWideInt(address.c_str() + 1) : 0;
    // An address without a topic number changes neither the history nor the page.
    if (n == 0) return;
    PushHelpCommand({1, n, {}});
  }
  std::u16string page;
  ShowCurrentHelpPage(page);
  window->setText(page);
}

// "?FORCETOPIC1203" opens the help window if necessary, while "?TOPIC1203" without a window just
// makes the menubar button blink. Other addresses are followed only inside an open help window.
// The offsets 11 and 6 are the keyword lengths, so parsing starts at the number.
void FollowHelpAddress(const std::u16string& address) {
  const auto starts = [&](const char16_t* keyword, int length) {
    return CompareWideNoCaseN(address.c_str(), keyword, length) == 0;
  };
  if (starts(u"?FORCETOPIC", 11)) {
    OnHelpLink(ParseWideInt(address.c_str() + 11), true);
  } else if (starts(u"?TOPIC", 6)) {
    OnHelpLink(ParseWideInt(address.c_str() + 6), false);
  } else if (g_contextHelpGump) {
    FollowHelpLink(g_contextHelpGump, address);
  }
}
