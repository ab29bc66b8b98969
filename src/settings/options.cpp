/*
 * Holds the values of the player's options and the tables that tie each key to its variable and
 * default. A getter or setter finds the row whose name the key begins; the setter then stores the
 * value, passes it to the subsystem concerned and, for several tables, announces the change.
 * Next-start booleans differ: their new value waits in the row while the running variable stays as
 * it was. Saving reads the settings file, drops the lines that belong to options, keeps the rest
 * in order and appends a fresh block built from the tables. The tables therefore decide both what
 * is written and what is removed, and the two must agree.
 */
#include "settings/options.h"

#include "settings/display_settings.h"
#include "settings/settings_hooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "base/report.h"
#include "base/text_field.h"
#include "settings/account_login.h"
#include "settings/audio_settings.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/journal_settings.h"
#include "settings/popup_help.h"
#include "settings/settings_files.h"
#include "settings/translation_settings.h"

// These are only the starting values. ResetConfigDefaults and the comparisons made when saving use
// the defaults in the tables below, which are separate numbers.
uint8_t g_optAllowPathfind = 1, g_optHoldTabForCombat = 1, g_optOffsetGumps = 1, g_optAutoArrangeMinimized = 1;
uint8_t g_optAssumePlayAsGhost = 1, g_optScaleBarkTimes = 1, g_optFrameSkipping = 0, g_optNotorietyQuery = 1;
uint8_t g_optShowIntroAnim = 0, g_optOrderCacheOnStartup = 0, g_optRememberAcctPW = 0, g_optGlobalQueue = 0;
uint8_t g_optFilterPWOn = 0, g_optObscenityFilter = 1, g_optUseToolTips = 1, g_optPopupHelpEnabled = 1;
uint8_t g_optPopupHelpSticky = 0, g_optPopupHelpPersistant = 1, g_optColoredLighting = 1, g_optShadedFonts = 0;
uint8_t g_optShowIncomingNames = 1, g_optStatReport = 1, g_optDarkNights = 0, g_optAlwaysRun = 0;
uint8_t g_optNewbieDesktop = 0, g_optTreeCanopies = 0, g_optDesolation = 1, g_optColorOutOfRange = 1;
uint8_t g_optShiftForContext = 0, g_optDisableMenubar = 0, g_optItemPropsIcon = 1, g_optCollectMetrics = 1;
uint8_t g_optObjectHandles = 1, g_optIgnoreGuildChat = 0, g_optIgnoreAllianceChat = 0;
uint8_t g_optUnicodeSpeech = 0, g_optMouseThread = 1, g_optEnableMessenger = 1, g_optKZMessengerPing = 1;

// Colours pack five bits each of red, green and blue: 0x7BDE is 30, 30, 30, and 0x7FE0 is 31, 31,
// 0. The highlight, party, guild and alliance values are hue numbers instead.
int32_t g_optChatColorInput = 0x7BDE, g_optChatColorMenuOption = 0x7FE0, g_optChatColorName = 0x3DE0;
int32_t g_optChatColorText = 0x7FE0, g_optChatColorMutedName = 0x000F, g_optChatColorMutedText = 0x001F;
int32_t g_optChatColorOpsName = 0x3C0F, g_optChatColorOpsText = 0x7C1F, g_optChatColorSelfName = 0x3DEF;
int32_t g_optChatColorSelfText = 0x7FFF, g_optChatColorSystemMessage = 0x03E0, g_optChatColorTextBackground = 0;
int32_t g_optChatColorInputBackground = 0, g_optChatColorUserListBackground = 0;
int32_t g_optChatColorConferenceMenuBackground = 0x0C63, g_optChatColorCommandMenuBackground = 0x0C63;
int32_t g_optChatColorDialogBackground = 0, g_optToolTipTextColor = 0x7FFF, g_optPopupHelpTextColor = 0x7FFF;
int32_t g_optHighlightColor[6] = {89, 63, 946, 946, 144, 34};
int32_t g_optPartyMessageColor = 368, g_optGuildChatColor = 63, g_optAllianceChatColor = 89;
uint16_t g_partyMessageHue = 368;

int32_t g_optSkillReportDiff = 10, g_optBarkTimeModifier = 100, g_optToolTipPreDelay = 1000;
int32_t g_optPopupHelpPreDelay = 1000, g_optQuestionFlags = 0, g_optHouseCacheSize = 300;
int32_t g_optChatFontNumber = 2, g_optBarkFontNumber = 0, g_optPopupHelpTextFont = 1, g_optToolTipFont = 1;

char g_optFullScreenRes[kOptionTextSize] = "640x480";
char g_optGamePlayWindowSize[kOptionTextSize] = "640x480";
char g_optLanguage[kOptionTextSize] = "English";
char g_optItemPropsMode[kOptionTextSize] = "Follow Mouse";
// Must agree with the text above: "Follow Mouse" is entry 2 of kItemPropsModes.
int32_t g_itemPropsMode = 2;

// No table row points at these, so neither ResetConfigDefaults nor the option block of a save
// touches them.
int32_t g_optCacheSize = 25, g_optLastTip = -1, g_optCurrentVer = -1, g_optAltKeyModNum = -1;
int32_t g_optChatSpaceWidth = 6, g_optProfileColor1 = 0x0860, g_optProfileColor2 = 0x0860;
int32_t g_optCensoredBloodColor = 0x03E0, g_optCombatHueColor = 0, g_optSpamLimit = 30;
int32_t g_optClientLogin = 0, g_optLastServerID = 0;
uint8_t g_optHdUsage = 0, g_optUseVerData = 1, g_optShowTips = 1, g_optAllowWindowResize = 1;
uint8_t g_optFrameCounter = 0, g_optAutoLogIn = 0, g_optChatAntiAlias = 0, g_optCensorFlesh = 0;
uint8_t g_optCensorBlood = 0, g_optOmitBlood = 0, g_optFilterWeather = 0, g_optRuntimeDebugMsg = 0;
uint8_t g_optClientFirstLaunch = 0;
bool g_popupHelpConfigured = false;
bool g_restartNoticeNeeded = false;

// A hook may be unset, so each use here tests it before the call.
SettingsHooks g_settingsHooks;

namespace {

// A boolean that takes effect as soon as it is set. Its line is written on every save, even when
// it equals the default.
struct BooleanOption {
  const char* name;
  uint8_t* variable;
  uint8_t defaultValue;
};

// A boolean whose change must wait for a restart. The variable keeps the value the program is
// running with, while pendingValue, meaningful only once pending is true, is what the getters
// report and the save writes.
struct NextStartOption {
  const char* name;
  uint8_t* variable;
  bool pending;
  uint8_t pendingValue;
  uint8_t defaultValue;
};

// The hue flag selects the saved form: a plain decimal number when true, #rrggbb when false.
struct ColorOption {
  const char* name;
  int32_t* variable;
  int32_t defaultValue;
  bool hue;
};

// Shared by the integer and the font tables, which are searched separately so that a key of one
// kind never reaches the other.
struct NumberOption {
  const char* name;
  int32_t* variable;
  int32_t defaultValue;
};

// The text must point at a buffer of kOptionTextSize bytes, because SetStringOption copies with
// that limit whichever row it found.
struct TextOption {
  const char* name;
  char* text;
  const char* defaultText;
};

// Row order matters, since a lookup takes the first name the key begins. "TranslationServer" has
// to stand before "TranslationServerAutomatic", or the shorter key would reach the longer row.
// Check this whenever a name that extends another is added.
const BooleanOption kBooleanOptions[] = {
    {"Sound", &g_soundEnabled, 1}, {"Music", &g_musicEnabled, 1}, {"Footsteps", &g_footstepsEnabled, 1},
    {"AllowPathfind", &g_optAllowPathfind, 1}, {"HoldTabForCombat", &g_optHoldTabForCombat, 1},
    {"OffsetGumps", &g_optOffsetGumps, 1}, {"AutoArrangeMinimized", &g_optAutoArrangeMinimized, 1},
    {"AssumePlayAsGhost", &g_optAssumePlayAsGhost, 0}, {"UseCircleTrans", &g_useCircleTrans, 0},
    {"ScaleBarkTimes", &g_optScaleBarkTimes, 1}, {"FrameSkipping", &g_optFrameSkipping, 0},
    {"NotorietyQuery", &g_optNotorietyQuery, 1}, {"ShowIntroAnim", &g_optShowIntroAnim, 0},
    {"OrderCacheOnStartup", &g_optOrderCacheOnStartup, 0}, {"SaveJournal", &g_saveJournal, 0},
    {"JournalSaveUnicode", &g_journalSaveUnicode, 0}, {"RememberAcctPW", &g_optRememberAcctPW, 0},
    {"GlobalQueue", &g_optGlobalQueue, 0}, {"FilterPWOn", &g_optFilterPWOn, 0},
    {"ObscenityFilter", &g_optObscenityFilter, 1}, {"FullScreen", &g_fullScreen, 0},
    {"UseToolTips", &g_optUseToolTips, 1}, {"PopupHelpEnabled", &g_optPopupHelpEnabled, 1},
    {"PopupHelpSticky", &g_optPopupHelpSticky, 0}, {"PopupHelpPersistant", &g_optPopupHelpPersistant, 1},
    {"TranslationServer", &g_translationServer, 0},
    {"TranslationServerAutomatic", &g_translationServerAutomatic, 1},
    {"ColoredLighting", &g_optColoredLighting, 1}, {"ShadedFonts", &g_optShadedFonts, 0},
    {"ShowIncomingNames", &g_optShowIncomingNames, 1}, {"StatReport", &g_optStatReport, 1},
    {"DarkNights", &g_optDarkNights, 0}, {"AlwaysRun", &g_optAlwaysRun, 0},
    {"NewbieDesktop", &g_optNewbieDesktop, 0}, {"TreeCanopies", &g_optTreeCanopies, 0},
    {"Desolation", &g_optDesolation, 1}, {"CombatMusic", &g_combatMusicEnabled, 1},
    {"ColorOutOfRange", &g_optColorOutOfRange, 1}, {"ShiftForContext", &g_optShiftForContext, 0},
    {"DisableMenubar", &g_optDisableMenubar, 0}, {"ItemPropsIcon", &g_optItemPropsIcon, 1},
    {"CollectMetrics", &g_optCollectMetrics, 1}, {"ObjectHandles", &g_optObjectHandles, 1},
    {"IgnoreGuildChat", &g_optIgnoreGuildChat, 0}, {"IgnoreAllianceChat", &g_optIgnoreAllianceChat, 0},
};

// Not const like the other tables, because SetBooleanOption records the pending value in the row
// itself.
NextStartOption g_nextStartOptions[] = {
    {"Sound8Bit", &g_sound8Bit, false, 0, 0}, {"ReverseSpeakers", &g_reverseSpeakers, false, 0, 0},
    {"UnicodeSpeech", &g_optUnicodeSpeech, false, 0, 0}, {"MouseThread", &g_optMouseThread, false, 0, 1},
    {"PageFlip", &g_pageFlipSetting, false, 0, 1}, {"GDIFullScreen", &g_gdiFullScreen, false, 0, 0},
    {"Use565", &g_use565, false, 0, 0}, {"EnableMessenger", &g_optEnableMessenger, false, 0, 1},
    {"KZMessengerPing", &g_optKZMessengerPing, false, 0, 1},
};

// "ChatColorText" must precede "ChatColorTextBackground", and "ChatColorInput" must precede
// "ChatColorInputBackground"; otherwise the full shorter key would select the background colour.
const ColorOption kColorOptions[] = {
    {"ChatColorInput", &g_optChatColorInput, 0x7BDE, false},
    {"ChatColorMenuOption", &g_optChatColorMenuOption, 0x7FE0, false},
    {"ChatColorName", &g_optChatColorName, 0x3DE0, false},
    {"ChatColorText", &g_optChatColorText, 0x7FE0, false},
    {"ChatColorMutedName", &g_optChatColorMutedName, 0x000F, false},
    {"ChatColorMutedText", &g_optChatColorMutedText, 0x001F, false},
    {"ChatColorOpsName", &g_optChatColorOpsName, 0x3C0F, false},
    {"ChatColorOpsText", &g_optChatColorOpsText, 0x7C1F, false},
    {"ChatColorSelfName", &g_optChatColorSelfName, 0x3DEF, false},
    {"ChatColorSelfText", &g_optChatColorSelfText, 0x7FFF, false},
    {"ChatColorSystemMessage", &g_optChatColorSystemMessage, 0x03E0, false},
    {"ChatColorTextBackground", &g_optChatColorTextBackground, 0, false},
    {"ChatColorInputBackground", &g_optChatColorInputBackground, 0, false},
    {"ChatColorUserListBackground", &g_optChatColorUserListBackground, 0, false},
    {"ChatColorConferenceMenuBackground", &g_optChatColorConferenceMenuBackground, 0x0C63, false},
    {"ChatColorCommandMenuBackground", &g_optChatColorCommandMenuBackground, 0x0C63, false},
    {"ChatColorDialogBackground", &g_optChatColorDialogBackground, 0, false},
    {"ToolTipTextColor", &g_optToolTipTextColor, 0x7FFF, false},
    {"HighlightColorInnocent", &g_optHighlightColor[0], 89, true},
    {"HighlightColorFriend", &g_optHighlightColor[1], 63, true},
    {"HighlightColorCanAttack", &g_optHighlightColor[2], 946, true},
    {"HighlightColorCriminal", &g_optHighlightColor[3], 946, true},
    {"HighlightColorEnemy", &g_optHighlightColor[4], 144, true},
    {"HighlightColorMurderer", &g_optHighlightColor[5], 34, true},
    {"PopupHelpTextColor", &g_optPopupHelpTextColor, 0x7FFF, false},
    {"PartyMessageColor", &g_optPartyMessageColor, 144, true},
    {"GuildChatColor", &g_optGuildChatColor, 63, true},
    {"AllianceChatColor", &g_optAllianceChatColor, 89, true},
};

// SetIntOption recognises the rows with side effects by the address of their variable, so a row
// can be moved or renamed without changing that code.
const NumberOption kIntOptions[] = {
    {"SkillReportDiff", &g_optSkillReportDiff, 10}, {"SoundVol", &g_soundVolume, 255},
    {"MusicVol", &g_musicVolume, 255}, {"BarkTimeModifier", &g_optBarkTimeModifier, 100},
    {"CircleTransRadius", &g_circleTransRadius, 64}, {"ToolTipPreDelay", &g_optToolTipPreDelay, 1000},
    {"PopupHelpPreDelay", &g_optPopupHelpPreDelay, 1000}, {"QuestionFlags", &g_optQuestionFlags, 0},
    {"HouseCacheSize", &g_optHouseCacheSize, 300},
};

const NumberOption kFontOptions[] = {
    {"ChatFontNumber", &g_optChatFontNumber, 2}, {"BarkFontNumber", &g_optBarkFontNumber, 0},
    {"PopupHelpTextFont", &g_optPopupHelpTextFont, 1}, {"ToolTipFont", &g_optToolTipFont, 1},
};

// The buffers' addresses also serve as the rows' identity in SetStringOption.
const TextOption kTextOptions[] = {
    {"FullScreenRes", g_optFullScreenRes, "640x480"},
    {"GamePlayWindowSize", g_optGamePlayWindowSize, "640x480"},
    {"Language", g_optLanguage, "English"},
    {"ItemPropsMode", g_optItemPropsMode, "Follow Mouse"},
};

// Opens the option block. IsOptionLine compares against this exact text, so the old separator is
// dropped on each save instead of piling up.
constexpr const char* kSeparatorLine = ";------------------------------";
// The position in this list is the mode number stored in g_itemPropsMode, so the order is fixed.
constexpr const char* kItemPropsModes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
// These are beginnings of lines, not whole keys: a longer key that starts with one of them counts
// as a password line too.
constexpr const char* kPasswordLinePrefixes[] = {"AcctPassword", "RememberAcctPW", "NumPassTries"};

// The key begins the row's name, unit by unit. An empty key would begin every name: it matches none.
bool KeyBeginsName(const WideString& key, const char* name) { return !key.isEmpty() && key.isPrefixOfAscii(name); }

// With equal lengths, a matching beginning is a matching whole. The '%' keys use this, so
// "%Speech" does not stand for "%SpeechHue".
bool KeyIs(const WideString& key, const char* name) {
  return key.length() == static_cast<int32_t>(std::strlen(name)) && KeyBeginsName(key, name);
}

// Row is deduced as const for the fixed tables and as mutable for the next-start table, so one
// search serves both. The result points into the table itself, which lets a caller change the row.
template <typename Row, size_t N>
Row* FindRow(Row (&rows)[N], const WideString& key) {
  for (Row& row : rows) {
    if (KeyBeginsName(key, row.name)) return &row;
  }
  return nullptr;
}

// A key ending in '$' names a next-start row without it.
NextStartOption* FindNextStart(const WideString& key) {
  // The length test comes first because the last character of an empty key does not exist.
  if (key.isEmpty() || key.c_str()[key.length() - 1] != u'$') return nullptr;
  WideString name(key);
  // Works on a copy, as the caller's key is const. A key of just '$' leaves an empty name, which
  // matches no row.
  name.dropTrailingChar(u'$');
  return FindRow(g_nextStartOptions, name);
}

// The value the player last chose, even though the program may still be running with the other
// one.
uint8_t NextStartValue(const NextStartOption& row) { return row.pending ? row.pendingValue : *row.variable; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The casts keep characters above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The size test turns the prefix comparison into a full one; without it "640x480" would equal
  // any longer text that begins so.
  return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

// Any case: the reader takes these keys in any case, so a line that escaped the filter by its case
// would keep the password in the file.
bool IsPasswordLine(std::string_view line) {
  for (const char* prefix : kPasswordLinePrefixes) {
    if (StartsWithIgnoringCase(line, prefix)) return true;
  }
  return false;
}

// The option lines SaveOptions writes after the kept lines.
std::string OptionLines() {
  // Booleans are written always, the other kinds only when they differ from the default, so a
  // missing line stands for the table's default. Changing a default in a table thus changes the
  // meaning of files already saved.
  std::string out = std::string(kSeparatorLine) + "\r\n";
  // Large enough for the longest text row: an 18-character name, '=', up to 511 bytes of text, the
  // line end and the terminator make 533 of 576 bytes.
  char line[kOptionTextSize + 64];
  for (const BooleanOption& row : kBooleanOptions) {
    std::snprintf(line, sizeof line, "%s=%s%s", row.name, *row.variable ? "on" : "off", "\r\n");
    out += line;
  }
  for (const NextStartOption& row : g_nextStartOptions) {
    // Saves the pending choice rather than the running value; this is how the change reaches the
    // next start.
    uint8_t value = NextStartValue(row);
    if (value == row.defaultValue) continue;
    std::snprintf(line, sizeof line, "%s=%s%s", row.name, value ? "on" : "off", "\r\n");
    out += line;
  }
  for (const ColorOption& row : kColorOptions) {
    int32_t value = *row.variable;
    if (value == row.defaultValue) continue;
    if (row.hue) {
      std::snprintf(line, sizeof line, "%s=%d%s", row.name, value, "\r\n");
    } else {
      // Each five-bit part is moved to the top of a byte, leaving the low three bits zero. For
      // 0x7FE0 this gives 0xf8, 0xf8 and 0, written as #f8f800.
      std::snprintf(line, sizeof line, "%s=#%02x%02x%02x%s", row.name, (value >> 7) & 0xF8, (value >> 2) & 0xF8,
                    (value & 0x1F) << 3, "\r\n");
    }
    out += line;
  }
  for (const NumberOption& row : kIntOptions) {
    if (*row.variable == row.defaultValue) continue;
    std::snprintf(line, sizeof line, "%s=%d%s", row.name, *row.variable, "\r\n");
    out += line;
  }
  for (const NumberOption& row : kFontOptions) {
    if (*row.variable == row.defaultValue) continue;
    std::snprintf(line, sizeof line, "%s=%d%s", row.name, *row.variable, "\r\n");
    out += line;
  }
  for (const TextOption& row : kTextOptions) {
    // The comparison is exact, so a text that differs from the default only in case is still
    // written.
    if (std::strcmp(row.text, row.defaultText) == 0) continue;
    // Only what the reader takes back: a line break in the text must not add lines of its own.
    std::snprintf(line, sizeof line, "%s=%.*s%s", row.name, static_cast<int>(std::strcspn(row.text, "\t\r\n\f")),
                  row.text, "\r\n");
    out += line;
  }
  return out;
}

// The settings file rewritten: its lines that are not options, then every option.
std::string RewrittenSettings(const std::string& text, bool dropPasswords) {
  // These are views, not copies, so the text must outlive the loop that joins them.
  std::vector<std::string_view> kept;
  ForEachConfigLine(text, [&](std::string_view line, size_t, size_t) {
    if (IsOptionLine(line) || (dropPasswords && IsPasswordLine(line))) return;
    kept.push_back(line);
  });
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  std::string out;
  // Blank lines at the end were removed first, so the separator directly follows the last kept
  // line and repeated saves do not build up a gap. Blank lines in the middle stay.
  for (std::string_view line : kept) out.append(line).append("\r\n");
  std::string options = OptionLines();
  // The option block needs its own pass: RememberAcctPW is a boolean row, so OptionLines has just
  // written it again after the old line was dropped.
  if (dropPasswords) {
    std::string filtered;
    ForEachConfigLine(options, [&](std::string_view line, size_t, size_t) {
      if (!IsPasswordLine(line)) filtered.append(line).append("\r\n");
    });
    options = filtered;
  }
  return out + options;
}

// An empty path or an unreadable file returns false without a message, since a settings file need
// not exist. Only a failed replacement is reported.
bool RewriteSettingsAt(const std::string& path, bool dropPasswords) {
  std::string text;
  if (path.empty() || !ReadSettingsFile(path, text)) return false;
  if (ReplaceSettingsFile(path, RewrittenSettings(text, dropPasswords))) return true;
  ReportError("Could not save the options into %s\n", path.c_str());
  return false;
}

void ApplyWindowSizeText(const char* text) {
  // A part that cannot be read stays 0: "800x600" hands the hook 800 and 600, while "800" hands it
  // 800 and 0.
  int width = 0, height = 0;
  std::sscanf(text, "%dx%d", &width, &height);
  if (g_settingsHooks.gameWindowSizeChosen) g_settingsHooks.gameWindowSizeChosen(width, height);
}

}  // namespace

// A next-start option is recognised only with its '$': "MouseThread$" is a key here, "MouseThread"
// is not.
bool IsBooleanOptionKey(const WideString& key) {
  return FindRow(kBooleanOptions, key) != nullptr || FindNextStart(key) != nullptr;
}

// An unknown key gives 0, the same as an option that is off; IsBooleanOptionKey tells them apart.
uint8_t GetBooleanOption(const WideString& key) {
  if (const BooleanOption* row = FindRow(kBooleanOptions, key)) return *row->variable;
  if (const NextStartOption* row = FindNextStart(key)) return NextStartValue(*row);
  return 0;
}

uint8_t GetBooleanOptionDefault(const WideString& key) {
  if (const BooleanOption* row = FindRow(kBooleanOptions, key)) return row->defaultValue;
  if (const NextStartOption* row = FindNextStart(key)) return row->defaultValue;
  return 0;
}

// The immediate table is searched first, and a hit there ends the call. The subsystems are told
// before the variable is stored, and the general notice goes out after it, so its receivers
// already find the new value in place.
void SetBooleanOption(const WideString& key, uint8_t value) {
  const BooleanOption* row = FindRow(kBooleanOptions, key);
  if (row) {
    if (row->variable == &g_soundEnabled) EnableSound(value);
    if (row->variable == &g_musicEnabled) EnableMusic(value);
    if (row->variable == &g_optPopupHelpEnabled) g_popupHelp.enabled = value;
    if (row->variable == &g_optPopupHelpSticky) g_popupHelp.sticky = value;
    if (row->variable == &g_optPopupHelpPersistant) g_popupHelp.persistent = value;
    *row->variable = value;
    NotifyOptionChanged(row->variable, value);
    return;
  }
  if (NextStartOption* next = FindNextStart(key)) {
    // Compares with the pending choice if there is one. Switching on and then back off therefore
    // raises the notice both times, even though the second change restores the running value.
    // Nothing here lowers the flag.
    if (value != NextStartValue(*next)) g_restartNoticeNeeded = true;
    next->pending = true;
    next->pendingValue = value;
  }
}

// No row name begins with '%', so the special keys cannot collide with the table. They must match
// in full, whereas a row accepts a shortened key.
bool IsColorOptionKey(const WideString& key) {
  return FindRow(kColorOptions, key) != nullptr || KeyIs(key, "%SpeechHue") || KeyIs(key, "%EmoteHue") ||
         KeyIs(key, "%PartyMessageColor") || KeyIs(key, "%GuildChatColor") || KeyIs(key, "%AllianceChatColor");
}

int32_t GetColorOption(const WideString& key) {
  if (const ColorOption* row = FindRow(kColorOptions, key)) return *row->variable;
  if (KeyIs(key, "%SpeechHue")) return g_speechHue;
  if (KeyIs(key, "%EmoteHue")) return g_emoteHue;
  if (KeyIs(key, "%PartyMessageColor")) return g_optPartyMessageColor;
  if (KeyIs(key, "%GuildChatColor")) return g_optGuildChatColor;
  if (KeyIs(key, "%AllianceChatColor")) return g_optAllianceChatColor;
  return 0;
}

int32_t GetColorOptionDefault(const WideString& key) {
  if (const ColorOption* row = FindRow(kColorOptions, key)) return row->defaultValue;
  // These two have no fixed default: a new hue is drawn on each call, so two calls may disagree. A
  // draw of 2999 gives 999 + 1 = 1000.
  if (KeyIs(key, "%SpeechHue") || KeyIs(key, "%EmoteHue")) return KzRand() % 1000 + 1;
  return 0;
}

// The '%' keys and the table rows exclude each other, so one call follows only one of the two
// routes. The '%' form of the party colour also refreshes the 16-bit copy.
void SetColorOption(const WideString& key, int32_t value) {
  const ColorOption* row = FindRow(kColorOptions, key);
  if (row && row->variable == &g_optPopupHelpTextColor) g_popupHelp.textColor = value;
  if (KeyIs(key, "%PartyMessageColor")) {
    g_optPartyMessageColor = value;
    g_partyMessageHue = static_cast<uint16_t>(value);
  }
  if (row) *row->variable = value;
  // An unset or out-of-range character slot falls back to slot 0, which keeps the index for the
  // two arrays below within bounds.
  int slot = g_defaultCharSlot >= 0 && g_defaultCharSlot < kCharacterSlots ? g_defaultCharSlot : 0;
  // Assigns from right to left: the slot's own hue is stored first, then the current one, so both
  // hold the same 16-bit value.
  if (KeyIs(key, "%SpeechHue")) g_speechHue = g_slotSpeechHues[slot] = static_cast<uint16_t>(value);
  if (KeyIs(key, "%EmoteHue")) g_emoteHue = g_slotEmoteHues[slot] = static_cast<uint16_t>(value);
  if (KeyIs(key, "%GuildChatColor")) g_optGuildChatColor = value;
  if (KeyIs(key, "%AllianceChatColor")) g_optAllianceChatColor = value;
}

int32_t GetIntOption(const WideString& key) {
  const NumberOption* row = FindRow(kIntOptions, key);
  return row ? *row->variable : 0;
}

int32_t GetIntOptionDefault(const WideString& key) {
  const NumberOption* row = FindRow(kIntOptions, key);
  return row ? row->defaultValue : 0;
}

// An unknown key changes nothing. Volume and popup delay go to their subsystems first; the
// variable is then stored and the change announced.
void SetIntOption(const WideString& key, int32_t value) {
  const NumberOption* row = FindRow(kIntOptions, key);
  if (!row) return;
  if (row->variable == &g_optPopupHelpPreDelay) g_popupHelp.preDelay = value;
  if (row->variable == &g_soundVolume) SetSoundVolume(value);
  if (row->variable == &g_musicVolume) SetMusicVolume(value);
  *row->variable = value;
  NotifyOptionChanged(row->variable, value);
}

int32_t GetFontOption(const WideString& key) {
  const NumberOption* row = FindRow(kFontOptions, key);
  return row ? *row->variable : 0;
}

int32_t GetFontOptionDefault(const WideString& key) {
  const NumberOption* row = FindRow(kFontOptions, key);
  return row ? row->defaultValue : 0;
}

void SetFontOption(const WideString& key, int32_t value) {
  const NumberOption* row = FindRow(kFontOptions, key);
  if (!row) return;
  // The popup help keeps its own copy of the font number, which has to follow the option.
  if (row->variable == &g_optPopupHelpTextFont) g_popupHelp.textFont = value;
  *row->variable = value;
  NotifyOptionChanged(row->variable, value);
}

// Returns the live buffer, not a copy, so the contents change with the next SetStringOption for
// that row. An unknown key gives an empty text, never null.
const char* GetStringOption(const WideString& key) {
  const TextOption* row = FindRow(kTextOptions, key);
  return row ? row->text : "";
}

const char* GetStringOptionDefault(const WideString& key) {
  const TextOption* row = FindRow(kTextOptions, key);
  return row ? row->defaultText : "";
}

int SelectItemPropsMode(const char* value) {
  for (int mode = 0; mode < 4; ++mode) {
    // The value must contain the whole mode name at its start: "follow mouse now" selects 2, while
    // "Follow" is too short and selects nothing.
    if (StartsWithIgnoringCase(value, kItemPropsModes[mode])) return mode;
  }
  return -1;
}

void ChooseItemPropsMode(const char* value) {
  const int mode = SelectItemPropsMode(value);
  // Unknown text and the mode already in force both end here, so the hook runs only for a real
  // change.
  if (mode < 0 || mode == g_itemPropsMode) return;
  if (g_settingsHooks.itemPropsModeChosen) {
    // With a hook installed, g_itemPropsMode is not written here; that is left to the hook.
    g_settingsHooks.itemPropsModeChosen(mode);
  } else {
    g_itemPropsMode = mode;
  }
}

void SetStringOption(const WideString& key, const WideString& value) {
  const TextOption* row = FindRow(kTextOptions, key);
  if (!row) return;
  // The row holds at most 511 bytes: a longer value is cut rather than written past it.
  char narrowed[kOptionTextSize];
  size_t length = static_cast<size_t>(value.length()) < kOptionTextSize - 1 ? static_cast<size_t>(value.length())
                                                                             : kOptionTextSize - 1;
  // Keeps only the low byte of each unit, so U+0141 becomes 0x41, the letter A. Plain ASCII passes
  // unchanged.
  for (size_t i = 0; i < length; ++i) narrowed[i] = static_cast<char>(value.c_str()[i] & 0xFF);
  narrowed[length] = '\0';

  bool resolutionChanged = false;
  if (row->text == g_optGamePlayWindowSize) ApplyWindowSizeText(narrowed);
  // Must be decided before the copy below, which overwrites the old resolution. Case is ignored,
  // so "800X600" after "800x600" is no change.
  if (row->text == g_optFullScreenRes) resolutionChanged = !EqualsIgnoringCase(narrowed, g_optFullScreenRes);
  CopyToField(row->text, kOptionTextSize, narrowed);
  if (row->text == g_optItemPropsMode) ChooseItemPropsMode(narrowed);
  // Runs after the copy so that the hook finds the new text in the buffer, and only while full
  // screen is active.
  if (resolutionChanged && g_fullScreenActive && g_settingsHooks.fullScreenResolutionChanged) {
    g_settingsHooks.fullScreenResolutionChanged();
  }
  // A full-screen resolution of 640x480 cannot hold an 800x600 play window, so it is raised to
  // match. The check follows a change to any text row. The nested call stores "800x600", which
  // makes the first comparison fail, so it goes no deeper than one level.
  if (std::strcmp(g_optFullScreenRes, "640x480") == 0 && std::strcmp(g_optGamePlayWindowSize, "800x600") == 0) {
    SetStringOption(WideString("FullScreenRes"), WideString("800x600"));
  }
}

bool IsOptionLine(std::string_view line) {
  if (line == kSeparatorLine) return true;
  // The key is a view into the line with no terminator of its own; the temporary string supplies
  // one for the conversion.
  WideString key(std::string(SplitConfigLine(line).key).c_str());
  if (key.isEmpty()) return false;
  // Shortened keys match here as well, so a line with the key "Chat" counts as an option and is
  // dropped on saving. A key meant to survive in the file must not be the beginning of any row's
  // name.
  if (FindRow(kBooleanOptions, key) || IsColorOptionKey(key) || FindRow(kIntOptions, key) ||
      FindRow(kFontOptions, key) || FindRow(kTextOptions, key)) {
    return true;
  }
  // The file spells next-start keys without '$', so it is added for the lookup. This alters the
  // key, which is why the test comes last.
  return FindNextStart(key.appendChar(u'$')) != nullptr;
}

// Writes the variables directly instead of through the setters, so no subsystem is told and no
// hook runs. Next-start and text rows keep their values.
void ResetConfigDefaults() {
  for (const BooleanOption& row : kBooleanOptions) *row.variable = row.defaultValue;
  for (const ColorOption& row : kColorOptions) *row.variable = row.defaultValue;
  for (const NumberOption& row : kIntOptions) *row.variable = row.defaultValue;
  for (const NumberOption& row : kFontOptions) *row.variable = row.defaultValue;
}

bool SaveOptions() {
  // The password lines stay in the file only while the account login is set to remember the
  // password.
  return RewriteSettingsAt(FindSettingsFile("kz.cfg"), !AccountLoginRemembersPassword());
}

void SaveAllSettings() {
  SaveOptions();
  SaveCharacterData();
  std::string copyName = PerCharacterSettingsName("kz.cfg");
  // The per-character copy never carries password lines, whatever the login setting. An empty name
  // means there is no copy to write.
  if (!copyName.empty()) RewriteSettingsAt(FindSettingsFile(copyName), true);
}

void MakePathSafeName(char* name, size_t size) {
  if (!name || size == 0) return;
  // The search for the terminator stops at size, so a full buffer without one is not read past its
  // end. The result is a separate string, so copying it back cannot overlap its source.
  std::string safe = PathSafeName(std::string_view(name, static_cast<size_t>(std::find(name, name + size, '\0') - name)), size);
  CopyToField(name, size, safe);
}

// Each run of forbidden characters ends a piece, and every piece, the last included, is followed
// by '_': "a::b" becomes "a_b_". A name made only of forbidden characters becomes empty. Without
// any, just a final blank is replaced, so "Bob " becomes "Bob_".
std::string PathSafeName(std::string_view name, size_t size) {
  constexpr std::string_view kForbidden = "\\/:*?\"<>|.";
  std::string safe;
  if (name.find_first_of(kForbidden) == std::string_view::npos) {
    safe = name;
    if (!safe.empty() && safe.back() == ' ') safe.back() = '_';
  } else {
    size_t position = 0;
    while (position < name.size()) {
      size_t start = name.find_first_not_of(kForbidden, position);
      // Only forbidden characters are left, so there is no further piece to add.
      if (start == std::string_view::npos) break;
      size_t end = name.find_first_of(kForbidden, start);
      if (end == std::string_view::npos) end = name.size();
      safe.append(name.substr(start, end - start)).push_back('_');
      position = end;
    }
  }
  // Has to come before the subtraction below, because size - 1 would wrap round to a huge number
  // for 0.
  if (size == 0) return {};
  // Leaves room for the terminator: the default size of 30 keeps at most 29 characters.
  if (safe.size() > size - 1) safe.resize(size - 1);
  return safe;
}
