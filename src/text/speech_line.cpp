/*
 * Runs the line on which the player types. Characters arrive in handleChar, which edits the text
 * or changes the mode, and refresh redraws both through a SpeechLineGump. Enter stores the line in
 * the history and routes it: a pending prompt takes it first, then the mode decides between
 * console command, party command and speech. Key presses come separately through handleKeyDown,
 * which walks or recalls history and tells handleChar, by a shared flag, to drop the next
 * character. The line has to be created and enabled before anything is shown.
 */
#include "text/speech_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_manager.h"
#include "l10n/language.h"
#include "login/login_relay.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/party_messages.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "text/outline_glyphs.h"
#include "text/speech_messages.h"
#include "text/speech_throttle.h"
#include "windows/party.h"
#include "world/movement.h"
#include "world/world_objects.h"

// Owned here: CreateSpeechLine makes it and DestroySpeechLine frees it, so it is null outside that
// span.
SpeechLine* g_speechLine = nullptr;
bool g_speechLineEnabled = false;
// Set by Ctrl+Q and Ctrl+W and cleared by the next character that handleChar accepts.
bool g_speechLineSwallowChar = false;
// The history slot the next entered line goes to. It may equal kHistorySize after a write; enter
// wraps it to 0 before using it.
size_t g_speechHistoryWrite = 0;
PendingPrompt g_pendingPrompt;

namespace {

// The mode is also the speech type handed to speak, except for party and console, which enter
// handles by themselves.
constexpr int kRegular = 0, kBroadcast = 1, kEmote = 2, kConsole = 5, kWhisper = 8, kYell = 9, kParty = 11,
              kGuild = 13, kAlliance = 14, kGmChannel = 15;
constexpr int kConsoleBody = 987;
constexpr int kLineFont = 3;
constexpr int kPartyHue = 1153, kGmHue = 34, kConsoleHue = 995;
constexpr int kUnicodeColour = 30;
// Must differ from 0, which OutlineGlyphs takes for an empty pixel.
constexpr uint16_t kOutlineKey = 1;
constexpr int kScreenBottomGap = 25;
constexpr uint8_t kTextCommandNext = 218;

// Characters at or above the limit are dropped, not replaced: with limit 0x80 "café" becomes
// "caf". Callers pass 0x100 for 8-bit text and 0x80 for plain ASCII.
std::string NarrowBelow(const std::u16string& text, char16_t below) {
  std::string out;
  for (char16_t c : text)
    if (c < below) out += static_cast<char>(c);
  return out;
}
// The line takes keys while the character is in the world and no waiting box runs.
bool TakesKeys() {
  if (!g_speechLineEnabled) return false;
  // One waiting gump anywhere in the list is enough to block typing.
  for (const Gump* g = g_gumpListHead; g && KZ_IS_VALID(g); g = g->next)
    if (g->isWaitingGump()) return false;
  return true;
}

bool ConsoleBody() { return g_player && g_player->graphic == kConsoleBody; }

// The mode a character typed first on an empty line chooses by itself, or -1.
int SingleCharacterMode(char16_t c) {
  // Answers -1 when the character is to be typed as text. The callers test for >= 0 because
  // kRegular is 0 and a valid choice in PrefixMode.
  switch (c) {
    case u'/': return kParty;
    case u'\\': return g_optIgnoreGuildChat ? -1 : kGuild;
    case u'|': return g_optIgnoreAllianceChat ? -1 : kAlliance;
    case u'[': return g_gmChannel ? kGmChannel : -1;
    case u'.':
    case u'=': return ConsoleBody() ? kConsole : -1;
    default: return -1;
  }
}

// The mode a character followed by a space chooses, or -1.
int PrefixMode(char16_t c) {
  // These characters stand as text until the space arrives, so "!" alone can still be said. The
  // apostrophe leads back from a lasting mode such as guild to regular speech.
  switch (c) {
    case u'!': return kYell;
    case u'\'': return kRegular;
    case u':': return kEmote;
    case u';': return kWhisper;
    case u'\\': return kGuild;
    case u'|': return kAlliance;
    case u'[': return g_gmChannel ? kGmChannel : -1;
    default: return -1;
  }
}

// How a mode looks on the line. The prefix is only drawn; it never becomes part of the text that
// is sent.
struct Shown {
  const char* prefix;
  int hue;
  int font;
};

Shown ShownFor(int mode) {
  switch (mode) {
    case kGuild: return {"Guild: ", g_optGuildChatColor, g_speechFont};
    case kAlliance: return {"Alliance: ", g_optAllianceChatColor, g_speechFont};
    case kGmChannel: return {"GM: ", kGmHue, g_speechFont};
    case kParty: return {"Party: ", kPartyHue, g_speechFont};
    case kEmote: return {"Emote: ", g_emoteHue, g_emoteFont};
    case kWhisper: return {"Whisper: ", g_speechHue, g_speechFont};
    case kYell: return {"Yell: ", g_speechHue, g_speechFont};
    case kConsole: return {"C: ", kConsoleHue, g_speechFont};
    case kBroadcast: return {"Broadcast: ", kConsoleHue, g_speechFont};
    // Regular speech and any mode without a case of its own show no prefix.
    default: return {"", g_speechHue, g_speechFont};
  }
}

// True only with a player present, so code that has seen true may use g_player without a test.
bool PlayerInParty() { return g_player && g_partyList.isMember(g_player->serial); }

// The party place (1 to 10) a party line starting with t or T and a number names, with the
// number's digit count; 0 when the line names none.
int TellPlace(const std::u16string& text, size_t& digits) {
  digits = 0;
  if (text.size() < 2 || (text[0] != u't' && text[0] != u'T') || text[1] < u'1' || text[1] > u'9') return 0;
  // Ten is tested before the single digits: "t10" gives place 10 with 2 digits, while "t12" gives
  // place 1 with 1 digit and leaves "2" to the message.
  if (text[1] == u'1' && text.size() > 2 && text[2] == u'0') {
    digits = 2;
    return 10;
  }
  digits = 1;
  return text[1] - u'0';
}

void NoteToSelf(const std::string& text) {
  char line[300];
  // A long note is cut to fit: the 14 characters of the prefix and the closing 0 leave 285 for the
  // text.
  std::snprintf(line, sizeof line, "Note to self: %s", text.c_str());
  ShowSystemMessage(0, kLineFont, line);
}

// The party command numbers that act in party mode (220 to 236), by keyword.
int PartyCommandNumber(const std::string& keyword) {
  // Keywords must match as whole words, so a party line whose first word is "add" or "list" is a
  // command and not a message. The single blank cannot come from NextLowercaseWord;
  // handlePartyCommand sets it.
  static const struct {
    const char* keyword;
    int number;
  } kCommands[] = {{"rem", 220}, {"add", 221}, {"quit", 222}, {"accept", 223}, {"decline", 224}, {" ", 225},
                   {"list", 226}, {"t1", 227}, {"t2", 228},    {"t3", 229},     {"t4", 230},      {"t5", 231},
                   {"t6", 232},   {"t7", 233}, {"t8", 234},    {"t9", 235},     {"t10", 236}};
  for (const auto& c : kCommands)
    if (keyword == c.keyword) return c.number;
  return 0;
}

// Accepting or declining answers the pending invitation; without one the player is told why not.
void AnswerPartyInvitation(void (*answer)(), bool inParty, const char* alreadyInParty) {
  // Either answer clears the invitation, so a second one gets the explaining message instead of
  // being sent again.
  if (g_partyList.invitationPending) {
    answer();
    g_partyList.invitationPending = false;
  } else {
    ShowSystemMessage(0, kLineFont, inParty ? alreadyInParty : "No one has invited you to be in a party.");
  }
}

}  // namespace

// ---- SpeechLineGump ----

SpeechLineGump::SpeechLineGump() : Gump(0, 0, 0, nullptr, 1, 0, 0) {}

// Replaces the bitmap each time, which makes any earlier reference to it invalid; the two text
// methods take theirs after this call.
void SpeechLineGump::show(int w, int h, int atY) {
  width = w;
  height = h;
  x = 0;
  y = atY;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
}

void SpeechLineGump::setText(const std::string& text, int hue, int font) {
  bringToFront(1);
  std::string shown = text;
  if (g_optFrameCounter) {
    const uint32_t now = g_getTickCount();
    // The time since the previous call of this method, so the rate follows how often the line is
    // redrawn: 20 ms shows 50. Zero ms shows 0 and avoids dividing by zero.
    const uint32_t passed = now - m_lastFrameTick;
    m_lastFrameTick = now;
    char line[200];
    std::snprintf(line, sizeof line, "%3d fps %s", passed ? static_cast<int>(1000 / passed) : 0, text.c_str());
    shown = line;
  }
  int w = 0, h = 0, baseline = 0;
  if (IsFontLoaded(font)) MeasureAsciiText(font, shown.c_str(), &w, &h, &baseline);
  // An empty text or a font that is not loaded measures 0; the bitmap still gets a size above
  // zero.
  w = std::max(w, 2);
  h = std::max(h, 1);
  show(w, h, g_gameWindowSize.height - h);
  Bitmap16& b = *layers[0].bitmap;
  // The text stands on its baseline: its top row at the top of the picture.
  DrawAsciiText(0, baseline, font, hue, shown.c_str(), b.pixels.data(), b.width, Rect{0, 0, b.width, b.height});
}

// The font is ignored here: the bark font option decides, and the last parameter is there only to
// match setText.
void SpeechLineGump::setTextUnicode(const std::u16string& text, int hue, int) {
  bringToFront(1);
  // The Unicode font is one shared setting, so the former one is put back once the text is drawn.
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(g_optBarkFontNumber);
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextLine(text.c_str(), &w, &h, &extra);
  // One pixel on each side makes room for the outline, which is why the text is drawn at 1, 1. A
  // text of 40 by 12 gets a picture of 42 by 14.
  w = std::max(w, 2) + 2;
  h = std::max(h, 1) + 2;
  int atY = g_gameWindowSize.height - h;
  // When the game window reaches the bottom of the back buffer, the line is lifted. With both 600
  // high and a picture of 14, 586 becomes 561.
  if (atY >= g_backBufferSize.height - h) atY = g_backBufferSize.height - h - kScreenBottomGap;
  show(w, h, atY);
  Bitmap16& b = *layers[0].bitmap;
  const HueEntry* ramp = LookupHueNumber(hue);
  DrawUnicodeText(b.pixels.data(), b.width, text.c_str(), 1, 1, ramp ? ramp->colors[kUnicodeColour] : 0x7FFF,
                  Rect{0, 0, b.width, b.height});
  SetUnicodeFont(savedFont);
  // Has to come after the drawing, since the outline is found from the glyph pixels already in the
  // bitmap.
  OutlineGlyphs(b.pixels.data(), b.width, b.height, kOutlineKey);
}

// ---- SpeechLine ----

SpeechLine::~SpeechLine() {
  // The gump may already have been destroyed elsewhere, hence the test.
  if (KZ_IS_VALID(m_gump)) DestroyGump(m_gump);
}

SpeechLineGump* SpeechLine::gump() const { return KZ_IS_VALID(m_gump) ? static_cast<SpeechLineGump*>(m_gump) : nullptr; }

bool SpeechLine::unicodeLine() const { return g_optUnicodeSpeech != 0; }

// Does not redraw; the change shows at the next refresh. The same holds for setText.
void SpeechLine::setMode(int mode) { m_mode = mode; }

void SpeechLine::setText(const std::u16string& text) { m_text = text.substr(0, kMaxLength); }

void SpeechLine::handleChar(int code) {
  if (!TakesKeys()) return;
  // Comes after the TakesKeys test, so the flag stays set while the line takes no keys.
  if (g_speechLineSwallowChar) {
    g_speechLineSwallowChar = false;
    return;
  }
  const auto c = static_cast<char16_t>(code);
  const bool empty = m_text.empty();
  // These four modes outlive the deletion of the last character, so that a channel can be kept
  // while retyping; the others fall back to regular.
  const bool keepsModeWhenEmpty = m_mode == kParty || m_mode == kGuild || m_mode == kAlliance || m_mode == kGmChannel;
  switch (c) {
    case 8:
      if (!empty) {
        m_text.pop_back();
        if (m_text.empty() && !keepsModeWhenEmpty) m_mode = kRegular;
      } else if (m_mode == kParty || m_mode == kGuild || m_mode == kAlliance) {
        // With nothing left to delete, one more backspace leaves the channel.
        m_mode = kRegular;
      }
      refresh();
      return;
    case 10:
    case 13:
      // Enter on an empty line sends nothing, not even an answer to a pending prompt.
      if (empty) {
        m_mode = kRegular;
        refresh();
      } else {
        enter();
      }
      return;
    case u' ':
      // Exactly one character before the space can be a mode prefix: ": " turns to emote and both
      // characters vanish. Any other character keeps its place and the space is typed.
      if (m_text.size() == 1) {
        if (const int mode = PrefixMode(m_text[0]); mode >= 0) {
          m_text.clear();
          m_mode = mode;
          refresh();
          return;
        }
      }
      appendChar(c);
      return;
    default:
      if (c < u' ') return;  // other control codes type nothing
      break;
  }
  // Only the first character can switch modes, so "and/or" keeps its slash. The switching
  // character itself is not added to the text.
  if (empty) {
    if (const int mode = SingleCharacterMode(c); mode >= 0) {
      m_mode = mode;
      if (mode != kConsole) refresh();
      return;
    }
  }
  appendChar(c);
}

// Adds the character only if the length, the font and the width allow it; otherwise it is dropped
// without notice.
void SpeechLine::appendChar(char16_t c) {
  if (m_text.size() >= (m_mode == kParty ? kMaxPartyLength : kMaxLength)) return;
  int w = 0;
  if (unicodeLine()) {
    const int savedFont = GetUnicodeFont();
    SetUnicodeFont(g_optBarkFontNumber);
    const bool drawable = HasUnicodeGlyph(c);
    // Measures the text without the new character, so the last one accepted may reach past
    // kMaxWidth.
    w = MeasureUnicodeText(m_text.c_str());
    SetUnicodeFont(savedFont);
    if (!drawable) return;
  } else {
    if (c > 0xFF || !FontHasGlyph(kLineFont, c)) return;
    int h = 0, baseline = 0;
    MeasureAsciiText(kLineFont, NarrowBelow(m_text, 0x100).c_str(), &w, &h, &baseline);
  }
  if (w >= kMaxWidth) return;
  m_text += c;
  refresh();
}

void SpeechLine::enter() {
  if (g_speechHistoryWrite >= kHistorySize) g_speechHistoryWrite = 0;
  HistoryEntry entry{m_text, unicodeLine(), m_mode};
  // Appends until the history is full, then overwrites the oldest entry.
  if (g_speechHistoryWrite < m_history.size()) {
    m_history[g_speechHistoryWrite] = entry;
  } else {
    m_history.push_back(entry);
  }
  // The cursor stands one past the newest entry, so the first step back recalls the line just
  // entered.
  m_historyCursor = ++g_speechHistoryWrite;

  // A prompt takes the line whatever the mode is. The early return skips the clearing below
  // because sendPromptMessage has done it.
  if (g_pendingPrompt) {
    if (unicodeLine()) {
      sendPromptReply(1, m_text);
    } else {
      sendPromptReply(1, NarrowBelow(m_text, 0x100));
    }
    return;
  }
  if (m_mode == kConsole) {
    // A line that is no console command is said as regular speech with "=" in front, for instance
    // "hello" as "=hello".
    if (ConsoleBody() && HandleConsoleCommand(NarrowBelow(m_text, 0x100)) == 0) speak(u"=" + m_text, kRegular);
  } else if (m_mode == kParty) {
    handlePartyCommand();
  } else {
    speak(m_text, m_mode);
  }
  m_text.clear();
  m_mode = kRegular;
  refresh();
}

// Both forms go through the throttle, so the line may be queued and not sent at once.
void SpeechLine::speak(const std::u16string& line, int type) {
  if (unicodeLine()) {
    QueueOrSendUnicodeSpeech(line.c_str(), line.size(), type);
  } else {
    const std::string narrow = NarrowBelow(line, 0x100);
    QueueOrSendAsciiSpeech(narrow.c_str(), narrow.size(), type);
  }
}

void SpeechLine::handlePartyCommand() {
  // The keyword test reads the line's characters below 128; what is sent keeps the typed line.
  const std::string line = NarrowBelow(m_text, 0x80);
  std::string keyword;
  NextLowercaseWord(line.c_str(), keyword);
  // "t3hello" and "t3 hello" both name place 3: the number right after the t decides.
  size_t digits = 0;
  // Reads the typed text, not the narrowed copy: dropping a character there could bring a digit
  // next to the t.
  const int place = TellPlace(m_text, digits);
  if (place) keyword = "t" + std::to_string(place);
  // NextLowercaseWord skips blanks and would answer an empty word for a lone space.
  if (line == " ") keyword = " ";
  const int number = PartyCommandNumber(keyword);
  const bool inParty = PlayerInParty();
  switch (number) {
    case 220:
      if (inParty) {
        SendPartyRemove(0);
      } else {
        ShowSystemMessage(0, kLineFont, "You are not in a party.");
      }
      return;
    case 221:
      // Nothing is sent while g_targeting is set.
      if (!g_targeting) SendPartyAdd(0);
      return;
    case 222:
      SendPartyRemove(g_player ? g_player->serial : 0);
      return;
    case 223:
      AnswerPartyInvitation(SendPartyAccept, inParty, "You have already joined the party.");
      return;
    case 224:
      AnswerPartyInvitation(SendPartyDecline, inParty, "Too late to decline, you are already in the party. Try /quit.");
      return;
    // These commands do nothing here, but returning keeps their words from going out as a party
    // message.
    case 225:
    case 226:
      return;
    default:
      break;
  }
  if (place) {
    // The message begins after the t, the spaces right after it and the number, a space included.
    size_t at = 1;
    while (at < m_text.size() && m_text[at] == u' ') ++at;
    const std::u16string message = m_text.substr(std::min(at + digits, m_text.size()));
    const PartyMember& member = g_partyList.members[place - 1];
    // The order matters: inParty being true guarantees that g_player is not null. A tell to one's
    // own place, or without a party, becomes a note to self.
    if (!inParty || member.serial == g_player->serial) {
      NoteToSelf(NarrowBelow(message, 0x100));
    } else if (member.serial != 0) {
      SendPartyPrivateMessage(message, member.serial);
    }
    return;
  }
  if (inParty) {
    SendPartyMessage(m_text);
  } else {
    NoteToSelf(NarrowBelow(m_text, 0x100));
  }
}

// The common end of both reply forms: sends the message, marks the prompt as answered and empties
// the line.
void SpeechLine::sendPromptMessage(std::vector<uint8_t>& m) {
  SendGameMessage(m.data());
  g_pendingPrompt.pending = false;
  g_pendingPrompt.unicode = false;
  m_text.clear();
  m_mode = kRegular;
  refresh();
}

void SpeechLine::sendPromptReply(int type, const std::string& text) {
  // The prompt decides the form of the reply, not the speech option. Each overload passes to the
  // other only when the flag asks for it, so they cannot call each other in a loop.
  if (g_pendingPrompt.unicode) {
    sendPromptReply(type, WidenBytes(text));
    return;
  }
  // Room for 15 bytes of head, the text and its closing 0.
  std::vector<uint8_t> m(15 + text.size() + 1);
  BuildPromptReply(m, g_pendingPrompt.serial, g_pendingPrompt.promptId, static_cast<uint32_t>(type), text.c_str());
  sendPromptMessage(m);
}

void SpeechLine::sendPromptReply(int type, const std::u16string& text) {
  if (!g_pendingPrompt.unicode) {
    // An 8-bit prompt gets only the characters below 128.
    sendPromptReply(type, NarrowBelow(text, 0x80));
    return;
  }
  // Room for 19 bytes of head and two bytes for each unit, with no closing 0.
  std::vector<uint8_t> m(19 + 2 * text.size());
  BuildUnicodePromptReply(m, g_pendingPrompt.serial, g_pendingPrompt.promptId, static_cast<uint32_t>(type),
                          GetLanguageCode(), text);
  sendPromptMessage(m);
}

// Answers true for a key the line claims and false for one it leaves to the caller.
bool SpeechLine::handleKeyDown(uint32_t vk, uint32_t keyData) {
  const platform::KeyModifiers mods = platform::GetKeyModifiers();
  // Tested first, so that closing and switching windows work even while the line takes no keys or
  // a modal gump is open.
  if (mods.alt && (vk == platform::kVkF4 || vk == platform::kVkTab)) return false;
  if (!TakesKeys() || g_modalGump) return true;
  // Directions count clockwise from up as 0, the way the keys lie on a numeric pad: Page Up is 1,
  // right is 2, Home is 7.
  static const struct {
    uint32_t key;
    int direction;
  } kWalkKeys[] = {{platform::kVkPrior, 1}, {platform::kVkNext, 3}, {platform::kVkEnd, 5},  {platform::kVkHome, 7},
                   {platform::kVkLeft, 6},  {platform::kVkUp, 0},   {platform::kVkRight, 2}, {platform::kVkDown, 4}};
  for (const auto& k : kWalkKeys) {
    if (vk == k.key) {
      WalkInDirection(k.direction, keyData);
      return true;
    }
  }
  if (vk == 'Q' || vk == 'W') {
    if (mods.ctrl) {
      recall(vk == 'Q' ? -1 : 1);
      // The same key press also yields a character, which must not be handled as typing after the
      // recall.
      g_speechLineSwallowChar = true;
    }
    // Claimed without Ctrl as well; the letter itself is typed through handleChar.
    return true;
  }
  return vk == 'V';
}

// Moves around the history as a ring. With 3 entries and the cursor at 3 after Enter, back gives
// 2, 1, 0 and then 2 again, while forward starts at 0.
void SpeechLine::recall(int step) {
  if (m_history.empty()) return;
  const size_t n = m_history.size();
  if (step < 0) {
    m_historyCursor = m_historyCursor == 0 || m_historyCursor > n ? n - 1 : m_historyCursor - 1;
  } else {
    m_historyCursor = m_historyCursor + 1 >= n ? 0 : m_historyCursor + 1;
  }
  const HistoryEntry& entry = m_history[m_historyCursor];
  // An entry typed in the other form is widened, or keeps its characters below 128.
  m_text = entry.unicode && !unicodeLine() ? WidenBytes(NarrowBelow(entry.text, 0x80)) : entry.text;
  // The mode comes back with the text, so Enter repeats the line in the channel it was first sent
  // to.
  m_mode = entry.mode;
  refresh();
}

void SpeechLine::refresh() {
  // Outside the world (menus, splash, log-out) the line shows nothing.
  if (!g_speechLineEnabled) {
    if (KZ_IS_VALID(m_gump)) DestroyGump(m_gump);
    m_gump = nullptr;
    return;
  }
  const Shown shown = ShownFor(m_mode);
  std::u16string line = WidenBytes(shown.prefix) + m_text;
  size_t digits = 0;
  // In party mode "t3 hello" is drawn with the name of the member at place 3 instead of the party
  // prefix; m_text itself stays as typed.
  if (const int place = m_mode == kParty ? TellPlace(m_text, digits) : 0) {
    // "Tell [name]: " and what follows the number and its spaces.
    size_t at = 1 + digits;
    while (at < m_text.size() && m_text[at] == u' ') ++at;
    // strnlen bounds the read, so a name that fills its array without a closing 0 is still read
    // correctly.
    line = u"Tell [" + WidenBytes(std::string(g_partyList.members[place - 1].name, strnlen(g_partyList.members[place - 1].name, sizeof g_partyList.members[place - 1].name))) + u"]: " + m_text.substr(at);
  }
  // The underscore serves as the typing cursor and is hidden while a gump holds the keyboard
  // focus.
  if (!g_keyboardFocusGump) line += u'_';
  // Made on demand: the gump is missing at first, after the line was disabled, or when it was
  // destroyed elsewhere.
  if (!KZ_IS_VALID(m_gump)) {
    m_gump = new SpeechLineGump();
    AddGump(m_gump, nullptr);
  }
  auto* g = static_cast<SpeechLineGump*>(m_gump);
  if (unicodeLine()) {
    g->setTextUnicode(line, shown.hue, shown.font);
  } else {
    g->setText(NarrowBelow(line, 0x100), shown.hue, shown.font);
  }
}

// ---- The rest ----

void CreateSpeechLine() {
  if (!g_speechLine) g_speechLine = new SpeechLine();
}

void DestroySpeechLine() {
  // Deleting null does nothing, so a second call is harmless.
  delete g_speechLine;
  g_speechLine = nullptr;
}

void EnableSpeechLine(bool enabled) {
  g_speechLineEnabled = enabled;
  // Disabling removes the picture at once; enabling draws nothing until the next refresh. Typed
  // text and mode are kept.
  if (!enabled && g_speechLine) g_speechLine->refresh();
}

void FocusMainWindow() { platform::RaiseAppWindow(); }

// Answers 1 when the line was a command and 0 when it was not, in which case enter says it
// instead.
int HandleConsoleCommand(const std::string& line) {
  std::string word;
  const char* rest = NextLowercaseWord(line.c_str(), word);
  if (word == "next") {
    // Three bytes of head, one for the command number, then the text and its closing 0.
    std::vector<uint8_t> m(3 + 1 + std::string(rest).size() + 1);
    BuildTextCommand(m, kTextCommandNext, rest);
    SendGameMessage(m.data());
    return 1;
  }
  if (word == "con") {
    ConnectAdditionalShard(rest, -1);
    return 1;
  }
  if (word == "dis") {
    CloseConnectionFromMenu();
    return 1;
  }
  if (word == "sw") {
    SelectConnection(-1);
    return 1;
  }
  return 0;
}

// Leaves in word the first blank-separated word with A to Z lowered and answers where the rest
// begins. The pointer goes into source and lives no longer than it. An empty or blank source gives
// an empty word and the closing 0.
const char* NextLowercaseWord(const char* source, std::string& word) {
  word.clear();
  while (*source == ' ') ++source;
  while (*source && *source != ' ') {
    char c = *source++;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    word += c;
  }
  // Skips just one space, so further ones stay in the rest: "Next  abc" gives "next" and " abc".
  if (*source == ' ') ++source;
  return source;
}
