/*
 * Turns the server's chat messages into changes of the open chat window and writes the client's
 * chat requests. An event is read as a number, a language and two texts; the number then selects a
 * line to log, a change to the user or conference list, or the opening or closing of the window.
 * Spoken lines may go through the translation server first and reach the log later from a
 * callback. The handlers share g_chatWindow, and apart from the two events that open something
 * they do nothing without a valid window.
 */
#include "text/chat_messages.h"

#include <vector>

#include "gump/minimize.h"
#include "gump/text_log.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/chat_texts.h"
#include "text/chat_window.h"
#include "text/translation.h"
#include "windows/desktop.h"

namespace {

// The most characters of a chat text kept.
constexpr size_t kChatTextMax = 1023;
constexpr size_t kChatNameChars = 30;

// A big-endian UTF-16 text from the cursor up to its zero character or the message's end (the
// zero is stepped over); at most kChatTextMax characters are kept.
std::u16string ReadChatText(MessageFieldReader& r) {
  std::u16string text;
  while (r.has(2)) {
    const uint16_t unit = r.u16();
    if (unit == 0) break;
    // Units past the limit are still read, so the cursor ends behind the zero and the next text
    // starts in the right place.
    if (text.size() < kChatTextMax) text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

void WriteBigEndianText(std::vector<uint8_t>& m, const std::u16string& text) {
  for (char16_t c : text) PacketWriteU16(m, c);
}

// The language code of the message (4 bytes), kept as text of at most 3 letters.
std::string ReadLanguage(MessageFieldReader& r) {
  std::string code;
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = r.u8();
    // All four bytes are consumed to reach the next field, but zeros and the fourth byte are
    // dropped: 'E', 'N', 'U', 0 gives "ENU".
    if (c != 0 && code.size() < 3 && i < 3) code.push_back(static_cast<char>(c));
  }
  return code;
}

void ConferenceLine(ChatWindow* window, int event, const std::u16string& first, const std::u16string& second,
                    const std::string& language) {
  const ChatStatusName speaker = SplitStatusName(first);
  // The digit sent by the server is overridden for the player's own lines: a speaker equal to
  // chatName gets status 4, the self colours.
  const int status = speaker.name == window->chatName ? 4 : speaker.status;
  ChatNameRange range;
  const std::u16string line = FormatChatText(event + 20, speaker.name, second, &range);
  // A foreign line goes to the translation server first; the line comes to the log when its answer
  // (or, without one, the original text) does, if the window is still open then.
  if (IsTranslationAutomatic() && NeedsTranslation(language.c_str())) {
    const std::u16string name = speaker.name;
    const auto translated = [window, event, name, status](void*, uint32_t, const std::u16string&,
                                                           const std::u16string& text) {
      // The answer can come after the window was closed or replaced, so the captured pointer is
      // compared with g_chatWindow before its validity is tested.
      if (window != g_chatWindow || !KZ_IS_VALID(window)) return;
      ChatNameRange shownRange;
      // The name's range is worked out again, because a translated text of another length moves
      // the name when the pattern puts it after the text.
      const std::u16string shown = FormatChatText(event + 20, name, text, &shownRange);
      window->addMessage(shown, status, shownRange.first, shownRange.last, g_speechLanguage);
    };
    // A result of -1 falls through to the untranslated line below; otherwise the callback adds the
    // line, and adding it here too would show it twice.
    if (RequestTranslation(nullptr, second.c_str(), translated, window, 0) != -1) return;
  }
  window->addMessage(line, status, range.first, range.last, language.empty() ? nullptr : language.c_str());
}

void UserListEntry(ChatWindow* window, const std::u16string& first) {
  const ChatStatusName user = SplitStatusName(first);
  int colour = g_optChatColorName;
  if (!first.empty() && (first[0] == u'1' || first[0] == u'3')) colour = g_optChatColorOpsName;
  if (!first.empty() && first[0] == u'2') colour = g_optChatColorMutedName;
  if (KZ_IS_VALID(window->userList)) window->userList->updateLine(user.name, colour, colour, -1, -1, nullptr);
}

}  // namespace

void SendChatOpen(const std::u16string& name) {
  if (g_suppressConnectionLost || !GameConnectionExists()) return;
  std::vector<uint8_t> m(64, 0);
  PacketBegin(m, 0xB5);
  PacketWriteU8(m, 0);
  // Shorter names are padded with zeros and longer ones cut, so the name field is always 30 units,
  // 60 bytes.
  for (size_t i = 0; i < kChatNameChars; ++i) PacketWriteU16(m, i < name.size() ? name[i] : 0);
  PacketWriteU16(m, 0);
  SendGameMessage(m.data());
}

void SendChatCommand(char16_t letter, const std::u16string& argument) {
  if (!GameConnectionExists()) return;
  const std::u16string text = argument.substr(0, kChatTextMax);
  // Room for 3 + 4 bytes in front, then two-byte units for the letter, the text and the closing
  // zero: "ab" needs 3 + 4 + 2 * 4 = 15 bytes.
  std::vector<uint8_t> m(3 + 4 + 2 * (text.size() + 2), 0);
  PacketBegin(m, 0xB3);
  PacketWriteFixedText(m, g_speechLanguage, 4);
  PacketWriteU16(m, letter);
  WriteBigEndianText(m, text);
  PacketWriteU16(m, 0);
  SendGameMessage(m.data());
}

void OpenChatWindow(const std::u16string& chatName) {
  const KeptChatGeometry& kept = g_desktopKept.chat;
  if (kept.x == -1) {
    new ChatWindow(0, 0, 640, 480, chatName);
    return;
  }
  auto* window = new ChatWindow(kept.x, kept.y, kept.width, kept.height, chatName);
  if (kept.layoutA > 0 || kept.layoutB > 0) {
    window->listColumnWidth = kept.layoutA;
    window->lowerHeight = kept.layoutB;
    // The constructor laid the window out before the kept split was set, so a resize to the
    // unchanged size lays it out again.
    window->resize(window->width, window->height, 0);
  }
  if (kept.minimized) MinimizeGump(window);
}

void HandleChatCommand(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint16_t event = r.u16();
  const std::string language = ReadLanguage(r);
  const std::u16string first = ReadChatText(r);
  const std::u16string second = ReadChatText(r);
  // Handled ahead of the window check, since this dialog and event 1005 need no open window.
  // Having no owner, the dialog sends its first input through SendChatOpen when confirmed.
  if (event == 1003) {
    new ChatPromptDialog(nullptr, -1, GetChatString(16), GetChatString(17), nullptr);
    return;
  }
  if (event == 1005) {
    OpenChatWindow(first);
    return;
  }
  ChatWindow* window = g_chatWindow;
  if (!KZ_IS_VALID(window)) return;
  const int system = g_optChatColorSystemMessage;
  // Event texts stand 20 further on in the string file: event 3 logs text 23, and it also takes
  // the user off the list.
  if ((event >= 1 && event <= 36) || event == 40 || event == 41) {
    window->addLogLine(FormatChatText(event + 20, first, second, nullptr), system, system);
    if (event == 3 && KZ_IS_VALID(window->userList)) window->userList->removeLine(first);
    return;
  }
  switch (event) {
    case 39:
      window->notePrivateLine();
      [[fallthrough]];
    case 37:
    case 38:
      ConferenceLine(window, event, first, second, language);
      return;
    case 1000:
      window->addConference(first, !second.empty() && second[0] == u'1');
      return;
    case 1001:
      window->removeConference(first);
      return;
    case 1004:
      window->destroy();
      return;
    case 1006:
      UserListEntry(window, first);
      return;
    case 1007:
      if (KZ_IS_VALID(window->userList)) window->userList->removeLine(first);
      return;
    case 1008:
      if (KZ_IS_VALID(window->userList)) window->userList->clear();
      if (KZ_IS_VALID(window->conferenceTitle))
        window->conferenceTitle->addLine(GetChatString(1), g_optChatColorMenuOption, 0, -1, -1, nullptr);
      return;
    case 1009:
      if (KZ_IS_VALID(window->conferenceTitle))
        window->conferenceTitle->addLine(first, g_optChatColorMenuOption, 0, -1, -1, nullptr);
      window->addLogLine(FormatChatPattern(GetChatString(95), first, u"", nullptr), system, system);
      return;
    default:
      window->addLogLine(u"Error", g_optChatColorText, g_optChatColorName);
      return;
  }
}

void HandleChatText(const uint8_t* message) {
  if (!KZ_IS_VALID(g_chatWindow)) return;
  MessageFieldReader r{message};
  const std::string language = ReadLanguage(r);
  const uint16_t status = r.u16();
  const std::u16string line = ReadChatText(r);
  // The status comes as a number of its own here, not as a digit before a name, and no name range
  // is marked.
  g_chatWindow->addMessage(line, status, -1, -1, language.empty() ? nullptr : language.c_str());
}

void MacroOpenChat() {
  if (KZ_IS_VALID(g_chatWindow)) g_chatWindow->bringToFront(0);
  SendChatOpen(u"");
}
