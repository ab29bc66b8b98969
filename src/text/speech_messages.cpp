/*
 * Turns the server's four speech messages into text on the screen. Each handler unpacks its
 * message with the shared Read helpers, builds cliloc texts from their number and arguments, and
 * hands the result to DisplayAsciiSpeech or DisplayUnicodeSpeech, which choose by speech type and
 * speaker between a bark over the object, a system line and nothing. One MessageFieldReader
 * carries the cursor through a message, so the order of the reads is the message layout. Foreign
 * speech may go through RequestTranslation first and come back later in a callback, which finds
 * the speaker again by serial.
 */
#include "text/speech_messages.h"

#include <algorithm>
#include <cstring>

#include "base/strings.h"
#include "graphics/system_text.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "messages/player_messages.h"
#include "net/message_codec.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "text/translation.h"
#include "world/object_manager.h"
#include "world/world_object.h"

uint8_t g_gmChannel = 0;
int g_speechFont = 3;
int g_emoteFont = 3;

namespace {

constexpr size_t kNameBytes = 30;
constexpr size_t kNameMax = 29;
constexpr size_t kAsciiTextMax = 1024;
constexpr size_t kUnicodeTextMax = 2048;
constexpr size_t kAffixArgumentsMax = 512;
constexpr size_t kLocalizedMax = 1023;
constexpr uint32_t kBroadcastCliloc = 3000265;
constexpr uint32_t kGmChannelNotice = 1074834;
constexpr int kGmNoticeHue = 34;
// Translated speech shows in this hue over its speaker.
constexpr int kTranslatedHue = 53;

// The bytes of the message after the reader's cursor.
std::pair<const uint8_t*, size_t> Rest(const MessageFieldReader& r) {
  const uint32_t length = PacketLength(r.message);
  // The cursor counts from the end of the header, not from the start of the message. After the
  // 11-byte speech head and the 30-byte name it is 41, so behind a 3-byte header the text would
  // start at byte 44.
  const uint32_t start = PacketHeaderSize(r.message[0]) + static_cast<uint32_t>(r.cursor);
  if (start >= length) return {nullptr, 0};
  return {r.message + start, length - start};
}

// What every speech message starts with: the speaker, its body, the kind of speech, hue and font.
struct SpeechHead {
  // ReadSpeechHead fills these fields by position, so their order here must stay the order in the
  // message: 4 + 2 + 1 + 2 + 2 = 11 bytes.
  uint32_t serial;
  uint16_t graphic;
  uint8_t type;
  uint16_t hue;
  uint16_t font;
};

SpeechHead ReadSpeechHead(MessageFieldReader& r) {
  // A braced list reads its fields in order.
  return SpeechHead{r.u32(), r.u16(), r.u8(), r.u16(), r.u16()};
}

// A zero-padded name field: at most 29 characters, whether or not the field holds its 0.
std::string ReadName(MessageFieldReader& r) {
  const uint8_t* field = PacketReadSpan(r.message, r.cursor, kNameBytes);
  // A message too short for the name is marked incomplete, and the handlers then drop it whole.
  if (!field) {
    r.complete = false;
    return {};
  }
  const auto* end = std::find(field, field + kNameMax, 0);
  return std::string(field, end);
}

// 8-bit text up to its 0 or the message end, at most `max` bytes.
std::string ReadAscii(MessageFieldReader& r, size_t max) {
  auto [bytes, count] = Rest(r);
  count = std::min(count, max);
  const auto* end = std::find(bytes, bytes + count, 0);
  // Steps over the text and also over its 0 when one was found, because the affix message has its
  // arguments right behind this text.
  r.cursor += static_cast<int32_t>(end - bytes) + (end < bytes + count ? 1 : 0);
  return std::string(bytes, end);
}

// UTF-16 up to its 0 unit or the message end, at most `max` units.
std::u16string ReadWide(MessageFieldReader& r, size_t max, bool bigEndian) {
  // Leaves the cursor where it was, so this has to be the last read of a message.
  auto [bytes, count] = Rest(r);
  std::u16string text;
  // Units are taken in pairs of bytes; an odd byte left at the end is ignored.
  for (size_t i = 0; i + 1 < count && text.size() < max; i += 2) {
    const auto unit = static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::string ClientLanguage() {
  const char* language = GetStringFileLanguage();
  return std::string(language ? language : "enu").substr(0, 3);
}

std::u16string Localized(uint32_t number, const std::u16string& arguments) {
  WideString text;
  GetCliloc(text, static_cast<int32_t>(number), false);
  // Without arguments the cliloc text stays as it is stored, and FormatCliloc is not run on it.
  if (!arguments.empty()) FormatCliloc(text, arguments.c_str(), static_cast<int32_t>(number));
  std::u16string out(text.c_str(), static_cast<size_t>(text.length()));
  if (out.size() > kLocalizedMax) out.resize(kLocalizedMax);
  return out;
}

// True for what somebody says, as opposed to labels and notices. DisplayUnicodeSpeech sends only
// these types to the translation server.
bool IsSpeech(int type) {
  return type == kSpeechRegular || type == kSpeechEmote || type == 3 || type == 4 || type == kSpeechWhisper ||
         type == kSpeechYell;
}

// The name and its mode go to the bark through globals, not arguments, so they are set just before
// each create call. Mode 2 goes with speech and 3 with a label, while SystemLine sets 1.
void NameSpeaker(const char* name, int mode) {
  g_barkSpeakerName = std::string(name).substr(0, kNameMax);
  g_barkNameMode = mode;
}

void SystemLine(int hue, int font, const char* text) {
  g_barkNameMode = 1;
  ShowSystemMessage(hue, font, text);
}

// A known object, or null.
WorldObject* Speaker(uint32_t serial) { return serial == kNoSpeaker ? nullptr : FindObjectBySerial(serial); }

}  // namespace

void ShowUnicodeSystemMessage(int hue, int font, const std::u16string& text, const char* language) {
  ShowUnicodeSystemText(hue, font, text, language);
}

void DisplayAsciiSpeech(uint32_t serial, uint16_t, int type, int hue, int font, const char* name,
                        const char* text) {
  if (!name || !text || g_deathFade) return;
  std::string line = text;
  // Works on the local copy and gets only its characters, so words can be masked in place but the
  // line keeps its length.
  if (g_optObscenityFilter) FilterObsceneWords(line.data());
  hue &= 0xFFFF;
  font &= 0xFFFF;
  if (type == kSpeechBroadcast) {
    // A broadcast without a speaker becomes the argument of a cliloc text; one with a serial shows
    // as "name: text". Both return before the object lookup and the ignore list, so ignoring a
    // character does not hide its broadcasts.
    if (serial == kNoSpeaker) {
      const std::string language = ClientLanguage();
      ShowUnicodeSystemMessage(hue, font, Localized(kBroadcastCliloc, WidenBytes(line)), language.c_str());
    } else {
      SystemLine(hue, font, (std::string(name) + ": " + line).c_str());
    }
    return;
  }
  const bool label = type == kSpeechLabel;
  if (!IsSpeech(type) && !label && type != kSpeechReplacing && type != kSpeechKept) return;
  WorldObject* speaker = Speaker(serial);
  // An object the client does not know, or kNoSpeaker, has nothing to carry a bark, so the text
  // falls back to a system line without the name.
  if (!speaker) {
    SystemLine(hue, font, line.c_str());
    return;
  }
  if (IsIgnored(serial)) return;
  PruneObjectBarkGumps(speaker, type == kSpeechReplacing);
  NameSpeaker(name, label ? 3 : 2);
  BarkGump::create(speaker, line, hue, font, type == kSpeechKept ? 1 : 0, 0);
}

void DisplayUnicodeSpeech(uint32_t serial, uint16_t, int type, int hue, int font, const char* language,
                          const char* name, const std::u16string& text) {
  if (!name || g_deathFade) return;
  std::u16string line = text;
  if (g_optObscenityFilter) CensorWideText(line.data());
  hue &= 0xFFFF;
  font &= 0xFFFF;
  // Builds the channel form, for example "[Guild][Ann]: hello". It uses the line after the
  // obscenity filter.
  auto bracketed = [&](const char* tag) { return WidenBytes(std::string("[") + tag + "][" + name + "]: ") + line; };
  switch (type) {
    case kSpeechGuild:
      // Channel lines need no object in the world: they return before the speaker lookup. The hue
      // comes from the player's options and the font from the speech line, so those in the message
      // are not used.
      if (!g_optIgnoreGuildChat) ShowUnicodeSystemMessage(g_optGuildChatColor, g_speechFont, bracketed("Guild"), language);
      return;
    case kSpeechAlliance:
      if (!g_optIgnoreAllianceChat) {
        ShowUnicodeSystemMessage(g_optAllianceChatColor, g_speechFont, bracketed("Alliance"), language);
      }
      return;
    case kSpeechGmChannelLast:
    case kSpeechGmChannel:
      // The notice shows once per conversation. For types 15, 15, 16 the first line sets the flag
      // and shows the notice, the second shows only itself, and the last clears the flag; the next
      // 15 brings the notice again.
      if (type == kSpeechGmChannelLast) {
        g_gmChannel = 0;
      } else if (!g_gmChannel) {
        g_gmChannel = 1;
        ShowUnicodeSystemMessage(kGmNoticeHue, g_speechFont, GetCliloc(kGmChannelNotice), language);
      }
      ShowUnicodeSystemMessage(kGmNoticeHue, g_speechFont, bracketed("GM"), language);
      return;
    default:
      break;
  }
  const bool label = type == kSpeechLabel;
  // Types that are neither handled above nor listed here, such as 1 and 10, show nothing on the
  // UTF-16 path.
  if (!IsSpeech(type) && !label && type != kSpeechReplacing) return;
  WorldObject* speaker = Speaker(serial);
  if (!speaker) {
    ShowUnicodeSystemMessage(hue, font, line, language);
    return;
  }
  if (IsIgnored(serial)) return;
  // Foreign speech goes to the translation server first; its answer is shown when it comes back.
  // Without an answer the speech is shown as it was heard: its own hue, font and language.
  if (IsSpeech(type) && IsTranslationAutomatic() && NeedsTranslation(language)) {
    // Everything is captured by value because the answer can come long after this call has
    // returned and its arguments are gone.
    const auto shown = [line, hue, font, code = std::string(language), who = std::string(name)](
                           void* user, uint32_t tag, const std::u16string& prefix, const std::u16string& text) {
      // The client hands back the original text when it gets no translation, so equal text means
      // "show it as heard". A translation that equals the original takes the same path.
      if (text != line) {
        OnSpeechTranslated(user, tag, prefix, text);
        return;
      }
      // The speaker may have left the world while the request waited. It is looked up again by
      // serial, and the object pointer given as user is never followed.
      WorldObject* object = FindObjectBySerial(tag);
      if (object == nullptr) return;
      PruneObjectBarkGumps(object, false);
      NameSpeaker(who.c_str(), 2);
      UnicodeBarkGump::create(object, text, hue, font, code.c_str());
    };
    // At -1 nothing was queued and the speech is shown at once below. With an id the callback does
    // the showing, and it may already have run: when sending fails inside the call, the request is
    // answered with its original text there.
    if (RequestTranslation(nullptr, line.c_str(), shown, speaker, serial) != -1) return;
  }
  PruneObjectBarkGumps(speaker, type == kSpeechReplacing);
  NameSpeaker(name, label ? 3 : 2);
  UnicodeBarkGump::create(speaker, line, hue, font, language);
}

void OnSpeechTranslated(void*, uint32_t serial, const std::u16string&, const std::u16string& text) {
  WorldObject* object = FindObjectBySerial(serial);
  if (object == nullptr) return;
  UnicodeBarkGump::create(object, text, kTranslatedHue, g_optBarkFontNumber, g_speechLanguage);
}

void HandleAsciiSpeech(const uint8_t* message) {
  MessageFieldReader r{message};
  const SpeechHead head = ReadSpeechHead(r);
  const std::string name = ReadName(r);
  if (!r.complete) return;
  const std::string text = ReadAscii(r, kAsciiTextMax);
  DisplayAsciiSpeech(head.serial, head.graphic, head.type, head.hue, head.font, name.c_str(), text.c_str());
}

void HandleUnicodeSpeech(const uint8_t* message) {
  MessageFieldReader r{message};
  const SpeechHead head = ReadSpeechHead(r);
  char language[4] = {};
  // Only three of the four bytes are copied, so the zeroed array always ends in 0.
  if (const uint8_t* field = PacketReadSpan(message, r.cursor, 4)) std::memcpy(language, field, 3);
  const std::string name = ReadName(r);
  if (!r.complete) return;
  const std::u16string text = ReadWide(r, kUnicodeTextMax, true);
  DisplayUnicodeSpeech(head.serial, head.graphic, head.type, head.hue, head.font, language, name.c_str(), text);
}

void HandleLocalizedMessage(const uint8_t* message) {
  MessageFieldReader r{message};
  const SpeechHead head = ReadSpeechHead(r);
  const uint32_t number = r.u32();
  const std::string name = ReadName(r);
  if (!r.complete) return;
  // The arguments are little-endian here but big-endian in the affix message; the last parameter
  // of ReadWide makes the difference.
  const std::u16string text = Localized(number, ReadWide(r, kUnicodeTextMax, false));
  const std::string language = ClientLanguage();
  DisplayUnicodeSpeech(head.serial, head.graphic, head.type, head.hue, head.font, language.c_str(), name.c_str(), text);
}

void HandleLocalizedMessageAffix(const uint8_t* message) {
  MessageFieldReader r{message};
  const SpeechHead head = ReadSpeechHead(r);
  const uint32_t number = r.u32();
  const uint8_t flags = r.u8();
  const std::string name = ReadName(r);
  if (!r.complete || flags > 5) return;
  const std::u16string affix = WidenBytes(ReadAscii(r, kAsciiTextMax));
  std::u16string text = Localized(number, ReadWide(r, kAffixArgumentsMax, true));
  // Bit 0 puts the affix in front. Flags 2 and 3 make it a system line, so 3 gives affix first and
  // no speaker, while 0 and 4 give text first over the speaker.
  text = (flags & 1) ? affix + text : text + affix;
  // Localized has already cut its own part, but the affix can push the sum past the limit again.
  if (text.size() > kLocalizedMax) text.resize(kLocalizedMax);
  const std::string language = ClientLanguage();
  const uint32_t speaker = (flags == 2 || flags == 3) ? kNoSpeaker : head.serial;
  DisplayUnicodeSpeech(speaker, head.graphic, head.type, head.hue, head.font, language.c_str(), name.c_str(), text);
}
