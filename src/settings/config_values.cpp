// The value rules of the settings keys: how each key's text becomes the variable that owns it.

#include "settings/color_text.h"
#include "settings/display_settings.h"
#include "settings/settings_hooks.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "base/report.h"
#include "base/text_field.h"
#include "settings/account_login.h"
#include "settings/audio_settings.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/journal_settings.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "settings/settings_files.h"
#include "settings/translation_settings.h"

namespace {

// Set once a GDIFullScreen line was read, so that a later PageFlip line leaves GDI full screen alone.
bool g_gdiFullScreenRead = false;

// Compares the whole value without regard to case. SplitConfigLine keeps blanks after a value, so
// "on " has length 3 and doesn't match "on".
bool Is(std::string_view value, std::string_view word) {
  if (value.size() != word.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(value[i])) != std::tolower(static_cast<unsigned char>(word[i]))) {
      return false;
    }
  }
  return true;
}

// atoi without its undefined overflow: leading blanks, a sign, decimal digits; anything else 0.
int32_t Atoi(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0xFFFFFFFFLL) value = 0xFFFFFFFFLL;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(negative ? -value : value));
}

// The strict test: "1" and "true" count as off here, where WideTrue takes both as on.
bool OnOrYes(std::string_view value) { return Is(value, "on") || Is(value, "yes"); }
bool WideTrue(std::string_view value) {
  return Is(value, "true") || Is(value, "yes") || Is(value, "on") || Atoi(value) != 0;
}
// Not the opposite of WideTrue. A word such as "maybe" satisfies neither, and callers use that gap
// to pick a default or keep the old setting.
bool WideFalse(std::string_view value) {
  return Is(value, "false") || Is(value, "no") || Is(value, "off") || Is(value, "0");
}

enum class Rule { OnOrYes, WideBoolean, Integer, Colour };

// One key whose value is parsed and stored with no further effect. Exactly one pointer is set, and
// it has to be the one the rule writes through, since ApplySimpleRule dereferences it unchecked.
struct SimpleRule {
  int id;
  Rule rule;
  uint8_t* flag;
  int32_t* number;
};

// Each macro fills one pointer and nulls the other. Pairing FLAG with Integer or Colour would
// compile and then write through null.
#define FLAG(id, rule, variable) {id, Rule::rule, &variable, nullptr}
#define NUMBER(id, rule, variable) {id, Rule::rule, nullptr, &variable}

// A key listed here never reaches ApplySpecialRule, so a case for it there would have no effect.
// Numbers are stored without a range check. PartyMessageColor, GuildChatColor and
// AllianceChatColor are Integer rows, so "#rrggbb" text gives 0 for them.
const SimpleRule kSimpleRules[] = {
    FLAG(kCfgSound, OnOrYes, g_soundEnabled), FLAG(kCfgMusic, OnOrYes, g_musicEnabled),
    FLAG(kCfgObscenityFilter, OnOrYes, g_optObscenityFilter), FLAG(kCfgFrameCounter, OnOrYes, g_optFrameCounter),
    FLAG(kCfgFullScreen, OnOrYes, g_fullScreen), FLAG(kCfgShowIntroAnim, OnOrYes, g_optShowIntroAnim),
    FLAG(kCfgUse565, OnOrYes, g_use565), FLAG(kCfgAutoLogIn, OnOrYes, g_optAutoLogIn),
    FLAG(kCfgOrderCacheOnStartup, OnOrYes, g_optOrderCacheOnStartup),
    FLAG(kCfgRememberAcctPW, OnOrYes, g_optRememberAcctPW), FLAG(kCfgUseVerData, OnOrYes, g_optUseVerData),
    FLAG(kCfgJournalSaveUnicode, OnOrYes, g_journalSaveUnicode),
    FLAG(kCfgNotorietyQuery, OnOrYes, g_optNotorietyQuery), FLAG(kCfgUseCircleTrans, OnOrYes, g_useCircleTrans),
    FLAG(kCfgFilterPWOn, OnOrYes, g_optFilterPWOn), FLAG(kCfgFootsteps, OnOrYes, g_footstepsEnabled),
    FLAG(kCfgShowTips, OnOrYes, g_optShowTips), FLAG(kCfgScaleBarkTimes, OnOrYes, g_optScaleBarkTimes),
    FLAG(kCfgFrameSkipping, OnOrYes, g_optFrameSkipping), FLAG(kCfgAllowPathfind, OnOrYes, g_optAllowPathfind),
    FLAG(kCfgHoldTabForCombat, OnOrYes, g_optHoldTabForCombat), FLAG(kCfgOffsetGumps, OnOrYes, g_optOffsetGumps),
    FLAG(kCfgAutoArrangeMinimized, OnOrYes, g_optAutoArrangeMinimized),
    FLAG(kCfgUnicodeSpeech, OnOrYes, g_optUnicodeSpeech), FLAG(kCfgSound8Bit, OnOrYes, g_sound8Bit),
    FLAG(kCfgReverseSpeakers, OnOrYes, g_reverseSpeakers), FLAG(kCfgChatAntiAlias, OnOrYes, g_optChatAntiAlias),
    FLAG(kCfgAssumePlayAsGhost, OnOrYes, g_optAssumePlayAsGhost), FLAG(kCfgUseToolTips, OnOrYes, g_optUseToolTips),
    FLAG(kCfgCensorFlesh, OnOrYes, g_optCensorFlesh), FLAG(kCfgCensorBlood, OnOrYes, g_optCensorBlood),
    FLAG(kCfgOmitBlood, OnOrYes, g_optOmitBlood), FLAG(kCfgColoredLighting, OnOrYes, g_optColoredLighting),
    FLAG(kCfgShadedFonts, OnOrYes, g_optShadedFonts), FLAG(kCfgClientFirstLaunch, OnOrYes, g_optClientFirstLaunch),
    FLAG(kCfgShowIncomingNames, OnOrYes, g_optShowIncomingNames), FLAG(kCfgStatReport, OnOrYes, g_optStatReport),
    FLAG(kCfgDarkNights, OnOrYes, g_optDarkNights), FLAG(kCfgAlwaysRun, OnOrYes, g_optAlwaysRun),
    FLAG(kCfgNewbieDesktop, OnOrYes, g_optNewbieDesktop), FLAG(kCfgFilterWeather, OnOrYes, g_optFilterWeather),
    FLAG(kCfgTreeCanopies, OnOrYes, g_optTreeCanopies), FLAG(kCfgDesolation, OnOrYes, g_optDesolation),
    FLAG(kCfgCombatMusic, OnOrYes, g_combatMusicEnabled), FLAG(kCfgColorOutOfRange, OnOrYes, g_optColorOutOfRange),
    FLAG(kCfgShiftForContext, OnOrYes, g_optShiftForContext),
    FLAG(kCfgDisableMenubar, OnOrYes, g_optDisableMenubar), FLAG(kCfgItemPropsIcon, OnOrYes, g_optItemPropsIcon),
    FLAG(kCfgCollectMetrics, OnOrYes, g_optCollectMetrics), FLAG(kCfgObjectHandles, OnOrYes, g_optObjectHandles),

    FLAG(kCfgEnableMessenger, WideBoolean, g_optEnableMessenger),
    FLAG(kCfgKZMessengerPing, WideBoolean, g_optKZMessengerPing),
    FLAG(kCfgPopupHelpSticky, WideBoolean, g_optPopupHelpSticky),
    FLAG(kCfgTranslationServer, WideBoolean, g_translationServer),
    FLAG(kCfgIgnoreGuildChat, WideBoolean, g_optIgnoreGuildChat),
    FLAG(kCfgIgnoreAllianceChat, WideBoolean, g_optIgnoreAllianceChat),

    NUMBER(kCfgCacheSize, Integer, g_optCacheSize), NUMBER(kCfgSoundVol, Integer, g_soundVolume),
    NUMBER(kCfgMusicVol, Integer, g_musicVolume), NUMBER(kCfgLoginSeed, Integer, g_configuredLoginSeed),
    NUMBER(kCfgLastTip, Integer, g_optLastTip), NUMBER(kCfgCurrentVer, Integer, g_optCurrentVer),
    NUMBER(kCfgBarkTimeModifier, Integer, g_optBarkTimeModifier), NUMBER(kCfgAltKeyModNum, Integer, g_optAltKeyModNum),
    NUMBER(kCfgChatFontNumber, Integer, g_optChatFontNumber), NUMBER(kCfgChatSpaceWidth, Integer, g_optChatSpaceWidth),
    NUMBER(kCfgBarkFontNumber, Integer, g_optBarkFontNumber), NUMBER(kCfgSpamLimit, Integer, g_optSpamLimit),
    NUMBER(kCfgClientLogin, Integer, g_optClientLogin), NUMBER(kCfgQuestionFlags, Integer, g_optQuestionFlags),
    NUMBER(kCfgPartyMessageColor, Integer, g_optPartyMessageColor),
    NUMBER(kCfgGuildChatColor, Integer, g_optGuildChatColor),
    NUMBER(kCfgAllianceChatColor, Integer, g_optAllianceChatColor),

    NUMBER(kCfgCombatHueColor, Colour, g_optCombatHueColor),
    NUMBER(kCfgChatColorSelfText, Colour, g_optChatColorSelfText),
    NUMBER(kCfgChatColorSelfName, Colour, g_optChatColorSelfName),
    NUMBER(kCfgChatColorOpsText, Colour, g_optChatColorOpsText),
    NUMBER(kCfgChatColorOpsName, Colour, g_optChatColorOpsName),
    NUMBER(kCfgChatColorMutedText, Colour, g_optChatColorMutedText),
    NUMBER(kCfgChatColorMutedName, Colour, g_optChatColorMutedName),
    NUMBER(kCfgChatColorText, Colour, g_optChatColorText), NUMBER(kCfgChatColorName, Colour, g_optChatColorName),
    NUMBER(kCfgChatColorMenuOption, Colour, g_optChatColorMenuOption),
    NUMBER(kCfgChatColorInput, Colour, g_optChatColorInput),
    NUMBER(kCfgChatColorSystemMessage, Colour, g_optChatColorSystemMessage),
    NUMBER(kCfgChatColorConferenceMenuBackground, Colour, g_optChatColorConferenceMenuBackground),
    NUMBER(kCfgChatColorCommandMenuBackground, Colour, g_optChatColorCommandMenuBackground),
    NUMBER(kCfgChatColorUserListBackground, Colour, g_optChatColorUserListBackground),
    NUMBER(kCfgChatColorTextBackground, Colour, g_optChatColorTextBackground),
    NUMBER(kCfgChatColorInputBackground, Colour, g_optChatColorInputBackground),
    NUMBER(kCfgChatColorDialogBackground, Colour, g_optChatColorDialogBackground),
    NUMBER(kCfgProfileColor1, Colour, g_optProfileColor1), NUMBER(kCfgProfileColor2, Colour, g_optProfileColor2),
    NUMBER(kCfgToolTipTextColor, Colour, g_optToolTipTextColor),
    NUMBER(kCfgPopupHelpTextColor, Colour, g_optPopupHelpTextColor),
    NUMBER(kCfgCensoredBloodColor, Colour, g_optCensoredBloodColor),
};

#undef FLAG
#undef NUMBER

// Scans the table and stops at the first row with the id. False means that no row has it and tells
// ApplyConfigValue to try the special rules.
bool ApplySimpleRule(int id, std::string_view value) {
  for (const SimpleRule& row : kSimpleRules) {
    if (row.id != id) continue;
    switch (row.rule) {
      case Rule::OnOrYes: *row.flag = OnOrYes(value); break;
      case Rule::WideBoolean: *row.flag = WideTrue(value); break;
      case Rule::Integer: *row.number = Atoi(value); break;
      // ParseColor needs terminated text, which a view into the file's text doesn't promise, so it
      // gets a copy.
      case Rule::Colour: *row.number = ParseColor(std::string(value).c_str()); break;
    }
    return true;
  }
  return false;
}

// "%d.%d.%d.%d,%d" into an address (a << 24 | b << 16 | c << 8 | d) and port; false unless all five.
bool ScanAddressWithPort(std::string_view value, uint32_t& address, uint16_t& port) {
  std::string text(value);
  int a = 0, b = 0, c = 0, d = 0, p = 0;
  // With fewer than five numbers the function leaves before touching address or port, so the
  // caller's earlier values survive. Text after the port isn't looked at.
  if (std::sscanf(text.c_str(), "%d.%d.%d.%d,%d", &a, &b, &c, &d, &p) != 5) return false;
  // Masking keeps b, c and d from spilling into their neighbours; for a, the 32-bit shift already
  // drops the extra bits. The numbers 1, 2, 3 and 4 give 0x01020304.
  address = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b & 0xFF) << 16 |
            static_cast<uint32_t>(c & 0xFF) << 8 | static_cast<uint32_t>(d & 0xFF);
  port = static_cast<uint16_t>(p);
  return true;
}

// Text in IsAddressWithPort's exact form is read as numbers; everything else, even an address with
// a two-digit port, goes through host lookup. A failed lookup leaves octets and port at their
// starting zeros, so the previous server is overwritten with zeros, not kept.
void ApplyEditServer(std::string_view value) {
  uint32_t address = 0;
  uint16_t port = 0;
  if (IsAddressWithPort(value)) {
    ScanAddressWithPort(value, address, port);
  } else {
    uint8_t octets[4] = {0, 0, 0, 0};
    ResolveServerAddress(value, octets, port);
    address = static_cast<uint32_t>(octets[0]) << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
  }
  g_editServerAddress = address;
  g_editServerPort = port;
}

void ApplyLoginServer(LoginServerList& list, std::string_view value) {
  LoginServerEntry entry;
  // The strict form is checked first because the scan alone would take looser text, such as a
  // one-digit port. What fails is kept whole as the host, with any ",port" still in it.
  if (!IsAddressWithPort(value) || !ScanAddressWithPort(value, entry.address, entry.port)) entry.host = value;
  if (!AddLoginServerEntry(list, entry)) {
    ReportMessage("Login server list full: %.*s ignored\n", static_cast<int>(value.size()), value.data());
  }
}

// One line sets two variables: "on" gives page flip 1 and GDI 0, "gdi" gives 0 and 1, anything
// else 0 and 0. Once a GDIFullScreen line has been read only the page-flip half applies, so that
// line wins whichever of the two comes first.
void ApplyPageFlip(std::string_view value) {
  if (!g_gdiFullScreenRead) g_gdiFullScreen = 0;
  if (OnOrYes(value)) {
    g_pageFlipSetting = 1;
    return;
  }
  g_pageFlipSetting = 0;
  if (Is(value, "gdi") && !g_gdiFullScreenRead) g_gdiFullScreen = 1;
}

// Parses the stored copy, which may have been cut to the field. "800x600" passes 800 and 600 to
// the hook; "800" passes 800 and 0, since sscanf leaves what it can't fill at its starting 0.
void ApplyGamePlayWindowSize(std::string_view value) {
  CopyToField(g_optGamePlayWindowSize, sizeof g_optGamePlayWindowSize, value);
  int width = 0, height = 0;
  std::sscanf(g_optGamePlayWindowSize, "%dx%d", &width, &height);
  if (g_settingsHooks.gameWindowSizeChosen) g_settingsHooks.gameWindowSizeChosen(width, height);
}

// Looks for "startup" among comma-separated items and stores the result either way, so a line
// without it switches the option off. OrderCacheOnStartup writes the same variable, and the later
// line wins. Items aren't trimmed: "x,startup" matches, "x, startup" doesn't.
void ApplyOrderCache(std::string_view value) {
  bool startup = false;
  size_t start = 0;
  for (;;) {
    size_t comma = value.find(',', start);
    if (Is(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start), "startup")) {
      startup = true;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  g_optOrderCacheOnStartup = startup;
}

void ApplyTranslationAddress(std::string_view value) {
  uint32_t address = 0x7F000001;
  uint16_t port = 28888;
  // Host names aren't looked up here. A value the scan can't read in full gives the local machine
  // and port 28888, never half of the line.
  if (!ScanAddressWithPort(value, address, port)) {
    address = 0x7F000001;
    port = 28888;
  }
  SetTranslationServerAddress(address, port);
}

void ApplyCircleCentre(std::string_view value) {
  std::string text(value);
  int x = 0, y = 0;
  std::sscanf(text.c_str(), "%d,%d", &x, &y);
  if (g_settingsHooks.circleCentreChosen) g_settingsHooks.circleCentreChosen(x, y);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

// Keys whose rule is more than a store of a parsed value.
void ApplySpecialRule(int id, std::string_view value, bool fromConfiguration) {
  // Cases differ in how they treat an unknown value: some store 0, others keep what an earlier
  // line or a default set, so cases that look alike can't be merged freely.
  switch (id) {
    case kCfgCdRomDataPath: CopyToField(g_cdRomDataPath, sizeof g_cdRomDataPath, value); break;
    case kCfgHdUsage: g_optHdUsage = Is(value, "max"); break;
    case kCfgPlayerName: CopyToField(g_characterName, sizeof g_characterName, value); break;
    case kCfgAcctID: CopyToField(g_accountName, sizeof g_accountName, value); break;
    case kCfgAcctLastName: CopyToField(g_accountLastName, sizeof g_accountLastName, value); break;
    // The file holds passwords shifted by 13 within the printable range: a stored "N" (78) becomes
    // "A" (65), and "!" (33) falls to 20 and wraps to 115, "s".
    case kCfgPassword: CopyToField(g_characterPassword, sizeof g_characterPassword, DecodePassword(value)); break;
    case kCfgFilterPassword: CopyToField(g_filterPassword, sizeof g_filterPassword, DecodePassword(value)); break;
    case kCfgAcctPassword:
      // WriteValue asks the same question before storing this key. When the answer is no, a
      // password left in the file isn't loaded and g_accountPassword keeps its contents.
      if (AccountLoginRemembersPassword()) {
        CopyToField(g_accountPassword, sizeof g_accountPassword, DecodePassword(value));
      }
      break;
    case kCfgPageFlip: ApplyPageFlip(value); break;
    case kCfgGDIFullScreen:
      g_gdiFullScreen = OnOrYes(value);
      // Stays set across files until ResetConfigValueState, so a PageFlip line in a later read
      // respects it too.
      g_gdiFullScreenRead = true;
      break;
    case kCfgFullScreenRes: CopyToField(g_optFullScreenRes, sizeof g_optFullScreenRes, value); break;
    case kCfgGamePlayWindowSize: ApplyGamePlayWindowSize(value); break;
    case kCfgEditServer: ApplyEditServer(value); break;
    case kCfgUserCentral: ScanAddressWithPort(value, g_userCentralAddress, g_userCentralPort); break;
    case kCfgOrderCache: ApplyOrderCache(value); break;
    case kCfgGlobalQueue:
      // A line can only switch this on; "off" leaves the current value.
      if (OnOrYes(value)) g_optGlobalQueue = 1;
      break;
    case kCfgLoginServerFile: g_loginServerFile = value.substr(0, kDataPathSize - 1); break;
    case kCfgLoginServer:
      // Server lines count when a named file such as the login server file is read, not when they
      // stand in the configuration.
      if (fromConfiguration) break;
      ApplyLoginServer(g_loginServers, value);
      // A negative index means that none is chosen yet; the first server line then selects entry
      // 0, and an existing choice stays.
      if (g_chosenLoginServer < 0) g_chosenLoginServer = 0;
      break;
    case kCfgBackupLoginServer:
      if (!fromConfiguration) ApplyLoginServer(g_backupLoginServers, value);
      break;
    case kCfgNextLoginKey: g_nextLoginKey = static_cast<uint8_t>(Atoi(value)); break;
    case kCfgDefaultChar: {
      int32_t slot = Atoi(value);
      if (slot >= 0 && slot <= 4) g_defaultCharSlot = slot;
      break;
    }
    case kCfgMouseThread: g_optMouseThread = OnOrYes(value) || Is(value, "fast"); break;
    // Shares g_optMouseThread with MouseThread, so the later line wins. Words other than "slow"
    // and "fast" change nothing here, while MouseThread can store off for them.
    case kCfgMouse:
      if (Is(value, "slow")) g_optMouseThread = 0;
      if (Is(value, "fast")) g_optMouseThread = 1;
      break;
    case kCfgJournalSaveFile: SetJournalSaveFile(std::string(value)); break;
    // This case stores nothing itself: NotifyOptionChanged gets the variable's address and the new
    // value. HouseCacheSize below stores first and then notifies.
    case kCfgCircleTransRadius: NotifyOptionChanged(&g_circleTransRadius, Atoi(value)); break;
    case kCfgCircleTransPos: ApplyCircleCentre(value); break;
    // The result stays within 0 to 2: 7 becomes 2, and -1 or a plain word becomes 0.
    case kCfgToolTipFont: g_optToolTipFont = Clamp(Atoi(value), 0, 2); break;
    case kCfgPopupHelpTextFont: g_optPopupHelpTextFont = Clamp(Atoi(value), 0, 2); break;
    case kCfgToolTipPreDelay: g_optToolTipPreDelay = std::max(Atoi(value), 100); break;
    case kCfgPopupHelpPreDelay: g_optPopupHelpPreDelay = std::max(Atoi(value), 100); break;
    case kCfgPopupHelpEnabled:
      // The line says whether popup help is on ("on", "yes", "true" or a non-zero number) and wins
      // over the language's default; any other value switches it off.
      g_optPopupHelpEnabled = WideTrue(value) ? 1 : 0;
      g_popupHelpConfigured = true;
      break;
    // Only an explicit no turns this off; an unknown word such as "maybe" turns it on, while
    // PopupHelpEnabled reads the same word as off.
    case kCfgPopupHelpPersistant: g_optPopupHelpPersistant = !WideFalse(value); break;
    case kCfgTranslationServerIPAddress: ApplyTranslationAddress(value); break;
    case kCfgTranslationServerAutomatic:
      g_translationServerAutomatic = WideTrue(value) ? 1 : 0;
      // Set even when the value is off, so an explicit off can be told from no line at all.
      g_translationModeChosen = true;
      break;
    case kCfgTranslationServerTranslatorName: SetTranslatorName(std::string(value)); break;
    case kCfgTranslationServerSystranNFWMarker: SetTranslatorMarker(std::string(value)); break;
    case kCfgTranslationServerSystranTopicalGlossaries: SetTranslationGlossaries(std::string(value)); break;
    case kCfgTranslationServerSystranDocumentType: SetTranslationDocumentType(std::string(value)); break;
    case kCfgAllowWindowResize:
      // A word that is neither a yes nor a no passes both tests by and keeps the current setting.
      if (WideTrue(value)) g_optAllowWindowResize = 1;
      if (WideFalse(value)) g_optAllowWindowResize = 0;
      break;
    case kCfgFileManagerAddSearchPath: AddSettingsSearchPath(std::string(value)); break;
    case kCfgSkillReportDiff: g_optSkillReportDiff = std::min(Atoi(value), 100); break;
    case kCfgLastServerID: g_optLastServerID = std::max(Atoi(value), 0); break;
    case kCfgRuntimeDebugMsg:
      // Accepts "on" alone, not "yes", and no value switches it back off.
      if (Is(value, "on")) g_optRuntimeDebugMsg = 1;
      break;
    case kCfgItemPropsMode: {
      CopyToField(g_optItemPropsMode, sizeof g_optItemPropsMode, value);
      ChooseItemPropsMode(g_optItemPropsMode);
      break;
    }
    case kCfgHouseCacheSize:
      g_optHouseCacheSize = Atoi(value);
      NotifyOptionChanged(&g_optHouseCacheSize, g_optHouseCacheSize);
      break;
    default:
      // The highlight keys must keep consecutive ids for the subtraction to work.
      // HighlightColorFriend is 91 - 90 = 1: array entry 1, and 2 for the hook, which counts from
      // 1. The number is read with Atoi, so "#rrggbb" is stored as 0 while the hook receives the
      // original text.
      if (id >= kCfgHighlightColorInnocent && id <= kCfgHighlightColorMurderer) {
        int index = id - kCfgHighlightColorInnocent;
        g_optHighlightColor[index] = Atoi(value);
        // The colour waits for the hue table to be turned into its nearest hue.
        if (g_settingsHooks.highlightColorRead) g_settingsHooks.highlightColorRead(index + 1, std::string(value).c_str());
      }
      break;  // the keys without effect when read
  }
}

}  // namespace

// The table is asked first, and fromConfiguration matters only to the special rules. The range
// check drops kConfigKeyCount, FindConfigKey's answer for an unknown name. Values take effect at
// once, so for a plain stored key that appears twice in a file the last line decides.
void ApplyConfigValue(int keyId, std::string_view value, bool fromConfiguration) {
  if (keyId < 0 || keyId >= kConfigKeyCount) return;
  if (!ApplySimpleRule(keyId, value)) ApplySpecialRule(keyId, value, fromConfiguration);
}

// ResetConfigReaderState calls this. Without it, a GDIFullScreen line from before the reset would
// go on overruling PageFlip lines.
void ResetConfigValueState() { g_gdiFullScreenRead = false; }

