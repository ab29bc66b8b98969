// Option variables: every setting the player can change, addressed by its key through six tables
// (booleans, booleans applied at the next start, colours and hues, integers, fonts, texts), with
// typed getters and setters that also apply a change at once. The variables of other subsystems
// are declared in their own headers; the shell's own settings are here, with the settings file's
// values that no table lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/strings.h"

// Boolean rows owned by the shell.
extern uint8_t g_optAllowPathfind, g_optHoldTabForCombat, g_optOffsetGumps, g_optAutoArrangeMinimized;
extern uint8_t g_optAssumePlayAsGhost, g_optScaleBarkTimes, g_optFrameSkipping, g_optNotorietyQuery;
extern uint8_t g_optShowIntroAnim, g_optOrderCacheOnStartup, g_optRememberAcctPW, g_optGlobalQueue;
extern uint8_t g_optFilterPWOn, g_optObscenityFilter, g_optUseToolTips, g_optPopupHelpEnabled;
extern uint8_t g_optPopupHelpSticky, g_optPopupHelpPersistant, g_optColoredLighting, g_optShadedFonts;
extern uint8_t g_optShowIncomingNames, g_optStatReport, g_optDarkNights, g_optAlwaysRun, g_optNewbieDesktop;
extern uint8_t g_optTreeCanopies, g_optDesolation, g_optColorOutOfRange, g_optShiftForContext;
extern uint8_t g_optDisableMenubar, g_optItemPropsIcon, g_optCollectMetrics, g_optObjectHandles;
extern uint8_t g_optIgnoreGuildChat, g_optIgnoreAllianceChat;
// Next-start rows owned by the shell.
extern uint8_t g_optUnicodeSpeech, g_optMouseThread, g_optEnableMessenger, g_optKZMessengerPing;
// Colour rows: 555 colours, and the notoriety highlight and chat hues.
extern int32_t g_optChatColorInput, g_optChatColorMenuOption, g_optChatColorName, g_optChatColorText;
extern int32_t g_optChatColorMutedName, g_optChatColorMutedText, g_optChatColorOpsName, g_optChatColorOpsText;
extern int32_t g_optChatColorSelfName, g_optChatColorSelfText, g_optChatColorSystemMessage;
extern int32_t g_optChatColorTextBackground, g_optChatColorInputBackground, g_optChatColorUserListBackground;
extern int32_t g_optChatColorConferenceMenuBackground, g_optChatColorCommandMenuBackground;
extern int32_t g_optChatColorDialogBackground, g_optToolTipTextColor, g_optPopupHelpTextColor;
extern int32_t g_optHighlightColor[6];  // hues: innocent, friend, can attack, criminal, enemy, murderer
extern int32_t g_optPartyMessageColor, g_optGuildChatColor, g_optAllianceChatColor;
extern uint16_t g_partyMessageHue;  // 16-bit copy of the party colour the party text uses
// Integer and font rows.
extern int32_t g_optSkillReportDiff, g_optBarkTimeModifier, g_optToolTipPreDelay, g_optPopupHelpPreDelay;
extern int32_t g_optQuestionFlags, g_optHouseCacheSize;
extern int32_t g_optChatFontNumber, g_optBarkFontNumber, g_optPopupHelpTextFont, g_optToolTipFont;
// Text rows (512-byte texts, always terminated).
constexpr size_t kOptionTextSize = 512;
extern char g_optFullScreenRes[kOptionTextSize];
extern char g_optGamePlayWindowSize[kOptionTextSize];
extern char g_optLanguage[kOptionTextSize];
extern char g_optItemPropsMode[kOptionTextSize];
extern int32_t g_itemPropsMode;  // 0 at icon, 1 always up, 2 follow mouse, 3 single click

// Settings file values that no option table lists.
extern int32_t g_optCacheSize, g_optLastTip, g_optCurrentVer, g_optAltKeyModNum, g_optChatSpaceWidth;
extern int32_t g_optProfileColor1, g_optProfileColor2, g_optCensoredBloodColor, g_optCombatHueColor;
extern int32_t g_optSpamLimit, g_optClientLogin, g_optLastServerID;
extern uint8_t g_optHdUsage, g_optUseVerData, g_optShowTips, g_optAllowWindowResize, g_optFrameCounter;
extern uint8_t g_optAutoLogIn, g_optChatAntiAlias, g_optCensorFlesh, g_optCensorBlood, g_optOmitBlood;
extern uint8_t g_optFilterWeather, g_optRuntimeDebugMsg, g_optClientFirstLaunch;
extern bool g_popupHelpConfigured;  // a PopupHelpEnabled line was read

// Set when a next-start boolean changes; the options window clears it and shows its notice.
extern bool g_restartNoticeNeeded;

// Keys are UTF-16 and match the first row whose name begins with them (exact case); an empty key
// matches nothing.
bool IsBooleanOptionKey(const WideString& key);
uint8_t GetBooleanOption(const WideString& key);
uint8_t GetBooleanOptionDefault(const WideString& key);
void SetBooleanOption(const WideString& key, uint8_t value);

bool IsColorOptionKey(const WideString& key);
int32_t GetColorOption(const WideString& key);
int32_t GetColorOptionDefault(const WideString& key);
void SetColorOption(const WideString& key, int32_t value);

int32_t GetIntOption(const WideString& key);
int32_t GetIntOptionDefault(const WideString& key);
void SetIntOption(const WideString& key, int32_t value);

int32_t GetFontOption(const WideString& key);
int32_t GetFontOptionDefault(const WideString& key);
void SetFontOption(const WideString& key, int32_t value);

const char* GetStringOption(const WideString& key);
const char* GetStringOptionDefault(const WideString& key);
// Narrows the value (at most 511 units) into the row's text and applies it.
void SetStringOption(const WideString& key, const WideString& value);

// The item property mode a text selects ("At Icon", "Always Up", "Follow Mouse", "Single Click",
// compared over their length, any case); -1 when none.
int SelectItemPropsMode(const char* value);
// The options or the configuration named the item property mode: a mode the text selects that
// differs from the current one goes through the property popup's mode change (the settings hook),
// which moves the request queue and the popup along.
void ChooseItemPropsMode(const char* value);

// A line of "kz.cfg" that SaveOptions writes itself: the separator or an option key.
bool IsOptionLine(std::string_view line);
// Puts the boolean, colour, integer and font variables back to their defaults.
void ResetConfigDefaults();
// Rewrites the options into the global "kz.cfg", keeping its other lines. False when it could not.
bool SaveOptions();
// SaveOptions, the character data, and the per-character copy when it exists.
void SaveAllSettings();

// Turns a name into a folder name in place: forbidden characters cut it into pieces joined with
// '_', a trailing blank becomes '_'. The result is cut to fit size bytes with its terminator.
constexpr size_t kPathSafeNameSize = 30;
void MakePathSafeName(char* name, size_t size);
// The same as a copy.
std::string PathSafeName(std::string_view name, size_t size = kPathSafeNameSize);
