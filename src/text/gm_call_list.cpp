/*
 * Lets staff work through help-queue calls: it shows a call as a page, offers a menu of actions
 * and closes or escalates the call. HandleGlobalQueueList parses a call, shows it in
 * g_gmCallListWindow and stores it in g_gmCurrentCall, which the menu actions read later. A choice
 * in GMCallMenu goes to ChooseGMCallMenuItem, which either speaks a command line or passes a
 * category to CloseHelpCall. An id of -16 marks a call that carries its id and type as text and is
 * answered with a different message.
 */
#include "text/gm_call_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/random.h"
#include "base/strings.h"
#include "graphics/system_text.h"
#include "gump/gm_call_list.h"
#include "gump/html_text_control.h"
#include "gump/popup_list.h"
#include "login/login_relay.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/party_messages.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "text/escalate_gump.h"
#include "text/speech.h"
#include "text/speech_messages.h"
#include "world/facets.h"
#include "world/mobile_drawing.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "world/world_grid.h"

HelpQueueCall g_gmCurrentCall;
LiveRef<HtmlTextControl> g_gmCallListWindow;

namespace {

// The customer serial that stands for a customer who is offline; CloseHelpCall treats it like no
// selection.
constexpr uint32_t kOffline = 0xFFFFFFFF;
// The page's words in near black: the control copies its picture with colour 0 left see-through, so
// words in 0 would show whatever the world has behind the window.
constexpr int kPageInk = 1;

// Falls back to the stored serial while there is no player object.
uint32_t PlayerSelf() { return g_player != nullptr ? g_player->serial : g_playerSerial; }

std::string Format(const char* pattern, auto... values) {
  // Longer results are cut at 511 characters, as snprintf never writes past the size it is given.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

void Speak(const std::string& text) {
  const std::string line = text.substr(0, 255);
  SendAsciiSpeechDirect(line.c_str(), line.size(), 0);
}

// Reads within the message: a length byte and that many 8-bit characters (a NUL ends the text).
std::string ShortText(MessageFieldReader& r, size_t keep) {
  const uint8_t n = r.u8();
  std::string text;
  // The span covers all n bytes, so the next field is read from the right place even when a NUL or
  // the keep limit ends the text early: five bytes "Bob", NUL, "x" give "Bob" and still move the
  // cursor by five.
  const uint8_t* bytes = PacketReadSpan(r.message, r.cursor, n);
  if (!bytes) {
    r.complete = false;
    return text;
  }
  for (uint8_t i = 0; i < n && bytes[i] != 0; ++i)
    if (text.size() < keep) text.push_back(static_cast<char>(bytes[i]));
  return text;
}

void ShowCallList(const std::u16string& page) {
  // An open window is reused and just gets the new page, so bounds are set only on creation.
  if (!KZ_IS_VALID(g_gmCallListWindow)) {
    auto* control = new HtmlTextControl(nullptr, 0, 0x2002, 0, 1);
    control->callListMode = 1;
    control->setBounds(g_callListPosition.x, g_callListPosition.y, g_callListSize.x, g_callListSize.y);
    g_gmCallListWindow = control;
  }
  SetHtmlText(g_gmCallListWindow, page, kPageInk);
}

void CloseCallList() {
  if (KZ_IS_VALID(g_gmCallListWindow)) g_gmCallListWindow->destroy();
  g_gmCallListWindow = nullptr;
}

void SendMessageBuffer(std::vector<uint8_t>& m) { SendGameMessage(m.data()); }

// The menu: its items in order, with their ids (separators are left out).
struct MenuItem {
  const char16_t* text;
  int id;
};
// The labels must stay distinct, because GMCallMenu finds the id by comparing the chosen text. An
// id that ChooseGMCallMenuItem does not handle itself needs a pair in CategoryOf, or choosing it
// does nothing.
constexpr MenuItem kMenu[] = {
    {u"Find Player", 20},           {u"Goto Scene", 21},           {u"Transfer", 5},
    {u"Jail", 3},                   {u"See Skills", 46},           {u"Follow", 47},
    {u"Stop Follow", 48},           {u"General Game Play", 23},    {u"Harassment - Verbal", 24},
    {u"Harassment - Physical", 25}, {u"Harassment - Invalid", 26}, {u"AFK Pager", 27},
    {u"Ancillary Service", 28},     {u"Bug Report", 29},           {u"Exploiting", 30},
    {u"Hacked Account", 31},        {u"Hot Issue 1", 32},          {u"Hot Issue 2", 33},
    {u"Illegal Name", 34},          {u"Known Issue", 35},          {u"Lost Item", 36},
    {u"Lost Pet", 37},              {u"Other", 38},                {u"Scam via Exploit", 39},
    {u"Stuck - Invalid", 40},       {u"Stuck - Valid", 41},        {u"Third Party Program Use", 42},
    {u"Unattended Macroing", 43},   {u"Escalate", 45},             {u"Close", 1},
};

// The category each "Done" id closes the call with.
int CategoryOf(int id) {
  static const std::pair<int, int> kCategories[] = {
      {23, 22}, {24, 17}, {25, 18}, {26, 19}, {27, 36}, {28, 28}, {29, 24}, {30, 34}, {31, 32}, {32, 29}, {33, 30},
      {34, 23}, {35, 37}, {36, 27}, {37, 35}, {38, 31}, {39, 33}, {40, 21}, {41, 20}, {42, 26}, {43, 25}, {45, 14}};
  for (const auto& [item, category] : kCategories)
    if (item == id) return category;
  // No category: ChooseGMCallMenuItem ignores the choice.
  return -1;
}

// The in-game form of the call list's menu: a pop-up list of the items over a window of its own.
class GMCallMenu : public PanelGump {
 public:
  GMCallMenu(int x_, int y_) : PanelGump(Unlinked{}) {
    resizeBitmap(220, 240);
    x = x_;
    y = y_;
    AddGump(this, nullptr);
    std::vector<std::u16string> texts;
    for (const MenuItem& item : kMenu) texts.emplace_back(item.text);
    list = new PopupList(this, texts, 0x0421);
    list->x = 0;
    list->y = 0;
  }
  // The window's own bitmap is not drawn, so just the list is seen.
  void draw(const Rect& clip) override {
    drawChildren(clip);
  }
  // Takes the mouse where the list does and nowhere else; the rest of the 220 by 240 window lets
  // it through. The point is shifted into the list's coordinates first.
  bool hitTest(int px, int py) override {
    return KZ_IS_VALID(list) && list->hitTest(px - list->x, py - list->y);
  }
  void onChildEvent(const std::u16string& value, Gump*) override {
    int id = 0;
    for (const MenuItem& item : kMenu)
      if (value == item.text) id = item.id;
    // The id is already in a local, so the menu can go before the action opens or closes other
    // windows.
    destroy();
    if (id != 0) ChooseGMCallMenuItem(id);
  }
  void onRightMouseUp(int, int) override { destroy(); }
  PopupList* list = nullptr;
};

}  // namespace

void HandleGlobalQueueCount(const uint8_t* message) {
  int32_t cursor = 2;  // bytes 1-2 are not read
  uint32_t count = 0;
  if (!PacketReadU32(message, cursor, count)) return;
  std::string text;
  if (count == 0) {
    text = "There are currently 0 calls in the global queue that you can answer.";
  } else if (count == 1) {
    text = "There is currently 1 call in the global queue that you can answer.";
  } else {
    text = Format("There are currently %u calls in the global queue that you can answer.", count);
  }
  ShowSystemMessage(33, 3, text.c_str());
}

// Units that are not needed are left out: 3725 seconds give "1h 2m 5s", 3605 give "1h 5s". The
// seconds are written even when they are 0.
std::string GMCallAge(uint32_t seconds) {
  std::string out;
  if (seconds > 3600) {
    out += Format("%dh ", static_cast<int>(seconds / 3600));
    seconds %= 3600;
  }
  if (seconds > 60) {
    out += Format("%dm ", static_cast<int>(seconds / 60));
    seconds %= 60;
  }
  out += Format("%ds", static_cast<int>(seconds));
  return out;
}

std::u16string GMCallPage(const HelpQueueCall& call) {
  std::string page = Format("Customer: %s %u (%u) %s<BR>", call.customerName.c_str(), call.firstCustomer,
                            call.secondCustomer, call.customerSerial == kOffline ? "Offline" : "");
  // May be null for a facet without a name; the page then shows an empty one.
  const char* facet = GetFacetName(call.facet);
  page += Format("Coords: %s (%u,%u,%d) map %s<BR>", call.shardName.c_str(), call.x, call.y, call.z, facet ? facet : "");
  page += Format("ID: %s<BR>Rank: %u  Volume: %u<BR>", call.callIdText.c_str(), call.rank, call.volume);
  page += "Type: ";
  // Calls with a text id bring their type as words, the others as a code that is looked up here.
  if (call.callId == -16) {
    page += call.typeText + "<BR>";
  } else {
    switch (call.typeCode) {
      case 0: page += "STUCK<BR>"; break;
      case 1: page += "OTHER<BR>"; break;
      case 2: page += "HARASSMENT<BR>"; break;
      case 3: page += "ADVICE<BR>"; break;
      case 4: page += "TRANSFER<BR>"; break;
      case 8: page += "HELPME<BR>"; break;
      default: page += "UNKNOWN<BR>"; break;
    }
  }
  page += "Call Time: " + GMCallAge(call.age) + "<BR>";
  page += "<BR>[" + call.language + "] ";
  // The page so far is 8-bit text and is widened before the call's own UTF-16 text is added, so
  // the customer's characters survive.
  return WidenBytes(page) + call.text;
}

void HandleGlobalQueueList(const uint8_t* message) {
  MessageFieldReader r{message};
  PacketReadSpan(message, r.cursor, 4);  // not read
  HelpQueueCall call;
  call.callId = static_cast<int32_t>(r.u32());
  if (!r.complete) return;
  if (call.callId == -1) {
    ShowSystemMessage(33, 3, "There is nothing in the queue available to you at this time.");
    return;
  }
  call.secondCustomer = r.u32();
  call.firstCustomer = r.u32();
  call.customerSerial = r.u32();
  bool textOnly = false;
  if (call.callId == -16) {
    call.callIdText = ShortText(r, 28);
    // A zero byte means the message carries just a text to show, not a call to work on. The
    // remaining fields are still read, because the text comes after them.
    textOnly = r.u8() == 0;
    call.typeText = ShortText(r, 100);
  } else {
    call.callIdText = std::to_string(call.callId);
  }
  call.customerName = ShortText(r, 255);
  // Read for its two bytes alone, to bring the cursor to the shard name.
  r.u16();
  call.shardName = ShortText(r, 255);
  call.age = r.u32();
  call.facet = r.u16();
  call.x = r.u32();
  call.y = r.u32();
  call.z = static_cast<int32_t>(r.u32());
  call.volume = r.u32();
  call.rank = r.u32();
  call.unused = r.u32();
  call.typeCode = r.u32();
  call.sameShard = static_cast<int8_t>(r.u8());
  for (int i = 0; i < 3; ++i) {
    const uint8_t c = r.u8();
    // Zero bytes are skipped, so a language code shorter than three letters has no NULs in it.
    if (c != 0) call.language.push_back(static_cast<char>(c));
  }
  const uint16_t count = r.u16();
  // The call text: as many characters as the message holds, low byte first.
  for (uint16_t i = 0; i < count && r.has(2); ++i) {
    const uint8_t* pair = PacketReadSpan(message, r.cursor, 2);
    call.text.push_back(static_cast<char16_t>(pair[0] | (pair[1] << 8)));
  }
  // Returns before the page and g_gmCurrentCall are touched, so the call being worked on stays as
  // it was.
  if (call.callId == -16 && textOnly) {
    ShowUnicodeSystemMessage(33, 3, call.text, call.language.c_str());
    return;
  }
  ShowCallList(GMCallPage(call));
  g_gmCurrentCall = call;
  const ConnectionRecord* serviced = g_servicedConnection;
  const std::string currentShard = serviced ? serviced->shardName : std::string();
  // The call belongs to another shard. With a connection to it, a teleport command to a random
  // spot near (6000, 2000) is spoken; otherwise a message names the missing shard. Both ways
  // return before the customer is selected.
  if (call.sameShard == 0 && !EqualsNoCase(call.shardName, currentShard)) {
    SaveConnectionState();
    bool connected = false;
    for (const auto& record : g_connections)
      if (record && EqualsNoCase(record->shardName, call.shardName)) connected = true;
    if (connected) {
      const uint32_t x = 6000 + static_cast<uint32_t>(RandomBelow(15));
      const uint32_t y = 2000 + static_cast<uint32_t>(RandomBelow(15));
      Speak(Format("=tp (%u %u) f", x, y));
    } else {
      ShowSystemMessage(33, 3, Format("You are not connected to %s!", call.shardName.c_str()).c_str());
    }
    return;
  }
  // Remembered until CloseHelpCall, which uses the serial to find the customer once more.
  g_gmCallSelection = call.customerSerial;
  g_currentHelpCall.playerSerial = call.customerSerial;
}

void OpenGMCallMenu(Gump* control, int x, int y) {
  SetCapturedGump(nullptr);
  int ax = x, ay = y;
  if (KZ_IS_VALID(control)) GetGumpAbsolutePosition(control, ax, ay);
  // Just beside the pointer, so that the release of the button that opened it does not close it.
  new GMCallMenu(ax + 2, ay + 2);
}

void ChooseGMCallMenuItem(int id) {
  const HelpQueueCall& call = g_gmCurrentCall;
  const uint32_t self = PlayerSelf();
  switch (id) {
    case 20: Speak(Format("=go #%u", call.customerSerial)); return;
    case 21: {
      const char* facet = GetFacetName(call.facet);
      // The command ends in the first letter of the facet's name in lower case, or a space without
      // a name. The cast matters because tolower is undefined for negative char values.
      const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(facet && *facet ? *facet : ' ')));
      Speak(Format("=tp (%u %u %u) %c", call.x, call.y, static_cast<uint32_t>(call.z), letter));
      return;
    }
    case 5: Speak(Format("=tr #%u", call.customerSerial)); return;
    case 3: Speak(Format("=ip #%u", call.customerSerial)); return;
    case 46: Speak(Format("=ss %u", call.customerSerial)); return;
    // A call without a customer serial follows the player instead.
    case 47: Speak(Format("=fl #%u", call.customerSerial != 0 ? call.customerSerial : self)); return;
    // Following oneself is what ends following another; CloseHelpCall speaks the same line first.
    case 48: Speak(Format("=fl #%u", self)); return;
    case 1: CloseCallList(); return;
    default:
      if (const int category = CategoryOf(id); category >= 0) CloseHelpCall(category);
      return;
  }
}

void CloseHelpCall(int category) {
  const uint32_t self = PlayerSelf();
  Speak(Format("=fl #%u", self));
  // Escalation hands over to EscalateGump, which sends the message and closes the page itself.
  // Nothing is closed here, so cancelling there leaves the call and its page in place.
  if (category == 14) {
    new EscalateGump(14, g_gmCallListWindow);
    return;
  }
  std::vector<uint8_t> m(64, 0);
  BuildTextCommand(m, 0x6B, "vislist 0");
  SendMessageBuffer(m);
  if (g_gmCallSelection != 0 && g_gmCallSelection != kOffline) {
    // The customer's area is marked for redrawing while the serial is still there to find it by;
    // the next line forgets it.
    if (WorldObject* customer = FindObjectBySerial(g_gmCallSelection)) InvalidateObjectRect(customer);
    g_gmCallSelection = 0;
  }
  const std::string number = std::to_string(category);
  // The category goes out as decimal text either way: "Lost Item" has id 36 and category 27, so
  // "27" is sent. Calls with a text id also need that id and the word CLOSE.
  if (g_gmCurrentCall.callId == -16) {
    std::vector<uint8_t> command(512, 0);
    BuildHelpQueueCommand(command, g_gmCurrentCall.callIdText.c_str(), "CLOSE", WidenBytes(number), u"No Details");
    SendMessageBuffer(command);
  } else {
    std::vector<uint8_t> command(64, 0);
    BuildTextCommand(command, 0xDB, number.c_str());
    SendMessageBuffer(command);
  }
  CloseCallList();
}
