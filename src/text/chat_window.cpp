/*
 * Builds the chat window and its prompt dialog and turns clicks, keys and menu choices into chat
 * commands. Menu and user-list choices arrive in onChildEvent, which fills the entry line or opens
 * a prompt; entered text comes to onTextEntered and leaves through SendChatCommand. The window
 * holds the keyboard focus itself and passes keys on to its entry line, and the dialog does the
 * same with its focused input. Positions follow from the window size and two split distances, so a
 * change of either must run layoutFrame and layoutChildren. A dialog reports its result from
 * onDestroy.
 */
#include "text/chat_window.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_hooks.h"
#include "gump/gump_layer.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "gump/popup_list.h"
#include "gump/text_log.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/chat_messages.h"
#include "text/chat_texts.h"
#include "text/translation.h"

LiveRef<ChatWindow> g_chatWindow;

namespace {

constexpr int kChatBarArt = 2642;
// Replaces the normal bar picture once a private line arrives while the window is minimized.
constexpr int kPrivateBarArt = 2643;
// Text numbers of the ten command-menu items: labels and command words, in menu order.
constexpr int kCommandLabels[10] = {3, 4, 5, 6, 7, 9, 10, 11, 12, 14};
// Must stay parallel to kCommandLabels, since one index reads both. These are numbers
// ParseTypedChatLine also knows: text 68, the first item, is sent as letter 'e'.
constexpr int kCommandWords[10] = {68, 71, 84, 83, 80, 72, 73, 75, 76, 85};

bool EndsWith(const std::u16string& text, char16_t c) { return !text.empty() && text.back() == c; }

std::vector<std::u16string> DisplayTexts(const std::vector<std::pair<std::u16string, std::u16string>>& list) {
  std::vector<std::u16string> out;
  for (const auto& entry : list) out.push_back(entry.first);
  return out;
}

}  // namespace

// ---- ChatWindow ---------------------------------------------------------------------------------

ChatWindow::ChatWindow(int x_, int y_, int w, int h, const std::u16string& name) : MinimizingWindow(Unlinked{}) {
  // There is one chat window at a time: the old one is destroyed before the new one takes over
  // g_chatWindow.
  if (KZ_IS_VALID(g_chatWindow)) g_chatWindow->destroy();
  g_chatWindow = this;
  chatName = name;
  x = normalX = minimizedX = x_;
  y = normalY = minimizedY = y_;
  const GumpSize bar = GumpArtSize(kChatBarArt);
  minimizedWidth = bar.w;
  minimizedHeight = bar.h;
  // Layer 1 holds the minimized bar and has to exist before drawBar is called; layer 0 belongs to
  // the open window. The sizes are at least 1 even if the art has no extent.
  layers.resize(2);
  layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(bar.w, 1)),
                                                static_cast<uint16_t>(std::max(bar.h, 1)));
  drawBar(kChatBarArt);
  width = std::max(w, 1);
  height = std::max(h, 1);
  // One pixel is enough, because the open window is painted entirely by its children in draw.
  layers[0].bitmap = std::make_unique<Bitmap16>(1, 1);

  for (FrameStrip*& strip : strips) strip = new FrameStrip(this);
  conferenceTitle = new TextLogControl(this, 0, 0, 1, 0, g_optChatColorConferenceMenuBackground);
  commandTitle = new TextLogControl(this, 0, 0, 1, 1, g_optChatColorCommandMenuBackground);
  log = new TextLogControl(this, 1, 0, 256, 2, g_optChatColorTextBackground);
  entryLine = new TextLogControl(this, 1, 0, 12, 3, g_optChatColorInputBackground);
  userList = new TextLogControl(this, 0, 1, 3000, 4, g_optChatColorUserListBackground);
  logBar = new ScrollBarControl(this);
  userBar = new ScrollBarControl(this);
  minimizeButton = AddPushButton(this, 2710, 2711, [](Gump& window) { MinimizeGump(&window); });
  closeButton = AddPushButton(this, 2708, 2709, [](Gump& window) { window.destroy(); });
  conferenceButton = AddPushButton(this, 252, 253, [](Gump& window) { window.onCommand(0); });
  commandButton = AddPushButton(this, 252, 253, [](Gump& window) { window.onCommand(1); });
  windowGrip = AddPushButton(this, 2703, 2703, [](Gump& window) { OpenResizeGumpFree(window); });
  // The split grip moves the point where the log meets the user list and the entry line: its outline
  // starts at the present split.
  splitGrip = AddPushButton(this, 2703, 2703, [](Gump& window) {
    auto& chat = static_cast<ChatWindow&>(window);
    // With a width of 640 and a listColumnWidth of 200, the outline starts at x = 640 - 200 - 5 =
    // 435.
    OpenResizeGumpChatPane(chat, chat.width - chat.listColumnWidth - 5, chat.height - chat.lowerHeight - 4);
  });

  // Entry 0 is the item for creating a conference and has no command text. addConference and
  // removeConference search from index 1, so it stays in place.
  conferences.emplace_back(GetChatString(0), std::u16string());
  buildCommandMenu();
  // Both layout steps use the strips and child controls without checking them, so they can run
  // only after all of these were created.
  layoutFrame();
  layoutChildren();
  conferenceTitle->addLine(GetChatString(1), g_optChatColorMenuOption, 0, -1, -1, nullptr);
  commandTitle->addLine(GetChatString(2), g_optChatColorMenuOption, 0, -1, -1, nullptr);
  log->addLine(GetChatString(94), g_optChatColorSystemMessage, g_optChatColorSystemMessage, -1, -1, nullptr);
  entryLine->addLine(u"", g_optChatColorInput, 0, -1, -1, nullptr);
  entryLine->caret = 0;
  AddGump(this, nullptr);
}

void ChatWindow::drawBar(int art) {
  if (layers.size() < 2 || !layers[1].bitmap) return;
  Bitmap16& bar = *layers[1].bitmap;
  // The transparent copy leaves some pixels untouched, so without clearing, the previous bar
  // picture could show through the new one.
  std::fill(bar.pixels.begin(), bar.pixels.end(), 0);
  DrawGump(CopySpanTransparent, art, 0, 0, bar.pixels.data(), bar.width, bar.height);
}

// The limit applies to the result, not to the stored distance: at width 640 a listColumnWidth of
// 630 gives 34 instead of 10, and the full distance counts again once the window is wider.
int ChatWindow::columnBoundary() const { return std::max(width - listColumnWidth, 34); }
int ChatWindow::rowBoundary() const { return std::max(height - lowerHeight, 90); }

void ChatWindow::buildCommandMenu() {
  commands.clear();
  for (int i = 0; i < 10; ++i) commands.emplace_back(GetChatString(kCommandLabels[i]), GetChatString(kCommandWords[i]));
}

void ChatWindow::layoutFrame() {
  const GumpSize hs = GumpArtSize(2700), vs = GumpArtSize(2701), b = GumpArtSize(252), grip = GumpArtSize(2703);
  // H is the thickness of the horizontal strips and V that of the vertical ones; L and T are the
  // left edge of the column boundary and the top edge of the row boundary.
  const int H = hs.h, V = vs.w, L = columnBoundary(), T = rowBoundary();
  const int titleBottom = H + b.h;
  strips[0]->setArt(0, 2700, 0, 0, width);                        // top
  strips[1]->setArt(0, 2700, 0, height - H, width);               // bottom
  strips[2]->setArt(1, 2701, 0, H, height - 2 * H);               // left
  // The side strips start below the top strip and end above the bottom one, hence the height less
  // two thicknesses.
  strips[3]->setArt(1, 2701, width - V, H, height - 2 * H);       // right
  // The column boundary runs from the top edge, as the side edges do: begun below the title row it
  // left a hole between the two menus where a click went to the world behind the window.
  strips[4]->setArt(1, 2701, L, H, height - 2 * H);
  strips[5]->setArt(0, 2700, 0, titleBottom, width);              // under the title row
  strips[6]->setArt(0, 2700, V, T, L - V);                        // across the left column
  strips[7]->setArt(1, 256, V + b.w, H, b.h);                     // beside the conference menu button
  strips[8]->setArt(1, 256, L + V + b.w, H, b.h);                 // beside the command menu button
  (void)grip;
}

void ChatWindow::layoutChildren() {
  const GumpSize hs = GumpArtSize(2700), vs = GumpArtSize(2701), b = GumpArtSize(252), closeArt = GumpArtSize(2708),
                 minArt = GumpArtSize(2710), grip = GumpArtSize(2703), strip256 = GumpArtSize(256);
  const int H = hs.h, V = vs.w, L = columnBoundary(), T = rowBoundary();
  // One strip thickness more than the value of the same name in layoutFrame: with H = 5 and a
  // button height of 20 the strip lies at 25 and the contents start at 30.
  const int titleBottom = H + b.h + H;  // below the strip under the title row
  closeButton->x = width - V - closeArt.w;
  closeButton->y = H;
  // Placed from the close button's x, so that button must be positioned first; the command title
  // below in turn ends where this button begins.
  minimizeButton->x = closeButton->x - minArt.w;
  minimizeButton->y = H;
  conferenceButton->x = V;
  conferenceButton->y = H;
  commandButton->x = L + V;
  commandButton->y = H;
  const int firstTitleX = V + b.w + strip256.w;
  conferenceTitle->setGeometry(firstTitleX, H, std::max(L - firstTitleX, 1), b.h);
  const int secondTitleX = L + V + b.w + strip256.w;
  commandTitle->setGeometry(secondTitleX, H, std::max(minimizeButton->x - secondTitleX, 1), b.h);
  logBar->setGeometry(V, titleBottom, std::max(T - titleBottom, 1));
  // The limits of 1 keep width and height positive when the window is too small for its parts.
  log->setGeometry(V + b.w, titleBottom, std::max(L - V - b.w, 1), std::max(T - titleBottom, 1));
  entryLine->setGeometry(V, T + H, std::max(L - V, 1), std::max(height - H - (T + H), 1));
  userBar->setGeometry(L + V, titleBottom, std::max(height - H - titleBottom, 1));
  userList->setGeometry(L + V + b.w, titleBottom, std::max(width - V - (L + V + b.w), 1),
                        std::max(height - H - titleBottom, 1));
  windowGrip->x = width - V - grip.w;
  windowGrip->y = height - H - grip.h;
  splitGrip->x = L - grip.w;
  splitGrip->y = T - grip.h;
  // An open command menu has to follow the column boundary; the conference menu stays at x = 0 and
  // needs no move.
  if (KZ_IS_VALID(commandPopup)) commandPopup->x = L;
}

void ChatWindow::addLogLine(const std::u16string& text, int textColour, int nameColour) {
  if (KZ_IS_VALID(log)) log->addLine(text, textColour, nameColour, -1, -1, nullptr);
}

// The status only selects the colour pair. A range of -1, -1 marks no part of the line as a name.
void ChatWindow::addMessage(const std::u16string& text, int status, int nameFirst, int nameLast,
                            const char* language) {
  const ChatColourPair pair = ChatStatusColours(status);
  if (KZ_IS_VALID(log)) log->addLine(text, pair.text, pair.name, nameFirst, nameLast, language);
}

void ChatWindow::addConference(const std::u16string& name, bool password) {
  for (size_t i = 1; i < conferences.size(); ++i) {
    if (conferences[i].first != name) continue;
    std::u16string& command = conferences[i].second;
    // A conference already listed is not added twice; only the last character of its command
    // changes with the password flag.
    if (!command.empty()) command.back() = password ? u' ' : u'$';
    return;
  }
  // For a conference named Hall without a password the command is text 65 followed by "Hall" in
  // quotes and a "$". Text 65 is the word that ParseTypedChatLine turns into letter 'b'.
  conferences.emplace_back(name, GetChatString(65) + u"\"" + name + u"\"" + (password ? u" " : u"$"));
}

void ChatWindow::removeConference(const std::u16string& name) {
  for (size_t i = 1; i < conferences.size(); ++i) {
    if (conferences[i].first == name) {
      conferences.erase(conferences.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void ChatWindow::notePrivateLine() {
  // The mark is for a minimized window only, and the flag spares redrawing the bar for each
  // further private line. onMouseUp takes the mark off again.
  if (!minimized || privateLineMarked) return;
  privateLineMarked = true;
  drawBar(kPrivateBarArt);
}

void ChatWindow::focusEntryLine() {
  // The focus goes to the window, not to the entry line; onKey and onFocusLost forward to the
  // line. The caret is put behind the last character.
  SetKeyboardFocus(this);
  if (KZ_IS_VALID(entryLine)) entryLine->caret = static_cast<int>(entryLine->lastLineText().size());
}

void ChatWindow::togglePopup(int which) {
  // A reference to the member itself, so that the assignments below change conferencePopup or
  // commandPopup and not a copy.
  PopupList*& popup = which == 0 ? conferencePopup : commandPopup;
  PopupList* other = which == 0 ? commandPopup : conferencePopup;
  // Choosing a menu that is already open closes it; opening one closes the other, so the two are
  // not shown together.
  if (KZ_IS_VALID(popup)) {
    popup->destroy();
    popup = nullptr;
    return;
  }
  if (KZ_IS_VALID(other)) other->destroy();
  const GumpSize hs = GumpArtSize(2700), b = GumpArtSize(252);
  const auto& list = which == 0 ? conferences : commands;
  const int background = which == 0 ? g_optChatColorConferenceMenuBackground : g_optChatColorCommandMenuBackground;
  popup = new PopupList(this, DisplayTexts(list), background);
  popup->x = which == 0 ? 0 : columnBoundary();
  popup->y = hs.h + b.h;
}

void ChatWindow::forgetChild(Gump* child) {
  // Drops the pointer to a popup that goes away, so that togglePopup and resize do not use it
  // afterwards.
  if (child == conferencePopup) conferencePopup = nullptr;
  if (child == commandPopup) commandPopup = nullptr;
}

void ChatWindow::onCommand(int code) {
  if (code == 0 || code == 1) togglePopup(code);
}

void ChatWindow::onChildEvent(const std::u16string& value, Gump* child) {
  if (child != nullptr && child == conferencePopup) {
    // The popup reports the chosen text and not its position, so the entry is searched by its
    // label. This is done before the popup is destroyed, and value is not read after that.
    size_t index = 0;
    while (index < conferences.size() && conferences[index].first != value) ++index;
    conferencePopup->destroy();
    conferencePopup = nullptr;
    if (index == 0) {
      // A local string is enough for the label, because the dialog reads the pointer only while it
      // is being constructed.
      const std::u16string password = GetChatString(20);
      new ChatPromptDialog(this, -1, GetChatString(18), GetChatString(19), &password);
      return;
    }
    focusEntryLine();
    // If the name was not found, index equals the list's size and the entry line keeps its text.
    if (index < conferences.size() && KZ_IS_VALID(entryLine)) entryLine->setLastLineText(conferences[index].second);
  } else if (child != nullptr && child == commandPopup) {
    size_t index = 0;
    while (index < commands.size() && commands[index].first != value) ++index;
    commandPopup->destroy();
    commandPopup = nullptr;
    if (index >= commands.size()) return;
    const std::u16string& word = commands[index].second;
    // A word ending in "$" goes to the entry line as it is; the others first ask for an argument
    // in a dialog.
    if (EndsWith(word, u'$')) {
      focusEntryLine();
      if (KZ_IS_VALID(entryLine)) entryLine->setLastLineText(word);
    } else {
      // Prompt titles start at text 96 and exist only for items without a closing "$". If item 1
      // ends in "$" and items 0 and 2 do not, item 2 has one such item before it and gets text 97.
      int earlier = 0;
      for (size_t i = 0; i < index; ++i) earlier += EndsWith(commands[i].second, u'$') ? 0 : 1;
      // The index travels in the dialog's value as 2 * index + 1, so item 3 becomes 7. These
      // values are positive and cannot be mistaken for -1, the conference prompt.
      new ChatPromptDialog(this, static_cast<int>(2 * index + 1), GetChatString(96 + earlier), u"", nullptr);
      // Returns without focusing the entry line, as the new dialog has just taken the keyboard
      // focus.
      return;
    }
  } else if (child != nullptr && child == userList) {
    if (!KZ_IS_VALID(entryLine)) return;
    focusEntryLine();
    // On an empty line a chosen user starts the command of text 68, the first menu item's word;
    // otherwise only the name is added to what was typed.
    if (entryLine->lastLineText().empty()) {
      entryLine->appendToLastLine(GetChatString(68) + value + u" ");
    } else {
      entryLine->appendToLastLine(value);
    }
  } else {
    return;
  }
  if (KZ_IS_VALID(this)) focusEntryLine();
}

void ChatWindow::onPromptConfirmed(Gump* dialog, const std::u16string* first, const std::u16string* second) {
  auto* prompt = static_cast<ChatPromptDialog*>(dialog);
  const std::u16string one = first ? *first : std::u16string();
  if (prompt->value == -1) {
    std::u16string argument = one;
    // The password follows the name in braces: "Hall" and "abc" are sent as "Hall{abc}". An empty
    // password adds nothing.
    if (second && !second->empty()) argument += u"{" + *second + u"}";
    SendChatCommand(u'c', argument);
    return;
  }
  // Undoes the coding from onChildEvent: 7 gives (7 - 1) / 2 = 3. The value -1 has to be dealt
  // with before this.
  const size_t index = static_cast<size_t>((prompt->value - 1) / 2);
  if (index >= commands.size() || !KZ_IS_VALID(entryLine)) return;
  focusEntryLine();
  entryLine->setLastLineText(commands[index].second);
  entryLine->appendToLastLine(one);
  // The value 1 stands for menu item 0, the only one whose argument is closed with a blank.
  entryLine->appendToLastLine(prompt->value == 1 ? u" " : u"$");
  if (KZ_IS_VALID(this)) focusEntryLine();
}

int ChatWindow::onTextEntered(const std::u16string& text, Gump* source) {
  ChatTypedCommand command;
  // Only the entry line is searched for command words. Text from another source keeps the default
  // letter 'a' and is sent whole.
  if (source == entryLine) {
    command = ParseTypedChatLine(text);
  } else {
    command.argument = text;
  }
  SendChatCommand(command.letter, command.argument);
  return 1;
}

void ChatWindow::onScrollExtent(int position, int range, int source) {
  // The sources 2 and 4 are the numbers that log and userList were constructed with.
  if (source == 2 && KZ_IS_VALID(logBar)) logBar->setThumbPosition(position, range);
  if (source == 4 && KZ_IS_VALID(userBar)) userBar->setThumbPosition(position, range);
}

void ChatWindow::onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) {
  if (bar == logBar && KZ_IS_VALID(log)) log->scrollProportional(offset, trackLength);
  if (bar == userBar && KZ_IS_VALID(userList)) userList->scrollProportional(offset, trackLength);
}

void ChatWindow::onScrollBarStep(int command, ScrollBarControl* bar) {
  if (bar == logBar && KZ_IS_VALID(log)) log->scrollByLine(command);
  if (bar == userBar && KZ_IS_VALID(userList)) userList->scrollByLine(command);
}

void ChatWindow::onFocusLost() {
  if (KZ_IS_VALID(entryLine)) entryLine->onFocusLost();
}

void ChatWindow::onKey(int key) {
  if (KZ_IS_VALID(entryLine)) entryLine->onKey(key);
}

void ChatWindow::resize(int w, int h, int split) {
  if (split) {
    // For a split, w and h are the new split point and are kept as distances from the right and
    // bottom edges. A point at 400 in a width of 640 stores 240, so at a width of 800 the boundary
    // moves to 560.
    listColumnWidth = std::max(width - w, 0);
    lowerHeight = std::max(height - h, 0);
  } else {
    width = std::max(w, 1);
    height = std::max(h, 1);
  }
  layoutFrame();
  layoutChildren();
  // The popups come last, after layoutChildren has moved the command popup to the new boundary.
  if (KZ_IS_VALID(conferencePopup)) conferencePopup->relayout();
  if (KZ_IS_VALID(commandPopup)) commandPopup->relayout();
}

void ChatWindow::draw(const Rect& clip) {
  if (!active || !KZ_IS_VALID(this)) return;
  if (minimized) {
    Bitmap16* bar = layers.size() > 1 ? layers[1].bitmap.get() : nullptr;
    if (!bar || !g_gumpLayerTarget.base) return;
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(this, ax, ay);
    const Rect screen{ax, ay, ax + bar->width, ay + bar->height};
    if (!RectsIntersect(screen, clip)) return;
    // Only the part of the bar inside the clip rectangle is copied, while ax and ay still give the
    // place of its whole picture.
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(CopySpanTransparent, bar->pixels.data(), overlap, bar->width, bar->height, ax, ay, g_gumpLayerTarget);
    return;
  }
  drawChildren(clip);
}

void ChatWindow::onMouseUp(int px, int py) {
  pressed = 0;
  if (minimized) {
    if (releaseOnBar()) {
      // Using the bar counts as having seen the private line: the flag is cleared and the normal
      // picture drawn, so the next one can mark it again.
      privateLineMarked = false;
      drawBar(kChatBarArt);
    }
    return;
  }
  const GumpSize b = GumpArtSize(252);
  // The first part of each title also opens its menu: with a button 30 wide, the title's leftmost
  // 20 pixels do.
  const int hot = b.w - 10;
  bool menu = false;
  for (int which = 0; which < 2 && !menu; ++which) {
    const TextLogControl* title = which == 0 ? conferenceTitle : commandTitle;
    if (!KZ_IS_VALID(title)) continue;
    if (px >= title->x && px < title->x + hot && py >= title->y && py < title->y + b.h) {
      menu = true;
      onCommand(which);
    }
  }
  if (!menu && KZ_IS_VALID(this)) focusEntryLine();
  if (!menu && KZ_IS_VALID(log) && IsTranslationManual()) requestLineTranslation();
  SetCapturedGump(nullptr);
}

// The log line under the pointer, when it is in another language, goes to the translation server;
// its answer (or, without one, the line as it was) is added to the log while this window is open.
void ChatWindow::requestLineTranslation() {
  const TextLogEntry* entry = log->entryUnderCursor(nullptr);
  if (entry == nullptr || !NeedsTranslation(entry->language.c_str())) return;
  // The colours are copied now, because the answer comes later and the log entry may no longer
  // exist by then.
  const int colour = entry->colour, nameColour = entry->highlightColour;
  ChatWindow* window = this;
  RequestTranslation(
      nullptr, entry->text.c_str(),
      [window, colour, nameColour](void*, uint32_t, const std::u16string&, const std::u16string& text) {
        if (window == g_chatWindow && KZ_IS_VALID(window)) window->addLogLine(text, colour, nameColour);
      },
      this, 0);
}

void ChatWindow::onDestroy() {
  // Tells the server that the chat is closed, but only while the player is in the world.
  if (g_inWorld) SendChatCommand(u'X', u"");
  conferences.clear();
  commands.clear();
  // Cleared only if it still names this window, so that a newer window registered there is kept.
  if (g_chatWindow == this) g_chatWindow = nullptr;
}

// ---- ChatPromptDialog -----------------------------------------------------------------------------

ChatPromptDialog::ChatPromptDialog(Gump* parent_, int value_, const std::u16string& title,
                                   const std::u16string& firstLabel, const std::u16string* secondLabel)
    : PanelGump(Unlinked{}), value(value_), owner(parent_) {
  const GumpSize hs = GumpArtSize(2700), vs = GumpArtSize(2701), ok = GumpArtSize(2714), cancel = GumpArtSize(2708);
  const int H = hs.h, V = vs.w;
  constexpr int kWidth = 200, kRow = 18, kTitle = 18;
  // Title, one input row and buttons, with four strip thicknesses around them: with H = 5 and an
  // OK button 20 high this is 18 + 20 + 20 + 18 = 76, and a second row makes it 99.
  int h = kTitle + ok.h + 4 * H + 18;
  if (secondLabel) h += H + 18;
  resizeBitmap(kWidth, h);
  if (KZ_IS_VALID(owner)) {
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(owner, ax, ay);
    x = ax + owner->width / 2 - kWidth / 2;
    y = ay + owner->height / 2 - h / 2;
  } else {
    // Without an owner the dialog is centred on the point 320, 240, the middle of a 640 x 480
    // area.
    x = 320 - kWidth / 2;
    y = 240 - h / 2;
  }
  auto strip = [&](int vertical, int art, int sx, int sy, int length) {
    auto* s = new FrameStrip(this);
    s->setArt(vertical, art, sx, sy, length);
  };
  strip(0, 2700, 0, 0, kWidth);
  strip(0, 2700, 0, h - H, kWidth);
  strip(1, 2701, 0, H, h - 2 * H);
  strip(1, 2701, kWidth - V, H, h - 2 * H);
  titleLog = new TextLogControl(this, 0, 0, 1, 0, g_optChatColorDialogBackground);
  titleLog->setGeometry(V, H, kWidth - 2 * V, kTitle);
  titleLog->addLine(title, g_optChatColorMenuOption, 0, -1, -1, nullptr);
  int rowY = H + kTitle + H;
  strip(0, 2700, V, rowY - H, kWidth - 2 * V);
  // Adds a label and its input at rowY, then moves rowY on by one row and one strip, so calls must
  // follow the order from top to bottom. With H = 5 the rows start at 28 and 51.
  auto row = [&](const std::u16string& label, int number) {
    auto* labelLog = new TextLogControl(this, 0, 0, 1, 10 + number, g_optChatColorDialogBackground);
    int labelWidth = 0;
    labelLog->addLine(label, g_optChatColorMenuOption, 0, -1, -1, nullptr);
    // Measured only after the label was added, as the width comes from the log's last line; the
    // input gets the rest of the row.
    labelWidth = label.empty() ? 1 : labelLog->lastLineWidth();
    labelLog->setGeometry(V, rowY, std::max(labelWidth, 1), kRow);
    auto* input = new TextLogControl(this, 0, 0, 1, 20 + number, g_optChatColorInputBackground);
    input->setGeometry(V + labelWidth, rowY, std::max(kWidth - 2 * V - labelWidth, 1), kRow);
    input->addLine(u"", g_optChatColorInput, 0, -1, -1, nullptr);
    rowY += kRow + H;
    strip(0, 2700, V, rowY - H, kWidth - 2 * V);
    return input;
  };
  firstInput = row(firstLabel, 0);
  if (secondLabel) secondInput = row(*secondLabel, 1);
  cancelButton = AddPushButton(this, 2708, 2709, [](Gump& dialog) { dialog.onCommand(0); });
  cancelButton->x = kWidth - V - cancel.w;
  // Uses the height of the OK button, so that both buttons have the same top edge.
  cancelButton->y = h - H - ok.h;
  okButton = AddPushButton(this, 2714, 2715, [](Gump& dialog) { dialog.onCommand(1); });
  okButton->x = cancelButton->x - ok.w - 2;
  okButton->y = h - H - ok.h;
  AddGump(this, nullptr);
  focusedInput = firstInput;
  firstInput->caret = 0;
  SetKeyboardFocus(this);
}

void ChatPromptDialog::onMouseDown(int px, int py) {
  bringToFront(1);
  pressX = px;
  pressY = py;
  // A press on the second row moves the keyboard there.
  if (KZ_IS_VALID(secondInput) && py >= secondInput->y && py < secondInput->y + secondInput->height) {
    // The input that loses the keyboard gets caret -1 before focusedInput changes. A press outside
    // both rows keeps the present input.
    if (KZ_IS_VALID(focusedInput)) focusedInput->caret = -1;
    focusedInput = secondInput;
  } else if (KZ_IS_VALID(firstInput) && py >= firstInput->y && py < firstInput->y + firstInput->height) {
    if (KZ_IS_VALID(focusedInput)) focusedInput->caret = -1;
    focusedInput = firstInput;
  }
  if (KZ_IS_VALID(focusedInput)) focusedInput->caret = static_cast<int>(focusedInput->lastLineText().size());
  SetKeyboardFocus(this);
}

void ChatPromptDialog::onMouseUp(int, int) { SetCapturedGump(nullptr); }

void ChatPromptDialog::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

void ChatPromptDialog::onKey(int key) {
  if (KZ_IS_VALID(focusedInput)) focusedInput->onKey(key);
}

void ChatPromptDialog::onCommand(int code) {
  // Only OK clears the flag here; any other code closes the dialog with cancelled as it was.
  if (code == 1) cancelled = false;
  destroy();
}

int ChatPromptDialog::onTextEntered(const std::u16string&, Gump*) {
  // Entering text in an input confirms the dialog just as the OK button does.
  cancelled = false;
  destroy();
  return 0;
}

void ChatPromptDialog::onFocusLost() {
  if (KZ_IS_VALID(focusedInput)) focusedInput->onFocusLost();
}

void ChatPromptDialog::onDestroy() {
  // The result is delivered here and not in the button handlers, so every way of closing passes
  // through one place. The texts are copied before the owner is called.
  const std::u16string first = KZ_IS_VALID(firstInput) ? firstInput->lastLineText() : std::u16string();
  const std::u16string second = KZ_IS_VALID(secondInput) ? secondInput->lastLineText() : std::u16string();
  if (KZ_IS_VALID(owner)) {
    auto* panel = owner->isPanelGump() ? static_cast<PanelGump*>(owner) : nullptr;
    if (!panel) return;
    if (cancelled) {
      panel->onPromptCancelled(this);
    } else {
      // A missing second input is passed as null, which tells the owner that there was no such
      // row, as opposed to an empty text.
      panel->onPromptConfirmed(this, &first, KZ_IS_VALID(secondInput) ? &second : nullptr);
    }
    return;
  }
  // This is the dialog that asks for a chat name: it has no owner to report to, so a confirmed
  // name goes straight to the server.
  if (!cancelled && !owner) SendChatOpen(first);
}
